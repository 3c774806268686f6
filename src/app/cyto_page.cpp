// The cytometry page of the main window (see cyto_page.h).
#include "app/cyto_page.h"

#include <algorithm>
#include <string>

#include "analyses/cyto_models.h"
#include "analyses/state.h"
#include "core/control_store.h"
#include "core/export_naming.h"
#include "core/state.h"
#include "import/time_base.h"
#include "platform/ui_port.h"

namespace zark {
namespace {

// Exposed through cyto_page_buttons; every name here has a branch in cyto_page_click.
constexpr std::string_view kButtons[] = {"cyto_load_models_button",      "cyto_models_run_a_match_button",
                                         "cyto_offsets_set_button",      "cyto_reset_channels_button",
                                         "cyto_cell_search_set_button",  "xcorr_data_window_set_button",
                                         "xcorr_sweep_button",           "xcorr_clear_snippet_button"};

constexpr std::string_view kOffsetBoxes[] = {"cyto_ch0_offset_tb", "cyto_ch1_offset_tb", "cyto_ch2_offset_tb",
                                             "cyto_ch3_offset_tb"};

void load_models(ControlStore& c, UiPort& ui) {
    const auto folder = ui.choose_folder(std::string(kModelFolderTitle), folder_path(c.text("textBox3")));
    // A cancelled folder choice changes nothing.
    if (!folder) return;
    // "Run a match" is enabled only after the models load and export succeed; on failure its state
    // is left as it was.
    if (!cytometry::load_models_and_export(ui, cyto_models(), *folder, folder_path(c.text("textBox3")), true)) return;
    c.set_enabled("cyto_models_run_a_match_button", true);
}

// The match needs the detected cells, which nothing in the program produces
// yet: with none, nothing is selected, listed or written.
void run_a_match(ControlStore& c, UiPort& ui) {
    // With no cells, the cell combo is emptied and set to no selection (-1) before the user is
    // told.
    if (cell_count_for_export <= 0) {
        c.at("cyto_models_cells_list_combo").items.clear();
        c.set_value("cyto_models_cells_list_combo", -1);
        ui.show_message(std::string(kNoCellsToMatch));
        return;
    }
}

void set_offsets(ControlStore& c) {
    int* values[] = {&cyto_ch0_offset_val, &cyto_ch1_offset_val, &cyto_ch2_offset_val, &cyto_ch3_offset_val};
    for (int k = 0; k < 4; ++k) {
        *values[k] = cytometry::whole_number_or_zero(c.text(kOffsetBoxes[k]));
        c.set_text(kOffsetBoxes[k], std::to_string(*values[k]));
    }
    redraw_screen = true;
}

// The recording data points under the two white lines, smaller first.
std::pair<std::int64_t, std::int64_t> white_line_points(const ControlStore& c) {
    const std::int64_t left = left_white_line_point(c);
    // The right point is left plus the slider gap, floored at 0; e.g. left 500 with sliders 40 and
    // 10 gives 470, so the pair is (470, 500).
    const std::int64_t right = std::max<std::int64_t>(0, left + values2_slider_value - values_slider_value);
    return {std::min(left, right), std::max(left, right)};
}

void set_range_boxes(ControlStore& c, std::string_view start_box, std::string_view stop_box) {
    const auto [a, b] = white_line_points(c);
    c.set_text(start_box, std::to_string(a));
    c.set_text(stop_box, std::to_string(b));
}

// Channels 104 to 107 copied into the cytometry channels 125 to 128 over the loaded split.
void reset_channels() {
    constexpr int kFrom = 104, kTo = cytometry::kFirstCytoChannel;
    // All four destination channels must exist; otherwise nothing is copied or redrawn.
    if (graph_data.channels() <= kTo + 3) return;
    for (int k = 0; k < 4; ++k)
        for (std::int64_t p = 0; p < graph_data.points(); ++p) graph_data.set(kTo + k, p, graph_data.at(kFrom + k, p));
    redraw_screen = true;
}

void sweep(ControlStore& c) {
    ControlState& s = c.at("xcorr_slider");
    // The slider's state is copied out and written back only when the sweep reports success, yet
    // the screen is redrawn either way.
    cytometry::XcorrSlider slider{s.enabled, s.value, s.maximum};
    if (cytometry::sweep(slider, c.text("xcorr_data_window_start_tb"), c.text("xcorr_data_window_stop_tb"),
                    c.text("xcorr_data_slide_window_size_tb"))) {
        s.enabled = slider.enabled;
        s.maximum = slider.maximum;
        s.value = slider.value;
    }
    redraw_screen = true;
}

// The chart's samples: the selected snippet's channel over start ... stop - 1
// (the points of the loaded split only).
void fill_chart(const cytometry::SnippetList& list) {
    // Cleared first, so with no selected snippet, or a channel the data lacks, the chart is left
    // empty.
    cyto_chart_samples.clear();
    const auto range = cytometry::selected_snippet_range(list);
    if (!range || range->channel >= graph_data.channels()) return;
    const std::int64_t first = std::max<std::int64_t>(0, range->start);
    const std::int64_t end = std::min(range->stop, graph_data.points());
    for (std::int64_t p = first; p < end; ++p) cyto_chart_samples.push_back(graph_data.at(range->channel, p));
}

void delete_snippet(ControlStore& c) {
    ControlState& combo = c.at("xcorr_snippet_list_combo");
    // The list is put together from the combo and the global pair arrays; all of them are written
    // back below so they stay in step.
    cytometry::SnippetList list{combo.items, xcorr_pairs, xcorr_pair_channel, combo.value};
    // When nothing was deleted, the combo, globals and chart are left untouched.
    if (!cytometry::delete_selected_snippet(list)) return;
    combo.items = list.items;
    combo.value = list.selected;
    xcorr_pairs = list.pairs;
    xcorr_pair_channel = list.channels;
    xcorr_number_snippets = list.count();
    if (const auto range = cytometry::selected_snippet_range(list))
        c.set_value("xcorr_snippet_list_channel", range->channel - cytometry::kFirstCytoChannel);
    else
        c.set_value("xcorr_snippet_list_channel", -1);  // shows " ": no snippet is left
    fill_chart(list);
}

}  // namespace

cytometry::CytoModels& cyto_models() {
    // A function-local static is made on first call and shared by every caller, so the library
    // outlives each click.
    static cytometry::CytoModels models;
    return models;
}

std::span<const std::string_view> cyto_page_buttons() { return kButtons; }

bool cyto_page_click(ControlStore& c, UiPort& ui, std::string_view button) {
    if (button == "cyto_load_models_button")
        load_models(c, ui);
    else if (button == "cyto_models_run_a_match_button")
        run_a_match(c, ui);
    else if (button == "cyto_offsets_set_button")
        set_offsets(c);
    else if (button == "cyto_reset_channels_button")
        reset_channels();
    else if (button == "cyto_cell_search_set_button")
        set_range_boxes(c, "cyto_positive_negative_cell_search_start_tb", "cyto_positive_negative_cell_search_stop_tb");
    else if (button == "xcorr_data_window_set_button")
        set_range_boxes(c, "xcorr_data_window_start_tb", "xcorr_data_window_stop_tb");
    else if (button == "xcorr_sweep_button")
        sweep(c);
    else if (button == "xcorr_clear_snippet_button")
        delete_snippet(c);
    else
        return false;
    return true;
}

void cyto_page_start(ControlStore& c) {
    // Models loaded earlier keep "Run a match" usable; otherwise it starts disabled.
    c.set_enabled("cyto_models_run_a_match_button", cyto_models().loaded);
    c.set_enabled("cyto_models_show_match_map_cb", false);
    c.set_enabled("xcorr_slider", false);
    c.at("xcorr_snippet_list_combo").items.clear();
    c.set_value("xcorr_snippet_list_combo", -1);
    xcorr_pairs.clear();
    xcorr_pair_channel.clear();
    xcorr_number_snippets = 0;
    cyto_chart_samples.clear();
}

}  // namespace zark
