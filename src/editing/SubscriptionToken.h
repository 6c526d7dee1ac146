#pragma once

#include <functional>

namespace tfe
{
// Owns one subscription: resetting, reassigning or destroying the token ends it. Move-only; a
// default-constructed or moved-from token holds nothing.
class SubscriptionToken
{
public:
    SubscriptionToken() = default;
    explicit SubscriptionToken (std::function<void()> unsubscribeFunction);
    ~SubscriptionToken();

    SubscriptionToken (SubscriptionToken&& other) noexcept;
    // Ends the subscription this token holds, then takes over the other's.
    SubscriptionToken& operator= (SubscriptionToken&& other) noexcept;

    SubscriptionToken (const SubscriptionToken&) = delete;
    SubscriptionToken& operator= (const SubscriptionToken&) = delete;

    // Ends the subscription, once; later calls do nothing.
    void reset();
    bool isActive() const { return static_cast<bool> (unsubscribe); }

private:
    std::function<void()> unsubscribe;
};
} // namespace tfe
