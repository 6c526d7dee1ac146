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
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);
// Present when the run has a leak checker (AddressSanitizer's).
extern "C" void __lsan_do_leak_check() __attribute__ ((weak));

int main (int argc, char** argv)
{
    namespace fs = std::filesystem;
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
    std::fflush (nullptr);
    std::_Exit (0);
}
