/*
 * Exercises the lane strip that sits under the mixer panel's faders and depth thumbs, driven by
 * the curve-editor controller of a real processor. The fixture owns the faders and thumbs and
 * hands them to the strip. On every lane-count event it remakes them, rebuilds the labels and lays
 * the strip out again, so a test can add or remove lanes through the controller and see the strip
 * follow. The tests cover layout widths, label text and selection, inline renaming, scan-highlight
 * weights, depth thumbs, mouse handling on a desktop window and rendered pixels.
 */
#include "plugin/PluginAudioProcessor.h"
#include "support/ComponentImages.h"
#include "support/ControllerEventRecorder.h"
#include "support/DefaultTheme.h"
#include "support/Display.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/PeerEvents.h"
#include "support/ScopedHome.h"
#include "ui/curve_editor/LaneSliderContainer.h"
#include "ui/kit/ColorTokens.h"
#include "ui/kit/Styles.h"

#include <gtest/gtest.h>

#include <algorithm>

using transfer_function_editor::LaneMixerPanel;

namespace
{
// The lane strip over the faders and thumbs a mixer panel makes, and the controller of a real
// processor. Like the panel, the fixture makes the faders again and rebuilds the strip whenever the
// lane count changes.
struct LaneStrip : test_support::DefaultThemeTest
{
    // The faders and thumbs must exist before the strip is built over them, and rebuildLabels runs
    // before setBounds, so the strip already has labels the first time it is laid out.
    void SetUp() override
    {
        test_support::DefaultThemeTest::SetUp();
        makeFaders();
        strip = std::make_unique<LaneMixerPanel::SliderContainer> (controller(), faders, thumbs);
        strip->rebuildLabels();
        window.setBounds (100, 100, 600, 120);
        window.addAndMakeVisible (*strip);
        strip->setBounds (0, 0, 600, 120);
        // Keeps the fixture in step with the controller: after any lane-count change the faders
        // and thumbs are remade for the new count, the labels are rebuilt and the strip is laid
        // out again.
        countToken = controller().laneCountChanged.subscribe (
            [this] (const tfe::events::LaneCountChanged&)
            {
                makeFaders();
                strip->rebuildLabels();
                strip->resized();
            });
    }

    void TearDown() override
    {
        // The subscription is dropped before the strip, so no lane-count event can reach a
        // callback that would touch the destroyed strip.
        countToken.reset();
        strip.reset();
        test_support::DefaultThemeTest::TearDown();
    }

    transfer_function_editor::Controllers::CurveEditorController& controller()
    {
        return processor.getController();
    }
    dsp_core::LaneMixer& lanes() { return controller().getLaneModel(); }

    // Builds one continuous 0..1 vertical fader and one depth thumb per current lane, replacing
    // earlier ones. Each thumb takes the strong border colour for its rail and the accent for its
    // depth.
    void makeFaders()
    {
        faders.clear();
        thumbs.clear();
        const auto& colours = ui_core::tokens::colors();
        for (int i = 0; i < lanes().numLanes.load(); ++i)
        {
            auto fader = ui_core::makeVerticalSlider (ui_core::styles::verticalSlider());
            fader->setRange (0.0, 1.0, 0.0);
            faders.push_back (std::move (fader));
            auto thumb = std::make_unique<ui_core::DepthThumb>();
            thumb->railColour = colours.borderStrong;
            thumb->depthColour = colours.accent;
            thumbs.push_back (std::move (thumb));
        }
    }

    // Removes the last lane until count remain; a count at or above the current one removes
    // nothing. The tests rely on the lane-count subscription rebuilding the faders and labels
    // after each removal.
    void keepLanes (int count)
    {
        while (lanes().numLanes.load() > count)
            controller().removeLane (lanes().numLanes.load() - 1);
    }

