/*
 * Tests InlineComboBox, its CompactComboBox subclass, their popup look-and-feel and
 * LfoDivFlavorCombo through rendered images, the entries of the menus they build and the callbacks
 * those entries fire. Most checks compare a box's image with a reference box of the same kind
 * showing one chosen text, so the value text is tested through what is drawn. Pixel probes rely on
 * the padded rows the plain style produces. Menu entries are read with entriesOf and their actions
 * called directly, while the display-bound fixtures click a shown window, wait with pumpUntil for
 * the modal menu and drive it with keys.
 */
#include "support/ComponentImages.h"
#include "support/DefaultTheme.h"
#include "support/Display.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/PopupMenuEntries.h"
#include "support/RepaintCounter.h"
#include "ui/kit/ComboBoxPopupLookAndFeel.h"
#include "ui/kit/CompactComboBox.h"
#include "ui/kit/EmbeddedFonts.h"
#include "ui/kit/InlineComboBox.h"
#include "ui/kit/LfoDivFlavorCombo.h"
#include "ui/kit/Styles.h"

#include <gtest/gtest.h>

using namespace ui_core;
using test_support::coloursNear;
using test_support::entriesOf;
using test_support::maxAlpha;
using test_support::pixelAt;
using test_support::sameImages;

namespace
{
// The oversampling choice as the editor builds it.
template <typename Box>
void addOversamplingItems (Box& box, bool& locked)
{
    box.addItem ("Off", 1);
    box.addItem ("2x oversampling", 2, "2X");
    box.addItem ("4x oversampling", 4, "4X");
    box.addSeparator();
    // The toggle's tick is read from locked by reference, so locked must outlive the box and any
    // menu built from it.
    box.addToggleItem ("Lock as default", [&locked] { return locked; });
}

// Distinct pure colours let pixel probes tell the hover fill (blue at half alpha) from the hover
// border (yellow). With paddings 4 and 2, the label row starts at (4, 2) and the value row at (4,
// 21).
InlineComboBoxStyle plainStyle()
{
    InlineComboBoxStyle s;
    s.valueFont = fonts::interFont (0, 16.0f);
    s.labelFont = fonts::interFont (0, 13.0f);
    s.labelColour = juce::Colours::red;
    s.valueColour = juce::Colours::lime;
    s.paddingX = 4;
    s.paddingY = 2;
    s.hoverBackgroundColour = juce::Colours::blue;
    s.hoverBackgroundAlpha = 0.5f;
    s.hoverBorderColour = juce::Colours::yellow;
    s.hoverBorderAlpha = 1.0f;
    s.cornerRadius = 0.0f;
    return s;
}

// What a box of the same kind and size shows with one item of `text` selected.
template <typename Box>
juce::Image renderShowing (const juce::String& label, const juce::String& text, juce::Rectangle<int> bounds)
{
    // A fresh box whose only item is the given text with id 1, selected. Its image is what the box
    // under test must draw.
    Box reference (label);
    reference.setStyle (plainStyle());
    reference.setBounds (bounds);
    reference.addItem (text, 1);
    reference.setSelectedId (1);
    return test_support::renderComponent (reference);
}

} // namespace

