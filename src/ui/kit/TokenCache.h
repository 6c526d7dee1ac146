#pragma once

#include "ui/kit/ThemeSettings.h"

namespace ui_core::tokens
{
// The caching scheme of every token set: one static record per accessor, rebuilt in place on the
// first read after the theme version changed, so a reference kept across a theme change reads the
// new values after the next call of its accessor. Message thread only.
template <typename Record, typename Build>
const Record& cachedTokens (Build build)
{
    static Record record = build();
    static int lastSeenVersion = -1;

    const auto version = themeSettings().version.load (std::memory_order_relaxed);
    if (version != lastSeenVersion)
    {
        record = build();
        lastSeenVersion = version;
    }
    return record;
}
} // namespace ui_core::tokens
