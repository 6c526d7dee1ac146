#include "HeadlessPluginHost.h"
#include "support/MessagePump.h"
#include "support/ScopedHome.h"

#include <gtest/gtest.h>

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
            GTEST_SKIP() << "this build has no plug-in bundle: KXD_BUILD_PLUGIN is off (the sanitizer "
                            "presets), so the bundle is tested by the release build";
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
