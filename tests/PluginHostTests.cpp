#include "HeadlessPluginHost.h"
#include "formats/UntrustedValueTreeReader.h"
#include "support/HostAudioThread.h"
#include "support/MessagePump.h"
#include "support/ScopedHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

namespace
{
using plugin_host::HeadlessPluginHost;

// Loads the bundle built with this tree (never an installed copy).
class PluginThroughHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bundle = plugin_host::builtPluginBundle();
        if (bundle == juce::File())
            GTEST_SKIP() << "this build has no plug-in bundle: KXD_BUILD_PLUGIN is off (the tsan "
                            "preset), so the bundle is tested by the release and asan builds";
        ASSERT_TRUE (bundle.isDirectory()) << bundle.getFullPathName();
    }

    std::unique_ptr<HeadlessPluginHost> load()
    {
        juce::String error;
        auto host = HeadlessPluginHost::load (bundle, error);
        EXPECT_NE (host, nullptr) << error;
        return host;
    }

    test_support::ScopedHome home;
    juce::File bundle;
};

template <typename Sample>
double peakAfterBlocks (HeadlessPluginHost& host, int blocks, int blockSize)
{
    juce::AudioBuffer<Sample> buffer (2, blockSize);
    double peak = 0.0;
    for (int block = 0; block < blocks; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i,
                                  static_cast<Sample> (0.9 * std::sin (0.02 * (block * blockSize + i))));
        host.process (buffer);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const double v = buffer.getSample (ch, i);
                if (!std::isfinite (v))
                    return std::numeric_limits<double>::infinity();
                peak = std::max (peak, std::abs (v));
            }
    }
    return peak;
}
} // namespace

TEST_F (PluginThroughHost, TheBundleIdentifiesItselfAsTheProduct)
{
    auto host = load();
    ASSERT_NE (host, nullptr);
    const auto& description = host->getDescription();
    EXPECT_EQ (description.name, "Karvex Distortion");
    EXPECT_EQ (description.manufacturerName, "Zarvel Instruments");
    EXPECT_EQ (description.version, "0.1.0");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_EQ (description.category, "Fx");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);

    auto& plugin = host->getPlugin();
    EXPECT_EQ (plugin.getName(), "Karvex Distortion");
    EXPECT_TRUE (plugin.supportsDoublePrecisionProcessing());
    EXPECT_FALSE (plugin.acceptsMidi());
    EXPECT_FALSE (plugin.producesMidi());
}

TEST_F (PluginThroughHost, TheHostSeesEveryParameterAndTheWrappersBypass)
{
    auto host = load();
    ASSERT_NE (host, nullptr);
    const auto& parameters = host->getPlugin().getParameters();
    // Ours in their fixed order, the 400 automation slots, then the bypass parameter the
    // framework's wrapper adds.
    ASSERT_EQ (parameters.size(), 486 + 1);
    const std::pair<int, const char*> names[] = {
        { 0, "Input Gain" },
        { 3, "Morph" },
        { 85, "Tone Post Choke" },
        { 86, "Lane 00 Amount" },
        { 195, "Lane 09 Mod 1 Depth" },
        { 286, "Lane 00 Mod 2 Depth" },
        { 485, "Lane 99 Morph Depth" },
        { 486, "Bypass" },
    };
    for (const auto& [index, name] : names)
        EXPECT_EQ (parameters[index]->getName (100), name) << index;

    // Every value survives the host's conversions: what it shows reads back as a value that it
    // shows the same way.
    for (int index = 0; index < 486; ++index)
    {
        auto* parameter = parameters[index];
        for (float normalised : { 0.0f, 0.25f, 0.5f, 0.8f, 1.0f })
        {
            parameter->setValue (normalised);
            const float stored = parameter->getValue();
            EXPECT_NEAR (stored, normalised, 1e-6f) << parameter->getName (100);
            const auto text = parameter->getText (stored, 1024);
            const float back = parameter->getValueForText (text);
            EXPECT_EQ (parameter->getText (back, 1024), text) << parameter->getName (100);
        }
        parameter->setValue (parameter->getDefaultValue());
    }
}

