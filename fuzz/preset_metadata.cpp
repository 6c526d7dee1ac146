// The preset library's metadata read of a full-patch preset that may have been downloaded.
#include "FuzzCheck.h"
#include "formats/PresetMetadata.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto meta = plugin_preset::readMetadata (data, size);
    KXD_FUZZ_CHECK (meta.name.length() <= (int) size);
    return 0;
}
