/*
 * Checks the test helpers themselves: that RealtimeGuard counts allocations, frees, locks, waits
 * and I/O only on its own thread and from its own start, that the lane summary separates any two
 * different curves, that FakeClock and RealPointerLock behave, and that the headless view helpers
 * render, route mouse gestures and deliver real window events. The tests share a probe component
 * that paints a known two-colour image and logs each mouse and key event it gets. The volatile
 * globals hold allocations so that they stay observable.
 */
#include "support/FakeClock.h"
#include "support/RealtimeGuard.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>

namespace
{
// Storing an allocation through a volatile pointer makes it observable, so the compiler cannot
// drop a new/delete or malloc/free pair that the guard is meant to count.
std::vector<double>* volatile keepAlive = nullptr;
void* volatile keepAliveRaw = nullptr;
} // namespace

TEST (RealtimeGuard, CountsOnlyThisThreadInItsScope)
{
    std::atomic<bool> go { false };
    std::thread other (
        [&]
        {
            // The other thread waits until the guard exists, so its allocation falls inside the
            // guard's lifetime and a zero count proves that only this thread is counted.
            while (!go.load())
                std::this_thread::yield();
            std::vector<int> elsewhere (100);
            elsewhere[0] = 1;
        });

    test_support::RealtimeGuard guard;
    go.store (true);
    other.join(); // joining may wait, but allocates nothing on this thread
    EXPECT_EQ (guard.counts().allocations, 0);

    auto mine = std::make_unique<std::vector<double>> (64);
    keepAlive = mine.get();
    // Two allocations: the vector object made by make_unique and its buffer of 64 doubles.
    EXPECT_EQ (guard.counts().allocations, 2);
    keepAlive = nullptr;
    // Any nonzero count, here the two allocations, makes the scope unsafe for the realtime path.
    EXPECT_FALSE (test_support::isRealtimeSafe (guard));
}

TEST (RealtimeGuard, NestedGuardsCountFromTheirOwnStart)
{
    test_support::RealtimeGuard outer;
    auto first = std::make_unique<int> (1);
    {
        test_support::RealtimeGuard inner;
        EXPECT_EQ (inner.counts().allocations, 0);
        auto second = std::make_unique<int> (2);
        EXPECT_EQ (inner.counts().allocations, 1);
    }
    // The outer guard saw both allocations, while the inner one, started after `first`, saw only
    // `second`.
    EXPECT_EQ (outer.counts().allocations, 2);
    // A default RealtimeViolations has every count at zero, which counts as safe.
    EXPECT_TRUE (test_support::isRealtimeSafe (test_support::RealtimeViolations {}));
}

// What the audio path must never do, done behind operator new's back: the guard sees each of them
// in the release test build.
TEST (RealtimeGuard, SeesAllocatorsLocksWaitsThatBypassOperatorNew)
{
    // In a sanitizer build the runtime owns malloc and the pthread calls, so the guard cannot see
    // them there.
    if (!test_support::RealtimeGuard::seesSystemCalls())
        GTEST_SKIP() << "sanitizer build: the runtime owns malloc and the pthread calls";

    using Counts = test_support::RealtimeViolations;
    // Each expected brace list gives, in order, the allocations, frees, locks, waits and I/O that
    // the loop checks; "malloc + free" expects one allocation and one free.
    struct Case
    {
        const char* name;
        std::function<void()> action;
        Counts expected;
    };
    std::mutex mutex;
    juce::CriticalSection section;
    const std::vector<Case> cases {
        { "malloc + free",
          []
          {
              void* p = std::malloc (16);
              keepAliveRaw = p;
              std::free (p);
              keepAliveRaw = nullptr;
          },
          { 1, 1, 0, 0, 0 } },
        { "calloc", [] { keepAliveRaw = std::calloc (4, 4); }, { 1, 0, 0, 0, 0 } },
        { "realloc of null", [] { keepAliveRaw = std::realloc (nullptr, 32); }, { 1, 0, 0, 0, 0 } },
        { "aligned_alloc", [] { keepAliveRaw = std::aligned_alloc (64, 128); }, { 1, 0, 0, 0, 0 } },
        { "posix_memalign",
          []
          {
              void* p = nullptr;
              EXPECT_EQ (posix_memalign (&p, 64, 128), 0);
              keepAliveRaw = p;
          },
          { 1, 0, 0, 0, 0 } },
        { "AudioBuffer resize (HeapBlock)",
          []
          {
              // Constructing the buffer allocates once, and destroying it at the end of the lambda
              // frees once, so this case expects one of each.
              juce::AudioBuffer<float> buffer (2, 64);
              buffer.clear();
          },
          { 1, 1, 0, 0, 0 } },
        { "std::mutex", [&] { std::lock_guard<std::mutex> lock (mutex); }, { 0, 0, 1, 0, 0 } },
        { "juce::CriticalSection", [&] { const juce::ScopedLock lock (section); }, { 0, 0, 1, 0, 0 } },
        { "sleep", [] { std::this_thread::sleep_for (std::chrono::microseconds (1)); }, { 0, 0, 0, 1, 0 } },
    };
    for (const auto& c : cases)
    {
        Counts seen;
        {
            test_support::RealtimeGuard guard;
            c.action();
            seen = guard.counts();
        }
        // Anything a case kept alive is freed only after its guard has closed, so the cleanup
        // never adds to the counts; free of null does nothing for the cases that stored nothing.
        std::free (keepAliveRaw);
        keepAliveRaw = nullptr;
        EXPECT_EQ (seen.allocations, c.expected.allocations) << c.name;
        EXPECT_EQ (seen.frees, c.expected.frees) << c.name;
        EXPECT_EQ (seen.locks, c.expected.locks) << c.name;
        EXPECT_EQ (seen.waits, c.expected.waits) << c.name;
        EXPECT_EQ (seen.io, c.expected.io) << c.name;
    }
}

