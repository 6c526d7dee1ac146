#include "services/community/ZarvelCommunityClient.h"
#include "services/presets/PresetBrowserController.h"
#include "services/presets/PresetFileMetadata.h"
#include "services/presets/PresetManager.h"
#include "services/presets/PresetTags.h"
#include "support/ComponentImages.h"
#include "support/ComponentSearch.h"
#include "support/DefaultTheme.h"
#include "support/EditorHarness.h"
#include "support/FakeCommunityFixture.h"
#include "support/FakeXdgOpen.h"
#include "support/MessagePump.h"
#include "support/PresetProcessorFixture.h"
#include "support/TempFolder.h"
#include "support/ThemeFile.h"
#include "ui/curve_editor/LaneLabelButton.h"
#include "ui/curve_editor/TransferFunctionPanel.h"
#include "ui/editor/menu/LogoMenuPanel.h"
#include "ui/kit/ThemeOverlayPanel.h"
#include "ui/kit/TogglePillbox.h"
#include "ui/presets/PresetBrowserListView.h"
#include "ui/presets/PresetBrowserPanel.h"

#include <gtest/gtest.h>

#include <chrono>

// The editor as a user meets it, second half: colours, dropped files, the update check, sharing
// while signed out, and closing while a request hangs. The editor sits in a window of its own, its
// processor plays a sine on an audio thread, its update check and community client talk to the
// fake service, and a picture of the window is kept after every step.
namespace
{
using test_support::pumpUntil;
using Item = kxd::logo_menu::Item;

const juce::String versionPath { "/api/plugins/karvex-distortion/version" };
const juce::String checking { "Checking for updates..." };

struct ThemeReset : test_support::DefaultThemeTest
{
    using DefaultThemeTest::restoreDefaultTheme;
};

// Threads of this process with that name, as the system lists them.
int threadsNamed (const juce::String& name)
{
    int count = 0;
    for (const auto& task :
         juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        count += task.getChildFile ("comm").loadFileAsString().trim() == name ? 1 : 0;
    return count;
}

template <typename ComponentType>
void collectDescendants (juce::Component& parent, std::vector<ComponentType*>& found)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* typed = dynamic_cast<ComponentType*> (child))
            found.push_back (typed);
        collectDescendants (*child, found);
    }
}

class AcceptanceLate : public test_support::FakeCommunityTest
{
protected:
    void SetUp() override
    {
        FakeCommunityTest::SetUp();
        KXD_SKIP_WITHOUT_DISPLAY();
        ThemeReset::restoreDefaultTheme();
        harness = std::make_unique<test_support::EditorHarness> (true);
        seedLibrary();
        openEditor();
    }

    void TearDown() override
    {
        harness.reset();
        ThemeReset::restoreDefaultTheme();
    }

    // The user library holds "Bright" and "Bright 2", full patches whose curves differ.
    void seedLibrary()
    {
        auto& patches = processor().getPluginPresetManager();
        ASSERT_TRUE (patches.getUserFolder().createDirectory());
        processor().getController().removeLane (9);
        bright = writePatch (patches.getUserFolder(), "Bright");
        processor().getController().removeLane (8);
        writePatch (patches.getUserFolder(), "Bright 2");
        processor().getUndoManager().undo();
        processor().getUndoManager().undo();
        processor().getUndoManager().clearUndoHistory();
    }

    juce::File writePatch (const juce::File& folder, const juce::String& name)
    {
        juce::MemoryBlock bytes;
        const auto file = folder.getChildFile (name + ".kxdpreset");
        processor().savePluginPreset (bytes, file);
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        return file;
    }

    juce::File writeCurve (const juce::File& file, double drive)
    {
        const auto bytes = test_support::curvePresetBytes (test_support::driveCurve (drive));
        EXPECT_TRUE (file.getParentDirectory().createDirectory());
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        return file;
    }

    void openEditor()
    {
        reopenEditor();
        editor->setSize (1000, 700);
    }

