// A host state chunk, which may come from a project someone else made: untrusted bytes through the
// processor's state reader (parameters, settings, lane model, automation-slot bindings). Whatever
// the bytes, every lane in use keeps a full table of finite samples, every parameter a finite value
// and every setting its range, and bound slots point at lanes in use.
#include "FuzzCheck.h"
#include "ScratchFolder.h"
#include "dsp/CurveTable.h"
#include "dsp/LaneMixer.h"
#include "plugin/PluginAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
// The processor reads and writes its settings under HOME: a folder of the run's own.
PluginAudioProcessor& processorInTemporaryHome()
{
    static PluginAudioProcessor* processor = []
    {
        const auto home = scratchFolder().getChildFile ("home");
        home.getChildFile (".config").createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_DATA_HOME", home.getChildFile (".local/share").getFullPathName().toRawUTF8(), 1);
        juce::MessageManager::getInstance();
        return new PluginAudioProcessor(); // lives for the whole run
    }();
    return *processor;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& processor = processorInTemporaryHome();
    processor.setStateInformation (data, static_cast<int> (size));
    // The restore posts the host's display update; deliver it so that nothing piles up.
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }

    const auto& lanes = processor.getTransferFunction().getLaneMixer();
    const int numLanes = lanes.numLanes.load();
    KXD_FUZZ_CHECK (numLanes >= 1 && numLanes <= dsp_core::LaneMixer::kMaxLanes);
    for (int i = 0; i < numLanes; ++i)
    {
        const auto& lane = lanes.lanes[(size_t) i];
        KXD_FUZZ_CHECK (lane.table.size() == (size_t) dsp_core::kCurveTableSize);
        for (const double sample : lane.table)
            KXD_FUZZ_CHECK (std::isfinite (sample));
    }

    for (auto* parameter : processor.getParameters())
        KXD_FUZZ_CHECK (std::isfinite (parameter->getValue()));

    const auto& settings = processor.getSettings();
    KXD_FUZZ_CHECK (settings.oversamplingIndex >= 0 && settings.oversamplingIndex <= 4);
    KXD_FUZZ_CHECK (settings.overflowMode >= 0 && settings.overflowMode <= 4);
    KXD_FUZZ_CHECK (processor.getEditingMode() >= 0 && processor.getEditingMode() <= 4);

    for (int k = 0; k < plugin_core::AutomationSlot::numKinds; ++k)
        for (int i = 0; i < plugin_core::AutomationSlot::slotsPerKind; ++i)
        {
            const auto* slot =
                processor.getAutomationSlot (static_cast<plugin_core::AutomationSlot::Kind> (k), i);
            const auto* lane = slot->getBoundLane();
            KXD_FUZZ_CHECK (lane == nullptr
                            || (lane >= &lanes.lanes[0] && lane < &lanes.lanes[(size_t) numLanes]));
        }
    return 0;
}
