// libFuzzer target: several .bab files loaded at once ("Preload multi-GPS"),
// the input cut into the files at bytes 0x1E.
#include <cstdio>

#include "gps_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const zark::fuzzing::GpsCheck c = zark::fuzzing::run_gps_multi_bab(std::span<const std::uint8_t>(data, size));
    if (!c.holds) {
        std::fprintf(stderr, "multi-GPS table: %s\n", c.what.c_str());
        __builtin_trap();
    }
    return 0;
}
