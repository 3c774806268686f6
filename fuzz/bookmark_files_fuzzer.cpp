// libFuzzer target: the bookmark files (.bmk), the bitwise file (.gbw), the
// behaviour ethogram and the heart-rate file; the binary ones also written
// again and compared.
#include <cstdio>

#include "bookmark_files_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const zark::fuzzing::RoundTrip r = zark::fuzzing::run_bookmark_files(std::span<const std::uint8_t>(data, size));
    if (!r.same) {
        std::fprintf(stderr, "bookmark files: %s\n", r.what.c_str());
        __builtin_trap();
    }
    return 0;
}
