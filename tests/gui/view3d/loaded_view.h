// A generated walking recording loaded through the real main window (chosen in
// the real file dialog, "Load data" pressed), with the 3D view open on the
// display and its instance system on, for the view's window tests. Closing
// goes through the closing question.
#pragma once

#include <QPoint>
#include <cstdint>
#include <string>

#include "gui/support/x_display.h"
#include "platform/qt/qt_ui_port.h"
#include "support/temp_folder.h"
#include "view3d/placement.h"

namespace zark {
class GlViewWindow;
}

namespace zark::test {

class LoadedView {
public:
    // `points` of a walking animal, loaded in splits of `per_split` points.
    LoadedView(const std::string& folder, std::int64_t points, std::int64_t per_split);
    // Answers the closing question with Yes and checks the recording closed.
    ~LoadedView();
    LoadedView(const LoadedView&) = delete;
    LoadedView& operator=(const LoadedView&) = delete;

    // Whether the recording is open and the view on screen (tests stop when not).
    bool ready() const { return ready_; }
    ketravon::Form1& form() { return *main_window_.form; }
    GlViewWindow& window() { return *window_; }
    // The view's extent as the handlers see it.
    ViewBox box() const;
    // A point of the view (pixels of the view's size) in the window's own pixels,
    // and on the screen.
    QPoint to_window(double px, double py) const;
    QPoint to_screen(double px, double py) const;

private:
    TempFolder dir_;
    QtUiPort ui_;
    MainWindowUnderTest main_window_;
    GlViewWindow* window_ = nullptr;
    bool ready_ = false;
};

}  // namespace zark::test
