/*
 * Drives the differential-channels page from a store of named controls. Button names are
 * dispatched to handlers that read and clamp the page's boxes, edit the shared differential
 * selection, recompute its rows over the loaded points and write the page's lists and combos back.
 * The entry chosen in the colour combo is the one that the coefficient, range, smoothing, offset,
 * amplitude and colour apply to. The turning-point combo picks the row that the sign-change search
 * scans between the white lines; the search leaves its marks in a file-level vector, and the
 * Marked Events conversion reads whatever the last search left there. TurningPointRun splits the
 * heading change-point work into setup, compute and finish, and the last of these publishes the
 * results.
 */
#include "channels/differential_page.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "channels/activity_inputs.h"
#include "channels/differentials.h"
#include "channels/dynamic_acceleration.h"
#include "channels/later_steps.h"
#include "core/console_sink.h"
#include "channels/per_load_arrays.h"
#include "channels/state.h"
#include "channels/turning_points.h"
#include "core/channel_catalogue.h"
#include "core/control_store.h"
#include "core/notifications.h"
#include "core/per_load_arrays.h"
#include "core/state.h"
#include "core/text_number.h"
#include "core/vis_channel_table.h"
#include "import/state.h"
#include "markers/marked_events.h"
#include "markers/state.h"
#include "vis/per_load_arrays.h"
#include "vis/state.h"

