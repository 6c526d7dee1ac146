// The secret store's blobs are files in the user's folder that anyone with access can damage or
// replace. Opening arbitrary bytes must fail cleanly; a value sealed from the same bytes must open
// again under its own key name and under no other.
#include "FuzzCheck.h"
#include "services/community/SecretBlob.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using namespace Service;
    KXD_FUZZ_CHECK (SecretBlob::cryptoReady());

    SecretBlob::Key key {};
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = (unsigned char) (i * 7 + 1);

    const auto opened = SecretBlob::open (data, size, "refresh_token", key);
    KXD_FUZZ_CHECK (!opened.has_value() || size >= SecretBlob::headerBytes + SecretBlob::tagBytes);

    const auto value = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);
    const auto sealed = SecretBlob::seal (value, "refresh_token", key);
    KXD_FUZZ_CHECK (sealed.has_value());
    const auto again = SecretBlob::open (sealed->getData(), sealed->getSize(), "refresh_token", key);
    KXD_FUZZ_CHECK (again.has_value() && *again == value);
    KXD_FUZZ_CHECK (
        !SecretBlob::open (sealed->getData(), sealed->getSize(), "access_token", key).has_value());
    return 0;
}
