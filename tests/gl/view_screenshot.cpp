/*
 * Writes an RGB frame, read back with its bottom row first, as a PNG in ZARK_SCREENSHOT_DIR; when
 * that variable is unset it writes nothing and reports success. OpenCV swaps the channels to BGR
 * and flips the rows before writing.
 */
#include "gl/view_screenshot.h"

#include <cstdlib>
#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace zark::gltest {

bool save_frame_png(const std::vector<std::uint8_t>& rgb, int width, int height, const char* name) {
    const char* dir = std::getenv("ZARK_SCREENSHOT_DIR");
    if (dir == nullptr) return true;
    // A buffer shorter than width × height × 3 bytes is refused before OpenCV reads it.
    if (rgb.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) return false;
    std::filesystem::create_directories(dir);
    const cv::Mat image(height, width, CV_8UC3, const_cast<std::uint8_t*>(rgb.data()));
    cv::Mat bgr, flipped;
    cv::cvtColor(image, bgr, cv::COLOR_RGB2BGR);
    cv::flip(bgr, flipped, 0);  // rows come from the bottom
    return cv::imwrite((std::filesystem::path(dir) / name).string(), flipped);
}

}  // namespace zark::gltest
