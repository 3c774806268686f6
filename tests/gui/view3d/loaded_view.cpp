/*
 * Opens a generated walking recording in the real main window and keeps its 3D view on screen for
 * the view tests. The constructor writes the file, loads it through the file dialog, then waits
 * for the view, and ready_ stays false when any of these steps fails. The destructor answers the
 * closing question before pressing close. box, to_window and to_screen convert view coordinates,
 * taken from the view's size globals, into window and screen pixels.
 */
#include "gui/view3d/loaded_view.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <cmath>
#include <gtest/gtest.h>

#include "app/qt/main_form.h"
#include "core/display_state.h"
#include "loop/analysis_loop.h"
#include "view3d/qt/gl_view_window.h"
#include "view3d/qt/view_panel.h"
#include "view3d/state.h"
#include "vis/state.h"

namespace zark::test {

LoadedView::LoadedView(const std::string& folder, std::int64_t points, std::int64_t per_split)
    : dir_(folder), main_window_(ui_, dir_.path()) {
    const auto path = dir_ / "walk.txt";
    write_walking_recording(path, points);
    auto& form = *main_window_.form;
    // Returning early leaves window_ null and ready_ false, so tests stop at ready().
    if (!select_and_load(form, path, per_split) || form.view_panel() == nullptr) return;
    window_ = form.view_panel()->view_window();
    if (window_ == nullptr) return;
    // The instance system's switch belongs to the view's life cycle; the
    // input handlers act only while it is on.
    opengl_new_system_enable = true;
    which_3d_engaged = 0;
    ready_ = wait_until([&] { return view_on_screen(form); }, "the 3D view shown");
}

LoadedView::~LoadedView() {
    opengl_new_system_enable = false;
    auto& form = *main_window_.form;
    // Without an open recording there is no closing question to answer, so nothing is armed.
    if (!form.analysis().recording_open()) return;
    // The answer is armed before the click because the question is up while close is being
    // handled.
    answer_next_dialog([](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box) return false;
        box->button(QMessageBox::Yes)->click();
        return true;
    });
    form.controls().as<QPushButton>("close_program_button")->click();
    EXPECT_FALSE(form.analysis().recording_open());
}

ViewBox LoadedView::box() const { return ViewBox::of(opengl_3d_width_val, opengl_3d_height_val); }

// This scales by the window's size over the view's size. With a view 800 wide and a window 400
// wide, px 200 maps to x 100, and lround rounds to the nearest pixel.
QPoint LoadedView::to_window(double px, double py) const {
    const ViewBox b = box();
    return QPoint(static_cast<int>(std::lround(px * window_->width() / b.width)),
                  static_cast<int>(std::lround(py * window_->height() / b.height)));
}

QPoint LoadedView::to_screen(double px, double py) const { return window_->mapToGlobal(to_window(px, py)); }

}  // namespace zark::test
