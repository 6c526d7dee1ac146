/*
 * Shows three parameter values and tracks whether the user is engaged with the display. Audio-side
 * parameter callbacks write atomics and raise the dirty flag. The 33 ms refresh timer runs only
 * while the component is showing; each tick it copies the atomics into `shown` and repaints. The
 * 100 ms hover timer starts on mouseEnter and polls the pointer and the hold predicates. On each
 * switch of `engaged` it fires onEngaged or onDisengaged once, and it stops itself once
 * disengaged. paint splits the content into a label row and a value row of three columns, and pins
 * each number's right edge so changing digits do not shift it.
 */
#include "ui/kit/MixerDisplay.h"

#include <algorithm>
#include <cmath>

namespace ui_core
{
namespace
{
// Period of the hover poll that mouseEnter starts and timerCallback stops once the display is no
// longer engaged.
constexpr int hoverCheckMs = 100;
// How often arrived values reach the screen: about the display's frame rate.
constexpr int refreshMs = 33;
constexpr int columnGap = 4;

// Each radius is capped at half of its side, so the two lower curves never overlap; with width
// 152, height 40 and cornerRadius 30, rx is 30 and ry is 20. The 0.45 control-point factor bends
// each corner as a quarter ellipse.
juce::Path displayShape (float width, float height, float cornerRadius)
{
    // Square upper corners, rounded lower ones.
    const auto rx = std::min (width / 2.0f, cornerRadius);
    const auto ry = std::min (height / 2.0f, cornerRadius);
    juce::Path path;
    path.startNewSubPath (0.0f, 0.0f);
    path.lineTo (width, 0.0f);
    path.lineTo (width, height - ry);
    path.cubicTo (width, height - 0.45f * ry, width - 0.45f * rx, height, width - rx, height);
    path.lineTo (rx, height);
    path.cubicTo (0.45f * rx, height, 0.0f, height - 0.45f * ry, 0.0f, height - ry);
    path.closeSubPath();
    return path;
}
} // namespace

MixerDisplay::MixerDisplay (juce::AudioProcessorValueTreeState& parameterTree)
    : tree (parameterTree)
{
    // Listed in the same order as parameterIds, so index i pairs each ID with its atomic.
    std::atomic<float>* targets[] = { &inputGain, &outputGain, &mix };
    for (size_t i = 0; i < std::size (parameterIds); ++i)
    {
        // A parameter the tree does not have leaves its column at the initial value.
        if (auto* raw = tree.getRawParameterValue (parameterIds[i]))
        {
            // The current value is loaded before the listener is added.
            targets[i]->store (raw->load());
            tree.addParameterListener (parameterIds[i], this);
        }
    }
    // Seeded directly so the first paint shows real values; dirty stays false, so the first
    // refresh tick has nothing to copy.
    shown = { inputGain.load(), outputGain.load(), mix.load() };
    setSize (152, 40);
}

MixerDisplay::~MixerDisplay()
{
    // Both timers are stopped before the listeners are removed, so no tick runs while the object
    // is being torn down.
    stopTimer();
    refreshTimer.stopTimer();
    for (const auto* id : parameterIds)
        tree.removeParameterListener (id, this);
}

void MixerDisplay::setStyle (const MixerDisplayStyle& newStyle)
{
    if (newStyle == style)
        return;
    style = newStyle;
    repaint();
}

void MixerDisplay::parameterChanged (const juce::String& parameterID, float newValue)
{
    // An ID that matches none of the three stores nothing but still raises dirty, which costs one
    // extra repaint.
    if (parameterID == parameterIds[0])
        inputGain.store (newValue, std::memory_order_relaxed);
    else if (parameterID == parameterIds[1])
        outputGain.store (newValue, std::memory_order_relaxed);
    else if (parameterID == parameterIds[2])
        mix.store (newValue, std::memory_order_relaxed);
    // The release pairs with the exchange in refreshFromParameters: a raised flag carries its value.
    dirty.store (true, std::memory_order_release);
}

bool MixerDisplay::refreshFromParameters()
{
    // The flag is cleared as it is read. A change that lands after this exchange raises it again
    // and shows on the next tick.
    if (!dirty.exchange (false, std::memory_order_acquire))
        return false;
    shown = { inputGain.load (std::memory_order_relaxed), outputGain.load (std::memory_order_relaxed),
              mix.load (std::memory_order_relaxed) };
    repaint();
    return true;
}

void MixerDisplay::visibilityChanged()
{
    updateRefreshTimer();
}

void MixerDisplay::parentHierarchyChanged()
{
    updateRefreshTimer();
}

void MixerDisplay::updateRefreshTimer()
{
    // isShowing is false while this component or any parent is hidden or off the desktop, so
    // hidden displays do not tick.
    if (isShowing())
    {
        if (!refreshTimer.isTimerRunning())
        {
            refreshFromParameters(); // what arrived while hidden shows at once
            refreshTimer.startTimer (refreshMs);
        }
    }
    else
    {
        refreshTimer.stopTimer();
    }
}

void MixerDisplay::updateHoverState()
{
    // The pointer is polled rather than taken from events, so the check still works after
    // mouseExit.
    const auto mouse = getMouseXYRelative();
    const auto inside = getLocalBounds().contains (mouse);

    // Every predicate is asked every time: some track state while they are asked.
    bool held = false;
    for (const auto* check : { &holdCheck1, &holdCheck2, &holdCheck3 })
        if (*check && (*check)())
            held = true;

    // Callbacks fire only on a change of `engaged`, never on repeated checks in the same state.
    if (inside || held)
    {
        if (engaged)
            return;
        engaged = true;
        if (onEngaged)
            onEngaged();
        repaint();
    }
    else
    {
        if (!engaged)
            return;
        engaged = false;
        if (onDisengaged)
            onDisengaged();
        repaint();
    }
}

void MixerDisplay::setEngaged (bool shouldBeEngaged)
{
    if (shouldBeEngaged == engaged)
        return;
    engaged = shouldBeEngaged;
    repaint();
}

// Once disengaged the poll stops, so a hold predicate that turns true later has no effect until
// the next mouseEnter or an external updateHoverState call.
void MixerDisplay::timerCallback()
{
    updateHoverState();
    if (!engaged)
        stopTimer();
}

void MixerDisplay::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
    // Starting an already running timer restarts its interval.
    startTimer (hoverCheckMs);
    // Checked at once so engagement does not wait for the first 100 ms tick.
    updateHoverState();
}

