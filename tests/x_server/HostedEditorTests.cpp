#include "HeadlessPluginHost.h"
#include "HostedEditorWaits.h"
#include "editing/CurveEditorController.h"
#include "services/community/CommunityCatalogStore.h"
#include "services/presets/PresetBrowserController.h"
#include "services/presets/PresetManager.h"
#include "support/ComponentImages.h"
#include "support/Display.h"
#include "support/FakeCommunityService.h"
#include "support/FakeXdgOpen.h"
#include "support/MessagePump.h"
#include "support/ScopedHome.h"
#include "support/TempFolder.h"
#include "ui/curve_editor/TransferFunctionPanel.h"
#include "ui/editor/PluginProcessorEditor.h"
#include "ui/kit/ColorTokens.h"
#include "ui/presets/PresetBrowserPanel.h"
#include "ui/presets/PresetBrowserTreeView.h"
#include "ui/presets/PresetPanel.h"
// The logo menu.
#include "ui/kit/Styles.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace
{
using plugin_host::HeadlessPluginHost;
using plugin_host::HostedEditorWindow;

// The editor of the bundle built with this tree, shown the way a host shows it. The plug-in's
// timers and X events arrive through the message loop that the waits below pump.
class HostedEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KXD_SKIP_WITHOUT_DISPLAY();
        if (plugin_host::builtPluginBundle() == juce::File())
            GTEST_SKIP() << "this build has no plug-in bundle: KXD_BUILD_PLUGIN is off (the tsan "
                            "preset), so the hosted editor is tested by the release and asan builds";
        host = load();
        ASSERT_NE (host, nullptr);
        host->prepare (48000.0, 512, false);
    }

    void TearDown() override
    {
        window.reset();
        host.reset();
    }

    std::unique_ptr<HeadlessPluginHost> load()
    {
        juce::String error;
        auto loaded = HeadlessPluginHost::load (plugin_host::builtPluginBundle(), error);
        EXPECT_NE (loaded, nullptr) << error;
        return loaded;
    }

    static std::unique_ptr<HostedEditorWindow> open (HeadlessPluginHost& on)
    {
        juce::String error;
        auto opened = on.openEditor (error);
        EXPECT_NE (opened, nullptr) << error;
        return opened;
    }

    static bool reachesSize (const HostedEditorWindow& w, int width, int height)
    {
        return test_support::hostedEditorReachesSize (w, width, height);
    }

    // Waits until the server shows the colour at a point of the window; the capture it saw last.
    static juce::Image waitForColourAt (const HostedEditorWindow& w, juce::Point<int> at, juce::Colour colour)
    {
        juce::Image last;
        test_support::pumpUntil (
            [&]
            {
                last = w.capture();
                return last.isValid() && at.x < last.getWidth() && at.y < last.getHeight()
                       && test_support::coloursNear (test_support::pixelAt (last, at.x, at.y), colour);
            },
            10000);
        return last;
    }

    // The editor open on the host's state with the first lane selected for painting, once it shows
    // its curve panel.
    void openForPainting()
    {
        const auto prepared = withLaneSelectedForPainting (host->getState());
        ASSERT_FALSE (prepared.isEmpty());
        host->setState (prepared);
        window = open (*host);
        ASSERT_NE (window, nullptr);
        ASSERT_TRUE (reachesSize (*window, 550, 550));
        ASSERT_TRUE (waitForColourAt (*window, { 275, 80 }, ui_core::tokens::colors()[1]).isValid());
    }

    // Across the middle of the curve display, well above the curve.
    void strokeAcrossTheCurve()
    {
        window->press ({ 150, 330 });
        for (int x = 160; x <= 400; x += 10)
            window->dragTo ({ x, 330 });
        window->release ({ 400, 330 });
    }

    // The plug-in's chunk, as the host keeps it under "IComponent".
    static juce::MemoryBlock chunkOf (const juce::XmlElement& component)
    {
        juce::MemoryBlock chunk;
        chunk.fromBase64Encoding (component.getAllSubText());
        return chunk;
    }

    // The host's state with the first lane selected and the paint tool active, as a user would
    // have left the editor. A hosting framework keeps the plug-in's chunk base64-encoded under
    // "IComponent"; the chunk is the four trees of the plug-in's state followed by the wrapper's
    // own data, which is kept as it is.
    static juce::MemoryBlock withLaneSelectedForPainting (const juce::MemoryBlock& hostState)
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;
        if (component == nullptr)
            return {};
        const auto chunk = chunkOf (*component);

        juce::MemoryInputStream in (chunk, false);
        juce::MemoryOutputStream out;
        for (int i = 0; i < 4; ++i)
        {
            auto tree = juce::ValueTree::readFromStream (in);
            if (tree.hasType ("PluginSettings"))
                tree.setProperty ("lastSelectedLane", 0, nullptr);
            if (tree.hasType ("LaneMixer"))
                tree.setProperty ("editingMode", 0, nullptr);
            tree.writeToStream (out);
        }
        out.writeFromInputStream (in, -1);

        component->deleteAllTextElements();
        component->addTextElement (out.getMemoryBlock().toBase64Encoding());
        juce::MemoryBlock rewritten;
        juce::AudioProcessor::copyXmlToBinary (*xml, rewritten);
        return rewritten;
    }

    // The lanes of a host state (the lane model tree of the plug-in's chunk) as text; empty when the
    // state holds none. Without the counter of lane ids: ids are never given out twice, so a lane
    // added and undone leaves the counter one further on.
    static juce::String lanesOf (const juce::MemoryBlock& hostState)
    {
        const auto chunk = test_support::pluginChunkOf (hostState);
        if (chunk.isEmpty())
            return {};
        juce::MemoryInputStream in (chunk, false);
        for (int i = 0; i < 4; ++i)
            if (auto tree = juce::ValueTree::readFromStream (in); tree.hasType ("LaneMixer"))
            {
                tree.removeProperty ("nextLaneId", nullptr);
                return tree.toXmlString();
            }
        return {};
    }

    static int laneCountOf (const juce::MemoryBlock& hostState)
    {
        const auto xml = juce::parseXML (lanesOf (hostState));
        return xml != nullptr ? xml->getIntAttribute ("numLanes", -1) : -1;
    }

    // A full patch in the user library, written by this build's own writer: the default lanes with
    // the second one sounding. The file, or none when it could not be written.
    static juce::File writeSecondLanePreset (PluginAudioProcessor& writer)
    {
        writer.getController().setLaneAmplitude (1, 0.5);
        const auto file =
            writer.getPluginPresetManager().getUserFolder().getChildFile ("Second Lane.kxdpreset");
        juce::MemoryBlock bytes;
        writer.savePluginPreset (bytes, file);
        return file.replaceWithData (bytes.getData(), bytes.getSize()) ? file : juce::File();
    }

    // Waits until the host's state holds that many lanes.
    bool reachesLaneCount (int count)
    {
        return test_support::pumpUntil ([&] { return laneCountOf (host->getState()) == count; }, 10000);
    }

    test_support::ScopedHome home;
    std::unique_ptr<HeadlessPluginHost> host;
    std::unique_ptr<HostedEditorWindow> window;
};

