#pragma once

#include "services/community/CommunityErrorKind.h"
#include "services/community/TransferControl.h"

#include <juce_core/juce_core.h>

namespace Service
{
// One preset file fetched from "/api/download/<slug>".
struct DownloadedPreset
{
    juce::MemoryBlock data;
    juce::String fileName; // the server's suggestion, made safe; see safeDownloadFileName
    int httpStatus = 0;    // 0 when no reply was received
    juce::String error;    // empty on success
    CommunityErrorKind errorKind = CommunityErrorKind::None;
};

// A full patch with 100 drawn lanes is about 12 MB; a reply larger than this is not a preset.
constexpr juce::int64 maxPresetDownloadBytes = 64 * 1024 * 1024;

// Fetches the file with a GET on its own web stream (connection time-out 20000 ms, no token, no
// redirects), registered with the transfer's canceller so that it can be ended from another thread,
// and reporting its progress to the transfer's rate floor. Failures: no connection or a transfer
// cut short (a stream error, or fewer bytes than the reply announced) is "Network error" (the
// control then tells whether it was cancelled or too slow); a non-2xx status is "HTTP <status>";
// an empty body and a body larger than `maxBytes` are errors of kind Other. No partial data is
// ever handed back.
DownloadedPreset downloadPresetFile (const juce::String& baseUrl, const juce::String& slug,
                                     const juce::String& extension, TransferControl& transfer,
                                     juce::int64 maxBytes = maxPresetDownloadBytes);
} // namespace Service
