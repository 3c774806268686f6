// Shared pieces of the tests that run the whole main window on a display
// server (xvfb-run with QT_QPA_PLATFORM=xcb): a generated walking recording,
// the main window with fakes for the serial ports, settings folder and links,
// answers to modal dialogs, and screenshots.
#pragma once

#include <QWidget>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/qt/main_form.h"
#include "gui/app/gui_fixture.h"
#include "platform/qt/qt_platform.h"
#include "support/shell_fakes.h"

namespace zark::test {

// Writes a recording of a walking animal (about 534 counts per g): strides of
// ±0.8 g on X, a slow sway on Y, gravity on Z and a magnetometer turning
// slowly, from 08:00:00 at one second per point, so the view has traces to show.
void write_walking_recording(const std::filesystem::path& path, std::int64_t points);

// The real main window over the given UI port, with fakes for the serial
// ports, the settings folder and the links, shown and its events processed.
struct MainWindowUnderTest {
    // `serial_ports`: the serial ports the machine lists at start-up.
    MainWindowUnderTest(UiPort& ui, const std::filesystem::path& settings_folder,
                        std::vector<std::string> serial_ports = {});
    // Closes the window and drops what the load left behind (the 3D view's
    // stand-in, the recording's channels, the exit request).
    ~MainWindowUnderTest();
    MainWindowUnderTest(const MainWindowUnderTest&) = delete;
    MainWindowUnderTest& operator=(const MainWindowUnderTest&) = delete;
    QtDisplayInfo display;
    FakeSerialPorts serial;
    FakeSettingsLocation settings;
    PlaceholderView3dFactory view3d;
    RecordingLinks links;
    std::unique_ptr<ketravon::Form1> form;
};

// Answers the next dialog that `act` recognises (it returns false for any
// other window). The answer waits until the dialog is up, visible and exposed
// on the display, then acts, and acts again every quarter second for as long as
// that dialog stays up, so an answer that came too early or was refused is
// repeated until the dialog has closed. A message box that opens over the
// dialog after an answer (a refused choice) is closed and reported. When no
// dialog has been answered and closed by the deadline, the test fails with a
// list of what was on screen, and every open modal dialog is rejected so the
// test goes on instead of hanging.
void answer_next_dialog(std::function<bool(QWidget*)> act,
                        std::chrono::milliseconds deadline = std::chrono::seconds(90));

// Answers the next file dialog as a user does: picks the name filter, types
// the file's whole path into the name box and accepts. `seen` (when given) is
// set once the dialog has been answered.
void answer_file_dialog(const std::filesystem::path& file, const char* name_filter, bool* seen = nullptr);

// Types `per_split` into "Datapoints per split", chooses `file` (a text
// recording) in the real file dialog through "Select data file" and presses
// "Load data". True when the dialog was seen and the recording is open.
bool select_and_load(ketravon::Form1& form, const std::filesystem::path& file, std::int64_t per_split);

// Processes events until `state` holds; false (with `what` and the screen's
// windows printed) when it has not held by the deadline.
bool wait_until(const std::function<bool()>& state, const char* what,
                std::chrono::milliseconds deadline = std::chrono::seconds(60));

// The visible top-level windows, one line each (class, name, title, and a
// message box's text), for failure messages.
std::string windows_on_screen();

// True when the main window's 3D view is open, its context usable and its
// window exposed on the display, so frames drawn now reach the screen.
bool view_on_screen(const ketravon::Form1& form);

// Saves the whole screen as `name` in the folder $ZARK_SCREENSHOT_DIR (nothing when unset).
void save_screen(QWidget& on_screen, const char* name);

}  // namespace zark::test