TEST (ComboBoxes, ValueTextFollowsTheSelectedIdByKindOfBox)
{
    bool locked = false;
    InlineComboBox inlineBox ("Oversampling");
    CompactComboBox compactBox;
    // Both boxes are driven through the InlineComboBox interface, which CompactComboBox derives
    // from.
    for (auto* box : { (InlineComboBox*) &inlineBox, (InlineComboBox*) &compactBox })
    {
        addOversamplingItems (*box, locked);
        box->setStyle (plainStyle());
        box->setBounds (0, 0, 140, 40);
    }
    // Nothing is selected until setSelectedId is called, so the id reads -1.
    EXPECT_EQ (inlineBox.getSelectedId(), -1);

    struct Case
    {
        int selectedId;
        const char* inlineText;  // null: nothing in the value row
        const char* compactText; // null: nothing at all
    };
    // Ids -1 and 3 match no item, and id 2 shows the short text "2X" rather than its menu text. Id
    // 100 is the toggle's id: the compact box shows it and the inline box does not.
    const Case cases[] = {
        { -1, nullptr, nullptr },
        { 1, "Off", "Off" },
        { 2, "2X", "2X" },
        { 3, nullptr, nullptr },
        { 100, nullptr, "Lock as default" }, // a toggle-only match
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.selectedId);
        inlineBox.setSelectedId (c.selectedId);
        compactBox.setSelectedId (c.selectedId);
        const auto inlineImage = test_support::renderComponent (inlineBox);
        const auto compactImage = test_support::renderComponent (compactBox);
        if (c.inlineText == nullptr)
        {
            // Only the label row (the top 17 pixels: paddings 2, rows of 17 and 17 with a gap of 2) has ink.
            EXPECT_EQ (test_support::inkBounds (inlineImage).getBottom() <= 19, true)
                << test_support::inkBounds (inlineImage).toString();
            EXPECT_GT (test_support::countInk (inlineImage), 0);
        }
        else
            EXPECT_TRUE (sameImages (inlineImage, renderShowing<InlineComboBox> ("Oversampling", c.inlineText,
                                                                                 inlineBox.getBounds())));
        // With no match the compact box draws nothing, since it has no label row.
        if (c.compactText == nullptr)
            EXPECT_EQ (test_support::countInk (compactImage), 0);
        else
            EXPECT_TRUE (sameImages (
                compactImage, renderShowing<CompactComboBox> ({}, c.compactText, compactBox.getBounds())));
    }

    // Id 2 is left selected so the saved images show "2X".
    inlineBox.setSelectedId (2);
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto suffix = "-" + juce::String (scale, 0) + "x";
        test_support::saveImage (test_support::renderComponent (inlineBox, scale), "inline-combo" + suffix);
        test_support::saveImage (test_support::renderComponent (compactBox, scale), "compact-combo" + suffix);
    }
}

TEST (ComboBoxes, MenuListsItemsWithTicksAndTheirActionsDoTheWork)
{
    bool locked = true, shared = false;
    InlineComboBox box ("Oversampling");
    addOversamplingItems (box, locked);
    box.addToggleItem ("Share between instances", [&shared] { return shared; });
    box.setSelectedId (2);
    std::vector<int> reported;
    box.onItemSelected = [&reported] (int id) { reported.push_back (id); };

    // Six entries: three items, the separator and the two toggles, both with id 100. Only the
    // selected item and the toggle whose getter returns true are ticked.
    const auto entries = entriesOf (box.buildPopupMenu());
    ASSERT_EQ (entries.size(), 6u);
    struct Expected
    {
        const char* text;
        int id;
        bool separator, ticked;
    };
    const Expected expected[] = { { "Off", 1, false, false },
                                  { "2x oversampling", 2, false, true },
                                  { "4x oversampling", 4, false, false },
                                  { "", 0, true, false },
                                  { "Lock as default", 100, false, true },
                                  { "Share between instances", 100, false, false } };
    for (size_t i = 0; i < entries.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (entries[i].text, expected[i].text);
        EXPECT_EQ (entries[i].separator, expected[i].separator);
        EXPECT_EQ (entries[i].ticked, expected[i].ticked);
        if (!expected[i].separator)
        {
            EXPECT_EQ (entries[i].id, expected[i].id);
            ASSERT_TRUE (entries[i].action != nullptr);
        }
    }

    // A normal entry selects and reports, also when picked again; a toggle entry only reports.
    test_support::RepaintCounter repaints (box);
    // Picking "4x oversampling" selects and reports 4 and repaints once. Picking it again reports
    // 4 again but does not repaint, since the selection is unchanged.
    entries[2].action();
    EXPECT_EQ (box.getSelectedId(), 4);
    EXPECT_EQ (repaints.count(), 1);
    entries[2].action();
    EXPECT_EQ (repaints.count(), 1);
    // The toggle entry reports 100 and leaves the selection at 4.
    entries[4].action();
    EXPECT_EQ (box.getSelectedId(), 4);
    EXPECT_EQ (reported, (std::vector<int> { 4, 4, 100 }));

    // Ticks are read when the menu is built.
    locked = false;
    shared = true;
    const auto rebuilt = entriesOf (box.buildPopupMenu());
    EXPECT_FALSE (rebuilt[4].ticked);
    EXPECT_TRUE (rebuilt[5].ticked);
    // The item ticks also follow the current selection, 4, when the menu is built.
    EXPECT_TRUE (rebuilt[2].ticked);

    // setSelectedId never reports.
    box.setSelectedId (1);
    EXPECT_EQ (reported.size(), 3u);

    // An action that outlives its box does nothing.
    std::function<void()> orphan;
    {
        InlineComboBox gone ("x");
        gone.addItem ("One", 1);
        gone.onItemSelected = [&reported] (int id) { reported.push_back (id); };
        // The action is copied out while its box lives. Calling it after the box is destroyed must
        // neither report nor reach the box.
        orphan = entriesOf (gone.buildPopupMenu())[0].action;
    }
    orphan();
    EXPECT_EQ (reported.size(), 3u);
}