    // The editor at the size the processor kept.
    void reopenEditor()
    {
        editor = &harness->createEditorIfNeeded();
        editor->setUpdateCheckBaseUrl (service->getBaseUrl());
        ASSERT_NE (harness->getEvents(), nullptr);
    }

    PluginAudioProcessor& processor() { return harness->getProcessor(); }
    juce::String undoName() { return processor().getUndoManager().getUndoDescription(); }

    juce::Point<float> centreOf (juce::Component& target, float xProportion = 0.5f) const
    {
        const auto area = editor->getLocalArea (&target, target.getLocalBounds()).toFloat();
        return { area.getX() + area.getWidth() * xProportion, area.getCentreY() };
    }

    void click (juce::Point<float> at)
    {
        harness->getEvents()->press (at);
        harness->getEvents()->release (at);
    }

    void click (juce::Component& target, float xProportion = 0.5f) { click (centreOf (target, xProportion)); }

    // A press on the slider's current thumb position dragged to `proportion` of its width.
    void dragSlider (juce::Slider& slider, double proportion)
    {
        const auto area = editor->getLocalArea (&slider, slider.getLocalBounds()).toFloat();
        const auto from = (float) slider.valueToProportionOfLength (slider.getValue());
        auto& events = *harness->getEvents();
        events.press ({ area.getX() + area.getWidth() * from, area.getCentreY() });
        for (int i = 1; i <= 8; ++i)
            events.drag (
                { area.getX() + area.getWidth() * (from + ((float) proportion - from) * (float) i / 8.0f),
                  area.getCentreY() });
        events.release ({ area.getX() + area.getWidth() * (float) proportion, area.getCentreY() });
    }

    // The logo menu's item, chosen through the menu icon as a user does.
    void chooseFromLogoMenu (Item item)
    {
        click (*editor->getMenuButton());
        const auto name = juce::String (kxd::logo_menu::items[(size_t) item].componentName);
        auto* button = test_support::findDescendant<juce::Component> (*editor, name);
        ASSERT_NE (button, nullptr) << name;
        click (*button);
        // The menu is deleted through a posted call once the click has returned.
        ASSERT_TRUE (pumpUntil ([this] { return editor->getLogoMenu() == nullptr; }));
    }

    // The drop target as the window's peer drives it while files are dragged from the desktop:
    // a move over the window (enter), a further move, then the drop. Returns whether the editor took
    // the drag; `whileHovering` runs between the moves and the drop.
    bool dragAndDrop (const juce::StringArray& paths, const std::function<void()>& whileHovering = {})
    {
        auto* peer = editor->getPeer();
        EXPECT_NE (peer, nullptr);
        if (peer == nullptr)
            return false;
        auto* display = editor->getTransferFunctionPanel()->getVisualizer();
        const auto target = editor->getLocalArea (display, display->getLocalBounds()).getCentre();
        juce::ComponentPeer::DragInfo info;
        info.files = paths;
        info.position = target.translated (-40, -20);
        const auto accepted = peer->handleDragMove (info);
        info.position = target;
        peer->handleDragMove (info);
        if (whileHovering)
            whileHovering();
        if (!accepted)
        {
            peer->handleDragExit (info);
            return false;
        }
        return peer->handleDragDrop (info);
    }

    // The top strip's mean colour as drawn.
    juce::Colour topStripColour()
    {
        const auto image = test_support::renderComponent (*editor);
        return test_support::averageColour (image, editor->getTopStrip()->getBounds());
    }

    // The DC pill as drawn: its fill is in the primary hue.
    juce::Colour probeColour()
    {
        const auto image = test_support::renderComponent (*editor);
        return test_support::averageColour (image, editor->getDcBlockPillbox()->getBounds());
    }

    int requestsTo (const juce::String& path) const
    {
        int count = 0;
        for (const auto& request : service->requests())
            count += request["path"].toString() == path ? 1 : 0;
        return count;
    }

