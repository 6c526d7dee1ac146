/*
 * Tests the preset tool taken from the tool coordinator. The fixture stores a preset source path
 * on a lane, selects that lane and makes the Preset tool active; the name button's text and
 * tooltip then follow from that path. Further tests cover the controller's path signal and the
 * button callbacks across tool switches. They also cover the search box that takes the name
 * button's place, and the fixed layout inside a 300 by 32 row.
 */
#include "support/ComponentImages.h"
#include "support/Display.h"
#include "support/MessagePump.h"
#include "support/ToolCoordinatorFixture.h"
#include "ui/curve_editor/PresetTool.h"

#include <gtest/gtest.h>

// The preset tool over a real processor's controller: the name shown for the selected lane's
// preset, its tooltip, the search mode, and callbacks that only an active tool calls.
using test_support::ToolCoordinatorTest;
using transfer_function_editor::EditingTool;
using transfer_function_editor::PresetTool;

namespace
{
class PresetToolTest : public ToolCoordinatorTest
{
protected:
    void SetUp() override
    {
        ToolCoordinatorTest::SetUp();
        // Every layout expectation below assumes this 300 by 32 size.
        tool().setSize (300, 32);
    }

    PresetTool& tool() { return *coordinator->getPresetTool(); }

    // The path is stored before the lane is selected, and the refresh makes the active tool read
    // it again.
    void showLaneFrom (int lane, const juce::String& path)
    {
        lanes().lanes[(size_t) lane].presetSourcePath = path.toStdString();
        controller().setSelectedLane (lane);
        coordinator->setActiveTool (EditingTool::Preset);
        coordinator->refreshActiveTool();
    }

    void click (juce::Component& button)
    {
        // The centre comes from the button's bounds and is used as a position inside the tool.
        test_support::MouseDriver (tool()).click (button.getBounds().getCentre().toFloat());
    }
};
} // namespace

