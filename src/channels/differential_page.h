// The differential-channels page: adding, processing and clearing the
// selected differentials, the per-entry settings, and the turning-point
// search with its conversion to Marked Events. Every value is read from the
// given control store; the lists on the page are written back into it.
#pragma once

#include <span>
#include <string_view>

namespace zark {

class ControlStore;

// Buttons of the page, by control name.
std::span<const std::string_view> differential_page_buttons();
// Runs the button's action on the store (false when the name is not one of them).
bool differential_page_click(ControlStore& c, std::string_view button);

// Recomputes every selected entry and rewrites the lists that offer them.
void differential_channels_process_actual(ControlStore& c);
// The refresh after a source channel changed: keeps the view list's ticks.
void differential_refresh();
// The sign-change search over the entry chosen in the turning-point combo.
void differentials_turning_points_find(ControlStore& c);
// Marks -> Marked Events (value from the Marked Events value box).
void turning_points_convert_to_marked_events_button_actual(ControlStore& c);
// The chosen entry's smoothing track bar moved: its width changes and the
// rows are computed again.
void differential_entry_settings_changed(ControlStore& c);
// Another entry chosen: its settings are shown in the boxes.
void differential_entry_selected(ControlStore& c);
// After a load: a new split, so the rows are computed again over it.
void differential_channels_after_load();
// The heading change points for dead reckoning, over smoothed heading (channel 69).
void calculate_turning_point_data();

}  // namespace zark
