/*
 * Turns the file name a download reply suggests into a plain name to save under.
 * fileNameFromContentDisposition pulls the raw name out of the header value. safeDownloadFileName
 * cuts it to its last path component and checks it. When the name is unusable, it builds one from
 * the slug instead, then forces the extension.
 */
#include "services/community/DownloadFileName.h"

namespace Service
{
namespace
{
bool hasControlCharacters (const juce::String& text)
{
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c < 0x20 || c == 0x7f)
            return true;
    }
    return false;
}

juce::String lastPathComponent (const juce::String& name)
{
    // lastIndexOfChar gives -1 when a separator is absent, so the whole name is kept; for
    // "a/b\\c.tfunc" the later backslash wins and "c.tfunc" remains.
    const auto cut = std::max (name.lastIndexOfChar ('/'), name.lastIndexOfChar ('\\'));
    return name.substring (cut + 1);
}

bool isUsablePlainName (const juce::String& name)
{
    // A leading dot rules out ".", ".." and hidden names in a single test.
    return name.isNotEmpty() && !name.startsWithChar ('.') && !hasControlCharacters (name);
}

juce::String withExtension (const juce::String& name, const juce::String& extension)
{
    // A name already ending in the extension, in any case, is kept: "Warm.TFUNC" with "tfunc"
    // stays, "Warm.txt" becomes "Warm.txt.tfunc".
    if (extension.isEmpty() || name.endsWithIgnoreCase ("." + extension))
        return name;
    return name + "." + extension;
}
} // namespace

juce::String fileNameFromContentDisposition (const juce::String& headerValue)
{
    if (!headerValue.contains ("filename="))
        return {};
    auto name = headerValue.fromFirstOccurrenceOf ("filename=", false, false);
    // A quoted name is cut at its closing quote, then at ";" like an unquoted one:
    // 'filename="a.tfunc"; size=3' gives "a.tfunc".
    if (name.startsWithChar ('"'))
        name = name.substring (1).upToFirstOccurrenceOf ("\"", false, false);
    return name.upToFirstOccurrenceOf (";", false, false).trim();
}

juce::String safeDownloadFileName (const juce::String& serverName, const juce::String& slug,
                                   const juce::String& extension)
{
    auto name = juce::File::createLegalFileName (lastPathComponent (serverName)).trim();
    // The raw component is tested before createLegalFileName can strip what made it unusable, and
    // the legal result is tested again.
    if (!isUsablePlainName (lastPathComponent (serverName).trim()) || !isUsablePlainName (name))
    {
        // The slug comes from the service too.
        name = juce::File::createLegalFileName (slug.removeCharacters ("/\\")).trimCharactersAtStart (". ");
        // Only when control characters survive is the name cut to the listed ASCII characters; a
        // slug with none of them then gives "preset".
        if (hasControlCharacters (name))
            name =
                name.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.");
        if (name.isEmpty())
            name = "preset";
    }
    return withExtension (name, extension);
}
} // namespace Service
