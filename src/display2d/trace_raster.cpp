// The three raster renderers (every point, every s-th point, one averaged
// value per pixel column) and the settings they read.
#include "display2d/trace_raster.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "vis/behavioural_cascade.h"
#include "core/control_store.h"
#include "core/display_state.h"
#include "core/state.h"
#include "core/text_number.h"
#include "display2d/state.h"
#include "display2d/trace_kinds.h"
#include "display2d/trace_raster_internal.h"
#include "markers/state.h"
#include "orientation/state.h"

namespace zark {

// ---- Settings ----

int trace_setting_default(std::string_view name) {
    // Defaults for names that have no stored value. The tests run in order and the first match
    // wins, so a name such as "slider_scale1_max" gets 50 from this first test and never reaches
    // the generic "_max" rule below.
    if (name.starts_with("slider_scale") || name.ends_with("_amp_slider") || name.ends_with("_amplitude_slider") ||
        name == "light_slider_val" || name == "battery_slider_val" || name == "on_board_mag_vec_sum_amp" ||
        name == "graph_gps_vel_amp")
        return 50;
    // Image-selection boxes: any name ending in "_1" that contains "sel" (for example "hpr_sel_1"
    // or "diffsel_1") defaults to ticked, and the "_2" partner falls through to 0. An unset stem
    // therefore draws on image 1 only.
    if (name.ends_with("_1") && name.find("sel") != std::string_view::npos) return 1;
    if (name == "winsel_acc_1" || name == "display_2d_traces_cb") return 1;
    if (name == "pam_amplitude_scale_tb") return 100;
    // Four names share one test. Only "data_resolution_averaging" gets 2; the other three get 1.
    if (name == "diff_amp_mag" || name == "diff_amp" || name == "data_resolution" ||
        name == "data_resolution_averaging")
        return name == "data_resolution_averaging" ? 2 : 1;
    if (name == "zoom_panel_zoom_slider") return 500;
    // This is checked before the generic "_max" rule below, so this maximum defaults to 100 rather
    // than 1000.
    if (name == "grid_lines_grad_max") return 100;
    // Any other maximum defaults to 1000, so mid_of returns 500 for an offset whose maximum was
    // never read.
    if (name.ends_with("_max")) return 1000;
    // Everything else, including every check box not named above, defaults to 0 (off).
    return 0;
}

// A stored value always wins. The default only applies while the name is absent, for example after
// read_trace_settings erased an unparsable text box.
int TraceSettings::get(std::string_view name) const {
    auto it = values.find(std::string(name));
    return it == values.end() ? trace_setting_default(name) : it->second;
}

// One settings object, shared by every renderer. It is built on first use and lives for the whole
// program.
TraceSettings& trace_settings() {
    static TraceSettings s;
    return s;
}

// Later writes win. The polled controls are stored first, then every row, so a name present in
// both ends up with the row's value.
void read_trace_settings(const ControlStore& c, TraceSettings& s) {
    // The polled controls without a row of their own (the trace boxes such as
    // "CB1" and "accx"); those with a row are read with it below.
    for (std::size_t i = 0; i < c.polled_count(); ++i) {
        const ControlState& state = c.polled(i);
        s.set(c.polled_name(i), state.value);
        // A polled track bar gets its "_max" entry only when its maximum is positive. Otherwise
        // any earlier or default maximum is left in place.
        if (state.kind == ControlKind::track_bar && state.maximum > 0)
            s.set(std::string(c.polled_name(i)) + "_max", state.maximum);
    }
    for (const ControlRow& row : c.rows()) {
        const ControlState& state = c.at(row.name);
        if (row.kind == ControlKind::text_box) {
            // A text box is parsed as a number, clamped to ±1e9, then truncated toward zero to an
            // int: "12.7" stores 12 and "-3.9" stores -3. Text that does not parse, or parses to
            // infinity or NaN, removes the entry so get() falls back to the default.
            const std::optional<double> d = parse_number(state.text);
            if (d && std::isfinite(*d)) s.set(row.name, static_cast<int>(std::clamp(*d, -1e9, 1e9)));
            else s.values.erase(std::string(row.name));
        } else if (row.kind == ControlKind::check_box || row.kind == ControlKind::track_bar ||
                   row.kind == ControlKind::combo_box) {
            // Check boxes store 0 or 1, combo boxes their selected index and track bars their
            // position. A row track bar stores its maximum even when it is 0, in which case mid_of
            // for it returns 0.
            s.set(row.name, state.value);
            // A track bar's maximum: the middle of the auto-ranged rules' offsets.
            if (row.kind == ControlKind::track_bar) s.set(std::string(row.name) + "_max", state.maximum);
        } else if (row.kind == ControlKind::checked_list_box) {
            // Item k's tick as "name[k]", the number of items as "name#".
            const std::string name(row.name);
            // A list of n items stores "name#" = n and "name[0]" to "name[n-1]" as 0 or 1.
            s.set(name + "#", static_cast<int>(state.items.size()));
            for (std::size_t k = 0; k < state.items.size(); ++k)
                s.set(name + "[" + std::to_string(k) + "]", state.ticked(k) ? 1 : 0);
        }
    }
}

namespace {

// The sink stays empty until set_trace_message_sink is called. Callers test it before calling, so
// an unset sink just drops the message.
std::function<void(const std::string&)>& message_sink() {
    static std::function<void(const std::string&)> sink;
    return sink;
}
// Counts how many times the short-data message was raised, read back through
// averaging_messages_shown().
int g_averaging_messages = 0;
// While this is true the short-data message is not raised again. It is cleared by a fitting
// averaging display and by make_trace_images.
bool g_averaging_short = false;  // the last averaging call found too little data

}  // namespace

void set_trace_message_sink(std::function<void(const std::string&)> sink) { message_sink() = std::move(sink); }
int averaging_messages_shown() { return g_averaging_messages; }

TraceImages& trace_images() {
    static TraceImages images;
    return images;
}

// Sizes below 1 become 1, so every image has at least one pixel.
void make_trace_images(int width, int height) {
    const int w = std::max(1, width), h = std::max(1, height);
    TraceImages& t = trace_images();
    // Images already of their size are zeroed where they are: their memory is
    // in use already, where new images would fault in every page again.
    const auto make = [](cv::Mat& m, int rows, int cols) {
        // cv::Mat::create only reallocates when the size or type differs. setTo then zeroes the
        // image either way.
        m.create(rows, cols, CV_8UC3);
        m.setTo(cv::Scalar::all(0));
    };
    // The two trace images, the fly-wire image and the overlay all share the requested size.
    for (cv::Mat* m : {&t.image1, &t.image2, &t.flywire, &t.overlay1}) make(*m, h, w);
    // The zoom panel is always 500 by 500, whatever the trace size.
    make(t.zoom_panel, 500, 500);
    // New images count as a new start, so the next short averaging display may raise its message
    // again.
    g_averaging_short = false;
    // The bands' rows for this image height.
    bookmark_start = 61;
    bookmark_stop = 161;
    marked_events_start = h / 2 + 30 + h / 4;
    marked_events_stop = h / 2 - 30 + h / 4;
    bc_events_start = h / 3 - 10;
    bc_events_stop = h / 3 + 10;
}

void clear_trace_images(bool black, bool white_background) {
    // Images are filled white only when `black` is false and a white background is chosen;
    // otherwise they are black. The overlay and zoom panel are left as they are, and empty images
    // are skipped.
    const cv::Scalar fill = (!black && white_background) ? cv::Scalar(255, 255, 255) : cv::Scalar(0, 0, 0);
    TraceImages& t = trace_images();
    for (cv::Mat* m : {&t.image1, &t.image2, &t.flywire})
        if (!m->empty()) m->setTo(fill);
}

namespace raster {

// The points the renderers may read: the smaller of the target event count and the points held in
// graph_data, and never negative.
std::int64_t points_held() { return std::max<std::int64_t>(0, std::min(target_events, graph_data.points())); }

const std::int32_t* channel_row(int channel) { return std::as_const(graph_data).row(channel); }

// Reads outside the held points return 0 instead of touching graph_data.
std::int32_t value_at(int channel, std::int64_t i) {
    return i >= 0 && i < points_held() ? graph_data.at(channel, i) : 0;
}

// Colour c takes entries 3c, 3c+1 and 3c+2 of the scheme table, in that order, as the Scalar's
// three channels. A negative c or one past the table gives black.
cv::Scalar scheme(int c) {
    if (c < 0 || 3 * c + 2 >= static_cast<int>(colourscheme_2d_array.size())) return {0, 0, 0};
    const auto& a = colourscheme_2d_array;
    return cv::Scalar(a[3 * c], a[3 * c + 1], a[3 * c + 2]);
}

cv::Scalar marked_event_colour(int e) {
    // Event e takes entry e - 1 (red, green, blue); events past the table take its last entry.
    const int k = std::clamp(e - 1, 0, static_cast<int>(marked_events_colours_array.size()) - 1);
    const auto& c = marked_events_colours_array[static_cast<std::size_t>(k)];
    return cv::Scalar(c[2], c[1], c[0]);
}

// Coordinates are kept within ±kFar so they always fit an int for OpenCV's drawing calls.
int clamp_coordinate(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -kFar, kFar)); }
int clamp_coordinate(double v) {
    // NaN is the only value not equal to itself, so a NaN coordinate becomes 0 rather than an
    // undefined conversion.
    if (!(v == v)) return 0;
    return static_cast<int>(std::clamp(v, -static_cast<double>(kFar), static_cast<double>(kFar)));
}

