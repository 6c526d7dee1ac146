#pragma once

#include "services/community/CommunityUploadResult.h"
#include "services/community/HttpTransport.h"
#include "services/community/TransferControl.h"

namespace Service
{
// The tags text of an upload ("ambient, warm , ,lo-fi") as a one-line JSON array of strings: split
// at commas outside double quotes (the quotes stay in the tag), trimmed, empty pieces dropped.
juce::String tagsToJsonArray (const juce::String& tags);

// Sends one upload: a multipart POST to "/api/upload" with the text fields "title", "description",
// "tags" (from tagsToJsonArray) and "type", then the file part "file" (the payload, named
// `fileName`, as application/octet-stream), with "Authorization: Bearer <accessToken>" (sent even
// when the token is empty), a connection time-out of 30000 ms and no redirects, on its own web
// stream registered with the transfer's canceller and reporting the bytes sent to its rate floor.
// Reports like the JSON transport: status 0 and "Network error" without a reply (the control then
// tells whether it was cancelled or too slow), else the status and at most
// HttpResponse::maxBodyBytes of the body.
HttpResponse buildUploadRequest (const juce::String& baseUrl, const juce::MemoryBlock& payload,
                                 const juce::String& fileName, const juce::String& title,
                                 const juce::String& description, const juce::String& tags,
                                 const juce::String& type, const juce::String& accessToken,
                                 TransferControl& transfer);

// The upload's reply after the authenticated-request wrapper; a 401 is "rate_limited" while the
// sign-in is still active (the refresh was turned down for now), else "session_expired".
CommunityUploadResult toUploadResult (const HttpResponse& response, bool sessionActive);
} // namespace Service