    std::unique_ptr<test_support::EditorHarness> harness;
    PluginProcessorEditor* editor = nullptr;
    test_support::TempFolder outside { "kxd-acceptance-dropped" };
    juce::File bright;
};

// Customize Colors... from the logo menu: a moved hue recolours at once and Cancel brings the
// colour back; with OK the six values are stored and the next editor starts in them.
TEST_F (AcceptanceLate, CustomizeColorsCancelRestoresAndOkStoresForTheNextEditor)
{
    ASSERT_FALSE (test_support::ThemeFile::file().exists());
    const auto opening = probeColour();

    chooseFromLogoMenu (Item::customizeColors);
    auto* overlay = editor->getThemeOverlay();
    ASSERT_NE (overlay, nullptr);
    dragSlider (overlay->getPrimaryHueSlider(), 0.6);
    EXPECT_GT (ui_core::themeSettings().primaryHue, 0.4f);
    EXPECT_FALSE (test_support::coloursNear (probeColour(), opening, 4));
    click (overlay->getCancelButton());
    ASSERT_TRUE (pumpUntil ([this] { return editor->getThemeOverlay() == nullptr; }));
    EXPECT_TRUE (test_support::coloursNear (probeColour(), opening, 1));
    EXPECT_FALSE (test_support::ThemeFile::file().exists());

    chooseFromLogoMenu (Item::customizeColors);
    overlay = editor->getThemeOverlay();
    ASSERT_NE (overlay, nullptr);
    dragSlider (overlay->getPrimaryHueSlider(), 0.6);
    const auto chosenHue = ui_core::themeSettings().primaryHue;
    click (overlay->getOkButton());
    ASSERT_TRUE (pumpUntil ([this] { return editor->getThemeOverlay() == nullptr; }));
    const auto chosen = probeColour();
    EXPECT_FALSE (test_support::coloursNear (chosen, opening, 4));

    const auto stored = test_support::ThemeFile::read();
    std::vector<juce::String> keys;
    for (const auto& [key, value] : stored)
        keys.push_back (key);
    EXPECT_EQ (keys, (std::vector<juce::String> { "glowEnabled", "glowIntensity", "primaryHue",
                                                  "primarySaturationScale", "secondaryHue",
                                                  "secondarySaturationScale" }));
    ASSERT_TRUE (stored.count ("primaryHue"));
    EXPECT_NEAR (stored.at ("primaryHue").getDoubleValue(), chosenHue, 1e-6);

    // A new session: the process-wide theme starts at its defaults, the new editor reads the file.
    harness->closeEditor();
    ThemeReset::restoreDefaultTheme();
    openEditor();
    EXPECT_NEAR (ui_core::themeSettings().primaryHue, chosenHue, 1e-6);
    EXPECT_TRUE (test_support::coloursNear (probeColour(), chosen, 1));
}

