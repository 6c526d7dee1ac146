/*
 * Downloads one preset file. The address is the base plus a percent-escaped slug, and it must pass
 * checkServiceAddress first. A GET stream is attached to the transfer's canceller, and every query
 * on the stream after connecting goes through the canceller's lock, because another thread may end
 * the stream. The body is read in small pieces under a byte cap, and each piece is reported to the
 * transfer's progress check. The result holds either all the bytes and a safe file name, or an
 * error text and kind with no data.
 */
#include "services/community/PresetDownload.h"

#include "services/community/CommunityReplies.h"
#include "services/community/DownloadFileName.h"
#include "services/community/ServiceAddress.h"

namespace Service
{
namespace
{
constexpr int downloadConnectionTimeoutMs = 20000;
// The stream's read returns only once it has filled what it was asked for: small reads let the
// progress reach the rate floor while a slow body arrives (and cost little on a fast one).
constexpr int readPieceBytes = 4096;

// A failed result: the data stays empty, so no bytes read before the failure are ever returned.
DownloadedPreset downloadFailure (const juce::String& error, CommunityErrorKind kind, int status = 0)
{
    DownloadedPreset result;
    result.httpStatus = status;
    result.error = error;
    result.errorKind = kind;
    return result;
}

DownloadedPreset networkFailure()
{
    return downloadFailure ("Network error", CommunityErrorKind::Network);
}

// ASCII letters, digits and _ - . ~ ( ) stay; every other UTF-8 byte becomes %XX.
juce::String escapeSlug (const juce::String& slug)
{
    juce::String escaped;
    // Works on UTF-8 bytes, not code points: "a b/é" becomes "a%20b%2F%C3%A9", and a byte such as
    // 0x0A is padded to "%0A".
    const auto* bytes = reinterpret_cast<const unsigned char*> (slug.toRawUTF8());
    for (; *bytes != 0; ++bytes)
    {
        const auto c = *bytes;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || juce::String ("_-.~()").containsChar ((juce::juce_wchar) c))
            escaped += (juce::juce_wchar) c;
        else
            escaped << "%" << juce::String::toHexString ((int) c).toUpperCase().paddedLeft ('0', 2);
    }
    return escaped;
}
} // namespace

DownloadedPreset downloadPresetFile (const juce::String& baseUrl, const juce::String& slug,
                                     const juce::String& extension, TransferControl& transfer,
                                     juce::int64 maxBytes)
{
    auto& canceller = transfer.getCanceller();
    const auto address = baseUrl + "/api/download/" + escapeSlug (slug);
    if (const auto refusal = checkServiceAddress (address); refusal.isNotEmpty())
        return downloadFailure (refusal, CommunityErrorKind::Network);

    // The false asks for a GET; nothing is sent in a body.
    juce::WebInputStream stream (juce::URL::createWithoutParsing (address), false);
    // With no redirects, the request cannot reach an address that checkServiceAddress never saw.
    stream.withConnectionTimeout (downloadConnectionTimeoutMs).withNumRedirectsToFollow (0);
    if (!canceller.attach (stream))
        return networkFailure();
    // Lives until the function returns, so the detach happens on whichever return below is taken.
    const StreamCanceller::ScopedDetach detachOnExit { canceller };

    if (!stream.connect (nullptr))
        return networkFailure();
    const auto status = canceller.whileLocked ([&] { return stream.getStatusCode(); });
    // A status of zero or below means no reply came at all.
    if (status <= 0)
        return networkFailure();
    if (!isSuccessStatus (status))
        return downloadFailure ("HTTP " + juce::String (status), errorKindForStatus (status), status);

    const auto headers = canceller.whileLocked ([&] { return stream.getResponseHeaders(); });
    // The spelling as usually sent is tried first, then the all-lower one.
    auto disposition = headers.getValue ("Content-Disposition", {});
    if (disposition.isEmpty())
        disposition = headers.getValue ("content-disposition", {});

    // This is -1 when the reply gives no length; then nothing is preallocated and the length check
    // after the loop is skipped.
    const auto announced = canceller.whileLocked ([&] { return stream.getTotalLength(); });
    if (announced > maxBytes)
        return downloadFailure ("Download too large", CommunityErrorKind::Other, status);

    juce::MemoryBlock bytes;
    size_t total = 0;
    {
        juce::MemoryOutputStream out (bytes, false);
        if (announced > 0)
            out.preallocate ((size_t) announced);
        char buffer[readPieceBytes];
        for (;;)
        {
            const auto numRead = stream.read (buffer, (int) sizeof (buffer));
            if (numRead <= 0)
                break;
            total += (size_t) numRead;
            // Checked before the piece is kept: with the 64 MB cap, the piece that crosses it is
            // never added to the buffer.
            if ((juce::int64) total > maxBytes)
                return downloadFailure ("Download too large", CommunityErrorKind::Other, status);
            out.write (buffer, (size_t) numRead);
            // A false here (cancelled or too slow) ends the download as a network failure; the
            // control tells which.
            if (!transfer.noteProgress ((juce::int64) total))
                return networkFailure();
        }
    }

    // A cut connection ends the reads like the end of the body does: only the stream's error and
    // the announced length tell them apart.
    const bool streamFailed = canceller.whileLocked ([&] { return stream.isError(); });
    // Example: 1000 bytes announced and 900 read before the reads end gives "Network error", not a
    // short file.
    if (streamFailed || (announced >= 0 && (juce::int64) total != announced))
        return networkFailure();
    if (total == 0)
        return downloadFailure ("Empty download", CommunityErrorKind::Other, status);

    DownloadedPreset result;
    result.data = std::move (bytes);
    // The name comes from Content-Disposition when the reply has it; safeDownloadFileName decides
    // what is kept.
    result.fileName = safeDownloadFileName (fileNameFromContentDisposition (disposition), slug, extension);
    result.httpStatus = status;
    return result;
}
} // namespace Service
