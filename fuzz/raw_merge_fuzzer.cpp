// libFuzzer target: an own .raw file merged with itself, read back.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "recording_tools_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Made once per process; the process id in its name keeps parallel fuzzing processes apart.
    static const std::filesystem::path scratch = [] {
        auto p = std::filesystem::temp_directory_path() / ("zark_fuzz_raw_merge_" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    // Any result that is not the same stops the run with a trap.
    const zark::fuzzing::RoundTrip r = zark::fuzzing::run_raw_merge(std::span<const std::uint8_t>(data, size), scratch);
    if (!r.same) {
        std::fprintf(stderr, ".raw merge: %s\n", r.what.c_str());
        __builtin_trap();
    }
    return 0;
}