TEST_F (HostedEditor, OpensResizesAndComesBackAtItsSize)
{
    const auto& colours = ui_core::tokens::colors();
    window = open (*host);
    ASSERT_NE (window, nullptr);
    ASSERT_TRUE (reachesSize (*window, 550, 550));
    const auto first = waitForColourAt (*window, { 275, 80 }, colours[1]);
    test_support::saveImage (first, "HostedEditor_open");
    ASSERT_TRUE (first.isValid());
    EXPECT_TRUE (test_support::coloursNear (test_support::pixelAt (first, 3, 16), colours[0]));
    EXPECT_TRUE (test_support::coloursNear (test_support::pixelAt (first, 275, 80), colours[1]));
    // Beside the logo, in the bottom band's empty help line.
    EXPECT_TRUE (test_support::coloursNear (test_support::pixelAt (first, 150, 540), colours[1]));

    window->resize (900, 700);
    ASSERT_TRUE (reachesSize (*window, 900, 700));

    for (int round = 0; round < 20; ++round)
    {
        window.reset();
        window = open (*host);
        ASSERT_NE (window, nullptr);
        ASSERT_TRUE (reachesSize (*window, 900, 700))
            << "round " << round << ": " << window->getEditorBounds().toString();
    }
    const auto resized = waitForColourAt (*window, { 150, 690 }, colours[1]);
    test_support::saveImage (resized, "HostedEditor_reopened");
    ASSERT_EQ (resized.getBounds(), juce::Rectangle<int> (0, 0, 900, 700));
    EXPECT_TRUE (test_support::coloursNear (test_support::pixelAt (resized, 3, 16), colours[0]));
    EXPECT_TRUE (test_support::coloursNear (test_support::pixelAt (resized, 150, 690), colours[1]));
    window.reset();

    // The size travels with the state chunk to another instance.
    const auto state = host->getState();
    auto other = load();
    ASSERT_NE (other, nullptr);
    other->setState (state);
    window = open (*other);
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (reachesSize (*window, 900, 700)) << window->getEditorBounds().toString();
    window.reset();
}
TEST_F (HostedEditor, AStrokeDrawnWithThePointerIsUndoneWithCtrlZ)
{
    ASSERT_NO_FATAL_FAILURE (openForPainting());
    const auto before = host->getState();
    const auto onStroke = juce::Point<int> (275, 330);
    const auto untouched = test_support::pixelAt (window->capture(), onStroke.x, onStroke.y);
    const auto showsStrokeAt = [&] (juce::Point<int> at) {
        return !test_support::coloursNear (test_support::pixelAt (window->capture(), at.x, at.y), untouched,
                                           24);
    };

    strokeAcrossTheCurve();
    ASSERT_TRUE (test_support::pumpUntil ([&] { return host->getState() != before; }, 10000))
        << "the stroke did not reach the curve";
    EXPECT_TRUE (test_support::pumpUntil ([&] { return showsStrokeAt (onStroke); }, 10000))
        << "the curve display does not show the stroke";
    test_support::saveImage (window->capture(), "HostedEditor_stroke");

    window->typeKey (XK_z, true);
    EXPECT_TRUE (test_support::pumpUntil ([&] { return host->getState() == before; }, 10000))
        << "Ctrl+Z did not undo the stroke";
    EXPECT_TRUE (test_support::pumpUntil ([&] { return !showsStrokeAt (onStroke); }, 10000))
        << "the curve display still shows the stroke";
    test_support::saveImage (window->capture(), "HostedEditor_undone");
}

