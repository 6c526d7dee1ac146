/*
 * Seals one secret into a blob, and opens it again, with XChaCha20-Poly1305 under the master key.
 * Each blob has the magic, a fresh random nonce, the ciphertext and the tag, in that order. The
 * sanitised key goes in as additional data, so a blob opens only under the key name it was sealed
 * for.
 */
#include "services/community/SecretBlob.h"

#include <sodium.h>

#include <cstring>
#include <vector>

namespace Service::SecretBlob
{
namespace
{
constexpr char magic[magicBytes] = { 'Z', 'S', 'S', '1' };

// These checks stop compilation if the header's sizes ever differ from the library's.
static_assert (keyBytes == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
static_assert (nonceBytes == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert (tagBytes == crypto_aead_xchacha20poly1305_ietf_ABYTES);

std::string additionalData (const juce::String& sanitisedKey)
{
    return "zarvel-auth|" + sanitisedKey.toStdString();
}
} // namespace

bool cryptoReady()
{
    // Initialised once, on the first call; later calls return the stored outcome.
    static const bool ready = ::sodium_init() >= 0;
    return ready;
}

std::optional<juce::MemoryBlock> seal (const juce::String& value, const juce::String& sanitisedKey,
                                       const Key& key)
{
    // The bytes as stored: for text made from invalid UTF-8, getNumBytesAsUTF8 counts a re-encoding
    // of another length, and sealing that many bytes cut the value short.
    const char* plain = value.toRawUTF8();
    const auto plainSize = std::strlen (plain);
    // Example: a 1000-byte value needs 28 + 1000 + 16 = 1044 bytes, well under the 1 MiB limit.
    if (!cryptoReady() || headerBytes + plainSize + tagBytes > maxBlobBytes)
        return std::nullopt;

    juce::MemoryBlock blob (headerBytes + plainSize + tagBytes);
    auto* bytes = static_cast<unsigned char*> (blob.getData());
    std::memcpy (bytes, magic, magicBytes);
    ::randombytes_buf (bytes + magicBytes, nonceBytes);

    const auto ad = additionalData (sanitisedKey);
    unsigned long long cipherSize = 0;
    // The nonce is written into the header first, and the cipher reads it from there, so the
    // stored nonce is the one used.
    if (::crypto_aead_xchacha20poly1305_ietf_encrypt (
            bytes + headerBytes, &cipherSize, reinterpret_cast<const unsigned char*> (plain), plainSize,
            reinterpret_cast<const unsigned char*> (ad.data()), ad.size(), nullptr, bytes + magicBytes,
            key.data())
        != 0)
        return std::nullopt;
    return blob;
}

std::optional<juce::String> open (const void* blob, size_t size, const juce::String& sanitisedKey,
                                  const Key& key)
{
    // The smallest blob is 44 bytes: the 28-byte header and the tag, with an empty value.
    if (!cryptoReady() || blob == nullptr || size < headerBytes + tagBytes || size > maxBlobBytes)
        return std::nullopt;
    const auto* bytes = static_cast<const unsigned char*> (blob);
    if (std::memcmp (bytes, magic, magicBytes) != 0)
        return std::nullopt;

    const auto cipherSize = size - headerBytes;
    // The +1 keeps the buffer non-empty even for an empty secret, where cipherSize equals
    // tagBytes.
    std::vector<unsigned char> plain (cipherSize - tagBytes + 1);
    unsigned long long plainSize = 0;
    const auto ad = additionalData (sanitisedKey);
    if (::crypto_aead_xchacha20poly1305_ietf_decrypt (
            plain.data(), &plainSize, nullptr, bytes + headerBytes, cipherSize,
            reinterpret_cast<const unsigned char*> (ad.data()), ad.size(), bytes + magicBytes, key.data())
        != 0)
        return std::nullopt;

    juce::String value;
    // A plaintext of zero length opens as an empty string, which is still a value.
    if (plainSize > 0)
        value = juce::String::fromUTF8 (reinterpret_cast<const char*> (plain.data()), (int) plainSize);
    ::sodium_memzero (plain.data(), plain.size());
    return value;
}
} // namespace Service::SecretBlob
