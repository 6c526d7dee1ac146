#include "ui/editor/OversamplingLockPreference.h"

#include "plugin/PluginAudioProcessor.h"

namespace kxd::editor_preferences
{
void saveOversamplingLockPreference (bool locked, int index)
{
    const auto preferences = PluginAudioProcessor::openPreferences();
    if (preferences == nullptr)
        return;
    preferences->setValue ("oversamplingLocked", locked);
    preferences->setValue ("oversamplingLockedIndex",
                           juce::jlimit (0, PluginAudioProcessor::maxOversamplingIndex, index));
    // The file's own delayed save would come too late for an instance opened meanwhile.
    preferences->saveIfNeeded();
}
} // namespace kxd::editor_preferences
