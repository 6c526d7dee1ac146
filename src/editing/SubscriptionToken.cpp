#include "editing/SubscriptionToken.h"

#include <utility>

namespace tfe
{
SubscriptionToken::SubscriptionToken (std::function<void()> unsubscribeFunction)
    : unsubscribe (std::move (unsubscribeFunction))
{
}

SubscriptionToken::~SubscriptionToken()
{
    reset();
}

SubscriptionToken::SubscriptionToken (SubscriptionToken&& other) noexcept
    : unsubscribe (std::exchange (other.unsubscribe, nullptr))
{
}

SubscriptionToken& SubscriptionToken::operator= (SubscriptionToken&& other) noexcept
{
    if (this != &other)
    {
        reset();
        unsubscribe = std::exchange (other.unsubscribe, nullptr);
    }
    return *this;
}

void SubscriptionToken::reset()
{
    // Cleared before the call, so that a subscriber resetting its own token from inside the
    // unsubscribe path cannot run it twice.
    if (auto function = std::exchange (unsubscribe, nullptr))
        function();
}
} // namespace tfe
