/*
 * Works out, without GL, what the view writes over its 2D traces (the values table, the audio box,
 * the loop-escape square, the channel list with its hints, and the overlay chooser) as lines,
 * rectangles and colours built from plain inputs. Each part has a pure layout function and a
 * `*_from_globals` gatherer that fills its inputs from the shared view state; the `*_due` tests
 * decide whether a part is drawn at all. `ValuesOverlayCache` sits between the gatherer and the
 * layout, redoing the table only when an input changes. The hover and press functions are the only
 * ones here that write global flags.
 */
#include "view3d/view_overlays.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "audio/state.h"
#include "core/controls_record.h"
#include "core/display_state.h"
#include "display2d/state.h"
#include "export/export_all.h"
#include "import/state.h"
#include "platform/ui_port.h"
#include "view3d/large_panels.h"
#include "view3d/state.h"
#include "vis/instances.h"

namespace zark {

// ---- Values overlay ----

std::string overlay_number(double v, bool integer) {
    // NaN and infinities are written as "0" instead of being formatted.
    if (!std::isfinite(v)) return "0";
    if (integer) {
        const double t = std::trunc(v);
        // Truncated values at or beyond ±9.2e18 lie near the `long long` limit, where the cast
        // could overflow, so they are also written as "0". For example, 1e19 gives "0" and −3.9
        // gives "-3".
        if (std::abs(t) >= 9.2e18) return "0";
        return std::to_string(static_cast<long long>(t));
    }
    char buf[64];
    // Fixed six decimals: 2.5 gives "2.500000".
    std::snprintf(buf, sizeof buf, "%.6f", v);
    return buf;
}

namespace {

// Colour number c reads the triple at 3c, which is stored blue, green, red, and returns it as red,
// green, blue scaled to 0..1. Colour 2 reads scheme[6..8], so red comes from scheme[8]. A number
// of 0 or below, or one whose triple runs past the table, gives grey.
ReadoutColour scheme_colour(std::span<const std::int32_t> scheme, int colour) {
    const auto k = static_cast<std::size_t>(colour) * 3;
    if (colour <= 0 || k + 2 >= scheme.size()) return {0.5f, 0.5f, 0.5f};
    return {static_cast<float>(scheme[k + 2]) / 255.0f, static_cast<float>(scheme[k + 1]) / 255.0f,
            static_cast<float>(scheme[k]) / 255.0f};
}

}  // namespace

// The four headings sit on `in.y`. Each shown item of each shown row then takes one line lower,
// with its label at `in.x` and up to three numbers in the columns. The numbers come in order from
// the row's values, each item consuming as many as its code asks for.
ValuesOverlayLayout values_overlay_layout(const ValuesOverlayInputs& in) {
    ValuesOverlayLayout out;
    const ReadoutColour plain = in.light_background ? kOverlayBlack : kOverlayWhite;
    const ReadoutColour picked = in.light_background ? kOverlayPurple : kOverlayYellow;
    double y = in.y;
    // With x = −1.5, column 1 starts at −1.5 + 1.3 + 0.62 = 0.42.
    const auto column_x = [&](int c) { return in.x + kOverlayLabelWidth + c * kOverlayColumnWidth; };
    const auto add = [&](std::string text, double x, ReadoutColour colour) {
        ReadoutLine l;
        l.text = std::move(text);
        l.x = x;
        l.y = y;
        l.colour = colour;
        out.lines.push_back(std::move(l));
        // Returns an index rather than a reference, because a later `push_back` may reallocate
        // `out.lines`; the index stays valid.
        return out.lines.size() - 1;
    };
    add("Channel", in.x, plain);
    add("Left click", column_x(0), plain);
    add("Right click", column_x(1), plain);
    add("Difference", column_x(2), plain);
    // Only rows present in all three of these spans are read, so spans of unequal length never
    // index past the shortest.
    const std::size_t rows = std::min({in.selected.size(), in.codes.size(), in.labels.size()});
    for (std::size_t n = 0; n < rows; ++n) {
        const int state = in.selected[n];
        // State 0 (or any other value) hides the row. State 2 draws it in the picked colour.
        if (state != 1 && state != 2) continue;
        const ReadoutColour colour = state == 2 ? picked : plain;
        const bool integer = n < in.integer.size() && in.integer[n] != 0;
        const std::vector<int>& code = in.codes[n];
        // `code[0]` is the item count; a negative count and an empty code both give no items.
        const std::size_t items = code.empty() ? 0 : static_cast<std::size_t>(std::max(code[0], 0));
        const std::span<const double> values =
            n < in.values.size() ? std::span<const double>(in.values[n]) : std::span<const double>();
        // Advances across all items of the row, since the values are not split per item.
        std::size_t next = 0;  // the next number of the row
        for (std::size_t i = 0; i < items && i < in.labels[n].size(); ++i) {
            // Lowered before the line is added, so the first item sits one pitch below the
            // headings.
            y -= kOverlayLinePitch;
            const std::size_t at = add(in.labels[n][i], in.x, colour);
            const int colour_number = n < in.colours.size() && i < in.colours[n].size() ? in.colours[n][i] : 0;
            if (colour_number > 0) {
                out.lines[at].swatch = true;
                out.lines[at].swatch_colour = scheme_colour(in.colour_scheme, colour_number);
            }
            // `code[i + 1]` is the item's number count, clamped to the three columns. Code {2, 3,
            // 1} puts values[0..2] in columns 0–2 for item 0, then values[3] in column 0 for item
            // 1.
            const int c = i + 1 < code.size() ? code[i + 1] : 0;
            const int numbers = std::clamp(c, 0, 3);
            // The time row's first item shows the three time strings instead of numbers, but still
            // moves `next` past its numbers so later items read their own values.
            if (static_cast<int>(n) == kOverlayTimeRow && i == 0) {
                for (int k = 0; k < 3; ++k) add(in.time_strings[static_cast<std::size_t>(k)], column_x(k), colour);
                next += static_cast<std::size_t>(numbers);
                continue;
            }
            for (int k = 0; k < numbers; ++k, ++next) {
                // A value missing from the row is written as 0.
                const double v = next < values.size() ? values[next] : 0.0;
                add(overlay_number(v, integer), column_x(k), colour);
            }
        }
    }
    if (in.opaque) {
        out.backing = true;
        // Runs from 0.1 left of the labels to the third column's right edge, and from 0.06 above
        // the headings to 0.03 below the last line, stored as centre and half-extents. With x =
        // −1.5, y = 0.8 and the last line at 0.67: left −1.6, right 1.66, top 0.86, bottom 0.64,
        // giving centre (0.03, 0.75) and half (1.63, 0.11).
        const double left = in.x - 0.1, right = column_x(3), top = in.y + 0.06, bottom = y - 0.03;
        out.backing_rect = {(left + right) / 2, (top + bottom) / 2, (right - left) / 2, (top - bottom) / 2};
    }
    return out;
}

namespace {

template <typename T>
bool same_span(std::span<const T> a, const std::vector<T>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// Compares bytes, so a NaN matches an identical NaN while 0.0 and −0.0 differ and trigger a new
// layout. Empty spans skip `memcmp`, whose pointers may then be null.
bool same_bits(std::span<const double> a, const std::vector<double>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// Rows of doubles are compared by bits; other element types use `==`.
template <typename T>
bool same_rows(std::span<const std::vector<T>> a, const std::vector<std::vector<T>>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t n = 0; n < a.size(); ++n) {
        if constexpr (std::is_same_v<T, double>) {
            if (!same_bits(a[n], b[n])) return false;
        } else if (a[n] != b[n]) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The position is compared by bits as well, matching the rule used for the values.
bool ValuesOverlayCache::same_inputs(const ValuesOverlayInputs& in) const {
    return std::memcmp(&in.x, &x_, sizeof x_) == 0 && std::memcmp(&in.y, &y_, sizeof y_) == 0 &&
           in.light_background == light_background_ && in.opaque == opaque_ && same_span(in.selected, selected_) &&
           same_span(in.integer, integer_) && same_span(in.colour_scheme, colour_scheme_) &&
           in.time_strings == time_strings_ && same_rows(in.codes, codes_) && same_rows(in.colours, colours_) &&
           same_rows(in.labels, labels_) && same_rows(in.values, values_);
}

// The spans do not own their data, so owned copies are kept for the next frame's comparison.
void ValuesOverlayCache::keep_inputs(const ValuesOverlayInputs& in) {
    x_ = in.x;
    y_ = in.y;
    light_background_ = in.light_background;
    opaque_ = in.opaque;
    selected_.assign(in.selected.begin(), in.selected.end());
    integer_.assign(in.integer.begin(), in.integer.end());
    colour_scheme_.assign(in.colour_scheme.begin(), in.colour_scheme.end());
    time_strings_ = in.time_strings;
    codes_.assign(in.codes.begin(), in.codes.end());
    colours_.assign(in.colours.begin(), in.colours.end());
    labels_.assign(in.labels.begin(), in.labels.end());
    values_.assign(in.values.begin(), in.values.end());
}

const ValuesOverlayLayout& ValuesOverlayCache::layout(const ValuesOverlayInputs& in) {
    // A generation of 0 means no layout has been made yet. This forces the first call to compute
    // even when the inputs equal the empty defaults.
    if (generation_ == 0 || !same_inputs(in)) {
        layout_ = values_overlay_layout(in);
        keep_inputs(in);
        ++generation_;
    }
    return layout_;
}

bool values_overlay_due() {
    // Any one of these states hides the table: traces off, overlay off, the radial menu up, the
    // split navigator on, or the date and time controls shown.
    if (which_3d_show_2d_trace == 0 || !_3d_2d_display_overlay_enabled || new_selector_menu != 0) return false;
    if (_3d_2d_split_navigate_enabled || which_3d_show_date_time_controls != 0) return false;
    for (LargePanel p : {LargePanel::Mag, LargePanel::Differentials, LargePanel::Builder, LargePanel::Bookmarks,
                         LargePanel::MarkedEvents, LargePanel::InputOutput})
        if (*large_panel_open_flag(p)) return false;
    // The table is drawn only in dim mode 0.
    return controls.view_dim_mode == 0;
}

// The time row shows the read-outs' date and time of each white line and the
// time between them (empty before the first read-out update).
std::array<std::string, 3> overlay_time_strings() {
    std::array<std::string, 3> out;
    // Takes at most three strings; any slot beyond `trace_slider_time_extd`'s length stays empty.
    for (std::size_t k = 0; k < out.size() && k < trace_slider_time_extd.size(); ++k) out[k] = trace_slider_time_extd[k];
    return out;
}

ValuesOverlayInputs values_overlay_from_globals() {
    ValuesOverlayInputs in;
    in.x = _3d_2d_display_overlay_x;
    in.y = _3d_2d_display_overlay_y;
    in.selected = _3d_2d_overlay_display_select_list_selected;
    // The flags are kept as a bit vector; the table reads a byte per row.
    static std::vector<std::uint8_t> integer_bytes;
    integer_bytes.assign(_3d_2d_overlay_display_select_list_selected_integer.begin(),
                         _3d_2d_overlay_display_select_list_selected_integer.end());
    in.integer = integer_bytes;
    in.codes = _3d_display_overlay_values_struct_values;
    in.colours = _3d_display_overlay_colours_struct_values;
    in.labels = _3d_display_overlay_values_struct_row_labels;
    in.values = _3d_display_overlay_values_struct_variables_values;
    in.time_strings = overlay_time_strings();
    in.colour_scheme = colourscheme_2d_array;
    in.light_background = which_3d_bkgd_enabled == 3;
    in.opaque = _3d_2d_display_overlay_opaque != 0;
    return in;
}

// ---- Audio box ----

std::string audio_display_name(std::string_view path) {
    // With no "/" or "\", the whole path is the name.
    const std::size_t cut = path.find_last_of("/\\");
    std::string name(cut == std::string_view::npos ? path : path.substr(cut + 1));
    // "recording_long_01.wav" (21 characters) becomes "recording...wav".
    if (name.size() > 15) name = name.substr(0, 9) + "...wav";
    return name;
}

// Without audio triggers nothing is laid out. The hint line needs only the trigger hover; the
// panel, buttons and text need the waveform shown.
AudioBoxLayout audio_box_layout(const AudioBoxInputs& in) {
    AudioBoxLayout out;
    if (!in.triggers_present) return out;
    if (in.trigger_hovered) {
        ReadoutLine l;
        l.text = "Left click to show waveform";
        l.x = in.hint_x;
        l.y = in.hint_y;
        l.colour = {1, 1, 0};
        out.lines.push_back(l);
    }
    if (!in.waveform_shown) return out;
    out.panel = true;
    // Each button is a rectangle from `kAudioButtonRows`, stored as centre and half-extents. The
    // top row (0.18..0.24) gives centre (−2.055, 0.21) and half (0.025, 0.03).
    for (int k = 0; k < 3; ++k) {
        const AudioButtonRows& b = kAudioButtonRows[k];
        AudioBoxButton button;
        button.rect = {(kAudioButtonsLeft + kAudioButtonsRight) / 2, (b.bottom + b.top) / 2,
                       (kAudioButtonsRight - kAudioButtonsLeft) / 2, (b.top - b.bottom) / 2};
        const bool hovered = in.button_hovered[static_cast<std::size_t>(k)];
        // The bottom button (closing the panel) is the red one.
        if (k == 2) {
            button.colour = hovered ? ReadoutColour{1.0f, 0.6f, 0.6f} : ReadoutColour{0.8f, 0.2f, 0.2f};
        } else {
            button.colour = hovered ? ReadoutColour{0.8f, 1.0f, 0.8f} : ReadoutColour{0.5f, 0.8f, 0.5f};
        }
        out.buttons.push_back(button);
    }
    const double x = -1.95;
    double y = 0.22;
    // Three lines step down from y 0.22. The duration line never carries a value, and an unknown
    // sample rate (0) leaves its value blank.
    for (std::string text : {"Audio filename   : " + audio_display_name(in.file_name), std::string("Duration, seconds: "),
                             "Sampling rate, Hz: " + (in.sample_rate > 0 ? std::to_string(in.sample_rate) : std::string())}) {
        ReadoutLine l;
        l.text = std::move(text);
        l.x = x;
        l.y = y;
        out.lines.push_back(std::move(l));
        y -= kReadoutLineStep;
    }
    return out;
}

AudioBoxInputs audio_box_from_globals() {
    const AUDIO_VARIABLES& a = audio_variables;
    AudioBoxInputs in;
    in.triggers_present = audio_triggers_present;
    in.trigger_hovered = a.trigger_hovered;
    in.hint_x = a.hint_x;
    in.hint_y = a.hint_y;
    in.waveform_shown = a.waveform_shown;
    // The top, middle and bottom buttons map to the hover flags of buttons 1, 3 and 2, in that
    // order.
    in.button_hovered = {a.button1_hovered, a.button3_hovered, a.button2_hovered};
    in.file_name = waveFilename.name;
    // The rate of the first WAV header is used; with no header the rate is 0.
    in.sample_rate = wav_headers.empty() ? 0 : wav_headers.front().sample_rate;
    return in;
}

// ---- Loop escape ----

LoopEscapeLayout loop_escape_layout(bool search_busy, bool dr_busy, bool hovered) {
    LoopEscapeLayout out;
    // With neither loop running, `shown` stays false and nothing else is set.
    if (!search_busy && !dr_busy) return out;
    out.shown = true;
    // When both loops run, the search's line is the one shown.
    out.line = search_busy
                   ? "Left click in the square below to jump out of the 'all split behaviour builder search' loop"
                   : "Left click in the square below to jump out of the 'continuous calc of dr to split X' loop";
    out.line_x = -1.9;
    out.line_y = kLoopEscapeSquare.top() + 0.08;
    out.square = hovered ? ReadoutColour{1, 0, 0} : ReadoutColour{1, 1, 1};
    return out;
}

bool loop_escape_due() {
    return which_3d_show_2d_trace != 0 && _2d_graphs_controllable != 0 &&
           (controls.search_busy || controls.dr_continuous_busy);
}

bool loop_escape_hover_test(double xv, double yv) {
    const ViewRect& r = kLoopEscapeSquare;
    // Strict inequalities: a pointer on the square's edge is outside it. The square is also never
    // hit while it is not due.
    const bool hit = loop_escape_due() && xv > r.left() && xv < r.right() && yv > r.bottom() && yv < r.top();
    // Reports only a flip of the hover, not its value.
    const bool changed = hit != loop_escape_hover;
    loop_escape_hover = hit;
    return changed;
}

bool loop_escape_press() {
    // A press acts only while the square is both hovered and due, and needs the UI port.
    if (!loop_escape_hover || !loop_escape_due()) return false;
    UiPort* ui = vis_ui_port();
    if (ui == nullptr) return false;
    // The continuous dead reckoning to a split has no run of its own yet; its
    // flag only clears.
    const bool dr = controls.dr_continuous_busy;
    // The flag is cleared before the expression run is stopped. A set flag counts as a stop even
    // when `stop_expression_run` reports none.
    controls.dr_continuous_busy = false;
    const bool stopped = stop_expression_run(*ui) || dr;
    // After a stop, the hover test must raise the hover again before another press can act.
    loop_escape_hover = false;
    return stopped;
}

}  // namespace zark

#include "view3d/trace_buffers.h"
#include "vis/state.h"

namespace zark {

// Lists up to `kGraphListRows` groups from `first`, stopping past `last` or at a negative group.
// Labels and flags are indexed by row offset k, matching the order in which
// `channel_list_from_globals` fills them.
std::vector<ReadoutLine> channel_list_layout(const ChannelListInputs& in) {
    std::vector<ReadoutLine> out;
    for (int k = 0; k < kGraphListRows; ++k) {
        const int g = in.first + k;
        if (g > in.last || g < 0) break;
        const auto i = static_cast<std::size_t>(k);
        const bool drawn = i < in.drawn.size() && in.drawn[i];
        const std::string label = i < in.labels.size() ? in.labels[i] : std::string();
        ReadoutLine l;
        // Only row 0 carries the prefix: an undrawn group labelled "X" gives "Channel Disabled :
        // X".
        l.text = k == 0 ? std::string("Channel ") + (drawn ? "" : "Disabled : ") + label : label;
        l.x = in.x;
        l.y = in.y - k * kGraphListPitch;
        l.colour = drawn ? (in.light_background ? kGroupEnabledLight : kGroupEnabled) : kGroupDisabled;
        out.push_back(std::move(l));
    }
    return out;
}

std::vector<ReadoutLine> channel_list_hints(const ChannelListInputs& in, std::size_t rows) {
    static constexpr const char* kHints[] = {
        "Left click to enable amplitude/offset/smoothing and individual channel toggle controls",
        "Ctrl + Left click to toggle graph item", "Ctrl + Right click to toggle off all channels in list"};
    std::vector<ReadoutLine> out;
    // The hints start one pitch below the last row, leaving a gap. With six rows they begin at
    // `in.y` − 7 × 0.065 = `in.y` − 0.455.
    double y = in.y - static_cast<double>(rows + 1) * kGraphListPitch;
    for (const char* h : kHints) {
        ReadoutLine l;
        l.text = h;
        l.x = in.x;
        l.y = y;
        l.colour = in.light_background ? ReadoutColour{0, 0, 0} : ReadoutColour{1, 1, 1};
        out.push_back(std::move(l));
        y -= kGraphListPitch;
    }
    return out;
}

// Two fixed lines, at y −0.95 and one pitch lower, 0.05 in from the view's left edge.
std::vector<ReadoutLine> horizontal_line_texts(double half_width, bool light_background) {
    std::vector<ReadoutLine> out;
    double y = -0.95;
    for (const char* text : {"Horizontal line(s) above/below integral active (Ctrl + Alt + MM button to toggle off)",
                             "Horizontal line(s) channel selection"}) {
        ReadoutLine l;
        l.text = text;
        l.x = -half_width + 0.05;
        l.y = y;
        l.colour = light_background ? ReadoutColour{0, 0, 0} : ReadoutColour{1, 1, 1};
        out.push_back(std::move(l));
        y -= kGraphListPitch;
    }
    return out;
}

bool channel_list_due() {
    return which_3d_show_2d_trace != 0 && _2d_graphs_controllable != 0 && which_3d_2d_graphs_controls_ready &&
           which_3d_2d_graphs_controls_locked == 0;
}

ChannelListInputs channel_list_from_globals(double half_width) {
    ChannelListInputs in;
    in.first = which_3d_2d_graphs_controls;
    // The list ends at the last differential group.
    in.last = first_differential_group() + _3d_2d_diffs_count - 1;
    // Gathers the labels and drawn flags for the same at most `kGraphListRows` groups the layout
    // shows. A group outside `_3d_2d_channels_enabled` counts as not drawn.
    for (int g = in.first; g <= in.last && g < in.first + kGraphListRows; ++g) {
        in.labels.push_back(trace_group_label(g));
        in.drawn.push_back(g >= 0 && static_cast<std::size_t>(g) < _3d_2d_channels_enabled.size() &&
                           _3d_2d_channels_enabled[static_cast<std::size_t>(g)]);
    }
    // Right of the "Channels" control (0.21 ± 0.16 in from the left edge, at y −0.1).
    in.x = -half_width + 0.4;
    in.y = -0.1 - 0.015;
    in.light_background = which_3d_bkgd_enabled == 3;
    return in;
}

// Row k's square box lies `kGraphListPitch` lower per row. For k = 2 the centre is (−0.58, 0.25)
// with half-size 0.025.
ViewRect overlay_chooser_box(int k, double) {
    return {kChooserX, kChooserY - k * kGraphListPitch, kChooserBox, kChooserBox};
}

std::vector<ChooserRow> overlay_chooser_layout(int first, std::span<const std::string> names,
                                               std::span<const int> selected, double half_width) {
    std::vector<ChooserRow> out;
    for (int k = 0; k < kGraphListRows; ++k) {
        const int n = first + k;
        // Stops at the end of the names, so a list scrolled near its end shows fewer than six
        // rows.
        if (n < 0 || static_cast<std::size_t>(n) >= names.size()) break;
        ChooserRow r;
        r.row = n;
        r.box = overlay_chooser_box(k, half_width);
        r.ticked = static_cast<std::size_t>(n) < selected.size() && selected[static_cast<std::size_t>(n)] != 0;
        r.name.text = names[static_cast<std::size_t>(n)];
        r.name.x = r.box.right() + 0.03;
        // The name starts 0.03 right of its box, with its baseline lowered from the box's centre
        // by half of 0.14 × `kReadoutTextSize`.
        r.name.y = r.box.cy - kReadoutTextSize * 0.14 / 2;
        out.push_back(std::move(r));
    }
    return out;
}

void overlay_chooser_hover(double half_width, double x, double y) {
    // Cleared first, so a disabled chooser, hidden traces or a miss all leave it false. The
    // pending move is cleared only once the chooser is active.
    which_3d_2d_overlay_display_select_found = false;
    if (!_3d_2d_display_overlay_controls_enabled || which_3d_show_2d_trace == 0) return;
    which_3d_2d_overlay_display_select_move_required = false;
    const std::size_t names = _3d_2d_overlay_display_select_list.size();
    for (int k = 0; k < kGraphListRows; ++k) {
        const int n = which_3d_2d_overlay_display_select + k;
        if (n < 0 || static_cast<std::size_t>(n) >= names) break;
        // The first row whose box contains the pointer wins, and the search ends there.
        if (overlay_chooser_box(k, half_width).contains(x, y)) {
            which_3d_2d_overlay_display_select_found = true;
            which_3d_2d_overlay_display_select_found_val = n;
            return;
        }
    }
}

}  // namespace zark
