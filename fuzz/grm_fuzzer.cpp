// libFuzzer target: the .grm reader, and the round trip of what it accepts
// through the program's own writer.
#include <cstdio>

#include "format_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const zark::fuzzing::RoundTrip r = zark::fuzzing::run_grm(std::span<const std::uint8_t>(data, size));
    if (!r.same) {
        std::fprintf(stderr, ".grm round trip: %s\n", r.what.c_str());
        __builtin_trap();
    }
    return 0;
}
