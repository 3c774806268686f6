// libFuzzer target: the split tool's analysis of a logger recording and the
// split of what it accepts into three files.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "recording_tools_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path scratch = [] {
        auto p = std::filesystem::temp_directory_path() / ("zark_fuzz_split_" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    const zark::fuzzing::RoundTrip r = zark::fuzzing::run_split(std::span<const std::uint8_t>(data, size), scratch);
    if (!r.same) {
        std::fprintf(stderr, "split: %s\n", r.what.c_str());
        __builtin_trap();
    }
    return 0;
}
