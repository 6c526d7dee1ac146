#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <optional>

namespace Service
{
// Where the program keeps small secrets (the community refresh token), one per key.
class SecretStore
{
public:
    virtual ~SecretStore() = default;

    // False when the value could not be stored; the previous value under the key then stays.
    virtual bool store (const juce::String& key, const juce::String& value) = 0;
    // Empty when there is no readable secret under the key. An empty text is still a value.
    virtual std::optional<juce::String> load (const juce::String& key) = 0;
    // True when nothing is left under the key.
    virtual bool remove (const juce::String& key) = 0;

    // Runs `section` as one step for every store over the same secrets, in this process or another:
    // no other store runs a section meanwhile. For a read and a change that another instance must
    // not come between; the store's own operations may be called inside.
    virtual void runExclusively (const std::function<void()>& section) { section(); }
};

// The platform's secret store for the current user, under the per-user folder of `AppFolders` as
// it is when the store is made.
std::unique_ptr<SecretStore> createSecretStore();

// The folder "secrets" in the per-user maker folder.
juce::File secretsFolder();
// The file of one key: the sanitised key followed by ".bin", in `folder`.
juce::File secretFileForKey (const juce::File& folder, const juce::String& key);
// The key with every code point other than ASCII letters, digits, "-", "." and "_" replaced by
// one "_", so that no key can name a path outside the folder.
juce::String sanitiseSecretKey (const juce::String& key);
} // namespace Service
