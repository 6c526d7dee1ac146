#include "services/community/XmlNesting.h"

#include "services/community/Utf8Text.h"

namespace Service
{
namespace
{
using Pointer = juce::String::CharPointerType;

// Advances past the next occurrence of `terminator`, or to the end of the text.
void skipPast (Pointer& p, const char* terminator)
{
    const auto found = p.indexOf (juce::CharPointer_ASCII (terminator));
    if (found < 0)
    {
        p = p.findTerminatingNull();
        return;
    }
    p += found + (int) std::strlen (terminator);
}

int findFirstElementStart (const juce::String& text)
{
    for (int index = text.indexOfChar ('<'); index >= 0; index = text.indexOfChar (index + 1, '<'))
    {
        const auto next = text[index + 1];
        if (next != '?' && next != '!')
            return index;
    }
    return -1;
}

// A "&#" not followed by its digits and ';': at the end of the text the reader steps past it.
bool hasMalformedCharacterReference (const juce::String& text)
{
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        if (p.getAndAdvance() != '&' || *p != '#')
            continue;
        ++p;
        const bool hex = *p == 'x' || *p == 'X';
        if (hex)
            ++p;
        int digits = 0;
        for (; hex ? juce::CharacterFunctions::getHexDigitValue (*p) >= 0 : (*p >= '0' && *p <= '9'); ++p)
            ++digits;
        if (digits == 0 || *p != ';')
            return true;
    }
    return false;
}
} // namespace

XmlHazard findXmlHazard (const juce::String& text, int maxDepth)
{
    // Where the reader takes an element's children to start depends on how it recovers from a
    // malformed tag (it ends one at any character it does not expect), so no scan of ours can tell
    // for sure what it will see as an instruction inside an element. Files we write hold "<?" only
    // before the root ('<' is escaped everywhere else): after the first element starts, any is refused.
    if (const auto root = findFirstElementStart (text); root >= 0 && text.indexOf (root, "<?") >= 0)
        return XmlHazard::instructionInsideElement;
    if (hasMalformedCharacterReference (text))
        return XmlHazard::malformedCharacterReference;

    int depth = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        if (p.getAndAdvance() != '<')
            continue;
        if (p.compareUpTo (juce::CharPointer_ASCII ("!--"), 3) == 0)
            skipPast (p, "-->");
        else if (p.compareUpTo (juce::CharPointer_ASCII ("![CDATA["), 8) == 0)
            skipPast (p, "]]>");
        else if (*p == '?')
            skipPast (p, "?>");
        else if (*p == '!' || *p == '/')
        {
            if (*p == '/')
                --depth;
            skipPast (p, ">");
        }
        else
        {
            // An opening tag: find its end outside quoted attribute values.
            juce::juce_wchar quote = 0, previous = 0;
            while (!p.isEmpty())
            {
                const auto c = p.getAndAdvance();
                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                    break;
                previous = c;
            }
            if (previous != '/' && ++depth > maxDepth)
                return XmlHazard::nestedTooDeep;
        }
    }
    return XmlHazard::none;
}

std::unique_ptr<juce::XmlElement> parseXmlSafely (const juce::File& file, int maxDepth)
{
    if (!file.existsAsFile())
        return nullptr;
    // The framework takes a file's bytes as UTF-8 unchecked, and its reader then decodes a damaged
    // sequence at the end past the text's terminator.
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData (bytes))
        return nullptr;
    const auto text = decodeUtf8Lossy (bytes.getData(), bytes.getSize());
    if (findXmlHazard (text, maxDepth) != XmlHazard::none)
        return nullptr;
    return juce::parseXML (text);
}
} // namespace Service
