/*
 * Runs an edit card over its parent: open copies the value definition and slot depths in, fills
 * the fields and focuses the value field, and a field commits on Return, on losing the focus, or
 * when a click outside closes the card. commitField parses its text, calls back only on a real
 * change and rewrites the field, recording the text in shownTexts so unchanged text is never
 * committed again. close hides the card before clearing the opened flag, so the focused field's
 * lost-focus commit still counts.
 */
#include "ui/kit/DialValueEditCard.h"

#include "formats/DecimalNumber.h"
#include "ui/kit/ColorTokens.h"
#include "ui/kit/ValueCardFrame.h"

#include <algorithm>

namespace ui_components
{
namespace
{
constexpr int cardWidth = 220;
constexpr int cardHeight = 168;
constexpr int margin = 2;             // the card keeps this far from the edges
// Compared with the dial's top edge in cardBoundsFor.
constexpr int minYForCardAbove = 176; // a dial this far down has room for the card above it
constexpr int maxTextLength = 16;
// These only limit typing; the parser or the number check still decide what commits.
const char* const allowedCharacters = "0123456789.-+eE kKMHzdBs%";
const char* const fieldNames[] = { "DialCardValue", "DialCardMod1", "DialCardMod2" };

// Depth and fallback value text, rounded to three places, so 0.12345 shows as 0.123.
juce::String threeDecimals (double value)
{
    return juce::String (value, 3);
}
} // namespace

DialValueEditCard::DialValueEditCard()
{
    setVisible (false);
    setWantsKeyboardFocus (true);
    setInterceptsMouseClicks (true, true);

    const auto style = valueCardFieldStyle();
    for (int k = 0; k < 3; ++k)
    {
        auto field = std::make_unique<ui_core::TextEditor> (fieldNames[k]);
        field->setStyle (style);
        field->setSelectAllWhenFocused (true);
        field->setTabKeyUsedAsCharacter (false);
        field->setInputRestrictions (maxTextLength, allowedCharacters);
        // The commit updates shownTexts, so the lost-focus commit that close then triggers finds
        // nothing new.
        field->onReturn = [this, k]
        {
            commitField (k);
            close();
        };
        // The field commits as it loses the focus while the card hides.
        field->onEscape = [this] { close(); };
        field->onLostFocus = [this, k] { commitField (k); };
        addChildComponent (*field);
        fields[(size_t) k] = std::move (field);
    }
}

DialValueEditCard::~DialValueEditCard()
{
    // No commits while the fields go.
    opened = false;
}

void DialValueEditCard::open (juce::Rectangle<int> newDialBounds, const juce::String& newTitle,
                              const ValueDefinition& valueDefinition, const SlotInfo& slot1,
                              const SlotInfo& slot2)
{
    definition = valueDefinition;
    slots = { slot1, slot2 };
    dialBounds = newDialBounds;
    title = newTitle;

    showField (valueField, valueText());
    for (int slot = 0; slot < 2; ++slot)
    {
        auto& field = *fields[(size_t) slot + 1];
        const auto assigned = slots[(size_t) slot].assigned;
        // An unassigned slot still shows its depth but cannot be edited.
        showField (slot + 1, threeDecimals (slots[(size_t) slot].depth));
        field.setEnabled (assigned);
        field.setReadOnly (!assigned);
        field.setAlpha (assigned ? 1.0f : 0.5f);
    }

    // Covering the parent lets clicks beside the card reach mouseDown.
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
    // Called directly because setBounds calls resized only when the size changes.
    layout();
    opened = true;
    setVisible (true);
    for (auto& field : fields)
        field->setVisible (true);
    toFront (false);
    fields[valueField]->grabKeyboardFocus();
    fields[valueField]->selectAll();
    repaint();
}

void DialValueEditCard::close()
{
    // A second close does nothing and does not call onClosed again.
    if (!isVisible())
        return;
    setVisible (false); // takes the focus from the focused field, which commits while still open
    for (auto& field : fields)
        field->setVisible (false);
    opened = false;
    if (onClosed)
        onClosed();
}

void DialValueEditCard::showField (int field, const juce::String& text)
{
    shownTexts[(size_t) field] = text;
    fields[(size_t) field]->setText (text, false);
}

juce::String DialValueEditCard::valueText() const
{
    return definition.formatter ? definition.formatter (definition.value) : threeDecimals (definition.value);
}

bool DialValueEditCard::countsAsNumber (const juce::String& trimmed)
{
    // The framework reads text that is no number as 0; a 0 counts only when the text looks like one.
    if (trimmed.isEmpty())
        return false;
    // Text reading as 0 counts only if it is all 0, dot, sign and spaces or starts with + - . or
    // 0: 0.0 counts, k does not.
    return plugin_preset::readDecimalNumber (trimmed) != 0.0 || trimmed.containsOnly ("0.-+ ")
           || juce::String ("+-.0").containsChar (trimmed[0]);
}

void DialValueEditCard::commitField (int field)
{
    if (!opened || field < valueField || field > slot2Field)
        return;
    const auto text = fields[(size_t) field]->getText();
    if (text == shownTexts[(size_t) field])
        return; // nothing typed since the card filled it in

    if (field == valueField)
    {
        if (!definition.parser)
            return;
        const auto parsed = definition.parser (text);
        // Without onValueCommitted the stored value stays and the field reverts.
        if (parsed.has_value() && *parsed != definition.value && onValueCommitted)
        {
            definition.value = *parsed;
            onValueCommitted (*parsed);
        }
        showField (valueField, valueText()); // text the parser rejects reverts
        return;
    }

    // Fields 1 and 2 map to slots 0 and 1.
    const auto slot = field - 1;
    auto& info = slots[(size_t) slot];
    if (!info.assigned)
        return;
    const auto trimmed = text.trim();
    if (!countsAsNumber (trimmed))
    {
        showField (field, threeDecimals (info.depth));
        return;
    }
    // Typing 2 commits depth 1.
    const auto depth = juce::jlimit (-1.0, 1.0, plugin_preset::readDecimalNumber (trimmed));
    if (depth != info.depth && onModDepthCommitted)
    {
        info.depth = depth;
        onModDepthCommitted (slot, depth);
    }
    showField (field, threeDecimals (depth));
}

void DialValueEditCard::commitAllFields()
{
    for (int field = valueField; field <= slot2Field; ++field)
        commitField (field);
}

juce::Rectangle<int> DialValueEditCard::cardBoundsFor (juce::Rectangle<int> dial, int width, int height)
{
    // Centred on the dial, then kept between the margins: dial x 100 and width 40 give x 10; in a
    // 500-wide parent x is at most 278, and a parent narrower than the card keeps x at 2.
    auto x = dial.getX() + dial.getWidth() / 2 - cardWidth / 2;
    x = x < margin ? margin : std::min (x, std::max (margin, width - cardWidth - margin));

    // Above the dial when there is room, else below it.
    auto y = dial.getY() >= minYForCardAbove ? dial.getY() - (cardHeight + 6) : dial.getBottom() + 6;
    // A dial at y 200 gives y 26; the bottom limit applies first and the top margin last, so in a
    // parent too short for the card the top margin wins.
    y = std::min (y, std::max (margin, height - cardHeight - margin));
    if (y < margin)
        y = margin;
    return { x, y, cardWidth, cardHeight };
}

void DialValueEditCard::layout()
{
    cardBounds = cardBoundsFor (dialBounds, getWidth(), getHeight());
    const auto x = cardBounds.getX(), y = cardBounds.getY();
    // Offsets inside the card: a 12-pixel inset, the value field across the width, and the two
    // depth fields side by side with an 8-pixel gap.
    closeBounds = { x + 194, y + 12, 14, 14 };
    fields[valueField]->setBounds (x + 12, y + 48, 196, 28);
    fields[slot1Field]->setBounds (x + 12, y + 100, 94, 28);
    fields[slot2Field]->setBounds (x + 114, y + 100, 94, 28);
}

void DialValueEditCard::resized()
{
    layout();
}

void DialValueEditCard::mouseDown (const juce::MouseEvent& event)
{
    const auto position = event.getPosition();
    // A click inside the card only moves the focus, committing the focused field; a click on the
    // close box or outside commits every field and closes.
    if (cardBounds.contains (position) && !closeBounds.contains (position))
    {
        grabKeyboardFocus(); // the focused field commits as it loses the focus
        return;
    }
    commitAllFields();
    close();
}

bool DialValueEditCard::keyPressed (const juce::KeyPress& key)
{
    if (isPlainEscape (key))
    {
        // Escape closes without commitAllFields; only the focused field commits as the card hides.
        close();
        return true;
    }
    return false;
}

void DialValueEditCard::paint (juce::Graphics& g)
{
    const auto& colours = ui_core::tokens::colors();
    paintValueCardFrame (g, cardBounds, closeBounds, title, "Dial");

    const auto x = cardBounds.getX(), y = cardBounds.getY(), w = cardBounds.getWidth();
    g.setColour (colours.textSecondary);
    g.setFont (juce::Font (11.0f));
    g.drawText ("Value", juce::Rectangle<int> (x + 12, y + 32, w - 24, 14), juce::Justification::centred,
                false);

    // (220 - 32) / 2 gives 94, the depth fields' width, and the offsets 12 and 114 match their
    // layout.
    const auto captionWidth = (w - 32) / 2;
    for (int slot = 0; slot < 2; ++slot)
    {
        const auto assigned = slots[(size_t) slot].assigned;
        auto caption = "Mod " + juce::String (slot + 1);
        if (!assigned)
            caption << " (empty)";
        g.setColour (assigned ? colours.textSecondary : colours.textDisabled);
        g.drawText (caption,
                    juce::Rectangle<int> (x + 12 + slot * (captionWidth + 8), y + 84, captionWidth, 14),
                    juce::Justification::centred, false);
    }
}
} // namespace ui_components
