/*
 * Keeps the GPS file select combo, the three plain colour boxes and the "File shown" combo in step
 * with the per-file colour and enabled lists of the shared fixes. Both actions first turn the
 * combo's value into a file index through selected_file, and they do nothing when that value names
 * no file held.
 */
#include "gps/controls_checks.h"

#include <string>

#include "core/control_store.h"
#include "core/notifications.h"
#include "gps/fixes.h"

namespace zark {
namespace {

// The file the select combo shows, or -1 when it names none of the files held.
int selected_file(const ControlStore& c, const GpsFixes& f) {
    if (!c.has("multi_gps_file_select_combo")) return -1;
    const int k = c.value("multi_gps_file_select_combo");
    return k >= 0 && k < static_cast<int>(f.file_counts.size()) ? k : -1;
}

}  // namespace

void gps_file_selected(ControlStore& c) {
    const GpsFixes& f = gps_fixes();
    const int k = selected_file(c, f);
    if (k < 0) return;
    const auto at = static_cast<std::size_t>(k);
    if (at < f.file_colour.size()) {
        c.set_text("gps_multi_plain_colour_red_tb", std::to_string(f.file_colour[at][0]));
        c.set_text("gps_multi_plain_colour_green_tb", std::to_string(f.file_colour[at][1]));
        c.set_text("gps_multi_plain_colour_blue_tb", std::to_string(f.file_colour[at][2]));
    }
    // A file with no entry in file_enabled counts as shown.
    const bool shown = at >= f.file_enabled.size() || f.file_enabled[at] != 0;
    if (c.has("multi_gps_file_enable_combo")) c.set_value_and_snapshot("multi_gps_file_enable_combo", shown ? 0 : 1);
}

void gps_file_shown_changed(ControlStore& c) {
    GpsFixes& f = gps_fixes();
    const int k = selected_file(c, f);
    if (k < 0 || !c.has("multi_gps_file_enable_combo")) return;
    // file_enabled may be shorter than file_counts; the added entries start at 1 (shown) before
    // the chosen file's entry is written.
    if (f.file_enabled.size() < f.file_counts.size()) f.file_enabled.resize(f.file_counts.size(), 1);
    // A combo value of 1 stores 0; any other value stores 1.
    f.file_enabled[static_cast<std::size_t>(k)] = c.value("multi_gps_file_enable_combo") == 1 ? 0 : 1;
    notifications().announce(Notice::redraw_wanted);
}

}  // namespace zark
