#include "x_server/StepPictures.h"

#include "support/ComponentImages.h"
#include "support/MessagePump.h"

#include <cstring>
#include <set>

namespace test_support
{
namespace
{
// Differences are reported in cells of this size: enough to name what changed, few enough to read.
constexpr int cellSize = 10;
// Pictures in a row the same, each at least a refresh of the views after the one before, before the
// window counts as settled.
constexpr int stableRounds = 2;
// The refresh interval of the editor's and the panels' timers.
constexpr int viewRefreshIntervalMs = 16;
constexpr int settleTimeoutMs = 30000;

bool samePixel (const juce::Image::BitmapData& a, const juce::Image::BitmapData& b, int x, int y)
{
    return coloursNear (a.getPixelColour (x, y), b.getPixelColour (x, y));
}

void deliverPendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}
} // namespace

StepPictures::StepPictures (juce::Component& r, juce::String p, std::vector<LiveDisplay> liveDisplays)
    : root (r)
    , prefix (std::move (p))
    , live (std::move (liveDisplays))
{
}

juce::Rectangle<int> StepPictures::areaOf (const juce::Component* component) const
{
    if (component == nullptr || !component->isShowing())
        return {};
    return root.getLocalArea (component, component->getLocalBounds()).getIntersection (root.getLocalBounds());
}

juce::RectangleList<int> StepPictures::liveArea() const
{
    juce::RectangleList<int> area;
    for (const auto& display : live)
        area.add (areaOf (display.component.getComponent()));
    return area;
}

StepPictures::Changes StepPictures::differences (const juce::Image& a, const juce::Image& b,
                                                 const juce::RectangleList<int>& region) const
{
    Changes changes;
    if (a.getBounds() != b.getBounds())
    {
        changes.outside.add (a.getBounds().getUnion (b.getBounds()));
        return changes;
    }
    const auto ignored = liveArea();
    const juce::Image::BitmapData pixelsA (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pixelsB (b, juce::Image::BitmapData::readOnly);
    std::set<std::pair<int, int>> inside, outside;
    const auto rowBytes = (size_t) (a.getWidth() * pixelsA.pixelStride);
    for (int y = 0; y < a.getHeight(); ++y)
    {
        // Most rows are the same byte for byte: only the others are looked at pixel by pixel.
        if (std::memcmp (pixelsA.getLinePointer (y), pixelsB.getLinePointer (y), rowBytes) == 0)
            continue;
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const juce::Point<int> at (x, y);
            if (samePixel (pixelsA, pixelsB, x, y))
                continue;
            // A live display inside the step's region counts: the step may be what started it.
            if (region.containsPoint (at))
                inside.insert ({ x / cellSize, y / cellSize });
            else if (!ignored.containsPoint (at))
                outside.insert ({ x / cellSize, y / cellSize });
        }
    }
    const auto asArea = [&a] (const std::set<std::pair<int, int>>& cells)
    {
        juce::RectangleList<int> area;
        for (const auto& [cx, cy] : cells)
            area.add (juce::Rectangle<int> (cx * cellSize, cy * cellSize, cellSize, cellSize)
                          .getIntersection (a.getBounds()));
        area.consolidate();
        return area;
    };
    changes.inside = asArea (inside);
    changes.outside = asArea (outside);
    return changes;
}

juce::Image StepPictures::settledPicture() const
{
    // Counts the ticks of a timer at the views' own refresh interval: two of them span at least
    // one tick of every view's timer, so that two pictures that far apart would differ while
    // something still moves (a fast render can come between two ticks of an animation).
    struct TickCounter : juce::Timer
    {
        TickCounter() { startTimer (viewRefreshIntervalMs); }
        ~TickCounter() override { stopTimer(); }
        void timerCallback() override { ++ticks; }
        int ticks = 0;
    } counter;

    auto picture = renderComponent (root);
    int sameInARow = 0;
    pumpUntil (
        [&]
        {
            if (onSettlingRound)
                onSettlingRound();
            deliverPendingMessages();
            if (counter.ticks < 2)
                return false;
            counter.ticks = 0;
            auto next = renderComponent (root);
            sameInARow = differences (picture, next, {}).outside.isEmpty() ? sameInARow + 1 : 0;
            picture = next;
            return sameInARow >= stableRounds;
        },
        settleTimeoutMs);
    return picture;
}

juce::String StepPictures::describe (const juce::RectangleList<int>& area) const
{
    juce::StringArray parts;
    for (const auto& r : area)
    {
        auto* under = root.getComponentAt (r.getCentre());
        parts.add (r.toString()
                   + (under != nullptr && under != &root
                          ? " (" + juce::String (typeid (*under).name()) + " \"" + under->getName() + "\")"
                          : juce::String()));
        if (parts.size() == 12)
        {
            parts.add ("...");
            break;
        }
    }
    return parts.joinIntoString ("; ");
}

::testing::AssertionResult StepPictures::record (const juce::String& step,
                                                 const juce::RectangleList<int>& region)
{
    ++stepNumber;
    const auto name = prefix + "-" + juce::String (stepNumber).paddedLeft ('0', 2) + "-" + step;
    const auto picture = settledPicture();
    saveImage (picture, name);
    const auto before = previous;
    previous = picture;
    if (!before.isValid())
        return ::testing::AssertionSuccess() << name << ": the first picture";

    const auto changes = differences (before, picture, region);
    const auto& inside = changes.inside;
    const auto& unexpected = changes.outside;
    const auto mustChange = !region.isEmpty();
    if ((mustChange && inside.isEmpty()) || !unexpected.isEmpty())
    {
        saveImage (before, name + "-before");
        auto result = ::testing::AssertionFailure() << name << ":";
        if (mustChange && inside.isEmpty())
            result << " nothing changed in the step's region " << describe (region) << ".";
        if (!unexpected.isEmpty())
            result << " changed outside the step's region: " << describe (unexpected) << ".";
        return result;
    }
    return ::testing::AssertionSuccess()
           << name << ": changed " << (mustChange ? describe (inside) : "nothing");
}
} // namespace test_support
