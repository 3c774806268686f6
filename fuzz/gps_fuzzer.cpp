// libFuzzer target: every GPS reader (the first byte chooses it) on the rest
// of the input; the table it returns must hold together.
#include <cstdio>

#include "gps_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const zark::fuzzing::GpsCheck c = zark::fuzzing::run_gps(std::span<const std::uint8_t>(data, size));
    if (!c.holds) {
        std::fprintf(stderr, "GPS table: %s\n", c.what.c_str());
        __builtin_trap();
    }
    return 0;
}
