// The cytometry page of the main window ("Load models"): the model library
// with its CSV export, the match step, the channel offsets, the
// cross-correlation window with "Sweep", and the snippet list with "Delete"
// and its chart. Each button runs through the UI port and the control store;
// the window shows the store afterwards.
#pragma once

#include <span>
#include <string_view>

namespace zark {

class ControlStore;
class UiPort;
namespace cytometry {
struct CytoModels;
}

// The library the page loads into (`cyto_models_data` and its features).
cytometry::CytoModels& cyto_models();

// The buttons cyto_page_click runs, in table order.
std::span<const std::string_view> cyto_page_buttons();

// Runs one of those buttons; false for another button.
bool cyto_page_click(ControlStore& c, UiPort& ui, std::string_view button);

// The page as the program starts: "Run a match", "Show match map" and the
// sweep slider disabled, no snippets.
void cyto_page_start(ControlStore& c);

inline constexpr std::string_view kNoCellsToMatch =
    "There are no detected cells to match with the models (the cell list is empty).";
inline constexpr std::string_view kModelFolderTitle = "Select the folder of the cytometry models (z_0 to z_6)";

}  // namespace zark