// Typed through the X server into the plug-in's own window: duplicating a lane and initialising the
// preset are undone step by step, and the redo keys bring the duplicate back.
TEST_F (HostedEditor, LaneKeysAndInitPresetAreUndoneAndRedoneFromTheKeyboard)
{
    window = open (*host);
    ASSERT_NE (window, nullptr);
    ASSERT_TRUE (reachesSize (*window, 550, 550));
    ASSERT_TRUE (waitForColourAt (*window, { 275, 80 }, ui_core::tokens::colors()[1]).isValid());
    // The help line at the foot: a click there only gives the editor the keyboard focus.
    window->click ({ 200, 538 });
    const auto start = host->getState();
    ASSERT_EQ (laneCountOf (start), 10);

    window->typeKey (XK_plus, false, true);
    ASSERT_TRUE (reachesLaneCount (11)) << "+ did not duplicate a lane";
    window->typeKey (XK_n, true);
    ASSERT_TRUE (reachesLaneCount (10)) << "Ctrl+N did not initialise the preset";
    window->typeKey (XK_z, true);
    ASSERT_TRUE (reachesLaneCount (11)) << "Ctrl+Z did not undo the initialisation";
    window->typeKey (XK_z, true);
    ASSERT_TRUE (reachesLaneCount (10)) << "Ctrl+Z did not undo the duplicate";
    EXPECT_EQ (lanesOf (host->getState()), lanesOf (start));

    // X11 reports Ctrl+Shift+Z with the upper-case key code.
    window->typeKey (XK_z, true, true);
    EXPECT_TRUE (reachesLaneCount (11)) << "Ctrl+Shift+Z did not redo the duplicate";
    window->typeKey (XK_y, true);
    EXPECT_TRUE (reachesLaneCount (10)) << "Ctrl+Y did not redo the initialisation";
}

