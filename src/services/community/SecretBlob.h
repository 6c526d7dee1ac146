#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

namespace Service
{
// The sealed form of one secret: the magic "ZSS1", a random 24-byte nonce, then the value's UTF-8
// bytes encrypted and authenticated with XChaCha20-Poly1305 (16-byte tag at the end). The
// additional data "zarvel-auth|" plus the sanitised key binds a blob to its key: a blob copied
// under another key's name does not open.
namespace SecretBlob
{
constexpr size_t keyBytes = 32;
using Key = std::array<unsigned char, keyBytes>;

constexpr size_t magicBytes = 4;
constexpr size_t nonceBytes = 24;
constexpr size_t tagBytes = 16;
constexpr size_t headerBytes = magicBytes + nonceBytes;
// Blobs are read whole; a secret is a token, so anything this large is not one of ours.
constexpr size_t maxBlobBytes = 1024 * 1024;

// libsodium is initialised once per process; false when that failed (nothing can be sealed then).
bool cryptoReady();

// Empty when the crypto library is not ready or the value is too large for a blob.
std::optional<juce::MemoryBlock> seal (const juce::String& value, const juce::String& sanitisedKey,
                                       const Key& key);
// Empty for a wrong magic, a short or oversized blob, or a failed decryption (another master key,
// another secret key, a damaged byte).
std::optional<juce::String> open (const void* blob, size_t size, const juce::String& sanitisedKey,
                                  const Key& key);
} // namespace SecretBlob
} // namespace Service
