// The analysis loop as a steppable object: `analysis_loop()` runs the load
// set-up, decodes the first split and runs the post-load chain; each
// `run_pass()` is one pass of the interactive loop, which acts on the
// requests the buttons raised (another split, leaving the recording, closing).
// The program calls run_pass() when a request is raised, so nothing runs while
// the user does nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "loop/post_load.h"

namespace zark {

class ControlStore;
class UiPort;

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
};

class AnalysisLoop {
public:
    explicit AnalysisLoop(LoopPorts ports);

    // "Load data": set-up, the first split, the post-load chain.
    LoadOutcome analysis_loop();
    // One pass of the interactive loop. While a split loads it does nothing
    // (idle) and leaves the request raised.
    PassOutcome run_pass();
    // A request (split change, leaving, closing) waits for a pass.
    bool request_pending() const;

    // True between a successful load and leaving the recording.
    bool recording_open() const { return open_; }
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
    LoadOutcome set_up();
    bool load_split_number(std::int64_t v);
    void run_post_load();
    void store_split_markers();
    void leave_recording();
    void close_recording_streams();

    LoopPorts ports_;
    std::vector<PostLoadStep> chain_;
    std::vector<std::string> steps_run_;
    std::filesystem::path file_;
    bool open_ = false;
    std::int64_t loaded_split_ = 0;
};

}  // namespace zark