// Draws at once unless thin-line reduction applies. Thin vertical segments are held back so that a
// column of touching segments is drawn as one line. Slanted segments are drawn directly and leave
// any held run open.
void Pen::add_other(int x1, int y1, int x2, int y2) {
    if (!image || image->empty()) return;
    if (!reduce || thickness != 1) {
        cv::line(*image, {x1, y1}, {x2, y2}, colour, std::max(1, thickness));
        return;
    }
    if (x1 == x2) {
        // A thin vertical segment covers exactly the rows between its ends;
        // touching segments of one column join into one.
        const int lo = std::min(y1, y2), hi = std::max(y1, y2);
        // Joins only in the same column, and only when the new span overlaps the held one or
        // touches it within one row. For example, a held run of rows 10 to 20 plus a new span of
        // 21 to 30 becomes 10 to 30, while a span of 23 to 30 starts a new run.
        if (open && column == x1 && lo <= high + 1 && hi >= low - 1) {
            low = std::min(low, lo);
            high = std::max(high, hi);
            return;
        }
        // A span that does not join is the start of a new run, so the held one is drawn first.
        flush();
        open = true;
        column = x1;
        low = lo;
        high = hi;
        return;
    }
    cv::line(*image, {x1, y1}, {x2, y2}, colour, 1);
}

// Draws the held vertical run, if any. This must be called once after the last add, or the final
// run is lost. `open` is only set after the image check in add_other, so image is valid here.
void Pen::flush() {
    if (!open) return;
    open = false;
    cv::line(*image, {column, low}, {column, high}, colour, 1);
}

// Example: with 1000 points held, a left extreme of -5 and a right extreme of 2000 give L = 0, R =
// 999 and range = 1000. With no data, L = R = 0 and range = 1, which the display functions reject
// through their T < 2 test.
Window current_window() {
    Window w;
    // A window reaching past the data is drawn over the data it holds.
    w.T = points_held();
    const std::int64_t last = std::max<std::int64_t>(0, w.T - 1);
    w.L = std::clamp<std::int64_t>(Left_extreme_value, 0, last);
    w.R = std::clamp<std::int64_t>(Right_extreme_value, 0, last);
    w.range = w.R - w.L + 1;
    return w;
}

// A null stem always means image 1. Otherwise the stem's "_1" and "_2" settings choose the images,
// so the result may hold both, one or none; with none, stroke_row draws nothing.
std::vector<cv::Mat*> targets(TraceImages& images, const TraceSettings& s, const char* stem) {
    std::vector<cv::Mat*> t;
    if (stem == nullptr) {
        t.push_back(&images.image1);
        return t;
    }
    const std::string base(stem);
    if (s.on(base + "_1")) t.push_back(&images.image1);
    if (s.on(base + "_2")) t.push_back(&images.image2);
    return t;
}

// Takes the min and max of row over [from, to), divides them by divisor and derives the span used
// by the auto-ranged rules. With `half`, the span is |max - min - 0.5|.
Stats stats_of(const std::int32_t* row, std::int64_t from, std::int64_t to, double divisor, bool half) {
    Stats st;
    if (row == nullptr || to <= from) {
        // A null row or an empty range leaves min and max untouched and only sets norm.
        st.norm = half ? 0.5 : 1.0;
        return st;
    }
    // Seeding from row[from] requires from to be a valid index; the range check above guarantees
    // it is not past `to`.
    std::int32_t lo = row[from], hi = row[from];
    for (std::int64_t i = from; i < to; ++i) {
        lo = std::min(lo, row[i]);
        hi = std::max(hi, row[i]);
    }
    st.min = lo / divisor;
    st.max = hi / divisor;
    st.norm = std::fabs(st.max - st.min - (half ? 0.5 : 0.0));
    // A flat window gets a fixed norm of 0.5 or 1. A half span that works out to zero becomes 1:
    // for example, min 1.0 and max 1.5 give |0.5 - 0.5| = 0, so norm = 1. No rule ever divides by
    // zero.
    if (st.max == st.min) st.norm = half ? 0.5 : 1.0;
    if (st.norm == 0) st.norm = 1.0;
    return st;
}

}  // namespace raster

using namespace raster;