TEST_F (HostedEditor, AStrokeAndAPresetStepAreUndoneWithCtrlZ)
{
    // A full patch in the user library, written by this build's own writer (the default lanes with
    // the second one sounding), and where the preset bar's next chevron lies in a window of the
    // size the host opens.
    juce::Point<int> nextChevron;
    {
        PluginAudioProcessor writer;
        const auto file = writeSecondLanePreset (writer);
        ASSERT_TRUE (file.existsAsFile());
        std::unique_ptr<juce::AudioProcessorEditor> editor (writer.createEditor());
        editor->setSize (550, 550);
        auto* bar = dynamic_cast<PluginProcessorEditor&> (*editor).getPresetPanel();
        ASSERT_NE (bar, nullptr);
        auto& next = bar->getNextButton();
        nextChevron = editor->getLocalArea (&next, next.getLocalBounds()).getCentre();
    }

    ASSERT_NO_FATAL_FAILURE (openForPainting());
    const auto before = host->getState();

    strokeAcrossTheCurve();
    ASSERT_TRUE (test_support::pumpUntil ([&] { return host->getState() != before; }, 10000))
        << "the stroke did not reach the curve";
    const auto stroked = lanesOf (host->getState());

    window->click (nextChevron);
    ASSERT_TRUE (test_support::pumpUntil ([&] { return lanesOf (host->getState()) != stroked; }, 10000))
        << "Next on the preset bar did not load the preset";
    EXPECT_EQ (
        juce::parseXML (lanesOf (host->getState()))->getChildElement (1)->getDoubleAttribute ("amplitude"),
        0.5);
    test_support::saveImage (window->capture(), "HostedEditor_presetStep");

    window->typeKey (XK_z, true);
    EXPECT_TRUE (test_support::pumpUntil ([&] { return lanesOf (host->getState()) == stroked; }, 10000))
        << "Ctrl+Z did not undo the preset load";
    window->typeKey (XK_z, true);
    EXPECT_TRUE (test_support::pumpUntil ([&] { return host->getState() == before; }, 10000))
        << "Ctrl+Z did not undo the stroke";
}

// A value typed into the morph dial's card through the X server, and undone with Ctrl+Z.
TEST_F (HostedEditor, AValueTypedIntoTheMorphDialsCardIsUndoneWithCtrlZ)
{
    // Where the morph dial lies in a window of the size the host opens.
    juce::Point<int> onMorph;
    {
        PluginAudioProcessor layout;
        std::unique_ptr<juce::AudioProcessorEditor> editor (layout.createEditor());
        editor->setSize (550, 550);
        auto* panel = dynamic_cast<PluginProcessorEditor&> (*editor).getTransferFunctionPanel();
        ASSERT_NE (panel, nullptr);
        auto& morph = panel->getLaneMixerPanel()->getMorphKnob();
        ASSERT_TRUE (morph.isVisible());
        onMorph = editor->getLocalArea (&morph, morph.getLocalBounds()).getCentre();
    }
    juce::AudioProcessorParameter* morph = nullptr;
    for (auto* parameter : host->getPlugin().getParameters())
        if (parameter->getName (64) == "Morph")
            morph = parameter;
    ASSERT_NE (morph, nullptr);
    const auto initial = morph->getValue();

    window = open (*host);
    ASSERT_NE (window, nullptr);
    ASSERT_TRUE (reachesSize (*window, 550, 550));
    ASSERT_TRUE (waitForColourAt (*window, { 275, 80 }, ui_core::tokens::colors()[1]).isValid());
    const auto before = host->getState();
    const auto untouched = window->capture();
    const auto dialRedrawn = [&]
    {
        const auto now = window->capture();
        for (int y = onMorph.y - 16; y <= onMorph.y + 16; ++y)
            for (int x = onMorph.x - 16; x <= onMorph.x + 16; ++x)
                if (!test_support::coloursNear (test_support::pixelAt (now, x, y),
                                                test_support::pixelAt (untouched, x, y), 24))
                    return true;
        return false;
    };

    window->click (onMorph);
    window->click (onMorph);
    for (const auto key : { XK_0, XK_period, XK_5, XK_Return })
        window->typeKey (key);
    ASSERT_TRUE (
        test_support::pumpUntil ([&] { return std::abs (morph->getValue() - 0.5f) < 1.0e-4f; }, 10000))
        << "the typed value did not reach the host: " << morph->getValue();
    EXPECT_TRUE (test_support::pumpUntil (dialRedrawn, 10000)) << "the dial does not show the value";
    test_support::saveImage (window->capture(), "HostedEditor_morphTyped");

    window->typeKey (XK_z, true);
    EXPECT_TRUE (test_support::pumpUntil ([&] { return morph->getValue() == initial; }, 10000))
        << "Ctrl+Z did not undo the typed value";
    EXPECT_TRUE (test_support::pumpUntil ([&] { return host->getState() == before; }, 10000));
}

