#pragma once

#include "support/ComponentImages.h"
#include "support/MouseDriver.h"
#include "ui/kit/ColorTokens.h"
#include "ui/presets/PresetBrowserListView.h"

#include <utility>
#include <vector>

namespace test_support
{
// A browser list of 400 x 300 over a controller, inside a window filled with the editor's
// background, recording every callback as "<callback> <row>" ("row", "double", "edit", "delete",
// "download", "publish", "right"; "online", "local", "retry" for the buttons).
struct BrowserListHarness
{
    struct Window : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (background()); }
    } window;
    Gui::PresetBrowserListView list;
    std::vector<juce::String> calls;

    static juce::Colour background() { return ui_core::tokens::colors()[5]; }

    explicit BrowserListHarness (const Service::PresetBrowserController& controller)
        : list (controller)
    {
        window.setSize (400, 300);
        list.setBounds (window.getLocalBounds());
        window.addAndMakeVisible (list);
        auto record = [this] (const char* name) {
            return [this, name] (int row)
            { calls.push_back (juce::String (name) + " " + juce::String (row)); };
        };
        list.onRowClicked = record ("row");
        list.onRowDoubleClicked = record ("double");
        list.onEditClicked = record ("edit");
        list.onDeleteClicked = record ("delete");
        list.onDownloadClicked = record ("download");
        list.onPublishClicked = record ("publish");
        list.onRowRightClicked = record ("right");
        list.onSearchOnlineClicked = [this] { calls.push_back ("online"); };
        list.onSearchLocalClicked = [this] { calls.push_back ("local"); };
        list.onRetryClicked = [this] { calls.push_back ("retry"); };
        list.wireCallbacks();
    }

    int contentWidth() { return list.getContent().getWidth(); }

    // A point of row `row` at `fromRight` pixels left of the content's right edge, in window
    // coordinates (the list is scrolled to the top).
    juce::Point<float> rowPoint (int row, int fromRight)
    {
        return { (float) (contentWidth() - fromRight),
                 (float) (Gui::PresetBrowserListView::rowHeight * row + 16) };
    }

    std::vector<juce::String> click (juce::Point<float> at,
                                     juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
    {
        calls.clear();
        MouseDriver (window).click (at, buttons);
        return std::exchange (calls, {});
    }

    // Which empty-state buttons show, each as "<name>@<y>", in the order online, local, retry.
    juce::StringArray visibleButtons()
    {
        juce::StringArray shown;
        for (auto* button :
             { &list.getSearchOnlineButton(), &list.getSearchLocalButton(), &list.getRetryButton() })
            if (button->isVisible())
                shown.add (button->getName() + "@" + juce::String (button->getY()));
        return shown;
    }
};
} // namespace test_support
