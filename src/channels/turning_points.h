// Turning points: the sign-change detector over a differential row between
// the white lines (marks, gap histogram and rate), their conversion to Marked
// Events, and the heading change-point detector used by dead reckoning.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace zark {

struct SignChangeSettings {
    double deviation_percent = 10;  // threshold in percent of the largest |d|
    int width = 10;                 // points allowed below the threshold before the sign flips silently
    int broaden = 1;                // width of the marks
    int bins = 50;                  // gap histogram bins
    bool negative = false;          // "Identify -ve turning points": changes towards non-negative (mark -2)
    bool positive = false;          // "Identify +ve turning points": changes towards negative (mark +2)
    bool fix_max = false;           // keep `previous_max` as the largest |d|
    double previous_max = 0;
    double frequency = 1;           // sampling frequency (points per second)
};

struct SignChangeResult {
    double max_abs = 0;
    double threshold = 0;
    int marks = 0;          // centres found (|mark| > 1)
    bool histogram = false; // false when fewer than two marks or all gaps are equal
    int min_gap = 0, max_gap = 0;
    int max_count = 0, peak_at = 0;
    double mean = 0, stddev = 0;  // count-weighted rate per second and its population deviation
};

// Marks written into marks[a, b] (cleared first): +-2 at turning points,
// doubled to +-4 by broadening, with +-1 neighbours within broaden / 2
// (clipped to the row). hist receives the gap histogram (cleared, at least
// `bins` long). a and b are clamped to the row.
SignChangeResult find_sign_change_turning_points(std::span<const float> d, std::int64_t a, std::int64_t b,
                                                 const SignChangeSettings& s, std::span<std::int32_t> marks,
                                                 std::vector<std::int32_t>& hist);

// Writes Marked Events from the marks: a negative mark writes m, a positive
// one m + 1 (m clamped to 0 ... 8); with `clear_first` every point is first
// set to 0. Every non-zero mark converts, the broadened band included.
void convert_turning_points_to_marked_events(std::span<const std::int32_t> marks, int m, bool clear_first,
                                             std::span<std::int32_t> events);

// Heading change points over heading channel values (degrees x 4096):
// dispersion -2 ln rho over windows of W points, change points at the middle
// of each stretch above the average, and the turns above `angle_threshold`
// degrees marked in `detected` with their angle. Spans hold n values.
struct HeadingChangePoints {
    std::vector<std::int32_t> change_points;  // chgpt_array
    double average = 0;                       // average_circ_sd
    int detected = 0;
};
// The change points and average dispersion of the last computation.
inline std::vector<std::int32_t> chgpt_array;
inline float average_circ_sd = 0;
// The heading change points were computed for the loaded split.
inline bool turning_point_data_ready = false;

// Keeps at most one heading turning point per second: consecutive marks in
// `detected` whose points share a second of day (second_of_day(i)) form a
// group, and of a group of two or more only the mark with the largest
// dispersion stays (the first on ties). The split's last group is left as it
// is. Returns the marks removed.
int keep_one_turning_point_per_second(std::span<bool> detected, std::span<const float> dispersion,
                                      const std::function<std::int64_t(std::int64_t)>& second_of_day);

// Writes the heading turning points as Marked Events of value v. Events equal
// to v in the visible window [left, right] are cleared first; then the marked
// points get v: only those inside the window when `window_only`, else every
// marked point of the split.
void mark_turning_point_events(std::span<const bool> detected, std::int32_t v, bool window_only, std::int64_t left,
                               std::int64_t right, std::span<std::int32_t> events);

// Sizes the working rows the heading change points keep for rows of n
// points, and first writes their pages, on a thread of its own: the first
// pass finds them mapped. What the pass gives is unchanged.
void make_heading_change_point_rows_ready_beside(std::int64_t n);
// Waits until those rows are ready (the pass waits for them itself).
void wait_for_heading_change_point_rows_ready();

// The positions of a pair of mark rows (detected, detected_angle) that may
// hold a mark: every other position holds false and 0.
using TurningMarkPositions = std::vector<std::int32_t>;

// The heading change points described above. It keeps working storage from
// one call to the next (and reads the running sums kept with the heading's
// unit vectors): one thread at a time. With `marks_at` the caller vouches
// that `detected` and `detected_angle` hold false and 0 everywhere but at
// the positions it lists (none for rows just handed out cleared): only
// those are cleared and the turns written, so the rows' untouched pages
// stay unbacked; the list then holds the turns written, and the listed
// positions past the rows' end (not touched). Without it the rows are
// cleared whole.
HeadingChangePoints calculate_heading_change_points(std::span<const std::int32_t> heading, int window,
                                                    double angle_threshold, std::span<float> dispersion,
                                                    std::span<bool> detected, std::span<float> detected_angle,
                                                    TurningMarkPositions* marks_at = nullptr);

}  // namespace zark
