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
// and exits (the load benchmark's first_load_ratio); with "cold" after the
// path, the load follows the analysis at once, before any warm-up of its rows
// (first_load_cold_ratio).
inline constexpr const char* kFirstLoadArgument = "--first-load-in-this-process";
int first_load_in_this_process(const char* file, bool cold);

}  // namespace zark::bench