namespace zark {
namespace {

// Names of the page's controls in the store. Every access first checks that the name exists, so a
// page built without one of them skips that step instead of failing.
constexpr std::string_view kEnable = "differential_channels_channels_enable_cbl";
constexpr std::string_view kSelected = "differential_channels_channels_selected_cbl";
constexpr std::string_view kView = "differential_channels_channels_view_cbl";
constexpr std::string_view kColourCombo = "differential_channels_colour_select_combo";
constexpr std::string_view kTurningCombo = "diffs_turning_points_combo";
// The search's three tick boxes and the dynamic "mark events" box. Processing clears all four, so
// a recomputation never starts an automatic conversion.
constexpr std::string_view kTurningBoxes[] = {"diffs_turning_points_pos_cb", "diffs_turning_points_neg_cb",
                                              "diffs_turning_points_mark_events_cb", "diffs_turning_points_fix_max_cb"};

// While the bookmarks of the split are searched one by one, the conversion
// adds to the Marked Events instead of clearing them first.
bool bookmark_mode = false;

// The buttons differential_page_click answers to. The order of the names has no effect; dispatch
// compares each name.
constexpr std::string_view kButtons[] = {
    "differential_channels_channels_add_to_selected_button",
    "differential_channels_process_channels_button",
    "differentials_clear_selected_button",
    "differential_channels_coeffs_button",
    "differentials_live_range_set_button",
    "differential_channels_smoothing_set_button",
    "turning_points_find_button",
    "turning_points_width_set_button",
    "turning_points_broaden_set_button",
    "turning_points_hist_bins_set_button",
    "turning_points_convert_to_marked_events_button",
    "diffs_turning_points_mark_events_bookmark_button",
};

// The smoothing passes of entry k come from the in-view trace row after the
// fixed trace rows.
// The differential groups follow the 34 fixed groups and the burst channels'.
int passes_of(int k) { return smoothing_passes(34 + std::max(0, num_burst_chans) + k); }

// Shorthand used before every read or write, so that absent controls are skipped.
bool has(const ControlStore& c, std::string_view n) { return c.has(n); }

// A whole number from a box within [lo, hi], else `fallback`; written back.
int whole_box(ControlStore& c, std::string_view box, int fallback, int lo, int hi) {
    // When the box is absent, the fallback is returned and nothing is written.
    if (!has(c, box)) return fallback;
    // Text that is not a whole number gives the fallback; out-of-range numbers are clamped. With
    // lo 1 and hi 1000000, "0" becomes 1, "abc" becomes the fallback and "7" stays 7.
    const auto v = parse_integer(c.text(box));
    int out = fallback;
    if (v && *v >= lo && *v <= hi) out = static_cast<int>(*v);
    else if (v) out = static_cast<int>(std::clamp<std::int64_t>(*v, lo, hi));
    // The cleaned value is written back, so the box always shows what was taken.
    c.set_text(box, std::to_string(out));
    return out;
}

// A copy of the list's tick flags, or an empty vector when the list is absent.
std::vector<char> ticks_of(const ControlStore& c, std::string_view list) {
    return has(c, list) ? c.at(list).ticks : std::vector<char>{};
}

// Replaces a list's items. The ticks are padded with clear flags or cut to the item count, so
// passing {} leaves every item unticked.
void set_list(ControlStore& c, std::string_view list, std::vector<std::string> items, std::vector<char> ticks) {
    if (!has(c, list)) return;
    ControlState& s = c.at(list);
    s.items = std::move(items);
    ticks.resize(s.items.size(), 0);
    s.ticks = std::move(ticks);
}

// Keeps the chosen index when it still fits the new items; otherwise it falls to 0, or to -1 when
// there are no items. For example, a value of 3 with two new items becomes 0.
void set_combo(ControlStore& c, std::string_view combo, std::vector<std::string> items) {
    if (!has(c, combo)) return;
    ControlState& s = c.at(combo);
    const int keep = s.value;
    s.items = std::move(items);
    s.value = s.items.empty() ? -1 : (keep >= 0 && keep < static_cast<int>(s.items.size()) ? keep : 0);
}

// Tells listeners that the differentials group changed, then asks for a redraw.
void announce_changed() {
    notifications().announce({Notice::group_channels_changed, static_cast<int>(ChannelGroup::differentials)});
    notifications().announce(Notice::redraw_wanted);
}

// An index counts only if it is below the number of entries processed so far. Otherwise -1 is
// returned, which every caller treats as "no entry chosen".
int selected_entry(const ControlStore& c, std::string_view combo) {
    if (!has(c, combo)) return -1;
    const int v = c.value(combo);
    return v >= 0 && v < differentials.selection.processed ? v : -1;
}

// Rebuilds every list that shows the selection. The enable list loses its ticks and the selected
// list is fully ticked. The view list is either fully ticked or keeps its old ticks, with new rows
// unticked through set_list's padding.
void rewrite_page_lists(ControlStore& c, bool tick_all_views) {
    DifferentialSelection& s = differentials.selection;
    std::vector<std::string> enable;
    for (const auto& item : s.enable_items()) enable.push_back(item.text);
    set_list(c, kEnable, std::move(enable), {});
    set_list(c, kSelected, s.selected_texts(), std::vector<char>(s.entries.size(), 1));
    const std::vector<std::string> views = s.view_texts();
    std::vector<char> view_ticks = tick_all_views ? std::vector<char>(views.size(), 1) : ticks_of(c, kView);
    set_list(c, kView, views, std::move(view_ticks));
    set_combo(c, kColourCombo, views);
    set_combo(c, kTurningCombo, views);
    // The PPAM input list: its own 64 entries, then "Diff " and the label of
    // every processed entry (input 64 + k reads row k).
    std::vector<std::string> ppam;
    // The PPAM inputs come first, so a differential's position in this combo is 64 plus its entry
    // index.
    for (const ActivityInput& in : kPpamInputs) ppam.emplace_back(in.name);
    for (const std::string& v : views) ppam.push_back("Diff " + v);
    set_combo(c, "ppam_combo", std::move(ppam));
    // The histograms' channel lists: the 48 rows of the visualisation channel
    // table (the 1D/2D histogram's Y list with the two PPAM rows, its X list
    // also with "Time" and "Consecutiveness of nodes"), then "Diff " and the
    // label of every processed entry.
    std::vector<std::string> rows;
    for (const VisChannelRow& r : vis_channel_table()) rows.emplace_back(r.name);
    // Takes the list by value, so each combo gets its own copy and `rows` itself never gains the
    // "Diff " labels.
    const auto with_diffs = [&views](std::vector<std::string> list) {
        for (const std::string& v : views) list.push_back("Diff " + v);
        return list;
    };
    // The 3D combos are filled before `rows` grows, so they hold only the table rows plus the
    // differentials.
    for (std::string_view combo : {"opengl_even_select_3d_graph_combo_x", "opengl_even_select_3d_graph_combo_y",
                                   "opengl_even_select_3d_graph_combo_z"})
        if (has(c, combo)) set_combo(c, combo, with_diffs(rows));
    // `rows` grows in steps. The Y histogram list gets the table plus the PPAM pair, and the X
    // list additionally gets the two rows added next.
    rows.insert(rows.end(), {"PPAM", "PPAM Smoothed"});
    if (has(c, "opengl_box4_1d2d_histplot_y")) set_combo(c, "opengl_box4_1d2d_histplot_y", with_diffs(rows));
    rows.insert(rows.end(), {"Time", "Consecutiveness of nodes"});
    if (has(c, "opengl_box4_1d2d_histplot_x")) set_combo(c, "opengl_box4_1d2d_histplot_x", with_diffs(rows));
}

// The stepping box gives the range for every newly added entry (default 5, limited to 1..1000000).
// The indices of the ticked enable items are passed in list order.
void add_clicked(ControlStore& c) {
    const int range = whole_box(c, "differential_channels_stepping_tb", 5, 1, 1'000'000);
    std::vector<int> ticked;
    const std::vector<char> t = ticks_of(c, kEnable);
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i]) ticked.push_back(static_cast<int>(i));
    differentials.selection.add(ticked, range);
    console_out("Selected differential channels");
    // View ticks are kept here, because adding entries does not recompute the rows.
    rewrite_page_lists(c, false);
}

