#include "support/ComponentImages.h"
#include "support/ComponentSearch.h"
#include "support/Display.h"
#include "support/EditorHarness.h"
#include "support/FakeCommunityFixture.h"
#include "support/FakeXdgOpen.h"
#include "support/MessagePump.h"
#include "ui/curve_editor/ZarvelSkiGameOverlay.h"
#include "ui/editor/menu/LogoMenuPanel.h"
#include "ui/kit/MultiLayerLogoButton.h"
#include "ui/kit/Styles.h"
#include "ui/kit/ThemeOverlayPanel.h"
#include "ui/kit/TogglePillbox.h"

#include <gtest/gtest.h>

namespace
{
using test_support::pumpUntil;
using Item = kxd::logo_menu::Item;
using R = juce::Rectangle<int>;

// The editor of a processor playing a sine, its update check pointed at the fake service.
class EditorLogoMenu : public test_support::FakeCommunityTest
{
public:
    std::unique_ptr<test_support::EditorHarness> harness;
    PluginProcessorEditor* editor = nullptr;

    void SetUp() override
    {
        // Every case works the menu with the pointer through the window.
        KXD_SKIP_WITHOUT_DISPLAY();
        FakeCommunityTest::SetUp();
        harness = std::make_unique<test_support::EditorHarness> (true);
        openEditor();
    }

    void TearDown() override { harness.reset(); }

    void openEditor()
    {
        editor = &harness->createEditorIfNeeded();
        editor->setSize (1000, 700);
        editor->setUpdateCheckBaseUrl (service->getBaseUrl());
    }

    test_support::PeerEvents& events()
    {
        auto* events = harness->getEvents();
        if (events == nullptr)
            throw std::runtime_error ("the editor tests need a display");
        return *events;
    }

    juce::Point<float> centreOf (juce::Component& target) const
    {
        return editor->getLocalArea (&target, target.getLocalBounds()).getCentre().toFloat();
    }

    void click (juce::Component& target)
    {
        const auto at = centreOf (target);
        events().press (at);
        events().release (at);
    }

    juce::Component& menuIcon() const { return *editor->getMenuButton(); }

    kxd::logo_menu::LogoMenuPanel* menu() const
    {
        return dynamic_cast<kxd::logo_menu::LogoMenuPanel*> (editor->getLogoMenu());
    }

    // Whether a menu panel is among the editor's children, held or not.
    bool menuShown() const
    {
        for (auto* child : editor->getChildren())
            if (dynamic_cast<kxd::logo_menu::LogoMenuPanel*> (child) != nullptr)
                return true;
        return false;
    }

    kxd::logo_menu::LogoMenuPanel& openMenu()
    {
        click (menuIcon());
        if (menu() == nullptr)
            throw std::runtime_error ("the menu did not open");
        return *menu();
    }

