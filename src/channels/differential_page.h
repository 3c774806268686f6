// The differential-channels page: adding, processing and clearing the
// selected differentials, the per-entry settings, and the turning-point
// search with its conversion to Marked Events. Every value is read from the
// given control store; the lists on the page are written back into it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "channels/turning_points.h"
#include "platform/ui_port.h"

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
// The range of whole-recording points the bookmarks of loaded split n are
// taken from: [(n - 1) / 2 x E, + E), shifted by E / 2 for even n.
struct SplitRange {
    std::int64_t first = 0, end = 0;
};
SplitRange bookmark_search_range(std::int64_t split, std::int64_t events_per_file);
// "Mark Events current Bookmark Category": the visible window becomes the
// whole split; for every bookmark of a category shown in 2D inside the split,
// the white lines go to its ends and, with "Dynamic clear/Mark Events"
// ticked, the search runs and its marks are added to the Marked Events (the
// events already there stay). Returns the number of bookmarks taken.
int mark_events_current_bookmark_diff_tp(ControlStore& c);
// The chosen entry's smoothing track bar moved: its width changes and the
// rows are computed again.
void differential_entry_settings_changed(ControlStore& c);
// Another entry chosen: its settings are shown in the boxes and bars.
void differential_entry_selected(ControlStore& c);
// The offset or amplitude bar moved: the chosen entry's traces take the new
// place and size.
void differential_entry_place_changed(ControlStore& c);
// The colour of the entry chosen in the combo (grey while none is stored or
// no entry is chosen), 0 to 255 per component.
Rgb differential_entry_colour(const ControlStore& c);
// "Pick colour": the colour dialog opens on the chosen entry's colour; on OK
// the entry's trace takes the new colour. In every case the in-view groups
// and their labels are rebuilt. Returns whether a colour was stored.
bool differential_channels_colour_select_button_Click(ControlStore& c, UiPort& ui);
// After a load: a new split, so the rows are computed again over it.
void differential_channels_after_load();
// The heading change points for dead reckoning, over smoothed heading (channel 69).
void calculate_turning_point_data();

// calculate_turning_point_data in two halves, so that its arithmetic can run
// beside other work. The constructor takes the heading row, the three
// turning-point arrays and the settings on the calling thread; compute() only
// reads the heading and writes those arrays (and storage of its own), on any
// one thread (beside them it keeps the list of where it wrote marks);
// finish() then, on the calling thread, keeps the results, keeps
// one turning point per second where an instance asks for it, announces the
// turning-point group and writes the Marked Events an instance asks for.
class TurningPointRun {
public:
    TurningPointRun();
    // Nothing to compute: no heading row, no points or no arrays.
    bool empty() const { return !ready_; }
    // An instance writes the turning points as Marked Events at finish().
    bool writes_marked_events() const;
    void compute();
    void finish();

private:
    bool ready_ = false;
    std::span<const std::int32_t> heading_;
    std::span<float> dispersion_, angle_;
    std::span<bool> detected_;
    int window_ = 0;
    double threshold_ = 0;
    int noted_ = -1;  // the first dead-reckoning instance finding turning points
    HeadingChangePoints result_;
};

}  // namespace zark