// Empties the selection, its rows and the point count, resets the counters (the channel count
// returns to its default), and announces the change so views drop the group.
void clear_clicked(ControlStore& c) {
    differentials.selection.clear();
    differentials.rows.clear();
    differentials.points = 0;
    rewrite_page_lists(c, false);
    differential_channels_used_val = 0;
    differential_selected_list_items_count = 0;
    differential_channels_how_many_val = differential_channels_how_many_val_def;
    announce_changed();
}

// Acts on the entry chosen in the colour combo. When none is chosen, or the choice is beyond the
// processed entries, nothing happens.
void per_entry_clicked(ControlStore& c, std::string_view button) {
    const int k = selected_entry(c, kColourCombo);
    if (k < 0) return;
    DifferentialEntry& e = differentials.selection.entries[static_cast<std::size_t>(k)];
    if (button == "differential_channels_coeffs_button") {
        const auto v = has(c, "differential_channels_coeffs_tb") ? parse_number(c.text("differential_channels_coeffs_tb"))
                                                                 : std::nullopt;
        // A missing box or unreadable text sets the coefficient to 1.0. Only a redraw follows,
        // because the rows are not recomputed here.
        e.coefficient = v ? *v : 1.0;
        announce_changed();
    } else if (button == "differentials_live_range_set_button") {
        // Range and smoothing changes recompute every entry, not just this one.
        e.range = whole_box(c, "differentials_live_range_tb", 5, 1, 1'000'000);
        differential_channels_process_actual(c);
    } else if (button == "differential_channels_smoothing_set_button") {
        // Smoothing is limited to 1..300 and mirrored onto the slider, which the settings handler
        // reads back.
        e.smoothing_width = whole_box(c, "differential_channels_smoothing_tb", 1, 1, 300);
        if (has(c, "differential_channels_smoothing_slider")) c.set_value("differential_channels_smoothing_slider", e.smoothing_width);
        differential_channels_process_actual(c);
    }
}

// Each "Set" cleans its box, moves the matching slider and then reruns the search, which reads the
// sliders rather than the boxes.
void turning_point_set_clicked(ControlStore& c, std::string_view button) {
    if (button == "turning_points_width_set_button") {
        // Width: a whole number from 1 to 999, or 1 when unreadable.
        const int v = whole_box(c, "turning_points_width_tb", 1, 1, 999);
        if (has(c, "turning_points_width_slider")) c.set_value("turning_points_width_slider", v);
    } else if (button == "turning_points_broaden_set_button") {
        int v = 1;
        if (const auto t = parse_integer(c.text("turning_points_broaden_tb"))) v = static_cast<int>(std::clamp<std::int64_t>(*t, 1, 99));
        // Even widths move up by one, so 4 becomes 5 and 98 becomes 99; 99 itself stays.
        if (v % 2 == 0) v = std::min(v + 1, 99);  // the marks are centred: odd widths only
        c.set_text("turning_points_broaden_tb", std::to_string(v));
        if (has(c, "turning_points_broaden_slider")) c.set_value("turning_points_broaden_slider", v);
    } else if (button == "turning_points_hist_bins_set_button") {
        int v = 100;
        // Bins: clamped to 5..100, or 100 when unreadable.
        if (const auto t = parse_integer(c.text("turning_points_hist_bins_tb"))) v = static_cast<int>(std::clamp<std::int64_t>(*t, 5, 100));
        c.set_text("turning_points_hist_bins_tb", std::to_string(v));
        if (has(c, "turning_points_hist_bins_slider")) c.set_value("turning_points_hist_bins_slider", v);
    }
    differentials_turning_points_find(c);
}

// Sampling frequency for the search: a positive value in freq_det_val, otherwise the global rate,
// otherwise 1, so the search never gets zero or a negative rate.
double frequency(const ControlStore& c) {
    if (has(c, "freq_det_val"))
        if (const auto f = parse_number(c.text("freq_det_val")); f && *f > 0) return *f;
    return global_sampling_freq > 0 ? global_sampling_freq : 1;
}