    // A missing label is reported as a non-fatal failure naming its index.
    transfer_function_editor::LaneLabelButton& label (int i)
    {
        auto* found = strip->getLabel (i);
        EXPECT_NE (found, nullptr) << "label " << i;
        return *found;
    }
    juce::Point<float> labelCentre (int i) { return label (i).getBounds().getCentre().toFloat(); }
    juce::String customName (int i) { return juce::String (lanes().lanes[(size_t) i].customName); }
    // Indices of the labels whose toggle state is on, in ascending order; the selection tests
    // expect at most one.
    std::vector<int> toggledLabels()
    {
        std::vector<int> toggled;
        for (int i = 0; i < strip->getNumLabels(); ++i)
            if (label (i).getToggleState())
                toggled.push_back (i);
        return toggled;
    }

    // Members are destroyed in reverse order, so home outlives the processor, and the strip,
    // already reset in TearDown, would in any case go before the faders and thumbs it was given.
    test_support::ScopedHome home;
    PluginAudioProcessor processor;
    juce::Component window;
    LaneMixerPanel::Faders faders;
    LaneMixerPanel::Thumbs thumbs;
    std::unique_ptr<LaneMixerPanel::SliderContainer> strip;
    tfe::SubscriptionToken countToken;
};
} // namespace

TEST_F (LaneStrip, LanesShareTheWidthButKeepAUsableFaderAndTheLabelsFillTheHeightInScanMode)
{
    keepLanes (3);
    ASSERT_EQ (faders.size(), 3u);
    ASSERT_EQ (strip->getNumLabels(), 3);
    const auto padding = faders[1]->getStyle().padding;

    // A thumb column of ceil (2.5 + 9) = 12 px, half of it before the first lane.
    struct Case
    {
        int givenWidth, width;
        juce::Rectangle<int> fader1, thumb1, label1;
    };
    // With three lanes, 600 - 6 = 594 split three ways gives 198 a lane. Label 1 starts at 198,
    // fader 1 at 198 + 6 = 204 with width 198 - 12 = 186, and its thumb follows at 204 + 186 =
    // 390. At a given width of 60, (60 - 6) / 3 = 18 is below the 36 px minimum, so the strip
    // widens itself to 3 x 36 + 6 = 114.
    const Case cases[] = {
        { 60, 114, { 42, 0, 24, 104 }, { 66, 0, 12, 109 }, { 36, 104, 36, 16 } },       // at least 36 a lane
        { 600, 600, { 204, 0, 186, 104 }, { 390, 0, 12, 109 }, { 198, 104, 198, 16 } }, // (600 - 6) / 3
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.givenWidth);
        strip->setBounds (0, 0, c.givenWidth, 120);
        EXPECT_EQ (strip->getWidth(), c.width);
        EXPECT_EQ (strip->getHeight(), 120);
        // Faders are 104 px tall, which leaves the bottom 16 of the 120 px for the labels; the
        // thumbs run 5 px lower, to 109.
        EXPECT_EQ (faders[1]->getBounds(), c.fader1);
        EXPECT_EQ (thumbs[1]->getBounds(), c.thumb1);
        EXPECT_EQ (label (1).getBounds(), c.label1);
        // The thumb's track lines up with the fader's, below the thumb's radius of 5.
        EXPECT_EQ (thumbs[1]->trackArea, juce::Rectangle<float> (0.0f, (float) padding + 5.0f, 12.0f,
                                                                 (float) (104 - 2 * padding - 5)));
    }

    // Scan mode: the faders are hidden and left where they were; the labels are the whole strip.
    for (auto& fader : faders)
        fader->setVisible (false);
    // The strip is laid out again by hand after the faders are hidden. The labels then span the
    // full 120 px height, while fader 1 keeps its last bounds.
    strip->resized();
    EXPECT_EQ (label (1).getBounds(), juce::Rectangle<int> (198, 0, 198, 120));
    EXPECT_EQ (faders[1]->getBounds(), juce::Rectangle<int> (204, 0, 186, 104));

    // Without faders the strip keeps its place and height and takes no width.
    faders.clear();
    thumbs.clear();
    // The labels are rebuilt for the empty fader list. The strip then overrides the requested 500
    // px width with 0, keeping the given x, y and height.
    strip->rebuildLabels();
    strip->setBounds (10, 4, 500, 120);
    EXPECT_EQ (strip->getBounds(), juce::Rectangle<int> (10, 4, 0, 120));
}

