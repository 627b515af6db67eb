// A program with one fault of each kind that the sanitized build must catch, for the test that
// the sanitizers' reports reach their files from a pipe and from a terminal alike.
//   sanitizer_probe overflow    reads past the end of a heap block
//   sanitizer_probe leak        ends with a block that nothing frees
//   sanitizer_probe arithmetic  adds past the largest int

#include <cstdio>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    const std::string_view fault = argc > 1 ? argv[1] : "";
    std::fputs("probe ready\r\n", stdout);
    std::fflush(stdout);
    // The faults depend on argc, so that the compiler cannot see them coming.
    if (fault == "overflow") {
        std::vector<int> cells(4);
        return cells[cells.size() + argc];
    }
    if (fault == "leak") {
        static_cast<void>(std::make_unique<int[]>(argc).release());
        return 0;  // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks): the fault itself
    }
    if (fault == "arithmetic") {
        const volatile int largest = std::numeric_limits<int>::max();
        const int sum = largest + argc;
        return sum > 0 ? 0 : 1;
    }
    return 2;
}
