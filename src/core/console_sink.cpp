// The logic's console sink (see console_sink.h).
#include "core/console_sink.h"

namespace zark {

std::function<void(std::string_view line)>& console_sink() {
    static std::function<void(std::string_view)> sink;
    return sink;
}

void console_out(std::string_view line) {
    if (const auto& sink = console_sink()) sink(line);
}

}  // namespace zark
