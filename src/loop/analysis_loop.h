// The analysis loop as a steppable object: `analysis_loop()` runs the load
// set-up, decodes the first split and runs the post-load chain; each
// `run_pass()` is one pass of the interactive loop: it leaves for a split
// change or the exit when one is asked for, otherwise it runs the per-pass
// steps (events, animations, the 3D frame), compares every polled control
// with its snapshot and tests the request flags and the window size, and on a
// change runs the update block (reactions, requests, VeDBA level, snapshot,
// 2D redraw). The program runs a pass whenever something may have changed and
// sleeps otherwise: `pass_wanted()` tells whether another pass is due now.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>
#include <utility>
#include <string>
#include <vector>

#include "core/control_store.h"
#include "core/notifications.h"
#include "core/per_load_arrays.h"
#include "loop/post_load.h"

namespace zark {

class ControlStore;
class LinkPorts;
class ImageWindows;
class LoadProgress;
class UiPort;
class ImageWindows;

struct LoopPorts {
    UiPort& ui;
    ControlStore& controls;
    // Defaults of every global ("Load new file"): reset_base_variables with
    // the window's ports. Empty: the defaults are not reset.
    std::function<void()> reset_defaults;
    // The 3D view: opened the first time a split is loaded, closed by "Close
    // application"; `view_open` tells whether it shows now. Empty when headless.
    std::function<void()> open_3d_view;
    std::function<void()> close_3d_view;
    std::function<bool()> view_open;
    // The view's steps of the post-load chain (see PostLoadContext). Empty: headless.
    std::function<void()> enable_3d_system = {};
    std::function<void()> prepare_view_traces = {};
    // Hands a frame to the 3D view (`call_opengl_create`), after which every
    // change asked for so far counts as shown. Empty: no view.
    std::function<void()> frame = {};
    // A capture frame of the 3D view with its image written at once
    // (`capture_3d_actual_function`). Empty: no view, nothing is captured.
    std::function<void()> capture_view = {};
    // The main window's size (width, height). Empty: the size never changes.
    std::function<std::pair<int, int>()> window_size = {};
    // The 3D view's refresh clock on or off; switched on, the view runs its
    // timer only while a tick has work, so an idle view sleeps.
    std::function<void(bool)> render_timer = {};
    // Opens the 3D view when closed, closes it when open (`go_3d_function`).
    std::function<void()> go_3d_function = {};
    // The links to other programs (pipes and TCP). Empty: no links are made.
    LinkPorts* links = nullptr;
    // Runs a function on the window's thread and then asks for a pass (a
    // link's reader thread hands its news over with it). Empty: no reader starts.
    std::function<void(std::function<void()>)> post = {};
    // Speech, asked for with "speech_enable_cb" at every load: greets, loads the
    // phrase grammar and listens (a message when there is no microphone).
    // Empty: no speech.
    std::function<void()> start_speech = {};
    // The main window's opacity (0.4 .. 1).
    std::function<void(double)> set_opacity = {};
    // The snapshot of every control into its global (`resync`, the shell's).
    // Empty: no snapshot is taken.
    std::function<void(ControlStore&)> resync = {};
    // The 2D display's window: its track bars to the whole split after a
    // load, and at every 2D redraw the bars kept consistent and the read-outs
    // at the white lines written (empty: none).
    std::function<void()> reset_slider_bars = {};
    std::function<void()> window_read_outs = {};
    // The 2D trace images: redrawn (`full`: computed again; otherwise only
    // what is shown over them), cleared (`black`: to black whatever the
    // background), and their windows kept up with each pass. Empty: no images.
    std::function<void(bool full)> draw_2d_traces = {};
    std::function<void(bool black)> clear_2d_traces = {};
    std::function<void()> service_trace_windows = {};
    // The 2D traces in the 3D view take their labels again (a setting their
    // labels show changed). Empty: no view.
    std::function<void()> relabel_view_traces = {};
    // Turns a spinning instance (0-based) one step of its auto-spin (the
    // view's rotation maths). Empty: no view, instances do not turn.
    std::function<void(int)> spin_instance = {};
    // Consumes the noted key and applies it to the view (its text and number
    // entry and its single-key commands) while the pointer is over the view.
    // Empty: no view, a noted key is dropped.
    std::function<void()> key_entry = {};
    // The view's per-load arrays, allocated with the logic's at every load
    // (app/per_load_parts.h). Empty: headless, only the logic's arrays.
    std::vector<PerLoadPart> view_arrays = {};
    // Windows showing pictures the program paints (the GPS plate, the
    // motion-capture trace "vicon"). Null: headless, nothing is shown.
    ImageWindows* image_windows = nullptr;
    // Asks for a pass soon (input that reaches the loop outside the main
    // window, such as a click on the GPS plate). Empty: passes come anyway.
    std::function<void()> wake = {};
    // Paints the FFT-sweep histogram and shows it in "fft_filtered_hist".
    // Empty: headless, nothing is shown.
    std::function<void()> fft_hist_window = {};
};

// What the last pass did, for tests and the program's driver.
struct PassReport {
    bool update_block = false;  // the change test found a change
    std::string reason;         // the first test that held
    bool display_only = false;  // the 2D redraw took the light path
    bool full_redraw = false;   // the 2D trace images were computed again
    bool vedba_recomputed = false;
    // Reactions and requests run by the update block, in order.
    std::vector<std::string> ran;
    bool ran_step(std::string_view name) const;
};

enum class LoadOutcome {
    loaded,             // the first split is loaded and the interactive loop runs
    refused_busy,       // a load runs already
    no_recording,       // no analysed recording (no data points)
    no_splits,          // the split count is below 1
    unable_to_open,     // "Unable to open file"
    allocation_failed,  // the matrix or the per-load arrays could not be had
};

enum class PassOutcome {
    idle,             // nothing was requested
    split_loaded,     // another split (or the same one again) was loaded
    left_recording,   // "Load new file": back on the start screen
    closed,           // the program ends
    updated,          // the update block ran
};

class AnalysisLoop {
public:
    // Subscribes to the announcements the loop follows (white lines moved in
    // the view) for as long as it lives; it stays where it was made.
    explicit AnalysisLoop(LoopPorts ports);
    AnalysisLoop(const AnalysisLoop&) = delete;
    AnalysisLoop& operator=(const AnalysisLoop&) = delete;

