// Plausibility of what a file declares. A file can read without fault and
// still not be what it claims: a date centuries away, a rate no logger
// records at, acceleration no sensor measures. The readers collect such
// findings as short phrases and the user decides, once per file, whether to
// take the file all the same.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zark {

class UiPort;

// Years a recording or a time setting may fall in.
inline constexpr int kPlausibleFirstYear = 1990;
inline constexpr int kPlausibleLastYear = 2100;
// The fastest rate any recording format read here declares: the .obx 1000 Hz
// rate code (a logger header gives at most three digits, a .qev rate a byte).
inline constexpr int kMaxPlausibleRateHz = 1000;
// The widest range of the accelerometers of the block formats: the .obx range
// codes reach 24 g (0.000732 g per count of 32768), the .qev codes 16 g. A
// sensor clips at its range, so a real record never holds more.
inline constexpr double kMaxPlausibleAccelerationG = 24.0;

struct CalendarStamp {
    std::int64_t year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// "D/M/YYYY hh:mm:ss" ("D/M/YYYY" without `with_time`).
std::string stamp_text(const CalendarStamp& t, bool with_time = true);

// Nothing when `t` is a real date and time within the plausible years; else
// "<what> is D/M/YYYY hh:mm:ss, not a date and time between 1990 and 2100"
// (without `with_time`: "<what> is D/M/YYYY, not a date between 1990 and 2100",
// the time of day not judged).
std::optional<std::string> date_problem(std::string_view what, const CalendarStamp& t, bool with_time = true);

// Nothing for a rate of 1 to kMaxPlausibleRateHz; else a phrase naming it.
std::optional<std::string> rate_problem(std::int64_t hz);

// Nothing for a time of day of 0-23 h, 0-59 min and 0-59 s; else
// "<what> is at hh:mm:ss, not a time of day".
std::optional<std::string> time_of_day_problem(std::string_view what, std::int64_t hour, std::int64_t minute,
                                               std::int64_t second);

// What a reader found in a file it could read: implausible declarations, and
// where a recording the file cuts short ends.
struct FileFindings {
    std::vector<std::string> problems;
    bool truncated = false;
    std::optional<CalendarStamp> last;  // time of the last whole data point, when the file gives one
};

// Asks whether to take `what` ("recording", "TDO file") despite `problems`:
//   "This <what> does not look plausible:\n- <problem>\n...Load it anyway?"
// (caption "Implausible file", Yes/No). True without a question when there
// are no problems.
bool accept_implausible(UiPort& ui, std::string_view what, const std::vector<std::string>& problems);

// The warning of a recording the file cuts short, shown when the points it
// holds whole are loaded: "The file ends after N complete data points; only
// those are loaded." followed, when the time of the last one is known, by
// " The last of them is dated D/M/YYYY hh:mm:ss."
std::string truncated_recording_message(std::int64_t points, const std::optional<CalendarStamp>& last);
void show_truncated_recording(UiPort& ui, std::int64_t points, const std::optional<CalendarStamp>& last);

}  // namespace zark
