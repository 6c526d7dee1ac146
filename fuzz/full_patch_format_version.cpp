// The full-patch version probe the editor runs on every dropped file. It agrees with the full reader:
// whatever that reader accepts has the version the probe reports.
#include "FuzzCheck.h"
#include "plugin/FullPatchPreset.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const int length = (int) std::min<std::size_t> (size, 1 << 24);
    const int version = plugin_preset::readFormatVersion (data, length);
    const auto result = plugin_preset::deserialize (data, length);
    if (result.ok)
        KXD_FUZZ_CHECK (version == result.formatVersion);
    if (version < 1)
        KXD_FUZZ_CHECK (!result.ok);
    return 0;
}
