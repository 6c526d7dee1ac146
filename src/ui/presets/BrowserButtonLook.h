#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The look the preset browser's small toolbar buttons share (init, OK, sort, and the filter button
// while no filter is active): a translucent input fill, a thin outline and the caption, each
// brighter while the mouse is over the button.
namespace Gui
{
struct BrowserButtonColours
{
    juce::Colour fill;
    juce::Colour outline;
    juce::Colour text;
};

BrowserButtonColours restingBrowserButtonColours (bool hovered);

// The rounded fill of the whole size and the one-pixel outline inside it.
void paintBrowserButtonFrame (juce::Graphics& g, juce::Rectangle<int> size, juce::Colour fill,
                              juce::Colour outline);

// The caption font (body text).
juce::Font browserButtonFont();

// The caption area: 8 pixels in from either side, `rightReserve` more kept free on the right.
juce::Rectangle<int> browserButtonCaptionArea (juce::Rectangle<int> size, int rightReserve = 0);

// A button that paints the resting look with a centred caption and runs `onClick` on a press of
// any mouse button, not on release.
class BrowserCaptionButton : public juce::Component
{
public:
    explicit BrowserCaptionButton (juce::String caption);

    std::function<void()> onClick;

    const juce::String& getCaption() const noexcept { return caption; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

private:
    juce::String caption;
};
} // namespace Gui