// The hosted editor's community step: the plug-in, loaded from its bundle, asks the community
// service named by ZARVEL_BASE_URL; clicking the browser's online row syncs the shared catalogue,
// which lands in the user's catalogue file.
TEST_F (HostedEditor, TheBrowsersOnlineRowSyncsTheCommunityCatalogue)
{
    test_support::TempFolder serviceFolder ("kxd-hosted-community");
    test_support::FakeCommunityService service (serviceFolder.folder);
    ASSERT_TRUE (service.isRunning()) << service.getLog();
    service.seed (R"({"presets": [
        {"slug": "hosted-tape", "title": "Hosted Tape", "author": "bo", "type": "curve", "downloadCount": 5,
         "createdAt": "2024-05-01T10:00:00Z", "updatedAt": "2024-05-01T10:00:00Z"}]})");
    struct ServiceAddressForThisTest
    {
        explicit ServiceAddressForThisTest (const juce::String& url)
        {
            const char* saved = std::getenv ("ZARVEL_BASE_URL");
            previous = saved != nullptr ? saved : "";
            ::setenv ("ZARVEL_BASE_URL", url.toRawUTF8(), 1);
        }
        ~ServiceAddressForThisTest()
        {
            if (previous.isEmpty())
                ::unsetenv ("ZARVEL_BASE_URL");
            else
                ::setenv ("ZARVEL_BASE_URL", previous.toRawUTF8(), 1);
        }
        juce::String previous;
    } serviceAddress (service.getBaseUrl());

    // Where the preset bar's name and the browser's online row lie in a window of the size the
    // host opens, from this build's own editor.
    juce::Point<int> presetName, onlineRow;
    juce::File catalogueFile;
    {
        PluginAudioProcessor measured;
        std::unique_ptr<juce::AudioProcessorEditor> editor (measured.createEditor());
        editor->setSize (550, 550);
        auto& shell = dynamic_cast<PluginProcessorEditor&> (*editor);
        auto* bar = shell.getPresetPanel();
        ASSERT_NE (bar, nullptr);
        auto& name = bar->presetMenu.getNameButton();
        presetName = editor->getLocalArea (&name, name.getLocalBounds()).getCentre();
        ASSERT_NE (shell.getCatalogStore(), nullptr);
        catalogueFile = shell.getCatalogStore()->getCatalogFile();

        shell.getTopLevelBrowserController()->reloadLocalLibrary();
        auto* panel = shell.getTopLevelBrowserPanel();
        ASSERT_NE (panel, nullptr);
        auto& tree = panel->getTreeView();
        const auto& rows = tree.getRows();
        const auto online =
            std::find_if (rows.begin(), rows.end(), [] (const auto& row) { return row.isSearchOnline; });
        ASSERT_NE (online, rows.end());
        const auto rowTop =
            (int) std::distance (rows.begin(), online) * Gui::PresetBrowserTreeView::rowHeight;
        const juce::Rectangle<int> row (0, rowTop, tree.getWidth(), Gui::PresetBrowserTreeView::rowHeight);
        onlineRow = editor->getLocalArea (&tree, row).getCentre();
    }
    // The measuring editor synced nothing: its browser never went online.
    ASSERT_FALSE (catalogueFile.getFileName().isEmpty());
    ASSERT_FALSE (catalogueFile.loadFileAsString().contains ("hosted-tape"));

    window = open (*host);
    ASSERT_NE (window, nullptr);
    ASSERT_TRUE (reachesSize (*window, 550, 550));
    ASSERT_TRUE (waitForColourAt (*window, { 275, 80 }, ui_core::tokens::colors()[1]).isValid());

    const auto listings = [&service]
    {
        int count = 0;
        for (const auto& request : service.requests())
            count += request["path"].toString() == "/api/community/presets" ? 1 : 0;
        return count;
    };
    const auto before = listings();
    const auto closed = window->capture();
    test_support::saveImage (closed, "HostedEditor_communityClosed");
    window->click (presetName);
    // The browser is up once the online row's spot shows something else than before.
    ASSERT_TRUE (test_support::pumpUntil (
        [&]
        {
            const auto now = window->capture();
            return now.isValid()
                   && !test_support::coloursNear (test_support::pixelAt (now, onlineRow.x, onlineRow.y),
                                                  test_support::pixelAt (closed, onlineRow.x, onlineRow.y));
        },
        10000));
    test_support::saveImage (window->capture(), "HostedEditor_communityBrowser");
    window->click (onlineRow);
    EXPECT_TRUE (test_support::pumpUntil ([&] { return listings() > before; }, 30000))
        << "the online row sent no catalogue request";
    EXPECT_TRUE (test_support::pumpUntil (
        [&] { return catalogueFile.loadFileAsString().contains ("hosted-tape"); }, 30000))
        << "the synced catalogue was not kept";
    test_support::saveImage (window->capture(), "HostedEditor_communityOnline");
    window.reset();
}

