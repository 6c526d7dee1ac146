/*
 * Places the secrets folder and maps each key to one file in it. The key's name is sanitised
 * first.
 */
#include "services/community/SecretStore.h"

#include "services/AppFolders.h"

namespace Service
{
juce::File secretsFolder()
{
    return AppFolders::perUserMakerFolder().getChildFile ("secrets");
}

juce::File secretFileForKey (const juce::File& folder, const juce::String& key)
{
    return folder.getChildFile (sanitiseSecretKey (key) + ".bin");
}

juce::String sanitiseSecretKey (const juce::String& key)
{
    juce::String result;
    for (auto p = key.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        // Example: "user@host/x" becomes "user_host_x". "é" is one code point, so it becomes one
        // "_".
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
                          || c == '-' || c == '.' || c == '_';
        result += kept ? c : (juce::juce_wchar) '_';
    }
    return result;
}
} // namespace Service