TEST (ComboBoxes, HoverDrawsTheFrameAndADisabledBoxDrawsItsTextAtFortyPercent)
{
    // The box sits at (10, 10) in a 200 by 60 parent, so the mouse can be moved onto it and then
    // off it while staying inside the parent.
    juce::Component parent;
    parent.setSize (200, 60);
    InlineComboBox box ("Tone");
    parent.addAndMakeVisible (box);
    box.setBounds (10, 10, 120, 40);
    box.addItem ("Bright", 1);
    box.setSelectedId (1);
    const auto style = plainStyle();
    box.setStyle (style);

    test_support::MouseDriver mouse (parent);
    mouse.move ({ 50.0f, 30.0f });
    const auto hovered = test_support::renderComponent (box);
    test_support::saveImage (hovered, "inline-combo-hovered");
    // The border is stroked on the edge, so half of it shows: yellow over the half-blue fill.
    const auto edge = pixelAt (hovered, 60, 0);
    EXPECT_GT (edge.getRed(), 150);
    EXPECT_GT (edge.getGreen(), 150);
    EXPECT_LT (edge.getBlue(), 120);
    // (2, 20) lies in the left padding between the rows, where only the hover fill shows.
    EXPECT_TRUE (coloursNear (pixelAt (hovered, 2, 20), style.hoverBackgroundColour.withAlpha (0.5f)));

    // Both rows start at x = paddingX 4 and are 120 - 8 = 112 wide. The label row starts at
    // paddingY 2 and the value row at 2 + 17 + 2 = 21.
    const juce::Rectangle<int> labelRow (4, 2, 112, 17), valueRow (4, 21, 112, 17);
    box.setEnabled (false); // also still hovered: no frame
    const auto disabled = test_support::renderComponent (box);
    test_support::saveImage (disabled, "inline-combo-disabled");
    EXPECT_EQ (pixelAt (disabled, 2, 20).getAlpha(), 0);
    // 40% of full alpha is 0.4 · 255 = 102, with 2 of slack for antialiasing.
    EXPECT_NEAR (maxAlpha (disabled, labelRow), 102, 2);
    EXPECT_NEAR (maxAlpha (disabled, valueRow), 102, 2);

    box.setEnabled (true);
    // (190, 55) is inside the parent but outside the box, which ends the hover.
    mouse.move ({ 190.0f, 55.0f });
    const auto resting = test_support::renderComponent (box);
    EXPECT_EQ (pixelAt (resting, 2, 20).getAlpha(), 0);
    EXPECT_EQ (maxAlpha (resting, labelRow), 255);
    EXPECT_EQ (maxAlpha (resting, valueRow), 255);
}

TEST (ComboBoxes, TooLongTextIsShortenedInsideItsRow)
{
    for (const bool compact : { false, true })
    {
        std::unique_ptr<InlineComboBox> box;
        if (compact)
            box = std::make_unique<CompactComboBox>();
        else
            box = std::make_unique<InlineComboBox> ("A label far too long for this box");
        box->setStyle (plainStyle());
        // At width 60 with paddingX 4, ink must stay within x 4 to 56. Ink wider than 30 shows
        // that shortened text was drawn rather than nothing.
        box->setBounds (0, 0, 60, 40);
        box->addItem ("An item text far too long for this box", 1);
        box->setSelectedId (1);
        const auto image = test_support::renderComponent (*box);
        test_support::saveImage (image, compact ? "compact-combo-ellipsis" : "inline-combo-ellipsis");
        const auto ink = test_support::inkBounds (image);
        EXPECT_GE (ink.getX(), 4);
        EXPECT_LE (ink.getRight(), 56);
        EXPECT_GT (ink.getWidth(), 30);
    }
}

