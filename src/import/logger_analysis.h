// Analysis of a logger recording before it is loaded: settles the layout and
// sensors from the two header sectors, counts the valid data points, builds
// the whole-recording time table, collects audio triggers and the logger's own
// GPS fixes, and fills the start page's read-outs (import/state.h).
#pragma once

#include <cstdint>
#include <span>

#include "platform/ui_port.h"

namespace zark {

enum class AnalysisOutcome {
    analysed,          // data points counted and time-stamped
    unable_to_open,    // "Unable to open file"
    too_short,         // shorter than the two header sectors
    dud_file,          // both markers 0 in the first record or sector
    no_data,           // no complete record or sector after the headers
    allocation_failed, // the time table could not be had
    gps_recovery,      // GPS recovery: only the GPS area was read
    refused,           // the user declined an implausible file, or it holds no valid record:
                       // the earlier analysis results are back as they were
};

// Analyses the file named by analysis_controls.textBox2. Messages and the
// "Kobbin Vantalog?" question go through `ui`; events are pumped every 50000
// data points.
AnalysisOutcome analyse_textfile(UiPort& ui);

// Position of the second byte inside a record-mode record (minute and hour follow).
int record_time_position();

// Byte offsets inside a data sector of the second byte of each record of the
// selected sector layout (record 0 takes its time from the sector header).
// Empty in record mode.
std::span<const int> sector_second_offsets();

// Sets analysis_controls.xfiles to the number of split lengths that cover the
// data points in textBox4: the smallest n with n x E >= N, E from eventsperfile
// (1000000 when that text is not a positive whole number).
void recalc_file_count();

// Split length typed in eventsperfile, 1000000 when it is not a positive whole number.
std::int64_t events_per_file_value();

}  // namespace zark

namespace zark {

// "Set" beside the detected rate: global_sampling_freq takes the whole number
// in freq_det_val; false (nothing changed) when the box holds no whole number above 0.
bool set_acc_sampled_frequency();

// "Set" on the Keller depth panel: the range is 30 bar, then 100, 30 or 10 bar
// for each ticked radio button in that order (the last ticked one wins); the
// panel is hidden.
void keller_depth_choice_set(bool choice_100, bool choice_30, bool choice_10);

}  // namespace zark
