#pragma once

#include "plugin/PluginAudioProcessor.h"
#include "support/Display.h"
#include "support/PeerEvents.h"
#include "support/ScopedHome.h"
#include "ui/editor/PluginProcessorEditor.h"

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace test_support
{
// A processor prepared at 48 kHz with blocks of 512, playing a sine through processBlock every
// 10 ms on a thread of its own (so the signal range, the modulators and their histories move, as
// in a host), with its editor opened and closed the way a host does: created through the
// processor, put on the desktop when there is a display, deleted on close. Settings live in a
// temporary home of the harness's own.
class EditorHarness
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    explicit EditorHarness (bool playAudio = true)
    {
        processor = std::make_unique<PluginAudioProcessor>();
        processor->prepareToPlay (sampleRate, blockSize);
        if (playAudio)
            startAudio();
    }

    ~EditorHarness()
    {
        closeEditor();
        stopAudio();
    }

    EditorHarness (const EditorHarness&) = delete;
    EditorHarness& operator= (const EditorHarness&) = delete;

    PluginAudioProcessor& getProcessor() { return *processor; }

    // The open editor, created on first use; on the desktop when a display is there.
    PluginProcessorEditor& createEditorIfNeeded()
    {
        if (editor == nullptr)
        {
            editor = dynamic_cast<PluginProcessorEditor*> (processor->createEditorIfNeeded());
            if (editor != nullptr && hasDisplay())
            {
                window = std::make_unique<ScopedDesktopWindow> (*editor);
                events = std::make_unique<PeerEvents> (*editor);
            }
        }
        return *editor;
    }

    PluginProcessorEditor* getEditor() const { return editor; }
    // Mouse and keys through the window's peer; null without a display or an open editor.
    PeerEvents* getEvents() const { return events.get(); }

    void closeEditor()
    {
        events.reset();
        window.reset();
        delete editor;
        editor = nullptr;
    }

    long long getBlocksPlayed() const { return blocksPlayed.load(); }

    void stopAudio()
    {
        {
            const std::lock_guard<std::mutex> lock (audioMutex);
            stopRequested = true;
        }
        audioWake.notify_all();
        if (audioThread.joinable())
            audioThread.join();
    }

private:
    void startAudio()
    {
        audioThread = std::thread ([this] { playSine(); });
    }

    void playSine()
    {
        juce::AudioBuffer<double> buffer (2, blockSize);
        juce::MidiBuffer midi;
        long long sample = 0;
        std::unique_lock<std::mutex> lock (audioMutex);
        while (!stopRequested)
        {
            lock.unlock();
            for (int i = 0; i < blockSize; ++i, ++sample)
            {
                const auto value =
                    0.5
                    * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * (double) sample / sampleRate);
                buffer.setSample (0, i, value);
                buffer.setSample (1, i, value);
            }
            processor->processBlock (buffer, midi);
            ++blocksPlayed;
            lock.lock();
            // The pace of a host's audio callbacks, not a wait for an event.
            audioWake.wait_for (lock, std::chrono::milliseconds (10), [this] { return stopRequested; });
        }
    }

    ScopedHome home;
    std::unique_ptr<PluginAudioProcessor> processor;
    PluginProcessorEditor* editor = nullptr;
    std::unique_ptr<ScopedDesktopWindow> window;
    std::unique_ptr<PeerEvents> events;

    std::thread audioThread;
    std::mutex audioMutex;
    std::condition_variable audioWake;
    bool stopRequested = false;
    std::atomic<long long> blocksPlayed { 0 };
};
} // namespace test_support