// The arena array cut to n elements. It is empty when the array does not exist or n is not
// positive. With a 1000-element array and n = 300, the first 300 are returned.
template <class T> std::span<T> arena_array(const ArraySpec& spec, std::int64_t n) {
    PerLoadArena& arena = per_load_arena();
    if (!arena.exists(spec)) return {};
    std::span<T> s = arena.get<T>(spec);
    return s.first(std::min<std::size_t>(s.size(), static_cast<std::size_t>(std::max<std::int64_t>(0, n))));
}

// Marks of the latest sign-change search, one per processed point. The conversion to Marked Events
// reads this vector.
std::vector<std::int32_t> turning_point_marks;  // turning_point_array of the loaded split

// The arena generation in which the heading turning points' marks (detected
// and their angles) were last handed to a computation: in any other one
// they hold the zeros the arena hands its arrays out with. Within it they
// hold a mark at most where the list says.
std::uint64_t turning_marks_written_in = 0;
// Handed to the heading change-point computation with the arena marks. It is cleared whenever the
// arena generation has changed since it was last used.
TurningMarkPositions turning_marks_at;

}  // namespace

// Lets the caller learn which names it may route to differential_page_click.
std::span<const std::string_view> differential_page_buttons() { return kButtons; }

// Each button maps to exactly one handler. Returns false for names not on this page, so a caller
// can try other pages.
bool differential_page_click(ControlStore& c, std::string_view button) {
    if (button == "differential_channels_channels_add_to_selected_button") add_clicked(c);
    else if (button == "differential_channels_process_channels_button") differential_channels_process_actual(c);
    else if (button == "differentials_clear_selected_button") clear_clicked(c);
    else if (button == "differential_channels_coeffs_button" || button == "differentials_live_range_set_button" ||
             button == "differential_channels_smoothing_set_button")
        per_entry_clicked(c, button);
    else if (button == "turning_points_find_button") differentials_turning_points_find(c);
    else if (button == "turning_points_width_set_button" || button == "turning_points_broaden_set_button" ||
             button == "turning_points_hist_bins_set_button")
        turning_point_set_clicked(c, button);
    else if (button == "turning_points_convert_to_marked_events_button")
        turning_points_convert_to_marked_events_button_actual(c);
    else if (button == "diffs_turning_points_mark_events_bookmark_button")
        mark_events_current_bookmark_diff_tp(c);
    else return false;
    return true;
}

// Recomputes all entries over the shared points and updates the counters and lists. The step comes
// from the move-on box, or 1 when that box is absent.
void differential_channels_process_actual(ControlStore& c) {
    DifferentialSelection& s = differentials.selection;
    const int step = has(c, "differential_channels_moveon_tb") ? whole_box(c, "differential_channels_moveon_tb", 1, 1, 1'000'000) : 1;
    // Only points up to the target event count are processed, even when more are loaded.
    const std::int64_t n = std::min<std::int64_t>(target_events, graph_data.points());
    // A non-empty return describes entries that were refused; it is printed and processing
    // continues.
    const std::string refused = process_differentials(graph_data, n, s.entries, step, passes_of, differentials.rows);
    if (!refused.empty()) console_out(refused);
    differentials.points = std::max<std::int64_t>(0, n);
    // From here on, every entry counts as processed, so all of them become selectable in the
    // combos.
    s.processed = static_cast<int>(s.entries.size());
    differential_channels_used_val = s.processed;
    differential_selected_list_items_count = static_cast<int>(s.entries.size());
    // The channel count is its default plus one for each entry that has a source (source_index of
    // 0 or more).
    differential_channels_how_many_val = differential_channels_how_many_val_def;
    for (const DifferentialEntry& e : s.entries)
        if (e.source_index >= 0) ++differential_channels_how_many_val;
    // After a recomputation every view is ticked again; differential_refresh restores the old
    // ticks afterwards.
    rewrite_page_lists(c, true);
    for (std::string_view box : kTurningBoxes)
        if (has(c, box)) c.set_checked(box, false);
    // The coefficient box shows the first entry's value to one decimal, so 1.5 shows "1.5" and 2
    // shows "2.0".
    if (!s.entries.empty() && has(c, "differential_channels_coeffs_tb")) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", s.entries.front().coefficient);
        c.set_text("differential_channels_coeffs_tb", text);
    }
    announce_changed();
}

