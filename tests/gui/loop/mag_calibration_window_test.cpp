// The magnetometer calibration from its page of the real main window: a
// recording of a logger whose magnetometer carries hard iron and a turned
// soft iron is loaded; its heading is visibly wrong. The logger first tumbles
// through every direction (the bookmark chosen for the correction), then
// rests level at a known heading. "Correct offset and locate ellipsoid end"
// and "Apply ellipsoid correction" pressed in the window bring the resting
// heading within 1 degree of the truth, and the boxes show what was found.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWindow>

#include <cmath>
#include <cstdio>

#include "app/qt/main_form.h"
#include "core/channel_catalogue.h"
#include "core/state.h"
#include "gui/support/scripted_window.h"
#include "gui/support/x_display.h"
#include "loop/analysis_loop.h"
#include "markers/bookmark_lookup.h"
#include "markers/state.h"
#include "support/logger_generator.h"

namespace zark::ketravon {
namespace {

constexpr double kPi = 3.14159265358979323846;
double rad(double d) { return d * kPi / 180.0; }

constexpr std::int64_t kTumble = 12000;  // points of the tumble
constexpr std::int64_t kRest = 3000;     // points at rest afterwards
constexpr double kHeading = 120;         // the true heading at rest
constexpr double kField = 6000;          // counts of the undistorted field
constexpr double kHardIron[3] = {1500, -1000, 800};

using Vec = std::array<double, 3>;

// Body-frame vector of a world vector at heading psi (level): body x forward,
// z down, the sensor's y axis pointing left.
Vec level_body(const Vec& world, double psi) {
    const double c = std::cos(rad(psi)), s = std::sin(rad(psi));
    Vec b{c * world[0] + s * world[1], -s * world[0] + c * world[1], world[2]};
    b[1] = -b[1];
    return b;
}

// The soft iron: radii (1.2, 1.0, 0.8) along axes turned by 35 degrees about
// Z and 20 about Y.
Vec soft_iron(const Vec& v) {
    const double a = rad(35), b = rad(20);
    auto turn = [](Vec p, double a, double b) {
        const double x1 = p[0] * std::cos(a) - p[1] * std::sin(a);
        const double y = p[0] * std::sin(a) + p[1] * std::cos(a);
        return Vec{x1 * std::cos(b) - p[2] * std::sin(b), y, x1 * std::sin(b) + p[2] * std::cos(b)};
    };
    auto back = [](Vec p, double a, double b) {
        const double x1 = p[0] * std::cos(b) + p[2] * std::sin(b);
        const double z = -p[0] * std::sin(b) + p[2] * std::cos(b);
        return Vec{x1 * std::cos(a) + p[1] * std::sin(a), -x1 * std::sin(a) + p[1] * std::cos(a), z};
    };
    Vec p = back(v, a, b);
    p = {p[0] * 1.2, p[1] * 1.0, p[2] * 0.8};
    return turn(p, a, b);
}

double angle_difference(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

class MagCalibrationWindow : public test::ScriptedWindowTest {
protected:
    MagCalibrationWindow() : ScriptedWindowTest("zark_gui_mag_calibration") {}

    void choose_distorted_recording() {
        test::RecordFormat f;
        f.mag = true;
        test::LoggerFile file;
        file.command_for(f);
        const Vec earth{std::cos(rad(60)), 0, std::sin(rad(60))};  // dip 60 degrees
        file.records(f, kTumble + kRest, [&](std::int64_t i) {
            test::PointValues v;
            Vec m;
            if (i < kTumble) {
                // A slow spiral of the field over every body direction.
                const double t = static_cast<double>(i) / (kTumble - 1);
                const double polar = kPi * t, azimuth = 2 * kPi * 40 * t;
                m = {std::cos(polar), std::sin(polar) * std::cos(azimuth), std::sin(polar) * std::sin(azimuth)};
                v.acc = {0, 0, -256};
            } else {
                m = level_body(earth, kHeading);
                const Vec g = level_body({0, 0, -1}, kHeading);
                for (int k = 0; k < 3; ++k) v.acc[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(std::lround(g[static_cast<std::size_t>(k)] * 256));
            }
            const Vec d = soft_iron(m);
            double c[3];
            for (int k = 0; k < 3; ++k) c[k] = d[static_cast<std::size_t>(k)] * kField + kHardIron[k];
            // The magnetometer's first, second and third words are x, z, y.
            v.mag = {static_cast<std::int16_t>(std::lround(c[0])), static_cast<std::int16_t>(std::lround(c[2])),
                     static_cast<std::int16_t>(std::lround(c[1]))};
            v.t = test::steady_time(10, 0, 0, 25)(i);
            return v;
        });
        file.erased_sectors(1);
        file.write(dir_ / "distorted.txt");
        answer_file_dialog_with(dir_ / "distorted.txt");
        click("select_file_to_convert_button");
    }

    // Mean heading of the resting part, away from the smoothing edges.
    static double resting_heading() {
        double s = 0, c = 0;
        for (std::int64_t i = kTumble + 500; i < kTumble + kRest - 500; ++i) {
            const double h = rad(graph_data.at(ch::heading, i) / 4096.0);
            s += std::sin(h);
            c += std::cos(h);
        }
        return std::fmod(std::atan2(s, c) * 180 / kPi + 360, 360);
    }
};

TEST_F(MagCalibrationWindow, HardAndSoftIronCorrectedFromThePage) {
    choose_distorted_recording();
    click("convertnow");
    ASSERT_TRUE(form_->analysis().recording_open());
    ASSERT_EQ(target_events, kTumble + kRest);
    const double before = resting_heading();
    EXPECT_GT(std::fabs(angle_difference(before, kHeading)), 5) << "the distorted heading is visibly wrong: " << before;

    // The tumble chosen for the correction (as the 3D view's bookmark
    // selection marks it).
    Bookmark b;
    b.start = 100;
    b.stop = kTumble - 100;
    b.selected_mag_correction = 1;
    bookmark_table.push_back(b);
    bookmark_table_changed();

    auto* tabs = form_->controls().as<QTabWidget>("tabControl14");
    auto* inner = form_->controls().as<QTabWidget>("tabControl_mag_offsets");
    auto* find = form_->controls().as<QPushButton>("opengl_mag_find_max_r_button");
    auto* ratio = form_->controls().as<QLineEdit>("geomag_ellipsoid_ratio_xy_tb");
    ASSERT_TRUE(tabs && inner && find && ratio);
    tabs->setCurrentWidget(form_->controls().widget("tab_mag_offsets_orient_anim"));
    inner->setCurrentWidget(form_->controls().widget("tab_mag_calibration"));
    ASSERT_TRUE(test::wait_until([&] { return find->isVisible() && form_->windowHandle()->isExposed(); },
                                 "the calibration page shown"));
    EXPECT_EQ(find->text().toStdString(), "Correct offset and locate ellipsoid end");

    click("opengl_mag_find_max_r_button");
    ASSERT_TRUE(test::wait_until([&] { return text("geomag_offset_x_tb") != "0"; }, "the offsets found"));
    // The offsets put the middle of the tumble's offset-corrected channels
    // (83 to 85) on 0.
    for (int k = 0; k < 3; ++k) {
        double lo = 1e18, hi = -1e18;
        for (std::int64_t i = b.start; i <= b.stop; ++i) {
            lo = std::min<double>(lo, graph_data.at(83 + k, i));
            hi = std::max<double>(hi, graph_data.at(83 + k, i));
        }
        EXPECT_NEAR((lo + hi) / 2, 0, 0.01 * (hi - lo)) << "channel " << 83 + k;
    }
    EXPECT_NE(ratio->text().toStdString(), "0.0") << "the ellipsoid values shown";
    click("opengl_mag_rotate_ellipse_button");
    ASSERT_FALSE(ui_.shown.empty());
    EXPECT_EQ(ui_.shown.back().text, "Magnetic correction complete");
    ASSERT_TRUE(test::wait_until([&] { return std::fabs(angle_difference(resting_heading(), kHeading)) < 1; },
                                 "the corrected heading within 1 degree of the truth"));
    std::printf("resting heading: %.2f before, %.2f after the calibration (true %.0f)\n", before, resting_heading(),
                kHeading);
    ratio->repaint();
    test::save_screen(*form_, "mag_calibration_page.png");
}

}  // namespace
}  // namespace zark::ketravon
