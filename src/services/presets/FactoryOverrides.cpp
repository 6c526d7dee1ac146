/*
 * Keeps the user's changes to factory presets in a per-user XML file: a FactoryOverrides root with
 * one Entry child per key, each holding hidden, name, description and tags. Writers load the whole
 * tree, edit it and save it back through the atomic writer. The key-only lookups reload the file
 * on each call, while the tree-taking ones let a caller load once and query many items. A missing,
 * unparsable or wrongly rooted file reads as an empty root.
 */
#include "services/presets/FactoryOverrides.h"

#include "services/AppFolders.h"
#include "services/AtomicFileWriter.h"

namespace Service
{
namespace
{
const juce::Identifier rootType ("FactoryOverrides");
const juce::Identifier entryType ("Entry");
const juce::Identifier keyId ("key");
const juce::Identifier hiddenId ("hidden");
const juce::Identifier overrideNameId ("name");
const juce::Identifier overrideDescriptionId ("description");
const juce::Identifier overrideTagsId ("tags");

// Empty text removes the property, so an entry never keeps a blank field.
void setOrRemove (juce::ValueTree& entry, const juce::Identifier& id, const juce::String& text)
{
    if (text.isNotEmpty())
        entry.setProperty (id, text, nullptr);
    else
        entry.removeProperty (id, nullptr);
}
} // namespace

juce::File FactoryOverrides::file()
{
    return AppFolders::perUserMakerFolder().getChildFile ("factory-overrides.xml");
}

juce::ValueTree FactoryOverrides::load()
{
    const auto source = file();
    if (!source.existsAsFile())
        return juce::ValueTree (rootType);
    const auto xml = juce::parseXML (source);
    if (xml == nullptr)
        return juce::ValueTree (rootType);
    auto tree = juce::ValueTree::fromXml (*xml);
    // A file whose root is not FactoryOverrides reads as empty, and the next save replaces it.
    if (!tree.isValid() || !tree.hasType (rootType))
        return juce::ValueTree (rootType);
    return tree;
}

void FactoryOverrides::save (const juce::ValueTree& tree)
{
    const auto target = file();
    target.getParentDirectory().createDirectory();
    const auto xml = tree.createXml();
    // Without XML nothing is written, and the file on disk stays as it was.
    if (xml == nullptr)
        return;
    AtomicFileWriter::write (target,
                             [&xml] (juce::OutputStream& out)
                             {
                                 xml->writeTo (out); // the framework's default text format
                                 return true;
                             });
}

juce::ValueTree FactoryOverrides::findEntry (const juce::ValueTree& tree, const juce::String& key)
{
    // This is a linear scan: the first entry with the key wins, and an invalid tree comes back
    // when none matches.
    for (const auto& child : tree)
        if (child.hasType (entryType) && child.getProperty (keyId).toString() == key)
            return child;
    return {};
}

juce::String FactoryOverrides::relativeKey (const juce::File& presetFile, const juce::File& factoryFolder,
                                            const juce::String& folderName)
{
    const auto relative = presetFile.getRelativePathFrom (factoryFolder);
    // "." is the folder itself, ".." a path out of it.
    if (relative.isEmpty() || relative == "." || relative.startsWith (".."))
        return {};
    return folderName + "/" + relative;
}

FactoryOverrides::Override FactoryOverrides::get (const juce::String& key)
{
    return key.isEmpty() ? Override {} : get (load(), key);
}

bool FactoryOverrides::isHidden (const juce::String& key)
{
    return key.isNotEmpty() && isHidden (load(), key);
}

FactoryOverrides::Override FactoryOverrides::get (const juce::ValueTree& tree, const juce::String& key)
{
    if (key.isEmpty())
        return {};
    const auto entry = findEntry (tree, key);
    if (!entry.isValid())
        return {};
    return { (bool) entry.getProperty (hiddenId, false), entry.getProperty (overrideNameId).toString(),
             entry.getProperty (overrideDescriptionId).toString(),
             entry.getProperty (overrideTagsId).toString() };
}

bool FactoryOverrides::isHidden (const juce::ValueTree& tree, const juce::String& key)
{
    if (key.isEmpty())
        return false;
    const auto entry = findEntry (tree, key);
    return entry.isValid() && (bool) entry.getProperty (hiddenId, false);
}

void FactoryOverrides::set (const juce::String& key, const Override& override)
{
    if (key.isEmpty())
        return;
    auto tree = load();
    auto entry = findEntry (tree, key);

    // An override with no hidden flag and no text removes the entry, so clearing every field
    // leaves no empty entry behind.
    const bool carriesAnything = override.hidden || override.name.isNotEmpty()
                                 || override.description.isNotEmpty() || override.tags.isNotEmpty();
    if (carriesAnything)
    {
        if (!entry.isValid())
        {
            entry = juce::ValueTree (entryType);
            entry.setProperty (keyId, key, nullptr);
            tree.appendChild (entry, nullptr);
        }
        if (override.hidden)
            entry.setProperty (hiddenId, true, nullptr);
        else
            entry.removeProperty (hiddenId, nullptr);
        setOrRemove (entry, overrideNameId, override.name);
        setOrRemove (entry, overrideDescriptionId, override.description);
        setOrRemove (entry, overrideTagsId, override.tags);
    }
    else if (entry.isValid())
    {
        tree.removeChild (entry, nullptr);
    }
    // The file is rewritten even when nothing changed.
    save (tree);
}

void FactoryOverrides::restoreFolder (const juce::String& folderName)
{
    if (folderName.isEmpty())
        return;
    auto tree = load();
    const auto prefix = folderName + "/";
    bool removed = false;
    // Walks backwards so that removing a child does not shift the children still to be visited.
    for (int i = tree.getNumChildren() - 1; i >= 0; --i)
    {
        if (tree.getChild (i).getProperty (keyId).toString().startsWith (prefix))
        {
            tree.removeChild (i, nullptr);
            removed = true;
        }
    }
    // Writes only when something matched, so restoring a folder with no entries leaves the file
    // untouched.
    if (removed)
        save (tree);
}
} // namespace Service