// Reads the chosen entry's smoothing slider (clamped to 1..300 and echoed into its box) and the
// absolute box, then recomputes every entry.
void differential_entry_settings_changed(ControlStore& c) {
    const int k = selected_entry(c, kColourCombo);
    if (k < 0) return;
    DifferentialEntry& e = differentials.selection.entries[static_cast<std::size_t>(k)];
    if (has(c, "differential_channels_smoothing_slider")) {
        e.smoothing_width = std::clamp(c.value("differential_channels_smoothing_slider"), 1, 300);
        if (has(c, "differential_channels_smoothing_tb")) c.set_text("differential_channels_smoothing_tb", std::to_string(e.smoothing_width));
    }
    if (has(c, "differential_channels_absolute_cb")) e.absolute = c.checked("differential_channels_absolute_cb");
    differential_channels_process_actual(c);
}

// Copies the chosen entry's stored settings onto its controls without recomputing anything. Offset
// and amplitude come from per-entry arena arrays indexed by the entry number, and a bar is skipped
// when its array is absent or too short.
void differential_entry_selected(ControlStore& c) {
    const int k = selected_entry(c, kColourCombo);
    if (k < 0) return;
    const DifferentialEntry& e = differentials.selection.entries[static_cast<std::size_t>(k)];
    // The entry's stored offset and amplitude on their bars.
    for (const auto& [bar, spec] : {std::pair{"differential_channels_offset_slider", &channels_arrays::differential_channels_array_offset_slider},
                                    std::pair{"differential_channels_amplitude_slider", &channels_arrays::differential_channels_array_amplitude_slider}}) {
        const std::span<std::int32_t> stored = arena_array<std::int32_t>(*spec, kMaxDifferentialEntries);
        if (has(c, bar) && static_cast<std::size_t>(k) < stored.size())
            c.set_value_and_snapshot(bar, stored[static_cast<std::size_t>(k)]);
    }
    if (has(c, "differential_channels_smoothing_slider"))
        c.set_value_and_snapshot("differential_channels_smoothing_slider", e.smoothing_width);
    if (has(c, "differential_channels_smoothing_tb")) c.set_text("differential_channels_smoothing_tb", std::to_string(e.smoothing_width));
    if (has(c, "differentials_live_range_tb")) c.set_text("differentials_live_range_tb", std::to_string(e.range));
}

// The reverse of differential_entry_selected: the current bar values are stored at the chosen
// entry's index. The change is then announced so that traces are drawn at their new place.
void differential_entry_place_changed(ControlStore& c) {
    const int k = selected_entry(c, kColourCombo);
    if (k < 0) return;
    for (const auto& [bar, spec] : {std::pair{"differential_channels_offset_slider", &channels_arrays::differential_channels_array_offset_slider},
                                    std::pair{"differential_channels_amplitude_slider", &channels_arrays::differential_channels_array_amplitude_slider}}) {
        const std::span<std::int32_t> stored = arena_array<std::int32_t>(*spec, kMaxDifferentialEntries);
        if (has(c, bar) && static_cast<std::size_t>(k) < stored.size()) stored[static_cast<std::size_t>(k)] = c.value(bar);
    }
    announce_changed();
}

// Colours are stored three ints per entry, so entry 2 uses elements 6, 7 and 8. Mid grey (128,
// 128, 128) is returned when no entry is chosen or the array cannot hold the entry.
Rgb differential_entry_colour(const ControlStore& c) {
    const int k = selected_entry(c, kColourCombo);
    const std::span<std::int32_t> colours = arena_array<std::int32_t>(channels_arrays::differential_channels_array_channels_colours,
                                                                      3 * kMaxDifferentialEntries);
    if (k < 0 || static_cast<std::size_t>(3 * k + 2) >= colours.size()) return {128, 128, 128};
    const auto at = static_cast<std::size_t>(3 * k);
    return {colours[at], colours[at + 1], colours[at + 2]};
}

bool differential_channels_colour_select_button_Click(ControlStore& c, UiPort& ui) {
    const int k = selected_entry(c, kColourCombo);
    const std::span<std::int32_t> colours = arena_array<std::int32_t>(channels_arrays::differential_channels_array_channels_colours,
                                                                      3 * kMaxDifferentialEntries);
    // The same bound as in differential_entry_colour, so the three writes below stay inside the
    // array.
    if (k < 0 || static_cast<std::size_t>(3 * k + 2) >= colours.size()) return false;
    const std::optional<Rgb> chosen = ui.choose_colour(differential_entry_colour(c));
    if (chosen) {
        const auto at = static_cast<std::size_t>(3 * k);
        // Each chosen component is clamped to 0..255 before it is stored.
        colours[at] = std::clamp(chosen->red, 0, 255);
        colours[at + 1] = std::clamp(chosen->green, 0, 255);
        colours[at + 2] = std::clamp(chosen->blue, 0, 255);
    }
    // The change is announced even when the dialog is cancelled.
    announce_changed();
    return chosen.has_value();
}