namespace {

// The y rule of one trace: a pure function of the value.
struct Rule {
    // linear uses integer scaling, analogue a float formula divided by 200, mag_axis a double
    // formula about an axis offset, and fixed_y a flat line at height - offset for every value.
    enum Kind { linear, analogue, mag_axis, fixed_y } kind = linear;
    std::int64_t height = 0, offset = 0, amp = 0, sign = 1, pre = 1, mul = 1, div = 4096, extra = 0;
    double famp = 0, axis_offset = 0;
    bool invert4096 = false;
    // Maps one sample to an image row. Larger values give smaller rows, so traces rise up the
    // image.
    int y(std::int64_t v) const {
        switch (kind) {
        case linear: {
            // The common divisor is a constant, so its division is cheap.
            const std::int64_t n = (pre == 1 ? v : v / pre) * amp * sign * mul;
            return clamp_coordinate(height + extra - offset - (div == 4096 ? n / 4096 : n / div));
        }
        case analogue: {
            // The inverted form reads 4096 - v, so a value of 4096 draws where 0 would and the
            // reverse.
            const double x = invert4096 ? 4096.0 - static_cast<double>(v) : static_cast<double>(v);
            return clamp_coordinate(static_cast<double>(static_cast<float>(height - offset) -
                                                        static_cast<float>(x) * static_cast<float>(famp) / 200.0f));
        }
        case mag_axis:
            // The axis offset is removed before scaling. famp is the slider value divided by 10,
            // and the product is divided by 4096.
            return clamp_coordinate(static_cast<double>(height - offset) -
                                    (static_cast<double>(v) - axis_offset) * famp / 4096.0);
        case fixed_y: return clamp_coordinate(height - offset);
        }
        // Only reached by a kind outside the enum.
        return 0;
    }
};

// An auto-ranged rule: y from the value through a double formula.
template <class F> struct AutoRule {
    F f;
    // The value reaches the formula as a double, and the result is clamped. A NaN result, for
    // example 0/0 from a formula, lands on row 0.
    int y(std::int64_t v) const { return clamp_coordinate(f(static_cast<double>(v))); }
};
template <class F> AutoRule<F> auto_rule(F f) { return AutoRule<F>{f}; }

// Walks of the three renderers: which points, where, and which value pairs.
struct RawWalk {
    Window w;
    int W = 0;
    std::int64_t step = 1;
    bool undersampled = false;
    // The averaging renderer walks its columns: point i is column i, its
    // values the rows of the column means.
    const std::vector<std::int32_t>* averaged = nullptr;
    // In the averaging renderer only the table's channels have rows. The first table row holding
    // the channel wins (channel 67 appears three times), and any other channel returns null, so
    // its trace is skipped.
    const std::int32_t* row(int channel) const {
        if (!averaged) return channel_row(channel);
        for (int r = 0; r < kAverageRows; ++r)
            if (average_row_channel(r) == channel) return averaged->data() + static_cast<std::size_t>(r) * W;
        return nullptr;
    }
    int x(std::int64_t i) const {
        if (averaged) return static_cast<int>(i);
        // Example: with L = 100, range = 1001 and W = 500, point 100 maps to column 0, point 102
        // to column 1 and point 1100 to column 500, one past the last column. Ranges of 1 are
        // divided by 1, not 0.
        return clamp_coordinate(static_cast<double>(i - w.L) / static_cast<double>(std::max<std::int64_t>(1, w.range - 1)) *
                                W);
    }
};

// x of a walk asked for points in rising order: the column and the first
// point of the next column are kept, so points inside a column cost no
// division. Every answer equals walk.x(i).
struct Columns {
    // Each pass needs its own instance, because the cache assumes rising points.
    const RawWalk* walk;
    std::int64_t from = 1, until = 0;  // points [from, until) lie in column `column`
    int column = 0;
    // The starting from = 1, until = 0 is an empty range, so the first call always seeks.
    int at(std::int64_t i) {
        if (i >= from && i < until) return column;
        return seek(i);
    }
    // The cached range starts at the seek point itself and ends at the first point of the next
    // column.
    int seek(std::int64_t i) {
        column = walk->x(i);
        from = i;
        // Averaged walks and one-point windows put each point in a column of its own, so only the
        // asked point is cached.
        if (walk->averaged || walk->w.range <= 1) {
            until = i + 1;
            return column;
        }
        // First point of the next column: estimated, then settled exactly.
        std::int64_t g = walk->w.L + static_cast<std::int64_t>(std::ceil(static_cast<double>(column + 1) *
                                                                        static_cast<double>(walk->w.range - 1) / walk->W));
        // The cached range always holds at least the asked point.
        g = std::max(g, i + 1);
        while (g > i + 1 && walk->x(g - 1) > column) --g;
        while (walk->x(g) <= column) ++g;
        until = g;
        return column;
    }
};

// Draws one row of values with a rule onto each target image, as bars, dots or joined segments
// depending on the solid_lines box and the trace's Solid kind.
template <class RuleT>
void stroke_row(const std::vector<cv::Mat*>& images, const cv::Scalar& colour, Solid solid, const TraceSettings& s,
                const RawWalk& walk, const std::int32_t* row, const RuleT& rule, std::int64_t from = -1,
                std::int64_t to = -1) {
    if (images.empty()) return;
    const std::int64_t T = walk.w.T;
    // No row (for example a channel missing from the averaging table) or no data draws nothing.
    if (row == nullptr || T <= 0) return;
    const std::int64_t first = std::max<std::int64_t>(0, from < 0 ? walk.w.L : from);
    const std::int64_t step = std::max<std::int64_t>(1, walk.step);
    // Every point reads its neighbour (s points on), so the walk stops there.
    std::int64_t end = to < 0 ? (walk.undersampled ? walk.w.R - step + 1 : walk.w.R) : to;
    // The cap at T - step keeps row[i + step] inside the data. Example: T = 1000, R = 999 and step
    // 10 in the undersampled renderer give end = 990, so the last point is 989 and reads point
    // 999.
    end = std::min(end, T - step);
    const bool solid_on = s.on("solid_lines");
    // Bars grow from the row of value 0 under the same rule, not from the image bottom.
    const int zero = rule.y(0);
    for (cv::Mat* image : images) {
        // One pen per image holds that image's pending vertical run. A fresh Columns cache is made
        // per image because every image starts again at `first`.
        Pen pen{image, colour, s.thickness, s.reduce_dense_columns};
        Columns columns{&walk};
        if (solid_on && solid == Solid::bar) {
            for (std::int64_t i = first; i < end; i += step) {
                const int x1 = columns.at(i);
                pen.add(x1, zero, x1, rule.y(row[i]));
            }
        } else if (solid_on && solid == Solid::point) {
            for (std::int64_t i = first; i < end; i += step) {
                const int x1 = columns.at(i);
                const int y1 = rule.y(row[i]);
                pen.add(x1, y1, x1, y1);
            }
        } else if (first < end) {
            // Each segment's second point is the next one's first.
            int y1 = rule.y(row[first]);
            for (std::int64_t i = first; i < end; i += step) {
                const int y2 = rule.y(row[i + step]);
                pen.add(columns.at(i), y1, columns.at(i + 1), y2);
                y1 = y2;
            }
        }
        // Draws the last held run before moving to the next image.
        pen.flush();
    }
}

template <class RuleT>
void stroke_channel(const std::vector<cv::Mat*>& images, const cv::Scalar& colour, Solid solid, const TraceSettings& s,
                    const RawWalk& walk, int channel, const RuleT& rule, std::int64_t from = -1,
                    std::int64_t to = -1) {
    // The row comes through the walk, so the averaging renderer draws the column means of the
    // channel instead of its raw data.
    stroke_row(images, colour, solid, s, walk, walk.row(channel), rule, from, to);
}

// Amplitude and offset are read from the settings by name. div and sign are given by the caller.
Rule linear_rule(const TraceSettings& s, int H, const char* amp, const char* off, std::int64_t div,
                 std::int64_t sign = 1) {
    Rule r;
    r.height = H;
    r.amp = s.get(amp);
    r.offset = s.get(off);
    r.div = div;
    r.sign = sign;
    return r;
}

struct LinearTrace {
    const char* box;
    // Lets one check box drive several traces: the three "CB1_CH" rows each also need their own
    // axis box.
    const char* box2;  // a second box that must be ticked too, or nullptr
    int channel;
    std::int64_t divisor;
    const char* amp;
    const char* off;
    int colour;  // scheme colour; -1 white
    // Stem passed to targets(); nullptr means image 1 only.
    const char* sel;
    Solid solid;
};

// Draws nothing unless the box, and the second box if there is one, are ticked. The trace covers
// the whole window.
void draw_linear(TraceImages& images, const TraceSettings& s, const RawWalk& walk, const LinearTrace& t, int H) {
    if (!s.on(t.box) || (t.box2 && !s.on(t.box2))) return;
    const cv::Scalar colour = t.colour < 0 ? cv::Scalar(255, 255, 255) : scheme(t.colour);
    stroke_channel(targets(images, s, t.sel), colour, t.solid, s, walk, t.channel,
                   linear_rule(s, H, t.amp, t.off, t.divisor), -1, -1);
}

// The traces of the table drawn the same way in every renderer, in order.
constexpr LinearTrace kAngles[] = {
    {"CB1_pitch", nullptr, 140, 4096, "slider_scale1_pitch", "slider1_offset_pitch", 45, "hpr_sel", Solid::bar},
    {"CB1_roll", nullptr, 61, 4096, "slider_scale1_roll", "slider1_offset_roll", 82, "hpr_sel", Solid::line},
    {"pitch_smoothed_cb", nullptr, 67, 4096, "slider_scale1_pitch", "slider1_offset_pitch", 85, "hpr_sel", Solid::bar},
    {"roll_smoothed_cb", nullptr, 68, 4096, "slider_scale1_roll", "slider1_offset_roll", 86, "hpr_sel", Solid::bar},
    {"heading_smoothed_cb", nullptr, 69, 40960, "heading_amplitude_slider", "PRH_offset_slider", 87, "hpr_sel",
     Solid::bar},
    {"heading_cb", nullptr, 133, 40960, "heading_amplitude_slider", "PRH_offset_slider", 81, "hpr_sel", Solid::bar},
    {"aav_cb", nullptr, 114, 80 * 4096, "aav_amplitude_slider", "aav_offset_slider", 83, nullptr, Solid::bar},
    {"battery_cb", nullptr, 38, 4096, "battery_slider_val", "battery_offset_slider", 37, "battsel", Solid::bar},
};
// Drawn right after the activity trace in every renderer.
constexpr LinearTrace kAfterActivity[] = {
    {"graph_ang_vel_cb", nullptr, 119, 4096, "ang_vel_amp_slider", "ang_vel_offset_slider", -1, nullptr, Solid::bar},
    {"CB1_CH", "accxch", 130, 4096, "slider_scale_CH_1", "slider1_offset_CH", 77, "winsel_acc", Solid::bar},
    {"CB1_CH", "accych", 131, 4096, "slider_scale_CH_1", "slider1_offset_CH", 78, "winsel_acc", Solid::bar},
    {"CB1_CH", "acczch", 132, 4096, "slider_scale_CH_1", "slider1_offset_CH", 79, "winsel_acc", Solid::bar},
};
// The Euler rows divide by 100 × 4096, so they are 100 times less sensitive to the same slider
// than the gyro rows.
constexpr LinearTrace kGyro[] = {
    {"graph_gyro_cb", nullptr, 163, 4096, "gyro_amplitude_slider", "gyro_offset_slider", 94, nullptr, Solid::line},
    {"graph_gyro_cb", nullptr, 164, 4096, "gyro_amplitude_slider", "gyro_offset_slider", 95, nullptr, Solid::line},
    {"graph_gyro_cb", nullptr, 165, 4096, "gyro_amplitude_slider", "gyro_offset_slider", 96, nullptr, Solid::line},
    {"graph_euler_cb", nullptr, 166, 409600, "euler_amplitude_slider", "euler_offset_slider", 97, nullptr, Solid::line},
    {"graph_euler_cb", nullptr, 167, 409600, "euler_amplitude_slider", "euler_offset_slider", 98, nullptr, Solid::line},
    {"graph_euler_cb", nullptr, 168, 409600, "euler_amplitude_slider", "euler_offset_slider", 99, nullptr, Solid::line},
};
constexpr LinearTrace kVecSums[] = {
    {"CB1_sm_amp", nullptr, 143, 4096, "slider_scale1", "slider1_offset", 104, "winsel_acc", Solid::line},
    {"CB1_sm_amp_plus", nullptr, 159, 4096, "slider_scale1", "slider1_offset", 92, "winsel_acc", Solid::line},
    {"CB1_amp", nullptr, 145, 4096, "slider_scale1", "slider1_offset", 68, "winsel_acc", Solid::line},
    {"CB1_amp_plus", nullptr, 158, 4096, "slider_scale1", "slider1_offset", 91, "winsel_acc", Solid::line},
};
constexpr LinearTrace kVedbaFamily[] = {
    {"CB6", nullptr, 9, 4096, "slider_scale6", "slider6_offset", 25, "vedbasel", Solid::bar},
    {"vedba_smooth_cb", nullptr, 111, 4096, "slider_scale6", "slider6_offset", 26, "vedbasel", Solid::bar},
    {"vesba_cb", nullptr, 28, 4096, "slider_scale6c", "slider6a_offset", 27, "vesbasel", Solid::bar},
    {"vesba_smoothed_cb", nullptr, 65, 4096, "slider_scale6c", "slider6a_offset", 101, "vesbasel", Solid::bar},
    {"animal_stat_cb", nullptr, 47, 4096, "slider_scale6b", "slider6c_offset", 28, "animgsel", Solid::bar},
    {"animal_g_smoothed_cb", nullptr, 66, 4096, "slider_scale6b", "slider6c_offset", 102, "animgsel", Solid::bar},
    {"odba_cb", nullptr, 57, 4096, "slider_scale6d", "slider6b_offset", 29, "odbasel", Solid::bar},
    {"odba_smooth_cb", nullptr, 128, 4096, "slider_scale6d", "slider6b_offset", 103, "odbasel", Solid::bar},
};

// Auto-ranged rules use O - mid, so an offset slider at the middle of its range (500 with the
// default maximum of 1000) adds no offset.
int mid_of(const TraceSettings& s, const char* offset) { return s.get(std::string(offset) + "_max") / 2; }

// The traces every renderer draws with the raw renderer's rules, given the walk.
void draw_trace_set(TraceImages& images, const TraceSettings& s, const RawWalk& walk, bool averaging_set) {
    // Every trace is scaled to image 1's height.
    const int H = images.image1.rows;
    const std::int64_t L = walk.w.L, R = walk.w.R;
    // The window statistics cover [L, min(R, T)), so point R itself is not counted.
    const std::int64_t to = std::min(R, walk.w.T);
    if (!averaging_set)
    {
        // The undersampled renderer may draw the angles as circular plots.
        const PointWalk points{walk.w, walk.W, walk.step, walk.undersampled};
        const bool circular = walk.undersampled && s.on("pitch_roll_heading_2d_circular_cb");
        // The first five angle traces. When the circular plot is off or declines (returns false),
        // the linear trace is drawn instead. draw_circular_angle is not called at all when
        // `circular` is false.
        for (int k = 0; k < 5; ++k)
            if (!(circular && draw_circular_angle(images, s, points, k))) draw_linear(images, s, walk, kAngles[k], H);
        // The Kalman-filtered heading beside the smoothed one: their
        // difference about 180 degrees, then the filtered heading itself.
        if (s.on("kalman_filter_smoothed_heading_cb") && s.on("heading_smoothed_cb")) {
            const std::int32_t* kalman = walk.row(160);
            const std::int32_t* smoothed = walk.row(69);
            if (kalman && smoothed) {
                // Thousandths of a degree, so the row keeps whole numbers.
                std::vector<std::int32_t> difference(static_cast<std::size_t>(std::max<std::int64_t>(0, walk.w.T)));
                const std::int64_t last = std::min(R + 1, walk.w.T);
                for (std::int64_t i = std::max<std::int64_t>(0, L); i < last; ++i) {
                    // Example: a Kalman value 10 × 4096 above the smoothed one gives d = 190,
                    // stored as 190000. Only one wrap is applied: 370 becomes 10 and -20 becomes
                    // 340.
                    double d = (static_cast<double>(kalman[i]) - smoothed[i]) / 4096.0 + 180.0;
                    if (d > 360.0) d -= 360.0;
                    else if (d < 0.0) d += 360.0;
                    difference[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(std::lround(d * 1000.0));
                }
                const double A = s.get("heading_amplitude_slider"), O = s.get("PRH_offset_slider");
                stroke_row(targets(images, s, "hpr_sel"), cv::Scalar(180, 180, 180), Solid::bar, s, walk,
                           difference.data(), auto_rule([=](double v) { return H - O - A * (v / 1000.0) / 5.0; }));
                // Divisor 1: the raw Kalman value is multiplied by the amplitude with no 4096
                // scaling.
                Rule r = linear_rule(s, H, "heading_amplitude_slider", "PRH_offset_slider", 1);
                stroke_row(targets(images, s, "hpr_sel"), cv::Scalar(180, 50, 255), Solid::bar, s, walk, kalman, r);
            }
        }
        // The plain heading is drawn after the Kalman traces, so it lies over them.
        if (!(circular && draw_circular_angle(images, s, points, 5))) draw_linear(images, s, walk, kAngles[5], H);
        for (int k = 6; k < 8; ++k) draw_linear(images, s, walk, kAngles[k], H);
    }
    else {
        // Smoothed pitch and roll and the battery only.
        draw_linear(images, s, walk, kAngles[2], H);
        draw_linear(images, s, walk, kAngles[3], H);
        draw_linear(images, s, walk, kAngles[7], H);
    }
    if (s.on("activity_cb")) {
        Rule r = linear_rule(s, H, "slider_scale_activity", "slider6_offset", 40960);
        // Values are divided by 10 before the amplitude and the 40960 divisor are applied.
        r.pre = 10;
        stroke_channel(targets(images, s, "actvsel"), scheme(71), Solid::bar, s, walk, 146, r);
    }
    for (const LinearTrace& t : kAfterActivity) draw_linear(images, s, walk, t, H);
    // Acceleration: raw, smoothed, dynamic per axis.
    if (s.on("CB1")) {
        // The separation moves the smoothed traces up by S rows (extra = -S) and the dynamic ones
        // down by S rows, while the raw traces keep their place.
        const std::int64_t S = s.get("slider1_separate");
        const char* axes[3][3] = {{"accx", "accxs", "accdx"}, {"accy", "accys", "accdy"}, {"accz", "acczs", "accdz"}};
        const char* inverts[3] = {"CB1_invert_x_cb", "CB1_invert_y_cb", "CB1_invert_z_cb"};
        const int channels[3][3] = {{0, 14, 29}, {1, 15, 30}, {2, 16, 31}};
        const int colours[3][3] = {{0, 3, 46}, {1, 4, 47}, {2, 5, 48}};
        for (int a = 0; a < 3; ++a) {
            // The invert box of an axis flips all three of its traces about their zero row.
            const std::int64_t sign = s.on(inverts[a]) ? -1 : 1;
            for (int k = 0; k < 3; ++k) {
                if (!s.on(axes[a][k])) continue;
                Rule r = linear_rule(s, H, "slider_scale1", "slider1_offset", 4096, sign);
                r.extra = k == 1 ? -S : (k == 2 ? S : 0);
                stroke_channel(targets(images, s, "winsel_acc"), scheme(colours[a][k]), Solid::bar, s, walk,
                               channels[a][k], r);
            }
        }
    }
    if (!averaging_set) {
        // At least 1. The default of 100 with the divisor 1000 × 4096 gives the same scale as a
        // plain 4096 divisor.
        const std::int64_t T = std::max(1, s.get("pam_amplitude_scale_tb"));
        for (auto [box, ch, col] : {std::tuple{"graph_PAM", 162, 93}, std::tuple{"graph_PPAM_smoothed", 170, 100}}) {
            if (!s.on(box)) continue;
            Rule r = linear_rule(s, H, "pam_amplitude_slider", "pam_offset_slider", 4096000);
            r.mul = T;
            // The PAM traces always go to image 1 only.
            stroke_channel(targets(images, s, nullptr), scheme(col), Solid::line, s, walk, ch, r);
        }
        for (const LinearTrace& t : kGyro) draw_linear(images, s, walk, t, H);
        draw_differential_traces(images, s, PointWalk{walk.w, walk.W, walk.step, walk.undersampled});
        // Cumulative heading, only between the white lines when the left lies left of the right.
        if (s.on("cumulative_heading_cb") && s.left_white_line < s.right_white_line && !walk.undersampled) {
            Rule r = linear_rule(s, H, "cumulative_heading_amp_slider", "cumulative_heading_offset_slider", 4096);
            r.pre = 50;
            stroke_channel(targets(images, s, nullptr), scheme(88), Solid::line, s, walk, 71, r,
                           L + s.left_white_line, std::min(to, L + s.right_white_line));
        }
    }
    // Vectorial sums of acceleration speed and of the magnetometer.
    if (s.on("CB2c"))
        stroke_channel(targets(images, s, "spdmagsel"), scheme(52), Solid::bar, s, walk, 123,
                       linear_rule(s, H, "slider_scale2c", "slider2c_offset", 4096));
    {
        // Channel 137's statistics are taken only when one of the two traces that use them is
        // ticked; otherwise a default Stats is captured and never used.
        const Stats m = s.on("CB2d") || s.on("CB2d_sm") ? stats_of(walk.row(137), L, to, 4096.0, false) : Stats{};
        const double A = s.get("on_board_mag_vec_sum_amp"), O = s.get("on_board_mag_vec_sum_offset");
        const double mid = mid_of(s, "slider2c_offset");
        auto magvec = auto_rule([=](double v) {
            // Centres the window's range of channel 137 on the middle row, with each norm span
            // taking A rows.
            return H / 2 + (m.max - m.min) / 2 - (O - mid) - ((v / 4096.0 - m.min) / m.norm) * A;
        });
        if (s.on("CB2d")) stroke_channel(targets(images, s, "spdmagsel"), scheme(53), Solid::point, s, walk, 137, magvec);
        if (s.on("CB2d_sm"))
            stroke_channel(targets(images, s, "spdmagsel"), scheme(54), Solid::point, s, walk, 138, magvec);
        // The difference trace uses the same amplitude and offset sliders as a plain linear rule.
        if (s.on("CB2d_diff"))
            stroke_channel(targets(images, s, "spdmagsel"), scheme(55), Solid::bar, s, walk, 142,
                           linear_rule(s, H, "on_board_mag_vec_sum_amp", "on_board_mag_vec_sum_offset", 4096));
    }
    // Magnetometry: all axes on image 1, then on image 2.
    if (s.on("CB2")) {
        // Tenths: a slider value of 50 gives famp = 5.
        const double A = s.get("slider_scale2") / 10.0;
        const char* raw[3] = {"magx", "magy", "magz"};
        const char* diff[3] = {"diffmagx", "diffmagy", "diffmagz"};
        const char* smooth[3] = {"magxsmth", "magysmth", "magzsmth"};
        const char* median[3] = {"mag_x_med", "mag_y_med", "mag_z_med"};
        const double axis_offset[3] = {static_cast<double>(magxoff), static_cast<double>(magyoff),
                                       static_cast<double>(magzoff)};
        const bool abs_diffs = s.on("abs_diffs");
        // Each image checks its own magsel box directly, rather than through targets().
        for (int image = 1; image <= 2; ++image) {
            if (!s.on(image == 1 ? "magsel_1" : "magsel_2")) continue;
            std::vector<cv::Mat*> one{image == 1 ? &images.image1 : &images.image2};
            for (int a = 0; a < 3; ++a) {
                // One rule per axis, reused. Each trace below resets axis_offset before drawing,
                // so the order of the four traces does not matter.
                Rule r;
                r.kind = Rule::mag_axis;
                r.height = H;
                r.offset = s.get("slider2_offset");
                r.famp = A;
                if (s.on(raw[a])) {
                    r.axis_offset = axis_offset[a];
                    stroke_channel(one, scheme(6 + a), Solid::bar, s, walk, 3 + a, r);
                }
                // Differences are drawn only by the raw renderer. The amplitude is multiplied by
                // diff_amp_mag (negative values count as 0) and restored afterwards for the traces
                // that follow. abs_diffs selects channels 70 to 72 instead of 64 to 66.
                if (!averaging_set && !walk.undersampled && s.on(diff[a])) {
                    r.axis_offset = 0;
                    r.famp = A * std::max(0, s.get("diff_amp_mag"));
                    stroke_channel(one, scheme(64 + a), Solid::bar, s, walk, (abs_diffs ? 70 : 64) + a, r);
                    r.famp = A;
                }
                if (s.on(smooth[a])) {
                    r.axis_offset = 0;
                    stroke_channel(one, scheme(9 + a), Solid::bar, s, walk, 108 + a, r);
                }
                if (s.on(median[a])) {
                    r.axis_offset = axis_offset[a];
                    stroke_channel(one, scheme(15 + a), Solid::bar, s, walk, 53 + a, r);
                }
            }
        }
    }
    // Temperature, altitude and pressure, auto-ranged over the window.
    {
        // Channel 6 in hundredths, scaled to the window's range.
        const Stats t = s.on("CB3") ? stats_of(walk.row(6), L, to, 100.0, false) : Stats{};
        const double A = s.get("slider_scale3"), O = s.get("slider3_offset"), mid = mid_of(s, "slider3_offset");
        if (s.on("CB3"))
            stroke_channel(targets(images, s, "tempsel"), scheme(s.white_background ? 18 : 19), Solid::line, s, walk, 6,
                           auto_rule([=](double v) {
                               // Puts the window's maximum A / 2 rows above the middle row,
                               // shifted by the offset slider.
                               return H / 2 + (O - mid) + A * 0.5 * (t.max - t.min) / t.norm -
                                      ((v / 100.0 - t.min) / t.norm) * A;
                           }));
    }
    // The window statistics are taken only for a trace that uses them.
    const bool pressure_traces = s.on("CB4") || s.on("smooth_pressure_cb") || s.on("median_pressure_cb");
    const Stats p = pressure_traces ? stats_of(walk.row(7), L, to, 100000.0, true) : Stats{};
    const double A4 = s.get("slider_scale4"), O4 = s.get("slider4_offset"), mid4 = mid_of(s, "slider4_offset");
    const bool inverted = s.on("inv_pressure_cb");
    // The altitude colour is scheme 20 with its first and third channels swapped, so it differs
    // from the pressure trace in the same colour.
    if (s.on("altitude_cb")) {
        const Stats a = stats_of(walk.row(33), L, to, 100.0, false);
        cv::Scalar c = scheme(20);
        std::swap(c[0], c[2]);
        stroke_channel(targets(images, s, "presssel"), c, Solid::line, s, walk, 33, auto_rule([=](double v) {
                           return H / 2 - A4 * 0.5 * (a.max - a.min) / a.norm - (O4 - mid4) -
                                  ((v / 100.0 - a.min) / a.norm) * A4;
                       }));
    }
    if (s.on("CB4"))
        stroke_channel(targets(images, s, "presssel"), scheme(20), Solid::line, s, walk, 7, auto_rule([=](double v) {
                           const double q = (v / 100000.0 - p.min) / p.norm;
                           // The inverted form turns the trace over about the middle row, so
                           // higher pressure draws lower on the image.
                           return inverted ? H / 2 - ((p.max - p.min) * 0.5 / p.norm * A4 + (O4 - mid4) - q * A4)
                                           : H / 2 + (p.max - p.min) * 0.5 / p.norm * A4 - (O4 - mid4) - q * A4;
                       }));
    for (const LinearTrace& t : kVecSums) draw_linear(images, s, walk, t, H);
    // Smoothed and median pressure against the range of channel 7; a flat
    // channel 7 (no range to divide by) draws them on the centre row.
    {
        // Divides by the raw range d rather than p.norm, unlike the CB4 trace.
        const double d = p.max - p.min;
        auto rule = auto_rule([=](double v) {
            // H / 2 is integer division, so an odd height gives the row just above the true
            // middle.
            if (d == 0) return static_cast<double>(H / 2);
            const double q = (v / 100000.0 - p.min) / d * A4;
            return inverted ? H / 2 - (d * 0.5 - (O4 - mid4) - q) : H / 2 + d * 0.5 - (O4 - mid4) - q;
        });
        if (s.on("smooth_pressure_cb"))
            stroke_channel(targets(images, s, "presssel"), scheme(21), Solid::line, s, walk, 32, rule);
        if (s.on("median_pressure_cb"))
            stroke_channel(targets(images, s, "presssel"), scheme(22), Solid::line, s, walk, 52, rule);
    }
    // Both analogue channels share one amplitude and offset, and the single invert box turns both
    // over.
    for (auto [box, ch, col] : {std::tuple{"CB5", 8, 23}, std::tuple{"CB5b", 141, 24}}) {
        if (!s.on(box)) continue;
        Rule r;
        r.kind = Rule::analogue;
        r.height = H;
        r.offset = s.get("slider5_offset");
        r.famp = s.get("slider_scale5");
        r.invert4096 = s.on("CB5b_invert");
        stroke_channel(targets(images, s, "anlgsel"), scheme(col), Solid::line, s, walk, ch, r);
    }
    {
        // Channel 156's statistics are taken in thousandths with the half span, and only when a
        // variance trace is to be drawn.
        const Stats v = !averaging_set && (s.on("variance_show_cb") || s.on("variance_sm_show_cb"))
                            ? stats_of(walk.row(156), L, to, 1000.0, true)
                            : Stats{};
        const double A = s.get("variance_amplitude_slider"), O = s.get("variance_offset_slider"),
                     mid = mid_of(s, "variance_offset_slider");
        auto rule = auto_rule([=](double x) {
            return H + A * 0.5 * (v.max - v.min) / v.norm - (O - mid) - ((x / 1000.0 - v.min) / v.norm) * A;
        });
        if (!averaging_set && s.on("variance_show_cb"))
            stroke_channel(targets(images, s, nullptr), scheme(89), Solid::line, s, walk, 156, rule);
        if (!averaging_set && s.on("variance_sm_show_cb"))
            stroke_channel(targets(images, s, nullptr), scheme(105), Solid::line, s, walk, 171, rule);
    }
    if (!averaging_set && s.on("gps_ground_speed_cb"))
        stroke_channel(targets(images, s, nullptr), scheme(90), Solid::line, s, walk, 157,
                       linear_rule(s, H, "gps_ground_speed_amp_slider", "gps_ground_speed_offset_slider", 4096));
    for (const LinearTrace& t : kVedbaFamily) draw_linear(images, s, walk, t, H);
    // Combo index 0 draws the speed channel 22. Any other index draws the fix channel 18, as
    // column means in the averaging renderer or through draw_gps_fixes in the others.
    if (s.on("CB7")) {
        if (s.get("gps_combo") == 0) {
            // "mph": the GPS speed.
            stroke_channel(targets(images, s, "gpssel"), scheme(30), Solid::bar, s, walk, 22,
                           linear_rule(s, H, "slider_scale7", "slider7_offset", 4096));
        } else if (averaging_set) {
            // "fix": the column means of channel 18 as one trace.
            Rule r = linear_rule(s, H, "slider_scale7", "slider7_offset", 200);
            stroke_channel(targets(images, s, "gpssel"), cv::Scalar(200, 200, 75), Solid::bar, s, walk, 18, r);
        } else {
            draw_gps_fixes(images, s, PointWalk{walk.w, walk.W, walk.step, walk.undersampled});
        }
    }
    // The same trace follows the vedba image selection in the averaging renderer and the GPS one
    // elsewhere.
    if (s.on("CB8"))
        stroke_channel(targets(images, s, averaging_set ? "vedbasel" : "gpssel"), scheme(34), Solid::bar, s, walk, 23,
                       linear_rule(s, H, "slider_scale8", "slider8_offset", 4096));
    if (!averaging_set) draw_fft_zero_crossings(images, s, PointWalk{walk.w, walk.W, walk.step, walk.undersampled});
    if (s.on("auto_update_fft"))
        stroke_channel(targets(images, s, "fftsel"), scheme(35), Solid::bar, s, walk, 24,
                       linear_rule(s, H, "fft_amp_slider", "fft_offset", 4096));
    if (s.on("light_level_cb")) {
        const Stats l = stats_of(walk.row(39), L, to, 4096.0, false);
        const double A = s.get("light_slider_val"), O = s.get("light_offset_slider"),
                     mid = mid_of(s, "light_offset_slider");
        // Drawn as dots. The window's minimum sits (max - min) / 2 rows above the middle row, with
        // A rows per norm span.
        stroke_channel(targets(images, s, "lightsel"), scheme(36), Solid::point, s, walk, 39, auto_rule([=](double v) {
                           return H / 2 - (((v / 4096.0 - l.min) / l.norm) * A + (O - mid) + (l.max - l.min) / 2);
                       }));
    }
}

// The marks of the point loop: save ticks, Marked Events, cascade, FFT sweep.
void draw_marks(TraceImages& images, const TraceSettings& s, const RawWalk& walk, bool scheme_save_colours) {
    const std::int64_t L = walk.w.L, T = walk.w.T;
    // Marks cover [L, min(R, T)); point R is not marked.
    const std::int64_t end = std::min(walk.w.R, T);
    const std::int64_t step = std::max<std::int64_t>(1, walk.step);
    const int H = images.image1.rows;
    const std::int32_t* saved = channel_row(46);
    const std::int32_t* events = channel_row(87);
    const std::int32_t* cascade = channel_row(169);
    const std::int32_t* sweep = channel_row(36);
    // All four rows must exist, or no mark of any kind is drawn.
    if (!saved || !events || !cascade || !sweep) return;
    const int W = images.image1.cols;
    Columns columns{&walk};
    // The undersampled mapping divides by range and scales to W - 1, so its marks stay inside
    // columns 0 to W - 1. The trace mapping can reach column W.
    auto x_of = [&](std::int64_t i) {
        if (!walk.undersampled) return columns.at(i);
        return clamp_coordinate(static_cast<double>(i - L) / static_cast<double>(std::max<std::int64_t>(1, walk.w.range)) *
                                (W - 1));
    };
    // Save ticks and cascade marks go on both images, whatever the selection boxes say.
    std::vector<cv::Mat*> both{&images.image1, &images.image2};
    const std::vector<cv::Mat*> event_images = targets(images, s, "expbldrsel");
    const bool show_events = s.on("exp_builder_marked_events_cb");
    const bool cascade_on = s.cascade_marks;
    const double low = s.get("filter_low") / 10.0, high = s.get("filter_high") / 10.0;
    // The sweep needs high > low, which also keeps the colour division below from dividing by
    // zero.
    const bool sweep_on = s.on("display_fft_sweep_cb") && high > low;
    const std::int64_t sweep_offset = s.get("fft_sweep_offset"), sweep_amp = s.get("fft_sweep_amp");
    // Each kind of mark is one pass over the window. A mark that repeats the
    // last one drawn (same column, same colour) would cover the same pixels,
    // so dense windows draw it once.
    const bool once = s.reduce_dense_columns;
    const cv::Scalar red = scheme_save_colours ? scheme(39) : cv::Scalar(0, 0, 255);
    const cv::Scalar green = scheme_save_colours ? scheme(38) : cv::Scalar(0, 255, 0);
    // Remembers the last mark drawn. repeats() only returns true with `once` set, when the column
    // and kind match the last drawn mark; otherwise it records the new mark.
    struct Last {
        int x = -1;
        std::int64_t kind = -1;
        bool repeats(int nx, std::int64_t nk, bool once) {
            if (once && nx == x && nk == kind) return true;
            x = nx;
            kind = nk;
            return false;
        }
    };
    // Separate trackers for the two tick kinds, so a column holding both saved and unsaved points
    // still gets both ticks.
    Last zero_tick, saved_tick;
    // This column-by-column pass is used only by the raw renderer with reduction on. The per-point
    // loop below is skipped in that case by its own condition.
    if (once && !walk.undersampled && step == 1) {
        // Column by column: a red tick where any point is unsaved, a green
        // one where any is saved (the same pixels as a tick per point).
        for (std::int64_t i = L; i < end;) {
            const int x = columns.at(i);
            // Ends at the first point of the next column, taken from the cache the at() call just
            // filled, and is cut at the window end.
            const std::int64_t stop = std::min(std::max(columns.until, i + 1), end);
            bool unsaved = false, any_saved = false;
            for (std::int64_t j = i; j < stop; ++j) {
                unsaved |= saved[j] == 0;
                any_saved |= saved[j] != 0;
            }
            for (cv::Mat* m : both) {
                if (unsaved) cv::line(*m, {x, 41}, {x, 50}, red, 1);
                if (any_saved) cv::line(*m, {x, 51}, {x, 60}, green, 1);
            }
            i = stop;
        }
    }
    for (std::int64_t i = L; i < end && !(once && !walk.undersampled && step == 1); i += step) {
        const int x = x_of(i);
        // Unsaved points tick rows 41 to 50 in red and saved points rows 51 to 60 in green.
        if (saved[i] == 0) {
            if (zero_tick.repeats(x, 0, once)) continue;
            for (cv::Mat* m : both) cv::line(*m, {x, 41}, {x, 50}, red, 1);
        } else {
            if (saved_tick.repeats(x, 1, once)) continue;
            for (cv::Mat* m : both) cv::line(*m, {x, 51}, {x, 60}, green, 1);
        }
    }
    if (sweep_on) {
        // A fresh cache for a pass that starts again at L.
        columns = Columns{&walk};
        const std::vector<cv::Mat*> sweep_images = targets(images, s, "fftsel");
        // Integer arithmetic: the value is multiplied by the amplitude, then divided by 4 and by
        // 4096.
        auto y = [&](std::int64_t v) { return clamp_coordinate(H - sweep_offset - v * sweep_amp / 4 / 4096); };
        for (std::int64_t i = L; i < end; i += step) {
            const double f = sweep[i] / 100.0;
            if (f < low || f > high) continue;
            // Frequencies map linearly from low (t = 0, colour (0, 255, 255)) to high (t = 255,
            // colour (255, 0, 255)).
            const int t = std::clamp(static_cast<int>((f - low) / (high - low) * 255), 0, 255);
            // The second point reads s points on, never past the window or the split.
            const std::int64_t j = std::min({i + step, walk.w.R, T - 1});
            for (cv::Mat* m : sweep_images)
                cv::line(*m, {x_of(i), y(sweep[i])}, {x_of(i + step), y(sweep[j])}, cv::Scalar(t, 255 - t, 255),
                         s.thickness);
        }
    }
    if (show_events) {
        columns = Columns{&walk};
        Last last;
        for (std::int64_t i = L; i < end; i += step) {
            // Only positive event numbers are marked. With `once`, repeats of one event in a
            // column are drawn once, but a different event number in the same column draws again.
            if (events[i] <= 0 || last.repeats(x_of(i), events[i], once)) continue;
            for (cv::Mat* m : event_images)
                cv::line(*m, {x_of(i), marked_events_start}, {x_of(i), marked_events_stop},
                         marked_event_colour(events[i]), 1);
        }
    }
    if (cascade_on) {
        columns = Columns{&walk};
        Last last;
        for (std::int64_t i = L; i < end; i += step) {
            // Any non-zero cascade value gives a grey mark between the cascade rows.
            if (cascade[i] == 0 || last.repeats(x_of(i), 1, once)) continue;
            for (cv::Mat* m : both)
                cv::line(*m, {x_of(i), bc_events_start}, {x_of(i), bc_events_stop}, cv::Scalar(200, 200, 200), 1);
        }
    }
    if (s.cascade_mask != 0) {
        // The engaged instance's state: the points whose cascade bits, up to
        // the mask's highest bit, equal the mask.
        const std::uint64_t m = s.cascade_mask;
        // h is the mask's highest set bit and M covers bits 0 to h. For m = 5 (binary 101), M = 7:
        // a value of 13 (1101) masks to 5 and is marked, while 7 does not match.
        const int h = 63 - std::countl_zero(m);
        // A mask with bit 63 set uses the full mask, avoiding a shift by 64.
        const std::uint64_t M = h >= 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (h + 1)) - 1;
        // With the cascade rows at 123 and 143 (image height 400), this band runs from row 73 to
        // row 93.
        const int top = 2 * (bc_events_start - 15) - bc_events_stop, bottom = bc_events_start - 30;
        columns = Columns{&walk};
        Last last;
        for (std::int64_t i = L; i < end; i += step) {
            // Going through uint32 keeps a negative sample from setting the upper 32 bits.
            const std::uint64_t bits = static_cast<std::uint32_t>(cascade[i]);
            if ((bits & M) != m || last.repeats(x_of(i), 1, once)) continue;
            for (cv::Mat* mat : both) cv::line(*mat, {x_of(i), top}, {x_of(i), bottom}, cv::Scalar(50, 200, 200), 1);
        }
    }
}

// Time-of-day background: hours, minutes and seconds as dim vertical lines.
void draw_time_background(TraceImages& images, const TraceSettings& s, const Window& w) {
    const bool hours = s.on("extend_hours"), minutes = s.on("extend_minutes"), seconds = s.on("extend_seconds");
    // Nothing is drawn unless at least one box is ticked and there is data.
    if (!(hours || minutes || seconds) || w.T <= 0) return;
    const int W = images.image1.cols, H = images.image1.rows;
    for (int c = 0; c < W; ++c) {
        // Column c reads the point c / W of the way from L to R, kept inside the data.
        const std::int64_t p =
            std::clamp<std::int64_t>(static_cast<std::int64_t>(static_cast<double>(c) / W * (w.R - w.L) + w.L), 0, w.T - 1);
        for (cv::Mat* m : {&images.image1, &images.image2}) {
            // Every ticked kind draws the same rows 41 to H - 41 of the column, so when several
            // are ticked the last one drawn (seconds, then minutes, then hours in reverse
            // priority) is the one that shows. The third, first and second Scalar channels rise
            // with the hour out of 24, the minute out of 60 and the second out of 60, up to 64.
            if (hours) cv::line(*m, {c, 41}, {c, H - 41}, cv::Scalar(16, 16, static_cast<int>(graph_data.at(12, p) / 24.0 * 64)), 1);
            if (minutes) cv::line(*m, {c, 41}, {c, H - 41}, cv::Scalar(static_cast<int>(graph_data.at(11, p) / 60.0 * 64), 16, 16), 1);
            if (seconds) cv::line(*m, {c, 41}, {c, H - 41}, cv::Scalar(16, static_cast<int>(graph_data.at(10, p) / 60.0 * 64), 16), 1);
        }
    }
}

// The averaging renderer's traces from the column means of `average_rows()`:
// segments from column c - 1 to c, and the fly-wire traces on the fly-wire image.
void draw_averaged_traces(TraceImages& images, const TraceSettings& s, const Window&) {
    const int W = images.image1.cols, H = images.image1.rows;
    // A walk over columns: point c is column c and its values are the column means, so the window
    // is 0 to W - 1 with T = W.
    RawWalk walk;
    walk.W = W;
    walk.w.L = 0;
    walk.w.R = W - 1;
    walk.w.T = W;
    walk.w.range = W;
    walk.averaged = &average_rows();
    draw_trace_set(images, s, walk, true);
    if (s.on("graph_tort")) {
        stroke_channel(targets(images, s, "tortsel"), scheme(41), Solid::bar, s, walk, 115,
                       linear_rule(s, H, "slider_scale_tort", "slider_scale_tort_offset", 4096));
    }
    const char* tort_boxes[3] = {"graph_tort_accx", "graph_tort_accy", "graph_tort_accz"};
    for (int a = 0; a < 3; ++a)
        if (s.on(tort_boxes[a]))
            stroke_channel(targets(images, s, "tortsel"), scheme(42 + a), Solid::bar, s, walk, 116 + a,
                           linear_rule(s, H, "slider_scale_tort_acc", "slider_scale_tort_offset_acc", 4096));
    // Fly-wire traces need a loaded fly-wire recording and a fly-wire image.
    if (!s.fly_wire_loaded || images.flywire.empty()) return;
    static const char* kFlyBoxes[12] = {"flywire_1_x_cb",    "flywire_1_y_cb",    "flywire_1_z_cb",
                                        "flywire_2_x_cb",    "flywire_2_y_cb",    "flywire_2_z_cb",
                                        "flywire_1_x_sm_cb", "flywire_1_y_sm_cb", "flywire_1_z_sm_cb",
                                        "flywire_2_x_sm_cb", "flywire_2_y_sm_cb", "flywire_2_z_sm_cb"};
    const std::vector<cv::Mat*> fly{&images.flywire};
    for (int k = 0; k < 12; ++k) {
        if (!s.on(kFlyBoxes[k])) continue;
        Rule r;
        // Scaled to the fly-wire image's height, not image 1's.
        r.height = images.flywire.rows;
        r.offset = s.get("slider_separate_flywire") + s.get("slider_offset_flywire");
        r.amp = s.get("slider_scale_flywire");
        // Colour by axis: raw traces take scheme colours 0 to 2 and smoothed traces 3 to 5, and
        // both sensors share them.
        const int colour = (k < 6 ? 0 : 3) + k % 3;
        // Table rows 41 to 52 average channels 90 to 95 and 102 to 107.
        stroke_channel(fly, scheme(colour), Solid::line, s, walk, average_row_channel(41 + k), r);
    }
}

}  // namespace

