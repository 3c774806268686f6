/*
 * Runs the buttons of the marker pages (bookmarks, category labels, autocreation, marked events,
 * the bitwise channel) through a table of named actions, and mirrors the pages' text boxes into
 * the marked-event and bookmark control records. marker_page_click finds the button, builds an Act
 * from the loaded split window and the current white lines, runs the action, and then calls
 * show_marker_state to write the records, lists and captions back into the store.
 * marker_box_changed goes the other way: an edited box is copied into its record through a member
 * pointer, and the three value boxes get special handling. marker_pages_start hides the pop-up
 * panels and shows the state once.
 */
#include "app/marker_page.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/control_store.h"
#include "core/export_naming.h"
#include "core/per_load_arrays.h"
#include "channels/state.h"
#include "import/per_load_arrays.h"
#include "core/state.h"
#include "export/bookmark_multisession.h"
#include "export/bookmark_raw_export.h"
#include "export/state.h"
#include "import/state.h"
#include "markers/bookmark_files.h"
#include "markers/bookmarks.h"
#include "markers/global_bitwise.h"
#include "markers/gme_file.h"
#include "markers/marked_events.h"
#include "markers/split_window.h"
#include "markers/state.h"
#include "view3d/state.h"
#include "vis/behavioural_cascade.h"
#include "core/notifications.h"

