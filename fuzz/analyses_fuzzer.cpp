// libFuzzer target: the neural-network training file and the cytometry model file.
#include <cstdio>

#include "analyses_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const zark::fuzzing::RoundTrip r = zark::fuzzing::run_analyses(std::span<const std::uint8_t>(data, size));
    if (!r.same) {
        std::fprintf(stderr, "analyses: %s\n", r.what.c_str());
        __builtin_trap();
    }
    return 0;
}
