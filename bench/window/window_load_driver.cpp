// Time from "Load data" to the first frame of the real main window whose
// traces are on screen, against the start of a minimal Qt window (a bare
// QWidget shown until its first paint) measured in the same process.
//
// The driver writes a record-mode recording of about 1 GiB, then runs each
// round in a fresh process of its own (a first load is what is timed): the
// program's own main window is made and shown on the current display, the
// recording is chosen through "Select data file" and its file dialog, and,
// once the analysis and the warming of the rows it starts are done (as while
// a user reaches for the button), "Load data" is clicked. The time runs from
// the click to the swap of the first frame of the 3D view whose trace strip
// is lit across (read back from the frame just swapped, then checked again
// on a grab of the screen). Rounds alternate which of the two is measured
// first.
//
//     zark_window_load_driver [ROUNDS] [SPLIT_POINTS] [GIBIBYTES]
//                              (5, 1000000 and 1 unless given)
//
// With ZARK_SCREENSHOT_DIR set, each round saves the screen with the loaded
// window there as window_load.png (the last round's stays).
//
// Besides the figures it splits the time into the load itself (the loop's
// work, less the window events it handles meanwhile and the opening of the
// view) and the window's part, and lists where the window's part went: the
// time handling each kind of event, each kind counted once (its own time,
// without the events handled inside it), each event whose own time reached a
// millisecond in the order handled ("at T ms: ..."), and the post-load steps
// with their start.
// Not run by the tests: it needs a display (scripts/bench-report runs it
// under xvfb-run when there is none) and writes a recording of a gigabyte.
#include <GL/gl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/qt/program_window.h"
#include "core/display_state.h"
#include "loop/analysis_loop.h"
#include "loop/first_load_warm_up.h"
#include "platform/qt/qt_platform.h"
#include "recording_writer.h"
#include "process_figures.h"
#include "view3d/placement.h"
#include "view3d/qt/gl_view_window.h"
#include "view3d/qt/view_panel.h"
#include "view3d/state.h"
#include "view3d/trace_layout.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Pages the process has faulted in so far (first touches of memory: on some
// machines each costs tens of microseconds).
long page_faults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt + u.ru_majflt;
}

// ---- where the time of the window goes: every event handled, by kind ----

// An application that times each event it hands out: its own time, without
// the events handled inside it, summed by the event's type and the class of
// its receiver while recording.
class TimedApplication : public QApplication {
public:
    TimedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    struct Tally {
        double ms = 0;
        long faults = 0;  // pages faulted in
        int count = 0;
    };

    bool notify(QObject* receiver, QEvent* event) override {
        if (!recording_) return QApplication::notify(receiver, event);
        const Key key{static_cast<int>(event->type()), receiver ? receiver->metaObject()->className() : "none"};
        stack_.push_back({Clock::now(), 0, page_faults(), 0, key});
        const bool handled = QApplication::notify(receiver, event);
        const Frame f = stack_.back();
        stack_.pop_back();
        const double inclusive = ms_between(f.start, Clock::now());
        const long faults = page_faults() - f.faults_at_start;
        if (!stack_.empty()) {
            stack_.back().children_ms += inclusive;
            stack_.back().children_faults += faults;
        }
        Tally& t = tallies_[key];
        t.ms += inclusive - f.children_ms;
        t.faults += faults - f.children_faults;
        t.count += 1;
        if (in_load_) in_load_ms_ += inclusive - f.children_ms;
        if (inclusive - f.children_ms >= 1.0)
            timeline_.push_back({ms_between(origin_, f.start), inclusive - f.children_ms, key});
        return handled;
    }

    void start_recording() {
        tallies_.clear();
        timeline_.clear();
        origin_ = Clock::now();
        in_load_ms_ = 0;
        recording_ = true;
    }
    void stop_recording() { recording_ = false; }
    // While set, the events handled count as handled inside the load.
    void set_in_load(bool in) { in_load_ = in; }
    double in_load_ms() const { return in_load_ms_; }
    // The event being handled now, innermost ("" outside any).
    std::string handling() const {
        if (stack_.empty()) return "";
        const Key& k = stack_.back().key;
        return std::to_string(k.first) + " to " + k.second;
    }

