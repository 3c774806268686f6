#include "loop/link_session.h"
#include "loop/analysis_loop.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>

#include "loop/allocation.h"
#include "audio/state.h"
#include "audio/wave_file.h"
#include "channels/state.h"
#include "core/binary_io.h"
#include "core/channel_catalogue.h"
#include "core/split_geometry.h"
#include "core/state.h"
#include "core/text_number.h"
#include "core/zero_bytes.h"
#include "gps/state.h"
#include "import/block_files.h"
#include "import/logger_header.h"
#include "import/raw_reader.h"
#include "import/split_loader.h"
#include "import/text_loaders.h"
#include "import/state.h"
#include "loop/first_load_warm_up.h"
#include "channels/load_trace.h"
#include "loop/load_tables.h"
#include "loop/select_file.h"
#include "loop/state.h"
#include "markers/bookmarks.h"
#include "markers/split_refresh.h"
#include "markers/split_window.h"
#include "platform/forwarding_ui.h"
#include "core/control_store.h"
#include "core/fresh_pages.h"
#include "core/point_blocks.h"
#include "orientation/heading.h"
#include "orientation/rotation_correction.h"
#include "core/run_beside.h"
#include "markers/raw_file_bookmarks.h"
#include "links/state.h"
#include "vis/instances.h"
#include "vis/state.h"
#include "vis/animal_meshes.h"
#include "import/per_load_arrays.h"

namespace zark {
namespace {

constexpr const char* kNoSplitsMessage =
    "Number of files to load is zero. Please check you have clicked Adjust and the number of files is greater than "
    "zero!";
constexpr const char* kBusyMessage = "A recording is being loaded; please wait until it has loaded.";
constexpr const char* kMatrixAllocationMessage =
    "Please lower the number of events you are trying to load. Memory allocation error:  graph_data";

// Marks a load as running for its lifetime, so a nested "Load data" is refused.
class BusyGuard {
public:
    BusyGuard() { analysis_loop_busy = true; }
    ~BusyGuard() { analysis_loop_busy = false; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;
};

std::int64_t box_integer(ControlStore& controls, std::string_view name, std::int64_t fallback,
                         std::int64_t minimum, std::int64_t maximum) {
    const BoxInteger b = read_box_integer(controls.text(name), fallback, minimum, maximum);
    controls.set_text(name, b.text);
    return b.value;
}

// Values [0, n) of a split's row into a whole-recording array from `out`,
// each narrowed to T. A stretch of the row that holds only 0 where the array
// holds only 0 already is not written: pages of the array that only ever
// held 0 are never touched, so its memory follows what was marked, not the
// length of the recording. Where the row holds only 0 and the system has
// never backed the array's pages, the array is not even read: a read would
// have the system back each page (it would, on a system without a shared
// zero page), and the pages read 0 anyway.
template <typename T>
void store_row_into(const std::int32_t* row, std::int64_t n, T* out) {
    if (n <= 0) return;
    if (all_zero_bytes(row, static_cast<std::size_t>(n) * sizeof(std::int32_t)) &&
        pages_never_written(out, static_cast<std::size_t>(n) * sizeof(T)))
        return;
    constexpr std::int64_t kStretch = 4096 / sizeof(T);
    for (std::int64_t a = 0; a < n; a += kStretch) {
        const std::int64_t b = std::min(n, a + kStretch);
        const auto k = static_cast<std::size_t>(b - a);
        if (all_zero_bytes(row + a, k * sizeof(std::int32_t)) && all_zero_bytes(out + a, k * sizeof(T))) continue;
        for (std::int64_t i = a; i < b; ++i) out[i] = static_cast<T>(row[i]);
    }
}

// The split length to load: T when the recording is shorter than the length
// asked for, else that length rounded down to the layout's blocks.
std::int64_t load_split_length(std::int64_t asked, std::int64_t t) {
    // An own .raw file is held whole, except a merged one, which is read split by split.
    if (raw && raw_file_loaded_whole()) return t;
    if (raw) return std::min(asked, t);
    if (t <= asked) return t;
    return rounded_split_length(asked, t, loaded_recording_layout());
}

// An own .raw file: held whole, or split v of a merged one.
SplitLoadResult load_own_raw_split(UiPort& ui, ControlStore& c, std::int64_t v, std::int64_t e0) {
    SplitLoadResult r;
    const bool whole = raw_file_loaded_whole();
    const bool ok = whole ? load_raw_data_into_array(ui, c) : load_raw_data_into_array_partial_initial(ui, c, v, e0);
    // A bookmark collection brings its bookmarks.
    if (ok && whole) take_raw_file_bookmarks(c, analysed_raw_header());
    r.points = ok ? target_events : 0;
    r.end_of_file = !ok;
    return r;
}

}  // namespace

std::int64_t first_split_points(const ControlStore& controls) {
    const std::int64_t t = read_box_integer(controls.text("textBox4"), 1000, 0, std::int64_t{1} << 40).value;
    std::int64_t asked = parse_integer(controls.text("eventsperfile")).value_or(0);
    if (asked < 1) asked = 1000000;
    const std::int64_t e = load_split_length(asked, t);
    const std::int64_t n = split_count(t, e);
    if (n < 1) return 0;
    return n == 1 ? t : e;
}

namespace {

// ---- Named no-ops of the set-up: each stands in for a subsystem not built yet ----
// The housing models' remap tables (orientation_remap_params,
// orientation_matrices_params) have no values yet. The mounting rotations
// (orientation_vl_visual_matrices()), the device axis table
// (orientation_matrices()) and the cluster node colours (kmeans_node_colour())
// are fixed tables built with the program, there before any load reads them;
// the mouse-hint icon's tables are filled when the view's arrays are allocated.
void housing_orientation_tables_noop() {}

// Live capture's display: no undersampling, no traces of channels the serial
// line does not carry, one grid line, thick lines, the magnetometer trace lower.
void live_capture_display(ControlStore& c) {
    for (const char* name : {"undersample_cb", "CB3", "CB4", "CB6", "activity_cb", "vedba_smooth_cb"})
        if (c.has(name)) c.set_checked(name, false);
    if (c.has("line_thickness_tb")) c.set_text("line_thickness_tb", "2");
    if (c.has("slider2_offset")) c.set_value("slider2_offset", 230);
}

}  // namespace

// Progress of one split load: its first half is the decoding, reported by
// the readers as the data points read so far; the second half is the
// post-load chain, step by step, under the texts the steps are known by.
class LoadProgress : public ForwardingUi {
public:
    LoadProgress(UiPort& ui, std::int64_t split) : ForwardingUi(ui), split_(split) {
        to().show_progress(0, kMaximum, reading(0));
    }
    ~LoadProgress() override { to().hide_progress(); }
    LoadProgress(const LoadProgress&) = delete;
    LoadProgress& operator=(const LoadProgress&) = delete;

