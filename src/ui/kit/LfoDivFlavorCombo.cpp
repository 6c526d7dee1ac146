/*
 * Replaces the inline combo's flat item list with a division menu and a Flavor submenu, keeping
 * division and flavor as two one-based numbers. The value text joins the division name with the
 * flavor suffix; e.g. division 3 with flavor 2 reads "1/4T". Menu actions go through pickDivision
 * and pickFlavor, which store the value and report it, while setDivision and setFlavor only store
 * and repaint. mouseDown and paint are overridden, so the base class's item list and menu are
 * bypassed.
 */
#include "ui/kit/LfoDivFlavorCombo.h"

#include <array>

namespace ui_components
{
namespace
{
const std::array<const char*, 7> divisionNames { "1/16", "1/8", "1/4", "1/2", "Bar", "2 Bar", "4 Bar" };
const std::array<const char*, 3> flavorNames { "Straight", "Triplet", "Dotted" };
const std::array<const char*, 3> flavorSuffixes { "", "T", "." };
// Menu ids keep the two groups apart: flavors take 101 to 103 and divisions 201 to 207.
constexpr int firstFlavorItemId = 101;
constexpr int firstDivisionItemId = 201;

template <size_t N>
juce::String nameOf (const std::array<const char*, N>& names, int value)
{
    // One-based lookup; 0, negatives or values past the table give an empty string, so an unset
    // division shows only its flavor suffix or nothing.
    return value >= 1 && value <= (int) N ? juce::String (names[(size_t) value - 1]) : juce::String();
}
} // namespace

LfoDivFlavorCombo::LfoDivFlavorCombo (const juce::String& labelText)
    : InlineComboBox (labelText)
{
}

void LfoDivFlavorCombo::setDivision (int newDivision)
{
    if (newDivision == division)
        return;
    division = newDivision;
    repaint();
}

void LfoDivFlavorCombo::setFlavor (int newFlavor)
{
    if (newFlavor == flavor)
        return;
    flavor = newFlavor;
    repaint();
}

juce::String LfoDivFlavorCombo::getValueText() const
{
    return nameOf (divisionNames, division) + nameOf (flavorSuffixes, flavor);
}

void LfoDivFlavorCombo::pickDivision (int picked)
{
    // Picking the current entry is reported all the same.
    setDivision (picked);
    // Runs even when the value did not change, because setDivision's early return only skips the
    // repaint.
    if (onDivisionChanged)
        onDivisionChanged (picked);
}

void LfoDivFlavorCombo::pickFlavor (int picked)
{
    setFlavor (picked);
    if (onFlavorChanged)
        onFlavorChanged (picked);
}

juce::PopupMenu LfoDivFlavorCombo::buildHierarchicalMenu()
{
    // The menu is shown asynchronously, so each action checks the SafePointer and does nothing
    // once the combo is gone.
    juce::Component::SafePointer<LfoDivFlavorCombo> safeThis (this);
    auto entry = [] (const juce::String& text, int id, bool ticked, std::function<void()> action)
    {
        juce::PopupMenu::Item item (text);
        // Each item handles its own pick through its action, so the menu needs no result callback.
        item.setID (id).setEnabled (true).setTicked (ticked).setAction (std::move (action));
        return item;
    };

    juce::PopupMenu flavors;
    for (int value = 1; value <= (int) flavorNames.size(); ++value)
        flavors.addItem (entry (flavorNames[(size_t) value - 1], firstFlavorItemId + value - 1,
                                value == flavor,
                                [safeThis, value]
                                {
                                    if (safeThis != nullptr)
                                        safeThis->pickFlavor (value);
                                }));

    juce::PopupMenu menu;
    menu.addSubMenu ("Flavor", flavors, true);
    menu.addSeparator();
    for (int value = 1; value <= (int) divisionNames.size(); ++value)
        menu.addItem (entry (divisionNames[(size_t) value - 1], firstDivisionItemId + value - 1,
                             value == division,
                             [safeThis, value]
                             {
                                 if (safeThis != nullptr)
                                     safeThis->pickDivision (value);
                             }));
    // Uses the base class's popup look-and-feel, so a popup style set through setStyle reaches
    // this menu too.
    menu.setLookAndFeel (&getPopupLookAndFeel());
    return menu;
}

void LfoDivFlavorCombo::showHierarchicalPopup()
{
    // The entries carry their actions: no result callback.
    buildHierarchicalMenu().showMenuAsync (juce::PopupMenu::Options()
                                               .withTargetComponent (this)
                                               .withTargetScreenArea (getScreenBounds())
                                               .withMinimumWidth (getWidth()));
}

void LfoDivFlavorCombo::mouseDown (const juce::MouseEvent&)
{
    // Overrides the base mouseDown, so the base class's flat item menu never opens here.
    if (isEnabled())
        showHierarchicalPopup();
}

void LfoDivFlavorCombo::paint (juce::Graphics& g)
{
    paintHoverFrame (g);
    // The value row shows the division and flavor text, not any item selected in the base class.
    paintLabelAndValue (g, getValueText());
}
} // namespace ui_components
