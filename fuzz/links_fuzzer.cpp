// libFuzzer target: the words a peer sends on the links between instances
// (the view-sync exchange from both ends and the data pipe).
#include <cstdio>

#include "links_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const zark::fuzzing::RoundTrip r = zark::fuzzing::run_links(std::span<const std::uint8_t>(data, size));
    if (!r.same) {
        std::fprintf(stderr, "links: %s\n", r.what.c_str());
        __builtin_trap();
    }
    return 0;
}
