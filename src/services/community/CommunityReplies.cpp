/*
 * Turns HTTP replies from the community service into result structures: catalogue pages and their
 * entries, the device sign-in start and poll replies, and the profile reply. Each parser deals
 * with a transport error first and a non-2xx status next, and reads fields only from a body that
 * parsed to a JSON object. Every body goes through parseJsonSafely, which refuses text the
 * framework's reader could mishandle and yields a void value for anything unusable. Entry titles,
 * authors and tags are capped in length or count as they are read.
 */
#include "services/community/CommunityReplies.h"

#include "services/community/ReplyNumbers.h"
#include "services/community/ServiceAddress.h"

#include <algorithm>
#include <limits>

namespace Service
{
namespace
{
// JUCE's JSON reader recurses once per nesting level, and accumulates an integer's digits in 64 bits
// and an exponent's digits in 32 bits without a bound (signed overflow past 18 and 9 digits; the
// digits of a fraction are bounded there). Replies beyond these limits are refused before it sees
// them: no legitimate reply nests that deep or carries such a number.
constexpr int maxIntegerDigits = 18;
constexpr int maxExponentDigits = 9;

// One pass with no parsing. It tracks whether the scan is inside a string, skipping escaped
// characters, so that digits and brackets inside strings are ignored. Outside strings it counts
// nesting depth by opening brackets and counts the length of each run of digits against a limit
// chosen at the run's first digit.
bool exceedsParserLimits (const juce::String& text, int maxDepth)
{
    int depth = 0, digitRun = 0, runLimit = 0;
    bool inString = false, escaped = false;
    juce::juce_wchar previous = 0, beforePrevious = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const bool isDigit = c >= '0' && c <= '9';
        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        }
        else if (isDigit)
        {
            if (digitRun++ == 0)
            {
                const bool afterExponentMark = previous == 'e' || previous == 'E'
                                               || ((previous == '+' || previous == '-')
                                                   && (beforePrevious == 'e' || beforePrevious == 'E'));
                // The character before a run decides its limit. "0.12345678901234567890" is a
                // fraction and is never refused, "1e+1234567890" has a ten-digit exponent over the
                // limit of 9, and "-1234567890123456789" has 19 integer digits over the limit of
                // 18.
                runLimit = previous == '.' ? std::numeric_limits<int>::max()
                                           : (afterExponentMark ? maxExponentDigits : maxIntegerDigits);
            }
            if (digitRun > runLimit)
                return true;
        }
        else if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
        {
            if (++depth > maxDepth)
                return true;
        }
        else if (c == ']' || c == '}')
            --depth;

        // Any non-digit, and every character inside a string, ends the current run, so the next
        // digit starts a new count.
        if (!isDigit || inString)
            digitRun = 0;
        beforePrevious = previous;
        previous = c;
    }
    return false;
}

juce::String textOf (const juce::var& object, const char* key)
{
    return object.getProperty (key, {}).toString();
}

// Limited to the range the sign-in dialog's timer can hold: any number the service sends (huge,
// negative, fractional, or not a number) gives an interval it can wait.
int pollIntervalOf (const juce::var& object)
{
    const auto seconds = numberOf (object, "intervalSeconds");
    // Anything not above the minimum, NaN included since every comparison with it is false,
    // becomes the minimum. A value between the bounds is truncated toward zero.
    if (!(seconds > DeviceAuthStartResult::minIntervalSeconds)) // NaN included
        return DeviceAuthStartResult::minIntervalSeconds;
    if (seconds >= DeviceAuthStartResult::maxIntervalSeconds)
        return DeviceAuthStartResult::maxIntervalSeconds;
    return static_cast<int> (seconds);
}
} // namespace

// A refused or malformed text gives a void value, so callers need only test isObject.
juce::var parseJsonSafely (const juce::String& text)
{
    if (exceedsParserLimits (text, maxJsonDepth))
        return {};
    juce::var result;
    if (juce::JSON::parse (text, result).failed())
        return {};
    return result;
}

