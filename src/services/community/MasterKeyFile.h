#pragma once

#include "services/community/SecretBlob.h"

#include <optional>

namespace Service
{
// The secret store's master key: 32 random bytes in ".master.key" inside the secrets folder, which
// is kept at mode 0700, the file at 0600 from the moment it exists.
//
// What this protects against: a blob copied without its key file, and casual reading (no token in
// plain text on disk, nothing readable by other users). What it does not: the same user's
// processes, or whoever copies the key file and the blobs together.
namespace MasterKeyFile
{
juce::File fileIn (const juce::File& secretsFolder);

// The key when the file is a regular file of this user, exactly 32 bytes long and readable by no
// one else; empty otherwise (nothing is created or changed).
std::optional<SecretBlob::Key> read (const juce::File& secretsFolder);

// The key in use, made when there is none. A new key is written to a temporary file and linked to
// the name, so that of two processes racing, both end up with the first one's key. A key file of
// the wrong size, owner or permissions is replaced: what it sealed then reads as absent.
std::optional<SecretBlob::Key> readOrCreate (const juce::File& secretsFolder);

// Makes the secrets folder (and its parents) when missing and narrows it to 0700; false when it
// cannot be made or is not a plain folder.
bool prepareFolder (const juce::File& secretsFolder);
} // namespace MasterKeyFile
} // namespace Service
