// libFuzzer target: ethogram bookmark lines and the .cap converter's input.
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "text_tools_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built once per process and named by the process id, so parallel fuzzing jobs each get their
    // own folder; every input's converter check then reuses it.
    static const std::filesystem::path folder = [] {
        auto p = std::filesystem::temp_directory_path() / ("zark_text_tools_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    const std::span<const std::uint8_t> bytes(data, size);
    const zark::fuzzing::RoundTrip e = zark::fuzzing::run_ethogram(bytes);
    if (!e.same) {
        std::fprintf(stderr, "ethogram: %s\n", e.what.c_str());
        __builtin_trap();
    }
    // Reached only when the ethogram round trip held, because a failed one traps first.
    const zark::fuzzing::RoundTrip c = zark::fuzzing::run_cap_input(bytes, folder);
    if (!c.same) {
        std::fprintf(stderr, "converter input: %s\n", c.what.c_str());
        __builtin_trap();
    }
    return 0;
}
