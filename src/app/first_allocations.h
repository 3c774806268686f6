// The arrays the program makes once at start-up and keeps for the whole run.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/ui_port.h"

namespace zark {

// Makes fft_hist_array, memblock, command_line, the six live-capture rings,
// realtime_calibration and realtime_calibration_colour (filled with 1.0), in
// that order, and clears the three live-calibration values.
//
// When an array cannot be made the user is told "Memory allocation error:  "
// and the array's name, and no further array is made; the function returns
// false and the caller must end the program before anything uses the arrays.
// `refuse` lets tests make a named allocation fail.
bool make_first_allocations(UiPort& ui,
                            const std::function<bool(std::string_view name)>& refuse = {});

// The message shown when the array `name` cannot be made.
std::string memory_allocation_message(std::string_view name);

}  // namespace zark