namespace zark {
namespace {

// The text boxes of the pages and the text each stands for in the markers' records.
struct MarkedEventBox {
    // Pairs a control name with a pointer to a string member of MarkedEventControls, so one loop
    // copies store to record in marker_box_changed and record to store in show_marker_state.
    std::string_view name;
    std::string MarkedEventControls::*text;
};
// The three value boxes appear here and also in kValueBoxes; marker_box_changed checks kValueBoxes
// first, so their edits never reach the plain copy below.
constexpr MarkedEventBox kMarkedEventBoxes[] = {
    {"marked_events_category_value_tb", &MarkedEventControls::marked_events_category_value_tb},
    {"expression_build_marked_events_category_value_tb",
     &MarkedEventControls::expression_build_marked_events_category_value_tb},
    {"bookmarks_me_value_tb", &MarkedEventControls::bookmarks_me_value_tb},
    {"expression_build_clear_all_marked_events_value_tb",
     &MarkedEventControls::expression_build_clear_all_marked_events_value_tb},
    {"expression_build_clear_marked_events_value_tb", &MarkedEventControls::expression_build_clear_marked_events_value_tb},
    {"clear_me_white_lines_proximity_tb", &MarkedEventControls::clear_me_white_lines_proximity_tb},
    {"clear_me_whole_file_proximity_tb", &MarkedEventControls::clear_me_whole_file_proximity_tb},
    {"clear_me_white_lines_proximity_me_val_tb", &MarkedEventControls::clear_me_white_lines_proximity_me_val_tb},
    {"clear_me_whole_file_proximity_me_val_tb", &MarkedEventControls::clear_me_whole_file_proximity_me_val_tb},
    {"expression_build_marked_events_merge_tb", &MarkedEventControls::expression_build_marked_events_merge_tb},
    {"mark_global_events_xyz_tbx", &MarkedEventControls::mark_global_events_xyz_tbx},
    {"mark_global_events_xyz_tby", &MarkedEventControls::mark_global_events_xyz_tby},
    {"mark_global_events_xyz_tbz", &MarkedEventControls::mark_global_events_xyz_tbz},
    {"marked_events_banding_panel_a_tb", &MarkedEventControls::marked_events_banding_panel_a_tb},
    {"marked_events_banding_panel_ame_tb", &MarkedEventControls::marked_events_banding_panel_ame_tb},
    {"marked_events_banding_panel_bme_tb", &MarkedEventControls::marked_events_banding_panel_bme_tb},
    {"marked_events_banding_panel_b_tb", &MarkedEventControls::marked_events_banding_panel_b_tb},
    {"marked_events_banding_panel_c_tb", &MarkedEventControls::marked_events_banding_panel_c_tb},
    {"marked_events_banding_panel_cme_tb", &MarkedEventControls::marked_events_banding_panel_cme_tb},
    {"marked_events_banding_conflict_tb", &MarkedEventControls::marked_events_banding_conflict_tb},
    {"autocreate_bookmarks_from_ME_value_n_btw_white_lines_tb",
     &MarkedEventControls::autocreate_bookmarks_from_ME_value_n_btw_white_lines_tb},
};

// The same pairing for the string members of BookmarkControls.
struct BookmarkBox {
    std::string_view name;
    std::string BookmarkControls::*text;
};
constexpr BookmarkBox kBookmarkBoxes[] = {
    {"bookmark_export_start", &BookmarkControls::bookmark_export_start},
    {"bookmark_export_stop", &BookmarkControls::bookmark_export_stop},
    {"number_of_bookmarks_tb", &BookmarkControls::number_of_bookmarks_tb},
    {"bookmark_combo_x", &BookmarkControls::bookmark_combo_x},
    {"bookmark_combo_y", &BookmarkControls::bookmark_combo_y},
    {"bookmark_combo_z", &BookmarkControls::bookmark_combo_z},
    {"bookmark_categ_combo_x", &BookmarkControls::bookmark_categ_combo_x},
    {"bookmark_categ_combo_y", &BookmarkControls::bookmark_categ_combo_y},
    {"bookmark_categ_combo_z", &BookmarkControls::bookmark_categ_combo_z},
    {"bookmarks_merge_within_proximity_tb", &BookmarkControls::bookmarks_merge_within_proximity_tb},
    {"bookmark_delete_less_size_tb", &BookmarkControls::bookmark_delete_less_size_tb},
};

// An edit to any of these goes through set_marked_event_value_boxes, after which all three are
// rewritten from the record.
constexpr std::string_view kValueBoxes[] = {"marked_events_category_value_tb",
                                            "expression_build_marked_events_category_value_tb", "bookmarks_me_value_tb"};
// Fourteen boxes; index k matches bookmark_category_names[k] in show_category_boxes, and
// category_labels reads them in the same order.
constexpr std::string_view kCategoryBoxes[] = {"bm_categ_a", "bm_categ_b", "bm_categ_c", "bm_categ_d", "bm_categ_e",
                                               "bm_categ_f", "bm_categ_g", "bm_categ_h", "bm_categ_i", "bm_categ_j",
                                               "bm_categ_k", "bm_categ_l", "bm_categ_m", "bm_categ_n"};
// Combos whose items are the category names; show_marker_state refills them and keeps each
// selection in range.
constexpr std::string_view kCategoryCombos[] = {"bookmark_category_combo", "expression_build_bookmark_categories_combo",
                                                "time_series_expression_builder_bookmark_category_combo"};
// Label boxes are named with this prefix followed by 1 to 20.
constexpr std::string_view kLabelPrefix = "marked_event_label_tb";

// The label box number (1 to 20) of a name, or 0.
int label_box(std::string_view name) {
    // Examples: "marked_event_label_tb7" gives 7, "marked_event_label_tb07" also gives 7,
    // "marked_event_label_tb21" gives 0, and a bare prefix or three digits give 0.
    if (name.substr(0, kLabelPrefix.size()) != kLabelPrefix) return 0;
    const std::string_view digits = name.substr(kLabelPrefix.size());
    if (digits.empty() || digits.size() > 2) return 0;
    int n = 0;
    for (char ch : digits) {
        if (ch < '0' || ch > '9') return 0;
        n = n * 10 + (ch - '0');
    }
    return n >= 1 && n <= 20 ? n : 0;
}
// Builds names without a leading zero, the form label_box reads back to the same n.
std::string label_box_name(int n) { return std::string(kLabelPrefix) + std::to_string(n); }

// What an action works on: the loaded split and the white lines now.
struct Act {
    // Built once per click in marker_page_click; the split window and white lines are held by
    // value as they were when the click began.
    ControlStore& c;
    UiPort& ui;
    SplitWindow loaded;
    WhiteLines lines;
};

void show_panel(ControlStore& c, std::string_view panel, bool on) {
    // Does nothing when the store lacks the panel, so a page without it is skipped quietly.
    if (c.has(panel)) c.set_visible(panel, on);
}

// The output naming of the save page's boxes.
ExportNaming export_naming(const ControlStore& c) {
    // Naming is taken from textBox3, split_filename and split_counter, in that order.
    return {c.text("textBox3"), c.text("split_filename"), c.text("split_counter")};
}
// Writes back the counter the export left in the naming, so the next export_naming reads that
// value.
void keep_counter(ControlStore& c, const std::string& counter) { c.set_text("split_counter", counter); }

bool checked_if_held(const ControlStore& c, std::string_view name, bool fallback) {
    // Falls back when the store lacks the control; callers pass true for stay_on_top and false for
    // confirms.
    return c.has(name) ? c.checked(name) : fallback;
}

std::vector<std::string> category_labels(const ControlStore& c) {
    std::vector<std::string> labels;
    // Read in kCategoryBoxes order, one label per box, empty text included.
    for (std::string_view box : kCategoryBoxes) labels.push_back(c.text(box));
    return labels;
}
void show_category_boxes(ControlStore& c) {
    // Reads bookmark_category_names at indexes 0 to 13, so it needs at least fourteen names.
    for (std::size_t k = 0; k < std::size(kCategoryBoxes); ++k) c.set_text(kCategoryBoxes[k], bookmark_category_names[k]);
}

// "Do action" of "Bookmark files": loading and saving with the dialogs and
// the output naming, the two .raw exports through the loop.
void run_bookmark_file_action(Act& a) {
    // Item 0 loads, item 1 saves, and any other value goes to run_load_save_bookmark_action.
    const int item = a.c.value("load_save_bookmark_action_combo");
    const bool on_top = checked_if_held(a.c, "stay_on_top", true);
    if (item == 0) {
        // The category boxes are refreshed after the load from bookmark_category_names.
        const BookmarkLoadOutcome r = load_bookmarks(a.ui, a.loaded, day_counter_info);
        show_category_boxes(a.c);
        if (r.heart_rate) {
            // The heart rate is shown on the analogue trace at its scale.
            if (a.c.has("CB5")) a.c.set_checked("CB5", true);
            // The scale slider is set to 200 only when the store has it.
            if (a.c.has("slider_scale5")) a.c.set_value("slider_scale5", 200);
        }
    } else if (item == 1) {
        // The naming is passed by reference to the save, and keep_counter then stores its counter.
        ExportNaming naming = export_naming(a.c);
        save_bookmarks(a.ui, naming, on_top, checked_if_held(a.c, "confirms", false));
        keep_counter(a.c, naming.counter);
    } else {
        run_load_save_bookmark_action(item);
    }
}

// The whole recording's bitwise words (empty before a load).
std::span<std::int16_t> bitwise_words() {
    // Before a load the arena lacks the matrix and the bitwise actions get an empty span.
    PerLoadArena& arena = per_load_arena();
    if (!arena.exists(import_arrays::global_bitwise_matrix)) return {};
    return arena.get<std::int16_t>(import_arrays::global_bitwise_matrix);
}

// The bitwise buttons of the Marked Events page read their boxes from the
// store and show them again as the operation rewrote them.
template <typename Run>
void with_bitwise_boxes(Act& a, Run run) {
    // Reads four values and runs the operation; only the three text boxes are written back, and
    // the merge box is only read.
    BitwiseBoxes boxes;
    boxes.bitwise_send_val_tb = a.c.text("bitwise_send_val_tb");
    boxes.bitwise_marked_event_tb = a.c.text("bitwise_marked_event_tb");
    boxes.bitwise_send_merge_cb = a.c.checked("bitwise_send_merge_cb");
    boxes.bitwise_clear_bit_tb = a.c.text("bitwise_clear_bit_tb");
    run(boxes);
    a.c.set_text("bitwise_send_val_tb", boxes.bitwise_send_val_tb);
    a.c.set_text("bitwise_marked_event_tb", boxes.bitwise_marked_event_tb);
    a.c.set_text("bitwise_clear_bit_tb", boxes.bitwise_clear_bit_tb);
}

// One table row: the button name and what it runs on the Act.
struct Action {
    std::string_view button;
    std::function<void(Act&)> run;
};

// Built on the first call and kept; marker_page_buttons lists these names in this order, and the
// lookup takes the first row whose name matches.
const std::vector<Action>& actions() {
    static const std::vector<Action> table = {
        // Bookmarks page.
        {"delete_bookmark_actions_button",
         [](Act& a) { run_delete_bookmark_action(a.ui, a.loaded, a.c.value("delete_bookmark_actions_combo")); }},
        {"load_save_bookmark_action_button", [](Act& a) { run_bookmark_file_action(a); }},
        {"initialise_bm_multisession_button", [](Act& a) { initialise_bm_multisession_actual(a.ui, a.c); }},
        {"save_bookmarks_in_range_to_multisession_button",
         [](Act& a) { save_bookmarks_in_range_to_multisession_actual(a.ui, a.c, a.loaded, false); }},
        {"save_bookmarks_in_range_and_categ_to_multisession_button",
         [](Act& a) { save_bookmarks_in_range_to_multisession_actual(a.ui, a.c, a.loaded, true); }},
        {"bookmarks_merge_button", [](Act& a) { merge_bookmarks(a.loaded); }},
        {"bookmark_colour_set_button", [](Act& a) { set_bookmark_colour(a.loaded); }},
        {"bookmark_categ_colour_set_button", [](Act& a) { set_bookmark_category_colour(a.loaded); }},
        {"bookmark_category_set", [](Act& a) { bookmark_category_set(a.loaded); }},
        {"go_to_bookmark_split", [](Act& a) { go_to_bookmark_split(a.loaded); }},
        {"bookmarks_set_visual_height_button",
         [](Act&) { set_bookmark_visual_height(horiz_white_line1, horiz_white_line2); }},
        {"bookmarks_mark_events_between_markers_button",
         [](Act& a) { mark_events_for_first_nine_enabled_categories(a.loaded); }},
        {"bookmarks_mark_events_between_markers_as_mark_value_button",
         [](Act& a) { mark_events_for_selected_category(a.ui, a.loaded); }},
        {"bookmarks_to_me_value_button", [](Act& a) { convert_selected_category_to_marked_event_value(a.loaded); }},
        // Category labels page.
        {"update_bookmark_categories_button",
         [](Act& a) { update_bookmark_categories_list_function(category_labels(a.c)); }},
        // Autocreate Bookmarks page.
        {"bookmarks_autocreate_go_button",
         [](Act& a) {
             // The start point is the split's first point plus Left_extreme_value plus
             // values_slider_value: 1000, 50 and 20 give 1070.
             create_bookmarks_per_minute(a.ui, a.loaded, day_counter_info,
                                         a.loaded.first_point + Left_extreme_value + values_slider_value);
         }},
        {"bookmarks_create_for_marked_events_1_9_button", [](Act& a) { autocreate_bookmarks_in_split(a.ui, a.loaded); }},
        {"bookmarks_create_for_marked_events_n_btw_white_lines_button",
         [](Act& a) { autocreate_bookmarks_between_white_lines_of_value(a.ui, a.loaded, a.lines); }},
        {"bookmarks_create_for_all_marked_events_btw_white_lines_button",
         [](Act& a) { autocreate_bookmarks_between_white_lines_all_values(a.ui, a.loaded, a.lines); }},
        {"bookmarks_create_in_range_for_marked_events_1_9_button",
         [](Act& a) { autocreate_bookmarks_whole_file(a.ui, a.loaded); }},
        {"transfer_marked_events_labels_to_bookmark_category_labels_button",
         [](Act& a) {
             // The labels are copied first, so the boxes then show the new category names.
             copy_marked_event_labels_to_categories();
             show_category_boxes(a.c);
         }},
        // Marked Events page.
        {"expression_build_clear_all_marked_events_value_button",
         [](Act& a) { clear_marked_events_with_value_whole_file(a.loaded); }},
        {"expression_build_clear_marked_events_value_button",
         [](Act& a) { clear_marked_events_with_value_between_white_lines(a.loaded, a.lines); }},
        {"expression_build_clear_all_marked_events_button", [](Act& a) { clear_all_marked_events_whole_file(a.loaded); }},
        {"expression_build_clear_marked_events_button",
         [](Act& a) { clear_marked_events_between_white_lines(a.loaded, a.lines); }},
        {"clear_me_white_lines_proximity_button",
         [](Act& a) { clear_marked_event_bands_between_white_lines(a.loaded, a.lines); }},
        {"clear_me_white_lines_proximity_lt_button", [](Act&) { set_band_clear_mode_white_lines(true); }},
        {"clear_me_white_lines_proximity_gt_button", [](Act&) { set_band_clear_mode_white_lines(false); }},
        {"clear_me_whole_file_proximity_button", [](Act& a) { clear_marked_event_bands_whole_file(a.loaded); }},
        {"clear_me_whole_file_proximity_lt_button", [](Act&) { set_band_clear_mode_whole_file(true); }},
        {"clear_me_whole_file_proximity_gt_button", [](Act&) { set_band_clear_mode_whole_file(false); }},
        {"expression_build_marked_events_merge_button",
         [](Act& a) { merge_marked_events(a.ui, a.loaded, a.lines, raw != 0); }},
        {"mark_global_events_xyz_button", [](Act& a) { mark_global_events(a.ui, a.loaded); }},
        {"marked_events_set_visual_height_button",
         [](Act&) { set_marked_events_visual_height(horiz_white_line1, horiz_white_line2); }},
        {"set_visual_height_bc_button",
         [](Act&) {
             // The cascade's band in the 2D traces: between the two horizontal white lines.
             bc_events_start = std::min(horiz_white_line1, horiz_white_line2);
             // min and max give start ≤ stop whichever line is higher: lines at 300 and 120 give
             // start 120 and stop 300.
             bc_events_stop = std::max(horiz_white_line1, horiz_white_line2);
             // Only the redraw notice is sent; the table's later show_marker_state touches no
             // trace.
             notifications().announce(Notice::redraw_wanted);
         }},
        {"button36", [](Act& a) { show_panel(a.c, "marked_events_banding_panel", true); }},
        {"marked_events_banding_white_lines_button",
         [](Act& a) { band_marked_events(a.loaded, a.lines, BandingRange::white_lines); }},
        {"marked_events_banding_split_button",
         [](Act& a) { band_marked_events(a.loaded, a.lines, BandingRange::current_split); }},
        {"marked_events_banding_whole_file_button",
         [](Act& a) { band_marked_events(a.loaded, a.lines, BandingRange::whole_file); }},
        {"marked_events_banding_close_button", [](Act& a) { show_panel(a.c, "marked_events_banding_panel", false); }},
        {"expression_build_marked_events_colours_button",
         [](Act& a) { show_panel(a.c, "marked_events_colours_groupbox", true); }},
        {"marked_events_pick_colour_button",
         [](Act& a) { pick_marked_event_colour_entry(a.ui, a.c.value("marked_events_cols_combo") + 1); }},
        {"marked_events_colours_close_button", [](Act& a) { show_panel(a.c, "marked_events_colours_groupbox", false); }},
        {"show_marked_events_names_button", [](Act& a) { show_panel(a.c, "marked_events_channel_names_panel", true); }},
        {"marked_events_names_close_button",
         [](Act& a) { show_panel(a.c, "marked_events_channel_names_panel", false); }},
        // The Marked Event file, from the load and save pages.
        {"load_global_marked_events_button",
         [](Act& a) { load_global_marked_events_actual(a.ui, a.loaded, checked_if_held(a.c, "stay_on_top", true)); }},
        {"global_marked_events_export_button",
         [](Act& a) {
             // Same pattern as the bookmark save: build the naming from the boxes, export, then
             // keep its counter.
             ExportNaming naming = export_naming(a.c);
             global_marked_events_export_actual(a.ui, a.loaded, naming, checked_if_held(a.c, "stay_on_top", true),
                                                a.c.checked("save_omit_headers_cb"));
             keep_counter(a.c, naming.counter);
         }},
        // The bitwise channel of the whole recording.
        {"bitwise_send_me_button",
         [](Act& a) {
             with_bitwise_boxes(a, [&](BitwiseBoxes& b) {
                 // Gets the whole recording's words, empty before a load, and the boxes; the boxes
                 // are written back once it returns.
                 bitwise_send_me_button_actual(a.ui, a.loaded, bitwise_words(), combined_analogue_local, b);
             });
         }},
        {"bitwise_clear_bit_button",
         [](Act& a) {
             with_bitwise_boxes(a, [&](BitwiseBoxes& b) {
                 bitwise_clear_bit_button_Click(a.ui, a.loaded, bitwise_words(), combined_analogue_local, b);
             });
         }},
        {"load_global_bitwise_button",
         [](Act& a) {
             // The bitwise trace is shown for what the file brings.
             graph_bitwise_cb_val = true;
             // Both the flag and the check box are set before the load runs, whatever the load
             // does.
             if (a.c.has("disp_bitwise")) a.c.set_checked("disp_bitwise", true);
             load_global_bitwise_actual(a.ui, a.loaded, bitwise_words(), combined_analogue_local);
         }},
        {"export_global_bitwise_button",
         [](Act& a) {
             ExportNaming naming = export_naming(a.c);
             // Exports the same word span that the load fills.
             export_global_bitwise_actual(a.ui, a.loaded, bitwise_words(), naming,
                                          checked_if_held(a.c, "stay_on_top", true));
             keep_counter(a.c, naming.counter);
         }},
        {"bookmark_export_non_bookmarked_data_button",
         [](Act& a) { export_non_bookmarked_data(a.ui, a.c, a.loaded); }},
    };
    // A reference to the single static table; it lives for the whole run.
    return table;
}

}  // namespace

std::span<const std::string_view> marker_page_buttons() {
    // Names gathered once from actions(), so the span stays valid and follows the table order.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> v;
        for (const Action& a : actions()) v.push_back(a.button);
        return v;
    }();
    return names;
}

