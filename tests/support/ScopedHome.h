#pragma once

#include "services/AppFolders.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace test_support
{
// Points HOME and the XDG folders at a temporary folder of its own while it lives, so that the
// processor (and a bundle loaded into this process, which reads them from the environment) read and
// write settings there and never in the real home. In this process the application folders'
// roots are `userData()` and, for the all-users folder, `allUsersData()`.
class ScopedHome
{
public:
    ScopedHome()
    {
        for (const char* name : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME" })
        {
            const char* value = std::getenv (name);
            saved.push_back ({ name, value != nullptr ? std::optional<std::string> (value) : std::nullopt });
        }
        home.folder.getChildFile (".config").createDirectory();
        home.folder.getChildFile (".local/share").createDirectory();
        setenv ("HOME", home.folder.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", userData().getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_DATA_HOME", home.folder.getChildFile (".local/share").getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedHome()
    {
        for (const auto& [name, value] : saved)
        {
            if (value.has_value())
                setenv (name.c_str(), value->c_str(), 1);
            else
                unsetenv (name.c_str());
        }
    }

    ScopedHome (const ScopedHome&) = delete;
    ScopedHome& operator= (const ScopedHome&) = delete;

    juce::File userData() const { return home.folder.getChildFile (".config"); }
    juce::File allUsersData() const { return home.folder.getChildFile ("all-users"); }
    juce::File makerFolder() const { return userData().getChildFile ("Zarvel Instruments"); }
    juce::File factoryImpulseResponses() const
    {
        return allUsersData().getChildFile ("Zarvel Instruments/Impulse Responses");
    }

    // Writes "plugin-preferences.xml" with the locked oversampling choice.
    void writeLockedOversampling (bool locked, int index) const
    {
        juce::XmlElement xml ("PROPERTIES");
        auto addValue = [&xml] (const char* key, const juce::String& value)
        {
            auto* entry = xml.createNewChildElement ("VALUE");
            entry->setAttribute ("name", key);
            entry->setAttribute ("val", value);
        };
        addValue ("oversamplingLocked", locked ? "1" : "0");
        addValue ("oversamplingLockedIndex", juce::String (index));
        makerFolder().createDirectory();
        xml.writeTo (makerFolder().getChildFile ("plugin-preferences.xml"));
    }

private:
    TempFolder home { "kxd-home" };
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    Service::AppFolders::ScopedRoots roots { { userData(), allUsersData() } };
};
} // namespace test_support