TEST_F (LaneStrip, LabelsShowTheCustomNameElseTheIndexAndAClickTogglesTheSelection)
{
    EXPECT_EQ (label (2).getButtonText(), "H5"); // the default lanes' names
    controller().setLaneCustomName (2, "Bass");
    EXPECT_EQ (label (2).getButtonText(), "Bass");
    // An empty custom name makes the label fall back to the lane's index.
    controller().setLaneCustomName (3, {});
    EXPECT_EQ (label (3).getButtonText(), "3");

    test_support::MouseDriver mouse (*strip);
    // Lane 1 is selected first, so the click is seen to move the selection and not just set it. A
    // second click on the now-selected label sets the index to -1 and untoggles every label.
    controller().setSelectedLane (1);
    mouse.click (labelCentre (3));
    EXPECT_EQ (controller().selectedLaneIndex(), 3);
    EXPECT_EQ (toggledLabels(), std::vector<int> { 3 });
    mouse.click (labelCentre (3)); // the selected lane's label clears the selection
    EXPECT_EQ (controller().selectedLaneIndex(), -1);
    EXPECT_TRUE (toggledLabels().empty());

    // A selection made elsewhere shows too.
    controller().setSelectedLane (5);
    EXPECT_EQ (toggledLabels(), std::vector<int> { 5 });
}

TEST_F (LaneStrip, TheInlineEditorRenamesByTheTrimmedTextKeepsTheNameOnEscapeAndBlanksClearIt)
{
    // The recorder is cleared after the setup rename, so only events caused by the editor are
    // checked.
    test_support::ControllerEventRecorder recorder (controller());
    controller().setLaneCustomName (2, "Bass");
    recorder.events.clear();

    // Opening a rename hides label 2 and puts the editor exactly over its bounds, filled with the
    // current name and fully selected, characters 0 to 4 of Bass.
    strip->beginInlineRename (2);
    auto* editor = strip->getRenameEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getBounds(), label (2).getBounds());
    EXPECT_FALSE (label (2).isVisible());
    EXPECT_EQ (editor->getText(), "Bass");
    EXPECT_EQ (editor->getHighlightedRegion(), juce::Range<int> (0, 4));

    // At most 32 characters.
    editor->setText ({}, false);
    // The text is cleared first, so the 33 inserted characters are the whole content when the
    // limit cuts them to 32.
    editor->insertTextAtCaret (juce::String::repeatedString ("a", 33));
    EXPECT_EQ (editor->getText().length(), 32);

    // Escape closes the editor, shows label 2 again and records no controller event, leaving the
    // name Bass in place.
    editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (strip->getRenameEditor(), nullptr);
    EXPECT_TRUE (label (2).isVisible());
    EXPECT_EQ (customName (2), "Bass");
    EXPECT_TRUE (recorder.events.empty());

    struct Case
    {
        const char* typed;
        const char* name;
        const char* shown;
    };
    // Return commits the trimmed text: padded Lead becomes Lead, and all-space text becomes an
    // empty name, so the label shows the index 2. Each commit records UndoState and then
    // LaneRenamed.
    const Case cases[] = { { "  Lead  ", "Lead", "Lead" }, { "   ", "", "2" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        recorder.events.clear();
        // Each case opens a fresh rename because Return closes the editor.
        strip->beginInlineRename (2);
        ASSERT_NE (strip->getRenameEditor(), nullptr);
        strip->getRenameEditor()->setText (c.typed, false);
        strip->getRenameEditor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_EQ (strip->getRenameEditor(), nullptr);
        EXPECT_EQ (customName (2), c.name);
        EXPECT_EQ (label (2).getButtonText(), c.shown);
        EXPECT_EQ (recorder.events, (std::vector<std::string> { "UndoState", "LaneRenamed" }));
    }

    // A lane without a custom name starts from empty text, though its label shows the index.
    controller().setLaneCustomName (4, {});
    strip->beginInlineRename (4);
    ASSERT_NE (strip->getRenameEditor(), nullptr);
    EXPECT_TRUE (strip->getRenameEditor()->isEmpty());
    // Another rename abandons the open one without renaming.
    strip->getRenameEditor()->setText ("Pad", false);
    // Switching to lane 5 drops the typed Pad: label 4 shows again, lane 4's name stays empty and
    // the rename index moves to 5.
    strip->beginInlineRename (5);
    EXPECT_EQ (strip->getRenameIndex(), 5);
    EXPECT_TRUE (label (4).isVisible());
    EXPECT_EQ (customName (4), "");
    // Indices past the labels are ignored.
    strip->beginInlineRename (10);
    // The ten default lanes have labels 0 to 9, so index 10 is one past the end and the rename
    // stays on lane 5.
    EXPECT_EQ (strip->getRenameIndex(), 5);
}

