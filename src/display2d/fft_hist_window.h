// The window "fft_filtered_hist": the FFT-sweep histogram between the white
// lines painted into a picture of its own, with the read-out of the column
// last clicked, shown through the image windows.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "channels/timing_tools.h"
#include "platform/image_window.h"

namespace zark {

inline const std::string kFftHistWindow = "fft_filtered_hist";

// The picture's size in pixels.
inline int fft_hist_image_width = 600;
inline int fft_hist_image_height = 300;

// The column last clicked on the window, and whether its read-out is still to
// be written (a click, or a move of either filter track bar, asks for it).
struct FftHistPointer {
    int mouse_x = 0;
    bool readout_wanted = false;
};
inline FftHistPointer fft_hist_pointer;

// Paints the picture: black, the outline in (blue 150, green 75, red 255) of
// `thickness` pixels, and, when wanted, the read-out at (80, 50) and (80, 70)
// with a white vertical line at the clicked column. The BGR pixels are
// returned packed, rows top first.
std::vector<std::uint8_t> paint_fft_hist(const FftHistogram& h, std::span<const std::int32_t> counts, int width,
                                         int height, int thickness, const FftHistPointer& pointer);

// `fft_hist_display_graphs`: counts the loaded split's histogram, paints it
// and shows it in "fft_filtered_hist"; the read-out request is used up. Clicks
// on the window set the pointer and paint again.
void fft_hist_display_graphs(ImageWindows& windows, int thickness);

}  // namespace zark
