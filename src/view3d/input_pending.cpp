/*
 * Backs the pending steps with the shared view3d counter. Each step records one call under its own
 * name, and large_panel_button also records the control's row name, so one press adds two counts.
 */
#include "view3d/input_pending.h"

#include "view3d/pending_counter.h"

namespace zark {

namespace {
PendingCounter& counter() { return view3d_pending_counter(); }
void count(std::string_view name) { counter().count(name); }
}  // namespace

int input_pending_calls(std::string_view name) { return counter().calls(name); }
void reset_input_pending_calls() { counter().reset(); }

void convert_clusters_to_marked_events_pending() { count("convert_clusters_to_marked_events"); }
void large_panel_button_pending(std::string_view control) {
    count("large_panel_button");
    count(control);
}

}  // namespace zark