TEST_F (LaneStrip, ScanHighlightWeightsTheTwoCrossfadedLanesAndLeavesTheOthersPlain)
{
    keepLanes (5);
    const auto& colours = ui_core::tokens::colors();
    struct Weighted
    {
        int lane, backgroundAlpha, textAlpha;
    };
    struct Case
    {
        double position;
        std::vector<Weighted> weighted;
    };
    // Background: accent at weight x 0.3; text: accent at 0.5 + 0.5 x weight (alphas as bytes).
    const Case cases[] = {
        { 0.5, { { 2, 77, 255 }, { 3, 0, 128 } } },  // weights 1 and 0
        { 0.6, { { 2, 46, 204 }, { 3, 31, 179 } } }, // weights 0.6 and 0.4
        { 1.0, { { 4, 77, 255 } } },                 // the last lane has no neighbour
    };
    // The cases fit a lane position of position x (lanes - 1). With five lanes, 0.6 gives 2.4, so
    // lane 2 weighs 0.6 and lane 3 weighs 0.4. That yields backgrounds of 0.18 x 255 ≈ 46 and 0.12
    // x 255 ≈ 31, and text alphas of 0.8 x 255 = 204 and 0.7 x 255 ≈ 179. Position 0.5 lands
    // exactly on lane 2, and its neighbour still takes accent text at 128 over a background of
    // alpha 0.
    strip->isScanHighlightOn = true;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position);
        strip->scanPosition = c.position;
        strip->updateScanHighlight();
        for (int i = 0; i < 5; ++i)
        {
            SCOPED_TRACE (i);
            const auto background = label (i).findColour (juce::TextButton::buttonColourId);
            const auto text = label (i).findColour (juce::TextButton::textColourOffId);
            const auto weighted = std::find_if (c.weighted.begin(), c.weighted.end(),
                                                [i] (const Weighted& w) { return w.lane == i; });
            // Lanes not listed in the case must stay plain: a transparent background and the
            // secondary text colour.
            if (weighted == c.weighted.end())
            {
                EXPECT_EQ (background, juce::Colours::transparentBlack);
                EXPECT_EQ (text, colours.textSecondary);
                continue;
            }
            // Forcing alpha to 255 compares only the accent's RGB; the alpha is checked on its
            // own, within 1 to allow for rounding.
            EXPECT_EQ (background.withAlpha ((juce::uint8) 255),
                       colours.accent.withAlpha ((juce::uint8) 255));
            EXPECT_NEAR (background.getAlpha(), weighted->backgroundAlpha, 1);
            EXPECT_EQ (text.withAlpha ((juce::uint8) 255), colours.accent.withAlpha ((juce::uint8) 255));
            EXPECT_NEAR (text.getAlpha(), weighted->textAlpha, 1);
        }
    }

    // Switching the highlight off resets every label, including lane 4, which the last case
    // weighted.
    strip->isScanHighlightOn = false;
    strip->updateScanHighlight();
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (label (i).findColour (juce::TextButton::buttonColourId), juce::Colours::transparentBlack);
        EXPECT_EQ (label (i).findColour (juce::TextButton::textColourOffId), colours.textSecondary);
    }
}

