// Small views and tools on the frequency and timing side of the analysis: the
// histogram of the FFT-sweep channel between the white lines, the scrape
// integral, the smoothed-VeDBA histogram with five ordered thresholds, manual
// zero crossings, the sampling-frequency estimate and the audio-trigger channel.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zark {

// ---- FFT-sweep histogram ----
inline constexpr int kFftHistMaxBins = 300;
inline constexpr int kFftHistCounts = 1000;

// Bins from the bin box: 1 when not a whole number (or below 1), at most 300.
int fft_hist_bins_from_text(std::string_view text);
// The clamp m from its box: 1 when not a whole number.
int fft_hist_clamp_from_text(std::string_view text);

struct FftHistogram {
    bool counted = false;   // the white lines differ and the bin width is positive
    int bins = 0;           // n
    int clamp = 1;          // m; the filter track bars' maxima become 10 x m
    std::int32_t min = 0;   // hist_min_val
    std::int32_t max = 0;   // hist_max_val
    double width = 0;       // bin width in channel units
    int first = -1, last = -1;  // first and last non-empty bin among the n
    std::int32_t scale = 0;     // M: the largest count among the n bins
    bool drawable() const { return counted && scale > 0; }
};

// Counts channel 36 (`values`, `points` long) between white-line positions p1
// and p2 (swapped when needed) into `counts` (1,000 bins, all cleared first).
FftHistogram fft_hist_count(const std::int32_t* values, std::int64_t points, std::int64_t p1, std::int64_t p2,
                            std::string_view bins_text, std::string_view clamp_text, bool lock_to_clamp,
                            std::span<std::int32_t> counts);

// One line of the histogram's outline in image pixels.
struct HistSegment {
    double x0, y0, x1, y1;
};
// The outline: for each bin i < n - 1 a line from (i / n x W, H - c[i] / M x H)
// to ((i + 1) / n x W + 1, H - c[i + 1] / M x H). None when nothing is drawable.
std::vector<HistSegment> fft_hist_segments(const FftHistogram& h, std::span<const std::int32_t> counts, int width,
                                           int height);

// The read-out at pixel column `mouse_x` of an image `width` wide: the first
// line is f " Hz, " 1 / f " s" with f = mouse_x / W x hist_max_val / 100 ("–"
// in place of 1 / f when f is 0), the second "Value: " and the count of the
// bin under the pointer.
struct FftHistReadout {
    std::string frequency;
    std::string value;
};
FftHistReadout fft_hist_readout(const FftHistogram& h, std::span<const std::int32_t> counts, int mouse_x, int width);

// The histogram of the loaded split between the white lines, from the
// controls' boxes, into fft_hist_array.
FftHistogram fft_hist_display();

// ---- Scrape integral ----
// For every scrape line r below `lines`, integral[r] = the sum of row r of the
// scrape array (rows of `row_width` values) over columns [start, stop],
// bounded by the row width and the array's length. Returns the sum of the
// integrals over lines [line_start, line_stop] (bounded by the lines worked out).
double fft_scrape_fft_integral(std::span<const double> scrape, int row_width, int lines, int column_start,
                               int column_stop, int line_start, int line_stop, std::vector<double>& integral);

// The line and width track bars held apart: a start at or above its stop goes
// to one below the stop (the stop goes to 1 when both sit at 0).
struct ScrapeSpan {
    int start = 0, stop = 0;
};
ScrapeSpan order_scrape_span(ScrapeSpan s);
// A width column's frequency: column / sweep width x sampling frequency.
double scrape_column_frequency(int column, int sweep_width, double sampling_frequency);

// The loop's step when a line or width track bar moved: both pairs held
// apart, the columns' frequencies and count shown, then the integral of every
// scrape line below the line track bar's maximum into `fft_integral` and the
// sum over the chosen lines into `fft_scrape_integral_sum_tb`.
void fft_scrape_bars_moved();

// Width "Set": the distance between the white lines + 1 becomes the scrape
// width (`fft_scrape_width_val`, shown in `fft_scrape_width_tb`).
void fft_scrape_width_set_Click();

// Mesh "Set": the mesh opacity from its box, 1.0 when not a number.
void button20_Click();

// "Set" of the FFT slider limits: the three maximum boxes (300 when not a
// whole number of at least 1, written back) become the track bars' maxima; a
// minimum or maximum bar beyond its new maximum goes to 1, the window bar to
// its new maximum. The caller resets the graphics.
void button18_Click();

// Range "Set" of the scrape settings: the white lines' points in the split,
// the smaller first, into the range values and their boxes; when the lines
// differ "Histogram VeDBA" is shown and the VeDBA histogram counted afresh.
void fft_scrape_range_set_Click();

// ---- Smoothed-VeDBA histogram ----
// The thresholds pushed into order 1 <= 2 <= ... <= 5, each lowered to the next.
std::array<int, 5> order_vedba_thresholds(std::array<int, 5> t);
// Threshold k (0 ... 4) held between its neighbours.
std::array<int, 5> hold_vedba_threshold(std::array<int, 5> t, int k);
// Counts channel 111 over [start, stop] into `counts` (1,000 bins, cleared):
// bin (int)(value / 4096 / maximum x (bins - 1)). Nothing is counted when the
// maximum is not positive. Returns the largest and smallest of the first `bins`.
std::array<std::int32_t, 2> vedba_hist_count(const std::int32_t* values, std::int64_t points, std::int64_t start,
                                             std::int64_t stop, int bins, double maximum,
                                             std::span<std::int32_t> counts);
// The loop's step: a recount when the bin track bar changed, otherwise the
// moved thresholds held between their neighbours.
void vedba_smoothed_hist_calculate_draw();

// ---- Manual zero crossings (channel 139) ----
// "Add manual zero crossing": at the left white line 1 becomes 0, anything else 1.
void add_manual_zero_crossing();
// "Clear all manual crossings": 0 over the split.
void clear_manual_zero_crossings();

// ---- Sampling-frequency estimate ----
// (j - i) / 3600 with i the first point from 1 on whose decimal seconds
// (channel 40) are 0 and j the next such point with the same second and
// minute; 0 when no such j exists within the split.
double estimated_sampling_frequency(const std::int32_t* decimal_seconds, const std::int32_t* seconds,
                                    const std::int32_t* minutes, std::int64_t points);
// The once-per-load step: the box and its label shown with the estimate when
// one exists; best_guess_frequency_done is set by the caller in any case.
void determine_actual_sampling_frequency();

// ---- Audio-trigger channel (178) ----
// Clears channel 178 and writes k + 1 at t - s for every trigger k whose
// whole-recording point t lies in [L + s, R + s).
void create_audio_triggers_channel(std::span<const int> triggers, bool present, std::int64_t split_first_point);
void create_audio_triggers_channel();

}  // namespace zark
