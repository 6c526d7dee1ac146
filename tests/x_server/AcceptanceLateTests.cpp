#include "x_server/AcceptanceFixture.h"

#include "editing/CurveEditorController.h"
#include "services/community/ZarvelCommunityClient.h"
#include "services/presets/PresetBrowserController.h"
#include "services/presets/PresetFileMetadata.h"
#include "services/presets/PresetTags.h"
#include "support/ComponentImages.h"
#include "support/PresetProcessorFixture.h"
#include "support/ProcessThreads.h"
#include "support/TempFolder.h"
#include "support/ThemeFile.h"
#include "ui/curve_editor/GlowSpillOverlay.h"
#include "ui/curve_editor/LaneLabelButton.h"
#include "ui/curve_editor/TransferFunctionPanel.h"
#include "ui/editor/menu/LogoMenuPanel.h"
#include "ui/kit/IconButton.h"
#include "ui/kit/ThemeOverlayPanel.h"
#include "ui/kit/TogglePillbox.h"
#include "ui/kit/TooltipDisplayPanel.h"
#include "ui/presets/PresetBrowserListView.h"
#include "ui/presets/PresetBrowserPanel.h"
#include "ui/presets/PresetPanel.h"

#include <chrono>

// The editor from a user's side, second half: colours, files dropped on the window, the update
// check's answers, sharing while signed out, and closing while a request hangs. Pointer input goes
// through the X server, a picture is kept after every step and compared with the one before, and
// the files, the service's records and the models show what each step did.
namespace acceptance
{
namespace
{
using Item = kxd::logo_menu::Item;
using test_support::threadsNamed;
using R = juce::Rectangle<int>;

const juce::String versionPath { "/api/plugins/karvex-distortion/version" };
const juce::String checking { "Checking for updates..." };

// Generous: the input and the timers that answer it run beside the audio thread, under sanitizers
// on loaded machines too.
constexpr int eventTimeoutMs = 30000;

template <typename Condition>
bool eventually (Condition condition)
{
    return test_support::pumpUntil (condition, eventTimeoutMs);
}

// The process-wide theme as a new session starts with it.
struct DefaultTheme : test_support::DefaultThemeTest
{
    using DefaultThemeTest::restoreDefaultTheme;
};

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

class AcceptanceLate : public AcceptanceFixture
{
protected:
    // Pictures of this suite's own, numbered per test.
    void SetUp() override
    {
        AcceptanceFixture::SetUp();
        if (!IsSkipped() && !HasFatalFailure())
            startPicturesOf ("first");
    }

    // Named after the test and the editor, so that a reopened editor's pictures stand apart.
    void startPicturesOf (const juce::String& editorName)
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        startPictures ("acceptance-late-" + juce::String (test != nullptr ? test->name() : "test") + "-"
                       + editorName);
    }

    // Takes the step's picture and fails the test where it changed outside `region`. The curve
    // panel's sections slide to their new heights first: between two of the slide's ticks the
    // picture can look settled when it is not.
    void picture (const juce::String& step, const juce::RectangleList<int>& region)
    {
        auto* curvePanel = editor->getTransferFunctionPanel();
        EXPECT_TRUE (eventually ([curvePanel] { return !curvePanel->isAnimating(); })) << step;
        EXPECT_TRUE (pictures->record (step, region));
    }

    juce::RectangleList<int> regionOf (std::initializer_list<const juce::Component*> components) const
    {
        juce::RectangleList<int> region;
        for (const auto* component : components)
            region.add (pictures->areaOf (component));
        return region;
    }

    juce::RectangleList<int> wholeEditor() const
    {
        return juce::RectangleList<int> (editor->getLocalBounds());
    }

    // What a loaded curve or patch redraws: the curve panel with its glow, the preset bar's name,
    // the undo icon and the hint under the settings.
    juce::RectangleList<int> loadRegion() const
    {
        return regionOf ({ editor->getTransferFunctionPanel(), editor->getGlowSpillOverlay(),
                           editor->getPresetPanel(), editor->getUndoButton(), editor->getRedoButton(),
                           editor->getTooltipPanel() });
    }

    void click (juce::Component& target) { input.click (target, input.centreOf (target)); }

