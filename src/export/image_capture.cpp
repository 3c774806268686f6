/*
 * Turns a bottom-up RGB framebuffer into a top-down BGR OpenCV image and saves it as a TIFF named
 * after the split. The capture function only converts pixels. The export function names the file
 * from the save boxes, asks before overwriting, encodes the image in memory, writes it through a
 * temporary file and then raises the counter.
 */
#include "export/image_capture.h"

#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "core/binary_io.h"
#include "core/control_store.h"
#include "core/export_naming.h"
#include "platform/export_prompts.h"
#include "platform/ui_port.h"

namespace zark {

cv::Mat capture_image_from_pixels(std::span<const std::uint8_t> rgb, int width, int height) {
    if (width <= 0 || height <= 0) return {};
    const std::size_t row_bytes = static_cast<std::size_t>(width) * 3;
    // Too few bytes for width × height × 3 gives an empty image instead of reading past the span;
    // extra bytes are ignored.
    if (rgb.size() < row_bytes * static_cast<std::size_t>(height)) return {};
    cv::Mat image(height, width, CV_8UC3);
    for (int y = 0; y < height; ++y) {
        // Image row y reads framebuffer row height − 1 − y; with height 4, row 0 comes from row 3.
        const std::uint8_t* from = rgb.data() + static_cast<std::size_t>(height - 1 - y) * row_bytes;
        std::uint8_t* to = image.ptr<std::uint8_t>(y);
        for (int x = 0; x < width; ++x, from += 3, to += 3) {
            // Red and blue are swapped because OpenCV stores pixels blue first.
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    }
    return image;
}

namespace {

std::string text_or(const ControlStore& c, std::string_view name, std::string fallback) {
    return c.has(name) ? c.text(name) : std::move(fallback);
}

}  // namespace

ImageExportOutcome export_colour_opengl_image(UiPort& ui, ControlStore& c, const cv::Mat& image) {
    ImageExportOutcome outcome;
    if (image.empty()) return outcome;
    ExportNaming naming;
    // Absent controls fall back to an empty folder, "Filename" and counter "0".
    naming.folder = text_or(c, "textBox3", "");
    naming.partial_name = text_or(c, "split_filename", "Filename");
    naming.counter = text_or(c, "split_counter", "0");
    outcome.path = export_path(naming, kScreenshotTag, kScreenshotExtension);
    const bool stay_on_top = c.has("stay_on_top") && c.checked("stay_on_top");
    if (!may_overwrite(ui, outcome.path, kScreenshotOverwriteQuestion + outcome.path.string(), stay_on_top)) {
        outcome.status = ImageExportStatus::declined;
        return outcome;
    }
    // The encoder the extension names, into memory; the file is written
    // beside the target and renamed over it only when complete.
    std::vector<std::uint8_t> bytes;
    bool encoded = false;
    // Encoder errors thrown as cv::Exception count as a failed encode instead of leaving the
    // function.
    try {
        encoded = cv::imencode(kScreenshotExtension, image, bytes);
    } catch (const cv::Exception&) {
        encoded = false;
    }
    AtomicFile file(outcome.path);
    // The && chain short-circuits: a failed encode skips the write and the commit, and the message
    // then says the image could not be encoded.
    const bool written = encoded && file.ok() && file.write(bytes) && file.commit();
    if (!written) {
        file.discard();
        ui.show_message(file_creation_error(encoded ? file.error() : "The image could not be encoded."));
        outcome.status = ImageExportStatus::failed;
        return outcome;
    }
    // The counter rises only after the file has been committed.
    if (c.has("split_counter")) c.set_text("split_counter", next_counter(naming.counter));
    if (c.has("confirms") && c.checked("confirms")) ui.show_message(kScreenshotSavedMessage + outcome.path.string());
    outcome.status = ImageExportStatus::written;
    return outcome;
}

}  // namespace zark