//==============================================================================
#include "support/PresetProcessorFixture.h"

// The lane summary that the preset-load suites compare: two lanes whose samples differ anywhere
// must read differently, also where a sum or a position weighting could cancel out, and equal
// samples must read the same in any two mixers.
TEST (LaneContent, SeesEveryChangedSampleAndNothingElse)
{
    // Every case starts from the same driven curve and makes its own copy, so one change cannot
    // leak into the next case.
    const auto base = test_support::driveCurve (3.0);
    const auto last = base.size() - 1;
    struct Case
    {
        const char* name;
        std::function<void (std::vector<double>&)> change;
        bool same;
    };
    const std::vector<Case> cases {
        { "same samples in another mixer", [] (std::vector<double>&) {}, true },
        { "mirrored stroke (the sum stays)",
          [last] (std::vector<double>& c)
          {
              // Sample i gains 0.25 while its mirror, last - i, loses 0.25, so the sum of the
              // curve stays the same and only a summary sensitive to position tells the two apart.
              for (size_t i = 9000; i < 9200; ++i)
              {
                  c[i] += 0.25;
                  c[last - i] -= 0.25;
              }
          },
          false },
        { "the same change at another place",
          [] (std::vector<double>& c)
          {
              // The sum is again unchanged, and the same amount moves between different positions,
              // to catch a summary that cancels through position weighting.
              c[2000] += 0.5;
              c[14000] -= 0.5;
          },
          false },
        { "two samples swapped", [] (std::vector<double>& c) { std::swap (c[100], c[16000]); }, false },
        { "one sample by 1e-12", [] (std::vector<double>& c) { c[8191] += 1e-12; }, false },
    };

    dsp_core::LaneMixer reference;
    reference.setLaneCurve (0, base);
    const auto expected = test_support::laneContent (reference);
    // Reading the same mixer twice must give the same text, or no equality check below would mean
    // anything.
    EXPECT_EQ (test_support::laneContent (reference), expected) << "read twice";
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto curve = base;
        c.change (curve);
        // A fresh mixer per case, so the unchanged case also shows that equal samples read the
        // same in a different LaneMixer.
        dsp_core::LaneMixer other;
        other.setLaneCurve (0, curve);
        EXPECT_EQ (test_support::laneContent (other) == expected, c.same)
            << test_support::laneContent (other);
    }
}

TEST (FakeClock, MovesOnlyWhenAdvanced)
{
    test_support::FakeClock clock (5.0);
    EXPECT_EQ (clock.nowMs(), 5.0);
    clock.advance (8.33);
    // 5 + 8.33 cannot be represented exactly, so the test compares with EXPECT_DOUBLE_EQ instead
    // of exact equality.
    EXPECT_DOUBLE_EQ (clock.nowMs(), 13.33);
}

//==============================================================================
#include "support/MessagePump.h"
#include "support/PresetBrowserFixture.h"
#include "support/RealPointerLock.h"

#include <sys/stat.h>

#include <fstream>
#include <string>