TEST_F (PresetToolTest, ShowsTheLastPathComponentWithoutItsExtension)
{
    // The name is the text after the last slash or backslash, with the final extension removed. A
    // dot in a directory does not count, and a name that is only an extension stays whole. An
    // empty path shows (No Preset) with the browse tooltip.
    const struct
    {
        const char* path;
        const char* shown;
        const char* tooltip;
    } cases[] = {
        { "C:\\Presets\\Warm Drive.tfunc", "Warm Drive", "Curve Preset: Warm Drive" },
        { "/lib/Warm Drive.tfunc", "Warm Drive", "Curve Preset: Warm Drive" },
        { "/a.b/Bass", "Bass", "Curve Preset: Bass" },
        { "Bass", "Bass", "Curve Preset: Bass" },
        { "/lib/.tfunc", ".tfunc", "Curve Preset: .tfunc" },
        { "", "(No Preset)", "Browse Curve Presets" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        showLaneFrom (1, c.path);
        EXPECT_EQ (tool().getNameButton().getText(), c.shown);
        EXPECT_EQ (tool().getNameButton().getTooltip(), c.tooltip);
    }

    // Without a selected lane the name stays.
    showLaneFrom (1, "/lib/Warm Drive.tfunc");
    // Deselecting the lane and refreshing must not clear the name left from lane 1.
    controller().setSelectedLane (-1);
    coordinator->refreshActiveTool();
    EXPECT_EQ (tool().getNameButton().getText(), "Warm Drive");
}

TEST_F (PresetToolTest, TheTooltipNamesTheAuthorOnlyWithAName)
{
    // An author alone leaves the tooltip unchanged. The by-author part appears only while a name
    // is set, and clearing the author returns the plain form.
    tool().setPresetAuthor ("Ann");
    EXPECT_EQ (tool().getNameButton().getTooltip(), "Browse Curve Presets");
    tool().setPresetName ("Warm Drive");
    EXPECT_EQ (tool().getNameButton().getTooltip(), "Curve Preset: Warm Drive by Ann");
    tool().setPresetAuthor ({});
    EXPECT_EQ (tool().getNameButton().getTooltip(), "Curve Preset: Warm Drive");
}

TEST_F (PresetToolTest, TheNameFollowsTheControllersPresetPath)
{
    showLaneFrom (1, {});
    // The signal's path replaces the one the lane supplied, and an empty path brings back the
    // placeholder.
    controller().currentPresetPathChanged.emit ({ "/lib/Tape.tfunc" });
    EXPECT_EQ (tool().getNameButton().getText(), "Tape");
    controller().currentPresetPathChanged.emit ({ {} });
    EXPECT_EQ (tool().getNameButton().getText(), "(No Preset)");
}

TEST_F (PresetToolTest, OnlyAnActiveToolCallsItsButtons)
{
    showLaneFrom (1, {});
    int previous = 0, next = 0, name = 0, save = 0;
    auto wire = [&]
    {
        tool().onPrevious = [&] { ++previous; };
        tool().onNext = [&] { ++next; };
        tool().onPresetNameClicked = [&] { ++name; };
        tool().onSaveCurve = [&] { ++save; };
    };
    wire();
    EXPECT_EQ (tool().getSaveButton().getTooltip(), "Save Transfer Function");
    EXPECT_TRUE (tool().getSaveButton().hasIcon());
    for (auto* button :
         std::initializer_list<juce::Component*> { &tool().getPreviousButton(), &tool().getNextButton(),
                                                   &tool().getNameButton(), &tool().getSaveButton() })
        click (*button);
    // Each of the four buttons must have called its own callback exactly once.
    EXPECT_EQ (std::vector<int> ({ previous, next, name, save }), std::vector<int> ({ 1, 1, 1, 1 }));

    // Switched away and back: the buttons act only once the editor has wired them again.
    coordinator->setActiveTool (EditingTool::Paint);
    EXPECT_FALSE (tool().getNameButton().isEnabled());
    // Re-activating enables the button again but clears all four callbacks. The click below
    // therefore leaves name at 1 until wire sets the callbacks again.
    coordinator->setActiveTool (EditingTool::Preset);
    EXPECT_TRUE (tool().getNameButton().isEnabled());
    EXPECT_FALSE (tool().onPrevious || tool().onNext || tool().onPresetNameClicked || tool().onSaveCurve);
    click (tool().getNameButton());
    EXPECT_EQ (name, 1);
    wire();
    click (tool().getNameButton());
    EXPECT_EQ (name, 2);
}

TEST_F (PresetToolTest, SearchModeStartsEmptyAndFocusedAndReportsTyping)
{
    // Keyboard focus and posted text notifications need a real desktop window.
    KXD_SKIP_WITHOUT_DISPLAY();
    showLaneFrom (1, "/lib/Warm Drive.tfunc");
    juce::Component window;
    window.setSize (300, 32);
    window.setTopLeftPosition (860, 400);
    window.addAndMakeVisible (tool());
    // Puts the window on the desktop for this scope, so the box can take keyboard focus.
    test_support::ScopedDesktopWindow desktop (window);
    juce::StringArray reported;
    tool().setOnSearchTextChanged ([&] (const juce::String& text) { reported.add (text); });
    int ups = 0, downs = 0, escapes = 0;
    tool().setSearchNavigationCallbacks ([&] { ++ups; }, [&] { ++downs; });
    tool().setOnSearchEscape ([&] { ++escapes; });

    auto& box = tool().getSearchBox();
    EXPECT_FALSE (box.isVisible());
    box.setText ("left over", false);
    // Entering search mode clears leftover text, hides the name button, and places the box exactly
    // in the name button's bounds, showing a placeholder.
    tool().setSearchMode (true);
    EXPECT_TRUE (box.isVisible());
    EXPECT_FALSE (tool().getNameButton().isVisible());
    EXPECT_EQ (box.getBounds(), tool().getNameButton().getBounds());
    EXPECT_EQ (box.getText(), "");
    EXPECT_EQ (box.getTextToShowWhenEmpty(), "Search name, author, tag...");
    EXPECT_TRUE (test_support::pumpUntil ([&] { return box.hasKeyboardFocus (false); }));

    // The framework posts its text-change notification.
    box.insertTextAtCaret ("warm");
    EXPECT_TRUE (test_support::pumpUntil ([&] { return reported.contains ("warm"); }));
    // Asked again while searching: nothing is cleared.
    tool().setSearchMode (true);
    EXPECT_EQ (box.getText(), "warm");

    // Up, down and escape on the box reach the three callbacks set above.
    box.keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    box.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    box.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (std::vector<int> ({ ups, downs, escapes }), std::vector<int> ({ 1, 1, 1 }));

    // Leaving the tool ends the search and drops every search callback.
    coordinator->setActiveTool (EditingTool::Paint);
    EXPECT_FALSE (tool().isSearchMode());
    EXPECT_FALSE (box.onArrowUp || box.onArrowDown || box.onEscape);
    // Re-entering search mode clears the text again. The messages pumped afterwards must not
    // report that clear, so the list still holds only warm.
    coordinator->setActiveTool (EditingTool::Preset);
    tool().setSearchMode (true);
    EXPECT_EQ (box.getText(), "");
    test_support::pumpMessages (20);
    EXPECT_EQ (reported, juce::StringArray ({ "warm" }));
    // Detaches the tool from the local window before that window is destroyed.
    window.removeAllChildren();
}

TEST_F (PresetToolTest, LaysOutChevronsNameAndSaveButton)
{
    showLaneFrom (1, "C:\\Presets\\Warm Drive.tfunc");
    // At 300 px, the chevrons are 25 by 10 at x 9, stacked at y 3 and 18. The name spans x 38 to
    // 266, and save is 24 px square at x 270, leaving 6 px on the right. Each gap between controls
    // is 4 px.
    EXPECT_EQ (tool().getPreviousButton().getBounds(), juce::Rectangle<int> (9, 3, 25, 10));
    EXPECT_EQ (tool().getNextButton().getBounds(), juce::Rectangle<int> (9, 18, 25, 10));
    EXPECT_EQ (tool().getNameButton().getBounds(), juce::Rectangle<int> (38, 0, 228, 32));
    EXPECT_EQ (tool().getSaveButton().getBounds(), juce::Rectangle<int> (270, 4, 24, 24));
    // A taller row keeps its 32 px.
    tool().setSize (300, 48);
    EXPECT_EQ (tool().getNameButton().getHeight(), 32);

    tool().setSize (300, 32);
    // Renders the tool at scale 1 and scale 2 and saves each image under these names.
    test_support::saveImage (test_support::renderComponent (tool(), 1.0f), "preset-tool-1x");
    test_support::saveImage (test_support::renderComponent (tool(), 2.0f), "preset-tool-2x");
}