TEST_F (LaneStrip, ThumbsShowTheBlendDepthOrTheSlotsModulationDepthOverTheirFadersValue)
{
    // Lane 1 gets a blend depth and different depths in modulation slots 0 and 1. Slot 2 is left
    // untouched, and the last case expects it to read as 0.
    controller().setLaneBlendDepth (1, 0.5);
    controller().setLaneModulationDepth (1, 0, -0.25);
    controller().setLaneModulationDepth (1, 1, 0.75);
    faders[1]->setValue (0.3, juce::dontSendNotification);

    struct Case
    {
        bool modulationSlotMode;
        int slot;
        double depth;
    };
    // Blend mode shows the blend depth whatever the slot; slot mode shows that slot's modulation
    // depth. In every case the thumb's baseValue copies the fader's 0.3.
    const Case cases[] = { { false, 1, 0.5 }, { true, 0, -0.25 }, { true, 1, 0.75 }, { true, 2, 0.0 } };
    for (const auto& c : cases)
    {
        strip->refreshDepthThumbs (-1, c.modulationSlotMode, c.slot);
        EXPECT_EQ (thumbs[1]->getDepth(), c.depth) << c.modulationSlotMode << " slot " << c.slot;
        EXPECT_EQ (thumbs[1]->baseValue, 0.3);
    }
    // The lane being dragged is left alone.
    strip->refreshDepthThumbs (1, false, 0);
    // The last case left thumb 1 at depth 0. It still reads 0, not the blend depth 0.5, which
    // shows that lane 1, passed as the dragged lane, was skipped.
    EXPECT_EQ (thumbs[1]->getDepth(), 0.0);

    // The morph highlight shows every thumb, even at zero depth; turning it off hides them all.
    strip->setMorphHighlight (true);
    EXPECT_TRUE (std::all_of (thumbs.begin(), thumbs.end(),
                              [] (auto& t) { return t->isThumbVisible() && t->showAtZero; }));
    strip->setMorphHighlight (false);
    EXPECT_TRUE (std::none_of (thumbs.begin(), thumbs.end(),
                               [] (auto& t) { return t->isThumbVisible() || t->showAtZero; }));
}

