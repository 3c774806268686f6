// libFuzzer target: an own .raw file read from disk through the program's
// analysis and load (derived channels, time table, merged W files by split).
#include <unistd.h>

#include <cstdio>
#include <string>

#include "raw_load_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("zark_fuzz_raw_load_" + std::to_string(::getpid()) + ".raw");
    const zark::fuzzing::RoundTrip r = zark::fuzzing::run_raw_load(std::span<const std::uint8_t>(data, size), scratch);
    if (!r.same) {
        std::fprintf(stderr, ".raw load: %s\n", r.what.c_str());
        __builtin_trap();
    }
    return 0;
}
