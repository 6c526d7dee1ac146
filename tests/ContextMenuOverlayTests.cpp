/*
 * Checks the context menu overlay that the preset browser opens over the editor: where its box
 * lands, how its item buttons are laid out and styled, and when it closes and is deleted. Each
 * test builds an Editor and opens the overlay with open(), which parents it to the editor at a
 * screen point and keeps only a SafePointer to it. A test then drives clicks, dismiss() or the
 * editor's destruction. It pumps messages until that pointer turns null, because deletion is
 * expected to come after the overlay leaves the editor. The last two tests render images or need a
 * real desktop window.
 */
#include "support/BrowserMenuFixture.h"
#include "support/ComponentImages.h"
#include "support/DefaultTheme.h"
#include "support/Display.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "ui/kit/Styles.h"
#include "ui/presets/ContextMenuOverlay.h"

#include <gtest/gtest.h>

using Gui::ContextMenuOverlay;

namespace
{
using ContextMenu = test_support::DefaultThemeTest;

// Stands for the editor: a plain top-level component.
struct Editor : juce::Component
{
    // Fills with the same colour that the painting test uses as its backdrop, so any pixel the
    // overlay leaves alone reads as that colour.
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff26262b)); }
};

// Builds count items labelled Item 0, Item 1 and so on, each of whose actions appends its own
// label to log. The log is captured by reference, so it must outlive the items. A count of 0 gives
// an empty menu.
std::vector<ContextMenuOverlay::Item> itemsRecordingInto (std::vector<juce::String>& log, int count)
{
    std::vector<ContextMenuOverlay::Item> items;
    for (int i = 0; i < count; ++i)
    {
        const auto label = "Item " + juce::String (i);
        items.push_back ({ label, [&log, label] { log.push_back (label); } });
    }
    return items;
}

// Adds the menu to the editor as the browser does, but at a given point on screen.
juce::Component::SafePointer<ContextMenuOverlay>
open (juce::Component& editor, std::vector<ContextMenuOverlay::Item> items, juce::Point<int> screen)
{
    // The overlay is made visible before it is added because addChildComponent leaves visibility
    // as it is. The editor does not own it. The returned SafePointer reads null once the overlay
    // is deleted, which is what the tests wait for.
    auto* overlay = new ContextMenuOverlay (std::move (items), screen);
    overlay->setVisible (true);
    editor.addChildComponent (overlay);
    return overlay;
}

bool deletedAfterPump (const juce::Component::SafePointer<ContextMenuOverlay>& overlay)
{
    // Returns what pumpUntil returns: true once the overlay has been deleted while messages are
    // pumped.
    return test_support::pumpUntil ([&overlay] { return overlay == nullptr; });
}
} // namespace

