// libFuzzer target: the behavioural cascade's structure file (read, written
// again and read back) and the animal figures' .obj reader.
#include <cstdio>

#include "format_entries.h"
#include "vis_files_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const zark::fuzzing::RoundTrip r = zark::fuzzing::run_vis_files(std::span<const std::uint8_t>(data, size));
    if (!r.same) {
        std::fprintf(stderr, "visualisation files: %s\n", r.what.c_str());
        __builtin_trap();
    }
    return 0;
}
