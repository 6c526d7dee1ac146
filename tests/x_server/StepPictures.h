#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace test_support
{
// The picture of a window after each step of a scenario, kept as "<prefix>-NN-<step>.png" in the
// test image folder and compared with the picture of the step before: the step's region must have
// changed, everything else must not have. Displays that move on their own while audio plays
// (meters, scopes) are left out of every comparison; they are named, so a failure can say what
// it found. Only relations are compared, never text against stored pixels: the framework's text
// rendering differs between versions.
class StepPictures
{
public:
    // A display that changes without any input, and why.
    struct LiveDisplay
    {
        juce::String name;
        juce::Component::SafePointer<juce::Component> component;
    };

    StepPictures (juce::Component& root, juce::String prefix, std::vector<LiveDisplay> liveDisplays);

    // The area of a component in the root's coordinates; empty for a null or hidden component.
    juce::Rectangle<int> areaOf (const juce::Component* component) const;

    // Takes the picture once the window has settled (two pictures in a row the same outside the
    // live displays: animations have ended), saves it, and compares it with the last one. The
    // first picture is only kept. `region` is where the step changed something; an empty region
    // says the step changes nothing that shows, and then nothing may have changed.
    ::testing::AssertionResult record (const juce::String& step, const juce::RectangleList<int>& region);

    // The last picture taken.
    const juce::Image& last() const { return previous; }

    // Run before each look while the window settles, before the pending messages are delivered
    // (the owner makes sure that input still on its way arrives).
    std::function<void()> onSettlingRound;

private:
    juce::Image settledPicture() const;
    juce::RectangleList<int> liveArea() const;
    // The pixels that differ in the region, and those outside it and outside the live displays, as
    // cells.
    struct Changes
    {
        juce::RectangleList<int> inside, outside;
    };
    Changes differences (const juce::Image& a, const juce::Image& b,
                         const juce::RectangleList<int>& region) const;
    juce::String describe (const juce::RectangleList<int>& area) const;

    juce::Component& root;
    juce::String prefix;
    std::vector<LiveDisplay> live;
    juce::Image previous;
    int stepNumber = 0;
};
} // namespace test_support
