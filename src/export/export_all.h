// "Export splits list": the splits named in "Split list:" are loaded one
// after the other and each is saved through the save page's own save (text or
// .raw as ticked there), whole or, for the alternating export, its middle
// half, so that consecutive saved pieces join without overlap.
//
// The start (export_all_data_actual) marks the splits and raises the batch
// flags; the interactive loop then calls load_and_save_step once per pass
// while `load_and_save_all_data` is raised. A step saves the split just loaded
// when it is marked and asks the loop for the next marked split
// (`load_new_data`, `selecting_data_split_value`); after the last one the run
// ends with "All done!".
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace zark {

class ControlStore;
class UiPort;

inline constexpr const char* kExportAllDoneMessage = "All done!";

// Where the "Export list" console lines go when set (standard error otherwise).
inline std::function<void(const std::string&)> export_console_sink;

// The loaded split's whole range or, alternating, its middle half, as the
// white lines the batch sets before saving it (offsets in the split,
// inclusive).
struct BatchSelection {
    std::int64_t left = 0, right = 0;
    bool skip = false;  // a later alternating split with no point past its 25%: nothing to save
};
// `split` of a recording whose last split is `last_split`; `origin`: the
// first split of the alternating run.
BatchSelection batch_selection(bool alternating, int split, int origin, int last_split, std::int64_t target_events,
                               std::int64_t event_25, std::int64_t event_75);

// "Export splits list". A list that cannot be read shows "Please check your
// syntax" and starts nothing (false). Otherwise the marked splits go to
// `split_list`, "Export list" and one "Split s flag" line per split go to the
// console, and the run starts (true), even when no split is marked: it then
// ends at its first step.
bool export_all_data_actual(UiPort& ui, ControlStore& c);

// The bookmark run's export of the loaded split: the bookmarks of the list
// range lying wholly in it are written; true when the last one is done.
using BookmarkSplitExport = std::function<bool(UiPort&, ControlStore&)>;

enum class BatchStepResult {
    idle,        // no split-list run
    next_split,  // a split was saved (or skipped); the loop loads the next one
    done,        // the run ended: "All done!"
};

// One step of the split-list run after a split load.
BatchStepResult load_and_save_step(UiPort& ui, ControlStore& c);

// One step of the bookmark run (`export_all_bookmarks_all_splits` with the
// batch flag): the first step asks for the split of the first bookmark of the
// list range ("From bookmark" box, 1 when not a number); each later one runs
// `export_split` over the loaded split and asks for the split of the first
// bookmark of the range that lies beyond it. The run ends, with "All done!",
// when `export_split` reports the last bookmark done or no bookmark is left.
BatchStepResult bookmark_run_step(UiPort& ui, ControlStore& c, const BookmarkSplitExport& export_split);

// "Stats whole file": a run over splits 1 to the box
// `all_file_stats_per_minute_tb` (1 when not a number, held to the
// recording's last split) that collects the statistics of each loaded
// split, per minute when "/ minute and export" is ticked, otherwise by hour,
// with medians when "Include medians?" is ticked; at its end the statistics
// CSV is written and the blocks no loaded split held whole are named. False
// (nothing started) while another run goes on.
bool all_file_stats_actual(UiPort& ui, ControlStore& c);
// True while a statistics run is going on.
bool statistics_run_active();

// The export from one total data point to another: the first split whose
// exported piece holds `start` and the last one whose piece holds `stop`, in
// the alternating run's pieces (the first split of the run from its start to
// its 75%, later ones from past their 25% to their 75%, the recording's last
// split to its end). Split length `e`; `last_split` the recording's last.
struct TotalPointSplits {
    int first = 1, last = 1;
};
TotalPointSplits total_point_splits(std::int64_t start, std::int64_t stop, std::int64_t e, int last_split);

// "Set" beside the start or the stop: the total data point of the left white
// line (the loaded split's first point + the window's left end + the line)
// into the start or the stop box.
void save_total_set_start(ControlStore& c, std::int64_t split_first_point);
void save_total_set_stop(ControlStore& c, std::int64_t split_first_point);
// "Export total Datapoint to total Datapoint": the alternating run over the
// splits from the start's to the stop's, the first split saved from the start
// and the last one up to the stop (both included). A stop before the start
// or a start past the recording starts nothing (false, with a message).
bool save_total_event_button_actual(UiPort& ui, ControlStore& c);
inline constexpr const char* kTotalPointOrderMessage =
    "The stop data point lies before the start data point: nothing was exported.";
inline constexpr const char* kTotalPointOutsideMessage =
    "The start data point lies beyond the recording: nothing was exported.";

// The whole-file expression search (`expression_build_bookmark_whole_file_cb_val_do`
// raised with the batch flag): splits 1, 3, 5, ... (which do not overlap) are
// loaded in turn and the stored expression is searched over each; the run
// ends with "All done!" after the last, or at once after a bad equation.
bool expression_run_active();
BatchStepResult expression_run_step(UiPort& ui, ControlStore& c);
// Stops the whole-file expression search where it stands: the splits
// searched keep what the search marked, no further split is loaded, the
// selection goes back to the split chosen before the run and `search_busy`
// clears (the view's escape square). False when no search was running.
bool stop_expression_run(UiPort& ui);
// The run's flags cleared without "All done!" (after a bad equation, or stopped).
void halt_expression_run(UiPort& ui);

// True while a split-list run is going on.
bool split_list_run_active();
// Starts the bookmark run: the loop's next pass asks for the split of the
// first bookmark of the list range.
void start_bookmark_run();
// True while a bookmark run is going on.
bool bookmark_run_active();

// One step of the run that saves a recording loaded by days ("Split file -
// Go!"): the loaded day is saved whole through the save page's save and the
// next day (split n + 2) is asked for; after the last day the run ends with
// "All done!". A save that cannot write ends the run.
BatchStepResult by_day_run_step(UiPort& ui, ControlStore& c);

// The continuous dead-reckoning run: each split of the alternating run is
// saved over the stretch its instance reckons, the position at the end of
// one split's stretch handed on as the next one's start.
struct DrCarryInput {
    bool first_split = false;        // the instance's first split of the run
    bool inherit = false;            // the instance inherits its start from the split before
    bool end_split = false;          // the run's last split
    bool last_of_recording = false;  // the recording's last split
    std::int64_t e = 0;              // split length (the splits overlap by e / 2)
    std::int64_t target = 0;         // points of the loaded split
    std::int64_t event_25 = 0, event_75 = 0;
    std::int64_t instance_start = 0;  // the instance's first data point (first split)
    std::int64_t previous_stop = 0;   // the stop of the split before, in that split
    std::span<const std::int32_t> fixes;  // channel 19 of the split: fix + 1, 0 without
};
struct DrCarryRange {
    std::int64_t data_start = 0, data_stop = 0;  // the instance's range
    std::int64_t left = 0, right = 0;            // the white lines: the stretch saved
    std::int64_t previous_stop = 0;              // handed to the next split
};
// First split: the instance from its start to 75%, the right white line at
// 75%, or, inheriting, on the first fix from 75% (searched up to 1000 points
// before the end; none: 75%). Later splits: the left line at 25%, or
// inheriting at the stop of the split before; the right line at 75% (to the
// end in the run's last or the recording's last split; inheriting, on the
// first fix from 75%, the last one in the run's last split). The instance
// reckons from the point after the left line, whose position the split before
// handed over, to the right line.
DrCarryRange dr_carry_range(const DrCarryInput& in);

// Starts the split export that `continuous_calc_and_export_to_split_x_dr`
// asked for (`dr_continuous_export_request`): the alternating run from the
// loaded split to the instance's target split, carrying the track from split
// to split and saving each stretch; a statistics request starts the
// statistics run. False (nothing started) when nothing was asked or another
// run goes on.
bool start_continuous_dr_export(UiPort& ui, ControlStore& c);

}  // namespace zark