    // The logo menu's item, chosen through the menu icon as a user does; true once the menu is gone.
    bool chooseFromLogoMenu (Item item)
    {
        click (*editor->getMenuButton());
        const auto name = juce::String (kxd::logo_menu::items[(size_t) item].componentName);
        if (!eventually (
                [&] { return test_support::findDescendant<juce::Component> (*editor, name) != nullptr; }))
            return false;
        click (*test_support::findDescendant<juce::Component> (*editor, name));
        // The menu is deleted through a posted call once the click has returned.
        return eventually ([this] { return editor->getLogoMenu() == nullptr; });
    }

    // The DC pill in the last picture: its fill follows the primary hue.
    juce::Colour probedColour() const
    {
        return test_support::averageColour (pictures->last(), pictures->areaOf (editor->getDcBlockPillbox()));
    }

    // Files dragged from the desktop: there is no X drag-and-drop source in the tests, so the window's
    // peer is driven as the X drag-and-drop protocol drives it (moves over the window, which enter the
    // drop target, then the drop, which the framework delivers through a posted call). True when the
    // editor took the drag; `whileHovering` runs between the moves and the drop.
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

    juce::File writeCurve (const juce::File& file, double drive)
    {
        const auto bytes = test_support::curvePresetBytes (test_support::driveCurve (drive));
        EXPECT_TRUE (file.getParentDirectory().createDirectory());
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        return file;
    }

    juce::String undoName() { return undo().getUndoDescription(); }

    int requestsTo (const juce::String& path) const
    {
        int count = 0;
        for (const auto& request : service->requests())
            count += request["path"].toString() == path ? 1 : 0;
        return count;
    }

    bool checkFinished() const
    {
        auto* thread = editor->getUpdateCheckThread();
        return thread == nullptr || !thread->isThreadRunning();
    }

    // Closes the editor as the host does; the pictures of it go first.
    void closeEditor()
    {
        pictures.reset();
        harness->closeEditor();
        editor = nullptr;
    }

    // Opens the editor again on the same processor, at the size the processor kept.
    void reopenEditor()
    {
        editor = &harness->createEditorIfNeeded();
        editor->setUpdateCheckBaseUrl (service->getBaseUrl());
        ASSERT_TRUE (input.waitUntilViewable (*editor));
        startPicturesOf ("reopened");
    }

