// libFuzzer target: "Select data file" with each of the dialog's filters.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "select_file_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The folder is named once per process after its id, so fuzzing processes running side by side
    // never write into each other's folder.
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zark_fuzz_select_" + std::to_string(::getpid()));
    const zark::fuzzing::RoundTrip r = zark::fuzzing::run_select_file(std::span<const std::uint8_t>(data, size), folder);
    // A broken check prints its reason and then traps, so libFuzzer keeps the input as a crash;
    // inputs that are not taken still return 0.
    if (!r.same) {
        std::fprintf(stderr, "Select data file: %s\n", r.what.c_str());
        __builtin_trap();
    }
    return 0;
}