// The menu icon opens the logo menu in the host's window; "Init Preset" from it reaches the host's
// state as one step, and "Online Manual" hands the manual's address, and nothing else, to the
// desktop's opener.
TEST_F (HostedEditor, TheLogoMenuInitialisesThePresetAndOpensTheManual)
{
    // Where the icon and the items lie in a window of the size the host opens.
    juce::Point<int> icon;
    juce::Rectangle<int> menu;
    {
        PluginAudioProcessor measured;
        std::unique_ptr<juce::AudioProcessorEditor> editor (measured.createEditor());
        editor->setSize (550, 550);
        auto* button = dynamic_cast<PluginProcessorEditor&> (*editor).getMenuButton();
        ASSERT_NE (button, nullptr);
        const auto area = editor->getLocalArea (button, button->getLocalBounds());
        icon = area.getCentre();
        menu = { area.getX(), area.getBottom(), 200, 140 };
    }
    auto item = [&menu] (int row)
    { return juce::Point<int> (menu.getX() + 60, menu.getY() + 28 * row + 14); };
    // The menu's fill is the editor's own background: its outline tells it apart.
    const juce::Point<int> menuEdge { menu.getX(), menu.getCentreY() };
    const auto outline = ui_core::styles::dropdownMenu().popup.borderColour;
    test_support::FakeXdgOpen opener;

    window = open (*host);
    ASSERT_NE (window, nullptr);
    ASSERT_TRUE (reachesSize (*window, 550, 550));
    ASSERT_TRUE (waitForColourAt (*window, { 275, 80 }, ui_core::tokens::colors()[1]).isValid());
    window->click ({ 200, 538 });
    window->typeKey (XK_plus, false, true);
    ASSERT_TRUE (reachesLaneCount (11)) << "+ did not duplicate a lane";

    auto menuShows = [&]
    {
        const auto capture = waitForColourAt (*window, menuEdge, outline);
        return capture.isValid()
               && test_support::coloursNear (test_support::pixelAt (capture, menuEdge.x, menuEdge.y),
                                             outline);
    };
    window->click (icon);
    ASSERT_TRUE (menuShows()) << "the menu did not show";
    // The capture that showed the outline also shows the rest of the menu.
    test_support::saveImage (waitForColourAt (*window, menuEdge, outline), "HostedEditor_logoMenu");
    window->click (item (0));
    EXPECT_TRUE (reachesLaneCount (10)) << "Init Preset did not initialise the preset";

    window->click (icon);
    ASSERT_TRUE (menuShows()) << "the menu did not open again";
    window->click (item (3));
    // The click arrives through the message loop.
    ASSERT_TRUE (test_support::pumpUntil ([&opener] { return opener.hasRun(); }, 10000))
        << "Online Manual opened nothing";
    EXPECT_EQ (opener.arguments(), juce::StringArray ("1", PluginProcessorEditor::onlineManualUrl()));
    window->typeKey (XK_z, true);
    EXPECT_TRUE (reachesLaneCount (11)) << "Ctrl+Z did not undo the menu's initialisation";
}