// Files dragged from the desktop onto the window.
TEST_F (AcceptanceLate, DroppedFilesImportAsOneStepEachAndBadOnesAreSkipped)
{
    const auto plainStrip = topStripColour();
    const auto curveA = writeCurve (outside.file ("Warm.tfunc"), 2.0);
    const auto curveB = writeCurve (outside.file ("Hot.tfunc"), 4.0);

    // Two curves: one undo step, the strip tinted only while they hover.
    bool tinted = false;
    ASSERT_TRUE (dragAndDrop ({ curveA.getFullPathName(), curveB.getFullPathName() }, [&]
                              { tinted = !test_support::coloursNear (topStripColour(), plainStrip, 1); }));
    EXPECT_TRUE (tinted);
    ASSERT_TRUE (pumpUntil ([this] { return processor().getUndoManager().canUndo(); }));
    EXPECT_EQ (undoName(), "Load 2 Transfer Functions");
    EXPECT_FALSE (editor->isFileDragHovering());
    EXPECT_TRUE (test_support::coloursNear (topStripColour(), plainStrip, 1));
    processor().getUndoManager().undo();
    EXPECT_FALSE (processor().getUndoManager().canUndo());

    // A full patch named like one in the library lands under the next free number and loads.
    const auto brightAgain = outside.file ("Bright.kxdpreset");
    ASSERT_TRUE (bright.copyFileTo (brightAgain));
    ASSERT_TRUE (dragAndDrop ({ brightAgain.getFullPathName() }));
    const auto landed =
        processor().getPluginPresetManager().getUserFolder().getChildFile ("Bright 3.kxdpreset");
    ASSERT_TRUE (pumpUntil ([&] { return landed.existsAsFile(); }));
    EXPECT_EQ (processor().getPluginPresetManager().getCurrentPresetFile(), landed);
    EXPECT_EQ (processor().getController().getLaneModel().numLanes.load(), 9);

    // The extension in capitals is the same kind of file.
    processor().getUndoManager().clearUndoHistory();
    const auto shouting = writeCurve (outside.file ("X.TFUNC"), 6.0);
    ASSERT_TRUE (dragAndDrop ({ shouting.getFullPathName() }));
    ASSERT_TRUE (pumpUntil ([this] { return processor().getUndoManager().canUndo(); }));
    EXPECT_EQ (undoName(), "Load Transfer Function: X");
    processor().getUndoManager().clearUndoHistory();

    // Refused whole: a sound file beside a curve. No tint, nothing loaded.
    const auto wav = outside.file ("Room.wav");
    ASSERT_TRUE (wav.replaceWithText ("RIFF"));
    tinted = true;
    EXPECT_FALSE (dragAndDrop ({ wav.getFullPathName(), curveA.getFullPathName() }, [&]
                               { tinted = !test_support::coloursNear (topStripColour(), plainStrip, 1); }));
    EXPECT_FALSE (tinted);

    // Skipped: a cut-off curve and a sparse 2 GiB patch; the good curve beside them still loads.
    const auto truncated = outside.file ("Cut.tfunc");
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (curveB.loadFileAsData (bytes));
        ASSERT_TRUE (truncated.replaceWithData (bytes.getData(), bytes.getSize() / 3));
    }
    const auto huge = outside.file ("Huge.kxdpreset");
    {
        juce::FileOutputStream out (huge);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (out.setPosition ((juce::int64) 2 * 1024 * 1024 * 1024));
        out.writeByte (1);
    }
    ASSERT_TRUE (
        dragAndDrop ({ truncated.getFullPathName(), huge.getFullPathName(), curveA.getFullPathName() }));
    ASSERT_TRUE (pumpUntil ([this] { return processor().getUndoManager().canUndo(); }));
    EXPECT_EQ (undoName(), "Load Transfer Function: Warm");
    EXPECT_FALSE (
        processor().getPluginPresetManager().getUserFolder().getChildFile ("Huge.kxdpreset").exists());
    processor().getUndoManager().undo();
    EXPECT_FALSE (processor().getUndoManager().canUndo()) << "the skipped files recorded a step";
}

