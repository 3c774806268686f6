// libFuzzer target: the display-size template reader, and the round trip of
// what it sets through the program's own writer.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "resolution_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zark_fuzz_resolution_" + std::to_string(::getpid()));
    const zark::fuzzing::RoundTrip r = zark::fuzzing::run_resolution(std::span<const std::uint8_t>(data, size), folder);
    if (!r.same) {
        std::fprintf(stderr, "resolution template round trip: %s\n", r.what.c_str());
        __builtin_trap();
    }
    return 0;
}