// The preset loaded from the open full-patch browser: the preset bar's name opens the browser, a
// click on the preset's row loads it, and Ctrl+Z takes it back.
TEST_F (HostedEditor, APresetClickedInTheOpenBrowserIsUndoneWithCtrlZ)
{
    // A full patch in the user library (the default lanes with the second one sounding), and where
    // the bar's name and the preset's row lie in a window of the size the host opens, found with an
    // editor of this build's own over the same library.
    juce::Point<int> nameButton, presetRow;
    {
        PluginAudioProcessor writer;
        const auto file = writeSecondLanePreset (writer);
        ASSERT_TRUE (file.existsAsFile());
        std::unique_ptr<juce::AudioProcessorEditor> editor (writer.createEditor());
        editor->setSize (550, 550);
        auto& view = dynamic_cast<PluginProcessorEditor&> (*editor);
        auto& name = view.getPresetPanel()->presetMenu.getNameButton();
        nameButton = view.getLocalArea (&name, name.getLocalBounds()).getCentre();
        auto& browser = *view.getTopLevelBrowserController();
        browser.reloadLocalLibrary();
        const auto row = browser.indexOfFile (file);
        ASSERT_GE (row, 0);
        auto& rows = view.getTopLevelBrowserPanel()->getListView().getContent();
        presetRow = view.getLocalPoint (
            &rows, juce::Point<int> (40, row * Gui::PresetBrowserListView::rowHeight
                                             + Gui::PresetBrowserListView::rowHeight / 2));
        browser.requestClose();
    }

    window = open (*host);
    ASSERT_NE (window, nullptr);
    ASSERT_TRUE (reachesSize (*window, 550, 550));
    ASSERT_TRUE (waitForColourAt (*window, { 275, 80 }, ui_core::tokens::colors()[1]).isValid());
    const auto start = lanesOf (host->getState());
    const auto closed = test_support::pixelAt (window->capture(), presetRow.x, presetRow.y);

    window->click (nameButton);
    ASSERT_TRUE (test_support::pumpUntil (
        [&]
        {
            return !test_support::coloursNear (
                test_support::pixelAt (window->capture(), presetRow.x, presetRow.y), closed);
        },
        10000))
        << "the preset bar's name did not open the browser";
    test_support::saveImage (window->capture(), "HostedEditor_browserOpen");

    window->click (presetRow);
    ASSERT_TRUE (test_support::pumpUntil ([&] { return lanesOf (host->getState()) != start; }, 10000))
        << "a click on the row did not load the preset";
    EXPECT_EQ (
        juce::parseXML (lanesOf (host->getState()))->getChildElement (1)->getDoubleAttribute ("amplitude"),
        0.5);

    window->typeKey (XK_z, true);
    EXPECT_TRUE (test_support::pumpUntil ([&] { return lanesOf (host->getState()) == start; }, 10000))
        << "Ctrl+Z did not undo the preset load";
}
} // namespace