// Each reply of the version service, as the dialog that "Check for Updates..." opens tells it.
TEST_F (AcceptanceLate, UpdateRepliesShowTheirOutcomesAndAHostileAddressIsNeverOffered)
{
    test_support::TempFolder scratch ("kxd-acceptance-scratch");
    const auto smuggled = scratch.file ("smuggled");
    const juce::String newer { "A new version is available: v1.3.0\nYou have: v1.2.4" };
    const juce::String unparsable { "Unable to parse update information from server." };
    const struct
    {
        juce::String body;
        juce::String title;
        juce::String message;
        bool download;
    } rows[] = {
        { R"({"version": "1.3.0", "downloadWindows": "https://example.com/k.zip", "changes": ["A", "B"]})",
          "Update Available", newer, true },
        { R"({"version": "1.2.4", "changes": ["A"]})", "You're Up to Date",
          "You are running the latest version. (v1.2.4)", false },
        { R"(["1.3.0"])", "Update Check", unparsable, false },
        { "<html><body>502 Bad Gateway</body></html>", "Update Check", unparsable, false },
        { "", "Update Check", "Unable to check for updates.\nPlease check your internet connection.", false },
        { R"({"version": "1.3.0", "downloadWindows": "$(touch )" + smuggled.getFullPathName() + ")\"}",
          "Update Available", newer, false },
    };
    test_support::FakeXdgOpen opener;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.body);
        auto script = std::make_unique<juce::DynamicObject>();
        script->setProperty ("method", "GET");
        script->setProperty ("path", versionPath);
        script->setProperty ("status", 200);
        script->setProperty ("body", row.body);
        service->script (juce::JSON::toString (juce::var (script.release())));
        // The thread of the previous check may still be ending; a new check starts only after.
        ASSERT_TRUE (test_support::waitFor (
            [this]
            {
                auto* thread = editor->getUpdateCheckThread();
                return thread == nullptr || !thread->isThreadRunning();
            },
            30000));

        chooseFromLogoMenu (Item::checkForUpdates);
        auto* overlay = editor->getUpdateOverlay();
        ASSERT_NE (overlay, nullptr);
        auto& dialog = overlay->getDialog();
        ASSERT_TRUE (pumpUntil ([&dialog] { return dialog.getMessage() != checking; }, 30000));
        EXPECT_EQ (dialog.getTitle(), row.title);
        EXPECT_EQ (dialog.getMessage(), row.message);
        EXPECT_EQ (dialog.getDownloadButton().isShowing(), row.download);
        EXPECT_TRUE (dialog.getCloseButton().isShowing());
        if (!row.download)
            click (dialog.getDownloadButton()); // where the button would be: nothing opens
        click (dialog.getCloseButton());
        ASSERT_TRUE (pumpUntil ([this] { return editor->getUpdateOverlay() == nullptr; }));
    }
    EXPECT_FALSE (smuggled.exists());
    EXPECT_FALSE (opener.hasRun()) << opener.arguments().joinIntoString ("|");
    EXPECT_EQ (requestsTo (versionPath), (int) std::size (rows));
}

