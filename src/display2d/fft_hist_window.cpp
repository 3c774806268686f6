/*
 * Paints the FFT histogram into a byte buffer with OpenCV and shows it in its window. The display
 * function paints, clears the read-out request, and registers a click handler that stores the
 * clicked column and repaints through the same function.
 */
#include "display2d/fft_hist_window.h"

#include <algorithm>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "channels/state.h"

namespace zark {

std::vector<std::uint8_t> paint_fft_hist(const FftHistogram& h, std::span<const std::int32_t> counts, int width,
                                         int height, int thickness, const FftHistPointer& pointer) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height) * 3, 0);
    // The cv::Mat wraps the vector's storage without copying, so drawing writes straight into the
    // returned pixels; the zero fill gives the black background.
    cv::Mat image(height, width, CV_8UC3, pixels.data());
    const int line_width = std::max(thickness, 1);
    for (const HistSegment& s : fft_hist_segments(h, counts, width, height))
        cv::line(image, cv::Point(int(s.x0), int(s.y0)), cv::Point(int(s.x1), int(s.y1)), cv::Scalar(150, 75, 255),
                 line_width);
    if (pointer.readout_wanted) {
        const FftHistReadout r = fft_hist_readout(h, counts, pointer.mouse_x, width);
        const cv::Scalar white(255, 255, 255);
        cv::putText(image, r.frequency, cv::Point(80, 50), cv::FONT_HERSHEY_DUPLEX, 0.4, white, 1, cv::LINE_AA);
        cv::putText(image, r.value, cv::Point(80, 70), cv::FONT_HERSHEY_DUPLEX, 0.4, white, 1, cv::LINE_AA);
        cv::line(image, cv::Point(pointer.mouse_x, 0), cv::Point(pointer.mouse_x, height), white, 1);
    }
    return pixels;
}

void fft_hist_display_graphs(ImageWindows& windows, int thickness) {
    const FftHistogram h = fft_hist_display();
    // The span holds at most kFftHistCounts entries, and fewer if fft_hist_array is shorter.
    const std::span<const std::int32_t> counts(fft_hist_array.data(), std::min<std::size_t>(fft_hist_array.size(), kFftHistCounts));
    const auto pixels = paint_fft_hist(h, counts, fft_hist_image_width, fft_hist_image_height, thickness, fft_hist_pointer);
    // The request is cleared after painting, so a repaint without a new click shows no read-out.
    fft_hist_pointer.readout_wanted = false;
    windows.show(kFftHistWindow, bgr_image_of(pixels, std::max(fft_hist_image_width, 1), std::max(fft_hist_image_height, 1)));
    // windows is captured by reference, so it must outlive the registered handler.
    windows.on_click(kFftHistWindow, [&windows, thickness](const ImageClick& click) {
        fft_hist_pointer = {click.x, true};
        fft_hist_display_graphs(windows, thickness);
    });
}

}  // namespace zark