// Returns false for an unknown button before any Act is built; after any action show_marker_state
// runs, so the store reflects the records.
bool marker_page_click(ControlStore& c, UiPort& ui, std::string_view button) {
    const auto& table = actions();
    const auto it = std::find_if(table.begin(), table.end(), [&](const Action& a) { return a.button == button; });
    if (it == table.end()) return false;
    // loaded_split_window and current_white_lines are evaluated fresh for each click.
    Act act{c, ui, loaded_split_window(current_split), current_white_lines()};
    it->run(act);
    show_marker_state(c);
    return true;
}

// Returns the entry pick_marked_event_colour gave back, after refreshing the store.
int marker_swatch_click(ControlStore& c, UiPort& ui, int swatch) {
    const int entry = pick_marked_event_colour(ui, swatch);
    show_marker_state(c);
    return entry;
}

// Returns true only for the three value boxes, whose edit rewrites other boxes; every other edit
// is copied into a record and returns false.
bool marker_box_changed(ControlStore& c, std::string_view name) {
    if (std::find(std::begin(kValueBoxes), std::end(kValueBoxes), name) != std::end(kValueBoxes)) {
        // The record takes the new value first; the loop then rewrites only the kValueBoxes
        // members of kMarkedEventBoxes from it.
        set_marked_event_value_boxes(c.text(name));
        for (const MarkedEventBox& b : kMarkedEventBoxes)
            if (std::find(std::begin(kValueBoxes), std::end(kValueBoxes), b.name) != std::end(kValueBoxes))
                c.set_text(b.name, marked_event_controls.*b.text);
        return true;
    }
    for (const MarkedEventBox& b : kMarkedEventBoxes)
        if (b.name == name) {
            // The text is copied into the record as typed; show_marker_state later writes the
            // record back into the box.
            marked_event_controls.*b.text = c.text(name);
            return false;
        }
    for (const BookmarkBox& b : kBookmarkBoxes)
        if (b.name == name) {
            bookmark_controls.*b.text = c.text(name);
            return false;
        }
    if (const int n = label_box(name)) {
        // Label n goes to array slot n-1; only labels 1 to 9 also refresh the marked-event label
        // array.
        marked_event_controls.marked_event_label_tb[static_cast<std::size_t>(n - 1)] = c.text(name);
        if (n <= 9) update_ME_label_array();
        return false;
    }
    // A combo with no selection (-1) stores 0 for the hours and 1 for the colour, because the
    // colour record counts from 1: combo index 0 is stored as 1.
    if (name == "bookmark_lock_cb") bookmark_controls.bookmark_lock_cb = c.checked(name);
    else if (name == "bookmarks_autocreate_hours_combo")
        bookmark_controls.bookmarks_autocreate_hours_combo = std::max(c.value(name), 0);
    else if (name == "marked_events_cols_combo")
        marked_event_controls.marked_events_cols_combo = std::max(c.value(name), 0) + 1;
    else if (name == "exp_builder_marked_events_cb")
        marked_events_changed();  // the box is the strip's switch: its strip is filled and drawn again
    return false;
}

