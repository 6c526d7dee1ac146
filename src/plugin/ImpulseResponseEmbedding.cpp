/*
 * Converts the impulse response in use into what a preset stores, and back.
 * makeImpulseResponseInfo records a file inside the factory folder by its relative key, and any
 * other audio file by its bytes and their XXH3 hash. On load, planImpulseResponseRestore either
 * resolves the key inside the factory folder or writes the carried bytes into a cache folder named
 * by their hash. It then tells the caller to load a file, clear the current one or leave it as it
 * is. Keys that escape the factory folder through '..', absolute forms or links are refused, and
 * so are cache names that would name the hash folder itself or its parent.
 */
#include "plugin/ImpulseResponseEmbedding.h"

#include "services/AppFolders.h"
#include "services/AtomicFileWriter.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <xxhash.h>

#include <cmath>
#include <filesystem>

namespace plugin_preset
{
namespace
{
constexpr const char* unnamedImpulseResponse = "Impulse Response.wav";

// A default-constructed File has an empty path; it counts as absent here without asking the file
// system.
bool existsAsFile (const juce::File& file)
{
    return file.getFullPathName().isNotEmpty() && file.existsAsFile();
}

// The name a cache file gets: legal, and never one that names the folder itself or its parent.
juce::String cacheFileName (const juce::String& stored)
{
    // An empty name, '.' or '..' gets the fallback name, because as a child of the hash folder
    // each of them would name that folder or its parent.
    const auto legal = juce::File::createLegalFileName (stored).trim();
    if (legal.isEmpty() || legal.containsOnly ("."))
        return juce::File::createLegalFileName (unnamedImpulseResponse);
    return legal;
}

// Each element of the folder path must equal the candidate's element at the same place, and the
// candidate must have at least one element left over. So /f/irs/a.wav is inside /f/irs, while
// /f/irs2/a.wav and /f/irs itself are not.
bool isInside (const std::filesystem::path& candidate, const std::filesystem::path& folder)
{
    auto c = candidate.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++c)
    {
        if (f->empty()) // a trailing separator
            continue;
        if (c == candidate.end() || *c != *f)
            return false;
    }
    return c != candidate.end();
}
} // namespace

// The 64-bit hash goes through int64 only to fit toHexString's signature; the bits are unchanged.
juce::String contentHashOf (const void* data, size_t size)
{
    const auto hash = static_cast<juce::uint64> (XXH3_64bits (data, size));
    return juce::String::toHexString (static_cast<juce::int64> (hash));
}

// True only when one of the basic formats gives a reader with a finite, positive sample rate, at
// least one sample and at least one channel. The reader is destroyed on return, so the file is not
// left open.
bool opensAsAudio (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    return reader != nullptr && std::isfinite (reader->sampleRate) && reader->sampleRate > 0.0
           && reader->lengthInSamples > 0 && reader->numChannels > 0;
}

juce::File impulseResponseCacheFolder()
{
    return Service::AppFolders::perUserMakerFolder()
        .getChildFile ("Impulse Responses")
        .getChildFile ("Cache");
}

// An empty or relative path, or a file that does not exist, gives empty info, which means no
// response. Inside the factory folder, only the key and the name are kept, with '\' turned into
// '/'; for example, Rooms\Hall.wav under the factory folder becomes the key Rooms/Hall.wav. Any
// other file must open as audio and be read whole before its name, hash and bytes are kept.
ImpulseResponseInfo makeImpulseResponseInfo (const juce::String& path, const juce::File& factoryFolder)
{
    ImpulseResponseInfo info;
    if (path.isEmpty() || !juce::File::isAbsolutePath (path))
        return info;
    const juce::File file (path);
    if (!existsAsFile (file))
        return info;

    if (file.isAChildOf (factoryFolder))
    {
        info.factoryKey = file.getRelativePathFrom (factoryFolder).replaceCharacter ('\\', '/');
        info.fileName = file.getFileName();
        return info;
    }

    // Only audio travels inside a preset that may be published: a path that names any other file
    // (a key, a document) must not put that file into it.
    if (!opensAsAudio (file))
        return info;
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData (bytes))
        return info;
    info.fileName = file.getFileName();
    info.contentHash = contentHashOf (bytes.getData(), bytes.getSize());
    info.data = std::move (bytes);
    return info;
}

