// The acceptance run's other GPS files over the dead-reckoning track. Two .bab
// files written by the test, the first with the fixes already synchronised and
// the second with three fixes of its own inside the instance's range, are
// chosen at once through "Preload multi-GPS" on the GPS page and matched with
// "Sync multi-GPS files"; with the instance's "Overlay GPS onto DR trace" row
// clicked, the second file's fixes are drawn in the plain colour the page's
// "File colour" boxes show for it, where the test's fixes project in the
// instance. Then "Track opacity" on the GPS view's "Track layout" page: typed
// as 0 the fixes leave their pixels to what lies under them, typed as 0.5
// those pixels take the blend of the file's colour with what lies under them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/qt/main_form.h"
#include "core/channel_catalogue.h"
#include "core/display_state.h"
#include "core/state.h"
#include "gps/fixes.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"
#include "view3d/control_places.h"
#include "view3d/placement.h"
#include "view3d/qt/gl_view_window.h"
#include "view3d/qt/view_panel.h"
#include "view3d/settings_rows.h"
#include "view3d/state.h"
#include "vis/dead_reckoning_other_files.h"
#include "vis/state.h"

namespace zark::test {
namespace {

using Colour = std::array<int, 3>;

Colour colour_at(const QImage& img, QPoint p) {
    const QRgb c = img.pixel(p);
    return {qRed(c), qGreen(c), qBlue(c)};
}

bool within(const Colour& got, const Colour& want, int tolerance) {
    for (std::size_t k = 0; k < 3; ++k)
        if (std::abs(got[k] - want[k]) > tolerance) return false;
    return true;
}

std::string text(const Colour& c) {
    return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ")";
}

}  // namespace

bool AcceptanceRun::other_gps_files_over_dead_reckoning() {
    const std::string step = "other_gps_files_over_dead_reckoning";
    if (!gps_synced_ || !dr_added_ || !view_ready(step)) return false;
    const Visualisation* found = dead_reckoning_instance(step);
    if (!found) return false;
    Visualisation& v = myViz[static_cast<std::size_t>(found - myViz.data())];
    const int vis = static_cast<int>(found - myViz.data());
    GlViewWindow* w = window_->form->view_panel()->view_window();
    const ViewBox box = ViewBox::of(opengl_3d_width_val, opengl_3d_height_val);

    // The traces out of the way, then the instance engaged and its overlay on.
    traces_were_shown_ = which_3d_show_2d_trace != 0;
    if (traces_were_shown_ &&
        (!click_view_control("which_3d_bkgd3_ready", Qt::LeftButton, step) ||
         !wait_until([] { return which_3d_show_2d_trace == 0; }, "the traces hidden", std::chrono::seconds(10)))) {
        ADD_FAILURE() << step << ": the \"2D traces\" button did not hide the traces";
        return false;
    }
    if (!engage_instance(v, vis, step)) return false;
    // The overlay first: the track is built again over the white lines' range,
    // where the second file's fixes then go.
    if (!v.dr.overlay_gps) {
        const auto serial = v.dr_built.build_serial;
        std::optional<QPoint> at;
        for (const ControlPlace& row : settings_menu_places()) {
            if (row.name != std::string("which_3d_dr_overlay_gps_ready") || (row.shown && !row.shown())) continue;
            const ViewRect r = control_place_rect(row, box, &v);
            at = window_point(r.cx, r.cy);
            QTest::mouseMove(w, *at);
            if (!wait_until([&] { return row.flag.get(); }, "the overlay row hovered", std::chrono::seconds(10))) {
                ADD_FAILURE() << step << ": the pointer on \"Overlay GPS onto DR trace\" does not hover it";
                return false;
            }
            break;
        }
        if (!at) {
            ADD_FAILURE() << step << ": the settings column shows no \"Overlay GPS onto DR trace\"";
            return false;
        }
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, *at);
        if (!wait_until([&] { return v.dr.overlay_gps && v.dr_built.build_serial != serial; },
                        "the track built with its overlay", std::chrono::seconds(20))) {
            ADD_FAILURE() << step << ": \"Overlay GPS onto DR trace\" did not build the track with the overlay";
            return false;
        }
    }