// Sharing a curve while signed out: the sign-in opens, is approved on the service's page, and the
// upload then runs once and reports its slug.
TEST_F (AcceptanceLate, UploadWhileSignedOutSignsInAndRetriesOnce)
{
    service->seed (R"({"deviceInterval": 2, "deviceHandle": "late-user"})");
    const auto curve = writeCurve (
        processor().getTransferFunctionPresetManager().getUserFolder().getChildFile ("Shared Curve.tfunc"),
        3.0);
    Service::BrowserMetadata metadata;
    metadata.name = "Shared Curve";
    metadata.description = "A curve to share";
    metadata.tags = Service::getPresetTagVocabulary (Service::PresetType::TransferFunction)[0];
    ASSERT_TRUE (Service::rewritePresetFileMetadata (curve, metadata));
    ASSERT_FALSE (editor->getCommunityClient()->isSessionActive());

    auto* browser = editor->getTopLevelBrowserController();
    ASSERT_NE (browser, nullptr);
    browser->reloadLocalLibrary();
    auto* panel = editor->getTopLevelBrowserPanel();
    ASSERT_NE (panel, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return !editor->getTransferFunctionPanel()->isAnimating(); }, 30000));
    const auto row = browser->indexOfFile (curve);
    ASSERT_GE (row, 0);

    // A click selects the row; its publish icon, third from the right, then opens the edit pane in
    // publish mode.
    auto& content = panel->getListView().getContent();
    const auto rowArea = editor->getLocalArea (
        &content, juce::Rectangle<int> (0, row * Gui::PresetBrowserListView::rowHeight, content.getWidth(),
                                        Gui::PresetBrowserListView::rowHeight));
    click (rowArea.getCentre().toFloat());
    ASSERT_EQ (browser->selectedIndex, row);
    click (
        juce::Point<float> ((float) rowArea.getRight() - 10.0f - 28.0f * 2.5f, (float) rowArea.getCentreY()));
    auto& publish = panel->getEditPane().getSaveButton();
    ASSERT_TRUE (pumpUntil ([&publish] { return publish.isShowing(); }));
    EXPECT_EQ (publish.getText(), "Publish");
    click (publish);

    auto* signIn = editor->getDeviceAuthOverlay();
    ASSERT_NE (signIn, nullptr);
    EXPECT_EQ (requestsTo ("/api/upload"), 0);
    auto& dialog = signIn->getDialog();
    ASSERT_TRUE (pumpUntil ([&dialog] { return dialog.getShownCode().isNotEmpty(); }, 30000));
    juce::WebInputStream approval (
        juce::URL::createWithoutParsing (service->getBaseUrl() + "/verify?code=" + dialog.getShownCode()),
        false);
    ASSERT_TRUE (approval.connect (nullptr));
    ASSERT_EQ (approval.readEntireStreamAsString(), "Approved");

    // The dialog's own poll learns of the approval; the upload then runs once.
    ASSERT_TRUE (pumpUntil ([panel] { return panel->getStatusText().startsWith ("Uploaded: "); }, 60000))
        << panel->getStatusText();
    EXPECT_EQ (editor->getDeviceAuthOverlay(), nullptr);
    EXPECT_EQ (requestsTo ("/api/upload"), 1);

    // The slug shown is the one the service filed the curve under.
    const auto slug = panel->getStatusText().fromFirstOccurrenceOf ("Uploaded: ", false, false);
    ASSERT_TRUE (slug.isNotEmpty());
    juce::WebInputStream download (
        juce::URL::createWithoutParsing (service->getBaseUrl() + "/api/download/" + slug), false);
    ASSERT_TRUE (download.connect (nullptr));
    EXPECT_EQ (download.getStatusCode(), 200);
    juce::MemoryBlock served;
    download.readIntoMemoryBlock (served);
    juce::MemoryBlock payload;
    ASSERT_TRUE (Service::readPresetForUpload (curve, payload));
    EXPECT_EQ (served, payload);
}

// Closing the window while the update check waits for a server that never answers: the editor goes
// at once (the request is cut short, within about 2 s by design), and the next one comes back as
// the user left it.
TEST_F (AcceptanceLate, ClosingDuringAHangingCheckIsPromptAndTheNextEditorKeepsSizeAndLane)
{
    editor->setSize (900, 640);
    std::vector<transfer_function_editor::LaneLabelButton*> labels;
    collectDescendants (*editor, labels);
    ASSERT_GT (labels.size(), 3u);
    click (*labels[3]);
    ASSERT_EQ (processor().getController().selectedLaneIndex(), 3);

    service->script (R"({"method": "GET", "path": ")" + versionPath + R"(", "hold": "never"})");
    chooseFromLogoMenu (Item::checkForUpdates);
    ASSERT_TRUE (test_support::waitFor ([this] { return requestsTo (versionPath) == 1; }, 30000));
    ASSERT_EQ (threadsNamed ("UpdateCheck"), 1);

    const auto started = std::chrono::steady_clock::now();
    harness->closeEditor();
    // Far above the 2 s the close may take, so that a loaded machine does not fail it; a close that
    // waited for the server would never end.
    EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::seconds (10));
    EXPECT_TRUE (test_support::waitFor ([] { return threadsNamed ("UpdateCheck") == 0; }, 30000));
    service->release ("never");

    reopenEditor();
    EXPECT_EQ (editor->getWidth(), 900);
    EXPECT_EQ (editor->getHeight(), 640);
    EXPECT_EQ (processor().getController().selectedLaneIndex(), 3);
}
} // namespace
