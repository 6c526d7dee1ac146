#pragma once

#include "services/presets/BrowserItem.h"

#include <vector>

namespace test_support
{
// The slugs of browser rows in order, for comparing lists at a glance.
inline juce::StringArray slugsOf (const std::vector<Service::BrowserItem>& items)
{
    juce::StringArray slugs;
    for (const auto& item : items)
        slugs.add (item.slug);
    return slugs;
}
} // namespace test_support