    using Key = std::pair<int, std::string>;  // event type, receiver's class
    const std::map<Key, Tally>& tallies() const { return tallies_; }
    // Each event whose own time reached a millisecond, in the order handled:
    // when it began (from the start of the recording) and its own time.
    struct Moment {
        double at_ms;
        double own_ms;
        Key key;
    };
    const std::vector<Moment>& timeline() const { return timeline_; }

private:
    struct Frame {
        Clock::time_point start;
        double children_ms;
        long faults_at_start;
        long children_faults;
        Key key;
    };

    bool recording_ = false;
    bool in_load_ = false;
    double in_load_ms_ = 0;
    std::vector<Frame> stack_;
    std::map<Key, Tally> tallies_;
    Clock::time_point origin_{};
    std::vector<Moment> timeline_;
};

// Runs the event loop until `done` holds or `seconds` have passed.
template <typename Done>
bool wait_until(Done&& done, double seconds = 120) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    QTimer wake;  // so that the loop comes back to the check when nothing else happens
    wake.start(5);
    while (!done()) {
        if (Clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// ---- the baseline: a bare window shown until its first paint ----

class FirstPaintWidget : public QWidget {
public:
    std::optional<Clock::time_point> painted;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (!painted) painted = Clock::now();
    }
};

double bare_window_start_ms() {
    FirstPaintWidget w;
    w.resize(640, 480);
    const Clock::time_point shown = Clock::now();
    w.show();
    if (!wait_until([&] { return w.painted.has_value(); }, 30)) return -1;
    const double ms = ms_between(shown, *w.painted);
    w.hide();
    return ms;
}

// ---- the traces on screen ----

// The part of the view's window where the 2D traces are drawn, in the
// window's pixels (rows from the top).
struct Strip {
    int x0 = 0, x1 = 0, top = 0, bottom = 0;
};

Strip trace_strip(int window_width, int window_height) {
    using namespace zark;
    const ViewBox box = ViewBox::of(opengl_3d_width_val, opengl_3d_height_val);
    const auto at = [&](double vx, double vy) {
        const PixelPoint p = box.to_pixel(vx, vy);
        return std::pair<int, int>{static_cast<int>(p.x * window_width / box.width),
                                   static_cast<int>(p.y * window_height / box.height)};
    };
    const TraceStripSpan span = trace_strip_span(_3d_2d_trace_width, _3d_2d_trace_left);
    // From just below the row of the view's buttons down to the strip's bottom.
    constexpr double kStripTop = 1.25;
    return {at(span.left * box.aspect(), 0).first, at(span.right * box.aspect(), 0).first, at(0, kStripTop).second,
            at(0, kTraceStripBottom).second};
}

bool bright(int r, int g, int b) { return std::max({r, g, b}) > 80; }

// Traces span the strip: thousands of lit pixels, in nine of every ten of its columns.
template <typename Pixel>
bool strip_lit(const Strip& s, int width, int height, Pixel&& rgb_at) {
    int lit = 0;
    std::vector<char> column(static_cast<std::size_t>(std::max(0, s.x1 - s.x0)), 0);
    for (int y = std::max(0, s.top); y < std::min(height, s.bottom); ++y)
        for (int x = std::max(0, s.x0); x < std::min(width, s.x1); ++x) {
            const auto [r, g, b] = rgb_at(x, y);
            if (bright(r, g, b)) ++lit, column[static_cast<std::size_t>(x - s.x0)] = 1;
        }
    const long columns = std::count(column.begin(), column.end(), 1);
    return s.x1 > s.x0 && lit >= 3000 && columns * 10 >= static_cast<long>(s.x1 - s.x0) * 9;
}

// The frame drawn in the view's window, read back from its back buffer
// before the swap: only the trace strip's rows.
bool drawn_frame_has_traces(zark::GlViewWindow& w) {
    const int width = w.width(), height = w.height();
    Strip s = trace_strip(width, height);
    s.top = std::clamp(s.top, 0, height);
    s.bottom = std::clamp(s.bottom, s.top, height);
    const int rows = s.bottom - s.top;
    if (width <= 0 || rows <= 0) return false;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * rows * 4);
    GLint read_buffer = GL_BACK;
    glGetIntegerv(GL_READ_BUFFER, &read_buffer);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // GL counts rows from the bottom: the strip's rows are [height - bottom, height - top).
    glReadPixels(0, height - s.bottom, width, rows, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glReadBuffer(static_cast<GLenum>(read_buffer));
    return strip_lit(s, width, height, [&](int x, int y) {
        const unsigned char* p = &pixels[(static_cast<std::size_t>(s.bottom - 1 - y) * width + x) * 4];
        return std::tuple<int, int, int>{p[0], p[1], p[2]};
    });
}

// The same on a grab of the screen where the view's window is.
bool screen_has_traces(zark::GlViewWindow& w) {
    const QPoint at = w.mapToGlobal(QPoint(0, 0));
    const QImage img = w.screen()->grabWindow(0, at.x(), at.y(), w.width(), w.height()).toImage();
    return strip_lit(trace_strip(img.width(), img.height()), img.width(), img.height(), [&](int x, int y) {
        const QRgb c = img.pixel(x, y);
        return std::tuple<int, int, int>{qRed(c), qGreen(c), qBlue(c)};
    });
}

// ---- one round, in a process of its own ----

const char* event_name(int type) {
    switch (type) {
        case QEvent::Timer: return "Timer";
        case QEvent::MouseButtonPress: return "MouseButtonPress";
        case QEvent::MouseButtonRelease: return "MouseButtonRelease (the click, less the events inside it)";
        case QEvent::Paint: return "Paint";
        case QEvent::Enter: return "Enter";
        case QEvent::Leave: return "Leave";
        case QEvent::WindowBlocked: return "WindowBlocked";
        case QEvent::WindowUnblocked: return "WindowUnblocked";
        case QEvent::Move: return "Move";
        case QEvent::Resize: return "Resize";
        case QEvent::Show: return "Show";
        case QEvent::Hide: return "Hide";
        case QEvent::Expose: return "Expose";
        case QEvent::UpdateRequest: return "UpdateRequest";
        case QEvent::LayoutRequest: return "LayoutRequest";
        case QEvent::PolishRequest: return "PolishRequest";
        case QEvent::Polish: return "Polish";
        case QEvent::StyleChange: return "StyleChange";
        case QEvent::MetaCall: return "MetaCall (queued call)";
        case QEvent::DeferredDelete: return "DeferredDelete";
        case QEvent::WindowActivate: return "WindowActivate";
        case QEvent::ChildAdded: return "ChildAdded";
        case QEvent::ChildPolished: return "ChildPolished";
        case QEvent::PlatformSurface: return "PlatformSurface";
        default: return nullptr;
    }
}

int fail(const char* what) {
    std::fprintf(stderr, "zark_window_load_driver: %s\n", what);
    return 1;
}

int one_round(TimedApplication& app, const std::filesystem::path& recording, long long split_points,
              bool bare_first) {
    using namespace zark;
    double bare_ms = bare_first ? bare_window_start_ms() : 0;

    DesktopUrlOpener links;
    ProgramWindow program(links);
    ketravon::Form1& form = program.form();
    if (form.exit_requested()) return fail("the main window could not start");
    form.show();
    if (!wait_until([&] { return form.windowHandle() && form.windowHandle()->isExposed(); }, 30))
        return fail("the main window did not come on screen");

    // A message box would wait for an answer nobody gives: it ends the round.
    QTimer message_watch;
    QObject::connect(&message_watch, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            std::fprintf(stderr, "zark_window_load_driver: a message box came: %s\n", box->text().toUtf8().constData());
            std::exit(1);
        }
    });
    message_watch.start(200);

    auto* points = form.controls().as<QLineEdit>("eventsperfile");
    if (!points) return fail("no \"Datapoints per split\" box");
    points->setFocus();
    QTest::keyClick(points, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(points, QString::number(split_points));

    // "Select data file", and the recording's path put into the dialog's
    // name box once the dialog is on screen (again if it stays up).
    int answers = 0;
    Clock::time_point answered{};
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->windowHandle() || !dialog->windowHandle()->isExposed()) return;
        if (answers > 0 && ms_between(answered, Clock::now()) < 250) return;
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        dialog->selectNameFilter("txt files (*.txt)");
        if (name) name->setText(QString::fromStdString(recording.string()));
        else dialog->selectFile(QString::fromStdString(recording.string()));
        ++answers;
        answered = Clock::now();
        static_cast<QDialog*>(dialog)->accept();
    });
    answer.start(20);
    auto* select = form.controls().as<QAbstractButton>("select_file_to_convert_button");
    auto* load = form.controls().as<QAbstractButton>("convertnow");
    if (!select || !load) return fail("no \"Select data file\" or \"Load data\" button");
    QTest::mouseClick(select, Qt::LeftButton, Qt::NoModifier, select->rect().center());
    answer.stop();
    if (answers == 0 || !wait_until([&] { return load->isEnabled() && !QApplication::activeModalWidget(); }, 300))
        return fail("the recording was not chosen and analysed");
    // What a user's reach for the button leaves done: the work queued after
    // the analysis run, the rows warmed, the window idle.
    QCoreApplication::processEvents();
    wait_for_first_load_warm_up();
    QCoreApplication::processEvents();

    // The post-load steps timed one by one.
    struct Step {
        std::string name;
        double at_ms;  // its start, from the click
        double ms;
        long faults;
    };
    std::vector<Step> steps;
    Clock::time_point pressed{};
    double open_view_ms = 0;
    std::string step_now = "before the post-load steps";
    for (PostLoadStep& step : form.analysis().post_load_chain()) {
        // The opening of the view counts whole as the window's, events and all.
        const bool view_step = step.name == "open_3d_view";
        step.run = [inner = step.run, name = step.name, view_step, &app, &steps, &open_view_ms,
                    &step_now, &pressed](PostLoadContext& c) {
            const Clock::time_point t0 = Clock::now();
            const long faults0 = page_faults();
            step_now = "in " + name;
            if (view_step) app.set_in_load(false);
            inner(c);
            if (view_step) app.set_in_load(true);
            const double ms = ms_between(t0, Clock::now());
            step_now = "after " + name;
            steps.push_back({name, ms_between(pressed, t0), ms, page_faults() - faults0});
            if (name == "open_3d_view") open_view_ms += ms;
        };
    }
    // The load's own span, and the events handled inside it.
    Clock::time_point load_start{}, load_end{};
    QObject::connect(&form, &ketravon::Form1::load_started, [&] {
        load_start = Clock::now();
        app.set_in_load(true);
    });
    QObject::connect(&form, &ketravon::Form1::load_ended, [&] {
        app.set_in_load(false);
        load_end = Clock::now();
    });
    // Every frame drawn from the click on is read back before its swap; the
    // swap of the first one with its traces lit ends the time, less the time
    // the reading took.
    std::optional<Clock::time_point> traces_at;
    int frames = 0;
    bool lit = false;
    double reading_ms = 0;
    std::vector<std::string> frame_lines;  // when each frame was drawn, where the load was, lit or not
    View3dPanel* panel = form.view_panel();
    if (!panel) return fail("the main window has no 3D view");
    QObject::connect(panel, &View3dPanel::frame_drawn, [&] {
        if (traces_at || !panel->view_window()) return;
        const Clock::time_point t0 = Clock::now();
        ++frames;
        lit = drawn_frame_has_traces(*panel->view_window());
        reading_ms = ms_between(t0, Clock::now());
        char line[200];
        std::snprintf(line, sizeof line, "frame drawn at %.2f ms, %s, handling event %s, %dx%d, traces %s",
                      ms_between(pressed, t0), step_now.c_str(), app.handling().c_str(), panel->view_window()->width(),
                      panel->view_window()->height(), lit ? "lit" : "not lit");
        frame_lines.push_back(line);
    });
    QObject::connect(panel, &View3dPanel::frame_swapped, [&] {
        if (traces_at || !lit) return;
        traces_at = Clock::now() - std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double, std::milli>(reading_ms));
    });

    pressed = Clock::now();
    app.start_recording();
    QTest::mouseClick(load, Qt::LeftButton, Qt::NoModifier, load->rect().center());
    const Clock::time_point handler_returned = Clock::now();
    const bool drawn = wait_until([&] { return traces_at.has_value(); }, 60);
    app.stop_recording();
    message_watch.stop();
    if (!drawn) {
        std::fprintf(stderr, "zark_window_load_driver: %d frames swapped, the screen %s traces\n", frames,
                     panel->view_window() && screen_has_traces(*panel->view_window()) ? "shows" : "does not show");
        return fail("no frame with the traces came within a minute of \"Load data\"");
    }
    if (!form.analysis().recording_open()) return fail("\"Load data\" did not open the recording");
    // What was read back is what the screen shows.
    if (!wait_until([&] { return screen_has_traces(*panel->view_window()); }, 10))
        return fail("the frame read back had traces, the screen does not show them");

    // With ZARK_SCREENSHOT_DIR set, the screen with the loaded window is kept
    // there (window_load.png) to be looked at.
    if (const char* dir = std::getenv("ZARK_SCREENSHOT_DIR"))
        form.screen()->grabWindow(0).save(QString::fromUtf8(dir) + "/window_load.png");
    if (!bare_first) bare_ms = bare_window_start_ms();
    if (bare_ms <= 0) return fail("the bare window did not paint");

    const double total = ms_between(pressed, *traces_at);
    const bool load_seen = load_start != Clock::time_point{} && load_end != Clock::time_point{};
    const double load_span = load_seen ? ms_between(load_start, load_end) : 0;
    std::printf("round press_to_traces_ms %.2f\n", total);
    std::printf("round bare_window_ms %.2f\n", bare_ms);
    std::printf("round before_load_ms %.2f\n", load_seen ? ms_between(pressed, load_start) : 0);
    std::printf("round load_span_ms %.2f\n", load_span);
    std::printf("round open_view_step_ms %.2f\n", open_view_ms);
    std::printf("round events_in_load_ms %.2f\n", app.in_load_ms());
    std::printf("round after_load_ms %.2f\n", load_seen ? ms_between(load_end, *traces_at) : 0);
    std::printf("round click_handler_ms %.2f\n", ms_between(pressed, handler_returned));
    std::printf("round frames_swapped %d\n", frames);
    std::printf("round peak_resident_mib %.1f\n", peak_resident_mib());
    // Own times by event kind, largest first.
    std::vector<std::pair<double, std::string>> kinds;
    for (const auto& [key, t] : app.tallies()) {
        const char* name = event_name(key.first);
        const std::string label = (name ? std::string(name) : "type " + std::to_string(key.first)) + " to " + key.second;
        kinds.emplace_back(t.ms, label + " x" + std::to_string(t.count) + " (" + std::to_string(t.faults) + " pages faulted)");
    }
    std::sort(kinds.rbegin(), kinds.rend());
    for (const auto& [ms, label] : kinds)
        if (ms >= 0.5) std::printf("event %.2f %s\n", ms, label.c_str());
    for (const auto& m : app.timeline()) {
        const char* name = event_name(m.key.first);
        std::printf("at %.2f ms: %.2f ms in %s to %s\n", m.at_ms, m.own_ms,
                    name ? name : ("type " + std::to_string(m.key.first)).c_str(), m.key.second.c_str());
    }
    for (const std::string& line : frame_lines) std::printf("%s\n", line.c_str());
    for (const Step& s : steps)
        if (s.ms >= 0.5)
            std::printf("step %.2f %s (at %.2f ms, %ld pages faulted)\n", s.ms, s.name.c_str(), s.at_ms, s.faults);
    std::fflush(stdout);
    return 0;
}

