/*
 * Lets the user type a lane's base and depth on a card that covers its parent. showFor records the
 * lane and values, fills each field with three-decimal text and focuses one field. Return, Escape
 * in a field, focus loss, and clicks outside the card or on its close box all go through
 * commitBase or commitDepth. Those parse, clamp and report only changed values. laneIndex is the
 * open state: at -1 every commit does nothing. close therefore hides the card before clearing it,
 * and the destructor clears it first.
 */
#include "ui/curve_editor/LaneValueEditCard.h"

#include "formats/DecimalNumber.h"
#include "ui/kit/ColorTokens.h"
#include "ui/kit/ValueCardFrame.h"

#include <algorithm>
#include <utility>

namespace transfer_function_editor
{
namespace
{
constexpr int margin = 2;             // the card keeps this far from the edges
constexpr int minYForCardAbove = 112; // a fader this far down has room for the card above it
constexpr int gapToAnchor = 6;
constexpr int maxTextLength = 12;
const char* const allowedCharacters = "0123456789.-+eE";

} // namespace

// A nonzero reading is a number outright. A zero reading counts only if the text consists of
// zero-like characters or starts with +, -, . or 0. So "abc", read as 0, is rejected, and its
// value is reported as 0.
CardNumber parseCardNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
        return {};
    const auto value = plugin_preset::readDecimalNumber (trimmed);
    const auto valid =
        value != 0.0 || trimmed.containsOnly ("0.-+ ") || juce::String ("+-.0").containsChar (trimmed[0]);
    return { valid, valid ? value : 0.0 };
}

LaneValueEditCard::LaneValueEditCard()
    : baseField (std::make_unique<ui_core::TextEditor> ("LaneCardBase"))
    , depthField (std::make_unique<ui_core::TextEditor> ("LaneCardDepth"))
{
    setVisible (false);
    setWantsKeyboardFocus (true);
    setInterceptsMouseClicks (true, true);

    const auto style = ui_components::valueCardFieldStyle();
    for (auto* field : { baseField.get(), depthField.get() })
    {
        field->setStyle (style);
        field->setInputRestrictions (maxTextLength, allowedCharacters);
        addChildComponent (*field);
    }

    // close then hides the card. The resulting focus loss commits this field again, but its text
    // now equals the shown text, so nothing is reported twice.
    baseField->onReturn = [this]
    {
        commitBase();
        close();
    };
    depthField->onReturn = [this]
    {
        commitDepth();
        close();
    };
    // Escape keeps what was typed into the field it was pressed in, as a focus change would.
    baseField->onEscape = [this]
    {
        commitBase();
        close();
    };
    depthField->onEscape = [this]
    {
        commitDepth();
        close();
    };
    // Leaving a field, by clicking elsewhere in the card or focusing the other field, commits what
    // it holds.
    baseField->onLostFocus = [this] { commitBase(); };
    depthField->onLostFocus = [this] { commitDepth(); };
}

// Clearing laneIndex first makes any commit reached during teardown return at its guard.
LaneValueEditCard::~LaneValueEditCard()
{
    // No commits while the fields go.
    laneIndex = -1;
    baseField->onLostFocus = nullptr;
    depthField->onLostFocus = nullptr;
}

void LaneValueEditCard::showValue (ui_core::TextEditor& field, juce::String& shownText, double value)
{
    // Three decimals: 0.5 is shown as "0.500", and that text becomes the field's unchanged state.
    shownText = juce::String (value, 3);
    field.setText (shownText, false);
}

void LaneValueEditCard::showFor (int lane, bool focusDepth, juce::Rectangle<int> anchorBounds,
                                 const juce::String& newTitle, double base, double depth, bool depthEnabled)
{
    // Setting laneIndex makes isOpen true and lets commits through.
    laneIndex = lane;
    title = newTitle;
    baseValue = base;
    depthValue = depth;
    anchor = anchorBounds;
    isDepthEnabled = depthEnabled;

    {
        // Filling the fields must commit nothing.
        auto baseLostFocus = std::exchange (baseField->onLostFocus, nullptr);
        auto depthLostFocus = std::exchange (depthField->onLostFocus, nullptr);
        showValue (*baseField, shownBase, baseValue);
        showValue (*depthField, shownDepth, depthValue);
        // The callbacks are restored so that later focus changes commit again.
        baseField->onLostFocus = std::move (baseLostFocus);
        depthField->onLostFocus = std::move (depthLostFocus);
    }

    // A disabled depth field is also read-only and dimmed to half alpha; commitDepth checks
    // isDepthEnabled on its own as well.
    depthField->setEnabled (isDepthEnabled);
    depthField->setReadOnly (!isDepthEnabled);
    depthField->setAlpha (isDepthEnabled ? 1.0f : 0.5f);

    // Covering the whole parent lets mouseDown see clicks outside the card. layout then uses the
    // new size.
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
    layout();

    setVisible (true);
    toFront (false);
    baseField->setVisible (true);
    depthField->setVisible (true);

    // focusDepth is ignored while depth is disabled.
    auto& focused = focusDepth && isDepthEnabled ? *depthField : *baseField;
    focused.grabKeyboardFocus();
    focused.selectAll();
    repaint();
}

