#pragma once

#include <juce_core/juce_core.h>

namespace Service
{
// What in a text JUCE's XML reader cannot take. It recurses once per nested element, so a file of a
// few hundred thousand nested tags exhausts the stack; and it loops for ever on a processing
// instruction followed by text inside an element (our files only have one before the root, so any
// "<?" after the root's start counts as one, in a quoted value, comment or section too).
enum class XmlHazard
{
    none,
    nestedTooDeep,
    instructionInsideElement,
    // A numeric character reference without its digits or ';' (we write none): one cut off at the
    // end of the text makes the reader step past the text's end.
    malformedCharacterReference,
};

// Scans the text without building anything (tags, quoted attribute values, comments, CDATA and
// processing instructions are skipped whole) and returns the first hazard it meets.
XmlHazard findXmlHazard (const juce::String& text, int maxDepth);

// The document as JUCE parses it, or null when it does not parse or has a hazard (nesting deeper than
// maxDepth).
std::unique_ptr<juce::XmlElement> parseXmlSafely (const juce::File& file, int maxDepth = 64);
} // namespace Service
