#include "support/ComponentImages.h"
#include "support/DefaultTheme.h"
#include "support/Display.h"
#include "support/EditorHarness.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/ReadOnlyFolder.h"
#include "support/ThemeFile.h"
#include "ui/curve_editor/TransferFunctionPanel.h"
#include "ui/curve_editor/WaveformVisualizer.h"
#include "ui/editor/EditorStyles.h"
#include "ui/editor/SettingsAreaStyles.h"
#include "ui/editor/TopStripStyles.h"
#include "ui/editor/panels/MixerControlsPanel.h"
#include "ui/editor/panels/OptionRow.h"
#include "ui/editor/theme/ThemeOverlayStyles.h"
#include "ui/kit/ErrorOverlayPanel.h"
#include "ui/kit/IconButton.h"
#include "ui/kit/InlineComboBox.h"
#include "ui/kit/MixerDisplay.h"
#include "ui/kit/ModDepthRing.h"
#include "ui/kit/MultiLayerLogoButton.h"
#include "ui/kit/Styles.h"
#include "ui/kit/ThemeOverlayPanel.h"
#include "ui/kit/TogglePillbox.h"
#include "ui/kit/TooltipDisplayPanel.h"
#include "ui/presets/PresetBarIcons.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
using test_support::ThemeFile;
using Values = kxd::theme_file::ThemeValues;

const Values stored { 0.5f, 0.6f, 1.5f, 0.5f, false, 0.3f };

class EditorTheme : public test_support::DefaultThemeTest
{
protected:
    std::unique_ptr<test_support::EditorHarness> harness =
        std::make_unique<test_support::EditorHarness> (false);

    PluginProcessorEditor& openEditor()
    {
        auto& editor = harness->createEditorIfNeeded();
        editor.setSize (1000, 700);
        return editor;
    }

    test_support::PeerEvents& events()
    {
        auto* events = harness->getEvents();
        if (events == nullptr)
            throw std::runtime_error ("the editor tests need a display");
        return *events;
    }

    // A click in the middle of a child of the editor, through the window as a user makes it.
    void click (juce::Component& target, float xProportion = 0.5f)
    {
        auto& editor = *harness->getEditor();
        const auto area = editor.getLocalArea (&target, target.getLocalBounds()).toFloat();
        const juce::Point<float> at { area.getX() + area.getWidth() * xProportion, area.getCentreY() };
        events().press (at);
        events().release (at);
    }

    ui_core::ThemeOverlayPanel& openOverlay()
    {
        auto& editor = *harness->getEditor();
        editor.showThemeOverlay();
        auto* overlay = editor.getThemeOverlay();
        if (overlay == nullptr)
            throw std::runtime_error ("no colour box");
        return *overlay;
    }

    // Waits for the closed box to be gone from the editor and deleted.
    bool overlayClosed()
    {
        auto& editor = *harness->getEditor();
        const auto gone = editor.getThemeOverlay() == nullptr;
        test_support::pumpMessages (20);
        for (auto* child : editor.getChildren())
            if (dynamic_cast<ui_core::ThemeOverlayPanel*> (child) != nullptr)
                return false;
        return gone;
    }

    // The DC pill as drawn, under the darkened backdrop beside the colour box: its fill is in the
    // primary hue.
    juce::Colour probeColour()
    {
        auto& editor = *harness->getEditor();
        const auto image = test_support::renderComponent (editor);
        return test_support::averageColour (image, editor.getDcBlockPillbox()->getBounds());
    }

    static void expectTheme (const Values& expected, const juce::String& label)
    {
        const auto actual = kxd::theme_file::currentThemeValues();
        EXPECT_NEAR (actual.primaryHue, expected.primaryHue, 1e-6) << label;
        EXPECT_NEAR (actual.secondaryHue, expected.secondaryHue, 1e-6) << label;
        EXPECT_NEAR (actual.primarySaturationScale, expected.primarySaturationScale, 1e-6) << label;
        EXPECT_NEAR (actual.secondarySaturationScale, expected.secondarySaturationScale, 1e-6) << label;
        EXPECT_EQ (actual.glowEnabled, expected.glowEnabled) << label;
        EXPECT_NEAR (actual.glowIntensity, expected.glowIntensity, 1e-6) << label;
    }