void MixerDisplay::mouseExit (const juce::MouseEvent&)
{
    // Engagement is left to the timer, so that moving onto the mixer panel keeps it.
    hovered = false;
    repaint();
}

void MixerDisplay::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void MixerDisplay::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    repaint();
}

juce::String MixerDisplay::formatGain (float decibels)
{
    // Single precision throughout: -12.45f times 10 is exactly -124.5, which rounds away from zero.
    auto tenths = std::round (decibels * 10.0f);
    // Example: -0.04 times 10 rounds to -0.0, which compares equal to 0.0f and is replaced by
    // positive zero, giving "0.0".
    if (tenths == 0.0f)
        tenths = 0.0f; // no "-0.0"
    return juce::String (tenths / 10.0f, 1);
}

juce::String MixerDisplay::formatMix (float percent)
{
    // The default rounding mode takes halves to the even neighbour.
    return juce::String ((int) std::nearbyint (percent));
}

void MixerDisplay::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto shape = displayShape (width, height, style.cornerRadius);
    // `engaged` can outlast the pointer leaving, so the hot look stays while a hold predicate
    // keeps the display engaged.
    const auto hot = hovered || engaged;

    // The pressed colour takes precedence over the hot colour.
    if (pressed)
        g.setColour (style.backgroundPressedColour.withAlpha (style.backgroundPressedAlpha));
    else if (hot)
        g.setColour (style.backgroundHotColour.withAlpha (style.backgroundHotAlpha));
    else
        g.setColour (style.backgroundColour.withAlpha (style.backgroundAlpha));
    g.fillPath (shape);

    if (hot)
    {
        g.setColour (style.borderColour.withAlpha (style.borderAlpha));
        g.strokePath (shape, juce::PathStrokeType (style.borderWidth, juce::PathStrokeType::mitered,
                                                   juce::PathStrokeType::butt));
    }

    // Grid: a label row over a value row, three columns 4 pixels apart.
    auto contentWidth = std::max (0, getWidth() - 2 * style.paddingX);
    if (contentWidth < 1)
        contentWidth = 0;
    const auto contentHeight = std::max (0, getHeight() - 2 * style.paddingY);
    // Example: a content height of 28 gives a label row of 14, a gap of 2 and a value row of 12. A
    // content height of 1 gives 0, 1 and 0.
    const auto labelHeight = contentHeight / 2;
    const auto gap = std::min (contentHeight - labelHeight, 2);
    const auto valueY = style.paddingY + labelHeight + gap;
    const auto valueHeight = contentHeight - labelHeight - gap;
    // Integer division: a content width of 140 gives columns of 44, and a width of 6 gives (6 - 8)
    // / 3, which truncates to 0.
    const auto columnWidth = (contentWidth - 2 * columnGap) / 3;

    int columnX[3], columnW[3];
    auto left = contentWidth;
    auto x = style.paddingX;
    // Hands out at most the pixels still left and never a negative width, so a narrow display
    // shrinks the columns and gaps to zero instead of overlapping them.
    auto take = [&left] (int wanted)
    {
        const auto taken = std::clamp (wanted, 0, std::max (0, left));
        left -= taken;
        return taken;
    };
    columnW[0] = take (columnWidth);
    columnX[0] = x;
    x += columnW[0] + take (columnGap);
    columnW[1] = take (columnWidth);
    columnX[1] = x;
    x += columnW[1] + take (columnGap);
    columnX[2] = x;
    // The last column takes whatever is left, including the division remainder; a content width of
    // 141 gives columns of 44, 44 and 45.
    columnW[2] = take (left);

    static const char* const labels[] = { "IN", "OUT", "MIX" };
    g.setFont (style.labelFont);
    g.setColour (style.labelColour);
    for (int i = 0; i < 3; ++i)
        g.drawText (labels[i], juce::Rectangle<int> (columnX[i], style.paddingY, columnW[i], labelHeight),
                    juce::Justification::centred, true);

    auto valueColumn = [&] (int i)
    { return juce::Rectangle<int> (columnX[i], valueY, columnW[i], valueHeight); };
    // The reserve strings set the width the number's anchor is computed from. Gains use "-36.0";
    // the mix uses "188" and percent alignment.
    drawValue (g, valueColumn (0), formatGain (shown.inputGain), "dB", "-36.0", false);
    drawValue (g, valueColumn (1), formatGain (shown.outputGain), "dB", "-36.0", false);
    drawValue (g, valueColumn (2), formatMix (shown.mix), "%", "188", true);
}

