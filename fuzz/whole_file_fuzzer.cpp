// libFuzzer target: the whole-file readers (column text, the accelerometer CSV
// set, hexadecimal .dat, .old, .ldat) and the split loads of what they take.
#include <cstdio>

#include "whole_file_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const zark::fuzzing::RoundTrip r = zark::fuzzing::run_whole_file(std::span<const std::uint8_t>(data, size));
    if (!r.same) {
        std::fprintf(stderr, "whole-file reader: %s\n", r.what.c_str());
        __builtin_trap();
    }
    return 0;
}
