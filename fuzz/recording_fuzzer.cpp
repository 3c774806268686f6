// libFuzzer target: logger file analysis and one split's decode of every layout.
#include <unistd.h>

#include <span>
#include <string>

#include "recording_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("zark_fuzz_" + std::to_string(::getpid()) + ".bin");
    zark::fuzzing::run_recording(std::span<const std::uint8_t>(data, size), scratch);
    return 0;
}
