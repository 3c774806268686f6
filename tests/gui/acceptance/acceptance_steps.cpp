/*
 * Acceptance steps drive the real main window and its 3D view the way a user would, through
 * clicks, typing, drags and keyboard input, and then check both the program's channel data and the
 * pixels actually grabbed from the screen. An AcceptanceRun writes a synthetic pitched recording
 * into its own folder and opens the main window on it. The steps are then called in a fixed order:
 * select and load the recording, work in the view (white lines, bookmarks, Marked Events, plots,
 * dead reckoning), change channels and splits, save, and close. Each step records what it made in
 * members such as marked_, fixes_, dr_range_, median_width_ and diff_range_. Later steps read
 * those members to decide what to check or save, and saved_file_matches passes them to a Python
 * comparison script. Every step returns false and records a gtest failure when the interface does
 * not respond as expected.
 */
#include "gui/acceptance/acceptance_steps.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>

#include "app/qt/main_form.h"
#include "channels/differentials.h"
#include "core/channel_catalogue.h"
#include "core/controls_record.h"
#include "core/display_state.h"
#include "core/state.h"
#include "gui/support/x_display.h"
#include "loop/analysis_loop.h"
#include "markers/state.h"
#include "view3d/control_places.h"
#include "view3d/placement.h"
#include "view3d/qt/gl_view_window.h"
#include "view3d/qt/view_panel.h"
#include "view3d/settings_rows.h"
#include "view3d/state.h"
#include "view3d/trace_layout.h"
#include "view3d/type_menu.h"
#include "vis/state.h"

namespace zark::test {
namespace {

// Rows of the strip compared for the bookmark and Marked Event indicators:
// from just below the row of panel buttons down to the window bar.
constexpr double kStripTop = 1.25;
// Rows that a white line always covers (it runs from the strip's upper part
// down to the window bar).
constexpr double kLineTop = 0.1, kLineBottom = -1.3;
// Columns this far inside the white lines are compared (the lines themselves
// and their anti-aliased edges stay out).
constexpr int kLineInset = 3;
// Angles checked this many points away from the split's ends, where the
// smoothing of the compass acceleration leaves them computed.
constexpr std::int64_t kEdge = 100;

// Signed difference a − b folded into −180..180, so headings and rolls on either side of north
// compare as close: for a = 350 and b = 10, fmod gives 340, which becomes −20; for a = 10 and b =
// 350, fmod gives −340, which becomes 20.
double angle_difference(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

// A pixel counts as grey when its largest and smallest RGB channels differ by less than 24. For
// example, (200, 190, 180) spreads by 20 and is grey, while (200, 120, 40) is coloured. Frames,
// titles and the background are excluded this way when the code looks for plotted dots and tracks.
bool grey(QRgb c) {
    return std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)}) < 24;
}

// A pixel is bright when any one of its channels exceeds 80, whatever its hue, so both white lines
// and coloured traces count.
bool bright(QRgb c) { return std::max({qRed(c), qGreen(c), qBlue(c)}) > 80; }

// Returns an empty string for a null widget or for anything that is not a QLineEdit, so a missing
// text box makes the comparison fail instead of crashing.
std::string text_of(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().toStdString();
    return {};
}

}  // namespace

// The recording is written to pitched.txt inside the run's folder before the window is built, so
// the file already exists when the select step types its path into the file dialog.
AcceptanceRun::AcceptanceRun(const char* name, std::vector<std::string> serial_ports) : dir_(name), name_(name) {
    file_ = dir_ / "pitched.txt";
    recording_.write(file_);
    window_ = std::make_unique<MainWindowUnderTest>(ui_, dir_.path(), std::move(serial_ports));
}

AcceptanceRun::~AcceptanceRun() = default;

// Shots are numbered from 01 upward because the counter is incremented before it is formatted;
// names longer than the buffer are cut off by snprintf rather than overflowing it.
void AcceptanceRun::screenshot(const char* what) {
    char name[160];
    std::snprintf(name, sizeof name, "acceptance_%02d_%s.png", ++shot_, what);
    // The window's widgets painted and flushed to the display before the grab.
    window_->form->repaint();
    save_screen(*window_->form, name);
}

// ---- controls of the main window ----

QWidget* AcceptanceRun::control(const char* name, const std::string& step) {
    // A null result is returned after a failure has been recorded, and every caller checks for
    // null before using the control.
    QWidget* w = window_->form->controls().widget(name);
    if (!w) ADD_FAILURE() << step << ": the main window has no control \"" << name << "\"";
    return w;
}

// Brings a page of the outer tool tab control to the front by way of a tab on the inner
// Input/Output tab control. The "what to save" control is shown first, so the inner tab bar is on
// screen. Clicking the io_page tab must then make tool_page the outer control's current page. If
// it does not, the step fails with the caption in the message.
bool AcceptanceRun::reach_tool_page(const char* io_page, const char* caption, const char* tool_page,
                                    const std::string& step) {
    auto& form = *window_->form;
    auto* outer = form.controls().as<QTabWidget>("tabControl14");
    auto* inner = form.controls().as<QTabWidget>("tabControl_input_out");
    if (!outer || !inner || !show(control("tab_what_to_save", step), step)) return false;
    // Only the tab bar that is a direct child is taken, so a tab bar belonging to a nested tab
    // widget is never clicked by mistake.
    auto* bar = inner->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
    const int tab = inner->indexOf(form.controls().widget(io_page));
    if (!bar || tab < 0) {
        ADD_FAILURE() << step << ": no \"" << caption << "\" tab on the Input/Output page";
        return false;
    }
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
    if (!wait_until([&] { return outer->currentWidget() == form.controls().widget(tool_page); },
                    "the tool pages shown")) {
        ADD_FAILURE() << step << ": \"" << caption << "\" did not lead to the tool pages";
        return false;
    }
    return true;
}

// Makes a control visible as a user would. The control first brings every tab page that holds it
// to the front by clicking its tab, then scrolls any scroll area until the control is in view, and
// finally waits until some part of it is painted. It fails when a tab bar never appears or a click
// leaves the page hidden.
bool AcceptanceRun::show(QWidget* w, const std::string& step) {
    // The tab controls holding the control, outermost first.
    std::vector<std::pair<QTabWidget*, int>> tabs;
    // Walking upward meets the innermost tab control first; inserting each match at the front
    // leaves the outermost one first. This order matters, because an inner tab bar is only visible
    // once the outer page holding it is current.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        auto* t = qobject_cast<QTabWidget*>(p);
        if (!t) continue;
        for (int i = 0; i < t->count(); ++i)
            if (t->widget(i) == w || t->widget(i)->isAncestorOf(w)) tabs.insert(tabs.begin(), {t, i});
    }
    // Tabs that are already current are skipped, so showing a control that is already on screen
    // clicks nothing.
    for (auto [t, i] : tabs) {
        if (t->currentIndex() == i) continue;
        auto* bar = t->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
        if (!bar || !wait_until([&] { return bar->isVisible(); }, "the tab bar shown")) {
            ADD_FAILURE() << step << ": the tabs holding \"" << w->objectName().toStdString() << "\" are not on screen";
            return false;
        }
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(i).center());
        if (!wait_until([&] { return t->currentIndex() == i; }, "the tab page in front")) {
            ADD_FAILURE() << step << ": clicking the tab \"" << t->tabText(i).toStdString() << "\" did not show its page";
            return false;
        }
    }
    // A page longer than the window scrolls; the control is scrolled into view.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(p)) scroll->ensureWidgetVisible(w);
    // A control can be visible while covered or clipped to nothing; an empty visible region means
    // nothing of it is painted, so both conditions are required.
    if (!wait_until([&] { return w->isVisible() && !w->visibleRegion().isEmpty(); }, "the control on screen",
                    std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": \"" << w->objectName().toStdString() << "\" is not visible on its page";
        return false;
    }
    return true;
}

// Null, hidden or disabled controls are reported as failures before any click is sent. The click
// lands at the widget's centre, like a user's click, instead of calling the button's click slot.
bool AcceptanceRun::click(QWidget* w, const std::string& step) {
    if (!w || !show(w, step)) return false;
    if (!w->isEnabled()) {
        ADD_FAILURE() << step << ": \"" << w->objectName().toStdString() << "\" is disabled";
        return false;
    }
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    return true;
}

bool AcceptanceRun::click(const char* name, const std::string& step) { return click(control(name, step), step); }

// Ctrl+A selects the existing text so the typed characters replace it. If the box then shows
// anything other than exactly the typed text, the step fails and both strings are reported.
bool AcceptanceRun::type_into(const char* name, const QString& text, const std::string& step) {
    auto* box = qobject_cast<QLineEdit*>(control(name, step));
    if (!box || !click(box, step)) return false;
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
    if (box->text() != text) {
        ADD_FAILURE() << step << ": typed \"" << text.toStdString() << "\" into \"" << name << "\", it shows \""
                      << box->text().toStdString() << "\"";
        return false;
    }
    return true;
}

