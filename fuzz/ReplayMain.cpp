// Feeds every file of the given folders (the committed corpus and crashes of one fuzz target) to the
// target once, so that the ordinary test run catches a reader that breaks on an input it once
// survived. Folders that do not exist are skipped; hidden files are ignored.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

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
    return 0;
}
