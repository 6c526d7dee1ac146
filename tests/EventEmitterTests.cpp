/*
 * Tests EventEmitter and its SubscriptionToken: subscribe returns a token whose reset, move or
 * destruction ends the subscription, and emit calls live subscribers in the order they subscribed.
 * Each subscriber writes into a shared Log, so the expected entries encode both call order and
 * call count. The edge-case table runs each scenario on a fresh emitter and log, covering
 * subscribe and reset from inside emit, id reuse, empty callbacks and a token that outlives its
 * emitter.
 */
#include "editing/EventEmitter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using tfe::EventEmitter;
using tfe::SubscriptionToken;

namespace
{
struct Ping
{
    int value = 0;
};

// Subscribers that write what they saw into one log, so order and counts show.
struct Log
{
    std::vector<std::string> entries;
    // Captures this and the name by value, so the Log must outlive every subscription holding the
    // lambda; each call appends name and value, e.g. a1.
    auto recorder (std::string name)
    {
        return [this, name] (const Ping& ping) { entries.push_back (name + std::to_string (ping.value)); };
    }
};
} // namespace

TEST (EventEmitter, CallsSubscribersInOrderAndTokensEndTheirSubscription)
{
    EventEmitter<Ping> emitter;
    Log log;
    auto a = emitter.subscribe (log.recorder ("a"));
    auto b = emitter.subscribe (log.recorder ("b"));
    auto c = emitter.subscribe (log.recorder ("c"));
    emitter.emit ({ 1 });

    // b is removed before the second emit, which logs only a2 and c2.
    b.reset();
    emitter.emit ({ 2 });
    {
        // Moving leaves c inactive; when scoped leaves the block its destructor ends the
        // subscription, so emit 3 reaches only a.
        const auto scoped = std::move (c);
        EXPECT_FALSE (c.isActive()); // NOLINT: moved-from state is part of the contract
    }
    emitter.emit ({ 3 });

    EXPECT_EQ (log.entries, (std::vector<std::string> { "a1", "b1", "c1", "a2", "c2", "a3" }));
    EXPECT_EQ (emitter.getNumSubscribers(), 1u);
}

TEST (EventEmitter, TokenEdgeCases)
{
    struct Case
    {
        const char* name;
        // A plain function pointer, which the captureless lambdas below convert to.
        void (*run) (EventEmitter<Ping>&, Log&);
        std::vector<std::string> expected;
    };

    const std::vector<Case> cases {
        { "reset twice unsubscribes once and spares the others",
          [] (EventEmitter<Ping>& emitter, Log& log)
          {
              auto a = emitter.subscribe (log.recorder ("a"));
              auto b = emitter.subscribe (log.recorder ("b"));
              a.reset();
              a.reset();
              emitter.emit ({ 1 });
          },
          { "b1" } },
        { "move-assigning over a live token ends the target's subscription first",
          [] (EventEmitter<Ping>& emitter, Log& log)
          {
              auto a = emitter.subscribe (log.recorder ("a"));
              auto b = emitter.subscribe (log.recorder ("b"));
              // Assigning over a ends a's own subscription first, so emit 1 logs only b1; after
              // the reset emit 2 reaches no one.
              a = std::move (b);
              emitter.emit ({ 1 });
              a.reset(); // now ends b's subscription
              emitter.emit ({ 2 });
          },
          { "b1" } },
        { "a callback resetting its own token completes the emit and misses the next",
          [] (EventEmitter<Ping>& emitter, Log& log)
          {
              // Held by shared_ptr so the callback can reach its own token; the lambda's copy of
              // self keeps the token alive.
              auto self = std::make_shared<SubscriptionToken>();
              *self = emitter.subscribe (
                  [&log, self] (const Ping& ping)
                  {
                      self->reset();
                      log.entries.push_back ("self" + std::to_string (ping.value));
                  });
              auto after = emitter.subscribe (log.recorder ("after"));
              // The first emit still runs both self and after; from then on only after remains.
              emitter.emit ({ 1 });
              emitter.emit ({ 2 });
          },
          { "self1", "after1", "after2" } },
        { "a subscriber removed by an earlier one is still called by that emit",
          [] (EventEmitter<Ping>& emitter, Log& log)
          {
              SubscriptionToken victim;
              auto killer = emitter.subscribe ([&] (const Ping&) { victim.reset(); });
              victim = emitter.subscribe (log.recorder ("victim"));
              // killer runs first and resets victim, yet victim is still called in that emit; the
              // second emit reaches no one.
              emitter.emit ({ 1 });
              emitter.emit ({ 2 });
          },
          { "victim1" } },
        { "a subscriber added during an emit is first called by the next",
          [] (EventEmitter<Ping>& emitter, Log& log)
          {
              std::vector<SubscriptionToken> added;
              auto adder = emitter.subscribe (
                  [&] (const Ping& ping)
                  {
                      if (ping.value == 1)
                          added.push_back (emitter.subscribe (log.recorder ("late")));
                  });
              // The subscriber added inside emit 1 is not called by it, only by emit 2.
              emitter.emit ({ 1 });
              emitter.emit ({ 2 });
          },
          { "late2" } },
        { "one callable subscribed twice is called twice and unsubscribed separately",
          [] (EventEmitter<Ping>& emitter, Log& log)
          {
              const auto callback = log.recorder ("x");
              auto first = emitter.subscribe (callback);
              auto second = emitter.subscribe (callback);
              emitter.emit ({ 1 });
              first.reset();
              emitter.emit ({ 2 });
          },
          { "x1", "x1", "x2" } },
        { "ids are never reused: an old id cannot remove a newer subscriber",
          [] (EventEmitter<Ping>& emitter, Log& log)
          {
              auto old = emitter.subscribe (log.recorder ("old")); // id 0
              // Removal by raw id; fresh then gets a new id, so repeating id 0 through old.reset
              // finds nothing.
              emitter.unsubscribe (0);
              auto fresh = emitter.subscribe (log.recorder ("fresh"));
              old.reset(); // unsubscribes id 0 again, which must not be fresh's
              emitter.emit ({ 1 });
          },
          { "fresh1" } },
        { "an empty callback is refused",
          [] (EventEmitter<Ping>& emitter, Log& log)
          {
              // A null callback gives an inactive token and adds nothing to the count.
              auto empty = emitter.subscribe (nullptr);
              EXPECT_FALSE (empty.isActive());
              EXPECT_EQ (emitter.getNumSubscribers(), 0u);
              auto real = emitter.subscribe (log.recorder ("real"));
              emitter.emit ({ 1 });
          },
          { "real1" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EventEmitter<Ping> emitter;
        Log log;
        c.run (emitter, log);
        EXPECT_EQ (log.entries, c.expected);
    }
}

TEST (EventEmitter, TokenThatOutlivesItsEmitterEndsAsNoOp)
{
    Log log;
    // Declared outside the block so it outlives the emitter destroyed at the closing brace.
    SubscriptionToken token;
    {
        EventEmitter<Ping> emitter;
        token = emitter.subscribe (log.recorder ("a"));
        emitter.emit ({ 1 });
    }
    token.reset(); // the emitter is gone: must not touch its freed list (ASan checks)
    EXPECT_FALSE (token.isActive());
    EXPECT_EQ (log.entries, (std::vector<std::string> { "a1" }));
}