// Runs only when a control store is available, differentials are enabled, and something has
// already been processed.
void differential_refresh() {
    ControlStore* c = given_controls();
    if (!c || !calc_differentials || differentials.selection.processed == 0) return;
    // The view list's ticks survive the recomputation, for all 100 entries.
    const std::vector<char> ticks = ticks_of(*c, kView);
    differential_channels_process_actual(*c);
    if (has(*c, kView)) {
        std::vector<char> kept = ticks;
        // Entries beyond the old list come back ticked and extra flags are dropped. For example,
        // {1,0,1} over four items becomes {1,0,1,1}.
        kept.resize(c->at(kView).items.size(), 1);
        c->at(kView).ticks = std::move(kept);
    }
}

void differential_channels_after_load() {
    // Nothing to recompute until entries exist.
    if (differentials.selection.entries.empty()) return;
    if (ControlStore* c = given_controls()) differential_channels_process_actual(*c);
}

// Builds the search settings from the sliders, with defaults 10, 10, 1 and 50 when a slider is
// absent. Fix-max receives the previous run's maximum.
void differentials_turning_points_find(ControlStore& c) {
    SignChangeSettings s;
    s.deviation_percent = has(c, "turning_points_deviation_slider") ? c.value("turning_points_deviation_slider") : 10;
    // The percentage is shown as a whole number.
    if (has(c, "diff_deviation_percent")) c.set_text("diff_deviation_percent", std::to_string(static_cast<int>(s.deviation_percent)));
    s.width = has(c, "turning_points_width_slider") ? std::max(1, c.value("turning_points_width_slider")) : 10;
    s.broaden = has(c, "turning_points_broaden_slider") ? c.value("turning_points_broaden_slider") : 1;
    s.bins = has(c, "turning_points_hist_bins_slider") ? c.value("turning_points_hist_bins_slider") : 50;
    s.negative = has(c, "diffs_turning_points_pos_cb") && c.checked("diffs_turning_points_pos_cb");
    s.positive = has(c, "diffs_turning_points_neg_cb") && c.checked("diffs_turning_points_neg_cb");
    s.fix_max = has(c, "diffs_turning_points_fix_max_cb") && c.checked("diffs_turning_points_fix_max_cb");
    s.previous_max = max_abs_diff_value;
    s.frequency = frequency(c);
    const int k = selected_entry(c, kTurningCombo);
    const std::int64_t n = differentials.points;
    // The marks are reset to zeros for every processed point before the search, so an empty choice
    // leaves no stale marks.
    turning_point_marks.assign(static_cast<std::size_t>(std::max<std::int64_t>(0, n)), 0);
    std::span<std::int32_t> marks = arena_array<std::int32_t>(vis_arrays::turning_point_array, n);
    // With no entry chosen, the arena marks are zeroed and the search stops there, with no redraw
    // and no conversion.
    if (k < 0) {
        std::fill(marks.begin(), marks.end(), 0);
        return;
    }
    std::vector<std::int32_t> hist;
    // The white lines are slider positions inside the visible window, so the left extreme is added
    // to turn them into point indices.
    const std::int64_t a = values_slider_value + Left_extreme_value;
    const std::int64_t b = values2_slider_value + Left_extreme_value;
    const SignChangeResult r = find_sign_change_turning_points(differentials.row(k), a, b, s, turning_point_marks, hist);
    // Only as many marks as both arrays hold are copied to the arena.
    std::copy_n(turning_point_marks.begin(), std::min(marks.size(), turning_point_marks.size()), marks.begin());
    std::span<std::int32_t> h = arena_array<std::int32_t>(vis_arrays::turning_point_hist_array, 1000);
    // The histogram array is zeroed first, so bins from a longer earlier histogram do not remain.
    std::fill(h.begin(), h.end(), 0);
    std::copy_n(hist.begin(), std::min(h.size(), hist.size()), h.begin());
    // Results are kept in globals. max_abs_diff_value becomes previous_max for the next search.
    max_abs_diff_value = static_cast<int>(r.max_abs);
    diffs_turning_point_threshold = static_cast<int>(r.threshold);
    diffs_turning_points_min_gap = r.min_gap;
    diffs_turning_points_max_gap = r.max_gap;
    diffs_turning_points_max = r.max_count;
    if (has(c, "diff_deviation_max_value")) {
        char text[32];
        std::snprintf(text, sizeof text, "%.4g", r.max_abs);
        c.set_text("diff_deviation_max_value", text);
    }
    if (has(c, "turning_points_rate_label")) {
        char text[96];
        // The rate and SD are shown only when the search produced a histogram; otherwise only the
        // mark count is shown.
        if (r.histogram) std::snprintf(text, sizeof text, "%d marks, rate %.3g/s (SD %.3g)", r.marks, r.mean, r.stddev);
        else std::snprintf(text, sizeof text, "%d marks", r.marks);
        c.set_text("turning_points_rate_label", text);
    }
    // With the dynamic box ticked, every search converts its marks straight away.
    if (has(c, "diffs_turning_points_mark_events_cb") && c.checked("diffs_turning_points_mark_events_cb"))
        turning_points_convert_to_marked_events_button_actual(c);
    notifications().announce(Notice::redraw_wanted);
}

