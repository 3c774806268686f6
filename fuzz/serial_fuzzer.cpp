// libFuzzer target: the bytes of a logger's live serial line (line assembly
// and the sample decoder in both formats).
#include <cstdio>

#include "serial_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const zark::fuzzing::RoundTrip r = zark::fuzzing::run_serial(std::span<const std::uint8_t>(data, size));
    if (!r.same) {
        std::fprintf(stderr, "serial: %s\n", r.what.c_str());
        __builtin_trap();
    }
    return 0;
}