TEST (ComboBoxes, StyleReachesTheMenuLookAndAnEqualStyleChangesNothing)
{
    InlineComboBox box ("x");
    box.setSize (100, 40);
    test_support::RepaintCounter repaints (box);
    // A default style equal to the one the box already holds causes no repaint.
    box.setStyle (InlineComboBoxStyle {});
    EXPECT_EQ (repaints.count(), 0);

    auto style = plainStyle();
    style.popup.font = fonts::interFont (3, 13.0f);
    style.popup.backgroundColour = juce::Colours::navy;
    // A changed style repaints once and passes its popup part on to the box's popup look-and-feel.
    box.setStyle (style);
    EXPECT_EQ (repaints.count(), 1);
    EXPECT_EQ (box.getPopupLookAndFeel().getPopupMenuFont(), style.popup.font);
    EXPECT_EQ (box.getPopupLookAndFeel().findColour (juce::PopupMenu::backgroundColourId),
               juce::Colours::navy);
}

TEST (ComboBoxPopupLookAndFeel, SetsMenuColoursOnlyFromTheFirstDifferingStyle)
{
    // A stock LookAndFeel_V4 supplies the colours the framework reports on its own.
    const juce::LookAndFeel_V4 framework;
    const int ids[] = { juce::PopupMenu::backgroundColourId, juce::PopupMenu::textColourId,
                        juce::PopupMenu::highlightedBackgroundColourId,
                        juce::PopupMenu::highlightedTextColourId };

    ComboBoxPopupLookAndFeel lookAndFeel;
    // Setting the default record on a fresh look-and-feel changes nothing: the colours stay the
    // framework's and the font stays 14.
    lookAndFeel.setStyle (PopupMenuStyle {});
    for (const auto id : ids)
        EXPECT_EQ (lookAndFeel.findColour (id), framework.findColour (id));
    EXPECT_EQ (lookAndFeel.getPopupMenuFont(), juce::Font (14.0f));

    PopupMenuStyle style;
    style.backgroundColour = juce::Colours::navy;
    style.textColour = juce::Colours::orange;
    style.highlightedBackgroundColour = juce::Colours::teal;
    style.highlightedTextColour = juce::Colours::pink;
    style.font = fonts::interFont (2, 15.0f);
    lookAndFeel.setStyle (style);
    const juce::Colour expected[] = { juce::Colours::navy, juce::Colours::orange, juce::Colours::teal,
                                      juce::Colours::pink };
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ (lookAndFeel.findColour (ids[i]), expected[i]);
    EXPECT_EQ (lookAndFeel.getPopupMenuFont(), style.font);

    // Back to the default record: now it differs from the stored one, so the default's colours are set.
    lookAndFeel.setStyle (PopupMenuStyle {});
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::backgroundColourId),
               PopupMenuStyle {}.backgroundColour);
}

using ComboBoxMenus = test_support::DefaultThemeTest;

TEST_F (ComboBoxMenus, PressOpensARealMenuInTheBoxLookAndAKeyChoosesAnEntry)
{
    // Skips the test when no display is available, since the menu must be shown on the desktop.
    KXD_SKIP_WITHOUT_DISPLAY();
    juce::Component window;
    window.setBounds (100, 100, 240, 80);
    InlineComboBox box ("Oversampling");
    window.addAndMakeVisible (box);
    box.setBounds (20, 20, 120, 40);
    box.setStyle (styles::inlineComboBox());
    bool locked = false;
    addOversamplingItems (box, locked);
    box.setSelectedId (1);
    std::vector<int> reported;
    box.onItemSelected = [&reported] (int id) { reported.push_back (id); };
    // Puts the window on the desktop for the test's scope, so the box can open a real popup.
    test_support::ScopedDesktopWindow desktop (window);

    auto* modal = juce::ModalComponentManager::getInstance();
    test_support::MouseDriver mouse (window);

    // A disabled box ignores the press.
    box.setEnabled (false);
    mouse.click ({ 60.0f, 40.0f });
    EXPECT_EQ (modal->getNumModalComponents(), 0); // an enabled box opens its menu within the press

    box.setEnabled (true);
    mouse.click ({ 60.0f, 40.0f });
    // The menu of an enabled box may appear only after messages are pumped, so the test waits for
    // a modal component.
    ASSERT_TRUE (test_support::pumpUntil ([&] { return modal->getNumModalComponents() > 0; }));
    auto* menu = modal->getModalComponent (0);
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (&menu->getLookAndFeel(), &box.getPopupLookAndFeel());
    // The menu must be at least as wide as the box.
    EXPECT_GE (menu->getWidth(), box.getWidth());

    // Down moves to the first entry ("Off"), twice more to "4x oversampling"; Return chooses it.
    for (int i = 0; i < 3; ++i)
        menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // The pick reaches the callback only through the message loop, hence the pump; afterwards the
    // menu must close.
    ASSERT_TRUE (test_support::pumpUntil ([&] { return !reported.empty(); }));
    EXPECT_EQ (reported, (std::vector<int> { 4 }));
    EXPECT_EQ (box.getSelectedId(), 4);
    EXPECT_TRUE (test_support::pumpUntil ([&] { return modal->getNumModalComponents() == 0; }));
}