// ---- the rounds ----

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

void print_figure(const char* label, const std::vector<double>& v, const char* unit = "ms") {
    if (v.empty()) return;
    std::printf("%-34s %9.1f %s  [%.1f-%.1f]\n", label, median(v), unit, *std::min_element(v.begin(), v.end()),
                *std::max_element(v.begin(), v.end()));
}

}  // namespace

int main(int argc, char** argv) {
    // A round: zark_window_load_driver --round RECORDING SPLIT_POINTS BARE_FIRST
    if (argc == 5 && std::string(argv[1]) == "--round") {
        int qt_argc = 1;
        TimedApplication app(qt_argc, argv);
        app.setApplicationName("ZARK");
        return one_round(app, argv[2], std::atoll(argv[3]), std::atoi(argv[4]) != 0);
    }
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const long long split_points = argc > 2 ? std::atoll(argv[2]) : 1000000;
    const double gibibytes = argc > 3 ? std::atof(argv[3]) : 1.0;
    if (rounds < 1 || split_points < 1 || !(gibibytes > 0)) {
        std::fprintf(stderr, "usage: %s [ROUNDS] [SPLIT_POINTS] [GIBIBYTES]\n", argv[0]);
        return 2;
    }
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "%s needs a display (run it under xvfb-run)\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zark-window-load-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "recording.txt";
    const auto bytes = static_cast<std::int64_t>(gibibytes * 1073741824.0);
    if (!zark::bench::write_record_mode_recording(file, bytes / 512 * zark::bench::kRecordsPerSector)) {
        std::perror("recording");
        std::filesystem::remove_all(dir);
        return 1;
    }
    int qt_argc = 1;
    QCoreApplication core(qt_argc, argv);
    std::vector<double> total, bare, ratio, logic, window;
    int failed = 0;
    for (int r = 0; r < rounds; ++r) {
        QProcess round;
        round.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        round.start(QString::fromLocal8Bit(argv[0]),
                    {"--round", QString::fromStdString(file.string()), QString::number(split_points), r % 2 ? "1" : "0"});
        if (!round.waitForFinished(600000) || round.exitStatus() != QProcess::NormalExit || round.exitCode() != 0) {
            std::fprintf(stderr, "round %d failed\n", r + 1);
            ++failed;
            continue;
        }
        std::map<std::string, double> fig;
        std::printf("round %d (%s first)\n", r + 1, r % 2 ? "bare window" : "load");
        for (const QByteArray& raw : round.readAllStandardOutput().split('\n')) {
            const std::string line = raw.toStdString();
            if (line.rfind("round ", 0) == 0) {
                const auto space = line.find(' ', 6);
                fig[line.substr(6, space - 6)] = std::atof(line.c_str() + space + 1);
            }
            if (!line.empty()) std::printf("  %s\n", line.c_str());
        }
        const double t = fig["press_to_traces_ms"], b = fig["bare_window_ms"];
        const double load_logic = fig["load_span_ms"] - fig["open_view_step_ms"] - fig["events_in_load_ms"];
        total.push_back(t);
        bare.push_back(b);
        if (b > 0) ratio.push_back(t / b);
        logic.push_back(load_logic);
        window.push_back(t - load_logic);
    }
    std::filesystem::remove_all(dir);
    std::printf("%d rounds, %lld-point first split of a %.2f GiB recording\n", rounds - failed, split_points, gibibytes);
    print_figure("Load data to traces on screen", total);
    print_figure("  the load (loop, view not opened)", logic);
    print_figure("  the window", window);
    print_figure("bare window shown to first paint", bare);
    print_figure("ratio to the bare window", ratio, "x");
    return failed == 0 && !total.empty() ? 0 : 1;
}