TEST_F (PluginThroughHost, AHostAutomatesALaneThroughItsSlot)
{
    auto host = load();
    ASSERT_NE (host, nullptr);
    host->prepare (48000.0, 512, false);
    const auto& parameters = host->getPlugin().getParameters();
    auto* identityAmount = parameters[86]; // lane 0, the identity curve
    auto* unboundAmount = parameters[86 + 50];
    EXPECT_EQ (identityAmount->getValue(), 1.0f);
    EXPECT_EQ (unboundAmount->getValue(), 0.0f);

    identityAmount->setValue (0.25f);
    EXPECT_FLOAT_EQ (identityAmount->getValue(), 0.25f);
    EXPECT_EQ (identityAmount->getText (identityAmount->getValue(), 100), "0.25");

    // Every lane silenced through its slot: the shaped signal goes quiet once the renderer, woken
    // by the writes, has published the silent curve.
    for (int lane = 0; lane < 10; ++lane)
        parameters[86 + lane]->setValue (0.0f);
    EXPECT_TRUE (test_support::waitFor ([&] { return peakAfterBlocks<float> (*host, 2, 512) < 1e-3; }, 5000));
}

TEST_F (PluginThroughHost, BusLayoutsAreNegotiatedAsHostsDo)
{
    auto host = load();
    ASSERT_NE (host, nullptr);
    auto& plugin = host->getPlugin();

    struct Case
    {
        const char* name;
        juce::AudioChannelSet main, sidechain;
        bool accepted;
    };
    const Case cases[] = {
        { "stereo", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::disabled(), true },
        { "mono", juce::AudioChannelSet::mono(), juce::AudioChannelSet::disabled(), true },
        { "stereo with side-chain", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), true },
        { "quad", juce::AudioChannelSet::quadraphonic(), juce::AudioChannelSet::disabled(), false },
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.main);
        if (plugin.getBusCount (true) > 1)
            layout.inputBuses.add (c.sidechain);
        layout.outputBuses.add (c.main);
        EXPECT_EQ (plugin.setBusesLayout (layout), c.accepted) << c.name;
    }
}

TEST_F (PluginThroughHost, BlocksInBothPrecisionsComeOutFiniteAtEveryLockedFactor)
{
    for (int lockedIndex : { 0, 2, 4 })
    {
        SCOPED_TRACE ("locked oversampling index " + juce::String (lockedIndex));
        home.writeLockedOversampling (true, lockedIndex);
        auto host = load();
        ASSERT_NE (host, nullptr);

        host->prepare (48000.0, 512, false);
        const int latency = host->getPlugin().getLatencySamples();
        if (lockedIndex == 0)
            EXPECT_EQ (latency, 0);
        else
            EXPECT_GT (latency, 0);
        const double floatPeak = peakAfterBlocks<float> (*host, 8, 512);
        EXPECT_TRUE (std::isfinite (floatPeak));
        EXPECT_GT (floatPeak, 0.01);

        host->prepare (48000.0, 512, true);
        const double doublePeak = peakAfterBlocks<double> (*host, 8, 512);
        EXPECT_TRUE (std::isfinite (doublePeak));
        EXPECT_GT (doublePeak, 0.01);
        host->release();
    }
}

// A host's audio device keeps asking for blocks while the host prepares the plug-in again, here in
// the other precision and back: a block must never reach the plug-in in a precision it was not
// prepared for (its wrapper would read and write the host's buffers as the other sample type).
TEST_F (PluginThroughHost, ADeviceThreadKeepsPlayingWhileTheHostPreparesInTheOtherPrecision)
{
    auto host = load();
    ASSERT_NE (host, nullptr);
    host->prepare (48000.0, 512, false);

    test_support::HostAudioThread device (*host, 48000.0, 512);

    for (int round = 0; round < 10; ++round)
    {
        host->prepare (48000.0, 512, true);
        const auto seen = device.blocksPlayed();
        EXPECT_TRUE (test_support::waitFor ([&] { return device.blocksPlayed() > seen + 4; }, 30000));
        host->prepare (48000.0, 512, false);
    }
    // Prepared for single precision again, the device's blocks sound.
    device.resetPeak();
    const auto seen = device.blocksPlayed();
    EXPECT_TRUE (test_support::waitFor ([&] { return device.blocksPlayed() > seen + 8; }, 30000));
    device.stop();
    EXPECT_EQ (device.notFiniteSamples(), 0);
    EXPECT_GT (device.peak(), 0.01f);
}

namespace
{
// The host's state holds ours in base64 under "IComponent": four trees, then the framework's own
// data. Gives it with the bindings tree changed by `edit`.
juce::MemoryBlock withChangedBindings (const juce::MemoryBlock& hostState,
                                       const std::function<void (juce::ValueTree&)>& edit)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;
    juce::MemoryBlock ours;
    if (component == nullptr || !ours.fromBase64Encoding (component->getAllSubText()))
        return {};

