// libFuzzer target: the .tdo and centroid CSV readers, and the round trip of
// what they accept through the program's own writers.
#include <cstdio>

#include "format_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const zark::fuzzing::RoundTrip r = zark::fuzzing::run_tdo(std::span<const std::uint8_t>(data, size));
    if (!r.same) {
        std::fprintf(stderr, ".tdo round trip: %s\n", r.what.c_str());
        __builtin_trap();
    }
    // The centroid CSV reader takes the same text inputs.
    const zark::fuzzing::RoundTrip c = zark::fuzzing::run_centroids(std::span<const std::uint8_t>(data, size));
    if (!c.same) {
        std::fprintf(stderr, "centroid round trip: %s\n", c.what.c_str());
        __builtin_trap();
    }
    return 0;
}