    test_support::TempFolder outside { "kxd-acceptance-dropped" };
};

// Step 7: Customize Colors... from the logo menu. A moved hue recolours the editor at once and
// Cancel brings the colours back; with OK the six values are stored and the next editor starts in
// them.
TEST_F (AcceptanceLate, CustomizeColorsCancelRestoresAndOkStoresForTheNextEditor)
{
    ASSERT_FALSE (test_support::ThemeFile::file().exists());
    picture ("start", {});
    const auto opening = probedColour();

    for (const auto* ending : { "cancel", "ok" })
    {
        SCOPED_TRACE (ending);
        ASSERT_TRUE (chooseFromLogoMenu (Item::customizeColors));
        auto* overlay = editor->getThemeOverlay();
        ASSERT_NE (overlay, nullptr);
        picture (juce::String ("colours-open-") + ending, wholeEditor());

        auto& hue = overlay->getPrimaryHueSlider();
        const auto from = juce::Point<int> (
            (int) (hue.getWidth() * hue.valueToProportionOfLength (hue.getValue())), hue.getHeight() / 2);
        input.drag (hue, from, { hue.getWidth() * 6 / 10, hue.getHeight() / 2 });
        ASSERT_TRUE (eventually ([] { return ui_core::themeSettings().primaryHue > 0.4f; }));
        const auto chosenHue = ui_core::themeSettings().primaryHue;
        picture (juce::String ("hue-moved-") + ending, wholeEditor());

        const auto cancel = juce::String (ending) == "cancel";
        click (cancel ? overlay->getCancelButton() : overlay->getOkButton());
        ASSERT_TRUE (eventually ([this] { return editor->getThemeOverlay() == nullptr; }));
        picture (juce::String ("colours-closed-") + ending, wholeEditor());
        if (cancel)
        {
            EXPECT_TRUE (test_support::coloursNear (probedColour(), opening, 1));
            EXPECT_FALSE (test_support::ThemeFile::file().exists());
            continue;
        }

        const auto chosen = probedColour();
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
        closeEditor();
        DefaultTheme::restoreDefaultTheme();
        ASSERT_NO_FATAL_FAILURE (reopenEditor());
        picture ("next-editor", {});
        EXPECT_NEAR (ui_core::themeSettings().primaryHue, chosenHue, 1e-6);
        EXPECT_TRUE (test_support::coloursNear (probedColour(), chosen, 1));
    }
}

// Step 8: preset files dragged from the desktop onto the window.
TEST_F (AcceptanceLate, DroppedFilesImportAsOneStepEachAndBadOnesAreSkipped)
{
    picture ("start", {});
    const auto curveA = writeCurve (outside.file ("Warm.tfunc"), 2.0);
    const auto curveB = writeCurve (outside.file ("Hot.tfunc"), 4.0);
    const auto strip = regionOf ({ editor->getTopStrip() });

    // Two curves: the top strip tinted while they hover, then one undo step for both.
    ASSERT_TRUE (dragAndDrop ({ curveA.getFullPathName(), curveB.getFullPathName() },
                              [&]
                              {
                                  EXPECT_TRUE (editor->isFileDragHovering());
                                  picture ("two-curves-hovering", strip);
                              }));
    ASSERT_TRUE (eventually ([this] { return undo().canUndo(); }));
    EXPECT_EQ (undoName(), "Load 2 Transfer Functions");
    EXPECT_FALSE (editor->isFileDragHovering());
    auto region = loadRegion();
    region.add (strip.getBounds());
    picture ("two-curves-dropped", region);
    undo().undo();
    EXPECT_FALSE (undo().canUndo()) << "two curves made more than one step: " << undoName();
    picture ("two-curves-undone", loadRegion());

    // A full patch named like one in the library lands under the next free number and loads.
    const auto brightAgain = outside.file ("Bright.kxdpreset");
    ASSERT_TRUE (bright.copyFileTo (brightAgain));
    ASSERT_TRUE (dragAndDrop ({ brightAgain.getFullPathName() }));
    const auto landed = patches().getUserFolder().getChildFile ("Bright 3.kxdpreset");
    ASSERT_TRUE (eventually ([&] { return patches().getCurrentPresetFile() == landed; }));
    EXPECT_TRUE (landed.existsAsFile());
    EXPECT_EQ (processor().getController().getLaneModel().numLanes.load(), 9);
    EXPECT_EQ (patches().getUserFolder().findChildFiles (juce::File::findFiles, false, "Bright*").size(), 3);
    picture ("bright-dropped", loadRegion());

    // The extension in capitals is the same kind of file.
    const auto shouting = writeCurve (outside.file ("X.TFUNC"), 6.0);
    ASSERT_TRUE (dragAndDrop ({ shouting.getFullPathName() }));
    ASSERT_TRUE (eventually ([this] { return undoName() == "Load Transfer Function: X"; })) << undoName();
    picture ("capitals-dropped", loadRegion());

    // Refused whole: a sound file beside a curve. No tint, nothing loaded, nothing changed.
    const auto wav = outside.file ("Room.wav");
    ASSERT_TRUE (wav.replaceWithText ("RIFF"));
    EXPECT_FALSE (dragAndDrop ({ wav.getFullPathName(), curveA.getFullPathName() },
                               [&]
                               {
                                   EXPECT_FALSE (editor->isFileDragHovering());
                                   picture ("sound-and-curve-hovering", {});
                               }));
    EXPECT_EQ (undoName(), "Load Transfer Function: X");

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
    ASSERT_TRUE (eventually ([this] { return undoName() == "Load Transfer Function: Warm"; })) << undoName();
    EXPECT_FALSE (patches().getUserFolder().getChildFile ("Huge.kxdpreset").exists());
    picture ("good-curve-beside-bad-ones", loadRegion());
    undo().undo();
    EXPECT_EQ (undoName(), "Load Transfer Function: X") << "the skipped files recorded a step";
}

// Step 9: each answer of the version service, as the dialog of "Check for Updates..." tells it.
TEST_F (AcceptanceLate, UpdateRepliesShowTheirOutcomesAndAHostileAddressIsNeverOffered)
{
    picture ("start", {});
    test_support::TempFolder scratch ("kxd-acceptance-scratch");
    const auto smuggled = scratch.file ("smuggled");
    const juce::String newer { "A new version is available: v1.3.0\nYou have: v1.2.4" };
    const juce::String unparsable { "Unable to parse update information from server." };
    const struct
    {
        const char* name;
        juce::String body;
        juce::String title;
        juce::String message;
        bool download;
    } rows[] = {
        { "newer",
          R"({"version": "1.3.0", "downloadWindows": "https://example.com/k.zip", "changes": ["A", "B"]})",
          "Update Available", newer, true },
        { "equal", R"({"version": "1.2.4", "changes": ["A"]})", "You're Up to Date",
          "You are running the latest version. (v1.2.4)", false },
        { "array", R"(["1.3.0"])", "Update Check", unparsable, false },
        { "html", "<html><body>502 Bad Gateway</body></html>", "Update Check", unparsable, false },
        { "empty", "", "Update Check", "Unable to check for updates.\nPlease check your internet connection.",
          false },
        { "hostile",
          R"({"version": "1.3.0", "downloadWindows": "$(touch )" + smuggled.getFullPathName() + ")\"}",
          "Update Available", newer, false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        auto script = std::make_unique<juce::DynamicObject>();
        script->setProperty ("method", "GET");
        script->setProperty ("path", versionPath);
        script->setProperty ("status", 200);
        script->setProperty ("body", row.body);
        service->script (juce::JSON::toString (juce::var (script.release())));
        // The thread of the check before may still be ending; a new check starts only after.
        ASSERT_TRUE (eventually ([this] { return checkFinished(); }));

        ASSERT_TRUE (chooseFromLogoMenu (Item::checkForUpdates));
        auto* overlay = editor->getUpdateOverlay();
        ASSERT_NE (overlay, nullptr);
        auto& dialog = overlay->getDialog();
        ASSERT_TRUE (eventually ([&dialog] { return dialog.getMessage() != checking; }));
        EXPECT_EQ (dialog.getTitle(), row.title);
        EXPECT_EQ (dialog.getMessage(), row.message);
        EXPECT_EQ (dialog.getDownloadButton().isShowing(), row.download);
        EXPECT_TRUE (dialog.getCloseButton().isShowing());
        // The hint bar shows what the pointer passed over on its way.
        const auto dialogArea = regionOf ({ &dialog, editor->getTooltipPanel() });
        picture (juce::String (row.name) + "-answer", dialogArea);

        if (!row.download)
            click (dialog.getDownloadButton()); // where the button would be: nothing opens
        click (dialog.getCloseButton());
        ASSERT_TRUE (eventually ([this] { return editor->getUpdateOverlay() == nullptr; }));
        picture (juce::String (row.name) + "-closed", dialogArea);
    }
    EXPECT_FALSE (smuggled.exists());
    EXPECT_FALSE (opener.hasRun()) << opener.arguments().joinIntoString ("|");
    EXPECT_EQ (requestsTo (versionPath), (int) std::size (rows));
}

// Step 10: sharing a curve while signed out. The sign-in opens, is approved on the service's page,
// and the upload then runs once and shows the slug the service filed it under.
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
    picture ("start", {});

