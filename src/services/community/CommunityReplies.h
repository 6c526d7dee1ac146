#pragma once

#include "services/community/CommunityListResult.h"
#include "services/community/DeviceAuthPollResult.h"
#include "services/community/DeviceAuthStartResult.h"
#include "services/community/HttpTransport.h"
#include "services/community/ProfileResult.h"

namespace Service
{
// Readers of the community service's JSON replies. Replies come from the network and are treated
// as hostile: nothing here trusts their shape, size or nesting.

// JUCE's JSON reader, refusing text nested deeper than maxJsonDepth (the reader recurses once per
// level, so a reply of nested brackets would otherwise exhaust the worker's stack) and numbers whose
// integer part or exponent has more digits than the reader can hold. Gives a void var for anything
// that is not JSON.
juce::var parseJsonSafely (const juce::String& text);
constexpr int maxJsonDepth = 64;

bool isSuccessStatus (int status);
CommunityErrorKind errorKindForStatus (int status);

// The error text of an unsuccessful reply: its JSON "error" when present and not empty, else
// "HTTP " and the status.
juce::String replyErrorText (const HttpResponse& response);

// One catalogue entry; a value that is not an object gives the default entry. What the browser
// shows of an entry is bounded here, since every list paint and filter rebuild goes over it: a
// longer title or author is cut to its first characters, a longer tag is dropped (cut, it would be
// another tag) and tags past the count are dropped.
CommunityPreset parseCommunityPreset (const juce::var& value);
constexpr int maxTitleLength = 128;
constexpr int maxAuthorLength = 64;
constexpr int maxTagLength = 48;
constexpr int maxTagsPerPreset = 32;

// One catalogue page as read: its entries that have a slug, and how many entries the reply held.
struct CataloguePage
{
    CommunityListResult result;
    int entriesInReply = 0; // those dropped for lacking a slug included; 0 on error
};

// One catalogue page reply (transport errors and unsuccessful statuses included). A reply with
// more entries than `askedLimit` is malformed; entries without a slug (which nothing can use) are
// dropped as they are read, so that a page of empty entries costs no memory beyond its text.
CataloguePage parseCataloguePage (const HttpResponse& response, int askedLimit);

// A successful start whose verification page breaks the address rule (checkServiceAddress) fails
// with invalidVerificationAddressError and hands on none of the codes: the sign-in dialog opens the
// page in the user's browser.
DeviceAuthStartResult parseDeviceStartReply (const HttpResponse& response);
extern const char* const invalidVerificationAddressError;
DeviceAuthPollResult parseDevicePollReply (const HttpResponse& response);

// A profile reply after the authenticated-request wrapper; a 401 is "rate_limited" while the
// sign-in is still active (the refresh was turned down for now), else "session_expired".
ProfileResult parseProfileReply (const HttpResponse& response, bool sessionStillActive);

// The service's time stamps: ISO 8601, a blank allowed in place of the T, UTC unless the text
// carries a zone. An empty text gives time 0.
juce::Time parseIsoTimestamp (const juce::String& text);
} // namespace Service
