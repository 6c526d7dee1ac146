#pragma once

#include "editing/SubscriptionToken.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tfe
{
// Synchronous publish and subscribe over one event type. Subscribers are called in subscription
// order, on the emitting thread, before emit returns. Emit walks a copy of the list, so a callback
// may subscribe or unsubscribe anything: one removed during an emit is still called by it, one
// added is first called by the next emit.
//
// The list is shared with the tokens through a weak handle, so a token that outlives its emitter
// ends its subscription as a no-op instead of touching freed memory. Message thread only.
template <typename Event>
class EventEmitter
{
public:
    using Callback = std::function<void (const Event&)>;

    EventEmitter() = default;
    EventEmitter (const EventEmitter&) = delete;
    EventEmitter& operator= (const EventEmitter&) = delete;

    // An empty callback is refused: the token returned then holds nothing.
    [[nodiscard]] SubscriptionToken subscribe (Callback callback)
    {
        if (!callback)
            return {};

        const auto id = state->nextId++;
        state->subscribers.push_back ({ id, std::move (callback) });
        return SubscriptionToken (
            [weakState = std::weak_ptr<State> (state), id]
            {
                if (auto live = weakState.lock())
                    removeFrom (*live, id);
            });
    }

    void emit (const Event& event) const
    {
        const auto copy = state->subscribers;
        for (const auto& subscriber : copy)
            subscriber.callback (event);
    }

    void unsubscribe (std::uint64_t id) { removeFrom (*state, id); }

    size_t getNumSubscribers() const { return state->subscribers.size(); }

private:
    struct Subscriber
    {
        std::uint64_t id;
        Callback callback;
    };

    struct State
    {
        std::vector<Subscriber> subscribers;
        std::uint64_t nextId = 0;
    };

    static void removeFrom (State& target, std::uint64_t id)
    {
        auto& list = target.subscribers;
        list.erase (
            std::remove_if (list.begin(), list.end(), [id] (const Subscriber& s) { return s.id == id; }),
            list.end());
    }

    std::shared_ptr<State> state = std::make_shared<State>();
};
} // namespace tfe
