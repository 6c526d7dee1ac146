// Feeds every file of the given folders (the committed corpus and crashes of one fuzz target) to the
// target once, so that the ordinary test run catches a reader that breaks on an input it once
// survived. Folders that do not exist are skipped; hidden files are ignored.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);
// Present when the run has a leak checker (AddressSanitizer's).
extern "C" void __lsan_do_leak_check() __attribute__ ((weak));

namespace
{
namespace fs = std::filesystem;

// A new folder in the system temp folder, made the temp folder of everything the process runs
// after; empty when none can be made.
fs::path useTemporaryFolderOfOurOwn()
{
    std::error_code error;
    auto pattern = (fs::temp_directory_path (error) / "kxd-fuzz-replay-XXXXXX").string();
    if (error || mkdtemp (pattern.data()) == nullptr)
        return {};
    setenv ("TMPDIR", pattern.c_str(), 1);
    return pattern;
}
} // namespace

int main (int argc, char** argv)
{
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i)
    {
        const fs::path folder (argv[i]);
        if (!fs::is_directory (folder))
            continue;
        for (const auto& entry : fs::directory_iterator (folder))
            if (entry.is_regular_file() && entry.path().filename().string().front() != '.')
                inputs.push_back (entry.path());
    }
    std::sort (inputs.begin(), inputs.end());
    if (inputs.empty())
    {
        std::fprintf (stderr, "no inputs found\n");
        return 1;
    }

    // The target keeps its files in the temp folder until its statics are destroyed, which the
    // ending below skips: it gets a temp folder of its own, removed at the end.
    const auto temporaryFolder = useTemporaryFolderOfOurOwn();
    if (temporaryFolder.empty())
    {
        std::fprintf (stderr, "cannot make a temporary folder\n");
        return 1;
    }

    for (const auto& path : inputs)
    {
        std::ifstream file (path, std::ios::binary);
        const std::vector<char> bytes ((std::istreambuf_iterator<char> (file)),
                                       std::istreambuf_iterator<char>());
        std::fprintf (stderr, "%s\n", path.filename().c_str());
        LLVMFuzzerTestOneInput (reinterpret_cast<const std::uint8_t*> (bytes.data()), bytes.size());
    }
    std::fprintf (stderr, "replayed %zu inputs\n", inputs.size());

    // Targets keep objects alive from one input to the next (a processor with its timer, a
    // convolution with its loader thread), as long as a fuzzer's process lives. Their threads still
    // run at exit, so the process ends as a fuzzer's does, without destroying the framework's
    // statics under them; leaks are looked for first.
    if (__lsan_do_leak_check != nullptr)
        __lsan_do_leak_check();
    std::error_code error;
    fs::remove_all (temporaryFolder, error);
    if (error)
        std::fprintf (stderr, "cannot remove %s: %s\n", temporaryFolder.c_str(), error.message().c_str());
    std::fflush (nullptr);
    std::_Exit (error ? 1 : 0);
}
