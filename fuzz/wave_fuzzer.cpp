// libFuzzer target: the chunk walk and sample reader of RIFF and RF64 sound
// files, and the waveform made from them.
#include <cstdio>

#include "wave_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const zark::fuzzing::RoundTrip r = zark::fuzzing::run_wave(std::span<const std::uint8_t>(data, size));
    if (!r.same) {
        std::fprintf(stderr, "wave: %s\n", r.what.c_str());
        __builtin_trap();
    }
    return 0;
}