bool isSuccessStatus (int status)
{
    return status >= 200 && status <= 299;
}

// For example 404 gives Client, 503 and 600 give Server, and 302 or 0 give Other.
CommunityErrorKind errorKindForStatus (int status)
{
    if (isSuccessStatus (status))
        return CommunityErrorKind::None;
    if (status >= 400 && status <= 499)
        return CommunityErrorKind::Client;
    if (status >= 500)
        return CommunityErrorKind::Server;
    return CommunityErrorKind::Other;
}

// The body's "error" field is preferred; without it a 503 reads "HTTP 503".
juce::String replyErrorText (const HttpResponse& response)
{
    const auto json = parseJsonSafely (response.body);
    if (json.isObject())
        if (const auto text = textOf (json, "error"); text.isNotEmpty())
            return text;
    return "HTTP " + juce::String (response.statusCode);
}

CommunityPreset parseCommunityPreset (const juce::var& value)
{
    CommunityPreset preset;
    // A non-object gives an entry with empty fields and the default status "active".
    if (!value.isObject())
        return preset;

    preset.slug = textOf (value, "slug");
    preset.title = textOf (value, "title").substring (0, maxTitleLength);
    preset.description = textOf (value, "description");
    if (const auto* tags = value.getProperty ("tags", {}).getArray())
        for (const auto& tag : *tags)
        {
            // Counting stops at the cap. A tag over the length limit is skipped rather than cut
            // short, and it does not count toward the cap.
            if (preset.tags.size() == maxTagsPerPreset)
                break;
            if (auto text = tag.toString(); text.length() <= maxTagLength)
                preset.tags.add (std::move (text));
        }
    preset.author = textOf (value, "author").substring (0, maxAuthorLength);
    preset.type = textOf (value, "type");
    // At 64 bits: a 32-bit read would turn sizes above 2 GiB negative.
    preset.fileSize = int64Of (value, "fileSize");
    preset.downloadCount = intOf (value, "downloadCount");
    preset.createdAt = textOf (value, "createdAt");
    preset.updatedAt = textOf (value, "updatedAt");
    // A missing or empty status keeps "active", so the sync treats such an entry as live.
    if (const auto status = textOf (value, "status"); status.isNotEmpty())
        preset.status = status;
    return preset;
}

CataloguePage parseCataloguePage (const HttpResponse& response, int askedLimit)
{
    CataloguePage page;
    auto& result = page.result;
    result.httpStatus = response.statusCode;

    if (response.error.isNotEmpty())
    {
        // The status is reset to 0 because no reply was received.
        result.httpStatus = 0;
        result.error = response.error;
        result.errorKind = CommunityErrorKind::Network;
        return page;
    }
    if (!isSuccessStatus (response.statusCode))
    {
        result.error = replyErrorText (response);
        result.errorKind = errorKindForStatus (response.statusCode);
        return page;
    }

    const auto json = parseJsonSafely (response.body);
    const auto* entries = json.isObject() ? json.getProperty ("presets", {}).getArray() : nullptr;
    // More entries than were asked for counts as malformed. A negative askedLimit acts as 0, so
    // any non-empty list is then refused.
    if (entries == nullptr || entries->size() > std::max (askedLimit, 0))
    {
        result.error = "Malformed response";
        result.errorKind = CommunityErrorKind::Other;
        return page;
    }

    // This counts every entry in the reply, including those dropped below for lacking an object
    // form or a slug.
    page.entriesInReply = entries->size();
    result.presets.reserve (static_cast<size_t> (entries->size()));
    for (const auto& entry : *entries)
        if (entry.isObject() && textOf (entry, "slug").isNotEmpty())
            result.presets.push_back (parseCommunityPreset (entry));
    // Without the field, limit keeps its -1.
    if (json.hasProperty ("limit"))
        result.limit = intOf (json, "limit");
    return page;
}

