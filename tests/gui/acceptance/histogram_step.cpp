// The acceptance run's histogram step: with the traces hidden, a "1D/2D
// histogram" added from the type list on free space of the view is built over
// the window and drawn (its bars change pixels inside its square); its counts
// equal numpy.histogram of the same channel's values over its range, worked
// out by a reference script.
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <cmath>
#include <fstream>
#include <numeric>

#include "core/channel_catalogue.h"
#include "core/display_state.h"
#include "core/state.h"
#include "core/vis_channel_table.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"
#include "view3d/placement.h"
#include "view3d/state.h"
#include "vis/state.h"

namespace zark::test {

bool AcceptanceRun::add_histogram_from_type_list() {
    const std::string step = "add_histogram_from_type_list";
    if (!view_ready(step)) return false;
    const ViewBox box = ViewBox::of(opengl_3d_width_val, opengl_3d_height_val);
    if (!click_view_control("which_3d_bkgd3_ready", Qt::LeftButton, step)) return false;
    if (!wait_until([] { return which_3d_show_2d_trace == 0; }, "the traces hidden", std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": the \"2D traces\" button did not hide the traces";
        return false;
    }
    const QImage empty = grab_view();
    // Free space at the top of the right half, above the XYZ plot's place
    // (the dead-reckoning step later opens the type list below it).
    if (!add_from_type_list(4, box.half_width() * 0.5, 0.9, "1D/2D histogram", step)) return false;
    const int index = myVizCreated - 1;
    const Visualisation& v = myViz[static_cast<std::size_t>(index)];
    if (!wait_until([&] { return !v.buffers.hist_counts.empty() && !v.buffers.mesh_vertices.empty(); },
                    "the histogram built", std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": the histogram was not built";
        return false;
    }
    // Its bars drawn: coloured pixels that were not there before inside its square.
    const QPoint a = window_point(v.screen_pos_x - 0.5 * v.vis_scale, v.screen_pos_y + 0.5 * v.vis_scale);
    const QPoint b = window_point(v.screen_pos_x + 0.5 * v.vis_scale, v.screen_pos_y - 0.5 * v.vis_scale);
    int changed = 0;
    wait_until(
        [&] {
            const QImage img = grab_view();
            changed = 0;
            if (img.size() != empty.size()) return false;
            for (int y = std::max(a.y(), 0); y < std::min(b.y(), img.height()); ++y)
                for (int x = std::max(a.x(), 0); x < std::min(b.x(), img.width()); ++x) {
                    const QRgb p = img.pixel(x, y);
                    if (p != empty.pixel(x, y) && !(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p))) ++changed;
                }
            return changed > 100;
        },
        "the bars drawn", std::chrono::seconds(10));
    screenshot("histogram");
    EXPECT_GT(changed, 100) << step << ": no bars drawn inside the histogram's square";

    // Its counts against numpy over the range it counted.
    const auto& row = kVisChannelTable[static_cast<std::size_t>(std::clamp(v.channel_x, 4, 47))];
    const auto file = folder() / "histogram_reference.txt";
    {
        std::ofstream out(file);
        out.precision(17);
        out << v.bins_x << ' ' << v.channel_limits[0] << ' ' << v.channel_limits[1] << '\n';
        for (std::int32_t c : v.buffers.hist_counts) out << c << ' ';
        out << '\n';
        for (std::int64_t i = std::max<std::int64_t>(v.data_start_event, 0);
             i <= std::min<std::int64_t>(v.data_stop_event, target_events - 1); ++i)
            out << graph_data.at(row.channel, i) / row.divisor << '\n';
    }
    EXPECT_EQ(std::accumulate(v.buffers.hist_counts.begin(), v.buffers.hist_counts.end(), std::int64_t{0}),
              v.data_stop_event - v.data_start_event + 1)
        << step << ": every point of the range counted";
    QProcess python;
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start("/usr/bin/python3", {QString(ZARK_SOURCE_DIR "/tests/reference/histogram_reference.py"),
                                      QString::fromStdString(file.string())});
    bool same = false;
    if (!python.waitForFinished(60000)) {
        ADD_FAILURE() << step << ": python3 did not finish: " << python.errorString().toStdString();
    } else {
        same = python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
        EXPECT_TRUE(same) << step << ": the counts differ from numpy.histogram:\n" << python.readAll().toStdString();
    }
    // The "1D/2D histogram" page shows the build's data range and bins; its
    // locked range boxes are olive (the first build locks the data range).
    bool panel = false;
    auto* from = qobject_cast<QLineEdit*>(control("opengl_box4_1d2d_histplot_x_AR_start", step));
    auto* to = qobject_cast<QLineEdit*>(control("opengl_box4_1d2d_histplot_x_AR_stop", step));
    auto* bins = qobject_cast<QLineEdit*>(control("opengl_box4_1d2d_histplot_x_bins", step));
    QWidget* locked = control("opengl_box4_1d2d_histplot_x_R_start", step);
    if (from && to && bins && locked && show(from, step)) {
        panel = wait_until(
            [&] {
                return std::fabs(from->text().toDouble() - v.channel_limits[0]) <= 1e-9 * (1 + std::fabs(v.channel_limits[0])) &&
                       std::fabs(to->text().toDouble() - v.channel_limits[1]) <= 1e-9 * (1 + std::fabs(v.channel_limits[1])) &&
                       bins->text().toInt() == v.bins_x && locked->styleSheet().contains("192, 192, 0");
            },
            "the histogram page showing the build", std::chrono::seconds(10));
        screenshot("histogram_page");
        EXPECT_TRUE(panel) << step << ": the histogram page shows \"" << from->text().toStdString() << "\" to \""
                           << to->text().toStdString() << "\" in \"" << bins->text().toStdString() << "\" bins, not "
                           << v.channel_limits[0] << " to " << v.channel_limits[1] << " in " << v.bins_x;
    }
    const bool back = click_view_control("which_3d_bkgd3_ready", Qt::LeftButton, step) &&
                      wait_until([] { return which_3d_show_2d_trace != 0; }, "the traces shown", std::chrono::seconds(10));
    EXPECT_TRUE(back) << step << ": the \"2D traces\" button did not show the traces again";
    return changed > 100 && same && panel && back;
}

}  // namespace zark::test
