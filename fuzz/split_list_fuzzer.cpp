// libFuzzer target: the "Split list:" grammar of the splits-list export.
#include <cstdio>

#include "split_list_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const zark::fuzzing::RoundTrip r = zark::fuzzing::run_split_list(std::span<const std::uint8_t>(data, size));
    if (!r.same) {
        std::fprintf(stderr, "split list: %s\n", r.what.c_str());
        __builtin_trap();
    }
    return 0;
}
