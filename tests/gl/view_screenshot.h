// Saves a frame read back from the view (RGB rows from the bottom up) as a
// PNG in ZARK_SCREENSHOT_DIR, so a person can look at what a test drew.
#pragma once

#include <cstdint>
#include <vector>

namespace zark::gltest {

// Writes `name` into ZARK_SCREENSHOT_DIR; returns false only when the
// folder is set and the file could not be written.
bool save_frame_png(const std::vector<std::uint8_t>& rgb, int width, int height, const char* name);

}  // namespace zark::gltest
