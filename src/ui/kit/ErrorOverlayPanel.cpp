/*
 * Draws an error box over the panel's whole area and turns any click into an onDismiss call. The
 * constructor fills a default style, and each setter stores its value and repaints. getBoxBounds
 * sizes the box from the panel width and the texts: a glyph arrangement measures the title and a
 * wrapped layout measures the message. paint lays out the same rows inside that box, so the drawn
 * text fits the height that was computed.
 */
#include "ui/kit/ErrorOverlayPanel.h"

#include "ui/kit/WrappedText.h"

#include <algorithm>
#include <cmath>

namespace ui_core
{
namespace
{
// Floor for the box width: in a window narrower than 232 pixels the box stops shrinking and eats
// into the margin.
constexpr int minBoxWidth = 200;
constexpr int windowMargin = 32; // the box keeps this much of the window free when it can
constexpr float messageLineSpacing = 1.2f;
} // namespace

ErrorOverlayPanel::ErrorOverlayPanel()
{
    style.backdropColour = juce::Colour (0x73000000);
    style.boxColour = juce::Colour (0xff242424);
    style.boxBorderColour = juce::Colour (0xff333333);
    style.cornerRadius = 12.0f;
    style.borderWidth = 1.0f;
    style.maxBoxWidth = 420;
    style.boxPadding = 24;
    style.titleGap = 8;
    style.titleColour = juce::Colour (0xffb3b3b3);
    style.titleFont = juce::Font (16.0f);
    style.messageColour = juce::Colour (0xff6b6b6b);
    style.messageFont = juce::Font (12.0f);

    // Clicks land on the panel itself and never on children, so every press reaches mouseDown.
    setInterceptsMouseClicks (true, false);
    setAlwaysOnTop (true);
}

ErrorOverlayPanel::~ErrorOverlayPanel() = default;

void ErrorOverlayPanel::setStyle (const ErrorOverlayStyle& newStyle)
{
    style = newStyle;
    repaint();
}

void ErrorOverlayPanel::setTitle (const juce::String& newTitle)
{
    title = newTitle;
    repaint();
}

void ErrorOverlayPanel::setMessage (const juce::String& newMessage)
{
    message = newMessage;
    repaint();
}

int ErrorOverlayPanel::titleHeight() const
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (style.titleFont, title, 0.0f, 0.0f);
    // Height of the glyphs' bounding box with whitespace included, rounded up so the row never
    // clips the text.
    return (int) std::ceil (glyphs.getBoundingBox (0, -1, true).getHeight());
}

juce::TextLayout ErrorOverlayPanel::messageLayout (float width) const
{
    return layoutWrappedText (message, style.messageFont, style.messageColour, width, messageLineSpacing);
}

juce::Rectangle<int> ErrorOverlayPanel::getBoxBounds() const
{
    const auto width = getWidth();
    const auto height = getHeight();
    // The window width less the margin, capped by maxBoxWidth and floored at minBoxWidth; e.g. a
    // 300-wide window gives min (268, 420) = 268, and a 150-wide one gives 200.
    const auto boxWidth = std::max (minBoxWidth, std::min (width - windowMargin, style.maxBoxWidth));
    const auto innerWidth = boxWidth - 2 * style.boxPadding;

    auto boxHeight = 2 * style.boxPadding;
    if (title.isNotEmpty())
        boxHeight += titleHeight() + style.titleGap;
    if (message.isNotEmpty())
        boxHeight += (int) std::ceil (messageLayout ((float) std::max (0, innerWidth)).getHeight());

    // Integer halves centre the box; a box taller or wider than the panel gets a negative origin
    // and spills past both edges.
    return { width / 2 - boxWidth / 2, height / 2 - boxHeight / 2, boxWidth, boxHeight };
}

void ErrorOverlayPanel::mouseDown (const juce::MouseEvent&)
{
    if (onDismiss)
        onDismiss();
}

void ErrorOverlayPanel::paint (juce::Graphics& g)
{
    g.fillAll (style.backdropColour);

    const auto box = getBoxBounds();
    g.setColour (style.boxColour);
    g.fillRoundedRectangle (box.toFloat(), style.cornerRadius);
    g.setColour (style.boxBorderColour);
    g.drawRoundedRectangle (box.toFloat().reduced (style.borderWidth / 2.0f), style.cornerRadius,
                            style.borderWidth);

    auto inner = box.reduced (style.boxPadding);
    if (title.isNotEmpty())
    {
        // Each row is clamped to what is left of the padded area, so removeFromTop never takes
        // more than remains.
        const auto rowHeight = std::min (inner.getHeight(), titleHeight());
        g.setColour (style.titleColour);
        g.setFont (style.titleFont);
        g.drawText (title, inner.removeFromTop (rowHeight), juce::Justification::centredLeft, true);
        inner.removeFromTop (std::min (inner.getHeight(), style.titleGap));
    }
    if (message.isNotEmpty())
        messageLayout ((float) inner.getWidth()).draw (g, inner.toFloat());
}
} // namespace ui_core
