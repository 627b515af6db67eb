// Outside a fuzzing build every target is this small program: it runs each file named (or each
// file of each folder named) through the target once, so that the corpus, and every input a
// fuzzing run once found, stays a regression test of the ordinary build.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_support.h"

namespace {

void run_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    LLVMFuzzerTestOneInput(data.data(), data.size());
}

}  // namespace

int main(int argc, char** argv) {
    // A folder that cannot be listed, or (on Windows) a name that does not convert to the
    // system's wide names, ends the replay with its reason rather than an abort.
    try {
        int count = 0;
        for (int i = 1; i < argc; ++i) {
            const std::filesystem::path path(argv[i]);
            if (std::filesystem::is_directory(path)) {
                for (const auto& entry : std::filesystem::directory_iterator(path)) {
                    if (!entry.is_regular_file()) continue;
                    run_file(entry.path());
                    ++count;
                }
            } else {
                run_file(path);
                ++count;
            }
        }
        std::printf("%d inputs replayed\n", count);
        return count > 0 ? 0 : 1;
    } catch (const std::filesystem::filesystem_error& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
}
