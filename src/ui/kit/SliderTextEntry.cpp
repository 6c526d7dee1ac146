#include "ui/kit/SliderTextEntry.h"

#include <cmath>
#include <limits>

namespace ui_core
{
namespace
{
// Intervals this close to 1 or above count as whole steps (a float-stored 1 may read back as 0.99999...).
constexpr double wholeStep = 0.999999999;
constexpr int minimumWidth = 50;
constexpr int minimumHeight = 24;
} // namespace

SliderTextEntry::SliderTextEntry (juce::Slider& ownerSlider)
    : owner (ownerSlider)
{
}

SliderTextEntry::~SliderTextEntry()
{
    // Closing without committing: detach first so a focus notification raised while the editor goes
    // away finds no editor.
    active = false;
    auto closing = std::move (editor);
}

SliderTextEntryStyle SliderTextEntry::defaultStyle()
{
    SliderTextEntryStyle s;
    s.font = juce::Font (14.0f);
    s.textColour = juce::Colours::white;
    s.caretColour = juce::Colours::white;
    s.backdropColour = juce::Colour (0xb2000000);
    s.cornerRadius = 4.0f;
    return s;
}

juce::Rectangle<int> SliderTextEntry::entryBox (int sliderWidth, int sliderHeight)
{
    const auto w = std::max (sliderWidth, minimumWidth);
    const auto h = std::max (sliderHeight, minimumHeight);
    return { (sliderWidth - w) / 2, (sliderHeight - h) / 2, w, h };
}

bool SliderTextEntry::stepsAreWhole() const
{
    return owner.getInterval() >= wholeStep;
}

juce::String SliderTextEntry::currentValueText() const
{
    const auto value = owner.getValue();
    if (!stepsAreWhole())
        return juce::String (value, 2);
    // Halves round away from zero; the result is a 32-bit integer.
    const auto rounded = std::round (value);
    const auto limited = juce::jlimit ((double) std::numeric_limits<int>::min(),
                                       (double) std::numeric_limits<int>::max(), rounded);
    return juce::String ((int) limited);
}

bool SliderTextEntry::tryStart()
{
    if (active)
        return false;

    active = true;
    editor = std::make_unique<juce::TextEditor>();
    editor->setFont (style.font);
    editor->setColour (juce::TextEditor::textColourId, style.textColour);
    editor->setColour (juce::CaretComponent::caretColourId, style.caretColour);
    editor->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    editor->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor->setJustification (juce::Justification::centred);
    editor->setInputRestrictions (stepsAreWhole() ? 6 : 8, "-0123456789.");
    editor->setText (currentValueText(), false);
    editor->selectAll();

    owner.addAndMakeVisible (*editor);
    editor->setBounds (entryBox (owner.getWidth(), owner.getHeight()));
    editor->grabKeyboardFocus();

    editor->onReturnKey = [this] { finish (true); };
    editor->onEscapeKey = [this] { finish (false); };
    editor->onFocusLost = [this] { finish (true); };

    owner.repaint();
    return true;
}

double SliderTextEntry::typedValue() const
{
    // The leading number of the text; empty or unreadable text reads as 0.
    auto value = editor->getText().getDoubleValue();
    const auto interval = owner.getInterval();
    if (interval > 0.0)
        value = std::round (value / interval) * interval;
    return juce::jlimit (owner.getMinimum(), owner.getMaximum(), value);
}

void SliderTextEntry::finish (bool commit)
{
    if (!active || editor == nullptr)
        return;

    if (commit)
        owner.setValue (typedValue(), juce::sendNotificationSync);

    // The pointer is cleared before the editor goes, so a focus loss raised by its destruction
    // finds no editor and does nothing.
    auto closing = std::move (editor);
    closing.reset();
    active = false;
    owner.repaint();
}

void SliderTextEntry::updateBounds()
{
    if (active && editor != nullptr)
        editor->setBounds (entryBox (owner.getWidth(), owner.getHeight()));
}

void SliderTextEntry::paintBackdrop (juce::Graphics& g) const
{
    if (!active)
        return;
    const auto box = entryBox (owner.getWidth(), owner.getHeight()).toFloat().expanded (2.0f);
    g.setColour (style.backdropColour);
    g.fillRoundedRectangle (box, style.cornerRadius);
}
} // namespace ui_core
