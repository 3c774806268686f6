// The row types of a control table: one row per control with its kind, the
// page it sits on, caption, tool tip, start value, range, combo items, the
// snapshot global that `resync` copies it into and the transform on the way.
// The main window's table itself (the data) is the app's (ui/control_table.h);
// the headless ControlStore (core/control_store.h) is built from the rows it is
// given, so this layer knows the shape of a table but not its contents.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zark {

enum class ControlKind {
    check_box,
    track_bar,
    combo_box,
    text_box,          // single line
    multiline_text_box,
    button,
    label,
    list_box,
    checked_list_box,
    radio_button,
    group_box,
    panel,
    tab_control,
    tab_page,
};

// How `resync` turns a control's value into its snapshot global.
enum class SnapshotTransform {
    none,           // no snapshot
    copy,           // check box ticked (bool), track bar position or combo index (int)
    as_double,      // the integer value held in a double
    as_float,       // the integer value held in a float
    divide,         // value / factor (double)
    multiply,       // value * factor (double)
    negate,         // -value (int)
    text_number,    // text box read as a number; not a number gives `factor`, box rewritten
    fft_multiplier, // combo index 0..4 -> 0.01, 0.1, 1, 10, 100 (other indexes leave the snapshot)
};

struct ControlRow {
    std::string_view name;
    ControlKind kind;
    std::string_view page;      // name of the container (tab page, group box, panel); empty when not placed
    std::string_view caption;   // text shown on the control (tab page title, button text...)
    std::string_view tool_tip;
    std::string_view start_text;  // start text of text boxes and labels
    int start_value = 0;          // check box 0/1, track bar position, combo index
    int minimum = 0;              // track bar range (text boxes: the accepted number range, 0/0 when open)
    int maximum = 0;
    std::span<const std::string_view> items;  // combo box / list box items
    std::string_view snapshot;    // snapshot global, empty when none
    SnapshotTransform transform = SnapshotTransform::none;
    double factor = 1.0;          // divisor, multiplier or text fallback of the transform
    bool display_only = false;    // a change only redraws; no recomputation of data
    // Short text shown beside a box (text box, track bar, combo or list box, a
    // check box without caption) saying what it holds; empty when the control
    // carries its own caption or is never shown.
    std::string_view label = {};
};

// A control the interactive loop polls: its value is compared with the
// snapshot taken at the last update. Track bars with a step compare whole
// steps (position / step against snapshot / step), so moving within a step is
// no change. `display_only`: a change only redraws what is shown (the default
// reaction); otherwise it forces a full redraw.
struct PolledControl {
    std::string_view name;
    ControlKind kind;      // check_box, track_bar or combo_box
    int step = 0;          // 0: every position counts
    bool display_only = false;
};

}  // namespace zark