// Tests that hold the real pointer take turns, also one that waited on the file its holder
// removed, and the lock's file goes with its last holder.
TEST (RealPointerLock, TakesTurnsAndLeavesNoFileBehind)
{
    const test_support::TempFolder temp;
    test_support::ScopedEnvironment environment;
    // The lock file is created under TMPDIR, so pointing TMPDIR at the temp folder confines it to
    // a place this test can check is empty afterwards.
    environment.set ("TMPDIR", temp.folder.getFullPathName());
    // The kernel lists a lock's waiters with "->" in /proc/locks, by device and inode.
    const auto someoneWaitsOn = [] (const juce::File& file)
    {
        struct stat info = {};
        if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
            return false;
        // In /proc/locks the inode follows a colon and is followed by a space, so ":inode " cannot
        // match a longer inode that merely contains these digits.
        const auto inode = (":" + juce::String ((juce::uint64) info.st_ino) + " ").toStdString();
        std::ifstream locks ("/proc/locks");
        for (std::string line; std::getline (locks, line);)
            if (line.find ("->") != std::string::npos && line.find (inode) != std::string::npos)
                return true;
        return false;
    };

    std::atomic<bool> firstHeld { true }, tookTurns { false };
    auto first = std::make_unique<test_support::RealPointerLock>();
    const auto files = temp.folder.findChildFiles (juce::File::findFiles, false);
    // Taking the first lock made exactly one file, and that file is the one the second thread will
    // wait on.
    ASSERT_EQ (files.size(), 1);
    std::thread second (
        [&]
        {
            const test_support::RealPointerLock lock;
            // True only if the second lock was granted after the main thread had cleared
            // firstHeld, that is, after the first holder let go.
            tookTurns = !firstHeld.load();
        });
    // This waits until the second thread is blocked on the file, so the test covers a waiter whose
    // file the holder then removes.
    EXPECT_TRUE (test_support::waitFor ([&] { return someoneWaitsOn (files[0]); }));
    // The flag is cleared before the first lock is released, so a correct handover always sees
    // false.
    firstHeld = false;
    first.reset();
    second.join();

    EXPECT_TRUE (tookTurns.load());
    // After both holders are gone, neither the lock file nor anything else may remain in the
    // folder.
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);
}

//==============================================================================
// Headless view helpers

#include "support/ComponentImages.h"
#include "support/Display.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/PeerEvents.h"

namespace
{
// Fills its left half red and its right half blue; counts what the mouse did to it.
class ProbeComponent : public juce::Component
{
public:
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::blue);
        g.setColour (juce::Colours::red);
        g.fillRect (getLocalBounds().removeFromLeft (getWidth() / 2));
        // Counts paints so that a test can wait until a real window has drawn the probe.
        ++paints;
    }
    void mouseEnter (const juce::MouseEvent&) override { events.add ("enter"); }
    void mouseExit (const juce::MouseEvent&) override { events.add ("exit"); }
    void mouseDown (const juce::MouseEvent& e) override
    {
        events.add ("down " + juce::String (e.getNumberOfClicks()));
    }
    void mouseDrag (const juce::MouseEvent& e) override
    {
        lastDrag = e.getDistanceFromDragStart();
        dragged = e.mouseWasDraggedSinceMouseDown();
    }
    void mouseUp (const juce::MouseEvent&) override { events.add ("up"); }
    void mouseDoubleClick (const juce::MouseEvent&) override { events.add ("double"); }
    bool keyPressed (const juce::KeyPress& key) override
    {
        events.add ("key " + key.getTextDescription());
        // Escape is reported as unused, so a test can tell a consumed key from an ignored one.
        return key.getKeyCode() != juce::KeyPress::escapeKey;
    }

    juce::StringArray events;
    int lastDrag = 0;
    bool dragged = false;
    int paints = 0;
};
} // namespace

TEST (ComponentImages, SnapshotsDrawAtTheDeviceScale)
{
    ProbeComponent probe;
    probe.setBounds (0, 0, 40, 20);
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto image = test_support::renderComponent (probe, scale);
        // At scale 2 the 40 x 20 component renders as 80 x 40 pixels; the colour checks use
        // coordinates relative to the image size, so they hold at both scales.
        EXPECT_EQ (image.getWidth(), (int) (40 * scale));
        EXPECT_EQ (image.getHeight(), (int) (20 * scale));
        EXPECT_TRUE (test_support::coloursNear (test_support::pixelAt (image, 1, 1), juce::Colours::red));
        EXPECT_TRUE (test_support::coloursNear (test_support::pixelAt (image, image.getWidth() - 2, 1),
                                                juce::Colours::blue));
        EXPECT_TRUE (test_support::coloursNear (
            test_support::averageColour (image, { 0, 0, image.getWidth() / 2, image.getHeight() }),
            juce::Colours::red));
        EXPECT_EQ (test_support::inkBounds (image, juce::Colours::blue),
                   juce::Rectangle<int> (0, 0, image.getWidth() / 2, image.getHeight()));
        // juce::String (scale, 0) prints no decimals, so the images are saved as
        // "support-probe-1x" and "support-probe-2x".
        EXPECT_TRUE (
            test_support::saveImage (image, "support-probe-" + juce::String (scale, 0) + "x").existsAsFile());
    }
}