    // "Load data": set-up, the first split, the post-load chain.
    LoadOutcome analysis_loop();
    // One pass of the interactive loop. While a split loads it does nothing
    // (idle) and leaves the request raised.
    PassOutcome run_pass();
    // A request (split change, leaving, closing) waits for a pass.
    bool request_pending() const;
    // Another pass is due now: a request or a change waits, or something animates.
    bool pass_wanted() const;
    // Something animates by itself (spins, white-line animation, slide...):
    // passes should keep coming at a frame's pace.
    bool animating() const;
    const PassReport& last_pass() const { return report_; }
    // A text box of the main window whose change handler feeds the loop
    // (line thickness, shapes, transparency) was edited.
    void text_box_changed(std::string_view name);

    // True between a successful load and leaving the recording.
    bool recording_open() const { return open_; }
    // True while a split is read and prepared (the window's events still run).
    bool loading() const { return loading_; }
    // The loaded split, counted from 1 (0 when none).
    std::int64_t loaded_split() const { return loaded_split_; }
    const std::filesystem::path& recording() const { return file_; }

    // Buttons of the main window.
    void next_portion_click();      // "Next"
    void prev_split_click();        // "Previous"
    void split_set_click();         // "Go!": the split typed in split_loaded_tb
    void reset_load_file_click();   // "Load new file"
    // "Close application": on the start screen the program may end at once
    // (returns true); with a recording open the question decides.
    bool close_program_button_click();

    // The post-load chain (tests may wrap its steps to watch the order).
    std::vector<PostLoadStep>& post_load_chain() { return chain_; }
    // Names of the steps run by the last split load, in order.
    const std::vector<std::string>& steps_run() const { return steps_run_; }

private:
    // The interactive part of a pass (steps 2 to 16).
    PassOutcome interactive_pass();
    void per_pass_steps();
    std::string change_test() const;
    void update_block();
    void first_pass_after_split_change();
    void track_bars_follow_white_lines();

    LoadOutcome set_up();
    bool load_split_number(std::int64_t v);
    void run_post_load(LoadProgress& progress);
    void store_split_markers();
    void leave_recording();
    void close_recording_streams();

    LoopPorts ports_;
    GivenControlsScope given_;  // the logic reads its controls from this loop's store
    std::vector<PostLoadStep> chain_;
    std::vector<std::string> steps_run_;
    std::filesystem::path file_;
    bool open_ = false;
    bool loading_ = false;
    std::int64_t loaded_split_ = 0;
    PassReport report_;
    std::pair<int, int> size_seen_{-1, -1};          // window size at the last update block
    std::int64_t cascade_message_since_ms_ = -1;     // when the cascade's first message was first seen
    StaleRange white_lines_from_view_;               // the view moved the white lines since the last pass
    Notifications::Subscription white_lines_subscription_;
    // The visualisations follow the channels (held for the loop's life).
    std::vector<Notifications::Subscription> visualisation_subscriptions_;
    // A stored rotation turns every split transferred again.
    Notifications::Subscription rotation_subscription_;
    // The heading follows the derived channels that feed it.
    Notifications::Subscription heading_subscription_;
};

}  // namespace zark