TEST_F (LaneStrip, RightClickRenamesWithoutSelectingDoubleClickRenamesAndAFadersRightPressIsReported)
{
    // Skips without a display, because this test puts the window on the desktop and drives it with
    // peer mouse events.
    KXD_SKIP_WITHOUT_DISPLAY();
    test_support::ScopedDesktopWindow desktop (window);
    test_support::PeerEvents mouse (window);
    std::vector<int> rightClicked;
    strip->onSliderRightClicked = [&] (int lane) { rightClicked.push_back (lane); };
    // Lane 1 is selected so the right-click can be seen to leave the selection alone.
    controller().setSelectedLane (1);

    const auto rightButton = juce::ModifierKeys::rightButtonModifier;
    mouse.move (labelCentre (4));
    mouse.press (labelCentre (4), rightButton);
    mouse.release (labelCentre (4)); // the click that follows is swallowed
    EXPECT_EQ (strip->getRenameIndex(), 4);
    EXPECT_EQ (controller().selectedLaneIndex(), 1);

    // A click on another label takes the focus from the editor, which renames the lane, and
    // selects as any click does.
    auto* editor = strip->getRenameEditor();
    ASSERT_NE (editor, nullptr);
    // Keyboard focus may never arrive. In that case the rename is closed by hand, so the rest of
    // the test starts from the same state either way.
    if (test_support::pumpUntil ([&] { return editor->hasKeyboardFocus (false); }, 2000))
    {
        editor->setText ("Pad", false);
        mouse.move (labelCentre (5));
        // Clicking label 5 takes the focus from the editor, which commits Pad to lane 4 and
        // closes; the same click still selects lane 5.
        mouse.press (labelCentre (5));
        mouse.release (labelCentre (5));
        EXPECT_EQ (strip->getRenameEditor(), nullptr);
        EXPECT_EQ (customName (4), "Pad");
        EXPECT_EQ (label (4).getButtonText(), "Pad");
        EXPECT_EQ (controller().selectedLaneIndex(), 5);
    }
    else
        strip->finishInlineRename (false);
    // Whether or not the rename took the click, the next one on a label selects.
    mouse.move (labelCentre (7));
    mouse.press (labelCentre (7));
    mouse.release (labelCentre (7));
    EXPECT_EQ (controller().selectedLaneIndex(), 7);

    mouse.move (labelCentre (6));
    // A double-click on label 6 opens its rename, which is closed again before the fader checks.
    mouse.doubleClick (labelCentre (6));
    EXPECT_EQ (strip->getRenameIndex(), 6);
    strip->finishInlineRename (false);

    // A left click on fader 2 reports nothing; the right press that follows reports lane 2 exactly
    // once.
    const auto onFader = faders[2]->getBounds().getCentre().toFloat();
    mouse.move (onFader);
    mouse.press (onFader);
    mouse.release (onFader);
    mouse.press (onFader, rightButton);
    mouse.release (onFader);
    EXPECT_EQ (rightClicked, std::vector<int> { 2 });
}

