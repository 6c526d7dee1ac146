/*
 * Implements a slider that paints its own caption and value and handles the mouse itself. A press
 * records a start point. A drag of at least three pixels turns into value changes through the
 * slider's proportion mapping, and a press released without a drag opens a TextEditor child
 * instead. The hovered, dragging and editing flags pick the colours in paint, and editing hides
 * the text rows, because the editor covers the same padded area. Dragged values and committed text
 * both go through setValue with synchronous notification, which reaches valueChanged and so
 * onValueChange.
 */
#include "ui/kit/NumberBox.h"

#include <algorithm>
#include <cmath>

namespace ui_core
{
namespace
{
// Intervals at least this close to 1 count as whole numbers.
constexpr double wholeInterval = 0.999999999;
// Pixels of vertical movement before a press becomes a drag.
constexpr int dragThreshold = 3;

// Turns a 0 to 1 alpha into a byte: values below 0 count as 0, and 1 or more gives 255. For
// example, 0.5 gives round(127.5) = 128.
juce::uint8 alphaByte (float alpha)
{
    return alpha >= 1.0f ? (juce::uint8) 255
                         : (juce::uint8) juce::roundToInt (std::max (0.0f, alpha) * 255.0f);
}

// Decimals of a fractional value: enough to show two significant digits of a value below 1.
int decimalsFor (double value)
{
    const auto magnitude = std::abs (value);
    // For 0.05, log10 is about -1.3 and its floor is -2, which gives 3 decimals (0.050). For 0.5
    // the floor is -1, which gives 2. Zero and magnitudes of 1 or more get a single decimal, and
    // the clamp caps very small values at 9.
    if (magnitude > 0.0 && magnitude < 1.0)
        return std::clamp (1 - (int) std::floor (std::log10 (magnitude)), 1, 9);
    return 1;
}
} // namespace

NumberBox::NumberBox (juce::String labelText)
    : label (std::move (labelText))
{
    // There is no text box, since paint draws the value and the overridden mouse handlers change
    // it. The default range is 0 to 1024 in whole steps.
    setSliderStyle (juce::Slider::LinearVertical);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setRange (0.0, 1024.0, 1.0);
    setValue (0.0, juce::dontSendNotification);
    setSize (80, 40);
}

// unique_ptr::reset clears the stored pointer before deleting, so a focus-lost callback fired
// during the deletion finds editor null and returns early.
NumberBox::~NumberBox()
{
    // The editor goes without committing.
    editor.reset();
}

void NumberBox::setStyle (const NumberBoxStyle& newStyle)
{
    if (newStyle == style)
        return;
    style = newStyle;
    // The suffix is kept apart so getValueText can append it. A valueFormatter bypasses it.
    suffix = style.unitSuffix;
    repaint();
}

void NumberBox::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void NumberBox::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void NumberBox::mouseDown (const juce::MouseEvent& e)
{
    // This only records the starting point, so a click can still become a text edit in mouseUp.
    if (!isEnabled() || editing)
        return;
    dragStartY = e.y;
    dragStartValue = getValue();
    dragging = false;
    fineMode = e.mods.isShiftDown();
    repaint();
}

void NumberBox::mouseDrag (const juce::MouseEvent& e)
{
    if (editing || !isEnabled())
        return;

    // Pressing or releasing Shift mid-drag continues from where the value is, so it never jumps.
    if (dragging && e.mods.isShiftDown() != fineMode)
    {
        dragStartY = e.y;
        dragStartValue = getValue();
        fineMode = e.mods.isShiftDown();
    }

    // Positive when the mouse moved up, so dragging up raises the value.
    const auto delta = dragStartY - e.y;
    if (!dragging)
    {
        // Until the pointer has moved three pixels either way the press stays a click. Crossing
        // that distance fires onDragStart once per drag.
        if (std::abs (delta) < dragThreshold)
            return;
        dragging = true;
        if (onDragStart)
            onDragStart();
        repaint();
    }

    // Dividing by 0.1 makes the fine sensitivity ten times larger. A full range takes sensitivity
    // × 100 pixels: with a sensitivity of 2, moving up 50 pixels adds 0.25 of the range, and with
    // Shift only 0.025.
    const auto sensitivity = fineMode ? (double) style.dragSensitivity / 0.1 : (double) style.dragSensitivity;
    const auto lo = getMinimum();
    const auto hi = getMaximum();
    auto value = dragStartValue;
    // Going through the slider's proportion honours a skewed range. An empty range, or a
    // sensitivity of zero or less, leaves the start value.
    if (hi > lo && sensitivity > 0.0)
    {
        const auto proportion =
            valueToProportionOfLength (dragStartValue) + (double) delta / (sensitivity * 100.0);
        value = proportionOfLengthToValue (std::clamp (proportion, 0.0, 1.0));
    }
    // The upper bound uses max so clamp never sees hi below lo. Snapping to the interval
    // afterwards puts the value on the slider's step grid.
    value = std::clamp (value, lo, std::max (lo, hi));
    const auto interval = getInterval();
    if (interval > 0.0)
        value = std::round (value / interval) * interval;
    setValue (value, juce::sendNotificationSync);
}

void NumberBox::mouseUp (const juce::MouseEvent& e)
{
    if (editing)
        return;
    const auto dragBegan = dragging;
    dragging = false;
    // A press that never crossed the threshold and was not reported as dragged opens the editor. A
    // real drag ends with onDragEnd instead.
    if (!dragBegan && !e.mouseWasDraggedSinceMouseDown() && isEnabled())
        startTextEditing();
    else if (dragBegan && onDragEnd)
        onDragEnd();
    repaint();
}

void NumberBox::mouseDoubleClick (const juce::MouseEvent&)
{
    if (!editing && isEnabled())
        startTextEditing();
}

void NumberBox::valueChanged()
{
    // Every notifying setValue lands here, including each drag step and each committed edit, so
    // onValueChange can fire many times during one drag.
    if (onValueChange)
        onValueChange ((int) getValue());
    repaint();
}

void NumberBox::startTextEditing()
{
    if (editing)
        return;
    editing = true;

    editor = std::make_unique<juce::TextEditor>();
    editor->setFont (style.valueFont);
    editor->setColour (juce::TextEditor::textColourId, style.editTextColour);
    editor->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    editor->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor->setJustification (juce::Justification::centred);

    // Fractional ranges allow two more characters, and a negative minimum allows one more for the
    // sign. With both, that is up to 8 characters drawn from digits, the point and the minus. The
    // start text uses 2 decimals for fractional ranges and a rounded integer otherwise.
    const auto fractional = getInterval() < wholeInterval;
    const auto negative = getMinimum() < 0.0;
    const auto maxLength = 5 + (fractional ? 2 : 0) + (negative ? 1 : 0);
    editor->setInputRestrictions (maxLength, negative ? "0123456789.-" : "0123456789.");
    editor->setText (fractional ? juce::String (getValue(), 2) : juce::String (juce::roundToInt (getValue())),
                     false);
    // Selecting all means the first keystroke replaces the old value.
    editor->selectAll();

    editor->setBounds (textArea());
    addAndMakeVisible (*editor);
    // Focus is taken so typing goes to the editor at once. The lambdas below send Return and loss
    // of focus to a commit, and Escape to a cancel.
    editor->grabKeyboardFocus();

    editor->onReturnKey = [this] { finishEditing (true); };
    editor->onFocusLost = [this] { finishEditing (true); };
    editor->onEscapeKey = [this] { finishEditing (false); };
    repaint();
}

void NumberBox::finishEditing (bool commit)
{
    if (!editing || editor == nullptr)
        return;

    if (commit)
    {
        // Text that is not a number reads as 0, which then lands inside the range.
        auto value = editor->getText().getDoubleValue();
        // Snapping happens before the clamp, so the range bounds win. For example, -3 in a 0 to 10
        // range becomes 0.
        const auto interval = getInterval();
        if (interval > 0.0)
            value = std::round (value / interval) * interval;
        value = std::clamp (value, getMinimum(), std::max (getMinimum(), getMaximum()));
        setValue (value, juce::sendNotificationSync);
    }

    // Cleared before the editor goes, so that its own loss of focus finds nothing to finish.
    auto closing = std::move (editor);
    editing = false;
    closing.reset();
    repaint();
}

juce::Rectangle<int> NumberBox::textArea() const
{
    // The editor and both text rows share this padded area.
    return getLocalBounds().reduced (style.paddingX, style.paddingY);
}

void NumberBox::resized()
{
    // The typing editor keeps the bounds it opened with.
}

juce::String NumberBox::getValueText() const
{
    if (valueFormatter)
        return valueFormatter (getValue());
    // Whole intervals show a rounded integer. Others use decimalsFor, so 0.05 with the suffix "ms"
    // reads 0.050ms.
    if (getInterval() >= wholeInterval)
        return juce::String (juce::roundToInt (getValue())) + suffix;
    return juce::String (getValue(), decimalsFor (getValue())) + suffix;
}

void NumberBox::paint (juce::Graphics& g)
{
    const auto enabled = isEnabled();
    const auto textAlpha = enabled ? 1.0f : 0.4f;

    auto background = style.backgroundColour;
    auto backgroundAlpha = style.backgroundAlpha;
    auto border = style.borderColour;
    auto borderAlpha = style.borderAlpha;
    // Editing takes precedence over dragging, and dragging over hovering. A disabled box always
    // keeps the plain colours.
    if (enabled && editing)
    {
        background = style.editBackgroundColour;
        backgroundAlpha = style.editBackgroundAlpha;
        border = style.editBorderColour;
        borderAlpha = style.editBorderAlpha;
    }
    else if (enabled && dragging)
    {
        background = style.dragBackgroundColour;
        backgroundAlpha = style.dragBackgroundAlpha;
        border = style.hoverBorderColour;
        borderAlpha = style.hoverBorderAlpha;
    }
    else if (enabled && hovered)
    {
        background = style.hoverBackgroundColour;
        backgroundAlpha = style.hoverBackgroundAlpha;
        border = style.hoverBorderColour;
        borderAlpha = style.hoverBorderAlpha;
    }

    const auto bounds = getLocalBounds().toFloat();
    // An alpha of zero or less skips the fill, or the stroke, entirely.
    if (backgroundAlpha > 0.0f)
    {
        g.setColour (background.withAlpha (alphaByte (backgroundAlpha)));
        g.fillRoundedRectangle (bounds, style.cornerRadius);
    }
    if (borderAlpha > 0.0f)
    {
        g.setColour (border.withAlpha (alphaByte (borderAlpha)));
        g.drawRoundedRectangle (bounds, style.cornerRadius, style.borderWidth);
    }

    // While editing, the TextEditor child shows the value, so neither text row is drawn.
    if (editing)
        return;

    const auto area = textArea();
    const auto h = area.getHeight();
    // The caption takes half of what remains after the gap. A text area 30 high with a gap of 4
    // gives a caption row of 13, the gap of 4 and a value row of 13. If the gap exceeds the
    // height, the caption row is 0 and the value row is 0.
    const auto labelHeight = std::max (0, std::min (h, (h - style.labelGap) / 2));
    const auto gap = std::min (h - labelHeight, style.labelGap);
    const juce::Rectangle<int> labelRow (area.getX(), area.getY(), area.getWidth(), labelHeight);
    const juce::Rectangle<int> valueRow (area.getX(), area.getY() + labelHeight + gap, area.getWidth(),
                                         h - labelHeight - gap);

    const juce::Justification justification (style.justification);
    if (label.isNotEmpty())
    {
        g.setFont (style.labelFont);
        g.setColour (style.labelColour.withMultipliedAlpha (textAlpha));
        // The label is stored as given and upper-cased only when drawn.
        g.drawText (label.toUpperCase(), labelRow, justification, true);
    }

    g.setFont (style.valueFont);
    g.setColour (style.valueColour.withMultipliedAlpha (textAlpha));
    g.drawText (getValueText(), valueRow, justification, true);
}
} // namespace ui_core
