// The framebuffer read of a capture frame.
#pragma once

#include <cstdint>
#include <vector>

namespace zark {

// Reads the whole width x height framebuffer (pack alignment 1, no row length
// or skips) as RGB bytes, bottom row first, into `pixels`, sized to fit.
void read_view_pixels(int width, int height, std::vector<std::uint8_t>& pixels);

}  // namespace zark