TEST (MouseDriver, DeliversGesturesToTheChildUnderThePoint)
{
    juce::Component parent;
    ProbeComponent child;
    parent.setBounds (0, 0, 100, 100);
    child.setBounds (50, 50, 40, 40);
    parent.addAndMakeVisible (child);

    test_support::MouseDriver mouse (parent);
    mouse.move ({ 10.0f, 10.0f });
    // The point (10, 10) lies outside the child at (50, 50, 40, 40), so the child must receive no
    // event at all.
    EXPECT_TRUE (child.events.isEmpty());

    mouse.doubleClick ({ 60.0f, 60.0f });
    // The first press carries a click count of 1 and the second a count of 2, and the double-click
    // callback comes last, after the second up.
    EXPECT_EQ (child.events.joinIntoString (","), "enter,down 1,up,down 2,up,double");

    mouse.dragAlong ({ 55.0f, 55.0f }, { 85.0f, 55.0f });
    // The drag runs from x 55 to x 85 at a fixed y, so the distance from the drag start is 30
    // pixels.
    EXPECT_EQ (child.lastDrag, 30);
    EXPECT_TRUE (child.dragged);

    mouse.move ({ 10.0f, 10.0f });
    // Leaving the child's bounds must end its event list with an exit.
    EXPECT_EQ (child.events[child.events.size() - 1], "exit");
}

TEST (MouseDriver, ClicksAFrameworkButton)
{
    juce::TextButton button ("ok");
    button.setBounds (0, 0, 60, 24);
    button.setVisible (true); // buttons ignore the mouse while hidden
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    test_support::MouseDriver mouse (button);
    mouse.click ({ 30.0f, 12.0f });
    EXPECT_EQ (clicks, 1);
}

TEST (DesktopWindow, PaintsOnARealDisplay)
{
    // Skipped when there is no display to open a real window on.
    KXD_SKIP_WITHOUT_DISPLAY();
    ProbeComponent probe;
    probe.setBounds (20, 20, 120, 60);
    test_support::ScopedDesktopWindow window (probe);
    ASSERT_NE (probe.getPeer(), nullptr);
    EXPECT_TRUE (test_support::pumpUntil ([&] { return probe.paints > 0; }, 5000));
}

TEST (PeerEvents, GoThroughTheFrameworksDispatchWithTheirOwnTimes)
{
    KXD_SKIP_WITHOUT_DISPLAY();
    ProbeComponent probe;
    probe.setBounds (240, 620, 120, 60); // away from where other tests open their windows and menus
    test_support::ScopedDesktopWindow window (probe);
    test_support::PeerEvents events (probe);
    juce::Array<juce::Time> times;
    struct TimeRecorder : juce::MouseListener
    {
        juce::Array<juce::Time>& times;
        explicit TimeRecorder (juce::Array<juce::Time>& t)
            : times (t)
        {
        }
        void mouseDown (const juce::MouseEvent& e) override { times.add (e.eventTime); }
    } recorder (times);
    probe.addMouseListener (&recorder, false);

    events.move ({ 10.0f, 10.0f });
    events.doubleClick ({ 10.0f, 10.0f });
    events.move ({ 300.0f, 10.0f }); // off the window
    probe.removeMouseListener (&recorder);
    // Enter and exit come from the framework's own hit testing; the clicks are counted by it.
    const auto start = probe.events.indexOf ("enter");
    ASSERT_GE (start, 0);
    EXPECT_EQ (probe.events.joinIntoString (",", start, 7), "enter,down 1,up,down 2,up,double,exit");
    // Only the two presses of the double click are recorded; the moves produce no press.
    ASSERT_EQ (times.size(), 2);
    // The time stamp comes from PeerEvents' own time base, not from the wall clock, so the test
    // can compare it exactly.
    EXPECT_EQ (times[0].toMilliseconds(), test_support::PeerEvents::firstEventTimeMs + 10);

    // Keys go to the focused component, here the window itself, which reports whether it used them.
    EXPECT_TRUE (events.key (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 0)));
    // The probe returns false for Escape, and PeerEvents passes that answer back.
    EXPECT_FALSE (events.key (juce::KeyPress (juce::KeyPress::escapeKey)));
    // The probe stores each key by its text description, so Ctrl with 'a' appears as "key ctrl +
    // A".
    EXPECT_TRUE (probe.events.contains ("key ctrl + A"));
}
