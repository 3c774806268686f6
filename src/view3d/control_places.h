// The place of every control of the 3D view, one row per control: its hover
// flag (by name), what it is anchored to and its centre and half sizes in
// view units. The drawing takes its rectangles from these rows and the mouse
// hit tests test against the same rows, so a control is hovered exactly where
// it is drawn. Rows are in the order in which the hit tests run.
#pragma once

#include <array>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "view3d/placement.h"

namespace zark {

struct Visualisation;

// A hover flag, held as bool or as int by its owner.
struct FlagRef {
    bool* b = nullptr;
    std::int32_t* i = nullptr;
    std::uint8_t* u = nullptr;
    constexpr FlagRef() = default;
    constexpr FlagRef(bool* p) : b(p) {}
    constexpr FlagRef(std::int32_t* p) : i(p) {}
    constexpr FlagRef(std::uint8_t* p) : u(p) {}
    bool get() const { return b ? *b : (i ? *i != 0 : (u ? *u != 0 : false)); }
    void set(bool v) const {
        if (b) *b = v;
        if (i) *i = v ? 1 : 0;
        if (u) *u = v ? 1 : 0;
    }
    explicit operator bool() const { return b != nullptr || i != nullptr || u != nullptr; }
};

enum class PlaceAnchor {
    Window,       // centre (x, y) from the window centre
    EngagedMenu,  // a row of the engaged instance's menu, offsets from its anchor
    TextCells,    // a text field: left-bottom (x, y), `cells` cells of width hw, height hh
    SettingsColumn,  // a row of the engaged instance's settings column, right of its menu
};

// What a Window row's x is measured from: the window's centre, or its left
// or right edge (x then counts inwards from that edge), so that a control kept
// beside the 2D traces stays beside them in a window of any width.
enum class PlaceEdge { Centre, Left, Right };

// How a control looks: a push button, a page tab (marked while its page is
// shown), a check box (a tick box at the face's left, then its caption), a
// value box (the number it holds on its face), a text field or a list (a
// frame with the text or items it holds; TextCells rows).
enum class PlaceKind { Button, Tab, Check, ValueBox, Field, List };

struct ControlPlace {
    std::string_view name;  // the hover flag's name
    FlagRef flag;
    PlaceAnchor anchor = PlaceAnchor::Window;
    double x = 0, y = 0;    // centre (Window, EngagedMenu) or left-bottom (TextCells); y up
    double hw = 0, hh = 0;  // half sizes (TextCells: cell width and full height)
    int cells = 0;
    PlaceEdge edge = PlaceEdge::Centre;  // Window rows
    // The words drawn on the control (empty: none).
    std::string_view caption = {};
    // The caption is a hint written beside the control while it is hovered,
    // instead of on its face (small square buttons).
    bool hint = false;
    // Further lines written under a hint while hovered: what the control's
    // mouse buttons do (null: none).
    std::vector<std::string> (*hint_lines)() = nullptr;
    // Whether the control is on screen now (its panel open, its mode on);
    // null: always. A control not on screen is never hovered.
    bool (*shown)() = nullptr;
    PlaceKind kind = PlaceKind::Button;
    // The on state of a tab or the tick of a check box (null: off).
    FlagRef state = {};
    // The text a field, value box or list shows now (lists: items joined by
    // new lines, the first shown item first); null: none.
    std::string (*value)() = nullptr;
    // A bar's knob: the fraction (0 … 1) of the face's width at which it is
    // drawn, negative for none (null: not a bar).
    double (*knob)() = nullptr;
    // The on state of a tab whose state lives where a FlagRef cannot point
    // (a column of the locked trace group's row); null: `state` is used.
    bool (*on)() = nullptr;
    // Drawn by the screen it belongs to (the magnetometer-correction
    // screens), not with the window's controls; hovered and pressed alike.
    bool own_drawing = false;
};

// The locked trace group's toggles: three rows (raw, smoothed, inverted
// components) of up to three buttons each; hover flag 3 × row + component.
inline std::array<bool, 9> group_toggle_hover{};
// The column a toggle flips: 11 + k (raw shown), 18 + k (smoothed shown),
// 25 + k (inverted, or for groups 8 to 10 the cosine form).
constexpr int group_toggle_state_column(int row, int k) { return 11 + 7 * row + k; }
// The column holding how many toggles a row offers: 7, 14, 21.
constexpr int group_toggle_count_column(int row) { return 7 + 7 * row; }
// A left press on toggle (row, k) of the locked group flips its column;
// false when the toggle is not shown.
bool group_toggle_press(int row, int k);

// Controls at fixed places of the window (background buttons, panels).
std::span<const ControlPlace> window_control_places();
// Rows of the engaged instance's menu, top to bottom.
std::span<const ControlPlace> instance_menu_places();
// Rows of the engaged instance's settings column (every type's rows; each
// row's `shown` says whether the engaged type shows it now).
std::span<const ControlPlace> settings_menu_places();
// A settings row's place down its column: the number of settings rows before
// it that are shown now.
int settings_row_slot(const ControlPlace& row);
// Finds a row of these tables by its flag's name (null when there is none);
// of settings rows sharing a name, the one shown now is preferred.
const ControlPlace* find_control_place(std::string_view name);

// Menu-row offsets: the first row hangs this far right of and below the
// menu anchor, and each further row one pitch lower.
inline constexpr double kMenuRowOffsetX = 0.1;   // 0.06 + 0.04 beside the instance
inline constexpr double kMenuRowOffsetY = 0.14;  // 0.06 + 0.08 above the instance
inline constexpr double kMenuRowPitch = 0.065;
inline constexpr double kMenuRowHalfWidth = 0.34;
inline constexpr double kMenuRowHalfHeight = 0.03;
// The settings column starts this far right of the menu column's centre.
inline constexpr double kSettingsRowHalfWidth = 0.62;
inline constexpr double kSettingsColumnOffsetX = kMenuRowHalfWidth + 0.04 + kSettingsRowHalfWidth;
// A settings column holds as many rows as the engaged menu beside it; a type
// with more rows goes on in a second column to its right, from the top.
inline constexpr int kSettingsRowsPerColumn = 34;
inline constexpr double kSettingsColumnPitchX = 2 * kSettingsRowHalfWidth + 0.04;

// The rectangle (view units) at which the row is drawn and hit for the given
// view and engaged instance (EngagedMenu rows need the instance).
ViewRect control_place_rect(const ControlPlace& row, const ViewBox& box, const Visualisation* engaged);

// The split navigator's box of half split s (0 … 2n − 2) for n splits: even
// splits in the upper row (y 0.5 … 0.57) at box s/2 of width 2/n from x = −1,
// odd splits in the lower row (y 0.43 … 0.5) shifted right by 1/n. Splits of
// `split_length` points overlap by half; a box is shortened to the points its
// split holds of a recording of `total_points` (split_points; no shortening
// when either is unknown, width 0 for a split past the data).
ViewRect split_navigator_box(int s, std::int64_t n, std::int64_t total_points = 0, std::int64_t split_length = 0);

// The three view boxes of an instance's three-view display (X/Y, X/Z, Z/Y),
// half size 0.3465, below the perspective box.
ViewRect three_view_box(double screen_x, double screen_y, double persp_x, double persp_y, int k);

// Clears the hover, selection and hold flags of the instance menus (at start,
// at each creation of an instance and on a right press on empty space).
void which_3d_reset_menu_selections();

}  // namespace zark
