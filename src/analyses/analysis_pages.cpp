/*
 * Runs the urchin (gsphere) histogram page, the vicon synchronisation page and the brain network
 * page. Button clicks go through analysis_page_click to helpers that read the ControlStore and
 * write results into function-local singletons (urchin_result, vicon_sync, brain_network,
 * capture_overlay) and back into text boxes. The polled *_controls_checks functions compare the
 * controls with the shared Seen snapshot and act only on changes. The *_moved functions run the
 * same comparisons without acting. analysis_pages_start resets Seen to sentinels, so the next
 * check records its baselines instead of treating them as moves. On the urchin page, the search
 * must run before the create button is enabled.
 */
#include "analyses/analysis_pages.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "analyses/state.h"
#include "channels/dynamic_acceleration.h"
#include "core/console_sink.h"
#include "core/control_store.h"
#include "core/export_naming.h"
#include "core/notifications.h"
#include "core/per_load_arrays.h"
#include "core/state.h"
#include "vis/per_load_arrays.h"
#include "platform/image_window.h"
#include "platform/ui_port.h"

namespace zark {
namespace {

// Returned by analysis_page_buttons, and each name here has its own branch in analysis_page_click;
// a name added here without a branch makes that click return false.
constexpr std::string_view kButtons[] = {
    "gsphere_go",           "gsphere_create_urchin",   "urchin1_set_button",       "urchin2_set_button",
    "urchin_export",        "apply_urchin2_offset",    "vicon_vl_start_button",    "vicon_vl_stop_button",
    "vicon_vicon_start_button", "vicon_vicon_stop_button", "opengl_brain_set",     "nop_capture",
    "nop_colour_set",       "button7"};

// Paired by index with kRotationBoxes: bar k holds tenths of a degree, and urchin_controls_checks
// writes that value divided by 10 into box k.
constexpr std::string_view kRotationBars[] = {"opengl_urchin_offset_rot_x", "opengl_urchin_offset_rot_y",
                                              "opengl_urchin_offset_rot_z"};
constexpr std::string_view kRotationBoxes[] = {"opengl_urchin_offset_rot_x_tb", "opengl_urchin_offset_rot_y_tb",
                                               "opengl_urchin_offset_rot_z_tb"};

// Block 4 of the 3D feed: one float triplet per data point of the split.
std::span<const float> pass_data_block4() {
    // The feed holds at least five blocks of points*3 floats, and block 4 begins at points*3*4.
    // For example, with target_events 100 the feed needs 1500 floats, and this returns floats 1200
    // to 1499; a shorter feed gives an empty span.
    const std::span<float> all = per_load_arena().get<float>(vis_arrays::pass_data);
    // A negative target_events counts as 0, which yields an empty block.
    const std::size_t points = std::size_t(std::max<std::int64_t>(target_events, 0));
    if (all.size() < points * 3 * 5) return {};
    return all.subspan(points * 3 * 4, points * 3);
}

// The shortest text that reads back as the same number.
std::string number_text(double v) {
    char buf[64];
    // to_chars without a precision gives the shortest round-trip form, and 64 bytes is more than
    // any double needs.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

double box_number(const ControlStore& c, std::string_view box, double fallback) {
    const std::string& t = c.text(box);
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    // Falls back on an empty box, on trailing characters ("12abc") and on infinities or NaN (such
    // as "1e400", which overflows to infinity); strtod's leading whitespace is accepted.
    if (t.empty() || end != t.c_str() + t.size() || !std::isfinite(v)) return fallback;
    return v;
}
std::int64_t box_whole(const ControlStore& c, std::string_view box) {
    // Clamped before the cast so that a huge typed value cannot overflow the int64 conversion;
    // unreadable text becomes 0.
    return std::int64_t(std::clamp(box_number(c, box, 0), -9.0e15, 9.0e15));
}

double spacing_degrees(const ControlStore& c) { return c.value("opengl_gs_angle") * gsphere::kTrackBarDegrees; }
double acceptance_degrees(const ControlStore& c) { return c.value("opengl_gs_angle2") * gsphere::kTrackBarDegrees; }
// Bins are the bar position times 10, so position 3 gives 30 bins.
int bins(const ControlStore& c) { return c.value("opengl_gs_hist_bins") * 10; }

// What the checks last saw of the controls they follow.
struct Seen {
    int spacing = -1, acceptance = -1, bins = -1, preset = -2, source = -1, hist1 = -1, hist2 = -1;
    std::array<int, 3> rotation{-1, -1, -1};
    int window = -1, window_start = -1, frame = -1, marker = -1, scale = -1;
    int brain_on = -1, neurons = -1, links = -1, interdist = -1;
};
// The single snapshot shared by the checks, the *_moved tests, create and apply_rotation.
Seen& seen() {
    static Seen s;
    return s;
}

void show_spine_count(ControlStore& c) {
    UrchinResult& r = urchin_result();
    // Rebuilds the spine layout from the current spacing bar, so the shown facet count and any
    // later histograms agree with it.
    r.spines = gsphere::spine_layout(spacing_degrees(c));
    c.set_text("opengl_facets", std::to_string(r.spines.count()));
}

void discard_histograms(ControlStore& c) {
    // Clearing generated makes export_urchin do nothing until create runs again.
    urchin_result().generated = false;
    for (std::string_view box : {"opengl_gs_hist", "opengl_hist_cb2", "opengl_gsphere_singular"}) {
        c.set_checked(box, false);
        c.set_enabled(box, false);
    }
    c.set_enabled("urchin_export", false);
}

void search_dataset(ControlStore& c) {
    UrchinResult& r = urchin_result();
    // On failure everything is left as it was, including the enabled state of the create button.
    if (!gsphere::calculate_acc_magnitude(graph_data, c.value("opengl_gsphere_source"), r.acc_magnitude)) return;
    // Only the first target_events magnitudes (the current split) are searched; a negative count
    // gives an empty span.
    const std::int64_t n = std::min<std::int64_t>(std::int64_t(r.acc_magnitude.size()), target_events);
    const double top = gsphere::largest({r.acc_magnitude.data(), std::size_t(std::max<std::int64_t>(n, 0))});
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.6g", top);  // the read-out; the range box keeps every digit
    c.set_text("opengl_urchin_max_amplitude_tb", shown);
    // The set box gets round-trip text because urchin_settings reads it as amplitude_range, while
    // create checks only the rounded read-out.
    c.set_text("opengl_urchin_max_amplitude_set_tb", number_text(top));
    c.set_enabled("gsphere_create_urchin", true);
    urchin = 1;
}

void create(ControlStore& c) {
    // create needs a positive maximum in the read-out box, which search_dataset writes; empty or
    // unreadable text counts as 0 and stops here.
    if (!(box_number(c, "opengl_urchin_max_amplitude_tb", 0) > 0)) return;
    UrchinResult& r = urchin_result();
    // Refreshes the spines first so the histograms match the current spacing bar.
    show_spine_count(c);
    r.histograms = gsphere::create_urchin(r.spines, graph_data, r.acc_magnitude, urchin_settings(c));
    r.generated = true;
    for (std::string_view box : {"opengl_gs_hist", "opengl_hist_cb2"}) {
        c.set_checked(box, true);
        c.set_enabled(box, true);
    }
    c.set_enabled("opengl_gsphere_singular", true);
    // The slider maximum is the spine count minus 1, never below 0, and its value is pulled down
    // to fit. For example, with 10 spines the maximum is 9, and a value of 12 becomes 9.
    c.at("opengl_which_hist").maximum = std::max(r.spines.count() - 1, 0);
    c.set_value("opengl_which_hist", std::min(c.value("opengl_which_hist"), std::max(r.spines.count() - 1, 0)));
    c.set_checked("opengl_view_coverage", false);
    c.set_enabled("urchin_export", true);
    // Records both boxes as 1 to match the ticks just set, so the next check does not read them as
    // a click to mirror.
    seen().hist1 = seen().hist2 = 1;
    notifications().announce(Notice::redraw_wanted);
}

void set_range(ControlStore& c, bool second) {
    // Uses the two white-line positions; the start and stop written here are what urchin_settings
    // reads as range1 or range2.
    const gsphere::Range r =
        gsphere::range_from_white_lines(Left_extreme_value, values_slider_value, values2_slider_value, second);
    c.set_text(second ? "urchin2_start" : "urchin1_start", std::to_string(r.start));
    c.set_text(second ? "urchin2_stop" : "urchin1_stop", std::to_string(r.stop));
    (second ? urchin2_set : urchin1_set) = 1;
}

void export_urchin(ControlStore& c, UiPort& ui) {
    UrchinResult& r = urchin_result();
    // Nothing is exported before create has built histograms.
    if (!r.generated) return;
    ExportNaming naming{c.text("textBox3"), c.text("split_filename"), c.text("split_counter")};
    // The counter is written back only when the export returns true, so a failed export does not
    // advance the file numbering.
    if (gsphere::export_urchins(ui, r.spines, r.histograms, naming, c.checked("stay_on_top")))
        c.set_text("split_counter", naming.counter);
}

// Rotates range2 of graph_data by the three typed angles once. The boxes and bars are then zeroed,
// so a second click does not rotate again.
void apply_rotation(ControlStore& c) {
    const gsphere::Settings s = urchin_settings(c);
    std::array<double, 3> angles{};
    for (std::size_t k = 0; k < 3; ++k) angles[k] = box_number(c, kRotationBoxes[k], 0);
    gsphere::rotate_range2(graph_data, s.range2, angles);
    for (std::size_t k = 0; k < 3; ++k) {
        c.set_text(kRotationBoxes[k], "0");
        c.set_value_and_snapshot(kRotationBars[k], 0);
        // Recording 0 keeps the next check from seeing the reset bars as a move and rewriting the
        // boxes.
        seen().rotation[k] = 0;
    }
    // Recalculated because graph_data was just changed.
    recalc_vedba();
    redraw_screen = true;
}

// Called after every vicon_ button and on start.
void show_sync(ControlStore& c) {
    const vicon::Sync& s = vicon_sync();
    c.set_text("vicon_vl_start_tb", std::to_string(s.logger_start));
    c.set_text("vicon_vl_stop_tb", std::to_string(s.logger_stop));
    c.set_text("vicon_vl_event_diff_tb", std::to_string(s.logger_diff));
    c.set_text("vicon_vicon_event_start_tb", std::to_string(s.frame_start));
    c.set_text("vicon_vicon_event_stop_tb", std::to_string(s.frame_stop));
    c.set_text("vicon_vicon_event_diff_tb", std::to_string(s.frame_diff));
    c.set_text("vicon_vl_sync_ratio", vicon::ratio_text(s));
}

void show_network(ControlStore& c, double seconds) {
    const network::Network& n = brain_network();
    c.set_text("opengl_brain_percent_fail", number_text(network::failure_share(n)));
    c.set_text("opengl_brain_neurons_tb", std::to_string(n.points));
    c.set_text("opengl_brain_links_tb", std::to_string(n.links));
    // The interdist bar is in thousandths, so 2500 is shown as "2.5".
    c.set_text("opengl_brain_interdist_tb", number_text(c.value("opengl_brain_interdist") / 1000.0));
    c.set_text("opengl_brain_create_cycles_tb", network::cycles_text(n));
    c.set_text("opengl_brain_create_timer_tb", number_text(seconds));
}

void make_network(ControlStore& c, int points) {
    // Seeded once per process, so repeated calls with equal settings continue one sequence and
    // give different networks.
    static Random15 rng(1);
    network::Settings s;
    s.points = points;
    s.links = c.value("opengl_brain_links");
    s.interdist = c.value("opengl_brain_interdist");
    s.allowed_fails = network::allowed_fails_from_text(c.text("opengl_brain_allowed_fails_tb"));
    // Only generate is timed; the console output and display updates that follow are not.
    const auto t0 = std::chrono::steady_clock::now();
    brain_network() = network::generate(rng, s);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    for (const std::string& line : brain_network().console) console_out(line);
    brain = 1;
    show_network(c, seconds);
    notifications().announce(Notice::redraw_wanted);
}

}  // namespace

// Created on first call and shared by every page and check that asks for it.
UrchinResult& urchin_result() {
    static UrchinResult r;
    return r;
}
vicon::Viewer& vicon_viewer() {
    static vicon::Viewer v;
    return v;
}
vicon::Sync& vicon_sync() {
    static vicon::Sync s;
    return s;
}
network::Network& brain_network() {
    static network::Network n;
    return n;
}
network::Overlay& capture_overlay() {
    static network::Overlay o;
    return o;
}

std::span<const std::string_view> analysis_page_buttons() { return kButtons; }

gsphere::Settings urchin_settings(const ControlStore& c) {
    gsphere::Settings s;
    s.bins = bins(c);
    s.amplitude_range = box_number(c, "opengl_urchin_max_amplitude_set_tb", 0);
    s.acceptance_degrees = acceptance_degrees(c);
    s.range1 = {box_whole(c, "urchin1_start"), box_whole(c, "urchin1_stop")};
    s.range2 = {box_whole(c, "urchin2_start"), box_whole(c, "urchin2_stop")};
    // Range 2 is subtracted only when the urchins_select bar is 0 or below.
    s.subtract_range2 = c.value("urchins_select") <= 0;
    return s;
}

bool analysis_page_click(ControlStore& c, UiPort& ui, std::string_view button) {
    // These are the absolute positions of the two white lines: the left extreme plus each slider's
    // offset.
    const std::int64_t left = Left_extreme_value + values_slider_value;
    const std::int64_t right = Left_extreme_value + values2_slider_value;
    if (button == "gsphere_go") search_dataset(c);
    else if (button == "gsphere_create_urchin") create(c);
    else if (button == "urchin1_set_button") set_range(c, false);
    else if (button == "urchin2_set_button") set_range(c, true);
    else if (button == "urchin_export") export_urchin(c, ui);
    else if (button == "apply_urchin2_offset") apply_rotation(c);
    else if (button == "vicon_vl_start_button") vicon::set_logger_start(vicon_sync(), left);
    else if (button == "vicon_vl_stop_button") vicon::set_logger_stop(vicon_sync(), right);
    else if (button == "vicon_vicon_start_button") vicon::set_frame_start(vicon_sync(), vicon_viewer().cursor1);
    else if (button == "vicon_vicon_stop_button") vicon::set_frame_stop(vicon_sync(), vicon_viewer().cursor2);
    else if (button == "opengl_brain_set") make_network(c, c.value("opengl_brain_neurons"));
    else if (button == "nop_capture" || button == "nop_colour_set") {
        network::Overlay& o = capture_overlay();
        if (button == "nop_capture") {
            // Ordered, so the capture works whichever line is to the left.
            const std::int64_t a = std::min(left, right), b = std::max(left, right);
            // This block can be empty when pass_data is too small.
            const std::span<const float> block = pass_data_block4();
            o = network::capture(block, a, b, c.text("nop_red_tb"), c.text("nop_green_tb"), c.text("nop_blue_tb"));
        } else {
            network::recolour(o, c.text("nop_red_tb"), c.text("nop_green_tb"), c.text("nop_blue_tb"));
        }
        notifications().announce(Notice::redraw_wanted);
    } else if (button == "button7") {
        console_out(network::find_val_line(graph_data, box_whole(c, "debug_event_tb")));
    } else {
        // An unknown button acts on nothing and skips the sync refresh.
        return false;
    }
    // Every button whose name starts with "vicon_" refreshes the sync read-outs after acting.
    if (button.substr(0, 6) == "vicon_") show_sync(c);
    return true;
}

void analysis_pages_start(ControlStore& c) {
    // Sentinels, so the next urchin, vicon and brain checks take baselines instead of reacting.
    seen() = Seen{};
    // Stays disabled until search_dataset succeeds.
    c.set_enabled("gsphere_create_urchin", false);
    discard_histograms(c);
    show_spine_count(c);
    c.set_text("opengl_gs_accep_angle", number_text(spacing_degrees(c)));
    c.set_text("opengl_gs_accep_angle2", number_text(acceptance_degrees(c)));
    c.set_text("opengl_gs_hist_bins_tb", std::to_string(bins(c)));
    show_sync(c);
}

void urchin_controls_checks(ControlStore& c) {
    Seen& s = seen();
    // Rotation bars write degrees into their boxes.
    for (std::size_t k = 0; k < 3; ++k) {
        const int v = c.value(kRotationBars[k]);
        // A box is rewritten only when its bar moves, so typed text survives until then. For
        // example, bar 125 writes "12.5".
        if (v != s.rotation[k]) c.set_text(kRotationBoxes[k], number_text(v / 10.0));
        s.rotation[k] = v;
    }
    // A preset sets both angle bars (an empty choice counts as the first).
    const int preset = c.value("opengl_facets_combo");
    // On the first pass (-2) the preset is only recorded, so opening the page does not overwrite
    // the angle bars; -1 and out-of-range choices are clamped to a table row.
    if (preset != s.preset && s.preset != -2) {
        const auto& row = gsphere::kFacetPresets[std::size_t(std::clamp(preset, 0, gsphere::kPresetComboRows - 1))];
        c.set_value("opengl_gs_angle", row.spacing_position);
        c.set_value("opengl_gs_angle2", row.acceptance_position);
    }
    s.preset = preset;
    const int source = c.value("opengl_gsphere_source");
    // A new source makes the stored magnitudes stale, so a new search is needed before create.
    if (s.source != -1 && source != s.source) c.set_enabled("gsphere_create_urchin", false);
    s.source = source;
    // The two histogram boxes follow each other.
    const int h1 = c.value("opengl_gs_hist"), h2 = c.value("opengl_hist_cb2");
    // If box 1 changed, box 2 copies it; otherwise a change in box 2 is copied to box 1. Both are
    // read again afterwards, so Seen holds the mirrored state.
    if (h1 != s.hist1 && s.hist1 != -1) c.set_value("opengl_hist_cb2", h1);
    else if (h2 != s.hist2 && s.hist2 != -1) c.set_value("opengl_gs_hist", h2);
    s.hist1 = c.value("opengl_gs_hist");
    s.hist2 = c.value("opengl_hist_cb2");
    // Spacing, acceptance and bins: the histograms no longer match them.
    const int spacing = c.value("opengl_gs_angle"), acceptance = c.value("opengl_gs_angle2"), b = c.value("opengl_gs_hist_bins");
    const bool first = s.spacing == -1;
    const bool spacing_moved = !first && spacing != s.spacing;
    const bool acceptance_moved = !first && acceptance != s.acceptance;
    const bool bins_moved = !first && b != s.bins;
    if (spacing_moved || acceptance_moved || bins_moved) {
        discard_histograms(c);
        // Matches the boxes just unchecked, so the next pass does not mirror them as a click.
        s.hist1 = s.hist2 = 0;
    }
    // The spine count depends only on the angles, so a bins move alone does not refresh it.
    if (first || spacing_moved || acceptance_moved) show_spine_count(c);
    if (acceptance_moved) c.set_checked("opengl_gs_show_actual", true);
    if (spacing_moved || acceptance_moved) c.set_checked("opengl_view_coverage", true);
    c.set_text("opengl_gs_accep_angle", number_text(spacing_degrees(c)));
    c.set_text("opengl_gs_accep_angle2", number_text(acceptance_degrees(c)));
    c.set_text("opengl_gs_hist_bins_tb", std::to_string(bins(c)));
    s.spacing = spacing;
    s.acceptance = acceptance;
    s.bins = b;
}

int vicon_click_code(bool left, bool right, bool middle, bool shift, bool ctrl) {
    // A middle click wins over everything and gives 706 with ctrl, else 707. Without left or right
    // the result is 0. Shift outranks ctrl, and right adds 1, so shift+right gives 703, ctrl+left
    // gives 704 and a plain right click gives 701.
    if (middle) return ctrl ? 706 : 707;
    if (!left && !right) return 0;
    const int base = shift ? 702 : ctrl ? 704 : 700;
    return base + (right ? 1 : 0);
}

void vicon_controls_checks(ControlStore& c, ImageWindows* windows) {
    vicon::Viewer& v = vicon_viewer();
    Seen& s = seen();
    v.link = c.checked("vicon_vl_vicon_link_cb");
    bool redraw = false;
    // A pending click is handled once and cleared. In that pass the bars are not read, so the
    // positions the click set are written to the bars below instead of being overwritten by the
    // old bar values.
    if (vicon_pending_click != 0) {
        const std::string line = vicon::handle_click(v, vicon_sync(), vicon_pending_click, vicon_pending_x, vicon_pending_y);
        if (!line.empty()) console_out(line);
        vicon_pending_click = 0;
        redraw = true;
    } else {
        v.window = c.value("vicon_window");
        v.window_start = c.value("vicon_window_start");
        v.frame = c.value("vicon_frame");
    }
    v.marker = c.value("vicon_point_loop");
    v.trace_scale = c.value("vicon_trace_scale");
    const char* axes[] = {"vicon_trace_x", "vicon_trace_y", "vicon_trace_z"};
    const char* logger_axes[] = {"vicon_vl_trace_x_cb", "vicon_vl_trace_y_cb", "vicon_vl_trace_z_cb"};
    const char* colours[] = {"vicon_vl_trace_red_cb", "vicon_vl_trace_green_cb", "vicon_vl_trace_blue_cb"};
    for (int k = 0; k < 3; ++k) {
        v.axes[k] = c.checked(axes[k]);
        v.logger_axes[k] = c.checked(logger_axes[k]);
        v.logger_colour[std::size_t(k)] = c.checked(colours[k]) ? 255 : 0;
    }
    v.keep_in_range();
    // frames-1 is held within 0 and the int maximum, and each bar's maximum is at least 1, so 0
    // frames gives a maximum of 1.
    const int frames_max = int(std::min<std::int64_t>(std::max<std::int64_t>(v.frames - 1, 0), 2147483647));
    for (const char* bar : {"vicon_window", "vicon_window_start", "vicon_frame"}) c.at(bar).maximum = std::max(frames_max, 1);
    c.set_value("vicon_window", int(v.window));
    c.set_value("vicon_window_start", int(v.window_start));
    c.set_value("vicon_frame", int(v.frame));
    c.set_text("vicon_window_tb", std::to_string(v.window));
    c.set_text("vicon_window_start_tb", std::to_string(v.window_start));
    c.set_text("vicon_frame_tb", std::to_string(v.frame));
    c.set_text("vicon_point_index_tb", std::string(vicon::marker_name(v.marker)));
    const auto rect = vicon::indicator_rect(v);
    c.place("vicon_window_rect", rect[0], rect[1]);
    // Redraws after a click or any change since the last pass; the -1 sentinels make the first
    // pass after start redraw.
    if (int(v.window) != s.window || int(v.window_start) != s.window_start || int(v.frame) != s.frame ||
        v.marker != s.marker || v.trace_scale != s.scale)
        redraw = true;
    s.window = int(v.window);
    s.window_start = int(v.window_start);
    s.frame = int(v.frame);
    s.marker = v.marker;
    s.scale = v.trace_scale;
    // Drawing is skipped when there are no windows.
    if (redraw && windows) vicon::display_vicon_trace(*windows, v, vicon_sync(), &graph_data);
}

void brain_controls_checks(ControlStore& c) {
    Seen& s = seen();
    const int on = c.value("opengl_brain_cb"), n = c.value("opengl_brain_neurons"), l = c.value("opengl_brain_links"),
              d = c.value("opengl_brain_interdist");
    // While the box is ticked, turning it on or moving any bar regenerates the network with the
    // neurons bar's count.
    if (on && (on != s.brain_on || n != s.neurons || l != s.links || d != s.interdist)) make_network(c, n);
    // The network is cleared only on the pass where the box goes from 1 to off.
    if (!on && s.brain_on == 1) {
        brain_network() = {};
        brain = 0;
        notifications().announce(Notice::redraw_wanted);
    }
    s.brain_on = on;
    s.neurons = n;
    s.links = l;
    s.interdist = d;
}

// Tells whether urchin_controls_checks would see a change; after start the sentinels make this
// true.
bool urchin_controls_moved(const ControlStore& c) {
    const Seen& s = seen();
    for (std::size_t k = 0; k < 3; ++k)
        if (c.value(kRotationBars[k]) != s.rotation[k]) return true;
    return c.value("opengl_gs_angle") != s.spacing || c.value("opengl_gs_angle2") != s.acceptance ||
           c.value("opengl_gs_hist_bins") != s.bins || c.value("opengl_facets_combo") != s.preset ||
           c.value("opengl_gsphere_source") != s.source || c.value("opengl_gs_hist") != s.hist1 ||
           c.value("opengl_hist_cb2") != s.hist2;
}

bool brain_controls_moved(const ControlStore& c) {
    const Seen& s = seen();
    // The on value always counts, but the three bars count only while the box is ticked.
    return c.value("opengl_brain_cb") != s.brain_on ||
           (c.checked("opengl_brain_cb") && (c.value("opengl_brain_neurons") != s.neurons ||
                                            c.value("opengl_brain_links") != s.links ||
                                            c.value("opengl_brain_interdist") != s.interdist));
}

// Ignores the neurons bar and builds with network::kMaxPoints points.
void generate_network_at_load(ControlStore& c) { make_network(c, network::kMaxPoints); }

}  // namespace zark
