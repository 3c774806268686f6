/*
 * Connects the GPS plate to the interactive loop, with a PlateWindow remembering whether the
 * plate's window is shown, which clicks are queued and what was last painted. Clicks arrive
 * through a callback registered when the window is first shown; they only queue, and each
 * gps_plate_pass drains them in order, turning each into a plate action and running it before
 * painting. Painting happens only when a click marked the plate stale, the window was not yet
 * shown, or the fix count, coordinate count, link setting or plate size changed.
 * gps_plate_box_changed handles the tick box and ends by running a pass itself.
 */
#include "loop/gps_plate_pass.h"

#include <deque>
#include <string>
#include <tuple>

#include "core/control_store.h"
#include "export/gps_files.h"
#include "gps/fixes.h"
#include "gps/load.h"
#include "gps/plate.h"
#include "gps/state.h"
#include "import/state.h"
#include "loop/analysis_loop.h"
#include "loop/state.h"
#include "loop/update_context.h"
#include "platform/image_window.h"
#include "platform/ui_port.h"

namespace zark {

namespace {

struct PlateWindow {
    std::deque<ImageClick> clicks;  // waiting for a pass
    bool shown = false;             // the window was opened and not closed by us
    bool stale = true;              // the plate must be painted again
    // What the last painting showed beyond the plate's own state.
    std::tuple<std::size_t, int, int, int, int> drawn{};
};

// One state for the process; gps_plate_forget replaces it with a fresh default, which is stale and
// not shown.
PlateWindow& plate_window() {
    static PlateWindow w;
    return w;
}

// Clearing shown makes the next painting register the click callback again, and clicks queued for
// the closed window are dropped.
void close_plate(UpdateContext& u) {
    PlateWindow& w = plate_window();
    if (u.ports.image_windows != nullptr) u.ports.image_windows->close(kGpsPlateWindow);
    w.shown = false;
    w.clicks.clear();
}

// Any button other than right or middle counts as left.
PlateButton plate_button(ClickButton b) {
    switch (b) {
        case ClickButton::right: return PlateButton::right;
        case ClickButton::middle: return PlateButton::middle;
        default: return PlateButton::left;
    }
}

void run_action(UpdateContext& u, GpsPlateAction action) {
    ControlStore& c = u.c;
    switch (action) {
        case GpsPlateAction::none: break;
        case GpsPlateAction::close:
            // Unticked together with its snapshot, so the change test does not report the untick
            // as a new change of the box.
            c.set_checked_and_snapshot("gps_table", false);
            close_plate(u);
            break;
        case GpsPlateAction::stop_drawing: draw_gps_plate_not = 1; break;
        case GpsPlateAction::link_extremes:
            // Toggles between 0 and 1, and the box follows so both agree before the fixes are
            // linked again.
            gps_link_extremes = gps_link_extremes ? 0 : 1;
            c.set_checked_and_snapshot("gps_link_extremes_cb", gps_link_extremes != 0);
            link_gps_data(c);
            break;
        case GpsPlateAction::resync:
            resync_gps = 1;
            sync_gps_button_actual(c, &u.ui);
            u.ui.show_message("Sync complete", "", MessageIcon::none);
            break;
        case GpsPlateAction::save: export_gps_datafiles(u.ui, c, false); break;
        case GpsPlateAction::update_remove: {
            // Works on a copy, so when nothing is removed the installed fixes stay untouched and
            // the boxes keep their values.
            GpsFixes kept = gps_fixes();
            if (!gps_remove_disabled_fixes(kept)) break;
            install_gps_fixes(std::move(kept));
            // After a removal the current-fix box goes back to the first fix and the count box
            // shows the new coordinate count.
            c.set_text("gps_ptp_current", "1");
            c.set_text("number_GPS", std::to_string(GPS_coords));
            // Every instance draws from the fixes: all are built again.
            reset_graphics = 1;
            break;
        }
    }
}

}  // namespace

void gps_plate_box_changed(UpdateContext& u) {
    ControlStore& c = u.c;
    if (!c.has("gps_table")) return;
    // A tick without GPS data is undone at once and falls through to the close below.
    if (c.checked("gps_table") && (!gps || GPS_coords <= 0)) c.set_checked_and_snapshot("gps_table", false);
    if (!c.checked("gps_table")) {
        close_plate(u);
        return;
    }
    // A fresh look: no row selected, the plate drawn again.
    GpsFixes& f = gps_fixes();
    f.selected.assign(f.size(), 0);
    draw_gps_plate_not = 0;
    plate_window().stale = true;
    gps_plate_pass(u);
}

void gps_plate_pass(UpdateContext& u) {
    ControlStore& c = u.c;
    PlateWindow& w = plate_window();
    ImageWindows* windows = u.ports.image_windows;
    // Without an image-window port, or with the box unticked, clicks are discarded rather than
    // kept for later.
    if (windows == nullptr || !c.has("gps_table") || !c.checked("gps_table")) {
        w.clicks.clear();
        return;
    }
    // The user closed the window with its frame: as its "Close".
    if (w.shown && !windows->is_open(kGpsPlateWindow)) {
        run_action(u, GpsPlateAction::close);
        return;
    }
    GpsPlate& p = gps_plate();
    while (!w.clicks.empty()) {
        const ImageClick click = w.clicks.front();
        w.clicks.pop_front();
        const int code = gps_plate_click_code(p, click.x, click.y, plate_button(click.button), click.ctrl, click.shift);
        // Code 0 means the click hit nothing of the plate, so it neither runs an action nor marks
        // the plate stale.
        if (code == 0) continue;
        const GpsPlateAction action = gps_plate_click(p, gps_fixes(), GPS_coords, code, click.x, click.y);
        w.stale = true;
        run_action(u, action);
        if (!c.checked("gps_table")) return;  // closed by the click
    }
    // Clicks above still run while painting is stopped or only the value slider moved.
    if (draw_gps_plate_not || values_slider_movement_only) return;
    p.width = gps_plate_dimension(c.text("gps_width_textbox"));
    p.height = gps_plate_dimension(c.text("gps_height_textbox"));
    const auto drawn = std::tuple{gps_fixes().size(), GPS_coords, gps_link_extremes, p.width, p.height};
    // For example, with nothing stale, the window shown and the same five values as last time, the
    // pass ends without drawing.
    if (!w.stale && w.shown && drawn == w.drawn) return;
    const cv::Mat plate = draw_gps_plate(gps_fixes(), GPS_coords, p);
    if (!w.shown) {
        // A click waits for a pass and asks for one.
        windows->on_click(kGpsPlateWindow, [wake = u.ports.wake](const ImageClick& click) {
            // This runs inside the window port's callback, and the next gps_plate_pass drains the
            // deque.
            plate_window().clicks.push_back(click);
            if (wake) wake();
        });
    }
    windows->show(kGpsPlateWindow, bgr_image_of(plate));
    w.shown = true;
    w.stale = false;
    w.drawn = drawn;
}

// The change test reports this as a raised request, so queued clicks alone are enough to cause a
// pass.
bool gps_plate_clicks_waiting() { return !plate_window().clicks.empty(); }

// The window itself is not closed here, only the remembered state is reset.
void gps_plate_forget() { plate_window() = PlateWindow{}; }

}  // namespace zark
