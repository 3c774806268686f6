// Where the logic's console lines go: the program's console (and the
// diagnostic trace's console) once the application has set the sink; nowhere
// in a headless computation without one.
#pragma once

#include <functional>
#include <string_view>

namespace zark {

// The sink the application sets at start-up (empty: lines are dropped).
std::function<void(std::string_view line)>& console_sink();

// Writes one whole line, without its end, to the sink.
void console_out(std::string_view line);

}  // namespace zark
