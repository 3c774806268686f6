// What the view writes over its 2D traces besides the panels: the values
// overlay (a table of the picked overlay rows' numbers), the audio box (the
// audio record's file name, sampling rate and the waveform panel's buttons)
// and the loop-escape square. Worked out here without GL from the values
// passed in; view3d/gl/view_overlays_gl.cpp draws them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "view3d/panel_readouts.h"
#include "view3d/placement.h"

namespace zark {

// ---- Values overlay ----

inline constexpr ReadoutColour kOverlayWhite{1, 1, 1};
inline constexpr ReadoutColour kOverlayYellow{1, 1, 0};
inline constexpr ReadoutColour kOverlayBlack{0, 0, 0};
inline constexpr ReadoutColour kOverlayPurple{0.5f, 0.15f, 0.6f};
inline constexpr double kOverlayTextSize = 0.26;
inline constexpr double kOverlayLinePitch = 0.065;
// The columns right of the labels: "Left click", "Right click", "Difference".
inline constexpr double kOverlayLabelWidth = 1.3, kOverlayColumnWidth = 0.62;
// Row 1 is the time row: its first item shows three time strings.
inline constexpr int kOverlayTimeRow = 1;

struct ValuesOverlayInputs {
    double x = -1.5, y = 0.8;  // the table's left and first line
    std::span<const int> selected;                          // per row: 0 hidden, 1 or 2 shown
    std::span<const std::uint8_t> integer;                  // per row: numbers as integers (non-zero)
    std::span<const std::vector<int>> codes;                // per row: [n, code of item 1 … n]
    std::span<const std::vector<int>> colours;              // per row: colour number per item (0 plain)
    std::span<const std::vector<std::string>> labels;       // per row: label per item
    std::span<const std::vector<double>> values;            // per row: the numbers in order
    std::array<std::string, 3> time_strings;                // the time row's three times
    std::span<const std::int32_t> colour_scheme;            // (blue, green, red) per colour number
    bool light_background = false;                          // background 3
    bool opaque = false;
};

struct ValuesOverlayLayout {
    std::vector<ReadoutLine> lines;  // headings, then each shown item's label and numbers
    bool backing = false;            // (0.01, 0.05, 0.2) with alpha 0.3 behind the table
    ViewRect backing_rect;
};

ValuesOverlayLayout values_overlay_layout(const ValuesOverlayInputs& in);

// The overlay's layout kept from frame to frame. It is worked out again only
// when an input differs from the ones it was worked out from (numbers
// compared by their bits), so an unchanged table costs a comparison of its
// inputs per frame instead of formatting every number again.
class ValuesOverlayCache {
public:
    const ValuesOverlayLayout& layout(const ValuesOverlayInputs& in);
    // Raised each time the layout is worked out again.
    std::uint64_t generation() const { return generation_; }

private:
    bool same_inputs(const ValuesOverlayInputs& in) const;
    void keep_inputs(const ValuesOverlayInputs& in);
    std::uint64_t generation_ = 0;
    ValuesOverlayLayout layout_;
    double x_ = 0, y_ = 0;
    bool light_background_ = false, opaque_ = false;
    std::vector<int> selected_;
    std::vector<std::uint8_t> integer_;
    std::vector<std::vector<int>> codes_, colours_;
    std::vector<std::vector<std::string>> labels_;
    std::vector<std::vector<double>> values_;
    std::array<std::string, 3> time_strings_;
    std::vector<std::int32_t> colour_scheme_;
};
// A number as the overlay writes it: an integer (truncated), or six decimals.
std::string overlay_number(double v, bool integer);
// Whether the overlay is drawn now: traces shown, the overlay switched on,
// the radial menu, the split navigator, the date and time panel and every
// large panel closed, and the view not dimmed.
bool values_overlay_due();
ValuesOverlayInputs values_overlay_from_globals();

// ---- Audio box ----

// The name shown for an audio file: the part after its last "/" or "\"; a
// name longer than 15 characters becomes its first 9 characters and "...wav".
std::string audio_display_name(std::string_view path);

// The waveform panel in view units and its three buttons (top, middle,
// bottom); the hit tests of the audio panel use the same rectangles.
inline constexpr ViewRect kAudioPanel{0.0, 0.0, 2.1, 0.3};
inline constexpr double kAudioWaveformBottom = -0.24;
inline constexpr double kAudioWaveformHalfWidth = 2.0;
inline constexpr double kAudioButtonsLeft = -2.08, kAudioButtonsRight = -2.03;
struct AudioButtonRows {
    double bottom, top;
};
inline constexpr AudioButtonRows kAudioButtonRows[3] = {{0.18, 0.24}, {0.02, 0.08}, {-0.13, -0.08}};

struct AudioBoxInputs {
    bool triggers_present = false;
    bool trigger_hovered = false;   // "show waveform" hover
    double hint_x = 0, hint_y = 0;
    bool waveform_shown = false;
    std::array<bool, 3> button_hovered{};  // top, middle, bottom
    std::string file_name;
    std::uint32_t sample_rate = 0;  // 0: not known
};

struct AudioBoxButton {
    ViewRect rect;
    ReadoutColour colour;
};

struct AudioBoxLayout {
    bool panel = false;
    std::vector<AudioBoxButton> buttons;
    std::vector<ReadoutLine> lines;
};

AudioBoxLayout audio_box_layout(const AudioBoxInputs& in);
AudioBoxInputs audio_box_from_globals();

// ---- Loop escape ----

// While a long loop runs (the all-split behaviour builder search, or the
// continuous dead reckoning to a split), its line and a white square, red
// while hovered.
inline constexpr ViewRect kLoopEscapeSquare{0.0, 0.0, 0.1, 0.1};
struct LoopEscapeLayout {
    bool shown = false;
    std::string line;
    double line_x = 0, line_y = 0;
    ReadoutColour square;
};
LoopEscapeLayout loop_escape_layout(bool search_busy, bool dr_busy, bool hovered);
// The square is shown (and hit) while a long loop runs and the 2D traces are
// shown and take the mouse.
bool loop_escape_due();
// The pointer is over the shown square (view units): the square turns red.
inline bool loop_escape_hover = false;
// Sets the hover from the pointer; returns whether it changed.
bool loop_escape_hover_test(double xv, double yv);
// A left press on the hovered square stops the running loop (the whole-file
// behaviour search). Returns whether a loop was stopped.
bool loop_escape_press();

}  // namespace zark