void LaneValueEditCard::close()
{
    // Returns while hidden, so onClosed fires once per showFor.
    if (!isVisible())
        return;
    // Hiding takes the focus from a focused field, which commits while the lane is still known.
    setVisible (false);
    baseField->setVisible (false);
    depthField->setVisible (false);
    laneIndex = -1;
    if (onClosed)
        onClosed();
}

void LaneValueEditCard::commitFields (bool shouldCommitBase, bool shouldCommitDepth)
{
    if (shouldCommitBase)
        commitBase();
    if (shouldCommitDepth)
        commitDepth();
}

void LaneValueEditCard::commitBase()
{
    // Base limits to [0, 1]. With baseValue 0.25, typing "1.7" shows "1.000" and reports (lane,
    // 1.0). Invalid text puts the last value back and reports nothing. An unchanged field returns
    // at once.
    if (laneIndex < 0 || baseField->getText() == shownBase)
        return;
    const auto typed = parseCardNumber (baseField->getText());
    if (!typed.valid)
    {
        showValue (*baseField, shownBase, baseValue);
        return;
    }
    const auto value = juce::jlimit (0.0, 1.0, typed.value);
    showValue (*baseField, shownBase, value);
    if (value != baseValue && onBaseCommitted)
    {
        baseValue = value;
        onBaseCommitted (laneIndex, value);
    }
}

void LaneValueEditCard::commitDepth()
{
    // Depth limits to [-1, 1], so "-3" shows "-1.000" and reports -1.0 if depth was different.
    if (laneIndex < 0 || !isDepthEnabled || depthField->getText() == shownDepth)
        return;
    const auto typed = parseCardNumber (depthField->getText());
    if (!typed.valid)
    {
        showValue (*depthField, shownDepth, depthValue);
        return;
    }
    const auto value = juce::jlimit (-1.0, 1.0, typed.value);
    showValue (*depthField, shownDepth, value);
    if (value != depthValue && onDepthCommitted)
    {
        depthValue = value;
        onDepthCommitted (laneIndex, value);
    }
}

juce::Rectangle<int> LaneValueEditCard::cardBoundsFor (juce::Rectangle<int> fader, int width, int height)
{
    // The card is centred on the fader, then kept 2 px inside. For a fader at x 300, width 40, in
    // a 400-wide parent, x = 320 - 94 = 226 is capped at 400 - 188 - 2 = 210. A fader at y 150
    // puts the card at 150 - 104 - 6 = 40; a fader at y 20 puts it below.
    auto x = fader.getX() + fader.getWidth() / 2 - cardWidth / 2;
    x = x >= margin ? std::min (std::max (width - cardWidth - margin, margin), x) : margin;

    auto y = fader.getY() >= minYForCardAbove ? fader.getY() - cardHeight - gapToAnchor
                                              : fader.getBottom() + gapToAnchor;
    y = y >= margin ? std::min (std::max (height - cardHeight - margin, margin), y) : margin;
    return { x, y, cardWidth, cardHeight };
}

void LaneValueEditCard::layout()
{
    cardBounds = cardBoundsFor (anchor, getWidth(), getHeight());
    const auto x = cardBounds.getX(), y = cardBounds.getY();
    // Offsets assume the fixed 188 x 104 card: the close box sits at the top right, and the two
    // 78-wide fields sit side by side 8 px apart.
    closeBounds = { x + 162, y + 12, 14, 14 };
    baseField->setBounds (x + 12, y + 48, 78, 28);
    depthField->setBounds (x + 98, y + 48, 78, 28);
}

void LaneValueEditCard::mouseDown (const juce::MouseEvent& event)
{
    const auto position = event.getPosition();
    // A click on the card's background moves the focus onto the card itself.
    if (cardBounds.contains (position) && !closeBounds.contains (position))
    {
        grabKeyboardFocus(); // a focused field commits as it loses the focus
        return;
    }
    // The close box and a click outside both keep what was typed.
    commitFields (true, true);
    close();
}

bool LaneValueEditCard::keyPressed (const juce::KeyPress& key)
{
    // Escape reaching the card, rather than a field, closes without an explicit commit; a field
    // that had the focus already committed when it lost it.
    if (ui_components::isPlainEscape (key))
    {
        close();
        return true;
    }
    return false;
}

void LaneValueEditCard::paint (juce::Graphics& g)
{
    const auto& colours = ui_core::tokens::colors();
    ui_components::paintValueCardFrame (g, cardBounds, closeBounds, title, "Lane");

    const auto x = cardBounds.getX(), y = cardBounds.getY();
    g.setColour (colours.textSecondary);
    // (188 - 32) / 2 = 78, the fields' width, so each caption sits over its field at x + 12 and x
    // + 98.
    constexpr int captionWidth = (cardWidth - 32) / 2;
    g.setFont (juce::Font (11.0f));
    g.drawText ("Base", juce::Rectangle<int> (x + 12, y + 32, captionWidth, 14), juce::Justification::centred,
                false);
    g.setColour (isDepthEnabled ? colours.textSecondary : colours.textDisabled);
    g.drawText ("Depth", juce::Rectangle<int> (x + 12 + captionWidth + 8, y + 32, captionWidth, 14),
                juce::Justification::centred, false);
}
} // namespace transfer_function_editor