// A box that is already in the wanted state is not clicked, since a click would flip it back; it
// still has to be shown, and a failure to show it counts as a failure of the step.
bool AcceptanceRun::set_ticked(const char* name, bool ticked, const std::string& step) {
    auto* box = qobject_cast<QAbstractButton*>(control(name, step));
    if (!box) return false;
    if (box->isChecked() == ticked) return show(box, step);
    if (!click(box, step)) return false;
    if (box->isChecked() != ticked) {
        ADD_FAILURE() << step << ": clicking \"" << name << "\" did not " << (ticked ? "tick" : "untick") << " it";
        return false;
    }
    return true;
}

// ---- start page ----

bool AcceptanceRun::set_points_per_split(int points) {
    // The split length is recorded even when typing fails, so load and split_start still use the
    // intended value.
    split_points_ = points;
    return type_into("eventsperfile", QString::number(points), "set_points_per_split");
}

// Picks a file through the program's own file dialog. A handler is armed to answer the next dialog
// before the button that opens it is clicked. The handler selects the name filter, types the full
// path into the dialog's name box and presses Return. The step succeeds once the handler has typed
// the path and no modal dialog remains.
bool AcceptanceRun::choose_in_file_dialog(const std::filesystem::path& file, const char* name_filter,
                                          const std::string& step) {
    const QString path = QString::fromStdString(file.string());
    const QString filter = QString::fromUtf8(name_filter);
    // Shared with the answer, which may outlive this step when no dialog comes.
    auto typed = std::make_shared<bool>(false);
    // The handler returns false for anything that is not a QFileDialog, or for a dialog without
    // its name box, so a different dialog is not answered with a path.
    answer_next_dialog([typed, path, filter](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog) return false;
        dialog->selectNameFilter(filter);
        auto* name_box = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (!name_box) return false;
        name_box->setFocus();
        QTest::keyClick(name_box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name_box, path);
        *typed = true;
        QTest::keyClick(name_box, Qt::Key_Return);
        return true;
    });
    if (!click("select_file_to_convert_button", step)) return false;
    // Both conditions are needed: without a dialog, "no modal widget" would be true at once, and
    // the typed flag alone does not show that the dialog has closed.
    if (!wait_until([&] { return *typed && !QApplication::activeModalWidget(); }, "the file dialog answered")) {
        ADD_FAILURE() << step << ": the file dialog was not answered";
        return false;
    }
    return true;
}

// Failures in the title and in the points found are recorded as expectations, so the step still
// returns true and later steps run whenever the dialog was answered.
bool AcceptanceRun::select_recording() {
    const std::string step = "select_recording";
    if (!choose_in_file_dialog(file_, "txt files (*.txt)", step)) return false;
    EXPECT_TRUE(window_->form->windowTitle().contains("pitched.txt"))
        << step << ": the title names " << window_->form->windowTitle().toStdString();
    EXPECT_EQ(text_of(control("textBox4", step)), std::to_string(recording_.points)) << step << ": points found";
    return true;
}

// Loading is done only once both the analysis has the recording open and the view is open and on
// screen. After that, the split box must read 1 and the number of points in the split must equal
// the length set on the start page.
bool AcceptanceRun::load() {
    const std::string step = "load";
    auto& form = *window_->form;
    if (!click("convertnow", step)) return false;
    if (!wait_until([&] { return form.analysis().recording_open() && form.view_open(); }, "the recording loaded")) {
        ADD_FAILURE() << step << ": \"Load data\" did not open the recording and the 3D view";
        return false;
    }
    if (!wait_until([&] { return view_on_screen(form); }, "the 3D view on screen")) {
        ADD_FAILURE() << step << ": the 3D view is not on screen";
        return false;
    }
    EXPECT_EQ(text_of(control("split_loaded_tb", step)), "1") << step;
    EXPECT_EQ(target_events, split_points_) << step << ": points in the split";
    loaded_ = true;
    return true;
}

// ---- the view's window ----

bool AcceptanceRun::view_ready(const std::string& step) {
    // Steps that read the view guard themselves here, so a failed load makes them skip with one
    // message each rather than act on a missing window.
    if (!loaded_ || !view_on_screen(*window_->form)) {
        ADD_FAILURE() << step << ": skipped, no recording shown in the 3D view";
        return false;
    }
    return true;
}

// Converts view units (x scaled by the aspect, y rising upward) into pixels of the view window.
// The ViewBox's pixel size is rescaled to the widget's actual width and height, so the point stays
// correct if the two differ.
QPoint AcceptanceRun::window_point(double vx, double vy) const {
    const GlViewWindow* w = window_->form->view_panel()->view_window();
    const ViewBox box = ViewBox::of(opengl_3d_width_val, opengl_3d_height_val);
    const PixelPoint p = box.to_pixel(vx, vy);
    return QPoint(static_cast<int>(std::lround(p.x * w->width() / box.width)),
                  static_cast<int>(std::lround(p.y * w->height() / box.height)));
}

// Finds the window pixel of the white line standing at a given data offset, at height vy. The
// trace x for that offset is computed, a tiny amount is added to it, and the result is scaled by
// the box's aspect before conversion.
QPoint AcceptanceRun::white_line_point(std::int64_t offset, double vy) const {
    const ViewBox box = ViewBox::of(opengl_3d_width_val, opengl_3d_height_val);
    const double xt = white_line_trace_x(offset, Left_extreme_value, Right_extreme_value, _3d_2d_trace_width,
                                         _3d_2d_trace_left) + 1e-6;
    return window_point(xt * box.aspect(), vy);
}

// Reads the pixels shown on screen in the view window's area, not the widget's own render, so the
// check covers what actually reached the display.
QImage AcceptanceRun::grab_view() const {
    GlViewWindow* w = window_->form->view_panel()->view_window();
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    return w->screen()->grabWindow(0, at.x(), at.y(), w->width(), w->height()).toImage();
}

// The two sliders are ordered first, so the columns run left to right whichever line is further
// left; each side is then pulled in by kLineInset.
std::pair<int, int> AcceptanceRun::white_line_columns() const {
    const std::int64_t lo = std::min(values_slider_value, values2_slider_value);
    const std::int64_t hi = std::max(values_slider_value, values2_slider_value);
    return {white_line_point(lo, 0).x() + kLineInset, white_line_point(hi, 0).x() - kLineInset};
}

// Counts pixels that differ between two grabs in the given columns, over the rows from kStripTop
// down to two pixels above the bottom of the trace strip. Grabs of different sizes count as no
// change, so a resize during a wait never passes as a drawn mark.
int AcceptanceRun::changed_between(const QImage& before, const QImage& after, int x0, int x1) const {
    if (before.size() != after.size()) return 0;
    const int top = std::max(0, window_point(0, kStripTop).y());
    const int bottom = std::min(after.height() - 1, window_point(0, kTraceStripBottom).y() - 2);
    x0 = std::max(0, x0);
    x1 = std::min(after.width() - 1, x1);
    int changed = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = x0; x <= x1; ++x)
            if (before.pixel(x, y) != after.pixel(x, y)) ++changed;
    return changed;
}

// Grabs the view again on each poll until at least `pixels` pixels of the strip have changed since
// `before`, for up to 10 s. On timeout, the last count is reported.
bool AcceptanceRun::wait_for_change(const QImage& before, int x0, int x1, int pixels, const char* what,
                                    const std::string& step) {
    int seen = 0;
    const bool ok = wait_until(
        [&] {
            seen = changed_between(before, grab_view(), x0, x1);
            return seen >= pixels;
        },
        what, std::chrono::seconds(10));
    if (!ok)
        ADD_FAILURE() << step << ": " << what << ": " << seen << " pixels of the strip changed between the white lines, "
                      << pixels << " or more expected";
    return ok;
}

