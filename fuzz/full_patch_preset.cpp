// The full-patch preset reader, given a file that may have been downloaded. Whatever the bytes, it
// either accepts them with all three required parts or names the first check that failed.
#include "FuzzCheck.h"
#include "plugin/FullPatchPreset.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const int length = (int) std::min<std::size_t> (size, 1 << 24);
    const auto result = plugin_preset::deserialize (data, length);
    if (result.ok)
    {
        KXD_FUZZ_CHECK (result.error.isEmpty());
        KXD_FUZZ_CHECK (result.formatVersion >= 1);
        KXD_FUZZ_CHECK (result.parameters.hasType ("PARAMETERS"));
        KXD_FUZZ_CHECK (result.pluginSettings.hasType ("pluginSettings"));
        KXD_FUZZ_CHECK (result.laneMixer.hasType ("LaneMixer"));
        KXD_FUZZ_CHECK (result.impulseResponse.data.getSize() <= size);
    }
    else
    {
        KXD_FUZZ_CHECK (result.error.isNotEmpty());
        KXD_FUZZ_CHECK (!result.laneMixer.isValid() && !result.hasImpulseResponse);
    }
    return 0;
}