namespace raster {

// Bookmark bands: runs of one bookmark value in channel 56 (or of the gaps,
// 255 in channel 78, with "Highlight inbetweeners").
void draw_bookmark_bands(TraceImages& images, const TraceSettings& s, const Window& w, bool every_point) {
    // A hide box or no data draws no bands.
    if (s.on("bookmarks_hide_cb") || w.T <= 0) return;
    const int W = images.image1.cols;
    const bool inbetween = s.on("bookmarking_inbetweeners");
    const std::int32_t* marks = channel_row(inbetween ? 78 : 56);
    const std::int32_t* categories = channel_row(144);
    if (!marks || !categories) return;
    // Runs are extended only up to point R - 1.
    const std::int64_t last = std::min(w.R - 1, w.T - 1);
    // Without every_point, the scan steps by the points per column; for example 100000 points over
    // 500 columns steps by 200.
    const std::int64_t step = every_point ? 1 : std::max<std::int64_t>(1, (w.R - w.L) / std::max(1, W));
    auto x = [&](std::int64_t i) {
        return clamp_coordinate(static_cast<double>(i - w.L) / static_cast<double>(std::max<std::int64_t>(1, w.range - 1)) * W);
    };
    const bool dark = !s.white_background;
    const bool enhance = s.on("bookmark_enhance_cb");
    const cv::Scalar plain = scheme(enhance ? (dark ? 56 : 57) : (dark ? 58 : 59));
    const bool by_bookmark = s.on("colour_2D_by_bookmark_cb"), by_category = s.on("colour_2D_by_category_cb");
    const bool fill = s.on("bookmark_fill_between_limit_lines_cb"), limits = s.on("bookmark_limit_lines_cb");
    const cv::Scalar limit_colour = dark ? cv::Scalar(255, 165, 30) : cv::Scalar(0, 55, 30);
    std::int64_t i = w.L;
    while (i < w.R - step - 1 && i <= last) {
        const std::int32_t b = marks[i];
        // In gap mode only the value 255 forms a band. Otherwise positive values and -1 do.
        const bool band = inbetween ? b == 255 : (b > 0 || b == -1);
        if (!band) {
            i += step;
            continue;
        }
        std::int64_t end = i;
        while (end + 1 <= last && marks[end + 1] == b) ++end;
        cv::Scalar colour = plain;
        if (!inbetween && (by_bookmark || by_category)) {
            // 65535 is drawn white. -1 is grey when colouring by bookmark and the plain colour
            // when colouring by category.
            if (b == 65535) colour = cv::Scalar(255, 255, 255);
            else if (b == -1) colour = by_bookmark ? cv::Scalar(128, 128, 128) : plain;
            else if (by_bookmark) colour = bookmark_colour_of(b);
            else {
                // The category is taken from the run's first point and kept inside the category
                // table.
                const int k = std::clamp(categories[i], 0, static_cast<int>(bookmark_categ_colour_array.size()) - 1);
                const auto& c = bookmark_categ_colour_array[static_cast<std::size_t>(k)];
                colour = cv::Scalar(c[2], c[1], c[0]);
            }
        }
        const int x1 = x(i), x2 = x(end);
        for (cv::Mat* m : {&images.image1, &images.image2}) {
            // The filled rectangle is drawn only with the fill box ticked; in gap mode without it,
            // only the limit lines are drawn.
            if (fill || inbetween) {
                if (fill) cv::rectangle(*m, cv::Point(x1, bookmark_start), cv::Point(x2, bookmark_stop), colour, cv::FILLED);
            }
            if (limits || inbetween || b == -1) {
                // Runs of 65535 get 3-pixel limit lines outside gap mode; all others get 1-pixel
                // lines.
                const int th = (!inbetween && b == 65535) ? 3 : 1;
                cv::line(*m, {x1, bookmark_start}, {x1, bookmark_stop}, limit_colour, th);
                cv::line(*m, {x2, bookmark_start}, {x2, bookmark_stop}, limit_colour, th);
            }
        }
        // The next run starts after this one, and at least one scan step on.
        i = std::max(end + 1, i + step);
    }
}

}  // namespace raster

