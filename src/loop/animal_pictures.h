// The animal pictures of the three axes: for the chosen animal and each
// axis's view, a colour picture and its alpha picture ("_alpha" before
// ".png") read from the working folder. They feed the 2D shape overlays.
#pragma once

#include <filesystem>
#include <string>

#include <opencv2/core.hpp>

namespace zark {

class ControlStore;
class UiPort;

// The picture pairs of the x, y and z axes.
inline cv::Mat imagex_ptr, imagex_a_ptr, imagey_ptr, imagey_a_ptr, imagez_ptr, imagez_a_ptr;

// File of an animal's view (0 side or front, 1 the other, 2 back: only the
// BLT has one) for an axis (0 x, 1 y, 2 z); empty when there is none.
std::string animal_picture_file(int animal, int view, int axis);
// The message shown when a pair of that axis and view cannot be read.
std::string animal_picture_message(int animal, int view, int axis);
// "_alpha" put before the extension.
std::string alpha_picture_file(const std::string& file);

// Reads the pictures of `animal` with the views of the three axes from
// `folder`. A pair that cannot be read shows its message, unticks and
// disables "Display shapes"; returns false then (the other axes still load).
bool load_animal_pictures(ControlStore& controls, UiPort& ui, const std::filesystem::path& folder, int animal,
                          int view_x, int view_y, int view_z);

}  // namespace zark