TEST (LfoDivFlavorCombo, ValueTextIsTheDivisionFollowedByTheFlavourSuffix)
{
    ui_components::LfoDivFlavorCombo combo ("Div");
    EXPECT_EQ (combo.getValueText(), "1/4") << "a quarter, straight, at construction";
    struct Case
    {
        int division, flavor;
        const char* text;
    };
    // Divisions 1 to 7 read "1/16" up to "4 Bar". Flavour 1 adds nothing, 2 adds "T" and 3 adds a
    // dot. Divisions 0 and 8 have no text of their own, so only the suffix remains.
    const Case cases[] = { { 1, 1, "1/16" },   { 2, 2, "1/8T" },   { 4, 3, "1/2." }, { 5, 3, "Bar." },
                           { 6, 3, "2 Bar." }, { 7, 2, "4 BarT" }, { 0, 2, "T" },    { 8, 1, "" } };
    for (const auto& c : cases)
    {
        combo.setDivision (c.division);
        combo.setFlavor (c.flavor);
        EXPECT_EQ (combo.getValueText(), c.text) << c.division << " " << c.flavor;
    }

    // What the box draws is that text.
    combo.setStyle (plainStyle());
    combo.setBounds (0, 0, 100, 40);
    combo.setDivision (2);
    combo.setFlavor (2);
    InlineComboBox reference ("Div");
    reference.setStyle (plainStyle());
    reference.setBounds (0, 0, 100, 40);
    reference.addItem ("1/8T", 1);
    reference.setSelectedId (1);
    EXPECT_TRUE (
        sameImages (test_support::renderComponent (combo), test_support::renderComponent (reference)));
}

TEST (LfoDivFlavorCombo, MenuHoldsTheFlavourSubmenuAndTheDivisionsWhoseActionsReportThePick)
{
    ui_components::LfoDivFlavorCombo combo ("Div");
    combo.setDivision (5);
    combo.setFlavor (3);
    std::vector<int> divisions, flavors;
    combo.onDivisionChanged = [&] (int value) { divisions.push_back (value); };
    combo.onFlavorChanged = [&] (int value) { flavors.push_back (value); };

    // Nine entries: the Flavor submenu, a separator and seven divisions with ids 201 to 207. The
    // flavours use ids 101 to 103, and the ticks mark the current flavour 3 (Dotted) and division
    // 5 (Bar).
    const auto entries = entriesOf (combo.buildHierarchicalMenu());
    ASSERT_EQ (entries.size(), 9u);
    EXPECT_EQ (entries[0].text, "Flavor");
    EXPECT_TRUE (entries[0].enabled);
    EXPECT_TRUE (entries[1].separator);
    const auto& flavorEntries = entries[0].subMenu;
    ASSERT_EQ (flavorEntries.size(), 3u);
    const char* flavorTexts[] = { "Straight", "Triplet", "Dotted" };
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (flavorEntries[i].text, flavorTexts[i]);
        EXPECT_EQ (flavorEntries[i].id, 101 + (int) i);
        EXPECT_EQ (flavorEntries[i].ticked, i == 2);
        EXPECT_TRUE (flavorEntries[i].enabled);
    }
    const char* divisionTexts[] = { "1/16", "1/8", "1/4", "1/2", "Bar", "2 Bar", "4 Bar" };
    for (size_t i = 0; i < 7; ++i)
    {
        const auto& entry = entries[2 + i];
        EXPECT_EQ (entry.text, divisionTexts[i]);
        EXPECT_EQ (entry.id, 201 + (int) i);
        EXPECT_EQ (entry.ticked, i == 4);
        EXPECT_TRUE (entry.enabled);
        ASSERT_TRUE (entry.action != nullptr);
    }

    test_support::RepaintCounter repaints (combo);
    flavorEntries[2].action(); // "Dotted" while it is current: reported, nothing to repaint
    EXPECT_EQ (flavors, (std::vector<int> { 3 }));
    EXPECT_EQ (repaints.count(), 0);

    // Division entry 206 reports 6, stores it and repaints once.
    entries[2 + 5].action(); // "2 Bar"
    EXPECT_EQ (divisions, (std::vector<int> { 6 }));
    EXPECT_EQ (combo.getDivision(), 6);
    EXPECT_EQ (repaints.count(), 1);
    flavorEntries[1].action(); // "Triplet"
    EXPECT_EQ (flavors, (std::vector<int> { 3, 2 }));
    EXPECT_EQ (combo.getValueText(), "2 BarT");
    EXPECT_EQ (repaints.count(), 2);

    // Setters store quietly; the current value changes nothing.
    combo.setDivision (6);
    combo.setFlavor (2);
    EXPECT_EQ (repaints.count(), 2);
    // Only a new value repaints: 6 and 2 are already current, 1 is not. The setters never call
    // onDivisionChanged.
    combo.setDivision (1);
    EXPECT_EQ (repaints.count(), 3);
    EXPECT_EQ (divisions.size(), 1u);

    // A menu that outlives its combo does nothing when picked.
    std::function<void()> orphan;
    {
        ui_components::LfoDivFlavorCombo gone ("Div");
        gone.onDivisionChanged = [&] (int value) { divisions.push_back (value); };
        // Index 2 is the first division entry, "1/16".
        orphan = entriesOf (gone.buildHierarchicalMenu())[2].action;
    }
    orphan();
    EXPECT_EQ (divisions.size(), 1u);
}

