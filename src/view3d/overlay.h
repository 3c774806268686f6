// The flat, screen-fixed drawings over the instances that need no GL to be
// worked out: the help list, the Marked Event pies' segments, the radial
// menu's opening animation, the on-screen keyboard's keys, the hover card's
// lines, the colour bars' labels, the title labels' boxes, the guide sphere's
// points and the limits panels with their keypad. The GL side
// (view3d/gl/overlay_gl.h) draws them in frame order.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "view3d/colourmap_designer.h"
#include "view3d/placement.h"
#include "vis/state.h"

namespace zark {

// A colour of the overlay (0 to 1 each).
struct OverlayColour {
    float r = 0, g = 0, b = 0;
};

// ---------------------------------------------------------------- caption tables

// The captions the instance settings panels index, built once for the life
// of the program.
struct OverlayCaptionTables {
    std::vector<std::string> settings_items;        // 21
    std::vector<std::string> sphere_sources;        // 9
    std::vector<std::string> height_parameters;     // 10, each after " Accel normalised + height param: "
    std::vector<std::string> short_settings;        // 4
    std::vector<std::string> axes;                  // 6
    std::vector<std::string> housings;              // 5
    std::vector<std::string> orientation_sources;   // the orientation sphere's rows and choices
    std::vector<std::string> radius_sources;        // 9
    std::vector<std::string> radius_sources_diff;   // the same and 4 differentials
    std::vector<std::string> channels;              // the 48 channel names
    std::vector<std::string> channels_time;         // and "Time"
    std::vector<std::string> channels_51;           // and "Altitude", "Climb rate", "Time"
    std::vector<std::string> channels_53;           // row 1 "Accel vectorial smoothed sum", then Time, Marked Events, diffs
    std::vector<std::string> channels_59;           // and the Marked Event values, "Marked events All", "Time"
    std::vector<std::string> short_channels;        // 31
    std::vector<std::string> short_channels_time;   // and "Time"
};
const OverlayCaptionTables& overlay_caption_tables();

// ---------------------------------------------------------------- help list

struct HelpLine {
    std::string_view text;
    double x = 0, y = 0;
    bool first = false;  // "Press H to toggle this list": white, or black on white
};
// Both columns, built once: the left at x −2.4, the right at x 0, lines 0.08
// apart from y 0.10 downward.
std::span<const HelpLine> help_lines();

inline constexpr ViewRect kHelpPlate{0.0, -0.35, 2.5, 0.55};  // (−2.5, 0.2) to (2.5, −0.9)
struct HelpPlateShades {
    float fill = 0.02f, border = 1.0f, first_line = 1.0f;
};
// Near-black plate with a white border; inverted on the white background (mode 3).
HelpPlateShades help_plate_shades(std::int32_t background_mode);

// ---------------------------------------------------------------- Marked Event pies

// Shares of Marked Event values 0 to 9 in 1/10,000 of a turn.
using PieShares = std::array<std::int32_t, 10>;
inline constexpr int kPieTurn = 10000;

struct PiePoint {
    double x = 0, y = 0;
};
struct PieSegment {
    int value = 0;
    std::vector<PiePoint> rim;  // from the running start to its end (the fan's centre is (0, 0))
};
// Rim point k of a turn of 10,000: (sin, cos) of 2π k / 10,000.
PiePoint pie_rim_point(int k);
// The segments of a pie in value order: a value with a share above 0 covers
// k from the running start s below s + share, the start then advances by
// share − 1 (neighbours share their edge), and the last drawn segment closes
// at (0, 1). No share above 0: no segment. Shares are held to 0 .. 10,000.
std::vector<PieSegment> pie_segments(const PieShares& shares);
// Colour of value v: grey 0.5 for 0, else Marked Event colour v (0 to 255 each).
OverlayColour pie_segment_colour(int value);

// ---------------------------------------------------------------- radial menu

// One frame of the radial menu's opening: in stages 0 and 1 the scale grows
// by 4.5 and, once above 89, the stage advances and the scale starts again
// at 0; in stage 2 it grows by 2.
void advance_radial_menu(float& scale, std::int32_t& stage);
// The 18 short names at the spoke ends, and the long names (with "Phoenix" as 18).
std::span<const std::string_view> radial_menu_short_names();
std::string_view radial_menu_long_name(int item);  // item 1 .. 18; empty otherwise

// ---------------------------------------------------------------- on-screen keyboard

struct KeyCaption {
    std::string_view text;
    double x = 0, y = 0;
    double size_factor = 1.0;
};
// Every key caption of the three rows with its place.
std::span<const KeyCaption> keyboard_captions();
// Rectangle of key (column, row): 0.2 × 0.2, the top-left key from x −2.0 to
// −1.8 and y 0.45 to 0.25.
ViewRect keyboard_key_rect(int column, int row);
// The key under a view point: keyboard_key_at of the colour-map designer,
// which owns what the keys type.
inline constexpr ViewRect kTypedLineBox{-1.045, -0.30, 0.475, 0.05};  // (−1.52, −0.25) to (−0.57, −0.35)
// What the keyboard's keys have typed so far for an instance's name (the
// colour map's name is the designer's, `typed_map_name`).
inline std::string instance_typed_name;
// The hovered key (`which_3d_colourmap_name_x`, `_y` of the designer) is
// outlined while `keyboard_key_hover` is set.
inline bool keyboard_key_hover = false;
// The typed line: the colour-map name's glyphs (a stored "_" shows as the
// "-" of its key), then the instance name.
std::string keyboard_typed_line();
// Sets the key hover from the pointer while the keyboard shows; returns
// whether it changed.
bool keyboard_hover(double xv, double yv);

// ---------------------------------------------------------------- clustering panels

// A number of the node table: its text cut to 11 characters, padded with "0" to 11.
std::string node_table_number(double v);
// The clustering panels of an instance, each a list of lines, in drawing
// order (those whose feature is on): manual node entry, the node table (a
// k-means from random or manual nodes), the node spread (the same, when the
// plot shows the three acceleration axes without normalisation), the
// exclusion sphere, the inclusion spheres (the node radius limit) and the
// excursion analysis (per node that ended loops: its mean loop position,
// loop count and the standard deviation of the loops' distances).
std::vector<std::vector<std::string>> clustering_panels(const Visualisation& v);
// The node spread's lines: "Node StdDev", then per node "(" + n + "): " and
// the standard deviation of its points' distances, or "0 datapoints"; more
// than kNodeSpreadColumnRows nodes are laid out in two columns, the second
// starting kNodeSpreadColumnWidth characters in.
inline constexpr int kNodeSpreadColumnRows = 4;
inline constexpr std::size_t kNodeSpreadColumnWidth = 22;
bool node_spread_shown(const Visualisation& v);
std::vector<std::string> node_spread_lines(const Visualisation& v);

// ---------------------------------------------------------------- hover card

// Type name of the card; a type without a name of its own shows its list name
// ("Rotation correction" …) or "Type " + the number.
std::string hover_card_type_name(std::int32_t type);
// The card's lines in order.
std::vector<std::string> hover_card_lines(const Visualisation& v);
// Lower-right corner of the card's box (its top-left is (0.08, −0.08)).
PiePoint hover_card_corner(std::int32_t type);

// ---------------------------------------------------------------- colour bars and titles

// The instance shows a colour bar (colour by channel with its bar toggle on,
// or the dead-reckoning correction's cross-hairs).
bool colour_bar_shown(const Visualisation& v);
struct ColourBarLabels {
    std::string top, bottom;
    std::string title;  // "Range error" for the cross-hairs
};
ColourBarLabels colour_bar_labels(const Visualisation& v);
// Colour of bar entry i (0 .. 999): of map 0 for the cross-hairs' range
// error, of the designer's preview for an instance that follows it, else of
// the instance's own map of the bank.
OverlayColour colour_bar_map_entry(const Visualisation& v, int i);

// "(" + place + ") " + name + " #" + ident, or the whole-file overview's text.
std::string title_label_text(const Visualisation& v, int place);
struct TitleLabelPlace {
    double x = 0, y = 0;         // where the label is drawn
    double text_x = 0, text_y = 0;  // the glyphs' start, from (x, y)
    double half_width = 0;       // hw = (n − 1) × 0.02
};
TitleLabelPlace title_label_place(const Visualisation& v, std::size_t text_length);
// The outline of the label's box: four edges joined by quarter arcs, one
// closed line through every point.
std::vector<PiePoint> title_label_outline(double half_width);

// ---------------------------------------------------------------- guide sphere

// Points per half turn of the guide sphere (`opengl_sphere_points_val`).
inline std::int32_t opengl_sphere_points_val = 20;
// Points of the dotted guide sphere of radius 1 for `sphere_points`
// (`opengl_sphere_points_val`), worked out once per count and kept.
const std::vector<float>& guide_sphere_points(std::int32_t sphere_points);

// ---------------------------------------------------------------- limits panels

enum class LimitsPanel { instance_limits, histogram_limits, dr_threshold, dr_start, dr_min_alt };

// A value field of a row: its text and the value box it edits (1-based, as
// the typed number's Enter writes it; 0: shown only).
struct LimitsField {
    std::string text;
    std::int32_t box = 0;
};
struct LimitsRow {
    std::string label;
    std::vector<LimitsField> fields;
    std::string aside;  // "Data outside limits"
};
struct LimitsPanelView {
    LimitsPanel kind = LimitsPanel::instance_limits;
    std::string title;
    std::vector<LimitsRow> rows;
    std::int32_t box = 0;        // selected value box (0 none)
    bool keypad = false;         // its "set" switch
};
// The open panels in drawing order (those whose switch is on).
std::vector<LimitsPanelView> open_limits_panels(const Visualisation* engaged);
// Where a panel stands (its own position: the shared dialog position).
PiePoint limits_panel_origin();
// Row r (1-based) of an open panel: its label's rectangle, and field f
// (0-based) of that row.
ViewRect limits_row_rect(int row);
ViewRect limits_field_rect(int row, int field);
// The keypad: key (column 1..3, row 1..5) rectangle and caption.
ViewRect keypad_key_rect(int column, int row);
std::string_view keypad_key_caption(int column, int row);
// The keypad's text: the typed number, or the caret when none is typed.
std::string keypad_text();

// Hover over the open panels: the value field or key under (xv, yv).
struct LimitsHit {
    std::int32_t box = 0;               // value box of the topmost open panel
    std::int32_t key_col = 0, key_row = 0;
};
LimitsHit limits_hit_at(double xv, double yv);
inline std::int32_t limits_box_hover = 0;
inline std::int32_t limits_key_hover_col = 0, limits_key_hover_row = 0;
// Sets the hover values from the pointer; returns whether they changed.
bool limits_panels_hover(double xv, double yv);
// A left press on an open panel: on a value field its box is chosen and the keypad
// opens; on a keypad key the key goes to the typed number
// (`set_numerical_value`). Returns whether the press was taken.
bool limits_panels_press(double xv, double yv);

}  // namespace zark