void display_raw_data(TraceImages& images, const TraceSettings& s) {
    // Images must exist. Use make_trace_images first.
    if (images.image1.empty()) return;
    const Window w = current_window();
    // At least two points and a window at least two points wide.
    if (w.T < 2 || w.R <= w.L) return;
    // Publishes the window's point count for code outside this file.
    target_range = static_cast<int>(w.range);
    draw_time_background(images, s, w);
    draw_bookmark_bands(images, s, w, false);
    // Copies image 1 at this point, so image 2 starts with the same background and bookmark bands.
    // Everything drawn afterwards is drawn on each image separately.
    if (s.on("display_2d_traces_cb")) images.image1.copyTo(images.image2);
    draw_gridlines(images, s);
    draw_gridlines2(images, s);
    RawWalk walk{w, images.image1.cols, 1, false};
    draw_differential_zero_lines(images, s);
    // The raw renderer passes the data resolution, at least 1, to the reset marks.
    if (s.on("sd_card_resets_cb")) draw_sd_card_resets(images, s, w, std::max(1, s.get("data_resolution")));
    // The raw walk visits every point, so marks with reduction on take the column-by-column path.
    draw_marks(images, s, walk, false);
    draw_trace_set(images, s, walk, false);
}

void display_undersampled_data(TraceImages& images, TraceSettings& s) {
    if (images.image1.empty()) return;
    const Window w = current_window();
    if (w.T < 2 || w.R <= w.L) return;
    target_range = static_cast<int>(w.range);
    const int W = images.image1.cols;
    // Fixed step from the data resolution. With the dynamic box, the step is the points per column
    // instead: for example 100000 points over 500 columns gives 200. Any step below 1 becomes 1.
    std::int64_t step = s.get("data_resolution");
    if (s.on("undersampling_dynamic_cb")) step = (w.R - w.L) / std::max(1, W);
    step = std::max<std::int64_t>(1, step);
    draw_audio_triggers(images, s, w);
    draw_time_background(images, s, w);
    // The bookmark colour strip of every k-th point, rows 61 to 70.
    {
        // One strip line per column's worth of points.
        const std::int64_t k = std::max<std::int64_t>(1, (w.R - w.L) / std::max(1, W));
        const std::int32_t* colours = channel_row(112);
        RawWalk strip{w, W, 1, false};
        for (std::int64_t i = w.L; colours && i < w.R - k - 1 && i < w.T; i += k) {
            // Bits 16 to 23, 8 to 15 and 0 to 7 of the packed value become the Scalar's first,
            // second and third channels.
            const std::uint32_t c = static_cast<std::uint32_t>(colours[i]);
            const cv::Scalar bgr((c >> 16) & 255, (c >> 8) & 255, c & 255);
            for (cv::Mat* m : {&images.image1, &images.image2}) cv::line(*m, {strip.x(i), 61}, {strip.x(i), 70}, bgr, 1);
        }
    }
    draw_bookmark_bands(images, s, w, false);
    if (s.on("display_2d_traces_cb")) images.image1.copyTo(images.image2);
    draw_gridlines(images, s);
    draw_gridlines2(images, s);
    RawWalk walk{w, W, step, true};
    draw_marks(images, s, walk, true);
    // A zero line for the acceleration traces at H - slider1_offset, on image 1 only.
    if (s.on("CB1"))
        cv::line(images.image1, {0, images.image1.rows - s.get("slider1_offset")},
                 {W, images.image1.rows - s.get("slider1_offset")}, cv::Scalar(0, 128, 255),
                 std::max(1, s.get("grad_thickness")));
    if (s.on("sd_card_resets_cb")) draw_sd_card_resets(images, s, w, 1);
    draw_bitwise(images, s, w);
    draw_differential_zero_lines(images, s);
    const PointWalk points{w, W, step, true};
    // Drawn before the trace set, so the traces lie over these marks.
    draw_point_loop_extras(images, s, points);
    draw_flywire_sensors(images, s, points);
    draw_trace_set(images, s, walk, false);
    const int H = images.image1.rows;
    // Only here: the normalised magnetometry with the magnetometry controls.
    if (s.on("CB2")) {
        const char* boxes[3] = {"mag_x_norm", "mag_y_norm", "mag_z_norm"};
        for (int a = 0; a < 3; ++a) {
            if (!s.on(boxes[a])) continue;
            Rule r;
            r.kind = Rule::mag_axis;
            r.height = H;
            r.offset = s.get("slider2_offset");
            r.famp = s.get("slider_scale2") / 10.0;
            // Each image checks its own magsel box. Channels 73 to 75 use the same rule as the raw
            // magnetometry, without axis offsets.
            for (int image = 1; image <= 2; ++image)
                if (s.on(image == 1 ? "magsel_1" : "magsel_2"))
                    stroke_channel({image == 1 ? &images.image1 : &images.image2}, scheme(12 + a), Solid::bar, s, walk,
                                   73 + a, r);
        }
    }
    // The tagged marker: channel 86 as bars 50 rows per unit.
    if (s.on("tagged_marker_cb")) {
        // A linear rule with amp 50 and div 1: y = H - offset - 50v, so a value of 2 sits 100 rows
        // above the offset line.
        Rule r;
        r.height = H;
        r.offset = s.get("tagged_marker_slider");
        r.amp = 50;
        r.div = 1;
        stroke_channel(targets(images, s, nullptr), cv::Scalar(30, 120, 50), Solid::bar, s, walk, 86, r);
    }
    // Only here: the GPS velocity, channels 153 (green) and 154 (red).
    if (s.on("graph_gps_vel_cb")) {
        // Both velocity channels share one amplitude and offset and go to image 1 only.
        stroke_channel(targets(images, s, nullptr), cv::Scalar(0, 255, 0), Solid::line, s, walk, 153,
                       linear_rule(s, H, "graph_gps_vel_amp", "graph_gps_vel_off", 4096));
        stroke_channel(targets(images, s, nullptr), cv::Scalar(0, 0, 255), Solid::line, s, walk, 154,
                       linear_rule(s, H, "graph_gps_vel_amp", "graph_gps_vel_off", 4096));
    }
}

