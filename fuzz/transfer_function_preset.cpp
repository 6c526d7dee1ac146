// The transfer-function preset readers (the decoder, the metadata reader and the version probe) on
// bytes from any file the user opens, drops or downloads.
#include "FuzzCheck.h"
#include "services/presets/TransferFunctionPresetFormat.h"

#include <cmath>
#include <cstdint>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > (std::size_t) std::numeric_limits<int>::max())
        return 0;
    const int numBytes = (int) size;

    const auto decoded = Service::decodeTransferFunctionPreset (data, numBytes, 16384);
    KXD_FUZZ_CHECK (decoded.ok == decoded.error.isEmpty());
    KXD_FUZZ_CHECK (decoded.ok ? decoded.table.size() == 16384 : decoded.table.empty());
    for (const double value : decoded.table)
        KXD_FUZZ_CHECK (std::isfinite (value));

    const int version = Service::readTransferFunctionPresetVersion (data, numBytes);
    if (decoded.ok)
        KXD_FUZZ_CHECK (version >= 3 && version <= 5);

    const auto metadata = Service::readTransferFunctionPresetMetadata (data, numBytes);
    KXD_FUZZ_CHECK (metadata.name.getNumBytesAsUTF8() <= size);
    KXD_FUZZ_CHECK (metadata.description.getNumBytesAsUTF8() <= size);
    return 0;
}
