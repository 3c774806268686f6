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

}  // namespace zark::bench
