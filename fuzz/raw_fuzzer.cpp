// libFuzzer target: the own .raw reader (header checks and every layout's
// points), and the round trip of what it accepts through the program's writers.
#include <cstdio>

#include "raw_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const zark::fuzzing::RoundTrip r = zark::fuzzing::run_raw(std::span<const std::uint8_t>(data, size));
    if (!r.same) {
        std::fprintf(stderr, ".raw round trip: %s\n", r.what.c_str());
        __builtin_trap();
    }
    return 0;
}
