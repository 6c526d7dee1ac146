#include "ui/presets/LoadingSpinner.h"

#include "ui/kit/ColorTokens.h"
#include "ui/kit/TextStyle.h"

namespace Gui
{
namespace
{
// Palette entries: primary step 6 for the arc, neutral step 5 for the caption.
constexpr std::size_t arcEntry = 54;
constexpr std::size_t captionEntry = 11;
constexpr float maxRadius = 18.0f;
constexpr float minRadius = 2.0f; // below this the arc is no more than a dot
constexpr float arcThickness = 2.5f;
constexpr float arcSweep = 1.5f * juce::MathConstants<float>::pi;
constexpr float captionBlockHeight = 28.0f;
constexpr float captionGap = 10.0f;
constexpr int captionHeight = 18;
} // namespace

LoadingSpinner::LoadingSpinner()
{
    setVisible (false);
    setInterceptsMouseClicks (false, false);
}

LoadingSpinner::~LoadingSpinner()
{
    stopTimer();
}

void LoadingSpinner::setActive (bool on)
{
    if (on == active)
        return;
    active = on;

    if (!on)
    {
        // A scheduled show check stays on the clock: it finds the spinner off and stops there, so
        // an off-on within the delay still shows at the first activation's check.
        if (!pendingShow)
            stopTimer();
        setVisible (false);
        return;
    }

    if (isVisible() || pendingShow)
        return;
    // The spinner's own timer times the show, so nothing scheduled outlives it.
    pendingShow = true;
    startTimer (showDelayMs);
}

void LoadingSpinner::setText (const juce::String& newCaption)
{
    caption = newCaption;
    if (isVisible())
        repaint();
}

void LoadingSpinner::timerCallback()
{
    if (pendingShow)
    {
        pendingShow = false;
        if (!active)
        {
            stopTimer();
            return;
        }
        setVisible (true);
        toFront (false);
        startTimer (frameIntervalMs);
        return;
    }

    angle += angleStep;
    if (angle > juce::MathConstants<float>::twoPi)
        angle -= juce::MathConstants<float>::twoPi;
    repaint();
}

void LoadingSpinner::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    if (width <= 0.0f || height <= 0.0f)
        return;
    const float radius = juce::jmin (juce::jmin (width, height) * 0.25f, maxRadius);
    if (radius < minRadius)
        return;

    // The arc and the caption under it are centred together.
    const float blockHeight = 2.0f * radius + (caption.isNotEmpty() ? captionBlockHeight : 0.0f);
    const float centreX = width / 2.0f;
    const float centreY = height / 2.0f - blockHeight / 2.0f + radius;

    juce::Path arc;
    arc.addCentredArc (centreX, centreY, radius, radius, 0.0f, angle, angle + arcSweep, true);
    const auto& palette = ui_core::tokens::colors();
    g.setColour (palette[arcEntry]);
    g.strokePath (arc, juce::PathStrokeType (arcThickness, juce::PathStrokeType::curved,
                                             juce::PathStrokeType::rounded));

    if (caption.isEmpty())
        return;
    g.setColour (palette[captionEntry]);
    g.setFont (ui_core::tokens::resolveTextStyle (ui_core::tokens::captionText).font);
    g.drawText (caption, 0, juce::roundToInt (centreY + radius + captionGap), juce::roundToInt (width),
                captionHeight, juce::Justification::centred, true);
}
} // namespace Gui