// Writes the latest search's marks into the Marked Events row, using the category value from the
// expression box.
void turning_points_convert_to_marked_events_button_actual(ControlStore& c) {
    constexpr std::string_view box = "expression_build_marked_events_category_value_tb";
    int m = 1;
    if (has(c, box)) {
        // A whole number is clamped to 0..8 and written back. Unreadable text gives 1. An absent
        // box also gives 1 and nothing is written.
        if (const auto v = parse_integer(c.text(box))) m = static_cast<int>(std::clamp<std::int64_t>(*v, 0, 8));
        c.set_text(box, std::to_string(m));
    }
    // Events are cleared first only with the dynamic box ticked and outside a bookmark search,
    // which adds to them.
    const bool clear = !bookmark_mode && has(c, "diffs_turning_points_mark_events_cb") &&
                       c.checked("diffs_turning_points_mark_events_cb");
    std::int32_t* events = graph_data.row(ch::marked_events);
    if (!events) return;
    // The conversion covers only points that are both marked and loaded.
    const std::size_t n = std::min<std::size_t>(turning_point_marks.size(), static_cast<std::size_t>(graph_data.points()));
    convert_turning_points_to_marked_events({turning_point_marks.data(), n}, m, clear, {events, n});
    // Listeners learn that the Marked Events row changed.
    marked_events_changed();
}

namespace {
// A dead-reckoning instance (type 11) finding turning points.
bool finds_turning_points(const Visualisation& v) { return v.vis_in_use && v.vis_type == 11 && v.dr_turning_points; }
}  // namespace

// Collects the heading row, the three arena arrays and the settings. The run stays not ready (so
// compute and finish do nothing) when any of them is missing or there are no points.
TurningPointRun::TurningPointRun() {
    const std::int64_t n = std::min<std::int64_t>(target_events, graph_data.points());
    const std::int32_t* heading = graph_data.row(ch::heading_smoothed);
    dispersion_ = arena_array<float>(vis_arrays::turning_points, n);
    detected_ = arena_array<bool>(vis_arrays::turning_points_detected, n);
    angle_ = arena_array<float>(vis_arrays::turning_points_detected_angle, n);
    if (!heading || n <= 0 || dispersion_.empty() || detected_.empty() || angle_.empty()) return;
    ready_ = true;
    const std::uint64_t generation = per_load_arena().generation();
    // A new arena generation means the arrays were handed out afresh, so the recorded mark
    // positions no longer describe them.
    if (turning_marks_written_in != generation) turning_marks_at.clear();
    turning_marks_written_in = generation;
    heading_ = {heading, static_cast<std::size_t>(n)};
    // The window width is cast to int before it is stored.
    window_ = static_cast<int>(turning_point_window_width);
    threshold_ = turning_point_angle_threshold;
    // The first dead-reckoning instance finding turning points decides the Marked Events.
    for (std::size_t k = 0; k < myViz.size(); ++k)
        if (finds_turning_points(myViz[k])) {
            // Only the first instance found is noted; later instances do not decide the Marked
            // Events.
            noted_ = static_cast<int>(k);
            break;
        }
}

// False unless the run is ready and the noted instance asks for Marked Events.
bool TurningPointRun::writes_marked_events() const {
    return ready_ && noted_ >= 0 && myViz[static_cast<std::size_t>(noted_)].dr_tp_mark_events;
}

// Fills the dispersion, detection and angle arrays and the result. It passes the mark list so it
// can record where marks go.
void TurningPointRun::compute() {
    if (!ready_) return;
    result_ = calculate_heading_change_points(heading_, window_, threshold_, dispersion_, detected_, angle_,
                                              &turning_marks_at);
}