    // The preset bar's name opens the full-patch browser.
    auto* browser = editor->getTopLevelBrowserController();
    ASSERT_NE (browser, nullptr);
    click (*editor->getPresetPanel());
    ASSERT_TRUE (
        eventually ([&] { return browser->isOpen && editor->getTopLevelBrowserPanel() != nullptr; }));
    auto* panel = editor->getTopLevelBrowserPanel();
    ASSERT_TRUE (eventually ([&] { return !editor->getTransferFunctionPanel()->isAnimating(); }));
    const auto row = browser->indexOfFile (curve);
    ASSERT_GE (row, 0);
    auto below = wholeEditor();
    below.subtract (R (0, 0, editor->getWidth(), editor->getTopStrip()->getBottom()));
    below.add (pictures->areaOf (editor->getPresetPanel()));
    picture ("browser-open", below);

    // A click selects the row; its publish icon, third from the right, then opens the edit pane in
    // publish mode.
    auto& content = panel->getListView().getContent();
    const auto rowHeight = Gui::PresetBrowserListView::rowHeight;
    const auto rowY = row * rowHeight + rowHeight / 2;
    input.click (content, { content.getWidth() / 3, rowY });
    ASSERT_TRUE (eventually ([&] { return browser->selectedIndex == row; }));
    // A selected row is also loaded, so that the user hears it.
    ASSERT_TRUE (eventually ([this] { return undo().canUndo(); }));
    auto selectedRegion = loadRegion();
    selectedRegion.add (pictures->areaOf (panel));
    picture ("row-selected", selectedRegion);
    input.click (content, { content.getWidth() - 10 - 28 * 5 / 2, rowY });
    auto& publish = panel->getEditPane().getSaveButton();
    ASSERT_TRUE (eventually ([&publish] { return publish.isShowing(); }));
    EXPECT_EQ (publish.getText(), "Publish");
    picture ("publish-pane", regionOf ({ panel, editor->getTooltipPanel() }));

