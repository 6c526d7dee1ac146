#include "plugin/ImpulseResponseFiles.h"

#include "services/FolderTreeFiles.h"

namespace plugin_core
{
namespace
{
// The framework's wildcard is case-sensitive on Linux; ".WAV" files count too.
bool isWavFile (const juce::File& file)
{
    return file.hasFileExtension ("wav");
}
} // namespace

juce::Array<juce::File> listImpulseResponseFiles (const juce::File& folder)
{
    return Service::listFilesInTree (folder, isWavFile);
}

juce::File firstImpulseResponseFile (const juce::File& folder)
{
    return Service::firstFileInTree (folder, isWavFile);
}
} // namespace plugin_core
