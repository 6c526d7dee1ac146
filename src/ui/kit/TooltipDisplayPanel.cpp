/*
 * Runs a timer-driven loop that updates and scrolls a one-line help text. On each tick it collects
 * the text, first from textProvider and then from the hovered tooltip. A changed text resets the
 * scroll state and returns the timer to the 100 ms poll rate. Text wider than the padded bar
 * switches the timer to 33 ms ticks. It holds, moves one pixel per tick to the end, holds again
 * and jumps back. paint reads currentText and scrollOffset to draw the clipped, shifted text.
 */
#include "ui/kit/TooltipDisplayPanel.h"

#include <algorithm>
#include <cmath>

namespace ui_core
{
TooltipDisplayPanel::TooltipDisplayPanel()
{
    setInterceptsMouseClicks (false, false);
    startTimer (pollMs);
}

TooltipDisplayPanel::~TooltipDisplayPanel()
{
    // Stops the timer so no callback can reach a panel that is being destroyed.
    stopTimer();
}

void TooltipDisplayPanel::setStyle (const TooltipDisplayStyle& newStyle)
{
    style = newStyle;
    repaint();
}

float TooltipDisplayPanel::textWidth() const
{
    return style.font.getStringWidthFloat (currentText);
}

juce::String TooltipDisplayPanel::findHoveredTooltip() const
{
    if (sourceComponent == nullptr)
        return {};
    const auto mouse = juce::Desktop::getMousePosition();
    // The screen position of the mouse is turned into source-local coordinates, so the search
    // starts from the deepest component under that point.
    const auto local = sourceComponent->getLocalPoint (nullptr, mouse);
    // The walk goes up through parents and may end at the source itself; with no tooltip client on
    // the way, the result is empty.
    for (auto* c = sourceComponent->getComponentAt (local); c != nullptr; c = c->getParentComponent())
        if (auto* client = dynamic_cast<juce::TooltipClient*> (c))
            return client->getTooltip();
    return {};
}

void TooltipDisplayPanel::timerCallback()
{
    auto text = textProvider ? textProvider() : juce::String();
    if (text.isEmpty())
        text = findHoveredTooltip();

    if (text != currentText)
    {
        currentText = text;
        scrollOffset = 0.0f;
        holdCounter = 0;
        scrolling = false;
        // Text changes can arrive mid-scroll, while the timer runs at scroll speed, so the poll
        // rate is restored here.
        startTimer (pollMs);
        repaint();
        return;
    }
    if (currentText.isEmpty())
        return;

    // For example, 250-pixel text in a 220-pixel bar with paddingX 10 gives an overflow of 250 -
    // 200 = 50 pixels.
    const auto overflow = textWidth() - (float) (getWidth() - 2 * style.paddingX);
    if (overflow <= 0.0f)
    {
        // If the bar grew or the text now fits, scrolling ends and the timer drops back to the
        // poll rate.
        if (scrolling)
        {
            scrolling = false;
            scrollOffset = 0.0f;
            startTimer (pollMs);
        }
        return;
    }

    if (!scrolling)
    {
        scrolling = true;
        scrollOffset = 0.0f;
        // 60 ticks of 33 ms give a pause of about 2 s before the first pixel moves.
        holdCounter = holdTicks;
        startTimer (scrollTickMs);
    }

    if (holdCounter > 0)
    {
        // A pause at the start or at the end; after the end pause the text jumps back.
        if (--holdCounter == 0 && scrollOffset >= overflow)
        {
            scrollOffset = 0.0f;
            holdCounter = holdTicks;
            repaint();
        }
        return;
    }

    scrollOffset += 1.0f;
    if (scrollOffset >= overflow)
    {
        // The offset is held at the overflow so the text's right end lines up with the padding.
        // With 50 pixels of overflow, this takes 50 ticks, about 1.65 s.
        scrollOffset = overflow;
        holdCounter = holdTicks;
    }
    repaint();
}

void TooltipDisplayPanel::paint (juce::Graphics& g)
{
    // The colour's own alpha is scaled by the opacity and kept within 0 to 255: 255 × 0.85 rounds
    // to 217.
    const auto alpha = std::min (
        255, juce::roundToInt ((float) style.backgroundColour.getAlpha() * style.backgroundOpacity));
    const auto background = style.backgroundColour.withAlpha ((juce::uint8) std::max (0, alpha));
    g.setColour (background);
    if (style.cornerRadius > 0.0f)
    {
        const auto bounds = getLocalBounds().toFloat();
        g.fillRoundedRectangle (bounds, style.cornerRadius);
        // A border is drawn only on the rounded shape; with a zero radius, the plain fill has
        // none.
        if (style.borderWidth > 0.0f)
        {
            g.setColour (style.borderColour);
            g.drawRoundedRectangle (bounds.reduced (style.borderWidth / 2.0f), style.cornerRadius,
                                    style.borderWidth);
        }
    }
    else
    {
        g.fillAll();
    }

    if (currentText.isEmpty())
        return;

    g.setColour (style.textColour);
    g.setFont (style.font);
    const juce::Rectangle<int> textArea (style.paddingX, 0, std::max (0, getWidth() - 2 * style.paddingX),
                                         std::max (0, getHeight()));
    const auto width = textWidth();
    // Text that fits is drawn without the clip or the offset.
    if (width <= (float) textArea.getWidth())
    {
        g.drawText (currentText, textArea, juce::Justification::centredTop, false);
        return;
    }

    juce::Graphics::ScopedSaveState saved (g);
    // Clipping to the padded area hides the parts of the shifted text that lie beyond the padding.
    // With offset 50 and paddingX 10, the text starts at x = -40.
    g.reduceClipRegion (textArea);
    // Rounded up: a rectangle narrower than the text would drop its last glyph.
    g.drawText (currentText,
                juce::Rectangle<int> (juce::roundToInt ((float) style.paddingX - scrollOffset), 0,
                                      (int) std::ceil (width), textArea.getHeight()),
                juce::Justification::centredLeft, false);
}
} // namespace ui_core