    // The readers: `value` of `maximum`, `status` the data points read.
    void show_progress(int value, int maximum, const std::string& status) override {
        const int half = kMaximum / 2;
        const int at = maximum > 0 ? static_cast<int>(std::int64_t{std::clamp(value, 0, maximum)} * half / maximum) : 0;
        to().show_progress(at, kMaximum, reading(parse_integer(status).value_or(0)));
    }
    // The post-load chain: step `k` of `steps` starts.
    void post_load_step(std::size_t k, std::size_t steps, const std::string& name) {
        if (const char* text = post_load_status(name)) status_ = text;
        const int half = kMaximum / 2;
        to().show_progress(half + static_cast<int>(k * half / std::max<std::size_t>(1, steps)), kMaximum, status_);
    }

private:
    static constexpr int kMaximum = 100;
    std::string reading(std::int64_t points) const {
        return "Loading split " + std::to_string(split_) + ": " + std::to_string(points) + " data points read";
    }
    static const char* post_load_status(const std::string& step) {
        static const std::pair<const char*, const char*> kTexts[] = {
            {"transfer_timing", "Transfer timing across"},
            {"decimal_seconds", "Calculate decimal seconds for the timing"},
            {"resync", "Resync checkboxes and sliders"},
            {"pressure_and_geomag_filters", "Pressure and geomag median filters"},
            {"font_and_colour_maps", "Create colourmaps"},
            {"magnetometer_offsets_and_normalise", "Geomag offsets and transfer data to 3D arrays"},
        };
        for (const auto& [name, text] : kTexts)
            if (step == name) return text;
        return nullptr;
    }
    std::int64_t split_;
    std::string status_ = "Preparing the split";
};

AnalysisLoop::AnalysisLoop(LoopPorts ports)
    : ports_(std::move(ports)), given_(ports_.controls), chain_(make_post_load_chain()) {
    white_lines_subscription_ = notifications().subscribe(
        Notice::white_lines_moved, [this](const Announcement& a) { white_lines_from_view_.mark(a); });
    visualisation_subscriptions_ = subscribe_visualisations(notifications());
    rotation_subscription_ = follow_split_transfers(notifications());
    heading_subscription_ = follow_heading_requests(notifications());
}

LoadOutcome AnalysisLoop::analysis_loop() {
    if (analysis_loop_busy || open_) {
        ports_.ui.show_message(kBusyMessage);
        return LoadOutcome::refused_busy;
    }
    BusyGuard busy;
    start_load_trace();
    loading_ = true;
    // A warm-up still running when "Load data" is pressed starts nothing
    // more; what it still sizes beside the rows is not written meanwhile.
    cut_first_load_warm_up_short();
    wait_for_warmed_split_copies();
    LoadOutcome set;
    {
        LoadTraceSpan span("set_up");
        set = set_up();
    }
    if (set != LoadOutcome::loaded) {
        analysing_data = false;
        in_analyis_mode = 0;
        // The file could not be loaded: the start screen waits for another.
        graph_data.release();
        reset_file_type_state(ports_.controls);
        ports_.controls.set_enabled("quick_select_file_to_convert_button", true);
        loading_ = false;
        return set;
    }
    open_ = true;
    load_split_number(1);
    // Warmed rows this load did not write are given back.
    end_first_load_warm_up();
    print_load_trace();
    return LoadOutcome::loaded;
}

LoadOutcome AnalysisLoop::set_up() {
    ControlStore& c = ports_.controls;
    UiPort& ui = ports_.ui;
    // Instance limit: the records hold 18 instances, so a larger number is clamped.
    maxNumberOfVisualisations = static_cast<int>(box_integer(c, "numvisualisations", 8, 1, kMaxVisualisations));
    // The animal figures, from the working folder, read once for the program's life.
    {
        std::error_code ec;
        load_animal_mesh(std::filesystem::current_path(ec));
    }
    // A sound file asked for with the recording is placed on it.
    if (load_wav_file_yes) load_audio_files_actual(ui, day_counter_info, global_sampling_freq);
    clear_lists_filled_at_load();
    append_cascade_ring_colours();
    name_visualisation_types();
    analysing_data = true;
    ui.pump_events();
    // The view-sync server or client and the data pipe (made again at every load).
    link_session().open_at_load(c, ports_.links, ports_.post);
    housing_orientation_tables_noop();
    build_sphere_mesh();
    first_split_loaded = true;
    synthetic_timing_created = false;
    if (auto f = parse_integer(c.text("freq_det_val")); f && *f > 0) global_sampling_freq = static_cast<int>(*f);
    in_analyis_mode = 1;

    // Split length and split count.
    const std::int64_t t = box_integer(c, "textBox4", 1000, 0, std::int64_t{1} << 40);
    std::int64_t asked = parse_integer(c.text("eventsperfile")).value_or(0);
    if (asked < 1) asked = 1000000;
    // Loaded by days: one split per listed day, each of its own length; the
    // matrix holds the longest day.
    const std::vector<ListedSplit>& days = listed_splits();
    std::int64_t longest = 0;
    for (const ListedSplit& d : days) longest = std::max(longest, d.points);
    const std::int64_t e = days.empty() ? load_split_length(asked, t) : days.front().points;
    const SplitLayout layout = loaded_recording_layout();
    file_sector_divisor = layout.records_per_block;
    const std::int64_t n = days.empty() ? split_count(t, e) : static_cast<std::int64_t>(days.size());
    if (n < 1) {
        // Back to the start screen rather than ending the program.
        ui.show_message(kNoSplitsMessage);
        return LoadOutcome::no_splits;
    }
    c.set_text("eventsperfile", std::to_string(e));
    c.set_text("xfiles", std::to_string(n));
    analysis_controls.eventsperfile = std::to_string(e);
    events_per_file = e;
    total_events = t;
    initial_events_per_file = e;
    number_of_files = file_count = n;
    remainder_events = t - (n - 1) * e;
    max_halves = static_cast<int>(n == 1 ? 1 : 2 * n - 1);
    number_of_splits_in_file = max_halves;
    target_events = n == 1 && days.empty() ? t : e;

    if (!allocate_memory_to_arrays(ui, c, ports_.view_arrays)) return LoadOutcome::allocation_failed;
    if (c.checked("speech_enable_cb") && ports_.start_speech) ports_.start_speech();
    link_session().open_marked_events_stream(c, ports_.links);
    allocate_marker_arrays();
    // The analysis sized the whole-recording Marked Events for this recording and
    // filled them where the file stores its own (a .zark file): keep those.
    if (marked_events_global.size() != t) marked_events_global.assign(t);

    file_ = realtime_wireless ? std::filesystem::path() : std::filesystem::path(c.text("textBox2"));
    if (realtime_wireless) {
        // Live capture: the split is the live buffer, filled from the serial
        // line; the traces that need a file's channels are switched off.
        live_capture_display(c);
    } else {
        // The readers take regular files only: a recording replaced by a
        // folder since its analysis cannot be opened either.
        const RegularFile probe(file_, kAnyFileSize);
        if (!probe) {
            ui.show_message("Unable to open file\n" + probe.error);
            return LoadOutcome::unable_to_open;
        }
    }
    if (!graph_data.allocate(std::max(target_events, longest))) {
        ui.pump_events();
        ui.show_message(kMatrixAllocationMessage);
        exit_app = 1;
        return LoadOutcome::allocation_failed;
    }
    // A logger file's header sectors name its logging parameters.
    if (!realtime_wireless && !raw && !whole_file_kind_selected() && !block_file_kind_selected()) {
        const FileBytes head = read_file_head(file_, 1024);
        if (head) {
            const LoggerCommandStrings strings = logger_command_strings(head.bytes);
            command_string_actual = strings.command;
            command_string_actual_special = strings.special;
        }
    }
    c.set_visible("view_command_string_button", true);
    c.set_enabled("convertnow", false);
    c.set_enabled("select_file_to_convert_button", false);
    c.set_enabled("quick_select_file_to_convert_button", false);
    c.set_enabled("next_portion", max_halves > 1);
    c.set_enabled("prev_split_button", false);
    c.set_text("split_loaded_tb", "0");
    c.set_text("saving_to_file", std::to_string(suffix));
    return LoadOutcome::loaded;
}

bool AnalysisLoop::load_split_number(std::int64_t v) {
    ControlStore& c = ports_.controls;
    v = std::clamp<std::int64_t>(v, 1, max_halves);
    const std::int64_t e0 = initial_events_per_file;
    target_events = number_of_files == 1 && listed_splits().empty() ? total_events : split_points(v, e0, total_events);
    // Loaded by days, the split length is the day's.
    if (!listed_splits().empty()) {
        events_per_file = target_events;
        c.set_text("eventsperfile", std::to_string(target_events));
    }
    c.set_text("split_loaded_tb", std::to_string(v - 1));
    // Shown while the split loads once that has lasted long enough; the
    // window's events run between the steps.
    loading_ = true;
    LoadProgress progress(ports_.ui, v);
    // A live buffer has no file: its points come from the serial line.
    SplitLoadResult r;
    if (realtime_wireless)
        r.points = target_events;
    else {
        LoadTraceSpan span("decode");
        r = raw ? load_own_raw_split(ports_.ui, c, v, e0) : load_split(file_, v, e0, &progress);
    }
    ctr_1000000 = r.points;
    loaded_split_ = v;

    for (auto& vis : myViz) {
        if (!vis.vis_active) continue;
        vis.data_start_event = 0;
        vis.data_stop_event = target_events - 1;
    }
    Left_extreme_value = 0;
    Right_extreme_value = target_events - 1;
    c.set_value_and_snapshot("Left_extreme", 0);
    c.at("Right_extreme").maximum = static_cast<int>(std::min<std::int64_t>(target_events - 1, 2147483647));
    c.set_value_and_snapshot("Right_extreme", static_cast<int>(Right_extreme_value));
    redraw_screen = true;
    toggle_overlay = true;
    reset_graphics = 1;

    run_post_load(progress);
    // The controls as the loaded split starts: the first pass compares with these.
    c.take_all_snapshots();
    c.set_enabled("prev_split_button", v > 1);
    c.set_enabled("next_portion", v < max_halves);
    loading_ = false;
    return true;
}

void AnalysisLoop::run_post_load(LoadProgress& progress) {
    steps_run_.clear();
    PostLoadContext context{progress, ports_.controls, ports_.open_3d_view, ports_.enable_3d_system,
                            ports_.prepare_view_traces, ports_.resync, ports_.reset_slider_bars};
    for (std::size_t k = 0; k < chain_.size(); ++k) {
        PostLoadStep& step = chain_[k];
        progress.post_load_step(k, chain_.size(), step.name);
        steps_run_.push_back(step.name);
        LoadTraceSpan span(step.name.c_str());
        step.run(context);
    }
}

void AnalysisLoop::store_split_markers() {
    const SplitWindow w =
        SplitWindow::for_split(loaded_split_, initial_events_per_file, target_events, total_events);
    PerLoadArena& arena = per_load_arena();
    const ChannelMatrix& matrix = graph_data;  // read only: the rows stay as they are
    const std::int64_t n = std::min<std::int64_t>(target_events, matrix.points());
    // The split's points [from, end_in(size)) that a whole-recording array of `size` points holds.
    const std::int64_t from = std::max<std::int64_t>(0, -w.first_point);
    auto end_in = [&](std::size_t size) { return std::min(n, static_cast<std::int64_t>(size) - w.first_point); };
    // The bitwise and cascade rows go into their arrays in pieces of whole
    // stretches on the point pool, beside the Marked Events on this thread:
    // three arrays of their own, each point written once.
    constexpr std::int64_t kPiecePoints = 1 << 16;  // whole stretches of either array
    std::vector<std::function<void()>> pieces;
    const auto store = [&](const std::int32_t* row, auto* whole, std::size_t size) {
        if (!row || end_in(size) <= from) return;
        const std::int64_t count = end_in(size) - from;
        for (std::int64_t a = 0; a < count; a += kPiecePoints) {
            const std::int64_t k = std::min(kPiecePoints, count - a);
            pieces.push_back([=] { store_row_into(row + from + a, k, whole + (w.first_point + from + a)); });
        }
    };
    if (arena.exists(import_arrays::global_bitwise_matrix)) {
        auto whole = arena.get<std::int16_t>(import_arrays::global_bitwise_matrix);
        store(matrix.row(ch::bitwise), whole.data(), whole.size());
    }
    if (arena.exists(import_arrays::behavioural_cascade_array)) {
        auto whole = arena.get<std::int32_t>(import_arrays::behavioural_cascade_array);
        store(matrix.row(ch::cascade_bits), whole.data(), whole.size());
    }
    if (pieces.empty()) return markers_before_split_change(w);
    run_beside([&] { run_chunks(static_cast<int>(pieces.size()), [&](int c) { pieces[static_cast<std::size_t>(c)](); }); },
               [&] { markers_before_split_change(w); });
}

bool AnalysisLoop::request_pending() const {
    const ControlStore& c = ports_.controls;
    return open_ && (c.checked("close_app_cb") || exit_app || exit_main_loop || c.checked("next_portion_cb") ||
                     previous_split_trigger || set_split_enabled || load_new_data);
}

PassOutcome AnalysisLoop::run_pass() {
    // A pass asked for while a split loads (events are pumped during decoding)
    // waits: its request stays raised for the pass after the load.
    if (!open_ || analysis_loop_busy) return PassOutcome::idle;
    BusyGuard busy;
    ControlStore& c = ports_.controls;
    report_ = PassReport{};
    // Step 1: leave for the split change or the exit phase when asked.
    const bool leave = c.checked("close_app_cb") || exit_app || exit_main_loop || c.checked("next_portion_cb") ||
                       previous_split_trigger || set_split_enabled || load_new_data;
    if (!leave) return interactive_pass();
    if (c.checked("close_app_cb")) exit_app = 1;
    if (exit_app) {
        close_recording_streams();
        open_ = false;
        return PassOutcome::closed;
    }
    if (exit_main_loop) {
        leave_recording();
        return PassOutcome::left_recording;
    }

    // Which split the request asks for; a step past either end is not taken.
    std::optional<std::int64_t> v;
    if (c.checked("next_portion_cb")) {
        if (loaded_split_ < max_halves) v = loaded_split_ + 1;
    } else if (previous_split_trigger) {
        if (loaded_split_ > 1) v = loaded_split_ - 1;
    } else if (set_split_enabled) {
        v = read_box_integer(c.text("split_loaded_tb"), loaded_split_, 1, max_halves).value;
    } else if (load_new_data) {
        v = std::clamp<std::int64_t>(selecting_data_split_value, 1, max_halves);
    }
    c.set_checked("next_portion_cb", false);
    previous_split_trigger = 0;
    set_split_enabled = false;
    load_new_data = false;
    if (!v) {
        c.set_text("split_loaded_tb", std::to_string(loaded_split_));
        return PassOutcome::idle;
    }

    start_load_trace();
    store_split_markers();
    graph_data.clear();
    sd_card_resets_count = 0;
    sd_card_resets_detected = false;
    vedba_first_set = false;
    load_split_number(*v);
    first_loading_of_new_split = true;
    c.set_checked("silent_save", false);
    ++suffix;
    c.set_text("saving_to_file", std::to_string(suffix));
    print_load_trace();
    return PassOutcome::split_loaded;
}

void AnalysisLoop::next_portion_click() { ports_.controls.set_checked("next_portion_cb", true); }
void AnalysisLoop::prev_split_click() { previous_split_trigger = 1; }
void AnalysisLoop::split_set_click() { set_split_enabled = true; }

void AnalysisLoop::reset_load_file_click() { exit_main_loop = true; }

bool AnalysisLoop::close_program_button_click() {
    if (!open_) {
        exit_app = 1;
        return true;
    }
    // The question comes first: No leaves the recording, the view and its
    // spin as they were.
    const bool yes = ports_.ui.ask_yes_no("Are you sure that you would like to close the program?",
                                          "Application exit?", MessageIcon::question);
    if (!yes) return false;
    if (ports_.controls.has("opengl_autospin")) ports_.controls.set_checked("opengl_autospin", false);
    if (ports_.view_open && ports_.view_open() && ports_.close_3d_view) ports_.close_3d_view();
    if (ports_.render_timer) ports_.render_timer(false);
    ports_.controls.set_checked("close_app_cb", true);
    return true;
}

void AnalysisLoop::close_recording_streams() { file_.clear(); }

void AnalysisLoop::leave_recording() {
    ControlStore& c = ports_.controls;
    close_recording_streams();
    open_ = false;
    loaded_split_ = 0;
    c.set_visible("primary_panel", true);
    c.set_visible("tabControl14", true);
    if (ports_.reset_defaults) ports_.reset_defaults();
    graph_data.release();
    // The next recording starts without the bookmarks and Marked Events of this one.
    markers_leave_recording();
    reset_file_type_state(c);
    // No file is chosen now: "Load data" waits for the next one.
    c.set_enabled("quick_select_file_to_convert_button", true);
    ports_.ui.pump_events();
    c.set_text("eventsperfile", "1000000");
    analysis_controls.eventsperfile = "1000000";
    // The start page names no file until the next one is chosen (a file
    // refused then gives these back as they are now).
    for (const char* box : {"textBox2", "vl_filename_tb", "vl_filename_tb2", "textBox4"})
        if (c.has(box)) c.set_text(box, "");
    analysis_controls.textBox2.clear();
    gps = 0;
    GPS_coords = 0;
    resync_gps = 0;
    values_slider_movement_only = true;
    c.set_text("split_loaded_tb", "0");
    c.set_enabled("next_portion", false);
    c.set_enabled("prev_split_button", false);
    exit_main_loop = false;
    analysing_data = false;
    in_analyis_mode = 0;
}

}  // namespace zark