TEST_F (ContextMenu, OpensAtThePointPushedLeftOrUpToStayInside)
{
    struct Case
    {
        const char* what;
        juce::Point<int> screen; // the editor's top-left corner is at (100, 50) on screen
        int items;
        juce::Point<int> expected;
    };
    // The box is 180 px wide with 28 px per item, in a 400 x 300 editor at (100, 50). (450, 80) is
    // local x 350, and 350 + 180 > 400, so x becomes 400 - 180 = 220. (150, 320) is local y 270,
    // and 270 + 3 * 28 = 354 > 300, so y becomes 300 - 84 = 216. (499, 349) with 4 items is pushed
    // on both axes to (220, 300 - 112 = 188).
    const Case cases[] = {
        { "room to spare", { 150, 80 }, 2, { 50, 30 } },
        { "near the right edge", { 450, 80 }, 2, { 220, 30 } },
        { "near the bottom edge", { 150, 320 }, 3, { 50, 216 } },
        { "in the bottom-right corner", { 499, 349 }, 4, { 220, 188 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh editor per case, so overlays from earlier cases cannot be among its children.
        Editor editor;
        editor.setBounds (100, 50, 400, 300);
        std::vector<juce::String> log;
        auto overlay = open (editor, itemsRecordingInto (log, c.items), c.screen);

        // The overlay covers the whole editor while only its box is drawn, so presses outside the
        // box still land on it.
        EXPECT_EQ (overlay->getBounds(), editor.getLocalBounds());
        EXPECT_EQ (overlay->getBox().getBounds(),
                   juce::Rectangle<int> (c.expected.x, c.expected.y, 180, 28 * c.items));
        const auto& buttons = overlay->getItemButtons();
        ASSERT_EQ ((int) buttons.size(), c.items);
        // Buttons sit in the box's own coordinates, one 28 px row each, and show their label as
        // both text and tooltip.
        for (int i = 0; i < c.items; ++i)
        {
            EXPECT_EQ (buttons[(size_t) i]->getName(), "ctxItem");
            EXPECT_EQ (buttons[(size_t) i]->getText(), "Item " + juce::String (i));
            EXPECT_EQ (buttons[(size_t) i]->getTooltip(), "Item " + juce::String (i));
            EXPECT_EQ (buttons[(size_t) i]->getBounds(), juce::Rectangle<int> (0, 28 * i, 180, 28));
        }
        overlay->dismiss();
        EXPECT_TRUE (deletedAfterPump (overlay));
    }
}

TEST_F (ContextMenu, ItemsRunBeforeTheMenuGoesAndAPressOutsideOnlyClosesIt)
{
    Editor editor;
    editor.setBounds (0, 0, 400, 300);
    test_support::MouseDriver mouse (editor);
    std::vector<juce::String> log;

    auto chosen = open (editor, itemsRecordingInto (log, 0), { 20, 20 });
    chosen->dismiss(); // an empty menu still closes
    EXPECT_TRUE (deletedAfterPump (chosen));

    bool menuShownDuringAction = false;
    auto items = itemsRecordingInto (log, 2);
    // The replacement action reads chosen when it runs, which is after the assignment below. So it
    // checks whether the new overlay is still attached to the editor at that moment.
    items[1].action = [&]
    {
        log.push_back ("Item 1");
        menuShownDuringAction = chosen != nullptr && chosen->getParentComponent() == &editor;
    };
    chosen = open (editor, std::move (items), { 20, 20 });
    // The box is at (20, 20), so the second row spans y 48 to 76 and y 62 is its middle. x 30 lies
    // inside the 180 px width.
    mouse.click ({ 30.0f, 20.0f + 28 + 14 });
    EXPECT_EQ (log, std::vector<juce::String> { "Item 1" });
    EXPECT_TRUE (menuShownDuringAction);
    ASSERT_NE (chosen, nullptr) << "deleted only after the click has been handled";
    // By the time click() returns, the overlay has left the editor, but it still exists until
    // messages are pumped.
    EXPECT_EQ (chosen->getParentComponent(), nullptr);
    EXPECT_TRUE (deletedAfterPump (chosen));

    log.clear();
    auto outside = open (editor, itemsRecordingInto (log, 2), { 20, 20 });
    // (300, 250) lies outside the box, which spans x 20 to 200 and y 20 to 76. No action runs, and
    // the overlay leaves the editor at once.
    mouse.click ({ 300.0f, 250.0f });
    EXPECT_TRUE (log.empty());
    EXPECT_EQ (editor.getNumChildComponents(), 0);
    EXPECT_TRUE (deletedAfterPump (outside));
}

TEST_F (ContextMenu, ClosingTheEditorUnderAnOpenMenuDeletesTheMenu)
{
    auto editor = std::make_unique<Editor>();
    editor->setBounds (0, 0, 400, 300);
    std::vector<juce::String> log;
    auto overlay = open (*editor, itemsRecordingInto (log, 2), { 20, 20 });
    // The editor is destroyed with the overlay still one of its children. The overlay must be
    // deleted afterwards rather than outlive it.
    editor.reset();
    EXPECT_TRUE (deletedAfterPump (overlay));
}

TEST_F (ContextMenu, PaintsTheBoxInTheDropdownColoursOverTheBrowser)
{
    // The fixture supplies the browser's curve controller and folder menu. The tree is shown
    // inside the editor, so the rendered images show the menu over real rows.
    test_support::BrowserMenuFixture f;
    Editor editor;
    editor.setBounds (0, 0, 400, 300);
    Gui::PresetBrowserTreeView tree;
    tree.setBounds (10, 10, 160, 280);
    editor.addAndMakeVisible (tree);
    f.showTree (tree, f.curveController);
    const auto row = test_support::BrowserMenuFixture::rowIndex (tree, "Presets");
    ASSERT_GE (row, 0);
    tree.selectRow (row);
    // Opened 14 px below the top of the Presets row, at its middle. The editor sits at (0, 0), so
    // screen and local points agree. The 4 items (112 px) are expected to fit there without being
    // pushed.
    auto overlay = open (editor, f.curveMenus.folderMenuItems (tree.getRows()[(size_t) row]),
                         { 100, 10 + 28 * row + 14 });
    const auto box = overlay->getBox().getBounds();
    ASSERT_EQ (box, juce::Rectangle<int> (100, 10 + 28 * row + 14, 180, 4 * 28));

    // Saves the rendering at 1x and 2x; juce::String (scale, 0) writes the scale with no decimals.
    for (const auto scale : { 1.0f, 2.0f })
        test_support::saveImage (test_support::renderComponent (editor, scale),
                                 "browser-folder-menu-" + juce::String (scale, 0) + "x");

    const auto popup = ui_core::styles::dropdownMenu().popup;
    const auto backdrop = juce::Colour (0xff26262b);
    const auto image = test_support::renderComponent (editor);
    // (350, 20) is right of the box, which ends at x 280.
    EXPECT_TRUE (test_support::coloursNear (test_support::pixelAt (image, 350, 20), backdrop))
        << "the overlay draws nothing outside the box";
    // The expected fill is the popup background laid over the backdrop. The sample near the box's
    // right edge in the first row keeps clear of the left-aligned label.
    const auto fill = backdrop.overlaidWith (popup.backgroundColour);
    EXPECT_TRUE (test_support::coloursNear (
        test_support::pixelAt (image, box.getRight() - 8, box.getY() + 14), fill, 3));
    // The top edge at the centre should show the border over the fill, within a looser tolerance
    // of 24.
    EXPECT_TRUE (test_support::coloursNear (test_support::pixelAt (image, box.getCentreX(), box.getY()),
                                            fill.overlaidWith (popup.borderColour), 24))
        << "the outline";

    // The first button's style is compared with the one built from the dropdown popup colours,
    // then its alignment and padding are checked one by one.
    const auto style = overlay->getItemButtons().front()->getStyle();
    EXPECT_EQ (style, Gui::makePopupItemStyle (popup));
    EXPECT_EQ (style.justification, juce::Justification::centredLeft);
    EXPECT_EQ (style.paddingX, 16);
    EXPECT_EQ (style.paddingY, 8);
    overlay->dismiss();
    EXPECT_TRUE (deletedAfterPump (overlay));
}

TEST_F (ContextMenu, AFolderMenuOpensAtThePointerOverTheEditor)
{
    KXD_SKIP_WITHOUT_DISPLAY();
    test_support::BrowserMenuFixture f;
    Editor editor;
    editor.setBounds (620, 420, 400, 300); // away from where other tests open their windows and menus
    Gui::PresetBrowserTreeView tree;
    tree.setBounds (10, 10, 160, 280);
    editor.addAndMakeVisible (tree);
    f.showTree (tree, f.curveController);
    // A right-click on a row goes through the browser's menu handler, which opens the menu itself.
    // The test then finds that menu as the editor's last child.
    tree.onRowRightClicked = [&] (int row) { f.curveMenus.handleTreeRowRightClicked (tree, row); };
    test_support::ScopedDesktopWindow window (editor);

    const auto row = test_support::BrowserMenuFixture::rowIndex (tree, "Presets");
    const auto onRow = juce::Point<float> (60.0f, 10.0f + 28.0f * (float) row + 14.0f);
    // 4 items (112 px) opened 30 px from the editor's right and bottom edges.
    const auto pointer = editor.getScreenPosition() + juce::Point<int> (370, 270);
    bool placed = false;
    juce::Rectangle<int> lastBox;
    test_support::MouseDriver mouse (editor);
    // Tests beside this one on the same display may move the pointer: every try puts it back.
    EXPECT_TRUE (test_support::pumpUntil (
        [&]
        {
            // The menu is placed at the desktop pointer, not at onRow where the synthetic press
            // lands. So the pointer is moved there again on every try.
            juce::Desktop::setMousePosition (pointer);
            mouse.press (onRow, juce::ModifierKeys::rightButtonModifier);
            // The newest child is the menu once one has opened. Until then it is the tree, the
            // cast gives null, and the try repeats.
            auto* overlay = dynamic_cast<ContextMenuOverlay*> (
                editor.getChildComponent (editor.getNumChildComponents() - 1));
            if (overlay == nullptr)
                return false;
            lastBox = overlay->getBox().getBounds();
            // 370 + 180 = 550 > 400 pushes x to 220, and 270 + 112 = 382 > 300 pushes y to 188.
            placed = lastBox == juce::Rectangle<int> (220, 188, 180, 112);
            mouse.release (onRow);
            // Each try that found a menu dismisses it, so failed tries do not leave menus stacked
            // on the editor.
            overlay->dismiss();
            return placed;
        },
        10000));
    EXPECT_TRUE (placed) << lastBox.toString();
    // Only the tree should remain once every dismissed menu has gone.
    EXPECT_TRUE (test_support::pumpUntil ([&] { return editor.getNumChildComponents() == 1; }));
}