    bool curveGlowEnabled()
    {
        auto* panel = harness->getEditor()->getTransferFunctionPanel();
        return panel != nullptr && panel->getVisualizer() != nullptr
               && panel->getVisualizer()->getStyle().glowEnabled;
    }
};

// The stored colours are in force before the first panel is built: every part already has the
// look the theme gives it, so restyling them changes nothing.
TEST_F (EditorTheme, AnEditorStartsInTheStoredColours)
{
    const auto defaultHeader = kxd::editor_styles::topStrip().backgroundColour;
    ThemeFile::write ({ { "primaryHue", "0.5" }, { "glowEnabled", "0" } });
    auto& editor = openEditor();

    expectTheme ({ 0.5f, 0.086f, 1.0f, 1.0f, false, 0.716f }, "theme");
    ASSERT_NE (editor.getTopStrip(), nullptr);
    EXPECT_NE (editor.getTopStrip()->getStyle().backgroundColour, defaultHeader);
    EXPECT_FALSE (curveGlowEnabled());
    const auto before = test_support::renderComponent (editor);
    editor.refreshTheme();
    EXPECT_TRUE (test_support::sameImages (before, test_support::renderComponent (editor)));
}

// A preview recolours the editor at once and stores nothing; Cancel and a press beside the box
// both bring back the colours and the glow of the moment the box opened.
TEST_F (EditorTheme, CancelAndAPressOutsideTheBoxUndoEveryPreview)
{
    KXD_SKIP_WITHOUT_DISPLAY();
    ThemeFile::write ({ { "primaryHue", "0.2" } });
    const auto fileBefore = ThemeFile::read();
    auto& editor = openEditor();
    const auto opening = kxd::theme_file::currentThemeValues();

    for (const auto* way : { "Cancel", "press outside" })
    {
        auto& overlay = openOverlay();
        EXPECT_EQ (overlay.getBounds(), editor.getLocalBounds()) << way;
        EXPECT_NEAR (overlay.getPrimaryHueSlider().getValue(), 0.2, 1e-6) << way;
        const auto probeBefore = probeColour();

        click (overlay.getPrimaryHueSlider(), 0.8f);
        EXPECT_GT (ui_core::themeSettings().primaryHue, 0.6f) << way;
        EXPECT_FALSE (test_support::coloursNear (probeColour(), probeBefore, 4)) << way;
        click (overlay.getGlowToggle());
        EXPECT_FALSE (ui_core::themeSettings().glowEnabled) << way;
        EXPECT_FALSE (curveGlowEnabled()) << way;
        EXPECT_EQ (ThemeFile::read(), fileBefore) << way;

        // The box stays over the whole editor while it is open.
        editor.setSize (900, 640);
        EXPECT_EQ (overlay.getBounds(), editor.getLocalBounds()) << way;
        editor.setSize (1000, 700);

        if (juce::String (way) == "Cancel")
            click (overlay.getCancelButton());
        else
        {
            events().press ({ 5.0f, 695.0f });
            events().release ({ 5.0f, 695.0f });
        }
        ASSERT_TRUE (overlayClosed()) << way;
        expectTheme (opening, way);
        EXPECT_TRUE (curveGlowEnabled()) << way;
        EXPECT_EQ (ThemeFile::read(), fileBefore) << way;
    }
}

