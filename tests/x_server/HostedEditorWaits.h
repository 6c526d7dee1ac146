#pragma once

#include "HostedEditorWindow.h"
#include "support/MessagePump.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace test_support
{
// Waits until the hosted editor has the size, as the host sees it.
inline bool hostedEditorReachesSize (const plugin_host::HostedEditorWindow& window, int width, int height)
{
    return pumpUntil (
        [&]
        {
            const auto bounds = window.getEditorBounds();
            return bounds.getWidth() == width && bounds.getHeight() == height;
        },
        10000);
}

// The plug-in's own chunk inside a host's state: a hosting framework keeps it base64-encoded under
// "IComponent". Empty when the state holds none.
inline juce::MemoryBlock pluginChunkOf (const juce::MemoryBlock& hostState)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    const auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;
    juce::MemoryBlock chunk;
    if (component != nullptr)
        chunk.fromBase64Encoding (component->getAllSubText());
    return chunk;
}
} // namespace test_support
