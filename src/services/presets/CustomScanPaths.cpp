#include "services/presets/CustomScanPaths.h"

#include "services/AppFolders.h"
#include "services/AtomicFileWriter.h"

namespace Service
{
namespace
{
constexpr const char* separator = ";";

juce::PropertiesFile::Options fileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "custom-scan-paths";
    options.filenameSuffix = ".xml";
    options.folderName = AppFolders::makerFolderName;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.millisecondsBeforeSaving = 3000;
    return options;
}

juce::String keyFor (PresetType kind)
{
    return kind == PresetType::FullPatch ? "kxdPaths" : "tfuncPaths";
}

juce::StringArray splitPaths (const juce::String& value)
{
    juce::StringArray pieces;
    for (const auto& piece : juce::StringArray::fromTokens (value, separator, {}))
        if (piece.trim().isNotEmpty()) // blank pieces go, the others are kept as they are
            pieces.add (piece);
    return pieces;
}

// Stores the value through the one atomic writer, in the settings file's own XML form, instead of
// through the settings object's save (a randomly named temporary file moved over the target, which
// deletes the target first).
bool storeValue (const juce::String& key, const juce::String& value)
{
    const auto settings = openCustomScanPathsFile();
    auto values = settings->getAllProperties();
    if (values.containsKey (key) && values[key] == value)
        return true; // nothing changed: the file is not written
    values.set (key, value);

    juce::XmlElement document ("PROPERTIES");
    for (int i = 0; i < values.size(); ++i)
    {
        auto* element = document.createNewChildElement ("VALUE");
        element->setAttribute ("name", values.getAllKeys()[i]);
        // The settings reader takes a value that parses as XML from a child element.
        if (auto childElement = juce::parseXML (values.getAllValues()[i]))
            element->addChildElement (childElement.release());
        else
            element->setAttribute ("val", values.getAllValues()[i]);
    }

    const auto target = settings->getFile();
    target.getParentDirectory().createDirectory();
    return AtomicFileWriter::write (target,
                                    [&document] (juce::OutputStream& out)
                                    {
                                        document.writeTo (out);
                                        return true;
                                    });
}
} // namespace

std::unique_ptr<juce::PropertiesFile> openCustomScanPathsFile()
{
    const auto options = fileOptions();
    return std::make_unique<juce::PropertiesFile> (
        AppFolders::perUserMakerFolder().getChildFile (options.applicationName + options.filenameSuffix),
        options);
}

juce::StringArray loadCustomScanPaths (PresetType kind)
{
    const auto settings = openCustomScanPathsFile();
    return splitPaths (settings->getValue (keyFor (kind)));
}

bool addCustomScanPath (PresetType kind, const juce::String& path)
{
    if (path.contains (separator))
        return false;
    auto paths = loadCustomScanPaths (kind);
    if (paths.contains (path))
        return true;
    paths.add (path);
    return storeValue (keyFor (kind), paths.joinIntoString (separator));
}

void removeCustomScanPath (PresetType kind, const juce::String& path)
{
    auto paths = loadCustomScanPaths (kind);
    paths.removeString (path);
    storeValue (keyFor (kind), paths.joinIntoString (separator));
}
} // namespace Service