TEST_F (LaneStrip, ARenameOpenWhileAnEarlierLaneIsRemovedRenamesNoLane)
{
    KXD_SKIP_WITHOUT_DISPLAY();
    test_support::ScopedDesktopWindow desktop (window);
    // The rename is on lane 2 and lane 1 is removed, so the renamed lane shifts to index 1 when
    // the strip rebuilds.
    strip->beginInlineRename (2);
    auto* editor = strip->getRenameEditor();
    ASSERT_NE (editor, nullptr);
    if (!test_support::pumpUntil ([&] { return editor->hasKeyboardFocus (false); }, 2000))
        GTEST_SKIP() << "the display gave the window no keyboard focus";
    editor->setText ("Lead", false);
    // The expected names are taken before the removal, with entry 1 erased to match the lanes
    // shifting down.
    std::vector<juce::String> names;
    for (int i = 0; i < lanes().numLanes.load(); ++i)
        names.push_back (customName (i));
    names.erase (names.begin() + 1);

    test_support::ControllerEventRecorder recorder (controller());
    // The rebuild closes the editor without committing Lead. No LaneRenamed is recorded, every
    // remaining name matches its shifted original, and there are 9 lanes and 9 labels.
    controller().removeLane (1); // the strip is rebuilt: the editor goes, and lane 2 becomes lane 1
    EXPECT_EQ (strip->getRenameEditor(), nullptr);
    EXPECT_EQ (strip->getRenameIndex(), -1);
    EXPECT_EQ (std::count (recorder.events.begin(), recorder.events.end(), "LaneRenamed"), 0);
    ASSERT_EQ (lanes().numLanes.load(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (customName (i), names[(size_t) i]) << i;
    EXPECT_EQ (strip->getNumLabels(), 9);
}

TEST_F (LaneStrip, LabelsDrawTheSelectionAndTheScanHighlight)
{
    // Over the editor's backdrop, as the mixer panel shows the strip.
    struct Backdrop : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (ui_core::tokens::colors().backdrop); }
    } backdrop;
    // Moves the strip from the fixture window onto the backdrop, which fills with the backdrop
    // token colour as the panel does.
    backdrop.setBounds (0, 0, 600, 120);
    backdrop.addAndMakeVisible (*strip);
    controller().setLaneCustomName (3, "Sub Bass");
    controller().setSelectedLane (1);
    // Fader values 0, 0.1, 0.2 and so on, with blend depths alternating between 0.3 and -0.2, give
    // the thumbs varied content to draw.
    for (int i = 0; i < (int) faders.size(); ++i)
    {
        faders[(size_t) i]->setValue (0.1 * i, juce::dontSendNotification);
        controller().setLaneBlendDepth (i, i % 2 == 0 ? 0.3 : -0.2);
    }
    strip->refreshDepthThumbs (-1, false, 0);
    strip->setMorphHighlight (true);
    strip->setBounds (0, 0, 600, 120);

    const auto& colours = ui_core::tokens::colors();
    for (const auto scale : { 1.0f, 2.0f })
    {
        // Each scale renders and saves an image; the probes multiply the label-relative offset (4,
        // 8) by the scale to land on the same spot.
        const auto image = test_support::renderComponent (backdrop, scale);
        test_support::saveImage (image, "lane-strip-" + juce::String (scale, 0) + "x");
        // Left of the centred text: the selected label's background, the plain one's nothing.
        const auto probe = [&] (int lane)
        {
            const auto p = label (lane).getBounds().getPosition() + juce::Point<int> (4, 8);
            return image.getPixelAt ((int) (p.x * scale), (int) (p.y * scale));
        };
        const auto toggled =
            colours.backdrop.overlaidWith (colours.secondaryAccent.withAlpha ((juce::uint8) 0x26));
        // Selected label 1 must match the backdrop under the secondary accent at alpha 0x26,
        // within 3 per channel; unselected label 2 must match the plain backdrop within 1.
        EXPECT_TRUE (test_support::coloursNear (probe (1), toggled, 3)) << probe (1).toDisplayString (true);
        EXPECT_TRUE (test_support::coloursNear (probe (2), colours.backdrop, 1))
            << probe (2).toDisplayString (true);
        // The label's text is drawn in its row.
        const auto row = (label (3).getBounds().toFloat() * scale).toNearestInt();
        // countInk of label 3's row against the backdrop must exceed 20, so the row holds drawn
        // content.
        EXPECT_GT (test_support::countInk (image.getClippedImage (row).createCopy(), colours.backdrop), 20);
    }

    // A hovered label that is not selected takes a faint white wash; a selected one keeps its colour.
    label (2).setState (juce::Button::buttonOver);
    label (1).setState (juce::Button::buttonOver);
    {
        const auto image = test_support::renderComponent (backdrop);
        const auto at = [&] (int lane)
        { return image.getPixelAt (label (lane).getX() + 4, label (lane).getY() + 8); };
        const auto washed =
            colours.backdrop.overlaidWith (juce::Colours::white.withAlpha ((juce::uint8) 0x0d));
        EXPECT_TRUE (test_support::coloursNear (at (2), washed, 1)) << at (2).toDisplayString (true);
        EXPECT_TRUE (test_support::coloursNear (
            at (1), colours.backdrop.overlaidWith (colours.secondaryAccent.withAlpha ((juce::uint8) 0x26)),
            3));
    }
    label (2).setState (juce::Button::buttonNormal);
    label (1).setState (juce::Button::buttonNormal);

    // The inline rename in place of its label.
    strip->beginInlineRename (3);
    ASSERT_NE (strip->getRenameEditor(), nullptr);
    // With the rename open on lane 3, its row must still hold drawn content, now from the editor
    // in place of the hidden label.
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto image = test_support::renderComponent (backdrop, scale);
        test_support::saveImage (image, "lane-strip-rename-" + juce::String (scale, 0) + "x");
        const auto row = (label (3).getBounds().toFloat() * scale).toNearestInt();
        EXPECT_GT (test_support::countInk (image.getClippedImage (row).createCopy(), colours.backdrop), 20);
    }
    strip->finishInlineRename (false);

    // Scan mode: labels only, the crossfaded pair highlighted.
    for (auto& fader : faders)
        fader->setVisible (false);
    strip->setMorphHighlight (false);
    strip->resized();
    strip->isScanHighlightOn = true;
    strip->scanPosition = 0.4;
    strip->updateScanHighlight();
    // Scan-mode images are only saved; no pixels are checked.
    for (const auto scale : { 1.0f, 2.0f })
        test_support::saveImage (test_support::renderComponent (backdrop, scale),
                                 "lane-strip-scan-" + juce::String (scale, 0) + "x");
    // The strip is detached before the local backdrop is destroyed at the end of the test, leaving
    // it to TearDown.
    backdrop.removeChildComponent (strip.get());
}