// Clicks a control drawn in the 3D view. The control's place gives its rectangle in view units.
// The code waits until that rectangle is mostly drawn, moves the pointer to its centre, waits for
// the control's hover flag, and then clicks with the given button and modifiers.
bool AcceptanceRun::click_view_control(const char* name, Qt::MouseButton button, const std::string& step,
                                       Qt::KeyboardModifiers modifiers) {
    const ControlPlace* place = find_control_place(name);
    if (!place) {
        ADD_FAILURE() << step << ": the view has no control \"" << name << "\"";
        return false;
    }
    const ViewBox box = ViewBox::of(opengl_3d_width_val, opengl_3d_height_val);
    const ViewRect r = control_place_rect(*place, box, nullptr);
    const QPoint at = window_point(r.cx, r.cy);
    GlViewWindow* w = window_->form->view_panel()->view_window();
    // A user clicks what is drawn: the control's rectangle is mostly lit.
    const QRect drawn(window_point(r.left(), r.top()), window_point(r.right(), r.bottom()));
    int lit = 0;
    const bool shown = wait_until(
        [&] {
            const QImage img = grab_view();
            lit = 0;
            for (int y = std::max(0, drawn.top()); y <= std::min(img.height() - 1, drawn.bottom()); ++y)
                for (int x = std::max(0, drawn.left()); x <= std::min(img.width() - 1, drawn.right()); ++x)
                    if (std::max({qRed(img.pixel(x, y)), qGreen(img.pixel(x, y)), qBlue(img.pixel(x, y))}) > 40) ++lit;
            // At least a quarter of the rectangle must be lit, meaning some channel is above 40.
            // For a 20 × 10 pixel control, 50 of its 200 pixels must be lit. A shortfall is only
            // recorded, and the click still goes ahead.
            return lit * 4 >= drawn.width() * drawn.height();
        },
        name, std::chrono::seconds(10));
    EXPECT_TRUE(shown) << step << ": \"" << name << "\" is not drawn where it is hit: " << lit << " of its "
                       << drawn.width() * drawn.height() << " pixels lit";
    QTest::mouseMove(w, at);
    // The hover flag is set by the view itself when the pointer is over the control, so the click
    // is sent only after the view has registered the pointer there.
    if (!wait_until([&] { return place->flag.get(); }, name, std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": the pointer on \"" << name << "\" does not hover it";
        return false;
    }
    QTest::mouseClick(w, button, modifiers, at);
    return true;
}

// Searches every created instance and keeps the last one of type 11, the type that
// add_dead_reckoning picks from the type list, so the newest of several is returned.
const Visualisation* AcceptanceRun::dead_reckoning_instance(const std::string& step) const {
    const Visualisation* found = nullptr;
    for (int i = 0; i < myVizCreated; ++i)
        if (myViz[static_cast<std::size_t>(i)].vis_type == 11) found = &myViz[static_cast<std::size_t>(i)];
    if (!found) ADD_FAILURE() << step << ": no dead-reckoning instance";
    return found;
}

std::int64_t AcceptanceRun::split_start() const {
    // Split n of length E starts at ((n - 1) div 2) E, plus E / 2 when n is even.
    const auto* box = window_->form->controls().as<QLineEdit>("split_loaded_tb");
    const std::int64_t n = box ? box->text().toLongLong() : 1;
    // For E = 1000: split 1 starts at 0, split 2 at 500, split 3 at 1000 and split 4 at 1500. If
    // the split box is missing, split 1 is assumed.
    return ((n - 1) / 2) * split_points_ + ((n % 2 == 0) ? split_points_ / 2 : 0);
}

// Returns the white lines' span as total indices of the recording. For example, in split 2 with E
// = 1000, Left_extreme_value 0 and sliders at 100 and 40, the span is 540..600.
TotalRange AcceptanceRun::white_line_range() const {
    const std::int64_t s = split_start() + Left_extreme_value;
    return {s + std::min(values_slider_value, values2_slider_value), s + std::max(values_slider_value, values2_slider_value)};
}

// Checks that the traces fill the strip: at least 3000 bright pixels, spread over at least nine
// tenths of its columns. For a 500 column strip, 450 columns must be lit. The result returned
// depends only on the pixel count; column coverage is reported as an expectation.
bool AcceptanceRun::traces_drawn() {
    const std::string step = "traces_drawn";
    if (!view_ready(step)) return false;
    const ViewBox box = ViewBox::of(opengl_3d_width_val, opengl_3d_height_val);
    const TraceStripSpan span = trace_strip_span(_3d_2d_trace_width, _3d_2d_trace_left);
    const int x0 = window_point(span.left * box.aspect(), 0).x(), x1 = window_point(span.right * box.aspect(), 0).x();
    const int top = window_point(0, kStripTop).y(), bottom = window_point(0, kTraceStripBottom).y();
    int lit = 0;
    std::set<int> columns;
    // Waits for a frame: the first one after the load may still be on its way.
    wait_until(
        [&] {
            const QImage img = grab_view();
            lit = 0;
            columns.clear();
            for (int y = std::max(0, top); y < std::min(img.height(), bottom); ++y)
                for (int x = std::max(0, x0); x < std::min(img.width(), x1); ++x)
                    if (bright(img.pixel(x, y))) ++lit, columns.insert(x);
            // The wait result is not used; the counts left by the last poll feed the expectations
            // below.
            return lit >= 3000 && columns.size() >= static_cast<std::size_t>((x1 - x0) * 9 / 10);
        },
        "traces drawn", std::chrono::seconds(10));
    EXPECT_GE(lit, 3000) << step << ": bright pixels in the trace strip";
    EXPECT_GE(columns.size(), static_cast<std::size_t>((x1 - x0) * 9 / 10))
        << step << ": the traces span " << columns.size() << " of the strip's " << (x1 - x0) << " columns";
    screenshot("traces");
    return lit >= 3000;
}

// Compares the raw sensor channels of the loaded split with the recording, point by point and axis
// by axis. The acceleration channel must hold the recorded counts times 16. The magnetometer
// channel must hold the field in gauss times 4096, truncated toward zero by the cast. Only the
// first three mismatches are reported, while all of them are counted.
bool AcceptanceRun::sensor_channels_known() {
    const std::string step = "sensor_channels_known";
    if (!loaded_) return false;
    const std::int64_t start = split_start();
    int wrong = 0;
    for (std::int64_t i = 0; i < target_events; ++i) {
        const PitchedPoint want = recording_.at(start + i);
        for (int k = 0; k < 3; ++k) {
            const std::int32_t acc = want.acc[k] * 16;
            const auto mag = static_cast<std::int32_t>(want.mag[k] / PitchedRecording::kMagCountsPerGauss * 4096.0);
            if (graph_data.at(ch::acc_x + k, i) != acc || graph_data.at(ch::mag_x + k, i) != mag) {
                if (++wrong <= 3)
                    ADD_FAILURE() << step << ": point " << i << " axis " << k << " reads acceleration "
                                  << graph_data.at(ch::acc_x + k, i) << " and magnetometer " << graph_data.at(ch::mag_x + k, i)
                                  << "; recorded " << acc << " and " << mag;
            }
        }
    }
    EXPECT_EQ(wrong, 0) << step << ": values differ from the recording";
    return wrong == 0;
}

// Checks the heading, pitch and roll channels against the angles used to make the recording. The
// channels hold degrees times 4096 for heading and times 500 for pitch and roll. Heading is
// allowed 2 degrees and the others 1, with heading and roll compared around the circle. The worst
// errors are reported even when all points pass.
bool AcceptanceRun::orientation_channels_known() {
    const std::string step = "orientation_channels_known";
    if (!loaded_) return false;
    const std::int64_t start = split_start();
    int wrong = 0;
    double worst_h = 0, worst_p = 0, worst_r = 0;
    // The first and last kEdge points are skipped; a split of 2 × kEdge points or fewer checks
    // nothing and passes.
    for (std::int64_t i = kEdge; i < target_events - kEdge; ++i) {
        const PitchedPoint want = recording_.at(start + i);
        const double h = graph_data.at(ch::heading, i) / 4096.0;
        const double p = graph_data.at(ch::pitch, i) / 500.0;
        const double r = graph_data.at(ch::roll, i) / 500.0;
        worst_h = std::max(worst_h, std::fabs(angle_difference(h, want.heading)));
        worst_p = std::max(worst_p, std::fabs(p - want.pitch));
        worst_r = std::max(worst_r, std::fabs(angle_difference(r, want.roll)));
        if (std::fabs(p - want.pitch) > 1.0 || std::fabs(angle_difference(r, want.roll)) > 1.0 ||
            std::fabs(angle_difference(h, want.heading)) > 2.0) {
            if (++wrong <= 3)
                ADD_FAILURE() << step << ": point " << i << " reads heading " << h << ", pitch " << p << ", roll " << r
                              << "; made at " << want.heading << ", " << want.pitch << ", " << want.roll;
        }
    }
    EXPECT_EQ(wrong, 0) << step << ": points off their angles (worst heading " << worst_h << ", pitch " << worst_p
                        << ", roll " << worst_r << " degrees)";
    return wrong == 0;
}

// Drags the first white line with the left button and the second with the right, to the given
// fractions of the split. Each line must then stand at its target within the tolerance, and each
// must be drawn where it now stands.
bool AcceptanceRun::drag_white_lines(double first_fraction, double second_fraction) {
    const std::string step = "drag_white_lines";
    if (!view_ready(step)) return false;
    GlViewWindow* w = window_->form->view_panel()->view_window();
    const std::int64_t span = Right_extreme_value - Left_extreme_value;
    const ViewBox box = ViewBox::of(opengl_3d_width_val, opengl_3d_height_val);
    // One pixel of the window spans a few data points.
    const double strip_pixels = (_3d_2d_trace_width + 1.333) * box.aspect() * box.pixels_per_unit();
    // One pixel covers (span + 1) / strip_pixels points, so up to two pixels of error plus one
    // point are allowed. For example, with span 999 and a 500 pixel strip, the tolerance is 2 ×
    // 1000 / 500 + 1 = 5 points.
    const double tolerance = 2.0 * static_cast<double>(span + 1) / strip_pixels + 1;
    bool ok = true;
    // `line` refers to the slider value the view updates, so the wait reads the line's new
    // position; the drag starts where the line stands now.
    auto drag = [&](Qt::MouseButton button, std::int64_t& line, double to_fraction, const char* which) {
        const std::int64_t from_offset = line;
        const auto to_offset = static_cast<std::int64_t>(std::lround(to_fraction * static_cast<double>(span)));
        const QPoint from = white_line_point(from_offset, 0.3), to = white_line_point(to_offset, 0.3);
        QTest::mouseMove(w, from);
        QTest::mousePress(w, button, Qt::NoModifier, from);
        // The pointer moves in ten steps so the view sees a drag in progress, not a single jump
        // from press to release.
        for (int k = 1; k <= 10; ++k) QTest::mouseMove(w, from + (to - from) * k / 10);
        QTest::mouseRelease(w, button, Qt::NoModifier, to);
        const bool there = wait_until(
            [&] { return std::fabs(static_cast<double>(line - to_offset)) <= tolerance; }, which, std::chrono::seconds(10));
        if (!there) {
            ADD_FAILURE() << step << ": the " << which << " is at " << line << ", dragged to " << to_offset;
            ok = false;
        }
    };
    drag(Qt::LeftButton, values_slider_value, first_fraction, "first white line");
    drag(Qt::RightButton, values2_slider_value, second_fraction, "second white line");
    // The lines are drawn where they now stand: each line's column is lit.
    const QImage img = grab_view();
    for (std::int64_t offset : {values_slider_value, values2_slider_value}) {
        const QPoint at = white_line_point(offset, 0.0);
        int lit = 0;
        // Each line is checked in a band three columns wide over the rows it always covers; the
        // count must reach at least the height of those rows, about one fully lit column.
        for (int dx = -1; dx <= 1; ++dx)
            for (int y = window_point(0, kLineTop).y(); y < window_point(0, kLineBottom).y(); ++y)
                if (at.x() + dx >= 0 && at.x() + dx < img.width() && y >= 0 && y < img.height() &&
                    bright(img.pixel(at.x() + dx, y)))
                    ++lit;
        EXPECT_GE(lit, window_point(0, kLineBottom).y() - window_point(0, kLineTop).y())
            << step << ": no white line drawn at offset " << offset;
    }
    screenshot("white_lines");
    return ok;
}

// The bookmark's range is taken from the white lines before the click. A right click on the
// bookmarks control must raise the bookmark count by exactly one, and at least 200 pixels between
// the lines must change.
bool AcceptanceRun::add_bookmark_in_view() {
    const std::string step = "add_bookmark_in_view";
    if (!view_ready(step)) return false;
    const auto [x0, x1] = white_line_columns();
    const QImage before = grab_view();
    const int count = bookmark_index;
    bookmark_ = white_line_range();
    if (!click_view_control("bookmarks_height_hover", Qt::RightButton, step)) return false;
    if (!wait_until([&] { return bookmark_index == count + 1; }, "a bookmark added", std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": no bookmark was added (" << bookmark_index << " bookmarks)";
        return false;
    }
    const bool seen = wait_for_change(before, x0, x1, 200, "the bookmark drawn", step);
    screenshot("bookmark");
    return seen;
}

bool AcceptanceRun::add_marked_event_in_view(int value) {
    const std::string step = "add_marked_event_in_view";
    if (!view_ready(step)) return false;
    // The category value is remembered only if typing it succeeded, so later checks expect the
    // value that the box really holds.
    if (type_into("marked_events_category_value_tb", QString::number(value), step)) marked_value_ = value;
    const auto [x0, x1] = white_line_columns();
    const QImage before = grab_view();
    marked_ = white_line_range();
    if (!click_view_control("me_height_hover", Qt::RightButton, step)) return false;
    // The Marked Event's first total index is turned into an index within the split, so the
    // channel is read at the left white line.
    const std::int64_t first = marked_.first - split_start();
    if (!wait_until([&] { return graph_data.at(ch::marked_events, first) == marked_value_; }, "a Marked Event set",
                    std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": the Marked Event channel holds " << graph_data.at(ch::marked_events, first)
                      << " at the left white line, " << marked_value_ << " expected";
        return false;
    }
    const bool seen = wait_for_change(before, x0, x1, 200, "the Marked Event drawn", step);
    // The frames without and with the Marked Event, and their columns, are kept so that
    // next_split_and_back can tell whether the mark is drawn again after the split changes.
    without_marked_ = before;
    with_marked_ = grab_view();
    marked_columns_ = {x0, x1};
    screenshot("marked_event");
    return seen;
}

// Adds an XYZ plot (type 2) from the type list with the traces hidden. The code then checks that
// its dots form an unbroken vertical stroke where the recording's gravity predicts it, and finally
// shows the traces again. Grey pixels, pixels unchanged since the empty frame, and pixels under
// the engaged plot's menu rows are ignored.
bool AcceptanceRun::add_xyz_dot_plot() {
    const std::string step = "add_xyz_dot_plot";
    if (!view_ready(step)) return false;
    const ViewBox box = ViewBox::of(opengl_3d_width_val, opengl_3d_height_val);
    // The traces hidden by the view's "2D traces" button, so the plot shows on its own.
    if (!click_view_control("which_3d_bkgd3_ready", Qt::LeftButton, step)) return false;
    if (!wait_until([] { return which_3d_show_2d_trace == 0; }, "the traces hidden", std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": the \"2D traces\" button did not hide the traces";
        return false;
    }
    const QImage empty = grab_view();
    // Free space on the right half: the new plot is engaged, and its menu and
    // settings column stand pinned on the view's left (their default place),
    // where they would cover a plot made there.
    if (!add_from_type_list(2, box.half_width() * 0.5, 0.0, "XYZ plot", step)) return false;
    const Visualisation& v = myViz[static_cast<std::size_t>(myVizCreated - 1)];
    EXPECT_EQ(v.vis_type, 2) << step;
    // The plot shows the smoothed acceleration halved, seen face on: the
    // logger is held at one pitch while it rolls, so its points make a
    // vertical stroke at X = (forward g) / 2 over Y = (sideways g) / 2, with
    // the extremes of the recording's values in the plot's range (its surge
    // alternates about gravity's reaction, which the smoothing gives back).
    // The stroke is looked for in a band of columns around where it belongs.
    double forward = 0, side_min = 0, side_max = 0;
    // The loop runs over the plot's own data range, in split indices. forward ends as the last
    // point's forward gravity, while side keeps the lowest and highest sideways values.
    for (std::int64_t i = v.data_start_event; i <= v.data_stop_event; ++i) {
        const auto g = recording_.at(split_start() + i).gravity;
        const double side = g[1];
        forward = g[0];
        side_min = i == v.data_start_event ? side : std::min(side_min, side);
        side_max = i == v.data_start_event ? side : std::max(side_max, side);
    }
    // View y rises upward, so the highest sideways value gives the stroke's top pixel row and the
    // lowest gives its bottom.
    const int column = window_point(v.screen_pos_x + forward * 0.5 * v.vis_scale, 0).x();
    const int top = window_point(0, v.screen_pos_y + side_max * 0.5 * v.vis_scale).y();
    const int bottom = window_point(0, v.screen_pos_y + side_min * 0.5 * v.vis_scale).y();
    // The engaged plot's menu and settings rows may cover part of the
    // square; their pixels are left out.
    std::vector<QRect> rows;
    // Menu rows are excluded only when the new plot is the engaged instance, whose rows are drawn
    // over it; each row is padded by three pixels on every side.
    if (which_3d_engaged == myVizCreated) {
        auto add = [&](const ControlPlace& row) {
            if (row.shown && !row.shown()) return;
            const ViewRect r = control_place_rect(row, box, &v);
            rows.push_back(QRect(window_point(r.left(), r.top()), window_point(r.right(), r.bottom())).adjusted(-3, -3, 3, 3));
        };
        for (const ControlPlace& row : instance_menu_places()) add(row);
        for (const ControlPlace& row : settings_menu_places()) add(row);
    }
    auto under_a_row = [&](int x, int y) {
        return std::any_of(rows.begin(), rows.end(), [&](const QRect& r) { return r.contains(x, y); });
    };
    // Rows of the stroke's span that hold a dot: coloured pixels the plot
    // changed (its frame and title are grey) within 4 columns of the stroke.
    int dots = 0, first = -1, last = -1, gaps = 0;
    wait_until(
        [&] {
            const QImage img = grab_view();
            dots = 0;
            first = last = -1;
            gaps = 0;
            if (img.size() != empty.size()) return false;
            // The rows are searched 12 pixels beyond each expected end, so a stroke that is
            // slightly long is still measured. A row counts as empty only when it lies more than
            // three pixels inside both ends.
            for (int y = std::max(0, top - 12); y < std::min(img.height(), bottom + 12); ++y) {
                bool lit = false;
                for (int x = std::max(0, column - 4); x <= std::min(img.width() - 1, column + 4); ++x)
                    if (img.pixel(x, y) != empty.pixel(x, y) && !grey(img.pixel(x, y)) && !under_a_row(x, y)) {
                        ++dots;
                        lit = true;
                    }
                if (lit) {
                    if (first < 0) first = y;
                    last = y;
                } else if (y > top + 3 && y < bottom - 3) {
                    ++gaps;
                }
            }
            return std::abs(first - top) <= 3 && std::abs(last - bottom) <= 3 && gaps == 0;
        },
        "the dots drawn", std::chrono::seconds(10));
    screenshot("xyz_dot_plot");
    // The checks are repeated after the wait, since the wait's own result is not kept; both ends
    // must fall within three pixels of where they belong, with no empty rows.
    const bool stroke = dots > 0 && std::abs(first - top) <= 3 && std::abs(last - bottom) <= 3 && gaps == 0;
    EXPECT_TRUE(stroke) << step << ": the dots at column " << column << " run over rows " << first << ".." << last
                        << " with " << gaps << " empty rows (" << dots << " pixels); rows " << top << ".." << bottom
                        << " expected";
    // The traces back for the steps that follow.
    const bool back = click_view_control("which_3d_bkgd3_ready", Qt::LeftButton, step) &&
                      wait_until([] { return which_3d_show_2d_trace != 0; }, "the traces shown", std::chrono::seconds(10));
    EXPECT_TRUE(back) << step << ": the \"2D traces\" button did not show the traces again";
    return stroke && back;
}

// Opens the type list with a right click on free space at (vx, vy). The code hovers over the entry
// for the given type until the view highlights it, then clicks it and expects exactly one new
// instance of that type. The type number is used directly as the entry's index in the menu layout.
bool AcceptanceRun::add_from_type_list(int type, double vx, double vy, const char* what, const std::string& step) {
    GlViewWindow* w = window_->form->view_panel()->view_window();
    const ViewBox box = ViewBox::of(opengl_3d_width_val, opengl_3d_height_val);
    const QPoint corner = window_point(vx, vy);
    QTest::mouseMove(w, corner);
    QTest::mouseClick(w, Qt::RightButton, Qt::NoModifier, corner);
    if (!wait_until([] { return type_menu_shown(); }, "the type list open", std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": a right click on free space did not open the type list";
        return false;
    }
    const TypeMenuLayout layout = type_menu_layout_now(box);
    const PixelRect entry = pixel_rect(box, layout.entries[static_cast<std::size_t>(type)]);
    // The entry's centre is in the box's pixels and is scaled to the widget's size in the same way
    // as window_point.
    const QPoint on_entry(static_cast<int>(std::lround((entry.left + entry.right) / 2 * w->width() / box.width)),
                          static_cast<int>(std::lround((entry.top + entry.bottom) / 2 * w->height() / box.height)));
    QTest::mouseMove(w, on_entry);
    if (!wait_until([type] { return which_3d_main_menu_hover_type == type; }, "the entry highlighted",
                    std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": the pointer on \"" << what << "\" does not highlight it";
        return false;
    }
    screenshot("type_list");
    const int before = myVizCreated;
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, on_entry);
    if (!wait_until([&] { return myVizCreated == before + 1; }, "an instance added", std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": no \"" << what << "\" was added from the type list";
        return false;
    }
    EXPECT_EQ(myViz[static_cast<std::size_t>(myVizCreated - 1)].vis_type, type) << step;
    return true;
}

// ---- GPS and dead reckoning ----

bool AcceptanceRun::import_and_sync_gps() {
    // Writes a CSV file of four GPS fixes, loads it through "Load GPS data" and synchronises it.
    // The code then checks that the data point of each fix carries that fix's 1-based number in
    // one channel and its latitude times 10^7, rounded, in another. The step passes only if there
    // are no mismatches.
    const std::string step = "import_and_sync_gps";
    if (!loaded_) return false;
    // Fixes at the seconds of four data points of the loaded split, moving
    // north-east; the date is the recording's, as the loaded split holds it.
    const std::int64_t start = split_start();
    const auto csv_path = dir_ / "track.csv";
    {
        std::ofstream csv(csv_path);
        csv.precision(12);
        csv << "Date,Time,Latitude,Longitude,Altitude\n";
        fixes_.clear();
        // The fixes lie at points 250, 500, 750 and 1500 of the split, whose channels are read
        // here, so the split must hold more than 1500 points. Each fix moves 1e-4 degrees in both
        // coordinates and rises one unit in altitude.
        for (const std::int64_t p : {250, 500, 750, 1500}) {
            const Fix f{start + p, -3.25 + 1e-4 * static_cast<double>(fixes_.size()),
                        51.5 + 1e-4 * static_cast<double>(fixes_.size()), 10.0 + static_cast<double>(fixes_.size())};
            const std::int64_t t = recording_.second_of_day(f.total);
            // Dates come from the split's own day, month and year channels. Times are written
            // without zero padding, so second 3725 of the day is written as 1:2:5.
            csv << graph_data.at(ch::day, p) << '/' << graph_data.at(ch::month, p) << '/' << graph_data.at(ch::year, p)
                << ',' << t / 3600 << ':' << t / 60 % 60 << ':' << t % 60 << ',' << f.lat << ',' << f.lon << ','
                << f.alt << '\n';
            fixes_.push_back(f);
        }
    }
    bool seen = false;
    answer_file_dialog(csv_path, "CSV files (*.csv)", &seen);
    if (!click("load_new_gps_button", step)) return false;
    if (!wait_until([&] { return seen && !QApplication::activeModalWidget(); }, "the GPS file dialog answered")) {
        ADD_FAILURE() << step << ": the file dialog of \"Load GPS data\" was not answered";
        return false;
    }
    auto* count = window_->form->controls().as<QLineEdit>("number_GPS");
    // The count box has to show exactly the number of fixes written, so a duplicate or dropped
    // line fails here before the sync.
    if (!wait_until([&] { return count && count->text() == QString::number(fixes_.size()); }, "the fixes counted",
                    std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": the GPS page counts \"" << (count ? count->text().toStdString() : "?") << "\" fixes, "
                      << fixes_.size() << " written";
        return false;
    }
    if (!click("gps_sync_to_vl_button", step)) return false;
    auto* label = window_->form->controls().as<QLabel>("gps_sync_label");
    if (!label || !wait_until([&] { return label->isVisible() && label->text() == "Sync complete"; },
                              "\"Sync complete\" shown", std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": the GPS page does not show \"Sync complete\"";
        return false;
    }
    screenshot("gps_synced");
    int wrong = 0;
    for (std::size_t k = 0; k < fixes_.size(); ++k) {
        const std::int64_t p = fixes_[k].total - start;
        if (graph_data.at(19, p) != static_cast<int>(k) + 1) ++wrong;
        if (graph_data.at(80, p) != static_cast<std::int32_t>(std::lround(fixes_[k].lat * 1e7))) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << step << ": fixes not in the GPS channels at their data points";
    gps_synced_ = wrong == 0;
    return gps_synced_;
}

// Adds a dead-reckoning instance (type 11) below the middle of the view's right half, with the
// traces hidden. The track must be built and drawn as a curve, and then the traces are shown
// again. The instance's data range is kept for the saved-file comparison.
bool AcceptanceRun::add_dead_reckoning() {
    const std::string step = "add_dead_reckoning";
    if (!view_ready(step)) return false;
    const ViewBox box = ViewBox::of(opengl_3d_width_val, opengl_3d_height_val);
    if (!click_view_control("which_3d_bkgd3_ready", Qt::LeftButton, step)) return false;
    if (!wait_until([] { return which_3d_show_2d_trace == 0; }, "the traces hidden", std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": the \"2D traces\" button did not hide the traces";
        return false;
    }
    const QImage before = grab_view();
    if (!add_from_type_list(11, box.half_width() * 0.5, -0.6, "Dead reckoning", step)) return false;
    const int vis = myVizCreated - 1;
    const Visualisation& v = myViz[static_cast<std::size_t>(vis)];
    EXPECT_TRUE(v.built) << step << ": the track was not built";
    EXPECT_GT(v.dr_built.point_count, 0) << step;
    // The track: coloured pixels that changed in the instance's square. The
    // logger surges over a stretch of the split while its heading swings by
    // 100 degrees, so the track curves: its pixels span a good part of the
    // square both across and down.
    const QPoint a = window_point(v.screen_pos_x - v.vis_scale, v.screen_pos_y + v.vis_scale);
    const QPoint b = window_point(v.screen_pos_x + v.vis_scale, v.screen_pos_y - v.vis_scale);
    const QRect square = QRect(a, b).normalized();
    int drawn = 0;
    QRect spanned;
    const auto spans = [&] {
        // The changed coloured pixels must cover at least a third of the instance's square across
        // and a third down. For a 90 pixel square, this is a box of 30 × 30 or more, which a
        // straight line along one axis cannot fill.
        return spanned.width() * 3 >= square.width() && spanned.height() * 3 >= square.height();
    };
    wait_until(
        [&] {
            const QImage img = grab_view();
            drawn = 0;
            spanned = QRect();
            if (img.size() != before.size()) return false;
            for (int y = std::max(0, square.top()); y <= std::min(img.height() - 1, square.bottom()); ++y)
                for (int x = std::max(0, square.left()); x <= std::min(img.width() - 1, square.right()); ++x)
                    if (img.pixel(x, y) != before.pixel(x, y) && !grey(img.pixel(x, y))) {
                        ++drawn;
                        spanned = spanned.united(QRect(x, y, 1, 1));
                    }
            return drawn >= 3 && spans();
        },
        "the track drawn", std::chrono::seconds(10));
    screenshot("dead_reckoning");
    EXPECT_GE(drawn, 3) << step << ": " << drawn << " coloured pixels changed in the instance's square";
    EXPECT_TRUE(spans()) << step << ": the track spans " << spanned.width() << " x " << spanned.height()
                         << " pixels of a " << square.width() << " x " << square.height() << " square";
    dr_range_ = {v.data_start_event, v.data_stop_event};
    const bool back = click_view_control("which_3d_bkgd3_ready", Qt::LeftButton, step) &&
                      wait_until([] { return which_3d_show_2d_trace != 0; }, "the traces shown", std::chrono::seconds(10));
    EXPECT_TRUE(back) << step << ": the \"2D traces\" button did not show the traces again";
    // The step counts as added even when showing the traces again fails, so the save and
    // comparison steps still include the dead-reckoning columns.
    dr_added_ = v.built && drawn >= 3 && spans();
    return dr_added_ && back;
}

// ---- dead-reckoning graphs from the instance's settings rows ----

bool AcceptanceRun::dead_reckoning_graphs_from_settings_rows() {
    // Works through the dead-reckoning instance's settings column: the speed graph on, GPS
    // correction on, the speed graph off, then the error graph and the correction hairs on. After
    // each row, the code checks the row's caption, the instance's flags and built data, and the
    // pixels that changed. The traces are hidden here and stay hidden when the step ends.
    const std::string step = "dead_reckoning_graphs_from_settings_rows";
    if (!dr_added_ || !view_ready(step)) return false;
    const Visualisation* found = dead_reckoning_instance(step);
    if (!found) return false;
    const Visualisation& v = *found;
    const int vis = static_cast<int>(found - myViz.data());
    const ViewBox box = ViewBox::of(opengl_3d_width_val, opengl_3d_height_val);
    GlViewWindow* w = window_->form->view_panel()->view_window();
    if (!click_view_control("which_3d_bkgd3_ready", Qt::LeftButton, step) ||
        !wait_until([] { return which_3d_show_2d_trace == 0; }, "the traces hidden", std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": the \"2D traces\" button did not hide the traces";
        return false;
    }
    // A right press on the instance engages it; its settings column shows.
    const QPoint centre = window_point(v.screen_pos_x, v.screen_pos_y);
    QTest::mouseMove(w, centre);
    if (!wait_until([&] { return which_3d_selected == vis + 1; }, "the instance under the pointer", std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": the pointer on the track does not select its instance (" << which_3d_selected << ")";
        return false;
    }
    QTest::mouseClick(w, Qt::RightButton, Qt::NoModifier, centre);
    if (!wait_until([&] { return which_3d_engaged == vis + 1 && controls.settings_menu_shown; }, "the instance engaged",
                    std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": a right click did not engage the instance with its settings shown (engaged "
                      << which_3d_engaged << ", settings " << controls.settings_menu_shown << ")";
        return false;
    }
    // A settings row of the engaged instance: its caption now, and a click on it.
    const auto row_index = [&](const char* name) -> std::ptrdiff_t {
        const auto rows = settings_menu_places();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].name == name && (!rows[i].shown || rows[i].shown())) return static_cast<std::ptrdiff_t>(i);
        return -1;
    };
    const auto caption = [&](const char* name) {
        const std::ptrdiff_t i = row_index(name);
        return i < 0 ? std::string("(no such row)") : settings_row_caption(static_cast<std::size_t>(i), v);
    };
    const auto click_row = [&](const char* name) {
        const std::ptrdiff_t i = row_index(name);
        if (i < 0) {
            ADD_FAILURE() << step << ": the settings column shows no row " << name;
            return false;
        }
        const ControlPlace& row = settings_menu_places()[static_cast<std::size_t>(i)];
        const ViewRect r = control_place_rect(row, box, &v);
        const QPoint at = window_point(r.cx, r.cy);
        QTest::mouseMove(w, at);
        if (!wait_until([&] { return row.flag.get(); }, name, std::chrono::seconds(10))) {
            ADD_FAILURE() << step << ": the pointer on " << name << " does not hover it";
            return false;
        }
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
        return true;
    };
    // Coloured pixels that changed between two grabs in a rectangle of view units.
    const auto changed = [&](const QImage& before, double x0, double y0, double x1, double y1) {
        const QImage img = grab_view();
        if (img.size() != before.size()) return 0;
        const QRect rect = QRect(window_point(x0, y0), window_point(x1, y1)).normalized();
        int n = 0;
        for (int y = std::max(0, rect.top()); y <= std::min(img.height() - 1, rect.bottom()); ++y)
            for (int x = std::max(0, rect.left()); x <= std::min(img.width() - 1, rect.right()); ++x)
                if (img.pixel(x, y) != before.pixel(x, y) && !grey(img.pixel(x, y))) ++n;
        return n;
    };
    // The side graphs stand 2.7 instance scales left of the instance's centre.
    const double gx = v.screen_pos_x - 2.7 * v.vis_scale, gy = v.screen_pos_y, half = 1.15 * v.vis_scale;

    bool ok = true;
    EXPECT_EQ(caption("which_3d_dr_gps_vedba_gps_spd_ready"), "Show VeDBA vs GPS speed graph (disabled)") << step;
    QImage before = grab_view();
    int lit = 0;
    ok = click_row("which_3d_dr_gps_vedba_gps_spd_ready") &&
         wait_until(
             [&] {
                 lit = changed(before, gx - half, gy + half, gx + half, gy - half);
                 return v.dr.show_speed_graph && !v.dr_built.speed_graph.points.empty() && lit >= 8;
             },
             "the speed graph drawn", std::chrono::seconds(10));
    screenshot("dr_speed_graph");
    EXPECT_TRUE(ok) << step << ": after its row, the speed graph has " << v.dr_built.speed_graph.points.size() / 2
                    << " points and " << lit << " coloured pixels changed left of the instance";
    EXPECT_EQ(caption("which_3d_dr_gps_vedba_gps_spd_ready"), "Show VeDBA vs GPS speed graph (enabled) Zero BL") << step;

    // GPS correction, then the error graph and the hairs.
    EXPECT_EQ(caption("which_3d_dr_gps_correction_ready"), "GPS correction (disabled)") << step;
    const bool corrected = click_row("which_3d_dr_gps_correction_ready") &&
                           wait_until([&] { return v.dr.gps_correction && !v.dr_built.corrections.empty(); },
                                      "the track corrected", std::chrono::seconds(10));
    EXPECT_TRUE(corrected) << step << ": \"GPS correction\" left " << v.dr_built.corrections.size() << " corrections";
    EXPECT_EQ(caption("which_3d_dr_gps_correction_ready"), "GPS correction (enabled)") << step;
    ok = ok && corrected;
    // The speed graph is switched off before the error graph, which occupies the same region on
    // the left, so the error graph's changed pixels are measured against a frame without the speed
    // graph.
    if (click_row("which_3d_dr_gps_vedba_gps_spd_ready")) {
        EXPECT_TRUE(wait_until([&] { return !v.dr.show_speed_graph; }, "the speed graph off", std::chrono::seconds(10)));
    }
    before = grab_view();
    const bool errors = click_row("which_3d_dr_graph_bearing_range_error_ready") &&
                        wait_until(
                            [&] {
                                lit = changed(before, gx - half, gy + half, gx + half, gy - half);
                                return v.dr.error_graph && v.dr_built.error_graph.count > 0 && lit >= 8;
                            },
                            "the error graph drawn", std::chrono::seconds(10));
    EXPECT_TRUE(errors) << step << ": the error graph has " << v.dr_built.error_graph.count << " points a series and "
                        << lit << " coloured pixels changed";
    EXPECT_EQ(caption("which_3d_dr_graph_bearing_range_error_ready"), "Graph Bearing / Range error (enabled)") << step;
    const double s = v.vis_scale;
    before = grab_view();
    // The hairs are looked for within 1.5 instance scales of the instance's centre; three changed
    // coloured pixels are enough.
    const bool hairs = click_row("which_3d_dr_correction_hairs_ready") &&
                       wait_until(
                           [&] {
                               lit = changed(before, v.screen_pos_x - 1.5 * s, v.screen_pos_y + 1.5 * s,
                                             v.screen_pos_x + 1.5 * s, v.screen_pos_y - 1.5 * s);
                               return v.dr.correction_hairs && lit >= 3;
                           },
                           "the hairs drawn", std::chrono::seconds(10));
    EXPECT_TRUE(hairs) << step << ": " << v.dr_built.hairs.size() / 6 << " hairs, " << lit << " pixels changed";
    screenshot("dr_error_graph_and_hairs");
    return ok && errors && hairs;
}

// ---- derived channels from their pages ----

bool AcceptanceRun::median_and_differential_from_their_pages(int median_width, int range) {
    // Sets the pressure median's width on its page and checks the median channel against a running
    // median computed here. The code then ticks "Accel X" for a differential with the given range,
    // processes it, and checks that the new trace group is listed and drawn. Later steps save and
    // compare only the results that succeeded.
    const std::string step = "median_and_differential_from_their_pages";
    if (!view_ready(step)) return false;
    // The median: an even width runs as the next odd one, and the box says so.
    const int used = median_width % 2 == 0 ? median_width + 1 : median_width;
    auto* box = window_->form->controls().as<QLineEdit>("median_filter_window");
    // The default width leaves the bursts of four high pressures in the median.
    const std::int64_t spike = PitchedRecording::kSpikeEvery * 10 + 6;
    // The median at the spike point is read before "Set", so the step can show that "Set" changed
    // the channel.
    const std::int32_t before_set = graph_data.at(ch::pressure_median, spike);
    bool median_ok = box && type_into("median_filter_window", QString::number(median_width), step) && click("button9", step);
    const std::int64_t n = target_events;
    // The running median of the pressure as this step computes it: zero within
    // half a window of either end.
    auto median_at = [&](std::int64_t i) {
        const std::int64_t h = used / 2;
        if (i < h || i >= n - h) return std::int32_t{0};
        std::vector<std::int32_t> w;
        for (std::int64_t j = i - h; j <= i + h; ++j) w.push_back(graph_data.at(ch::pressure, j));
        std::nth_element(w.begin(), w.begin() + h, w.end());
        return w[static_cast<std::size_t>(h)];
    };
    int wrong = 0;
    // Every point of the split must match, and the box must already show the odd width, before the
    // median counts as refilled.
    median_ok = median_ok && wait_until(
        [&] {
            if (box->text() != QString::number(used)) return false;
            wrong = 0;
            for (std::int64_t i = 0; i < n; ++i) wrong += graph_data.at(ch::pressure_median, i) != median_at(i);
            return wrong == 0;
        },
        "the median channel refilled", std::chrono::seconds(10));
    EXPECT_TRUE(median_ok) << step << ": after \"Set\" the median box shows \"" << (box ? box->text().toStdString() : "?")
                           << "\" (" << used << " expected) and " << wrong << " points of the median channel differ "
                           << "from a running median of width " << used;
    // The bursts are in the pressure and now out of its median.
    EXPECT_GT(graph_data.at(ch::pressure, spike), graph_data.at(ch::pressure, spike - 2)) << step << ": no pressure spike";
    EXPECT_LT(graph_data.at(ch::pressure_median, spike), graph_data.at(ch::pressure, spike)) << step;
    EXPECT_NE(graph_data.at(ch::pressure_median, spike), before_set) << step << ": \"Set\" left the median as it was";
    if (median_ok) median_width_ = used;
    screenshot("median_set");

    // The differential of Accel X from its page.
    QListWidget* sources = window_->form->controls().as<QListWidget>("differential_channels_channels_enable_cbl");
    QListWidget* processed = window_->form->controls().as<QListWidget>("differential_channels_channels_view_cbl");
    // Showing the sources list brings the differential page to the front; the processed list is on
    // the same page and is only read.
    if (!sources || !processed || !show(sources, step)) {
        ADD_FAILURE() << step << ": the differential page's lists are not on screen";
        return false;
    }
    QListWidgetItem* accel_x = nullptr;
    for (int i = 0; i < sources->count(); ++i)
        if (sources->item(i)->text() == "Accel X") accel_x = sources->item(i);
    if (!accel_x) {
        ADD_FAILURE() << step << ": the sources list has no \"Accel X\"";
        return false;
    }
    if (!type_into("differential_channels_stepping_tb", QString::number(range), step)) return false;
    // Ticked as a user does: the entry clicked, then the space bar.
    sources->scrollToItem(accel_x);
    if (!wait_until([&] { return sources->visualItemRect(accel_x).height() > 0; }, "\"Accel X\" in view")) {
        ADD_FAILURE() << step << ": \"Accel X\" is not shown in the sources list";
        return false;
    }
    QTest::mouseClick(sources->viewport(), Qt::LeftButton, Qt::NoModifier, sources->visualItemRect(accel_x).center());
    // Space is pressed only when the click alone left the entry unticked, so an entry ticked by
    // the click is not unticked again.
    if (accel_x->checkState() != Qt::Checked) QTest::keyClick(sources->viewport(), Qt::Key_Space);
    if (accel_x->checkState() != Qt::Checked) {
        ADD_FAILURE() << step << ": clicking \"Accel X\" and pressing space did not tick it";
        return false;
    }
    if (!click("differential_channels_channels_add_to_selected_button", step)) return false;
    const ViewBox vbox = ViewBox::of(opengl_3d_width_val, opengl_3d_height_val);
    const TraceStripSpan span = trace_strip_span(_3d_2d_trace_width, _3d_2d_trace_left);
    const int x0 = window_point(span.left * vbox.aspect(), 0).x(), x1 = window_point(span.right * vbox.aspect(), 0).x();
    const QImage before = grab_view();
    if (!click("differential_channels_process_channels_button", step)) return false;
    const QString label = QString("Accel X (R=%1)").arg(range);
    // Exactly one processed entry, labelled with the range, must appear; an entry left over from
    // earlier processing makes the count wrong.
    if (!wait_until([&] { return processed->count() == 1 && processed->item(0)->text() == label; },
                    "the processed entry listed", std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": \"Process channels\" did not list \"" << label.toStdString() << "\" ("
                      << processed->count() << " entries)";
        return false;
    }
    // The new trace group drawn at once.
    const bool drawn = wait_for_change(before, x0, x1, 500, "the differential drawn", step);
    screenshot("differential_processed");
    if (drawn) diff_range_ = range;
    return median_ok && drawn;
}

// ---- splits ----

bool AcceptanceRun::marked_event_shown(const std::string& step) {
    // Checks the Marked Event channel over the whole loaded split: the marked value inside the
    // stored range and zero elsewhere. Returns false without a message when no Marked Event was
    // made, which is shown by a range whose end lies before its start.
    if (marked_.last < marked_.first) return false;
    const std::int64_t start = split_start();
    int wrong = 0;
    for (std::int64_t i = 0; i < target_events; ++i) {
        const int want = marked_.contains(start + i) ? marked_value_ : 0;
        if (graph_data.at(ch::marked_events, i) != want && ++wrong <= 3)
            ADD_FAILURE() << step << ": Marked Event channel at point " << i << " of split " << start << ": "
                          << graph_data.at(ch::marked_events, i) << ", " << want << " expected";
    }
    return wrong == 0;
}

// Goes to split 2 with "Next" and back to split 1 with "Previous". The first second of each split
// must match the recording; with split length E, split 2 begins at point E/2. The Marked Event
// must still be in the channel and drawn again.
bool AcceptanceRun::next_split_and_back() {
    const std::string step = "next_split_and_back";
    if (!loaded_) return false;
    auto* split = window_->form->controls().as<QLineEdit>("split_loaded_tb");
    if (!split) return false;
    if (!click("next_portion", step)) return false;
    if (!wait_until([&] { return split->text() == "2"; }, "split 2 loaded")) {
        ADD_FAILURE() << step << ": \"Next\" did not load split 2 (split box \"" << split->text().toStdString() << "\")";
        return false;
    }
    EXPECT_EQ(graph_data.at(13, 0), recording_.second_of_day(split_points_ / 2)) << step << ": first second of split 2";
    screenshot("split_2");
    // The way back: "Previous" on the same page.
    if (!click("prev_split_button", step)) return false;
    if (!wait_until([&] { return split->text() == "1"; }, "split 1 loaded again")) {
        ADD_FAILURE() << step << ": \"Previous\" did not load split 1 (split box \"" << split->text().toStdString() << "\")";
        return false;
    }
    EXPECT_EQ(graph_data.at(13, 0), recording_.second_of_day(0)) << step << ": first second of split 1";
    // The Marked Event is back in its place, and drawn: the strip over it
    // looks more like the frame that first showed it than the one before it.
    const bool kept = marked_event_shown(step);
    EXPECT_TRUE(kept) << step << ": the Marked Event did not survive the split change";
    if (!with_marked_.isNull() && view_on_screen(*window_->form)) {
        int to_with = 0, to_without = 0;
        const bool drawn = wait_until(
            [&] {
                const QImage now = grab_view();
                to_with = changed_between(with_marked_, now, marked_columns_.first, marked_columns_.second);
                to_without = changed_between(without_marked_, now, marked_columns_.first, marked_columns_.second);
                // The strip between the stored columns must differ less from the frame that first
                // showed the Marked Event than from the frame before it.
                return to_with < to_without;
            },
            "the Marked Event drawn again", std::chrono::seconds(10));
        EXPECT_TRUE(drawn) << step << ": over the Marked Event the strip differs from its first showing by " << to_with
                           << " pixels and from the strip without it by " << to_without;
        screenshot("split_1_again");
    }
    return kept;
}

// ---- save ----

bool AcceptanceRun::save_columns() {
    const std::string step = "save_columns";
    if (!loaded_) return false;
    bool ok = type_into("textBox3", QString::fromStdString(dir_.path().string()), step);
    // "Deselect all" on the save page, then the columns compared with the recording.
    ok = click("save_deselect_all_button", step) && ok;
    for (const char* column : {"save_total_event_number", "save_local_event_number", "save_accel_x", "save_mag_x",
                               "save_time", "save_total_time", "save_pitch", "save_mag_heading", "save_exp_bldr_marked"})
        ok = set_ticked(column, true, step) && ok;
    // Columns for GPS, dead reckoning, the median and differentials are ticked only when their
    // steps succeeded, matching what the comparison script is told to check.
    if (gps_synced_) ok = set_ticked("save_gps_long_lat_alt", true, step) && ok;
    // The dead-reckoned positions with the channels they were reckoned from.
    if (dr_added_)
        for (const char* column : {"save_DR_LLA", "save_vedba_smoothed"}) ok = set_ticked(column, true, step) && ok;
    // The pressure with its median, and the processed differentials.
    if (median_width_ > 0)
        for (const char* column : {"save_pressure", "save_median_pressure"}) ok = set_ticked(column, true, step) && ok;
    if (diff_range_ > 0) ok = set_ticked("save_differentials", true, step) && ok;
    ok = set_ticked("save_extended_cb", true, step) && ok;
    ok = set_ticked("save_split_cb", true, step) && ok;
    screenshot("save_page");
    // The split start and row count are captured before the save, for the comparison script.
    saved_split_start_ = split_start();
    saved_rows_ = target_events;
    // The saved file is expected as "Filename_split#<split>_0.txt" in the output folder. If it has
    // not appeared after 30 s, the folder's contents are listed in the failure.
    const auto wanted = dir_ / ("Filename_split#" + text_of(control("split_loaded_tb", step)) + "_0.txt");
    if (!click("save_data_button", step)) return false;
    if (!wait_until([&] { return std::filesystem::exists(wanted); }, "the saved file written", std::chrono::seconds(30))) {
        std::string found;
        for (const auto& e : std::filesystem::directory_iterator(dir_.path())) found += " " + e.path().filename().string();
        ADD_FAILURE() << step << ": no file " << wanted << " (the folder holds:" << found << ")";
        return false;
    }
    EXPECT_EQ(text_of(control("split_counter", step)), "1") << step << ": the suffix rises after a save";
    saved_ = wanted;
    return ok;
}

// Writes the recording's expected values as CSV: a 1-based total index, acceleration in g and the
// field in gauss, a zero-padded time, the second of the day, the made angles, and the Marked Event
// value wherever the stored total range holds the index.
void AcceptanceRun::write_truth(const std::filesystem::path& path) const {
    std::ofstream out(path);
    out << "total,acc_x,acc_y,acc_z,mag_x,mag_y,mag_z,time,secs,heading,pitch,roll,marked\n";
    out.precision(10);
    for (std::int64_t i = 0; i < recording_.points; ++i) {
        const PitchedPoint p = recording_.at(i);
        char time[16];
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", p.t.h, p.t.m, p.t.s);
        out << i + 1;
        for (int k = 0; k < 3; ++k) out << ',' << p.acc[k] / PitchedRecording::kAccCountsPerG;
        for (int k = 0; k < 3; ++k) out << ',' << p.mag[k] / PitchedRecording::kMagCountsPerGauss;
        out << ',' << time << ',' << recording_.second_of_day(i) << ',' << p.heading << ',' << p.pitch << ',' << p.roll
            << ',' << (marked_.contains(i) ? marked_value_ : 0) << '\n';
    }
}

// Runs the comparison script on the saved file against the written truth. Its arguments are the
// split start, the row count, kEdge, the GPS truth, the dead-reckoning range as "first:last" or
// "-", the median width and the differential range; zero means the step was not done. The step
// passes only on exit code 0, and the script's merged output appears in the failure.
bool AcceptanceRun::saved_file_matches() {
    const std::string step = "saved_file_matches";
    if (saved_.empty()) {
        ADD_FAILURE() << step << ": skipped, no file was saved";
        return false;
    }
    const auto truth = dir_ / "truth.csv";
    write_truth(truth);
    // The fixes synchronised (none: the GPS columns are not checked).
    const auto gps_truth = dir_ / "gps_truth.csv";
    {
        std::ofstream out(gps_truth);
        out.precision(12);
        out << "total,lon,lat,alt\n";
        // When the GPS sync failed, the file holds only its header. Totals are written 1-based,
        // like the truth file.
        if (gps_synced_)
            for (const Fix& f : fixes_) out << f.total + 1 << ',' << f.lon << ',' << f.lat << ',' << f.alt << '\n';
    }
    QProcess python;
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start("python3", {QString(ZARK_SOURCE_DIR "/tests/gui/acceptance/compare_saved.py"),
                             QString::fromStdString(saved_.string()), QString::fromStdString(truth.string()),
                             QString::number(saved_split_start_), QString::number(saved_rows_), QString::number(kEdge),
                             QString::fromStdString(gps_truth.string()),
                             dr_added_ ? QString("%1:%2").arg(dr_range_.first).arg(dr_range_.second) : QString("-"),
                             QString::number(median_width_), QString::number(diff_range_)});
    // The script gets 60 s; a failure to start it also ends up here, with Qt's error text.
    if (!python.waitForFinished(60000)) {
        ADD_FAILURE() << step << ": python3 did not finish: " << python.errorString().toStdString();
        return false;
    }
    const std::string said = python.readAll().toStdString();
    EXPECT_EQ(python.exitStatus(), QProcess::NormalExit) << step;
    EXPECT_EQ(python.exitCode(), 0) << step << ": the saved file differs from the recording:\n" << said;
    return python.exitCode() == 0;
}

// ---- leaving ----

bool AcceptanceRun::close_through_question() {
    // Presses Close twice. The first time, the confirmation question is answered No, and the
    // recording and window must remain. The second time, it is answered Yes, and the recording
    // must close and the window hide. The question's text is captured for comparison.
    const std::string step = "close_through_question";
    auto& form = *window_->form;
    const bool was_open = form.analysis().recording_open();
    // The question's text, shared with the answer, which may outlive this step
    // when no question comes.
    auto question = std::make_shared<std::string>();
    // Each call clears the captured text and arms a handler for the next dialog. The handler
    // answers only a message box that has the wanted button, clicking that button at its centre.
    auto answer = [question](QMessageBox::StandardButton which) {
        question->clear();
        answer_next_dialog([which, question](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->button(which)) return false;
            *question = box->text().toStdString();
            QAbstractButton* b = box->button(which);
            QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
            return true;
        });
    };
    answer(QMessageBox::No);
    if (!click("close_program_button", step)) return false;
    // The wait result is ignored; the captured question and the state that follows are checked
    // instead.
    wait_until([] { return QApplication::activeModalWidget() == nullptr; }, "the question answered");
    EXPECT_EQ(*question, "Are you sure that you would like to close the program?") << step;
    EXPECT_EQ(form.analysis().recording_open(), was_open) << step << ": No kept the recording";
    EXPECT_TRUE(form.isVisible()) << step << ": No kept the window";
    screenshot("close_no");
    answer(QMessageBox::Yes);
    if (!click("close_program_button", step)) return false;
    const bool closed = wait_until([&] { return !form.analysis().recording_open() && !form.isVisible(); },
                                   "the program closed");
    EXPECT_TRUE(closed) << step << ": Yes did not end the program";
    return closed;
}

}  // namespace zark::test
