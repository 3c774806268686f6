// The acceptance run's fly-wire window: a logger recording with two fly-wire
// sensors (rate code "WR") written by the test's generator and loaded through
// the file dialog opens the window "Fly_wire"; "Gridlines" ticked draws its two
// zero lines where the fly-wire bars put them; "Visual averaging" and the
// "Fly 1 X" box ticked draw sensor 1's X in it at the rows the test works out
// from the values it wrote.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QSlider>
#include <QWidget>

#include "app/qt/main_form.h"
#include "core/display_state.h"
#include "core/state.h"
#include "display2d/state.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"
#include "import/state.h"
#include "platform/qt/qt_image_windows.h"
#include "support/logger_generator.h"

namespace zark::test {
namespace {

constexpr std::int64_t kFlyPoints = 3000;
// Sensor 1 X: half a g over the first half, minus half a g over the second.
std::int16_t sensor1_x(std::int64_t i) { return i < kFlyPoints / 2 ? 2048 : -2048; }

void write_fly_wire_recording(const std::filesystem::path& path) {
    RecordFormat f;
    f.rate = "WR";
    LoggerFile file;
    file.command_for(f);
    file.records(f, kFlyPoints, [](std::int64_t i) {
        PointValues v;
        v.acc = {static_cast<std::int16_t>(i % 64), 16, -256};
        v.mag = {100, -50, 25};
        v.flywire = {sensor1_x(i), 300, -300, 1000, 0, -1000};
        v.t = steady_time(11, 0, 0, 20)(i);
        return v;
    });
    file.erased_sectors(1);
    file.write(path);
}

ImageWindowWidget* fly_wire_window() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* image = dynamic_cast<ImageWindowWidget*>(w); image && w->objectName() == "Fly_wire") return image;
    return nullptr;
}

bool is(const QImage& picture, int x, int y, QRgb colour) {
    return x >= 0 && y >= 0 && x < picture.width() && y < picture.height() && picture.pixel(x, y) == colour;
}

}  // namespace

bool AcceptanceRun::fly_wire_window_shows_its_traces() {
    const std::string step = "fly_wire_window_shows_its_traces";
    const auto recording = dir_ / "fly_wire.txt";
    write_fly_wire_recording(recording);
    if (!load_new_file(recording, "txt files (*.txt)", 4000, step)) return false;
    EXPECT_EQ(fly_wire_loaded, 1) << step << ": the recording is not known as a fly-wire recording";
    ImageWindowWidget* window = nullptr;
    if (!wait_until(
            [&] {
                window = fly_wire_window();
                return window != nullptr && window->isVisible() && !window->picture().isNull();
            },
            "the Fly_wire window shown")) {
        ADD_FAILURE() << step << ": no \"Fly_wire\" window after loading a fly-wire recording";
        return false;
    }
    const QImage first = window->picture();
    EXPECT_EQ(first.width(), image_width) << step;
    EXPECT_EQ(first.height(), image_height) << step;
    const int W = image_width, H = image_height;

    // The fly-wire bars as the page shows them.
    auto* scale = qobject_cast<QSlider*>(control("slider_scale_flywire", step));
    auto* separation = qobject_cast<QSlider*>(control("slider_separate_flywire", step));
    auto* offset = qobject_cast<QSlider*>(control("slider_offset_flywire", step));
    if (!scale || !separation || !offset) return false;
    const int A = scale->value(), sep = separation->value(), off = offset->value();

    // "Gridlines": the zero lines of both fly-wire grids, across the window.
    if (!set_ticked("gridlines_view_cb", true, step)) return false;
    const QRgb zero_line = qRgb(255, 128, 0);
    const int y0 = H - sep - off, y1 = H + sep - off + 200;
    const bool zero_lines = wait_until(
        [&] {
            window = fly_wire_window();
            if (!window) return false;
            const QImage p = window->picture();
            return is(p, 0, y0, zero_line) && is(p, W - 1, y0, zero_line) && is(p, W / 2, y1, zero_line);
        },
        "the fly-wire zero lines drawn");
    EXPECT_TRUE(zero_lines) << step << ": no zero lines at rows " << y0 << " and " << y1 << " of the Fly_wire window";
    screenshot("fly_wire_gridlines");

    // "Visual averaging" and "Fly 1 X": sensor 1's X at H - separation - offset - v x scale / 4096.
    if (!set_ticked("enable_speed", true, step) || !set_ticked("flywire_1_x_cb", true, step)) return false;
    const QRgb acc_x = qRgb(colourscheme_2d_array[2], colourscheme_2d_array[1], colourscheme_2d_array[0]);
    const int row_first = H - sep - off - sensor1_x(0) * A / 4096;
    const int row_second = H - sep - off - sensor1_x(kFlyPoints - 1) * A / 4096;
    const bool traced = wait_until(
        [&] {
            window = fly_wire_window();
            if (!window) return false;
            const QImage p = window->picture();
            return is(p, W / 4, row_first, acc_x) && is(p, 3 * W / 4, row_second, acc_x) &&
                   !is(p, W / 4, row_second, acc_x) && !is(p, 3 * W / 4, row_first, acc_x);
        },
        "sensor 1's X drawn in the Fly_wire window");
    EXPECT_TRUE(traced) << step << ": sensor 1's X not at rows " << row_first << " (first half) and " << row_second
                        << " (second half) of the Fly_wire window";
    screenshot("fly_wire_trace");
    window->grab().save(QString::fromStdString((folder() / "fly_wire_window.png").string()));
    if (const char* shots = std::getenv("ZARK_SCREENSHOT_DIR"))
        window->grab().save(QString("%1/acceptance_fly_wire_window.png").arg(shots));
    // Back to the plain display for the steps after this one.
    set_ticked("flywire_1_x_cb", false, step);
    set_ticked("enable_speed", false, step);
    set_ticked("gridlines_view_cb", false, step);
    return zero_lines && traced;
}

}  // namespace zark::test