    click (publish);
    ASSERT_TRUE (eventually ([this] { return editor->getDeviceAuthOverlay() != nullptr; }));
    EXPECT_EQ (requestsTo ("/api/upload"), 0);
    auto& dialog = editor->getDeviceAuthOverlay()->getDialog();
    ASSERT_TRUE (eventually ([&dialog] { return dialog.getShownCode().isNotEmpty(); }));
    const auto signInArea = regionOf ({ &dialog, panel, editor->getTooltipPanel() });
    picture ("sign-in", signInArea);

    juce::WebInputStream approval (
        juce::URL::createWithoutParsing (service->getBaseUrl() + "/verify?code=" + dialog.getShownCode()),
        false);
    ASSERT_TRUE (approval.connect (nullptr));
    ASSERT_EQ (approval.readEntireStreamAsString(), "Approved");

    // The dialog's own poll learns of the approval; the upload then runs once.
    ASSERT_TRUE (eventually ([panel] { return panel->getStatusText().startsWith ("Uploaded: "); }))
        << panel->getStatusText();
    EXPECT_EQ (editor->getDeviceAuthOverlay(), nullptr);
    EXPECT_EQ (requestsTo ("/api/upload"), 1);
    picture ("uploaded", signInArea);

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

// Step 11: closing the window while the update check waits for a server that never answers. The
// editor goes at once (the request is cut short, within about 2 s by design), and the next one
// comes back at the size and on the lane the user left.
TEST_F (AcceptanceLate, ClosingDuringAHangingCheckIsPromptAndTheNextEditorKeepsSizeAndLane)
{
    picture ("start", {});
    std::vector<transfer_function_editor::LaneLabelButton*> labels;
    collectDescendants (*editor, labels);
    ASSERT_GT (labels.size(), 3u);
    click (*labels[3]);
    ASSERT_TRUE (eventually ([this] { return processor().getController().selectedLaneIndex() == 3; }));
    picture ("lane-picked", regionOf ({ editor->getTransferFunctionPanel(), editor->getGlowSpillOverlay(),
                                        editor->getTooltipPanel() }));
    // The editor has no resizer of its own: the host resizes it with its window.
    editor->setSize (900, 640);
    ASSERT_TRUE (eventually ([this] { return editor->getPeer()->getBounds().getWidth() == 900; }));

    service->script (R"({"method": "GET", "path": ")" + versionPath + R"(", "hold": "never"})");
    ASSERT_TRUE (chooseFromLogoMenu (Item::checkForUpdates));
    ASSERT_TRUE (test_support::waitFor ([this] { return requestsTo (versionPath) == 1; }, eventTimeoutMs));
    ASSERT_EQ (threadsNamed ("UpdateCheck"), 1);

    const auto started = std::chrono::steady_clock::now();
    closeEditor();
    // Far above the 2 s the close may take, so that a loaded machine does not fail it; a close that
    // waited for the server would never end.
    EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::seconds (10));
    EXPECT_TRUE (test_support::waitFor ([] { return threadsNamed ("UpdateCheck") == 0; }, eventTimeoutMs));
    service->release ("never");

    ASSERT_NO_FATAL_FAILURE (reopenEditor());
    EXPECT_EQ (editor->getBounds(), R (0, 0, 900, 640));
    EXPECT_EQ (editor->getPeer()->getBounds().getWidth(), 900);
    EXPECT_EQ (editor->getPeer()->getBounds().getHeight(), 640);
    EXPECT_EQ (processor().getController().selectedLaneIndex(), 3);
    EXPECT_EQ (editor->getUpdateOverlay(), nullptr);
    picture ("reopened", {});
}
} // namespace
} // namespace acceptance
