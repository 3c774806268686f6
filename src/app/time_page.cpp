// The "Time and date" page (see time_page.h).
#include "app/time_page.h"

#include "core/control_store.h"
#include "core/notifications.h"
#include "core/state.h"
#include "import/state.h"
#include "import/time_base.h"
#include "platform/ui_port.h"

namespace zark {
namespace {

// time_page_buttons hands out this order, and time_page_click accepts only these three names.
constexpr std::string_view kButtons[] = {"offset_set", "set_zero_time", "set_start_date_button"};

}  // namespace

std::span<const std::string_view> time_page_buttons() { return kButtons; }

bool time_page_click(ControlStore& c, UiPort& ui, std::string_view button, bool recording_open) {
    // False tells the caller that this page did not handle the click.
    if (button != kButtons[0] && button != kButtons[1] && button != kButtons[2]) return false;
    // With no recording loaded, the click still counts as handled; only the message is shown.
    if (!recording_open) {
        ui.show_message("Please load a recording before setting its time and date.", "", MessageIcon::none);
        return true;
    }
    const GivenControlsScope given(c);
    // Any accepted name other than the first two is "set_start_date_button".
    if (button == "offset_set") offset_set_Click(c);
    else if (button == "set_zero_time") set_zero_time_Click(c);
    else set_start_date_actual(c);
    // After any of the three actions, the enabled state is shown again, a redraw is flagged and a
    // redraw notice is announced.
    show_time_page_state(c);
    redraw_screen = true;
    notifications().announce({Notice::redraw_wanted});
    return true;
}

void show_time_page_state(ControlStore& c) {
    const TimeDateControls& t = time_date_controls;
    // A control the store does not hold is skipped rather than created.
    for (std::string_view box : {"hour_offset", "minute_offset", "second_offset"})
        if (c.has(box)) c.set_enabled(box, !t.offset_boxes_read_only);
    if (c.has("offset_set")) c.set_enabled("offset_set", t.offset_set_enabled);
    if (c.has("set_zero_time")) c.set_enabled("set_zero_time", t.set_zero_time_enabled);
}

}  // namespace zark
