/*
 * Implements a label-over-value selector that keeps its own item list and builds a fresh popup
 * menu from it on each press. Plain items go through chooseItem, which updates selectedId and
 * reports the id through onItemSelected. Toggle items are ticked from their predicate when the
 * menu is built and only report their shared id. Painting draws an optional hover frame, then
 * splits the padded area into a label row and a value row, dimming the text when the box is
 * disabled. Subclasses can reuse the protected painting helpers with their own value text.
 */
#include "ui/kit/InlineComboBox.h"

#include <algorithm>

namespace ui_core
{
InlineComboBox::InlineComboBox (const juce::String& label)
    : labelText (label)
{
    // A default size that holds until the owner lays the box out.
    setSize (100, 40);
}

InlineComboBox::~InlineComboBox() = default;

void InlineComboBox::addItem (const juce::String& text, int id, const juce::String& shortLabel)
{
    // Ids are not checked for uniqueness; with duplicates, the first match in items supplies the
    // displayed text.
    items.push_back ({ text, shortLabel, id, false, {} });
    repaint();
}

void InlineComboBox::addToggleItem (const juce::String& text, std::function<bool()> predicate)
{
    // Does not repaint, since toggle items never show as the value; all toggle items share
    // toggleItemId, so onItemSelected cannot tell them apart.
    items.push_back ({ text, {}, toggleItemId, false, std::move (predicate) });
}

void InlineComboBox::addSeparator()
{
    // Id 0 with empty text; buildPopupMenu turns it into a menu separator, and paint never matches
    // it as the value.
    items.push_back ({ {}, {}, 0, true, {} });
}

void InlineComboBox::setSelectedId (int id)
{
    if (id == selectedId)
        return;
    selectedId = id;
    repaint();
}

void InlineComboBox::setStyle (const InlineComboBoxStyle& newStyle)
{
    if (newStyle == style)
        return;
    style = newStyle;
    popupLookAndFeel.setStyle (style.popup);
    repaint();
}

juce::PopupMenu InlineComboBox::buildPopupMenu()
{
    juce::PopupMenu menu;
    // The menu is shown asynchronously and may outlive the box; the SafePointer turns each action
    // into a no-op once the box is deleted.
    juce::Component::SafePointer<InlineComboBox> safeThis (this);
    for (const auto& item : items)
    {
        if (item.isSeparator)
        {
            menu.addSeparator();
            continue;
        }
        juce::PopupMenu::Item entry (item.text);
        entry.setID (item.id).setEnabled (true);
        if (item.tickPredicate)
        {
            // The predicate is read once here, so the tick shows the state at the moment the menu
            // opens.
            entry.setTicked (item.tickPredicate());
            entry.setAction (
                [safeThis, id = item.id]
                {
                    if (safeThis != nullptr && safeThis->onItemSelected)
                        safeThis->onItemSelected (id);
                });
        }
        else
        {
            // Plain items are ticked against the selection as it stood when the menu was built.
            entry.setTicked (item.id == selectedId);
            entry.setAction (
                [safeThis, id = item.id]
                {
                    if (safeThis != nullptr)
                        safeThis->chooseItem (id);
                });
        }
        menu.addItem (std::move (entry));
    }
    menu.setLookAndFeel (&popupLookAndFeel);
    return menu;
}

void InlineComboBox::chooseItem (int id)
{
    setSelectedId (id);
    // Picking the selected entry again is reported too.
    if (onItemSelected)
        onItemSelected (id);
}

void InlineComboBox::showPopupMenu()
{
    // Anchored to the box's screen bounds and at least as wide as the box, with no result callback
    // because each entry carries its own action.
    buildPopupMenu().showMenuAsync (juce::PopupMenu::Options()
                                        .withTargetComponent (this)
                                        .withTargetScreenArea (getScreenBounds())
                                        .withMinimumWidth (getWidth()));
}

void InlineComboBox::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void InlineComboBox::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void InlineComboBox::mouseDown (const juce::MouseEvent&)
{
    if (isEnabled())
        showPopupMenu();
}

juce::Colour InlineComboBox::textColour (juce::Colour colour) const
{
    if (isEnabled())
        return colour;
    // Scales the alpha to 40 %; e.g. an opaque colour (alpha 255) drops to round (102.0) = 102.
    return colour.withAlpha ((juce::uint8) std::min (255, juce::roundToInt (colour.getAlpha() * 0.4f)));
}

void InlineComboBox::paintHoverFrame (juce::Graphics& g) const
{
    // A disabled box never shows the frame, even if the hovered flag is still set.
    if (!hovered || !isEnabled())
        return;
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (style.hoverBackgroundColour.withAlpha (style.hoverBackgroundAlpha));
    g.fillRoundedRectangle (bounds, style.cornerRadius);
    g.setColour (style.hoverBorderColour.withAlpha (style.hoverBorderAlpha));
    g.drawRoundedRectangle (bounds, style.cornerRadius, style.hoverBorderWidth);
}

juce::Rectangle<float> InlineComboBox::contentArea() const
{
    // The padding is taken from both sides, and each size is clamped to zero when the box is
    // smaller than twice its padding.
    return { (float) style.paddingX, (float) style.paddingY,
             (float) std::max (0, getWidth() - 2 * style.paddingX),
             (float) std::max (0, getHeight() - 2 * style.paddingY) };
}

void InlineComboBox::paint (juce::Graphics& g)
{
    paintHoverFrame (g);
    // Toggle items and separators never show as the value.
    paintLabelAndValue (
        g, selectedText ([this] (const Item& item)
                         { return !item.isSeparator && !item.tickPredicate && item.id == selectedId; }));
}

void InlineComboBox::paintLabelAndValue (juce::Graphics& g, const juce::String& value) const
{
    // Label row above the value row, split by labelGap.
    const auto content = contentArea();
    const auto contentHeight = content.getHeight();
    const auto gap = (float) style.labelGap;
    // The label takes half of what the gap leaves; e.g. content 28 high with a gap of 4 gives a 12
    // label row, the 4 gap and a 12 value row. With too little height, the label height goes
    // negative and the checks below skip the rows.
    const auto labelHeight = std::min (contentHeight, (contentHeight - gap) / 2.0f);
    const auto rowGap = std::min (gap, contentHeight - labelHeight);
    const juce::Rectangle<float> labelRow (content.getX(), content.getY(), content.getWidth(), labelHeight);
    const juce::Rectangle<float> valueRow (content.getX(), content.getY() + labelHeight + rowGap,
                                           content.getWidth(), contentHeight - labelHeight - rowGap);
    const juce::Justification justification (style.justification);

    // The label is drawn only when there is text and its row has positive height.
    if (labelText.isNotEmpty() && labelRow.getHeight() > 0.0f)
    {
        g.setColour (textColour (style.labelColour));
        g.setFont (style.labelFont);
        g.drawText (labelText.toUpperCase(), labelRow, justification, true);
    }

    if (valueRow.getHeight() > 0.0f)
    {
        g.setColour (textColour (style.valueColour));
        g.setFont (style.valueFont);
        g.drawText (value, valueRow, justification, true);
    }
}
} // namespace ui_core
