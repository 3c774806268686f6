// The 3D view's captured frame as an image, and the image's file: the
// framebuffer's RGB rows (bottom row first) turned into an 8-bit BGR image
// with its top row first, written as a TIFF named after the split.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include <opencv2/core.hpp>

namespace zark {

class ControlStore;
class UiPort;

inline constexpr const char* kScreenshotTag = "_screenshot3D_";
inline constexpr const char* kScreenshotExtension = ".tif";
inline constexpr const char* kScreenshotSavedMessage = "Screenshot saved: ";
inline constexpr const char* kScreenshotOverwriteQuestion = "Overwrite existing raw bookmark file? ";

// The capture image of a width x height frame: image row y is framebuffer row
// height - 1 - y, each pixel's bytes in blue, green, red order. An empty image
// when the sizes are not positive or the pixels hold fewer than
// width x height x 3 bytes.
cv::Mat capture_image_from_pixels(std::span<const std::uint8_t> rgb_bottom_first, int width, int height);

enum class ImageExportStatus { written, declined, failed, empty };

struct ImageExportOutcome {
    ImageExportStatus status = ImageExportStatus::empty;
    std::filesystem::path path;
};

// Writes the image as folder / (split_filename + "_screenshot3D_" +
// split_counter + ".tif") through a temporary file renamed over the name when
// complete, raises the counter and, with "confirms" ticked, says
// "Screenshot saved: " + the file name. An existing file is replaced only when
// the user agrees; an empty image writes nothing.
ImageExportOutcome export_colour_opengl_image(UiPort& ui, ControlStore& c, const cv::Mat& image);

}  // namespace zark
