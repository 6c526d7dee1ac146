/*
 * Turns a preset file's place under its library root into the browser's folder text: the parent's
 * path relative to the root is split at the platform separator, rejoined with "/", then prefixed
 * according to the library kind.
 */
#include "services/presets/BrowserFolderLabel.h"

namespace Service
{
juce::String folderLabelForItem (const juce::File& file, const juce::File& root, bool isFactory,
                                 bool isCustom)
{
    if (root.getFullPathName().isEmpty())
        return {};

    const auto parent = file.getParentDirectory();
    juce::String relative;
    if (parent != root)
    {
        juce::StringArray pieces;
        pieces.addTokens (parent.getRelativePathFrom (root), juce::File::getSeparatorString(), "");
        pieces.removeEmptyStrings (false);
        relative = pieces.joinIntoString ("/");
    }

    if (isFactory)
        return relative;
    if (isCustom)
        return relative.isEmpty() ? root.getFileName() : root.getFileName() + "/" + relative;
    // E.g. root/Bass/Deep/x gives "User/Bass/Deep", and a file lying directly in the root gives
    // "User".
    return relative.isEmpty() ? juce::String ("User") : "User/" + relative;
}
} // namespace Service
