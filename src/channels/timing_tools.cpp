/*
 * Works out small frequency and timing views from the loaded split's channel rows and from the
 * control store's boxes and track bars. The pure helpers take spans and plain values: counting,
 * ordering, frequency formulas and the estimate. The control-facing steps read box texts through
 * box_text, call a helper, then write the results back into boxes, bars and per-load arrays.
 * fft_hist_count fills the counts that fft_hist_segments and fft_hist_readout read. The scrape
 * range Set zeroes vedba_sm_bins_val so that the VeDBA step takes its recount branch.
 */
#include "channels/timing_tools.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "channels/later_steps.h"
#include "channels/per_load_arrays.h"
#include "channels/state.h"
#include "core/channel_catalogue.h"
#include "core/control_store.h"
#include "core/geometry.h"
#include "core/per_load_arrays.h"
#include "core/split_points.h"
#include "core/state.h"
#include "core/text_number.h"
#include "import/state.h"

namespace zark {
namespace {

// The graph_data row holding the manual zero-crossing marks, one value per point of the split.
constexpr int kManualZeroCrossings = 139;

// Every control-facing step reaches the controls through this; with a null store those steps
// return early or use their fallbacks.
ControlStore* store() { return given_controls(); }

// With no store or no such box the fallback is returned, so box_text("hist_max_clamp", "20") gives
// "20" when the box is absent.
std::string box_text(const char* name, std::string_view fallback) {
    const ControlStore* c = store();
    return c && c->has(name) ? c->text(name) : std::string(fallback);
}

}  // namespace

// ---- FFT-sweep histogram ----

int fft_hist_bins_from_text(std::string_view text) {
    const auto v = parse_integer(text);
    // Text that is not a whole number, or is below 1, gives 1 bin; a larger value is cut to
    // kFftHistMaxBins, so "500" gives 300.
    if (!v || *v < 1) return 1;
    return static_cast<int>(std::min<std::int64_t>(*v, kFftHistMaxBins));
}

int fft_hist_clamp_from_text(std::string_view text) {
    const auto v = parse_integer(text);
    // Unlike the bins, a value above 100000 is not cut but falls back to 1, so "200000" gives 1.
    if (!v || *v < 1 || *v > 100000) return 1;
    return static_cast<int>(*v);
}

FftHistogram fft_hist_count(const std::int32_t* values, std::int64_t points, std::int64_t p1, std::int64_t p2,
                            std::string_view bins_text, std::string_view clamp_text, bool lock_to_clamp,
                            std::span<std::int32_t> counts) {
    FftHistogram h;
    h.clamp = fft_hist_clamp_from_text(clamp_text);
    h.bins = fft_hist_bins_from_text(bins_text);
    // Cleared even when nothing is counted, so equal lines leave an empty histogram.
    std::fill(counts.begin(), counts.end(), 0);
    if (p1 == p2 || !values || points <= 0) return h;
    if (p1 > p2) std::swap(p1, p2);
    // The range p1 - 1 ... p2 - 2 for the extremes and p1 - 1 ... p2 - 1 for
    // the counts, kept inside the split (a line at point 0 would read point -1).
    const std::int64_t first = std::clamp<std::int64_t>(p1 - 1, 0, points - 1);
    // The clamps keep last at or after first; for example p1 = 0, p2 = 1 gives first 0,
    // last_extreme 0 and last_count 0, a one-point range.
    const std::int64_t last_extreme = std::clamp<std::int64_t>(p2 - 2, first, points - 1);
    const std::int64_t last_count = std::clamp<std::int64_t>(p2 - 1, first, points - 1);
    const auto [mn, mx] = std::minmax_element(values + first, values + last_extreme + 1);
    h.max = *mx;
    h.min = *mn;
    // The bins always start at 0 whatever the smallest value found, so only the maximum comes from
    // the range, or from the clamp when locked.
    h.min = 0;
    if (lock_to_clamp) h.max = h.clamp;
    // For example, max 20 with 300 bins gives a width of about 0.0667 channel units a bin.
    h.width = (static_cast<double>(h.max) - h.min) / h.bins;
    // A maximum at or below 0 leaves counted false, so drawable() is false.
    if (!(h.width > 0)) return h;
    h.counted = true;
    // counts may be shorter than kFftHistCounts; indices at or past limit are dropped, and so are
    // negative ones from values below 0.
    const int limit = std::min<int>(kFftHistCounts, static_cast<int>(counts.size()));
    for (std::int64_t i = first; i <= last_count; ++i) {
        // With width 0.0667 a value of 10 goes to bin 150; values above a locked maximum land past
        // bin n - 1 but are still counted while below limit.
        int idx = static_cast<int>((values[i] - static_cast<double>(h.min)) / h.width);
        // The largest value lands exactly on bin n, past the n bins drawn: it belongs to the last one.
        if (idx == h.bins && values[i] <= h.max) idx = h.bins - 1;
        if (idx >= 0 && idx < limit) ++counts[idx];
    }
    // Only the first n bins set first, last and scale, so counts past n never raise the scale.
    for (int i = 0; i < h.bins && i < limit; ++i) {
        if (counts[i] == 0) continue;
        if (h.first < 0) h.first = i;
        h.last = i;
        h.scale = std::max(h.scale, counts[i]);
    }
    return h;
}

std::vector<HistSegment> fft_hist_segments(const FftHistogram& h, std::span<const std::int32_t> counts, int width,
                                           int height) {
    std::vector<HistSegment> out;
    // counts must hold n bins because each segment reads bin i + 1.
    if (!h.drawable() || width <= 0 || height <= 0 || counts.size() < std::size_t(h.bins)) return out;
    const double n = h.bins, W = width, H = height, M = h.scale;
    // n bins give n - 1 segments; with H = 100 a bin at the scale M sits at y 0 and an empty bin
    // at y 100.
    for (int i = 0; i + 1 < h.bins; ++i)
        out.push_back({i / n * W, H - counts[i] / M * H, (i + 1) / n * W + 1, H - counts[i + 1] / M * H});
    return out;
}

FftHistReadout fft_hist_readout(const FftHistogram& h, std::span<const std::int32_t> counts, int mouse_x, int width) {
    FftHistReadout r;
    if (width <= 0) return r;
    // For example W = 500, mouse_x = 250 and max 20 give f = 0.1, shown as "0.1 Hz, 10 s".
    const double f = static_cast<double>(mouse_x) / width * h.max / 100.0;
    r.frequency = format_shortest(f) + " Hz, " + (f != 0 && std::isfinite(f) ? format_shortest(1.0 / f) : "–") + " s";
    // The same fraction picks the bin: 250 of 500 with 300 bins is bin 150; a pointer outside the
    // image reads 0.
    const int bin = static_cast<int>(static_cast<double>(mouse_x) / width * h.bins);
    const std::int32_t count =
        bin >= 0 && bin < h.bins && std::size_t(bin) < counts.size() ? counts[std::size_t(bin)] : 0;
    r.value = "Value: " + std::to_string(count);
    return r;
}

FftHistogram fft_hist_display() {
    // The array is grown to the full kFftHistCounts before the span over it is made below.
    if (fft_hist_array.size() < std::size_t(kFftHistCounts)) fft_hist_array.assign(kFftHistCounts, 0);
    const ControlStore* c = store();
    const bool lock = c && c->has("lock_hist_20Hz") && c->checked("lock_hist_20Hz");
    // White-line positions in the split: the left extreme plus each slider's offset.
    const std::int64_t p1 = Left_extreme_value + values_slider_value;
    const std::int64_t p2 = Left_extreme_value + values2_slider_value;
    // The filter track bars reach 10 x the clamp.
    if (ControlStore* s = store(); s && p1 != p2) {
        // A clamp of 20 gives maxima of 200, and a bar above its new maximum is brought down to
        // it.
        const int m = fft_hist_clamp_from_text(box_text("hist_max_clamp", "20"));
        for (const char* name : {"filter_low", "filter_high"}) {
            if (!s->has(name)) continue;
            ControlState& bar = s->at(name);
            bar.maximum = 10 * m;
            bar.value = std::min(bar.value, bar.maximum);
        }
    }
    return fft_hist_count(std::as_const(graph_data).row(36), loaded_split_points(), p1, p2,
                          box_text("fft_hist_bins_tb", "300"), box_text("hist_max_clamp", "20"), lock,
                          std::span<std::int32_t>(fft_hist_array.data(), kFftHistCounts));
}

// ---- Scrape integral ----

double fft_scrape_fft_integral(std::span<const double> scrape, int row_width, int lines, int column_start,
                               int column_stop, int line_start, int line_stop, std::vector<double>& integral) {
    // A negative line count becomes 0; integral always ends up with exactly `lines` entries, all 0
    // when row_width is not positive.
    lines = std::max(lines, 0);
    integral.assign(std::size_t(lines), 0.0);
    if (row_width <= 0) return 0.0;
    const int c0 = std::max(column_start, 0);
    // Columns past the row are cut: with row_width 100, columns 90 ... 120 sum columns 90 ... 99.
    const int c1 = std::min(column_stop, row_width - 1);
    for (int r = 0; r < lines; ++r) {
        const std::size_t row = std::size_t(r) * std::size_t(row_width);
        double sum = 0;
        for (int col = c0; col <= c1; ++col) {
            const std::size_t at = row + std::size_t(col);
            // A row that runs past the end of scrape keeps the partial sum reached so far, 0 when
            // no column was read.
            if (at >= scrape.size()) break;
            sum += scrape[at];
        }
        integral[std::size_t(r)] = sum;
    }
    double total = 0;
    for (int r = std::max(line_start, 0); r <= line_stop && r < lines; ++r) total += integral[std::size_t(r)];
    return total;
}

ScrapeSpan order_scrape_span(ScrapeSpan s) {
    if (s.start < s.stop) return s;
    if (s.stop <= 0) return {0, 1};
    // For example {7, 3} becomes {2, 3}, and a stop at or below 0 gives {0, 1}.
    return {s.stop - 1, s.stop};
}

double scrape_column_frequency(int column, int sweep_width, double sampling_frequency) {
    // A non-positive sweep gives 0 Hz; column 25 of a 100-column sweep at 800 Hz gives 200.
    if (sweep_width <= 0) return 0.0;
    // Multiplied first, so a column that falls on a round frequency shows it
    // without a rounding tail in its box.
    return static_cast<double>(column) * sampling_frequency / sweep_width;
}

namespace {

// The sampling frequency of the box (800 when it holds no positive number).
double scrape_sampling_frequency() {
    const auto f = parse_number(box_text("freq_det_val", "800"));
    return f && *f > 0 && std::isfinite(*f) ? *f : 800.0;
}

// A pair of track bars held apart; a bar put back takes its snapshot with it,
// so the correction is not seen as a further move.
ScrapeSpan held_bars(ControlStore& c, const char* start, const char* stop) {
    // Each bar is written only when its value changes, and the result is read back from the store
    // afterwards.
    const ScrapeSpan s = order_scrape_span({c.value(start), c.value(stop)});
    if (c.value(start) != s.start) c.set_value_and_snapshot(start, s.start);
    if (c.value(stop) != s.stop) c.set_value_and_snapshot(stop, s.stop);
    return {c.value(start), c.value(stop)};
}

}  // namespace

void fft_scrape_bars_moved() {
    ControlStore* c = store();
    if (!c) return;
    // If any of the four bars is missing, the step does nothing.
    for (const char* name : {"fft_scrape_line_start", "fft_scrape_line_stop", "fft_scrape_width_start",
                             "fft_scrape_width_stop"})
        if (!c->has(name)) return;
    const ScrapeSpan lines = held_bars(*c, "fft_scrape_line_start", "fft_scrape_line_stop");
    const ScrapeSpan columns = held_bars(*c, "fft_scrape_width_start", "fft_scrape_width_stop");
    // Without the sweep slider the frequencies assume a sweep 100 columns wide.
    const int sweep = c->has("fft_scrape_sweep_width_slider") ? c->value("fft_scrape_sweep_width_slider") : 100;
    const double f = scrape_sampling_frequency();
    if (c->has("fft_scrape_width_start_freq_tb"))
        c->set_text("fft_scrape_width_start_freq_tb", format_shortest(scrape_column_frequency(columns.start, sweep, f)));
    if (c->has("fft_scrape_width_stop_freq_tb"))
        c->set_text("fft_scrape_width_stop_freq_tb", format_shortest(scrape_column_frequency(columns.stop, sweep, f)));
    if (c->has("fft_scrape_columns_tb"))
        c->set_text("fft_scrape_columns_tb", std::to_string(columns.stop - columns.start + 1));
    // Every line below the line bar's maximum, as far as the integral's row reaches.
    std::vector<double> integral;
    // The row width is fft_scrape_width_val, set by the width Set button; the returned sum covers
    // lines.start ... lines.stop only.
    const double sum = fft_scrape_fft_integral(fft_scrape_array, fft_scrape_width_val,
                                               c->at("fft_scrape_line_start").maximum, columns.start, columns.stop,
                                               lines.start, lines.stop, integral);
    auto& arena = per_load_arena();
    // The per-load row is zeroed and then filled from the front; integral entries past its length
    // are dropped.
    if (arena.exists(channels_arrays::fft_integral)) {
        auto row = arena.get<double>(channels_arrays::fft_integral);
        std::fill(row.begin(), row.end(), 0.0);
        std::copy_n(integral.begin(), std::min(integral.size(), row.size()), row.begin());
    }
    if (c->has("fft_scrape_integral_sum_tb")) c->set_text("fft_scrape_integral_sum_tb", format_shortest(sum));
}

void fft_scrape_width_set_Click() {
    // Inclusive width whatever the sliders' order, so 40 and 10 give 31; it is cut to INT32_MAX to
    // fit the int field.
    const std::int64_t width = std::abs(values2_slider_value - values_slider_value) + 1;
    fft_scrape_width_val = static_cast<int>(std::min<std::int64_t>(width, INT32_MAX));
    if (ControlStore* c = store(); c && c->has("fft_scrape_width_tb"))
        c->set_text("fft_scrape_width_tb", std::to_string(fft_scrape_width_val));
}

void button20_Click() {
    const auto v = parse_number(box_text("fft_scrape_mesh_alpha_tb", "1.0"));
    // Any finite number is taken as typed; an infinite or NaN parse also falls back to 1.0.
    fft_scrape_mesh_alpha_val = v && std::isfinite(*v) ? static_cast<double>(*v) : 1.0;
}

void button18_Click() {
    ControlStore* c = store();
    if (!c) return;
    struct Limit {
        const char* box;
        const char* bar;
        // When set, the bar is pulled down to the new maximum instead of being reset to 1.
        bool window;
    };
    for (const Limit l : {Limit{"fft_min_maximum", "fft_slider_min", false}, Limit{"fft_max_maximum", "fft_slider_max", false},
                          Limit{"fft_window_maximum", "fft_window", true}}) {
        if (!c->has(l.box) || !c->has(l.bar)) continue;
        const auto typed = parse_integer(c->text(l.box));
        // Text outside 1 ... INT32_MAX becomes 300 and is written back, so each box shows the
        // maximum actually used.
        const int maximum = typed && *typed >= 1 && *typed <= INT32_MAX ? static_cast<int>(*typed) : 300;
        c->set_text(l.box, std::to_string(maximum));
        ControlState& bar = c->at(l.bar);
        if (bar.value > maximum) bar.value = l.window ? maximum : 1;
        bar.maximum = maximum;
    }
}

void fft_scrape_range_set_Click() {
    std::int64_t a = Left_extreme_value + values_slider_value;
    std::int64_t b = Left_extreme_value + values2_slider_value;
    if (a > b) std::swap(a, b);
    // These are the range bounds that the VeDBA recount reads.
    fft_scrape_range_start_val = static_cast<int>(a);
    fft_scrape_range_stop_val = static_cast<int>(b);
    ControlStore* c = store();
    if (!c) return;
    if (c->has("fft_scrape_range_start_tb")) c->set_text("fft_scrape_range_start_tb", std::to_string(a));
    if (c->has("fft_scrape_range_stop_tb")) c->set_text("fft_scrape_range_stop_tb", std::to_string(b));
    // Equal lines only fill the boxes, since the histogram needs a non-empty range.
    if (a == b) return;
    if (c->has("show_vedba_smoothed_hist_cb")) c->set_visible("show_vedba_smoothed_hist_cb", true);
    for (const char* name : {"fft_scrape_width_set", "fft_scrape_sweep_width_slider"})
        if (c->has(name)) c->set_enabled(name, true);
    vedba_sm_bins_val = 0;  // forces a recount
    // Because vedba_sm_bins_val is now 0, the bin bar's value differs from it (unless that value
    // is 0), which takes the recount branch.
    vedba_smoothed_hist_calculate_draw();
}

// ---- Smoothed-VeDBA histogram ----

std::array<int, 5> order_vedba_thresholds(std::array<int, 5> t) {
    // Walks down from the fourth threshold so that a low value pulls down all those before it: {5,
    // 9, 3, 8, 6} becomes {3, 3, 3, 6, 6}.
    for (int k = 3; k >= 0; --k) t[k] = std::min(t[k], t[k + 1]);
    return t;
}

std::array<int, 5> hold_vedba_threshold(std::array<int, 5> t, int k) {
    if (k < 0 || k > 4) return t;
    // The upper neighbour is applied first and the lower one second, so when the neighbours cross
    // the lower one wins: {6, 5, 4} with k = 1 gives 6.
    if (k < 4 && t[k] > t[k + 1]) t[k] = t[k + 1];
    if (k > 0 && t[k] < t[k - 1]) t[k] = t[k - 1];
    return t;
}

std::array<std::int32_t, 2> vedba_hist_count(const std::int32_t* values, std::int64_t points, std::int64_t start,
                                             std::int64_t stop, int bins, double maximum,
                                             std::span<std::int32_t> counts) {
    std::fill(counts.begin(), counts.end(), 0);
    const int limit = std::min<int>(kFftHistCounts, static_cast<int>(counts.size()));
    // Without a positive finite maximum or at least one bin nothing is counted, but the counts are
    // still cleared and the extremes still taken.
    if (values && maximum > 0 && std::isfinite(maximum) && bins >= 1) {
        for (std::int64_t i = std::max<std::int64_t>(start, 0); i <= stop && i < points; ++i) {
            // For example, value 8192 with maximum 2 and 101 bins gives 8192 / 4096 / 2 x 100 =
            // 100, the last bin.
            const double idx = values[i] / 4096.0 / maximum * (bins - 1);
            if (idx >= 0 && idx < limit) ++counts[static_cast<std::size_t>(idx)];
        }
    }
    const int used = std::clamp(bins, 1, limit);
    if (counts.empty()) return {0, 0};
    // The extremes cover the first `bins` counts, held within 1 ... limit, and are returned as
    // {largest, smallest}.
    const auto [mn, mx] = std::minmax_element(counts.begin(), counts.begin() + used);
    return {*mx, *mn};
}

void vedba_smoothed_hist_calculate_draw() {
    ControlStore* c = store();
    if (!c) return;
    static const char* const kThreshold[5] = {"vedba_sm_1", "vedba_sm_2", "vedba_sm_3", "vedba_sm_4", "vedba_sm_5"};
    // Each threshold's value after the last step; a bar that differs from its snapshot has moved
    // since then.
    int* const snapshot[5] = {&vedba_sm_1_val, &vedba_sm_2_val, &vedba_sm_3_val, &vedba_sm_4_val, &vedba_sm_5_val};
    for (const char* name : kThreshold)
        if (!c->has(name)) return;
    std::array<int, 5> t{};
    for (int k = 0; k < 5; ++k) t[k] = c->value(kThreshold[k]);
    // Without a bin bar the stored count is used, so no recount happens.
    const int bins = c->has("vedba_sm_bins") ? c->value("vedba_sm_bins") : vedba_sm_bins_val;
    if (bins != vedba_sm_bins_val) {
        vedba_sm_bins_val = bins;
        auto& arena = per_load_arena();
        if (arena.exists(channels_arrays::vedba_smooth_hist_array)) {
            // The range comes from the last range Set, and the counts go into the per-load
            // histogram array.
            const auto extremes = vedba_hist_count(std::as_const(graph_data).row(ch::vedba_smoothed), loaded_split_points(),
                                                   fft_scrape_range_start_val, fft_scrape_range_stop_val, bins,
                                                   vedba_smoothed_max_val,
                                                   arena.get<std::int32_t>(channels_arrays::vedba_smooth_hist_array));
            vedba_hist_smoothed_max_val = extremes[0];
            vedba_hist_smoothed_min_val = extremes[1];
        }
        if (c->has("vedba_sm_bins_zoom")) c->set_value_and_snapshot("vedba_sm_bins_zoom", bins);
        vedba_sm_bins_zoom_val = bins;
        if (c->has("vedba_sm_bins_tb")) c->set_text("vedba_sm_bins_tb", std::to_string(bins));
        for (int k = 0; k < 5; ++k)
            if (t[k] != *snapshot[k] && vedba_sm_bins_zoom_val > 0) t[k] /= vedba_sm_bins_zoom_val;
        t = order_vedba_thresholds(t);
    } else {
        for (int k = 0; k < 5; ++k)
            if (t[k] != *snapshot[k]) t = hold_vedba_threshold(t, k);
    }
    for (int k = 0; k < 5; ++k) {
        // Each value is written together with its snapshot and then read back, so the next step
        // sees no move.
        c->set_value_and_snapshot(kThreshold[k], t[k]);
        *snapshot[k] = c->value(kThreshold[k]);
    }
    request_later_step(LaterStep::redraw);
}

// ---- Manual zero crossings ----

void add_manual_zero_crossing() {
    const std::int64_t p = Left_extreme_value + values_slider_value;
    // A position outside the split changes nothing and asks for no redraw.
    if (p < 0 || p >= loaded_split_points()) return;
    graph_data.set(kManualZeroCrossings, p, graph_data.at(kManualZeroCrossings, p) == 1 ? 0 : 1);
    redraw_screen = true;
}

void clear_manual_zero_crossings() {
    const std::int64_t n = loaded_split_points();
    // A null row leaves nothing to clear, but a redraw is still asked for.
    if (std::int32_t* r = graph_data.row(kManualZeroCrossings)) std::fill(r, r + n, 0);
    redraw_screen = true;
}

// ---- Sampling-frequency estimate ----

double estimated_sampling_frequency(const std::int32_t* decimal_seconds, const std::int32_t* seconds,
                                    const std::int32_t* minutes, std::int64_t points) {
    if (!decimal_seconds || !seconds || !minutes) return 0;
    // The search starts at point 1, so a zero at point 0 is never used as i.
    std::int64_t i = 1;
    while (i < points && decimal_seconds[i] != 0) ++i;
    if (i >= points) return 0;
    // For example i = 10 and a matching zero at j = 3610 give (3610 - 10) / 3600 = 1.
    for (std::int64_t j = i + 1; j < points; ++j)
        if (decimal_seconds[j] == 0 && seconds[j] == seconds[i] && minutes[j] == minutes[i])
            return static_cast<double>(j - i) / 3600.0;
    return 0;
}

void determine_actual_sampling_frequency() {
    const auto& g = std::as_const(graph_data);
    const double f = estimated_sampling_frequency(g.row(ch::decimal_seconds), g.row(ch::second), g.row(ch::minute),
                                                  loaded_split_points());
    ControlStore* c = store();
    // An estimate of 0 leaves the box and its label untouched.
    if (f <= 0 || !c) return;
    if (c->has("estimated_sampling_freq_tb")) {
        c->set_text("estimated_sampling_freq_tb", format_shortest(f));
        c->set_visible("estimated_sampling_freq_tb", true);
    }
    if (c->has("estimated_sampling_freq_label")) c->set_visible("estimated_sampling_freq_label", true);
}

// ---- Audio-trigger channel ----

void create_audio_triggers_channel(std::span<const int> triggers, bool present, std::int64_t split_first_point) {
    const std::int64_t n = loaded_split_points();
    // Without triggers a row no one wrote since the load is all zeros already.
    if (!present && !graph_data.row_written(ch::audio_trigger)) return;
    std::int32_t* r = graph_data.row(ch::audio_trigger);
    if (!r) return;
    // With triggers present the row is cleared first, so trigger numbers from an earlier run do
    // not remain.
    std::fill(r, r + n, 0);
    if (!present) return;
    // Window edges in whole-recording points: the left edge is included and the right edge
    // excluded.
    const std::int64_t lo = Left_extreme_value + split_first_point;
    const std::int64_t hi = Right_extreme_value + split_first_point;
    for (std::size_t k = 0; k < triggers.size(); ++k) {
        const std::int64_t t = triggers[k];
        const std::int64_t at = t - split_first_point;
        // The third trigger in the list writes 3; triggers outside the window or past the split
        // are skipped.
        if (t >= lo && t < hi && at >= 0 && at < n) r[at] = static_cast<std::int32_t>(k + 1);
    }
}

void create_audio_triggers_channel() {
    // Text that is not a whole number, and any split number below 1, both give split 1.
    const std::int64_t split = parse_integer(box_text("split_loaded_tb", "1")).value_or(1);
    create_audio_triggers_channel(audio_triggers, audio_triggers_present,
                                  split_start(std::max<std::int64_t>(1, split), initial_events_per_file));
}

}  // namespace zark
