// Helpers shared by the benchmarks.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/silent_ui.h"

namespace zark::bench {

// A user interface that shows nothing and answers every question with No or
// Cancel, so benchmarks measure the work alone.
using QuietUi = SilentUi;

// zark_bench started with this argument and a recording's path analyses the
// recording, times one "Load data" in that fresh process, prints the figures
// and exits. The kind after the path: "warm" (the default) waits for the
// warm-up the analysis starts before the load (first_load_ratio), "cold"
// loads at once while it runs (first_load_cold_ratio), "bare" loads with no
// warm-up at all (first_load_bare_ratio).
inline constexpr const char* kFirstLoadArgument = "--first-load-in-this-process";
int first_load_in_this_process(const char* file, const char* kind);

}  // namespace zark::bench