namespace raster {
namespace {

// Row r of the averaging table: the channel averaged into it.
constexpr std::array<int, kAverageRows> kAverageRowChannels = {
    0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   14,  15,  16,  23,  29,  30,  31,  32,  28,  47,  52,  53,  54,
    55,  57,  36,  61,  62,  63,  64,  65,  66,  67,  68,  69,  70,  71,  72,  108, 109, 110, 90,  91,  92,  93,  94,
    95,  102, 103, 104, 105, 106, 107, 111, 115, 116, 117, 118, 120, 121, 122, 123, 137, 138, 67,  38,  141, 142, 39,
    22,  18,  143, 146, 150, 151, 152, 130, 131, 132, 128, 119, 67,  68,  69,  65,  66,  145, 158, 159};

}  // namespace

// The row must lie in [0, kAverageRows); it is not checked.
int average_row_channel(int row) { return kAverageRowChannels[static_cast<std::size_t>(row)]; }

// Row-major column means: row r, column c sits at r * W + c. The table is filled by
// display_averaging_data and read through RawWalk::row.
std::vector<std::int32_t>& average_rows() {
    static std::vector<std::int32_t> rows;
    return rows;
}

// Column c starts (R - L + 1) / W × c points in, moved back by n / 2, with the result truncated
// before L is added. Example: L = 100, R = 1099, W = 500 and n = 4 give 98 for column 0 and 118
// for column 10.
std::vector<std::int64_t> averaging_columns(const Window& w, int W, int n) {
    std::vector<std::int64_t> first(static_cast<std::size_t>(std::max(0, W)));
    const int half = n / 2;
    for (int c = 0; c < W; ++c)
        first[static_cast<std::size_t>(c)] =
            static_cast<std::int64_t>(static_cast<double>(w.R - w.L + 1) / W * c - half) + w.L;
    return first;
}

}  // namespace raster