void MixerDisplay::drawValue (juce::Graphics& g, juce::Rectangle<int> column, const juce::String& value,
                              const juce::String& unit, const juce::String& reserve,
                              bool percentAlignment) const
{
    // The number is right-aligned at a place that does not move as its digits change: the widest
    // text it may show is reserved.
    const auto valueWidth = style.valueFont.getStringWidthFloat (value);
    // With no reserve the value itself is used, so the anchor then moves as the value's width
    // changes.
    const auto& reserved = reserve.isNotEmpty() ? reserve : value;
    const auto reserveWidth = style.valueFont.getStringWidthFloat (reserved);
    // A value wider than its reserve pushes the anchor out rather than being cut off.
    const auto numberWidth = std::max (valueWidth, reserveWidth);
    const auto unitWidth = style.unitFont.getStringWidthFloat (unit);
    const auto unitGap = 0.15f * style.unitFont.getHeight();
    const auto centre = column.toFloat().getCentre();

    float right;
    if (percentAlignment)
    {
        // The right edge sits one average character width of the reserve right of centre; with
        // reserve "188", right is centre.x + numberWidth / 3. Texts shorter than two characters
        // count as one, which avoids dividing by zero.
        const auto characters = reserved.length() < 2 ? 1 : reserved.length();
        right = centre.x + numberWidth / (float) characters;
    }
    else
    {
        // Number, gap and unit are centred as one group. Example: numberWidth 30, unitGap 1.5 and
        // unitWidth 12 make a 43.5-wide group, so right = centre.x + 8.25.
        right = centre.x - (unitGap + numberWidth + unitWidth) / 2.0f + numberWidth;
    }
    // Glyphs span from baseline minus ascent to baseline plus descent, so this baseline puts the
    // middle of that span on the column's centre line.
    const auto baseline = centre.y + (style.valueFont.getAscent() - style.valueFont.getDescent()) / 2.0f;
    const auto baselineY = juce::roundToInt (baseline);

    g.setFont (style.valueFont);
    g.setColour (style.valueColour);
    // The value ends at `right`, and the unit starts unitGap after it.
    g.drawSingleLineText (value, juce::roundToInt (right - valueWidth), baselineY);
    g.setFont (style.unitFont);
    g.setColour (style.unitColour);
    g.drawSingleLineText (unit, juce::roundToInt (right + unitGap), baselineY);
}
} // namespace ui_core