// OK keeps the previewed colours, writes exactly the six keys at once, and the next editor (as in
// a new session, where the theme starts at its defaults) shows them.
TEST_F (EditorTheme, OkStoresTheSixKeysForTheNextEditor)
{
    KXD_SKIP_WITHOUT_DISPLAY();
    ASSERT_FALSE (ThemeFile::file().exists());
    auto& editor = openEditor();
    auto& overlay = openOverlay();
    click (overlay.getSecondaryHueSlider(), 0.7f);
    click (overlay.getGlowToggle());
    const auto chosen = kxd::theme_file::currentThemeValues();
    click (overlay.getOkButton());
    ASSERT_TRUE (overlayClosed());
    expectTheme (chosen, "after OK");

    const auto file = ThemeFile::read();
    std::vector<juce::String> keys;
    for (const auto& [key, value] : file)
        keys.push_back (key);
    EXPECT_EQ (keys, (std::vector<juce::String> { "glowEnabled", "glowIntensity", "primaryHue",
                                                  "primarySaturationScale", "secondaryHue",
                                                  "secondarySaturationScale" }));
    const auto header = editor.getTopStrip()->getStyle().backgroundColour;

    harness->closeEditor();
    restoreDefaultTheme();
    auto& next = openEditor();
    expectTheme (chosen, "next editor");
    EXPECT_EQ (next.getTopStrip()->getStyle().backgroundColour, header);
    EXPECT_FALSE (curveGlowEnabled());
}

// Closing the editor while the box previews colours leaves the theme as it was when the box
// opened, for the other editors of the process and the next one.
TEST_F (EditorTheme, ClosingTheEditorDuringAPreviewCancelsIt)
{
    KXD_SKIP_WITHOUT_DISPLAY();
    openEditor();
    const auto before = kxd::theme_file::currentThemeValues();
    auto& overlay = openOverlay();
    click (overlay.getPrimaryHueSlider(), 0.7f);
    ASSERT_NE (kxd::theme_file::currentThemeValues(), before) << "the click did not preview a colour";

    harness->closeEditor();
    expectTheme (before, "after closing");
    EXPECT_FALSE (ThemeFile::file().exists());
}

// OK with a folder that cannot take the file: the colours stay in force for this session, and the
// user is told they were not stored rather than finding the old ones in the next editor.
TEST_F (EditorTheme, OkThatCannotStoreKeepsTheColoursAndSaysSo)
{
    KXD_SKIP_WITHOUT_DISPLAY();
    auto& editor = openEditor();
    const auto folder = ThemeFile::file().getParentDirectory();
    ASSERT_TRUE (folder.createDirectory());
    const test_support::ReadOnlyFolder readOnly (folder);
    ASSERT_TRUE (readOnly.isActive());

    auto& overlay = openOverlay();
    click (overlay.getPrimaryHueSlider(), 0.7f);
    const auto chosen = kxd::theme_file::currentThemeValues();
    ASSERT_NE (chosen, Values {});
    EXPECT_EQ (editor.getErrorOverlay(), nullptr);
    click (overlay.getOkButton());
    ASSERT_TRUE (overlayClosed());

    expectTheme (chosen, "after a failed save");
    EXPECT_FALSE (ThemeFile::file().exists());
    auto* error = editor.getErrorOverlay();
    ASSERT_NE (error, nullptr);
    EXPECT_TRUE (error->isShowing());
    EXPECT_EQ (error->getTitle(), "Save Failed");
    EXPECT_EQ (error->getMessage(), "Could not save colour settings");
    // It keeps covering the editor when the host resizes it.
    editor.setSize (900, 700);
    EXPECT_EQ (error->getBounds(), editor.getLocalBounds());
    EXPECT_EQ (error->getBoxBounds().getCentre(), error->getLocalBounds().getCentre());
    for (const float scale : { 1.0f, 2.0f })
        test_support::saveImage (test_support::renderComponent (editor, scale),
                                 "EditorTheme_save-failed-" + juce::String (scale, 0) + "x");
}

// Reset previews the defaults; Cancel after it keeps the stored theme, OK after it stores the
// defaults.
TEST_F (EditorTheme, ResetThenCancelKeepsAndResetThenOkStoresTheDefaults)
{
    KXD_SKIP_WITHOUT_DISPLAY();
    const Values defaults;
    for (const auto* ending : { "Cancel", "OK" })
    {
        ThemeFile::write ({ { "primaryHue", "0.5" },
                            { "secondaryHue", "0.6" },
                            { "primarySaturationScale", "1.5" },
                            { "secondarySaturationScale", "0.5" },
                            { "glowEnabled", "0" },
                            { "glowIntensity", "0.3" } });
        const auto fileBefore = ThemeFile::read();
        openEditor();
        expectTheme (stored, ending);

        auto& overlay = openOverlay();
        click (overlay.getResetButton());
        expectTheme (defaults, ending);
        const auto cancel = juce::String (ending) == "Cancel";
        click (cancel ? overlay.getCancelButton() : overlay.getOkButton());
        ASSERT_TRUE (overlayClosed()) << ending;

        if (cancel)
        {
            expectTheme (stored, ending);
            EXPECT_EQ (ThemeFile::read(), fileBefore);
        }
        else
        {
            expectTheme (defaults, ending);
            EXPECT_EQ (kxd::theme_file::readThemeSettingsFile(), defaults);
        }
        harness->closeEditor();
    }
}

