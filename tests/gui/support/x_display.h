// Shared pieces of the tests that run the whole main window on a display
// server (xvfb-run with QT_QPA_PLATFORM=xcb): a generated walking recording,
// the main window with fakes for the serial ports, settings folder and links,
// answers to modal dialogs, and screenshots.
#pragma once

#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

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
    MainWindowUnderTest(UiPort& ui, const std::filesystem::path& settings_folder);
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

// Acts on the next modal dialog once it shows; `act` returns true when it handled it.
void answer_next_dialog(std::function<bool(QWidget*)> act);

// Saves the whole screen as `name` in the folder $ZARK_SCREENSHOT_DIR (nothing when unset).
void save_screen(QWidget& on_screen, const char* name);

}  // namespace zark::test
