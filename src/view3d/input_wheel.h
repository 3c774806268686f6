// The mouse wheel over the 3D view (`panel1_MouseWheel`). The last movement
// marked what the pointer hovers; the wheel walks the sections in a fixed
// order and steps the value of every hovered control whose row matches the
// held modifier keys. The rows stand in tables of one kind (WheelRow) run by
// one stepper: which value, how far a notch moves it, its bounds and what
// follows the change. The few actions that are not a bounded step (the zoom
// of the trace strip, the Marked Events of the data, the instance's zoom)
// are named functions called from their section.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "view3d/control_places.h"
#include "view3d/input_event.h"

namespace zark {

struct Visualisation;

// Notches of one wheel event: the delta (eighths of a degree, 120 for one
// click of an ordinary wheel) times the scroll lines the desktop sets, over
// 120, truncated towards zero. With three lines a click gives 3.
int wheel_notches(int delta, int scroll_lines);

// Wheels and touchpads that turn in steps finer than a click send deltas
// such as 15 or 40, each of which gives 0 notches on its own. Such deltas
// are added up and act once they make a whole click (120); a delta of whole
// clicks acts at once. Turning the other way drops what was added up.
class WheelAccumulator {
public:
    // The notches to act on now (0: nothing to do yet).
    int take(int delta, int scroll_lines);
    void reset() { residue_ = 0; }
    int residue() const { return residue_; }

private:
    int residue_ = 0;
};

// What a wheel row sees of the event.
struct WheelContext {
    InputEvent ev;
    ViewBox box;
    PointerUnits p;
    Modifiers m;
    int n = 0;        // notches
    double s = 1;     // the wheel sensitivity (`mouse_sensitivity`, at least 1)
    Visualisation* engaged = nullptr;
    int engaged_index = -1;
};

// The value a row steps: one of the four kinds, or none (the row does not
// apply now, e.g. no instance is engaged).
struct WheelField {
    std::int32_t* i = nullptr;
    double* d = nullptr;
    float* f = nullptr;
    bool* b = nullptr;
    explicit operator bool() const { return i || d || f || b; }
};
using WheelFieldOf = WheelField (*)(const WheelContext&);
using WheelLimit = double (*)(const WheelContext&);
using WheelWhen = bool (*)(const WheelContext&);
using WheelThen = void (*)(const WheelContext&);

enum class WheelBounds {
    none,
    clamp,     // kept within lo … hi
    wrap,      // below lo gives hi, above hi gives lo
    at_least,  // kept at or above lo
    at_most,   // kept at or below hi
};

enum class WheelKind {
    step,  // value + sign × factor (× s) × n / divisor
    flip,  // a switch turned over (on any turn that moves a notch)
};

// One row: when `flag` is raised, the held keys match `mods`, the hold flag
// (if any) is set and `when` (if any) holds, the field is stepped or flipped,
// kept within its bounds, and `then` runs. An integer field (or a real one
// marked `whole`) takes (int)(value + step), as the wheel always has.
// Bounds whose top lies below their bottom (an empty list) leave the value
// alone and nothing follows.
struct WheelRow {
    std::string_view name;  // the hover flag's name
    FlagRef flag;
    ModPattern mods = ModPattern::any();
    WheelFieldOf field = nullptr;
    WheelKind kind = WheelKind::step;
    int sign = 1;
    double factor = 1;
    bool times_s = false;
    double divisor = 3;
    WheelBounds bounds = WheelBounds::none;
    double lo = 0, hi = 0;
    WheelLimit lo_of = nullptr, hi_of = nullptr;  // bounds that depend on the data
    bool whole = false;
    bool* hold = nullptr;
    WheelWhen when = nullptr;
    WheelThen then = nullptr;
};

// The one stepper: applies `row` if it matches; returns whether it acted.
bool step_wheel_row(const WheelRow& row, const WheelContext& c);
// Runs every matching row of a table in order; returns the rows that acted.
int run_wheel_rows(std::span<const WheelRow> rows, const WheelContext& c);

// The tables, by section.
std::span<const WheelRow> wheel_white_line_rows();
std::span<const WheelRow> wheel_button_rows();
std::span<const WheelRow> wheel_panel_rows();
std::span<const WheelRow> wheel_marked_events_rows();
std::span<const WheelRow> wheel_trace_group_rows();
std::span<const WheelRow> wheel_instance_rows();
std::span<const WheelRow> wheel_tail_rows();

// The zoom of the trace strip about the pointer (trace-unit x `xt`): the
// window's width shrinks to 95 % (n > 0) or grows to 105 % with the place
// under the pointer kept. A window narrower than 20 points still grows by at
// least one point, and the window never falls below one point.
void zoom_trace_window(double xt, int n);

// The zoom of the engaged instance: `vis_scale` + s × n / 250 while s < 5,
// otherwise ± 0.15 by the sign of n; at least 0.001. With `all_of_type`
// (Ctrl on a 1D/2D histogram or a dead-reckoning instance) every other
// instance of the type takes the same scale.
void zoom_instance(int index, int n, double s, bool all_of_type);

// Ctrl + wheel on the Marked Events button: every point between the two
// white lines whose Marked Event is above 0 moves by n / 3, where the result
// stays within 0 … 9. Returns the points changed.
std::int64_t step_marked_events_between_white_lines(int n);

// The handler: `scroll_lines` is the desktop's wheel scroll lines.
void panel1_MouseWheel(const InputEvent& ev, int scroll_lines);
// Drops what a fine wheel has added up (a new view, a test).
void reset_wheel_residue();

}  // namespace zark