void display_averaging_data(TraceImages& images, TraceSettings& s) {
    if (images.image1.empty()) return;
    Window w = current_window();
    if (w.T < 2 || w.R <= w.L) return;
    const int W = images.image1.cols;
    // At least 2, so the n - 1 divisor below is never zero.
    const int n = std::max(2, s.get("data_resolution_averaging"));
    draw_time_background(images, s, w);
    draw_goose_ecg_bands(images, s, w);
    if (s.on("display_2d_traces_cb")) images.image1.copyTo(images.image2);
    draw_gridlines(images, s);
    draw_gridlines2(images, s);
    // Drawn after the copy to image 2, so the bands are drawn on each image directly and read
    // every point.
    draw_bookmark_bands(images, s, w, true);
    // Averaging needs more than 5n points: with n = 2, at least 11.
    if (w.T <= 5 * static_cast<std::int64_t>(n)) {
        // Too little data: said once, not again until an averaging display
        // fits or another split is loaded.
        if (!g_averaging_short) {
            g_averaging_short = true;
            ++g_averaging_messages;
            // The message goes out once per run of short displays, and only if a sink is set.
            if (message_sink()) message_sink()("Not enough data to show averaging display");
        }
        return;
    }
    g_averaging_short = false;
    // The window is pulled in so that n points lie beyond each end.
    const std::int64_t L = std::max<std::int64_t>(w.L, n), R = std::min<std::int64_t>(w.R, w.T - n);
    if (L != w.L || R != w.R) {
        // The pulled-in window is written back to the shared extremes, so it persists for later
        // displays. R is kept at least one point past L, and current_window clamps the result
        // again.
        Left_extreme_value = L;
        Right_extreme_value = std::max(R, L + 1);
        w = current_window();
    }
    target_range = static_cast<int>(w.range);
    // Marked as undersampled so the marks take the W - 1 mapping and the per-point loop.
    RawWalk ticks{w, W, 1, true};
    draw_marks(images, s, ticks, false);
    draw_cyto_ticks(images, s, w);
    // Column means: each column's window of n - 1 points from its first.
    const std::vector<std::int64_t> first = averaging_columns(w, W, n);
    std::vector<std::int32_t>& rows = average_rows();
    // Every row is reset to zeros first, so rows whose channel has no data draw as 0.
    rows.assign(static_cast<std::size_t>(kAverageRows) * static_cast<std::size_t>(W), 0);
    const double one_over = 1.0 / (n - 1);
    for (int r = 0; r < kAverageRows; ++r) {
        const std::int32_t* row = channel_row(kAverageRowChannels[static_cast<std::size_t>(r)]);
        if (!row) continue;
        for (int c = 0; c < W; ++c) {
            std::int64_t sum = 0;
            // Each column averages n - 1 points. Points outside the data add nothing, but the sum
            // is still divided by n - 1.
            for (int k = 0; k < n - 1; ++k) {
                const std::int64_t at = first[static_cast<std::size_t>(c)] + k;
                if (at >= 0 && at < w.T) sum += row[at];
            }
            // The mean is clamped into the int32 range before it is stored.
            rows[static_cast<std::size_t>(r) * W + c] = static_cast<std::int32_t>(
                std::clamp<double>(static_cast<double>(sum) * one_over, INT32_MIN, INT32_MAX));
        }
    }
    draw_averaged_traces(images, s, w);
}

// These overloads draw into the shared images with the shared settings.
void display_raw_data() { display_raw_data(trace_images(), trace_settings()); }
void display_undersampled_data() { display_undersampled_data(trace_images(), trace_settings()); }
void display_averaging_data() { display_averaging_data(trace_images(), trace_settings()); }

}  // namespace zark
