#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// Counts the repaints a component asks for, without a display: the framework hands every repaint
// of a visible component to its cached image first. While counting, the component draws nothing,
// so render it only after the counter is gone.
namespace test_support
{
class RepaintCounter
{
public:
    explicit RepaintCounter (juce::Component& c)
        : component (c)
    {
        component.setVisible (true);
        auto image = std::make_unique<Counter>();
        counter = image.get();
        component.setCachedComponentImage (image.release());
        reset(); // installing the counter repaints once
    }

    ~RepaintCounter() { component.setCachedComponentImage (nullptr); }

    RepaintCounter (const RepaintCounter&) = delete;
    RepaintCounter& operator= (const RepaintCounter&) = delete;

    int count() const noexcept { return counter->repaints; }
    // The areas of the partial repaints since the last reset, in their order (whole repaints are
    // only counted).
    const std::vector<juce::Rectangle<int>>& areas() const noexcept { return counter->areas; }
    void reset() noexcept
    {
        counter->repaints = 0;
        counter->areas.clear();
    }

private:
    struct Counter : juce::CachedComponentImage
    {
        void paint (juce::Graphics&) override { }
        bool invalidateAll() override
        {
            ++repaints;
            return false;
        }
        bool invalidate (const juce::Rectangle<int>& area) override
        {
            ++repaints;
            areas.push_back (area);
            return false;
        }
        void releaseResources() override { }

        int repaints = 0;
        std::vector<juce::Rectangle<int>> areas;
    };

    juce::Component& component;
    Counter* counter = nullptr;
};
} // namespace test_support