juce::File resolveFactoryKey (const juce::String& factoryKey, const juce::File& factoryFolder)
{
    if (factoryKey.isEmpty() || factoryFolder.getFullPathName().isEmpty())
        return {};
    const auto key = factoryKey.replaceCharacter ('\\', '/');
    // This refuses a leading '/', any absolute form and any ':', so a drive-letter path is refused
    // even where isAbsolutePath would not flag it.
    if (key.startsWithChar ('/') || juce::File::isAbsolutePath (key) || key.containsChar (':'))
        return {};
    for (const auto& segment : juce::StringArray::fromTokens (key, "/", {}))
        if (segment == "..")
            return {};

    // Even after the textual checks, the joined path must still be a child of the folder before
    // links are resolved.
    const auto file = factoryFolder.getChildFile (key);
    if (!file.isAChildOf (factoryFolder))
        return {};

    // A link inside the factory folder must not lead out of it either.
    std::error_code error;
    // Both sides are canonicalised, so isInside compares the file and the folder in the same
    // resolved form.
    const auto resolvedFile = std::filesystem::weakly_canonical (file.getFullPathName().toStdString(), error);
    if (error)
        return {};
    const auto resolvedFolder =
        std::filesystem::weakly_canonical (factoryFolder.getFullPathName().toStdString(), error);
    if (error || !isInside (resolvedFile, resolvedFolder))
        return {};
    return file;
}

// Writes the carried bytes to cache/<hash of the bytes>/<legal file name> and returns that file.
// It returns an invalid File when there are no bytes, when there is no cache folder, or when the
// directory or the write fails.
juce::File cacheEmbeddedImpulseResponse (const ImpulseResponseInfo& info, const juce::File& cacheFolder)
{
    if (info.data.isEmpty() || cacheFolder.getFullPathName().isEmpty())
        return {};

    // The folder name comes from the bytes themselves: a stored hash could name any path.
    const auto hash = contentHashOf (info.data.getData(), info.data.getSize());
    const auto folder = cacheFolder.getChildFile (hash);
    const auto file = folder.getChildFile (cacheFileName (info.fileName));

    // A file already in place is reused only if its own bytes hash to the folder's name; a damaged
    // or replaced file is written again.
    if (existsAsFile (file))
    {
        juce::MemoryBlock existing;
        if (file.loadFileAsData (existing) && contentHashOf (existing.getData(), existing.getSize()) == hash)
            return file;
    }

    // createDirectory also succeeds when the folder already exists, so a second preset that
    // carries the same bytes reaches the write or the reuse above.
    if (!folder.createDirectory()
        || !Service::AtomicFileWriter::write (file, info.data.getData(), info.data.getSize()))
        return {};
    return file;
}

// An empty change means "leave the current response as it is". Both helpers compare against
// currentPath, so loading the file already in use, or clearing when none is set, also gives no
// change.
ImpulseResponseChange planImpulseResponseRestore (const LoadResult& preset, const juce::String& currentPath,
                                                  const juce::File& factoryFolder,
                                                  const juce::File& cacheFolder)
{
    using Action = ImpulseResponseChange::Action;
    const auto loadUnlessCurrent = [&currentPath] (const juce::File& file)
    {
        return file.getFullPathName() == currentPath ? ImpulseResponseChange {}
                                                     : ImpulseResponseChange { Action::load, file };
    };
    const auto clearUnlessNone = [&currentPath] {
        return currentPath.isEmpty() ? ImpulseResponseChange {} : ImpulseResponseChange { Action::clear, {} };
    };

    // Version 4 and later carry the impulse response; for older files, the current response stays
    // as it is.
    if (preset.formatVersion <= 3)
        return {}; // older presets did not store the impulse response
    // A version-4-or-later file without the child had no response in use when it was saved, so the
    // current one is cleared.
    if (!preset.hasImpulseResponse)
        return clearUnlessNone();

    const auto& info = preset.impulseResponse;
    if (info.factoryKey.isNotEmpty())
    {
        // A factory response that is not installed here (or a key that was refused) clears the
        // current one rather than failing the whole load.
        const auto file = resolveFactoryKey (info.factoryKey, factoryFolder);
        return existsAsFile (file) ? loadUnlessCurrent (file) : clearUnlessNone();
    }

    // If the carried bytes cannot be cached, the current response stays in place rather than being
    // cleared.
    if (!info.data.isEmpty())
    {
        const auto file = cacheEmbeddedImpulseResponse (info, cacheFolder);
        return file == juce::File() ? ImpulseResponseChange {} : loadUnlessCurrent (file);
    }
    // An ImpulseResponse child with neither a key nor bytes changes nothing.
    return {};
}
} // namespace plugin_preset
