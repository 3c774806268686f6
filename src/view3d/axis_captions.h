// The axis captions of the visualisation instances, prepared as glyph numbers
// when the instance system is switched on, so that drawing only looks them
// up. The captions name the channels an axis can show; they do not depend on
// the instance, so every instance reads the same tables.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zark {

// Captions of one list, each as its length followed by `slots` glyph numbers
// (a longer text is cut to the slots).
struct CaptionTable {
    int slots = 0;
    std::vector<std::int32_t> cells;
    int count() const { return slots > 0 ? static_cast<int>(cells.size()) / (slots + 1) : 0; }
    // Caption k: [0] the length, [1 …] the glyphs.
    std::span<const std::int32_t> caption(int k) const;
};

struct AxisCaptions {
    CaptionTable hist_1d2d;             // the x and the y axis of 1D/2D histograms
    CaptionTable hist_3d;               // the x, y and z axes of 3D histograms
    CaptionTable dotplot_colour_3d;     // the colour axis of XYZ dot plots
    CaptionTable dotplot_colour_1d2d;   // the colour axis of X and XY dot plots
    CaptionTable ball_colour;           // the colour axis of the ball view
    CaptionTable orientation_axes;      // the orientation views' axis names
    CaptionTable orientation_housings;  // the logger housings they show
};

AxisCaptions& axis_captions();

// The 48 channel names every caption list starts from.
const std::vector<std::string>& common_channel_captions();

// Each fills its tables anew.
void reconstruct_1d2d_hist_Axes_labels_new_vis();
void reconstruct_3d_hist_Axes_labels_new_vis();
void reconstruct_3d_dotplot_colour_Axes_labels_new_vis();
void reconstruct_1d2d_dotplot_colour_Axes_labels_new_vis();
void reconstruct_3d_ball_colour_Axes_labels_new_vis();
void reconstruct_orientation_Axes_labels_new_vis();

}  // namespace zark
