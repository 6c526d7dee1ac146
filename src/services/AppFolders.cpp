/*
 * Holds one process-wide, optional replacement for the platform's application-data roots behind a
 * mutex. getRoots returns the replacement when one is set and otherwise asks the platform.
 * ScopedRoots saves the state it found and puts it back when destroyed, so nested scopes unwind
 * correctly only in reverse order.
 */
#include "services/AppFolders.h"

#include <mutex>
#include <optional>

namespace Service
{
namespace
{
struct RootOverride
{
    std::mutex mutex;
    std::optional<AppFolders::Roots> roots;
};

// Built on first use, so its creation is thread-safe and does not depend on the order of static
// initialisation.
RootOverride& rootOverride()
{
    static RootOverride instance;
    return instance;
}

AppFolders::Roots platformRoots()
{
    return { juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory),
             juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory) };
}
} // namespace

AppFolders::Roots AppFolders::getRoots()
{
    auto& state = rootOverride();
    const std::scoped_lock lock (state.mutex);
    return state.roots.has_value() ? *state.roots : platformRoots();
}

void AppFolders::setRoots (const Roots& roots)
{
    auto& state = rootOverride();
    const std::scoped_lock lock (state.mutex);
    state.roots = roots;
}

void AppFolders::resetRoots()
{
    auto& state = rootOverride();
    const std::scoped_lock lock (state.mutex);
    state.roots.reset();
}

AppFolders::ScopedRoots::ScopedRoots (const Roots& roots)
{
    auto& state = rootOverride();
    const std::scoped_lock lock (state.mutex);
    // Whether a replacement was set is kept apart from its value, so the destructor can go back to
    // the platform's roots rather than to empty ones.
    previousWasSet = state.roots.has_value();
    if (previousWasSet)
        previous = *state.roots;
    state.roots = roots;
}

AppFolders::ScopedRoots::~ScopedRoots()
{
    auto& state = rootOverride();
    const std::scoped_lock lock (state.mutex);
    if (previousWasSet)
        state.roots = previous;
    else
        state.roots.reset();
}
} // namespace Service
