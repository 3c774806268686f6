// The acceptance run's dead-reckoning KML: the track's settings row clicked
// in the view writes the .kml; Python's xml.etree parses it and finds one
// coordinate line per exported point of the track, each at the track's own
// longitude and latitude.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "core/controls_record.h"
#include "core/display_state.h"
#include "export/vis_exports.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"
#include "view3d/control_places.h"
#include "view3d/placement.h"
#include "app/qt/main_form.h"
#include "view3d/qt/gl_view_window.h"
#include "view3d/qt/view_panel.h"
#include "view3d/settings_rows.h"
#include "view3d/state.h"
#include "vis/state.h"

namespace zark::test {

bool AcceptanceRun::dr_kml_exported_from_view() {
    const std::string step = "dr_kml_exported_from_view";
    if (!dr_added_ || !view_ready(step)) return false;
    const Visualisation* found = dead_reckoning_instance(step);
    if (!found) return false;
    const Visualisation& v = *found;
    // The pointer difference gives the track's position in myViz; which_3d_selected and
    // which_3d_engaged count instances from one, so the track is vis + 1 there.
    const int vis = static_cast<int>(found - myViz.data());
    const ViewBox box = ViewBox::of(opengl_3d_width_val, opengl_3d_height_val);
    GlViewWindow* w = window_->form->view_panel()->view_window();
    // The KML is expected in the folder typed into textBox3, named from the split_filename and
    // split_counter boxes read here.
    if (!type_into("textBox3", QString::fromStdString(dir_.path().string()), step)) return false;
    const auto* counter_box = qobject_cast<QLineEdit*>(control("split_counter", step));
    const auto* partial_box = qobject_cast<QLineEdit*>(control("split_filename", step));
    if (!counter_box || !partial_box) return false;
    const auto kml = dir_ / ("dead_reckoned_" + partial_box->text().toStdString() + "_data_" +
                             counter_box->text().toStdString() + ".kml");

    // The button toggles the traces, so it is clicked only while they are shown; the end of the
    // step clicks it once more to show them again.
    if (which_3d_show_2d_trace != 0 &&
        (!click_view_control("which_3d_bkgd3_ready", Qt::LeftButton, step) ||
         !wait_until([] { return which_3d_show_2d_trace == 0; }, "the traces hidden", std::chrono::seconds(10)))) {
        ADD_FAILURE() << step << ": the \"2D traces\" button did not hide the traces";
        return false;
    }
    // A right click on the track engages it with its settings column.
    const QPoint centre = window_point(v.screen_pos_x, v.screen_pos_y);
    QTest::mouseMove(w, centre);
    // Moving the pointer onto the track's centre must select the track before any click is sent;
    // each wait gives up after 10 seconds.
    if (!wait_until([&] { return which_3d_selected == vis + 1; }, "the instance under the pointer", std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": the pointer on the track does not select its instance";
        return false;
    }
    // The right click is sent only when the track is not already engaged with its settings shown.
    if (!(which_3d_engaged == vis + 1 && controls.settings_menu_shown)) {
        QTest::mouseClick(w, Qt::RightButton, Qt::NoModifier, centre);
        if (!wait_until([&] { return which_3d_engaged == vis + 1 && controls.settings_menu_shown; },
                        "the instance engaged", std::chrono::seconds(10))) {
            ADD_FAILURE() << step << ": a right click did not engage the track with its settings shown";
            return false;
        }
    }
    const auto rows = settings_menu_places();
    // The loop keeps the last visible KML row; a row without a shown predicate counts as visible.
    // The same index is used for the caption check below.
    std::ptrdiff_t index = -1;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].name == "which_3d_dr_kml_export_ready" && (!rows[i].shown || rows[i].shown()))
            index = static_cast<std::ptrdiff_t>(i);
    if (index < 0) {
        ADD_FAILURE() << step << ": the settings column shows no KML row";
        return false;
    }
    const ControlPlace& row = rows[static_cast<std::size_t>(index)];
    EXPECT_EQ(settings_row_caption(static_cast<std::size_t>(index), v),
              "Left click to export DR track as a .kml file (Google Earth)")
        << step;
    // The row's rectangle is placed relative to the engaged instance v, and its centre is turned
    // into window pixels.
    const ViewRect r = control_place_rect(row, box, &v);
    const QPoint at = window_point(r.cx, r.cy);
    QTest::mouseMove(w, at);
    // The row's hover flag must be set before the left click, so the click lands on a hovered row.
    if (!wait_until([&] { return row.flag.get(); }, "the KML row hovered", std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": the pointer on the KML row does not hover it";
        return false;
    }
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
    // The step also waits for any modal widget to close, up to 30 seconds.
    if (!wait_until([&] { return std::filesystem::exists(kml) && !QApplication::activeModalWidget(); },
                    "the KML written", std::chrono::seconds(30))) {
        ADD_FAILURE() << step << ": no file " << kml;
        return false;
    }
    screenshot("dr_kml");

    QProcess python;
    python.start("/usr/bin/python3",
                 QStringList{ZARK_SOURCE_DIR "/tests/reference/dr_kml_reader.py", QString::fromStdString(kml.string())});
    // The result is false if python3 runs past 60 seconds or exits non-zero. Its output lines
    // starting "c " carry coordinates, and lines starting "name " carry placemark names.
    const bool ran = python.waitForFinished(60000) && python.exitCode() == 0;
    EXPECT_TRUE(ran) << step << ": xml.etree did not parse the file: "
                     << python.readAllStandardError().toStdString();
    QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QStringList coords;
    for (const QString& l : lines)
        if (l.startsWith("c ")) coords.push_back(l.mid(2));
    // The test's own choice of the exported points: every s-th of the track.
    const std::int64_t n = static_cast<std::int64_t>(v.dr_built.track.size() / 3);
    const std::int64_t stride = 1 + n / 50000;
    const std::int64_t expected = n > 0 ? (n - 1) / stride + 1 : 0;
    EXPECT_GT(n, 0) << step;
    EXPECT_EQ(coords.size(), expected) << step << ": coordinate lines of a track of " << n << " points";
    EXPECT_TRUE(lines.contains("name Start of dead-reckoning")) << step;
    EXPECT_TRUE(lines.contains("name End of dead-reckoning")) << step;
    int wrong = 0;
    // Coordinate line k belongs to track point k * stride. Its first two comma fields are compared
    // with that point's longitude and latitude, using a relative tolerance plus 1e-12 so that
    // values near zero still compare.
    for (qsizetype k = 0; k < coords.size() && k < expected; ++k) {
        const QStringList f = coords[k].split(',');
        const std::size_t p = static_cast<std::size_t>(k * stride);
        const double lon = v.dr_built.track[3 * p], lat = v.dr_built.track[3 * p + 1];
        const auto near12 = [](double got, double want) { return std::abs(got - want) <= std::abs(want) * 1e-11 + 1e-12; };
        if (f.size() != 3 || !near12(f[0].toDouble(), lon) || !near12(f[1].toDouble(), lat)) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << step << ": coordinates away from the track's points";
    // Showing the traces again leaves the view as the later steps expect it. The step passes only
    // if the parse, the coordinate count, every coordinate and this toggle all succeeded.
    const bool back = click_view_control("which_3d_bkgd3_ready", Qt::LeftButton, step) &&
                      wait_until([] { return which_3d_show_2d_trace != 0; }, "the traces shown", std::chrono::seconds(10));
    EXPECT_TRUE(back) << step << ": the \"2D traces\" button did not show the traces again";
    return ran && coords.size() == expected && wrong == 0 && back;
}

}  // namespace zark::test