    juce::MemoryOutputStream out;
    const auto* next = static_cast<const char*> (ours.getData());
    size_t remaining = ours.getSize();
    for (int tree = 0; tree < 4; ++tree)
    {
        size_t used = 0;
        auto read = plugin_preset::readUntrustedValueTree (next, remaining, used);
        if (!read.isValid())
            return {};
        if (tree == 3)
            edit (read);
        read.writeToStream (out);
        next += used;
        remaining -= used;
    }
    out.write (next, remaining);
    component->deleteAllTextElements();
    component->addTextElement (out.getMemoryBlock().toBase64Encoding());
    juce::MemoryBlock changed;
    juce::AudioProcessor::copyXmlToBinary (*xml, changed);
    return changed;
}
} // namespace

// A validator restores on a thread of its own and reads every parameter as soon as the call
// returns; the lanes behind the slots come back later on the plug-in's message thread, and must
// not change what the host read.
TEST_F (PluginThroughHost, AStateRestoredFromAnotherThreadReadsBackAtOnceEveryTime)
{
    constexpr int firstSlot = 86, firstMorphSlot = firstSlot + 300;
    juce::MemoryBlock saved;
    std::vector<float> values;
    juce::PluginDescription description;
    {
        auto host = load();
        ASSERT_NE (host, nullptr);
        description = host->getDescription();
        const auto& parameters = host->getPlugin().getParameters();
        parameters[0]->setValue (0.3f); // input gain
        // The four slots of each default lane: amount, both modulation depths, morph depth.
        for (int lane = 0; lane < 10; ++lane)
            for (int kind = 0; kind < 4; ++kind)
                parameters[firstSlot + 100 * kind + lane]->setValue (0.05f
                                                                     + 0.02f * (float) (lane + 10 * kind));
        host->prepare (48000.0, 512, false);
        juce::AudioBuffer<float> block (2, 512);
        block.clear();
        host->process (block);
        for (auto* parameter : parameters)
            values.push_back (parameter->getValue());

        // Morph-depth slot 50 follows lane 9 as well: its new name tells when the plug-in's
        // message thread has bound the slots (the instance must outlive that work).
        saved = withChangedBindings (host->getState(),
                                     [] (juce::ValueTree& bindings)
                                     {
                                         juce::ValueTree extra ("Slot");
                                         extra.setProperty ("index", 50, nullptr);
                                         extra.setProperty ("laneId", 9, nullptr);
                                         extra.setProperty ("kind", 3, nullptr);
                                         bindings.appendChild (extra, nullptr);
                                     });
        ASSERT_FALSE (saved.isEmpty());
        values[firstMorphSlot + 50] = values[firstMorphSlot + 9];
    }

    // Keeps the plug-in's shared message thread running between the instances.
    juce::String keeperError;
    const auto keeper = HeadlessPluginHost::load (description, keeperError);
    ASSERT_NE (keeper, nullptr) << keeperError;

    for (int run = 0; run < 50; ++run)
    {
        SCOPED_TRACE ("run " + juce::String (run));
        juce::String error;
        auto host = HeadlessPluginHost::load (description, error);
        ASSERT_NE (host, nullptr) << error;
        const auto& parameters = host->getPlugin().getParameters();
        ASSERT_EQ (parameters.size(), (int) values.size());
        ASSERT_NE (parameters[firstSlot + 305]->getValue(), values[firstSlot + 305])
            << "a fresh instance differs";

        std::vector<float> read;
        std::atomic<bool> done { false };
        std::thread restorer (
            [&]
            {
                host->setState (saved);
                for (auto* parameter : parameters)
                    read.push_back (parameter->getValue());
                done = true;
            });
        // The host's own restore holds its message loop's lock, so that loop keeps running here.
        EXPECT_TRUE (test_support::pumpUntil ([&] { return done.load(); }, 30000));
        restorer.join();

        ASSERT_EQ (read.size(), values.size());
        int differing = 0;
        for (size_t index = 0; index < read.size(); ++index)
            if (std::abs (read[index] - values[index]) > 1e-5f && differing++ < 5)
                ADD_FAILURE() << index << " " << parameters[(int) index]->getName (100) << " read "
                              << read[index] << ", saved " << values[index];
        EXPECT_EQ (differing, 0);

        // Once the lanes are in, the values are still the ones read.
        EXPECT_TRUE (test_support::pumpUntil (
            [&] { return parameters[firstMorphSlot + 50]->getName (100) == "Lane 09 Morph Depth"; }, 30000));
        for (size_t index = 0; index < values.size(); ++index)
            EXPECT_NEAR (parameters[(int) index]->getValue(), values[index], 1e-5f) << index;
    }
}

