#pragma once

#include "ui/kit/ComboBoxPopupLookAndFeel.h"
#include "ui/kit/styles/InlineComboBoxStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace ui_core
{
// A compact selector: a small upper-cased label above the selected item's short text, opening a
// pop-up menu of its items when pressed. Owners hear of choices through onItemSelected and set
// the selection themselves; toggle items report their id and leave the selection alone.
class InlineComboBox : public juce::Component, public juce::SettableTooltipClient
{
public:
    struct Item
    {
        juce::String text;       // menu text
        juce::String shortLabel; // shown in the box when selected; empty means text
        int id = 0;
        bool isSeparator = false;
        std::function<bool()> tickPredicate; // toggle items only: ticked when it returns true
    };

    // Every toggle item carries this id.
    static constexpr int toggleItemId = 100;

    explicit InlineComboBox (const juce::String& labelText = {});
    ~InlineComboBox() override;

    void addItem (const juce::String& text, int id, const juce::String& shortLabel = {});
    void addToggleItem (const juce::String& text, std::function<bool()> predicate);
    void addSeparator();
    const std::vector<Item>& getItems() const noexcept { return items; }

    // Never calls onItemSelected.
    void setSelectedId (int id);
    int getSelectedId() const noexcept { return selectedId; }

    // Does nothing when the record equals the current one.
    void setStyle (const InlineComboBoxStyle& newStyle);
    const InlineComboBoxStyle& getStyle() const noexcept { return style; }

    const juce::String& getLabelText() const noexcept { return labelText; }

    // The menu of the items as it stands now; each entry's action does the work of choosing it.
    juce::PopupMenu buildPopupMenu();
    // Shows that menu asynchronously under the box, at least as wide as the box.
    void showPopupMenu();

    // The look-and-feel of the box's menus; it outlives every menu the box opens.
    ComboBoxPopupLookAndFeel& getPopupLookAndFeel() noexcept { return popupLookAndFeel; }

    std::function<void (int)> onItemSelected;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;

protected:
    // The hover background and border, and the colour of the box's text, which a disabled box
    // draws at 40 % of its alpha.
    void paintHoverFrame (juce::Graphics& g) const;
    juce::Colour textColour (juce::Colour colour) const;
    // The padded area the text rows share.
    juce::Rectangle<float> contentArea() const;
    // The upper-cased label row over the value row.
    void paintLabelAndValue (juce::Graphics& g, const juce::String& value) const;
    // The text of the item chosen by `matches`, its short label when it has one.
    template <typename Matches>
    juce::String selectedText (Matches matches) const
    {
        for (const auto& item : items)
            if (matches (item))
                return item.shortLabel.isNotEmpty() ? item.shortLabel : item.text;
        return {};
    }

private:
    void chooseItem (int id);

    juce::String labelText;
    std::vector<Item> items;
    int selectedId = -1;
    bool hovered = false;
    InlineComboBoxStyle style;
    ComboBoxPopupLookAndFeel popupLookAndFeel;
};
} // namespace ui_core
