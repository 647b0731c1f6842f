// Runs a harness over saved inputs, for builds without libFuzzer: every file named, and every file
// inside each folder named. A finding aborts, as under the fuzzer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

// Defined by the harness this main is linked with, so one replay program serves whichever harness
// is built in.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void replay(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // Printed before the harness runs: a finding aborts the process, so the last name shown is the
    // input that caused it.
    std::fprintf(stderr, "replaying %s\n", path.c_str());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}

int main(int argc, char** argv)
{
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path(argv[i]);
        // Folders are read one level deep; subfolders and other entries that are not regular files
        // are skipped.
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::directory_iterator(path))
                if (entry.is_regular_file())
                    inputs.push_back(entry.path());
        } else {
            inputs.push_back(path);
        }
    }
    // A folder without regular files counts as no input too, so an empty corpus exits with 1
    // instead of passing.
    if (inputs.empty()) {
        std::fprintf(stderr, "usage: %s FILE|FOLDER...: no input found\n", argv[0]);
        return 1;
    }
    // Directory iteration has no specified order; sorting makes runs over the same paths replay
    // alike.
    std::sort(inputs.begin(), inputs.end());
    for (const auto& input : inputs)
        replay(input);
    std::printf("replayed %zu inputs\n", inputs.size());
    return 0;
}