TEST (LfoDivFlavorCombo, ADisabledComboDrawsItsTextsAtFortyPercent)
{
    ui_components::LfoDivFlavorCombo combo ("Div");
    combo.setStyle (plainStyle());
    combo.setBounds (0, 0, 120, 40);
    // The rows match the inline box's: paddings 4 and 2, rows 17 high and 112 wide within 120.
    const juce::Rectangle<int> labelRow (4, 2, 112, 17), valueRow (4, 21, 112, 17);
    const auto enabled = test_support::renderComponent (combo);
    EXPECT_EQ (maxAlpha (enabled, labelRow), 255);
    EXPECT_EQ (maxAlpha (enabled, valueRow), 255);

    combo.setEnabled (false);
    const auto disabled = test_support::renderComponent (combo);
    EXPECT_NEAR (maxAlpha (disabled, labelRow), 102, 2);
    EXPECT_NEAR (maxAlpha (disabled, valueRow), 102, 2);

    // The saved images use the product style and show "1/8T".
    combo.setStyle (styles::inlineComboBox());
    combo.setEnabled (true);
    combo.setDivision (2);
    combo.setFlavor (2);
    for (const auto scale : { 1.0f, 2.0f })
        test_support::saveImage (test_support::renderComponent (combo, scale),
                                 "lfo-div-combo-" + juce::String (scale, 0) + "x");
}

TEST_F (ComboBoxMenus, LfoComboPressOpensItsTwoLevelMenuOnlyWhenEnabled)
{
    KXD_SKIP_WITHOUT_DISPLAY();
    juce::Component window;
    window.setBounds (100, 100, 240, 80);
    ui_components::LfoDivFlavorCombo combo ("Div");
    window.addAndMakeVisible (combo);
    // The combo is at (20, 20) and 80 by 40, so the click at (50, 40) lands inside it.
    combo.setBounds (20, 20, 80, 40);
    std::vector<int> divisions;
    combo.onDivisionChanged = [&] (int value) { divisions.push_back (value); };
    test_support::ScopedDesktopWindow desktop (window);
    auto* modal = juce::ModalComponentManager::getInstance();
    test_support::MouseDriver mouse (window);

    combo.setEnabled (false);
    mouse.click ({ 50.0f, 40.0f });
    EXPECT_EQ (modal->getNumModalComponents(), 0);

    combo.setEnabled (true);
    mouse.click ({ 50.0f, 40.0f });
    ASSERT_TRUE (test_support::pumpUntil ([&] { return modal->getNumModalComponents() > 0; }));
    auto* menu = modal->getModalComponent (0);
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (&menu->getLookAndFeel(), &combo.getPopupLookAndFeel());
    EXPECT_GE (menu->getWidth(), combo.getWidth());

    // Down to "Flavor", past the separator to "1/16" and on to "1/8"; Return picks it.
    for (int i = 0; i < 3; ++i)
        menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (test_support::pumpUntil ([&] { return !divisions.empty(); }));
    // "1/8" is the second division, so it is reported as 2.
    EXPECT_EQ (divisions, (std::vector<int> { 2 }));
    EXPECT_TRUE (test_support::pumpUntil ([&] { return modal->getNumModalComponents() == 0; }));
}