const char* const invalidVerificationAddressError = "Invalid verification address";

DeviceAuthStartResult parseDeviceStartReply (const HttpResponse& response)
{
    DeviceAuthStartResult result;
    if (response.error.isNotEmpty())
    {
        result.error = response.error;
        return result;
    }

    result.httpStatus = response.statusCode;
    if (!isSuccessStatus (response.statusCode))
    {
        result.error = replyErrorText (response);
        return result;
    }

    const auto json = parseJsonSafely (response.body);
    if (json.isObject())
    {
        result.deviceCode = textOf (json, "deviceCode");
        result.userCode = textOf (json, "userCode");
        result.verificationUrl = textOf (json, "verificationUrl");
        result.expiresIn = intOf (json, "expiresIn");
        result.intervalSeconds = pollIntervalOf (json);
    }
    // When the check reports a problem with the verification address, the codes and address are
    // cleared so the caller receives only the error.
    if (checkServiceAddress (result.verificationUrl).isNotEmpty())
    {
        result.deviceCode.clear();
        result.userCode.clear();
        result.verificationUrl.clear();
        result.error = invalidVerificationAddressError;
    }
    return result;
}

DeviceAuthPollResult parseDevicePollReply (const HttpResponse& response)
{
    using Status = DeviceAuthPollResult::Status;
    DeviceAuthPollResult result;
    if (response.error.isNotEmpty())
    {
        result.error = response.error;
        return result;
    }

    result.httpStatus = response.statusCode;
    if (!isSuccessStatus (response.statusCode))
    {
        // The body is not consulted: a failed poll is reported by its status alone.
        result.error = "HTTP " + juce::String (response.statusCode);
        return result;
    }

    const auto json = parseJsonSafely (response.body);
    // A 2xx body that is not an object leaves the status at its default and sets no error.
    if (!json.isObject())
        return result;

    // Compared exactly: a status the client does not know is an error, whatever its case.
    const auto status = textOf (json, "status");
    if (status == "pending")
        result.status = Status::Pending;
    else if (status == "expired")
        result.status = Status::Expired;
    else if (status == "denied")
        result.status = Status::Denied;
    else if (status == "approved")
    {
        result.status = Status::Approved;
        result.accessToken = textOf (json, "accessToken");
        result.refreshToken = textOf (json, "refreshToken");
        result.accessExpiresIn = intOf (json, "accessExpiresIn");
    }
    return result;
}

ProfileResult parseProfileReply (const HttpResponse& response, bool sessionStillActive)
{
    ProfileResult result;
    if (response.error.isNotEmpty())
    {
        result.error = response.error;
        return result;
    }

    result.httpStatus = response.statusCode;
    const auto json = parseJsonSafely (response.body);
    if (isSuccessStatus (response.statusCode))
        result.handle = json.isObject() ? textOf (json, "handle") : juce::String();
    else if (response.statusCode == 401)
        result.error = sessionStillActive ? "rate_limited" : "session_expired";
    else if (const auto code = json.isObject() ? textOf (json, "errorCode") : juce::String();
             code.isNotEmpty())
        result.error = code;
    else
        result.error = replyErrorText (response);
    return result;
}

juce::Time parseIsoTimestamp (const juce::String& text)
{
    if (text.isEmpty())
        return juce::Time (0);

    // A space between date and time is accepted as the "T" separator.
    auto normalised = text.replaceCharacter (' ', 'T');
    if (!normalised.endsWithChar ('Z'))
    {
        // The date's own dashes stand at positions 4 and 7; a sign after them is a zone offset.
        const auto timePart = normalised.substring (10);
        // Neither "Z" nor an offset after the date means no zone was given, so "Z" is added and
        // the time reads as UTC.
        if (!timePart.containsChar ('+') && !timePart.containsChar ('-'))
            normalised << "Z";
    }
    return juce::Time::fromISO8601 (normalised);
}
} // namespace Service
