// "Export windows" on the GPS page: for every GPS fix of a range, the data
// points of the view window the point-to-point display puts around it, one
// block of text rows per fix, each block followed by an empty line, in
// <folder>/<partial>_GPS windows_<suffix>.txt.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "export/save_columns.h"

namespace zark {

class ControlStore;
class UiPort;

// The fixes exported: the range boxes' numbers (a text that is not a number
// reads as the first, respectively last, fix in memory), the start raised to
// the first fix in memory and the stop lowered to the last one. The windows
// are those of fixes first + 1 .. stop (while k < stop).
struct GpsWindowRange {
    int first = 0, stop = 0;
};
GpsWindowRange gps_window_export_range(std::string_view start_text, std::string_view stop_text, int first_in_memory,
                                       int last_in_memory);

// The columns of the window export: the save's choice with "Total Event no."
// and "Event no.", no behaviour and no fly-wire copy columns, and the
// pressure columns under this file's own names.
SavePlan gps_window_plan(const SaveChoice& choice, SaveColumnContext ctx);
// The header names of the data multisession's master file: those of the
// window export, with the behaviour and fly-wire copy columns the save has,
// the smoothed pressure of the non-Keller list named "Pressure sm".
std::vector<std::string> multisession_master_headers(const SaveChoice& choice, const SaveColumnContext& ctx);

enum class GpsWindowsStatus { written, nothing_loaded, no_fixes, declined, creation_failed };
struct GpsWindowsOutcome {
    GpsWindowsStatus status = GpsWindowsStatus::written;
    std::filesystem::path path;
    int windows = 0;
    std::int64_t rows = 0;
};

// Runs the export from the GPS page's boxes: the save range is set to the
// white-line selection with the extremes, each window is shown in turn (the
// window's events serviced) and written; channel 46 of every written point
// becomes 255. The range boxes show the clamped range afterwards.
GpsWindowsOutcome export_gps_windows(UiPort& ui, ControlStore& c);

inline constexpr const char* kGpsWindowsNoFixesMessage =
    "No GPS fixes are in memory: load and synchronise GPS data before exporting windows.";

}  // namespace zark
