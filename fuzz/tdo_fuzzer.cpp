// libFuzzer target: the .tdo, centroid CSV, colour-map CSV and 2D colour-scheme CSV readers, and the round trip of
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
    // And the colour maps' CSV reader.
    const zark::fuzzing::RoundTrip m = zark::fuzzing::run_colour_maps(std::span<const std::uint8_t>(data, size));
    if (!m.same) {
        std::fprintf(stderr, "colour-map round trip: %s\n", m.what.c_str());
        __builtin_trap();
    }
    // And the 2D colour scheme's CSV reader.
    const zark::fuzzing::RoundTrip s = zark::fuzzing::run_colour_scheme(std::span<const std::uint8_t>(data, size));
    if (!s.same) {
        std::fprintf(stderr, "colour-scheme round trip: %s\n", s.what.c_str());
        __builtin_trap();
    }
    return 0;
}