// Every write checks that the store has the control, so pages lacking some of them are skipped.
void show_marker_state(ControlStore& c) {
    for (const MarkedEventBox& b : kMarkedEventBoxes)
        if (c.has(b.name)) c.set_text(b.name, marked_event_controls.*b.text);
    for (const BookmarkBox& b : kBookmarkBoxes)
        if (c.has(b.name)) c.set_text(b.name, bookmark_controls.*b.text);
    for (int n = 1; n <= 20; ++n) {
        const std::string box = label_box_name(n);
        if (c.has(box)) c.set_text(box, marked_event_controls.marked_event_label_tb[static_cast<std::size_t>(n - 1)]);
    }
    if (c.has("exp_builder_marked_events_cb"))
        c.set_checked_and_snapshot("exp_builder_marked_events_cb", marked_event_controls.exp_builder_marked_events_cb);
    if (c.has("marked_events_cols_combo"))
        c.set_value("marked_events_cols_combo", std::clamp(marked_event_controls.marked_events_cols_combo, 1, 20) - 1);

    // The bookmark list and its selection: the logic has selected the entry,
    // so the change test does not see it as the user's.
    if (c.has("bookmark_combo")) {
        c.at("bookmark_combo").items = bookmark_list_entries(events_per_file);
        c.set_value_and_snapshot("bookmark_combo", bookmark_combo_val);
    }
    const std::vector<std::string> names(bookmark_category_names.begin(), bookmark_category_names.end());
    for (std::string_view combo : kCategoryCombos) {
        if (!c.has(combo)) continue;
        ControlState& s = c.at(combo);
        // Items are replaced only when they differ from the names; the selection is reset only
        // when it is out of range, to the stored category clamped into range: 14 names and a
        // stored 20 give 13.
        if (s.items != names) s.items = names;
        if (s.value < 0 || s.value >= static_cast<int>(names.size()))
            c.set_value_and_snapshot(combo, std::clamp(bookmark_controls.bookmark_category_combo.get(), 0,
                                                       static_cast<int>(names.size()) - 1));
    }
    // These two item lists are filled only once, while they are still empty.
    if (c.has("delete_bookmark_actions_combo") && c.at("delete_bookmark_actions_combo").items.empty())
        c.at("delete_bookmark_actions_combo").items = delete_bookmark_action_items();
    if (c.has("load_save_bookmark_action_combo") && c.at("load_save_bookmark_action_combo").items.empty())
        c.at("load_save_bookmark_action_combo").items = load_save_bookmark_action_items();

    // Captions that follow the selected category and the band-clearing modes.
    if (c.has("bookmarks_mark_events_between_markers_as_mark_value_button"))
        c.set_text("bookmarks_mark_events_between_markers_as_mark_value_button", mark_events_for_category_caption());
    if (c.has("clear_me_white_lines_proximity_button"))
        c.set_text("clear_me_white_lines_proximity_button",
                   set_band_clear_mode_white_lines(clear_me_white_lines_proximity_button_lt));
    if (c.has("clear_me_whole_file_proximity_button"))
        c.set_text("clear_me_whole_file_proximity_button",
                   set_band_clear_mode_whole_file(clear_me_whole_file_proximity_button_lt));
}

// The three pop-up panels opened by buttons start hidden, before the records are shown.
void marker_pages_start(ControlStore& c) {
    for (std::string_view panel :
         {"marked_events_banding_panel", "marked_events_colours_groupbox", "marked_events_channel_names_panel"})
        show_panel(c, panel, false);
    show_marker_state(c);
    // The multisession's save buttons act only while it runs.
    show_bm_multisession_state(c);
}

}  // namespace zark