TEST_F (LaneStrip, ARenameFollowsItsLaneByIdAndALaneRemovedMeanwhileTakesTheNameWithIt)
{
    // Lanes change under an open rename before the strip is rebuilt.
    countToken.reset();
    strip->beginInlineRename (2);
    ASSERT_NE (strip->getRenameEditor(), nullptr);
    strip->getRenameEditor()->setText ("Lead", false);
    // Lane 2's id is taken before lane 1 goes. Afterwards that lane sits at index 1 and receives
    // Lead, while index 2, formerly lane 3, keeps its default H7.
    const auto renamedId = lanes().lanes[2].laneId;
    controller().removeLane (1);
    strip->getRenameEditor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (lanes().lanes[1].laneId, renamedId);
    EXPECT_EQ (customName (1), "Lead");
    EXPECT_EQ (customName (2), "H7");

    test_support::ControllerEventRecorder recorder (controller());
    strip->beginInlineRename (3);
    ASSERT_NE (strip->getRenameEditor(), nullptr);
    strip->getRenameEditor()->setText ("Gone", false);
    // The lane under the open editor is removed. Once the removal's own events are cleared, Return
    // records nothing and no lane is named Gone.
    controller().removeLane (3);
    recorder.events.clear();
    strip->getRenameEditor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (recorder.events.empty());
    for (int i = 0; i < lanes().numLanes.load(); ++i)
        EXPECT_NE (customName (i), "Gone") << i;
}

TEST_F (LaneStrip, ShadesTheVisibleEdgesWhereMoreLanesLieBeyond)
{
    // A light view, on which the shade shows clearly.
    struct View : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (colour); }
        juce::Colour colour { 0xff808080 };
    } holder;
    const auto background = holder.colour;
    holder.setBounds (0, 0, 200, 120);
    holder.addAndMakeVisible (*strip);
    strip->setBounds (0, 0, 200, 120);
    // Ten lanes at the 36 px minimum plus the 6 px half thumb column make 10 x 36 + 6 = 366, wider
    // than the 200 px holder.
    ASSERT_EQ (strip->getWidth(), 366); // ten lanes of 36 px: wider than the view

    // Between the fader row and the label text.
    const auto shaded = [&] (const juce::Image& image, int x)
    { return background.getBrightness() - image.getPixelAt (x, 105).getBrightness() > 0.1f; };
    struct Case
    {
        int scrolledBy;
        bool leftShaded, rightShaded;
    };
    // Row 105 lies just below the 104 px faders, and a pixel counts as shaded when its brightness
    // is more than 0.1 below the grey. At scroll 0 only the right edge hides lanes. At 166 = 366 -
    // 200 the strip's right end is in view, so only the left edge is shaded. At 83 both edges are
    // shaded, and the centre at x 100 never is.
    for (const auto& c : { Case { 0, false, true }, Case { 83, true, true }, Case { 166, true, false } })
    {
        SCOPED_TRACE (c.scrolledBy);
        // Scrolling is simulated by moving the strip left inside the holder.
        strip->setTopLeftPosition (-c.scrolledBy, 0);
        const auto image = test_support::renderComponent (holder);
        EXPECT_EQ (shaded (image, 1), c.leftShaded);
        EXPECT_EQ (shaded (image, 198), c.rightShaded);
        EXPECT_FALSE (shaded (image, 100));
    }
    holder.removeChildComponent (strip.get());
}
