// The main window's controls as one declarative table (the rows' types are in
// core/control_rows.h). The Qt window builds its widgets from these rows; the
// headless ControlStore (core/control_store.h) holds their values for the
// logic and tests.
#pragma once

#include <span>
#include <string_view>

#include "core/control_rows.h"

namespace zark {

class ControlStore;

// The polled controls in the order of the change test: check boxes, track
// bars, combo boxes, then the four stepped track bars.
std::span<const PolledControl> polled_controls();
const PolledControl* find_polled(std::string_view name);

// Every row, in layout order (containers before what they hold).
std::span<const ControlRow> control_table();

// The row of a control, or nullptr.
const ControlRow* find_control(std::string_view name);

// The store the program runs on (one main window), built from this table.
// Only the application (main(), the window, the shell) reaches it; everything
// below takes the store it is given.
ControlStore& main_controls();

}  // namespace zark
