// The browser's readers of preset files (the metadata provider for both kinds, the upload payload and
// the in-place metadata stamp) on bytes of any file in a library folder, downloads included.
#include "FuzzCheck.h"
#include "ScratchFolder.h"
#include "services/presets/BrowserMetadataProvider.h"
#include "services/presets/PresetFileMetadata.h"

#include <cstdint>
#include <cstring>

namespace
{
juce::File writeInput (const juce::String& name, const std::uint8_t* data, std::size_t size)
{
    const auto file = scratchFolder().getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (out.openedOk() && size > 0)
        out.write (data, size);
    return file;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    for (const auto* name : { "input.tfunc", "input.kxdpreset" })
    {
        const auto file = writeInput (name, data, size);
        const auto metadata = Service::readPresetBrowserMetadata (file);
        KXD_FUZZ_CHECK (metadata.name.getNumBytesAsUTF8() <= size);

        juce::MemoryBlock payload;
        const bool readable = Service::readPresetForUpload (file, payload);
        KXD_FUZZ_CHECK (readable == (payload.getSize() > 0));

        // A stamp either leaves the file byte for byte as it was or writes a file that reads back.
        const bool stamped = Service::stampPresetRemoteMetadata (file, "slug", "Name", "", { "Tag" }, "");
        if (stamped)
        {
            juce::MemoryBlock again;
            KXD_FUZZ_CHECK (Service::readPresetForUpload (file, again));
        }
        else
        {
            juce::MemoryBlock after;
            file.loadFileAsData (after);
            KXD_FUZZ_CHECK (after.getSize() == size
                            && (size == 0 || std::memcmp (after.getData(), data, size) == 0));
        }
    }
    return 0;
}