// Publishes the change points and their average spread, and marks the turning-point data ready.
void TurningPointRun::finish() {
    if (!ready_) return;
    // The change points are moved out of the result into the global array.
    chgpt_array = std::move(result_.change_points);
    turning_point_data_ready = true;
    average_circ_sd = static_cast<float>(result_.average);

    // Points without a time of day count as seconds of their own.
    const auto second_of_day = [](std::int64_t i) -> std::int64_t {
        // Points past the time-of-day data get -1 - i, so point 5 gives -6. This value is negative
        // and differs from point to point, so none of them shares a second with any other.
        if (i >= day_counter_info.points()) return -1 - i;
        const DayValues t = day_counter_info.values(i);
        return t[kPlaneHour] * 3600 + t[kPlaneMinute] * 60 + t[kPlaneSecond];
    };
    for (const Visualisation& v : myViz)
        if (finds_turning_points(v) && v.dr_tp_one_per_second) keep_one_turning_point_per_second(detected_, dispersion_, second_of_day);
    notifications().announce({Notice::group_channels_changed, static_cast<int>(ChannelGroup::turning_points)});

    // The Marked Events row is taken for writing only when the marks go into
    // it: a row nothing writes keeps no memory.
    if (noted_ < 0 || !myViz[static_cast<std::size_t>(noted_)].dr_tp_mark_events) return;
    // The Marked Events row is fetched only here, and only when the noted instance wants marks.
    if (std::int32_t* events = graph_data.row(ch::marked_events)) {
        const Visualisation& noted = myViz[static_cast<std::size_t>(noted_)];
        // The noted instance's value and its marked-events-only setting decide what is written
        // between the visible window's extremes.
        mark_turning_point_events(detected_, noted.dr_tp_mark_value, noted.marked_events_only, Left_extreme_value,
                                  Right_extreme_value, {events, heading_.size()});
        marked_events_changed();
    }
}

// Setup, compute and finish run in sequence on the calling thread.
void calculate_turning_point_data() {
    TurningPointRun run;
    run.compute();
    run.finish();
}

// Values below 1 are treated as 1, and a negative events-per-file as 0. With E = 1000: split 1
// gives [0, 1000), split 2 gives [500, 1500), split 3 gives [1000, 2000), and split 4 gives 1 x
// 1000 + 500, so [1500, 2500).
SplitRange bookmark_search_range(std::int64_t split, std::int64_t events_per_file) {
    const std::int64_t n = std::max<std::int64_t>(split, 1), e = std::max<std::int64_t>(events_per_file, 0);
    const std::int64_t first = (n - 1) / 2 * e + (n % 2 == 0 ? e / 2 : 0);
    return {first, first + e};
}

// Moves the white lines to each qualifying bookmark in turn. With the dynamic box unticked, only
// the lines move, and they end on the last bookmark taken. Returns 0 when no points are loaded.
int mark_events_current_bookmark_diff_tp(ControlStore& c) {
    const std::int64_t n = std::min<std::int64_t>(target_events, graph_data.points());
    if (n <= 0) return 0;
    // The whole split becomes the visible window.
    Left_extreme_value = 0;
    Right_extreme_value = n - 1;
    const SplitRange range = bookmark_search_range(current_split, initial_events_per_file);
    const bool dynamic = has(c, "diffs_turning_points_mark_events_cb") && c.checked("diffs_turning_points_mark_events_cb");
    // Set for the whole loop, so every conversion adds to the Marked Events instead of clearing
    // them; it is reset once the loop ends.
    bookmark_mode = true;
    int searched = 0;
    for (const Bookmark& b : bookmark_table) {
        const bool shown = b.category >= 0 && b.category < kBookmarkCategories &&
                           bookmark_categ_2d_enabled[static_cast<std::size_t>(b.category)] != 0;
        // A bookmark is taken only when its category is shown in 2D, its stop lies before the
        // range end, its start is at or after the range start, and its stop is not before its
        // start.
        if (!shown || b.start < range.first || b.stop >= range.end || b.stop < b.start) continue;
        // Bookmarks count whole-recording points; the white lines count split points.
        values_slider_value = std::clamp<std::int64_t>(b.start - range.first, 0, n - 1);
        values2_slider_value = std::clamp<std::int64_t>(b.stop - range.first, 0, n - 1);
        // Tells drawing code that the white lines moved.
        white_lines_changed = true;
        ++searched;
        if (dynamic) differentials_turning_points_find(c);  // the search converts while the box is ticked
    }
    bookmark_mode = false;
    notifications().announce(Notice::redraw_wanted);
    return searched;
}

}  // namespace zark