    R iconBottomLeft() const
    {
        const auto icon = editor->getLocalArea (&menuIcon(), menuIcon().getLocalBounds());
        return { icon.getX(), icon.getBottom(), 200, 140 };
    }
};

// The icon opens the five commands below itself, in the pop-up menus' look; a second click on the
// icon closes the menu and does not open it again.
TEST_F (EditorLogoMenu, OpensFiveItemsBelowTheIconAndTheIconClosesIt)
{
    auto& panel = openMenu();
    EXPECT_EQ (panel.getBounds(), iconBottomLeft());
    EXPECT_TRUE (panel.isAlwaysOnTop());

    const auto popup = ui_core::styles::dropdownMenu().popup;
    const char* const captions[] = { "Init Preset", "Customize Colors...", "Check for Updates...",
                                     "Online Manual", "Manage Account..." };
    for (size_t i = 0; i < kxd::logo_menu::items.size(); ++i)
    {
        auto& button = panel.getButton (kxd::logo_menu::items[i].item);
        EXPECT_EQ (button.getText(), captions[i]);
        EXPECT_EQ (button.getName(), kxd::logo_menu::items[i].componentName);
        EXPECT_EQ (button.getBounds(), R (0, 28 * (int) i, 200, 28)) << captions[i];
        const auto& style = button.getStyle();
        EXPECT_EQ (style.justification, juce::Justification::centredLeft);
        EXPECT_EQ (style.textColour, popup.textColour);
        EXPECT_EQ (style.backgroundHoverColour, popup.highlightedBackgroundColour);
        EXPECT_EQ (style.alphas[1], 1.0f);
        EXPECT_EQ (style.cornerRadius, 0.0f);
    }

    click (menuIcon());
    EXPECT_EQ (menu(), nullptr);
    EXPECT_FALSE (menuShown());
    editor->timerCallback();
    EXPECT_EQ (menu(), nullptr);
}

// A press inside the menu leaves it open when the click does not complete on an item; a press on
// another control closes it on the next tick, and that control still gets the click.
TEST_F (EditorLogoMenu, APressInsideKeepsItAndAPressElsewhereClosesItOnTheNextTick)
{
    auto& panel = openMenu();
    const auto first = centreOf (panel.getButton (Item::initPreset));
    const auto second = centreOf (panel.getButton (Item::customizeColors));
    events().press (first);
    events().drag (second);
    events().release (second);
    EXPECT_FALSE (editor->isDismissLogoMenuPending());
    editor->timerCallback();
    EXPECT_EQ (menu(), &panel);
    EXPECT_EQ (editor->getThemeOverlay(), nullptr);

    auto* dc = editor->getDcBlockPillbox();
    ASSERT_NE (dc, nullptr);
    const auto dcWasOn = harness->getProcessor().getSettings().dcBlockingEnabled.load();
    events().press (centreOf (*dc));
    EXPECT_TRUE (editor->isDismissLogoMenuPending());
    EXPECT_EQ (menu(), &panel); // closed by the timer, not by the press
    events().release (centreOf (*dc));
    EXPECT_NE (harness->getProcessor().getSettings().dcBlockingEnabled.load(), dcWasOn);
    ASSERT_TRUE (pumpUntil ([this] { return menu() == nullptr; }));
    EXPECT_FALSE (menuShown());
    EXPECT_FALSE (editor->isDismissLogoMenuPending());
}

// Holding the logo starts the hidden game, which closes the menu.
TEST_F (EditorLogoMenu, TheMiniGameClosesIt)
{
    openMenu();
    auto* logo = editor->getLogoButton();
    ASSERT_NE (logo, nullptr);
    events().press (centreOf (*logo));
    using State = transfer_function_editor::ZarvelSkiGameOverlay::State;
    ASSERT_TRUE (pumpUntil ([this] { return editor->getSkiGameOverlay()->getState() != State::Idle; }));
    EXPECT_EQ (menu(), nullptr);
    EXPECT_FALSE (menuShown());
    events().release (centreOf (*logo));
}

// Every layout of the editor hangs the menu from the icon's bottom-left corner. The icon keeps its
// place in the header at every size, so the menu is first moved away to show that a resize puts
// it back.
TEST_F (EditorLogoMenu, FollowsTheIconWhenTheEditorIsResized)
{
    auto& panel = openMenu();
    for (const auto& size :
         { juce::Point<int> (500, 500), juce::Point<int> (1600, 900), juce::Point<int> (800, 600) })
    {
        panel.setTopLeftPosition (300, 300);
        editor->setSize (size.x, size.y);
        EXPECT_EQ (panel.getBounds(), iconBottomLeft()) << size.toString();
    }
    EXPECT_EQ (menu(), &panel);
}

// "Check for Updates..." takes the menu away before the update dialog is added.
TEST_F (EditorLogoMenu, CheckForUpdatesClosesTheMenuBeforeTheDialogShows)
{
    struct ChildWatch : juce::ComponentListener
    {
        EditorLogoMenu& test;
        int dialogsAdded = 0;
        bool menuShownWithDialog = false;
        explicit ChildWatch (EditorLogoMenu& t)
            : test (t)
        {
        }
        void componentChildrenChanged (juce::Component& parent) override
        {
            for (auto* child : parent.getChildren())
                if (dynamic_cast<kxd::update_check::UpdateCheckOverlay*> (child) != nullptr)
                {
                    ++dialogsAdded;
                    menuShownWithDialog = menuShownWithDialog || test.menuShown();
                }
        }
    } watch (*this);

    auto& panel = openMenu();
    editor->addComponentListener (&watch);
    click (panel.getButton (Item::checkForUpdates));
    editor->removeComponentListener (&watch);
    EXPECT_GT (watch.dialogsAdded, 0);
    EXPECT_FALSE (watch.menuShownWithDialog);
    EXPECT_NE (editor->getUpdateOverlay(), nullptr);
}

// Every item, clicked as a user clicks it: the menu leaves the editor first and is deleted only
// after the click has returned (the clicked button is inside it), then the item's command runs.
TEST_F (EditorLogoMenu, EachItemRunsItsCommandAfterTheMenuHasGone)
{
    test_support::FakeXdgOpen opener;
    auto& processor = harness->getProcessor();
    const struct
    {
        Item item;
        std::function<void()> prepare;
        std::function<bool()> ran;
    } rows[] = {
        { Item::initPreset,
          [&processor]
          { processor.getParameterTree().getParameter ("inputGain")->setValueNotifyingHost (0.9f); },
          [&processor] { return processor.getUndoManager().getUndoDescription() == "Initialize Preset"; } },
        { Item::customizeColors, {}, [this] { return editor->getThemeOverlay() != nullptr; } },
        { Item::checkForUpdates, {}, [this] { return editor->getUpdateOverlay() != nullptr; } },
        { Item::onlineManual,
          {},
          [&opener] {
              return opener.arguments() == juce::StringArray ("1", PluginProcessorEditor::onlineManualUrl());
          } },
        { Item::manageAccount, {}, [this] { return editor->getAccountOverlay() != nullptr; } },
    };
    for (const auto& row : rows)
    {
        const auto name = juce::String (kxd::logo_menu::items[(size_t) row.item].componentName);
        if (row.prepare)
            row.prepare();
        auto& panel = openMenu();
        juce::Component::SafePointer<juce::Component> held (&panel);
        click (panel.getButton (row.item));
        EXPECT_EQ (menu(), nullptr) << name;
        EXPECT_FALSE (menuShown()) << name;
        EXPECT_TRUE (row.ran()) << name;
        EXPECT_TRUE (pumpUntil ([&held] { return held == nullptr; })) << name;

        if (row.item == Item::onlineManual)
        {
            // The browser is the only thing that opened.
            EXPECT_EQ (editor->getThemeOverlay(), nullptr);
            EXPECT_EQ (editor->getUpdateOverlay(), nullptr);
            EXPECT_EQ (editor->getAccountOverlay(), nullptr);
        }
        harness->closeEditor();
        openEditor();
    }
}

// The open menu in the editor, at both scales, with the pointer over its second item.
TEST_F (EditorLogoMenu, Snapshots)
{
    auto& panel = openMenu();
    events().move (centreOf (panel.getButton (Item::customizeColors)));
    const auto popup = ui_core::styles::dropdownMenu().popup;
    const auto menuArea = iconBottomLeft();
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto image = test_support::renderComponent (*editor, scale);
        test_support::saveImage (image, "editor_logo_menu_" + juce::String ((int) scale) + "x");
        auto at = [&] (int x, int y)
        { return test_support::pixelAt (image, (int) (x * scale), (int) (y * scale)); };
        // The panel's fill beside the captions, the hovered row's fill, and text in every row.
        EXPECT_TRUE (test_support::coloursNear (at (menuArea.getX() + 190, menuArea.getY() + 14),
                                                popup.backgroundColour, 3));
        EXPECT_TRUE (test_support::coloursNear (at (menuArea.getX() + 190, menuArea.getY() + 42),
                                                popup.highlightedBackgroundColour.withAlpha (1.0f), 3));
        for (int row = 0; row < 5; ++row)
        {
            const auto rowArea = R (menuArea.getX() + 16, menuArea.getY() + 28 * row + 6, 100, 16);
            const auto rowImage =
                image.getClippedImage ((rowArea.toFloat() * scale).getSmallestIntegerContainer());
            EXPECT_GT (test_support::countInk (rowImage,
                                               at (menuArea.getX() + 190, menuArea.getY() + 28 * row + 14)),
                       (int) (10 * scale))
                << row;
        }
    }
}
} // namespace
