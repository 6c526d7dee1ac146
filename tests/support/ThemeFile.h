#pragma once

#include "ui/editor/theme/ThemeSettingsFile.h"

#include <juce_core/juce_core.h>

#include <map>
#include <utility>
#include <vector>

namespace test_support
{
// The user's theme file in the application folders in use (a ScopedHome's), written and read as
// the XML properties file it is, without the code under test.
struct ThemeFile
{
    using Entries = std::vector<std::pair<juce::String, juce::String>>;

    static juce::File file() { return kxd::theme_file::themeSettingsFile(); }

    static void write (const Entries& entries)
    {
        juce::XmlElement xml ("PROPERTIES");
        for (const auto& [name, value] : entries)
        {
            auto* entry = xml.createNewChildElement ("VALUE");
            entry->setAttribute ("name", name);
            entry->setAttribute ("val", value);
        }
        file().getParentDirectory().createDirectory();
        xml.writeTo (file());
    }

    // Every stored key with its text; empty when there is no readable file.
    static std::map<juce::String, juce::String> read()
    {
        std::map<juce::String, juce::String> entries;
        if (const auto xml = juce::XmlDocument::parse (file()))
            for (auto* entry : xml->getChildWithTagNameIterator ("VALUE"))
                entries[entry->getStringAttribute ("name")] = entry->getStringAttribute ("val");
        return entries;
    }
};
} // namespace test_support