TEST_F (PluginThroughHost, AStateSavedThroughTheHostRestoresOnAFreshInstance)
{
    juce::MemoryBlock saved;
    std::vector<float> values;
    {
        auto host = load();
        ASSERT_NE (host, nullptr);
        const auto& parameters = host->getPlugin().getParameters();
        parameters[0]->setValue (0.3f);   // input gain
        parameters[3]->setValue (0.65f);  // morph
        parameters[40]->setValue (0.8f);  // a choice
        parameters[86]->setValue (0.42f); // the first automation slot, bound to a lane
        parameters[486]->setValue (1.0f); // the wrapper's bypass, saved after our trees
        // Host writes reach the processor with the next block.
        host->prepare (48000.0, 512, false);
        juce::AudioBuffer<float> block (2, 512);
        block.clear();
        host->process (block);
        saved = host->getState();
        for (auto* parameter : parameters)
            values.push_back (parameter->getValue());
    }

    auto host = load();
    ASSERT_NE (host, nullptr);
    host->setState (saved);
    const auto& parameters = host->getPlugin().getParameters();
    ASSERT_EQ (parameters.size(), (int) values.size());
    // The lanes come back on the plug-in's own message thread, which then tells the host, one slot
    // after another, the values it could not know when the state arrived.
    const auto allCameBack = [&]
    {
        for (int index = 0; index < parameters.size(); ++index)
            if (std::abs (parameters[index]->getValue() - values[(size_t) index]) > 1e-5f)
                return false;
        return true;
    };
    EXPECT_TRUE (test_support::pumpUntil (allCameBack));
    EXPECT_NEAR (parameters[86]->getValue(), 0.42f, 1e-5f) << "the slot the host wrote";
    for (int index = 0; index < parameters.size(); ++index)
        EXPECT_NEAR (parameters[index]->getValue(), values[(size_t) index], 1e-5f)
            << index << " " << parameters[index]->getName (100);
}

// A host may close a project the moment its state went in, while the restored lanes still wait for
// the plug-in's own message thread, and open the next at once; the last instance of the bundle
// takes the plug-in's message thread down with it, and the next one starts it again. No round may
// take the process down, and the instance after them all restores every value.
TEST_F (PluginThroughHost, InstancesUnloadedWhileTheirRestoreIsPendingLeaveTheNextOneWhole)
{
    juce::MemoryBlock saved;
    std::vector<float> values;
    juce::PluginDescription description;
    {
        auto host = load();
        ASSERT_NE (host, nullptr);
        description = host->getDescription();
        const auto& parameters = host->getPlugin().getParameters();
        parameters[3]->setValue (0.65f);  // morph
        parameters[86]->setValue (0.42f); // an automation slot bound to a lane
        saved = host->getState();
        for (auto* parameter : parameters)
            values.push_back (parameter->getValue());
    }

    const auto loadAgain = [&]
    {
        juce::String error;
        auto host = HeadlessPluginHost::load (description, error);
        EXPECT_NE (host, nullptr) << error;
        return host;
    };
    for (int round = 0; round < 40; ++round)
    {
        SCOPED_TRACE ("round " + juce::String (round));
        auto host = loadAgain();
        ASSERT_NE (host, nullptr);
        host->setState (saved);
        // Every other instance also goes while prepared, after a block.
        if (round % 2 == 1)
        {
            host->prepare (48000.0, 512, false);
            juce::AudioBuffer<float> block (2, 512);
            block.clear();
            host->process (block);
        }
    }

    auto host = loadAgain();
    ASSERT_NE (host, nullptr);
    host->setState (saved);
    const auto& parameters = host->getPlugin().getParameters();
    ASSERT_EQ (parameters.size(), (int) values.size());
    EXPECT_TRUE (test_support::pumpUntil (
        [&]
        {
            for (int index = 0; index < parameters.size(); ++index)
                if (std::abs (parameters[index]->getValue() - values[(size_t) index]) > 1e-5f)
                    return false;
            return true;
        },
        30000));
}
