#pragma once

#include "services/community/CommunityBrowserSource.h"
#include "services/presets/PresetFileMetadata.h"
#include "support/FullPatchFixture.h"
#include "support/PresetBrowserFixture.h"

#include <gtest/gtest.h>

namespace test_support
{
// A user library with known tags behind both browsers: the fixture's full-patch controller (kind 0)
// and a lane-browser controller (kind 1) over the same source, both recording into `events`. An
// online source over no catalogue lets a test put either controller in online mode, where a
// re-query shows up as "loading".
struct TaggedPresetLibrary
{
    PresetBrowserFixture f;
    Service::PresetBrowserController curves { &f.source, f.lib.fullPatches.get(),
                                              f.lib.transferFunctions.get(), 1 };
    Service::CommunityBrowserSource online { nullptr };

    TaggedPresetLibrary()
    {
        f.record (curves);
        f.controller.communitySource = &online;
        curves.communitySource = &online;
    }

    Service::PresetBrowserController& controller (int kind) { return kind == 0 ? f.controller : curves; }

    // A user transfer-function preset named `name` carrying `tags` (comma-separated).
    juce::File curve (const juce::String& name, const juce::String& tags)
    {
        const auto file = f.curve (f.lib.transferFunctionUser, name + ".tfunc");
        Service::BrowserMetadata metadata;
        metadata.name = name;
        metadata.tags = tags;
        EXPECT_TRUE (Service::rewritePresetFileMetadata (file, metadata));
        return file;
    }

    // A user full patch; the lane count and mixer mode give its lane-layout system tag.
    juce::File patch (const juce::String& name, int numLanes, int mixerMode, const juce::String& tags)
    {
        auto tree = fullPatch();
        auto lanes = tree.getChildWithName ("LaneMixer");
        lanes.setProperty ("numLanes", numLanes, nullptr);
        lanes.setProperty ("mixerMode", mixerMode, nullptr);
        auto metadata = tree.getChildWithName ("metadata");
        metadata.setProperty ("name", name, nullptr);
        metadata.setProperty ("tags", tags, nullptr);
        return f.lib.put (f.lib.fullPatchUser, name + ".kxdpreset", valueTreeBytes (tree));
    }

    // Scans the library into both browsers and forgets what that reported.
    void open()
    {
        f.controller.reloadLocalLibrary();
        curves.reloadLocalLibrary();
        f.events.clear();
    }

    std::vector<juce::String> takeEvents() { return f.takeEvents(); }
};
} // namespace test_support