    // The two files: the fixes synchronised so far, and three fixes a quarter,
    // a half and three quarters into the instance's range, placed inside the
    // track's square.
    const std::int64_t start = split_start();
    const std::int64_t lo = std::min(v.data_start_event, v.data_stop_event);
    const std::int64_t hi = std::max(v.data_start_event, v.data_stop_event);
    const auto write_fix = [&](std::ostream& out, std::int64_t total, double lat, double lon, double alt) {
        const std::int64_t p = total - start;
        const std::int64_t t = recording_.second_of_day(total);
        out << graph_data.at(ch::day, p) << '/' << graph_data.at(ch::month, p) << '/' << graph_data.at(ch::year, p) << ','
            << t / 3600 << ':' << t / 60 % 60 << ':' << t % 60 << ',' << lat << ',' << lon << ',' << alt << '\n';
    };
    const auto first_file = dir_ / "track_a.bab", second_file = dir_ / "track_b.bab";
    other_fixes_.clear();
    {
        std::ofstream a(first_file), b(second_file);
        a.precision(12);
        b.precision(12);
        a << "Date,Time,Latitude,Longitude,Altitude\n";
        b << "Date,Time,Latitude,Longitude,Altitude\n";
        for (const Fix& f : fixes_) write_fix(a, f.total, f.lat, f.lon, f.alt);
        const std::array<std::array<double, 2>, 3> places = {{{-0.5, 0.45}, {0.05, -0.4}, {0.55, 0.1}}};
        for (std::size_t k = 0; k < places.size(); ++k) {
            const auto lla = v.dr_built.mapping.from_scene(places[k][0], places[k][1], 0);
            const Fix f{start + lo + (hi - lo) * static_cast<std::int64_t>(k + 1) / 4, lla[0], lla[1], 20.0};
            write_fix(b, f.total, f.lat, f.lon, f.alt);
            other_fixes_.push_back(f);
        }
    }
    // Both chosen at once in the file dialog, as a user types two names.
    auto typed = std::make_shared<bool>(false);
    const QString folder = QString::fromStdString(dir_.path().string());
    answer_next_dialog([typed, folder](QWidget* d) {
        auto* dialog = qobject_cast<QFileDialog*>(d);
        if (!dialog) return false;
        dialog->setDirectory(folder);
        dialog->selectNameFilter("GPS CSV files (*.bab)");
        auto* name_box = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (!name_box) return false;
        name_box->setFocus();
        QTest::keyClick(name_box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name_box, "\"track_a.bab\" \"track_b.bab\"");
        *typed = true;
        QTest::keyClick(name_box, Qt::Key_Return);
        return true;
    });
    if (!click("load_gps_multi_raw_file", step)) return false;
    auto* files = qobject_cast<QLineEdit*>(control("multi_gps_num_files_tb", step));
    if (!wait_until([&] { return *typed && !QApplication::activeModalWidget() && files && files->text() == "2"; },
                    "both GPS files loaded")) {
        ADD_FAILURE() << step << ": \"Preload multi-GPS\" shows \"" << (files ? files->text().toStdString() : "?")
                      << "\" files, 2 chosen";
        return false;
    }
    auto* which = qobject_cast<QComboBox*>(control("multi_gps_file_select_combo", step));
    if (!which || which->count() != 2 || !which->itemText(1).endsWith("track_b.bab")) {
        ADD_FAILURE() << step << ": \"GPS file\" does not list track_b.bab second";
        return false;
    }
    if (!click("multi_gps_sync_button", step)) return false;
    // The second file's colour as its page shows it once the file is chosen
    // in "GPS file" (the boxes showed the first file's, another colour).
    const auto shown_colour = [&](Colour& out) {
        const char* boxes[] = {"gps_multi_plain_colour_red_tb", "gps_multi_plain_colour_green_tb",
                               "gps_multi_plain_colour_blue_tb"};
        for (std::size_t k = 0; k < 3; ++k) {
            auto* b = qobject_cast<QLineEdit*>(control(boxes[k], step));
            bool number = false;
            out[k] = b ? b->text().toInt(&number) : -1;
            if (!number) return false;
        }
        return true;
    };
    Colour first_colour{}, colour{};
    if (!shown_colour(first_colour)) {
        ADD_FAILURE() << step << ": \"File colour\" shows no colour for the first file";
        return false;
    }
    if (!choose_combo_item("multi_gps_file_select_combo", 1, step)) return false;
    if (!wait_until([&] { return shown_colour(colour) && colour != first_colour; }, "the second file's colour shown",
                    std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": \"File colour\" still shows " << text(first_colour) << " for the second file";
        return false;
    }
    other_file_colour_ = colour;

    if (!wait_until([&] { return v.dr.overlay_gps && !dr_other_files(v.dr_built.build_serial).runs.empty(); },
                    "the other file's fixes kept for the track", std::chrono::seconds(20))) {
        const GpsFixes& g = gps_fixes();
        std::ostringstream matched;
        for (std::size_t k = 0; g.slab > 0 && g.file_counts.size() > 1 && k < other_fixes_.size(); ++k)
            matched << " " << other_fixes_[k].total << "->" << g.data_point[static_cast<std::size_t>(g.slab) + k];
        ADD_FAILURE() << step << ": with the overlay " << (v.dr.overlay_gps ? "on" : "off")
                      << " the track holds no other file's fixes (" << g.file_counts.size() << " files, range "
                      << start + lo << " to " << start + hi << ", now " << start + v.data_start_event << " to "
                      << start + v.data_stop_event << "; the second file's fixes written -> matched:" << matched.str()
                      << ")";
        return false;
    }
    const DrOtherFiles& kept = dr_other_files(v.dr_built.build_serial);
    EXPECT_EQ(kept.runs.size(), 1u) << step << ": runs of other files";
    EXPECT_EQ(kept.runs.front().count, other_fixes_.size()) << step << ": the second file's fixes in the range";

    // Where each of the test's fixes projects: the track's mapping, turned,
    // scaled and placed as the instance is drawn.
    const auto project = [&](const Fix& f) {
        const auto s = v.dr_built.mapping.to_scene(f.lon, f.lat, v.dr_built.mapping.alt_min);
        const auto& m = v.view_rotation;
        const double x = m[0] * s[0] + m[4] * s[1], y = m[1] * s[0] + m[5] * s[1];
        return window_point(v.screen_pos_x + v.vis_scale * x, v.screen_pos_y + v.vis_scale * y);
    };
    // Per fix, the pixels within 2 of the place in the file's colour.
    std::vector<std::vector<QPoint>> lit(other_fixes_.size());
    const auto find_lit = [&] {
        const QImage img = grab_view();
        bool all = true;
        for (std::size_t k = 0; k < other_fixes_.size(); ++k) {
            const QPoint p = project(other_fixes_[k]);
            lit[k].clear();
            for (int y = p.y() - 2; y <= p.y() + 2; ++y)
                for (int x = p.x() - 2; x <= p.x() + 2; ++x)
                    if (img.rect().contains(x, y) && within(colour_at(img, {x, y}), colour, 2)) lit[k].push_back({x, y});
            all = all && !lit[k].empty();
        }
        return all;
    };
    const bool drawn = wait_until(find_lit, "the second file's fixes drawn", std::chrono::seconds(10));
    screenshot("dr_other_gps_file");
    for (std::size_t k = 0; k < other_fixes_.size(); ++k) {
        const QPoint p = project(other_fixes_[k]);
        EXPECT_FALSE(lit[k].empty()) << step << ": no pixel in " << text(colour) << " at fix " << k + 1 << " ("
                                     << p.x() << ", " << p.y() << "); there " << text(colour_at(grab_view(), p));
    }
    other_file_pixels_.clear();
    for (const auto& l : lit) other_file_pixels_.insert(other_file_pixels_.end(), l.begin(), l.end());
    return drawn;
}

bool AcceptanceRun::track_opacity_blends_the_files_colour() {
    const std::string step = "track_opacity_blends_the_files_colour";
    if (other_file_pixels_.empty() || !view_ready(step)) {
        ADD_FAILURE() << step << ": skipped, no other file's fixes were seen drawn";
        return false;
    }
    const Colour c = other_file_colour_;
    // Opacity 0: the fixes leave their pixels to what lies under them.
    std::vector<Colour> under(other_file_pixels_.size());
    if (!type_into("gps_v_col_opacity_tb", "0", step)) return false;
    const bool cleared = wait_until(
        [&] {
            const QImage img = grab_view();
            for (std::size_t k = 0; k < other_file_pixels_.size(); ++k) {
                under[k] = colour_at(img, other_file_pixels_[k]);
                if (within(under[k], c, 2)) return false;
            }
            return true;
        },
        "the fixes cleared", std::chrono::seconds(10));
    EXPECT_TRUE(cleared) << step << ": at \"Track opacity\" 0 the fixes stay in " << text(c);
    // Opacity 0.5: half the file's colour over what lies under them.
    if (!type_into("gps_v_col_opacity_tb", "0.5", step)) return false;
    std::vector<Colour> seen(other_file_pixels_.size());
    const auto blend = [&](std::size_t k) {
        Colour b{};
        for (std::size_t i = 0; i < 3; ++i) b[i] = static_cast<int>(std::lround(0.5 * c[i] + 0.5 * under[k][i]));
        return b;
    };
    const bool blended = cleared && wait_until(
                                        [&] {
                                            const QImage img = grab_view();
                                            bool all = true;
                                            for (std::size_t k = 0; k < other_file_pixels_.size(); ++k) {
                                                seen[k] = colour_at(img, other_file_pixels_[k]);
                                                all = all && within(seen[k], blend(k), 2);
                                            }
                                            return all;
                                        },
                                        "the fixes blended", std::chrono::seconds(10));
    screenshot("track_opacity_half");
    for (std::size_t k = 0; cleared && k < other_file_pixels_.size(); ++k)
        EXPECT_TRUE(within(seen[k], blend(k), 2))
            << step << ": at \"Track opacity\" 0.5 pixel (" << other_file_pixels_[k].x() << ", "
            << other_file_pixels_[k].y() << ") shows " << text(seen[k]) << ", the blend of " << text(c) << " over "
            << text(under[k]) << " is " << text(blend(k));
    // Solid again, and the traces back for the steps that follow.
    const bool solid = type_into("gps_v_col_opacity_tb", "1.0", step);
    bool back = true;
    if (traces_were_shown_) {
        back = click_view_control("which_3d_bkgd3_ready", Qt::LeftButton, step) &&
               wait_until([] { return which_3d_show_2d_trace != 0; }, "the traces shown", std::chrono::seconds(10));
        EXPECT_TRUE(back) << step << ": the \"2D traces\" button did not show the traces again";
    }
    return cleared && blended && solid && back;
}

}  // namespace zark::test
