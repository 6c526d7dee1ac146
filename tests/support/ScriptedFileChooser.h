#pragma once

#include "ui/presets/FileChooserLauncher.h"

#include <utility>
#include <vector>

namespace test_support
{
// A file chooser the test answers: it records every request and keeps the answer pending until
// `answer` is called with the file the user would have chosen (an empty file for Cancel).
class ScriptedFileChooser : public Gui::FileChooserLauncher
{
public:
    void launch (const Gui::FileChooserRequest& request,
                 std::function<void (const juce::File&)> onChosen) override
    {
        requests.push_back (request);
        pending = std::move (onChosen);
    }

    bool isOpen() const override { return pending != nullptr; }

    void answer (const juce::File& chosen)
    {
        auto callback = std::exchange (pending, nullptr);
        if (callback)
            callback (chosen);
    }

    std::vector<Gui::FileChooserRequest> requests;

private:
    std::function<void (const juce::File&)> pending;
};
} // namespace test_support
