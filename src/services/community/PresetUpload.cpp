#include "services/community/PresetUpload.h"

#include "services/community/CommunityReplies.h"
#include "services/community/JuceHttpTransport.h"
#include "services/community/ServiceAddress.h"

namespace Service
{
namespace
{
constexpr int uploadConnectionTimeoutMs = 30000;

HttpResponse uploadFailure (const juce::String& error)
{
    HttpResponse response;
    response.error = error;
    return response;
}

// Reports the bytes sent to the transfer's rate floor; stopping the upload when it says so.
class UploadProgress final : public juce::WebInputStream::Listener
{
public:
    explicit UploadProgress (TransferControl& transferToReport)
        : transfer (transferToReport)
    {
    }

    bool postDataSendProgress (juce::WebInputStream&, int bytesSent, int) override
    {
        return transfer.noteProgress (bytesSent);
    }

private:
    TransferControl& transfer;
};

// The file name goes into a part header between double quotes: a quote or a line break in it
// would end the header early and let the name write headers of its own.
juce::String multipartSafeFileName (const juce::String& fileName)
{
    juce::String safe;
    for (auto p = fileName.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        safe += (c < 0x20 || c == 0x7f || c == '"') ? (juce::juce_wchar) '_' : c;
    }
    return safe;
}
} // namespace

juce::String tagsToJsonArray (const juce::String& tags)
{
    juce::Array<juce::var> pieces;
    juce::String current;
    bool inQuotes = false;
    const auto finishPiece = [&]
    {
        if (const auto trimmed = current.trim(); trimmed.isNotEmpty())
            pieces.add (trimmed);
        current.clear();
    };
    for (auto p = tags.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c == '"')
            inQuotes = !inQuotes;
        if (c == ',' && !inQuotes)
            finishPiece();
        else
            current += c;
    }
    finishPiece();
    return juce::JSON::toString (juce::var (pieces), true);
}

HttpResponse buildUploadRequest (const juce::String& baseUrl, const juce::MemoryBlock& payload,
                                 const juce::String& fileName, const juce::String& title,
                                 const juce::String& description, const juce::String& tags,
                                 const juce::String& type, const juce::String& accessToken,
                                 TransferControl& transfer)
{
    auto& canceller = transfer.getCanceller();
    const auto address = baseUrl + "/api/upload";
    if (const auto refusal = checkServiceAddress (address); refusal.isNotEmpty())
        return uploadFailure (refusal);
    if (accessToken.containsAnyOf ("\r\n"))
        return uploadFailure ("Refused request: the access token holds a line break");

    // The framework writes the parameters first, in the order added, then the file; giving it a
    // file part makes the body multipart/form-data and sets the content type with its boundary.
    const auto url =
        juce::URL::createWithoutParsing (address)
            .withParameter ("title", title)
            .withParameter ("description", description)
            .withParameter ("tags", tagsToJsonArray (tags))
            .withParameter ("type", type)
            .withDataToUpload ("file", multipartSafeFileName (fileName), payload, "application/octet-stream");

    UploadProgress progress { transfer }; // outlives the stream that points at it
    juce::WebInputStream stream (url, true);
    stream.withExtraHeaders ("Authorization: Bearer " + accessToken)
        .withConnectionTimeout (uploadConnectionTimeoutMs)
        .withNumRedirectsToFollow (0);
    if (!canceller.attach (stream))
        return uploadFailure ("Network error");
    const StreamCanceller::ScopedDetach detachOnExit { canceller };

    if (!stream.connect (&progress))
        return uploadFailure ("Network error");
    return readJsonReply (stream, canceller);
}

CommunityUploadResult toUploadResult (const HttpResponse& response, bool sessionActive)
{
    CommunityUploadResult result;
    if (response.error.isNotEmpty())
    {
        result.error = response.error;
        result.errorKind = CommunityErrorKind::Network;
        return result;
    }

    result.httpStatus = response.statusCode;
    if (isSuccessStatus (response.statusCode))
    {
        const auto json = parseJsonSafely (response.body);
        if (json.isObject())
            result.slug = json.getProperty ("slug", {}).toString();
    }
    else if (response.statusCode == 401)
    {
        result.error = sessionActive ? "rate_limited" : "session_expired";
        result.errorKind = CommunityErrorKind::Client;
    }
    else
    {
        result.error = replyErrorText (response);
        result.errorKind = errorKindForStatus (response.statusCode);
    }
    return result;
}
} // namespace Service
