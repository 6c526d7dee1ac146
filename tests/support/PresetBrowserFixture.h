#pragma once

#include "services/presets/BrowserMetadataProvider.h"
#include "services/presets/LocalBrowserSource.h"
#include "services/presets/PresetBrowserController.h"
#include "services/presets/TransferFunctionPresetFormat.h"
#include "support/PresetLibraryFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace test_support
{
// Sets environment variables while it lives and puts the old values back.
class ScopedEnvironment
{
public:
    void set (const char* name, const juce::String& value)
    {
        const char* old = std::getenv (name);
        saved.push_back ({ name, old != nullptr ? std::optional<std::string> (old) : std::nullopt });
        ::setenv (name, value.toRawUTF8(), 1);
    }

    ~ScopedEnvironment()
    {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it)
        {
            if (it->second.has_value())
                ::setenv (it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv (it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

// A user's preset libraries in a temporary folder (HOME and XDG_DATA_HOME there too, so the trash
// is the test's own), the local browser source over them and a full-patch browser controller whose
// callbacks write what they were called with into `events`.
struct PresetBrowserFixture
{
    PresetLibraryFixture lib;
    ScopedEnvironment environment;
    Service::LocalBrowserSource source { lib.fullPatches.get(), lib.transferFunctions.get(),
                                         Service::readPresetBrowserMetadata, "Full Patch",
                                         "Transfer Function" };
    Service::PresetBrowserController controller { &source, lib.fullPatches.get(), lib.transferFunctions.get(),
                                                  0 };
    std::vector<juce::String> events;

    PresetBrowserFixture()
    {
        environment.set ("HOME", lib.temp.file ("user-home").getFullPathName());
        environment.set ("XDG_DATA_HOME", lib.temp.file ("user-home/.local/share").getFullPathName());
        record (controller);
    }

    void record (Service::PresetBrowserController& browser)
    {
        browser.onOpenRequested = [this] { events.push_back ("open"); };
        browser.onResultsChanged = [this] { events.push_back ("results"); };
        browser.onSelectionChanged = [this] { events.push_back ("selection"); };
        browser.onLoadingChanged = [this] (bool loading)
        { events.push_back (loading ? "loading" : "loaded"); };
        browser.onOnlineError = [this] (juce::String text) { events.push_back ("error " + text); };
    }

    // A transfer-function preset; the browser names it after the file.
    juce::File curve (const juce::File& folder, const juce::String& relativePath,
                      const juce::String& artist = "Me")
    {
        const auto encoded =
            Service::encodeTransferFunctionPreset (std::vector<double> (16384, 0.25), artist);
        EXPECT_TRUE (encoded.ok);
        return lib.put (folder, relativePath, encoded.data);
    }

    juce::StringArray rowNames() const
    {
        juce::StringArray names;
        for (const auto& row : controller.results)
            names.add (row.name);
        return names;
    }

    juce::String selectedName() const
    {
        const auto* item = controller.getSelectedItem();
        return item != nullptr ? item->name : juce::String ("(none)");
    }

    // Opens the browser and selects the row of the file.
    void openAndSelect (const juce::File& file)
    {
        controller.reloadLocalLibrary();
        controller.setSelectedIndex (controller.indexOfFile (file));
        ASSERT_NE (controller.selectedIndex, -1) << file.getFullPathName();
        events.clear();
    }

    std::vector<juce::String> takeEvents() { return std::exchange (events, {}); }
};
} // namespace test_support