// The theme is one per process, so two instances' colour boxes can be open at once, the second
// opened during the first one's preview. Cancel in either goes back to the kept theme, never to
// the other box's preview: the stored colours, or those an OK chose meanwhile.
TEST_F (EditorTheme, TwoEditorsBoxesCancelToTheKeptThemeNotToEachOthersPreview)
{
    enum class End
    {
        cancelA,
        cancelB,
        okA
    };
    const struct
    {
        const char* name;
        std::vector<End> ends;
        bool keepsA; // the theme after: A's preview, else the stored one
    } cases[] = {
        { "Cancel in A, then in B", { End::cancelA, End::cancelB }, false },
        { "Cancel in B, then in A", { End::cancelB, End::cancelA }, false },
        { "OK in A, then Cancel in B", { End::okA, End::cancelB }, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        test_support::EditorHarness secondHarness (false);
        // Both instances read the same user's file.
        ThemeFile::write ({ { "primaryHue", "0.5" }, { "glowEnabled", "0" } });
        const auto fileBefore = ThemeFile::read();
        const std::array<PluginProcessorEditor*, 2> editors { &harness->createEditorIfNeeded(),
                                                              &secondHarness.createEditorIfNeeded() };
        const auto storedTheme = kxd::theme_file::currentThemeValues();
        const auto storedHeader = kxd::editor_styles::topStrip().backgroundColour;

        std::array<ui_core::ThemeOverlayPanel*, 2> boxes {};
        editors[0]->showThemeOverlay();
        boxes[0] = editors[0]->getThemeOverlay();
        ASSERT_NE (boxes[0], nullptr);
        boxes[0]->getPrimaryHueSlider().setValue (0.9, juce::sendNotificationSync);
        const auto previewOfA = kxd::theme_file::currentThemeValues();
        ASSERT_NE (previewOfA, storedTheme) << "A previews nothing";
        const auto headerOfA = kxd::editor_styles::topStrip().backgroundColour;

        editors[1]->showThemeOverlay();
        boxes[1] = editors[1]->getThemeOverlay();
        ASSERT_NE (boxes[1], nullptr);
        boxes[1]->getSecondaryHueSlider().setValue (0.3, juce::sendNotificationSync);
        ASSERT_NE (kxd::theme_file::currentThemeValues(), previewOfA) << "B previews nothing";

        for (const auto end : c.ends)
        {
            const auto b = end == End::cancelB ? 1 : 0;
            auto& button = end == End::okA ? (juce::Component&) boxes[b]->getOkButton()
                                           : (juce::Component&) boxes[b]->getCancelButton();
            test_support::MouseDriver (*editors[(size_t) b])
                .click (editors[(size_t) b]
                            ->getLocalPoint (&button, button.getLocalBounds().getCentre())
                            .toFloat());
            EXPECT_TRUE (
                test_support::pumpUntil ([&] { return editors[(size_t) b]->getThemeOverlay() == nullptr; }));
        }

        expectTheme (c.keepsA ? previewOfA : storedTheme, "after both boxes closed");
        for (auto* editor : editors)
            EXPECT_EQ (editor->getTopStrip()->getStyle().backgroundColour,
                       c.keepsA ? headerOfA : storedHeader)
                << "each editor shows the theme in force";
        if (c.keepsA)
            EXPECT_EQ (kxd::theme_file::readThemeSettingsFile(), previewOfA);
        else
            EXPECT_EQ (ThemeFile::read(), fileBefore);

        secondHarness.closeEditor();
        harness->closeEditor();
        restoreDefaultTheme();
    }
}

// A theme change reaches the parts of the editor that follow the theme, each as its own builder
// makes it now, while the tone dials keep the look they were built with.
TEST_F (EditorTheme, RefreshGivesThemedPartsTheCurrentStyles)
{
    auto& editor = openEditor();
    auto* tonePanel = editor.getToneControlsPanel();
    ASSERT_NE (tonePanel, nullptr);
    const auto toneStyleBefore = tonePanel->getStyle();

    ui_core::applyThemeSettings (ui_core::themeSettings(), 0.55f, 0.3f, 1.6f, 0.6f, false, 0.9f);
    editor.refreshTheme();

    namespace styles = kxd::editor_styles;
    EXPECT_EQ (editor.getTopStrip()->getStyle(), styles::topStrip());
    EXPECT_EQ (editor.getLogoButton()->getStyle(), styles::logoButton());
    EXPECT_EQ (dynamic_cast<ui_core::IconButton&> (*editor.getMenuButton()).getStyle(),
               Gui::makeTopBarIconStyle());
    EXPECT_EQ (editor.getUndoButton()->getStyle(), Gui::makeTopBarIconStyle());
    EXPECT_EQ (editor.getSettingsStrip()->getStyle(), styles::settingsStrip());
    EXPECT_EQ (editor.getOversamplingSelector()->getStyle(), styles::oversamplingSelector());
    EXPECT_EQ (editor.getDcBlockPillbox()->getStyle(), styles::pillbox());
    EXPECT_EQ (editor.getMixerDisplay()->getStyle(), styles::mixerDisplay());
    EXPECT_EQ (editor.getMixerControlsPanel()->getStyle(), styles::controlPanel());
    EXPECT_EQ (editor.getGainLinkButton()->getStyle(), styles::gainLinkButton());
    EXPECT_EQ (editor.getTooltipPanel()->getStyle(), styles::tooltipBar());
    EXPECT_EQ (editor.getToneOptionsPanel()->getTypeCombo().getStyle(),
               ui_panels::makeOptionRowStyles().combo);
    auto* bias = &editor.getCharacterControlsPanel()->getBiasKnob();
    ASSERT_NE (bias->getDepthRing(), nullptr);
    EXPECT_EQ (bias->getDepthRing()->getStyle(), ui_core::styles::modDepthRing());
    EXPECT_FALSE (curveGlowEnabled());

    EXPECT_EQ (tonePanel->getStyle(), toneStyleBefore);
    EXPECT_NE (tonePanel->getStyle(), styles::controlPanel());
}

// The colour box over the editor at both scales: the editor darkened around it, the box in the
// panel colour with its title.
TEST_F (EditorTheme, Snapshots)
{
    auto& editor = openEditor();
    const auto plain = test_support::renderComponent (editor);
    auto& overlay = openOverlay();
    const auto style = overlay.getStyle();
    const auto box = overlay.getBoxBounds();
    EXPECT_EQ (box.getWidth(), 320);
    EXPECT_EQ (box.getCentre(), editor.getLocalBounds().getCentre());
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto image = test_support::renderComponent (editor, scale);
        test_support::saveImage (image, "editor_theme_overlay_" + juce::String ((int) scale) + "x");
        auto at = [&] (int x, int y)
        { return test_support::pixelAt (image, (int) (x * scale), (int) (y * scale)); };
        const auto corner = juce::Rectangle<int> (0, 0, 40, 30);
        const auto dimmed = test_support::averageColour (image, (corner.toFloat() * scale).toNearestInt());
        EXPECT_LT (dimmed.getBrightness(),
                   test_support::averageColour (plain, corner).getBrightness() * 0.75f);
        EXPECT_TRUE (
            test_support::coloursNear (at (box.getRight() - 6, box.getCentreY()), style.panelColour, 3));
        const auto title = juce::Rectangle<int> (box.getX() + 24, box.getY() + 24, 120, 20);
        EXPECT_GT (test_support::countInk (image.getClippedImage ((title.toFloat() * scale).toNearestInt()),
                                           style.panelColour),
                   (int) (20 * scale));
    }
}
} // namespace
