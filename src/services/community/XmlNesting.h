#pragma once

#include <juce_core/juce_core.h>

namespace Service
{
// JUCE's XML reader recurses once per nested element, so a file of a few hundred thousand nested
// tags exhausts the stack. This scan finds the element depth of a text without building anything
// (tags, quoted attribute values, comments, CDATA and processing instructions are skipped whole).
bool isXmlNestedDeeperThan (const juce::String& text, int maxDepth);

// The document as JUCE parses it, or null when it does not parse or is nested deeper than maxDepth.
std::unique_ptr<juce::XmlElement> parseXmlSafely (const juce::File& file, int maxDepth = 64);
} // namespace Service