namespace zark {

// ---- 2D graph controls: the channel list and the overlay chooser ----

inline constexpr int kGraphListRows = 6;
inline constexpr double kGraphListPitch = 0.065;
inline constexpr ReadoutColour kGroupEnabled{0.5f, 1.0f, 0.6f};
inline constexpr ReadoutColour kGroupEnabledLight{0.1f, 0.3f, 0.0f};
inline constexpr ReadoutColour kGroupDisabled{0.9f, 0.6f, 0.6f};

struct ChannelListInputs {
    int first = 0;       // `which_3d_2d_graphs_controls`
    int last = -1;       // the last group listed (the last differential group)
    std::vector<std::string> labels;   // by group, first … last (missing: "")
    std::vector<bool> drawn;           // by group, first … last
    double x = 0, y = 0;               // the first row's left and baseline
    bool light_background = false;
};
// Six rows from `first` (fewer at the end of the groups): the first prefixed
// "Channel " and, when its group is not drawn, "Disabled : ", each followed
// by its group's label; drawn groups green, the others pink.
std::vector<ReadoutLine> channel_list_layout(const ChannelListInputs& in);
ChannelListInputs channel_list_from_globals(double half_width);
// What the list's mouse buttons do, written under its `rows` rows (white, or
// black on the white background).
std::vector<ReadoutLine> channel_list_hints(const ChannelListInputs& in, std::size_t rows);
// While horizontal line 1 is on: what the lines' buttons (under the group's
// bars) are for, left-aligned below them.
std::vector<ReadoutLine> horizontal_line_texts(double half_width, bool light_background);
// The list is shown while the "Channels" control is hovered and no group is locked.
bool channel_list_due();

// The overlay chooser: six rows from overlay row `first`, each a hollow
// tick box (ticked while the row is shown) and the row's name, inside the
// region whose wheel scrolls it (−0.64 < x < 1.05, −0.45 < y < 0.45). Row
// k's box is its drawn and hit rectangle.
inline constexpr double kChooserX = -0.58, kChooserY = 0.38, kChooserBox = 0.025;
ViewRect overlay_chooser_box(int k, double half_width);
struct ChooserRow {
    int row = 0;
    ViewRect box;
    bool ticked = false;
    ReadoutLine name;
};
std::vector<ChooserRow> overlay_chooser_layout(int first, std::span<const std::string> names,
                                               std::span<const int> selected, double half_width);
// While `_3d_2d_display_overlay_controls_enabled`: the chooser row under the
// pointer (view units) raises `which_3d_2d_overlay_display_select_found` and
// names its row in `..._found_val`. The test runs against the rows as they
// stand after a scroll of the list, so it also ends a pending move
// (`which_3d_2d_overlay_display_select_move_required`): a press then acts on
// the row the pointer is on.
void overlay_chooser_hover(double half_width, double x, double y);

}  // namespace zark
