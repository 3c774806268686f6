// The acceptance run's rose plot step: a rose plot added from the view's
// type list over free space is drawn in its square, and its fullest sector
// is the sector where the generator's own headings over the rose's range
// gather most (the logger's heading dwells at the top of its swing).
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "core/display_state.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"
#include "view3d/control_places.h"
#include "view3d/state.h"
#include "view3d/placement.h"
#include "vis/state.h"

namespace zark::test {

bool AcceptanceRun::rose_plot_of_heading() {
    const std::string step = "rose_plot_of_heading";
    if (!view_ready(step)) return false;
    const ViewBox box = ViewBox::of(opengl_3d_width_val, opengl_3d_height_val);
    if (!click_view_control("which_3d_bkgd3_ready", Qt::LeftButton, step)) return false;
    if (!wait_until([] { return which_3d_show_2d_trace == 0; }, "the traces hidden", std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": the \"2D traces\" button did not hide the traces";
        return false;
    }
    const QImage empty = grab_view();
    // On free space at the right end of the view, beside the dot plot.
    const int before = myVizCreated;
    if (!add_from_type_list(7, box.half_width() - 0.6, 0.0, "Rose plot", step)) return false;
    if (myVizCreated != before + 1) {
        ADD_FAILURE() << step << ": no instance was added";
        return false;
    }
    const Visualisation& v = myViz[static_cast<std::size_t>(myVizCreated - 1)];
    EXPECT_EQ(v.vis_type, 7) << step;
    EXPECT_EQ(v.vis_name, "Rose plot") << step;
    const int n = v.rose_bins;
    if (!wait_until([&] { return v.rose_layer_total[0] > 0; }, "the rose built", std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": the rose counted no headings";
        return false;
    }

    // The generator's headings over the rose's range, in the rose's sectors.
    std::vector<int> generator(static_cast<std::size_t>(n), 0);
    for (std::int64_t i = v.data_start_event; i <= v.data_stop_event; ++i) {
        double h = std::fmod(recording_.at(split_start() + i).heading, 360.0);
        if (h < 0) h += 360.0;
        const int j = static_cast<int>(std::lround(h / (360.0 / n))) % n;
        ++generator[static_cast<std::size_t>(j)];
    }
    const int want = static_cast<int>(std::max_element(generator.begin(), generator.end()) - generator.begin());
    const auto sectors = std::span<const double>(v.buffers.points).first(static_cast<std::size_t>(n));
    const int fullest = static_cast<int>(std::max_element(sectors.begin(), sectors.end()) - sectors.begin());
    const int apart = std::min((fullest - want + n) % n, (want - fullest + n) % n);
    EXPECT_LE(apart, 1) << step << ": the rose's fullest sector " << fullest << " (" << fullest * 360.0 / n
                        << " degrees) is not where the generator's headings gather (" << want << ", "
                        << want * 360.0 / n << " degrees)";
    EXPECT_DOUBLE_EQ(sectors[static_cast<std::size_t>(fullest)], 1.0) << step;

    // Drawn: along the fullest sector's direction the rose's fill, off the
    // ring and the axis lines; on the opposite side, where no heading
    // pointed, the background.
    const double angle = fullest * 360.0 / n * std::numbers::pi / 180.0;
    const double r = 0.3 * v.vis_scale;
    const QPoint in_sector = window_point(v.screen_pos_x + r * std::sin(angle), v.screen_pos_y + r * std::cos(angle));
    const QPoint opposite = window_point(v.screen_pos_x - r * std::sin(angle + 0.3), v.screen_pos_y - r * std::cos(angle + 0.3));
    bool filled = false;
    wait_until(
        [&] {
            const QImage img = grab_view();
            if (img.size() != empty.size() || !img.rect().contains(in_sector)) return false;
            filled = qGray(img.pixel(in_sector)) > 120 && img.pixel(in_sector) != empty.pixel(in_sector);
            return filled;
        },
        "the rose drawn", std::chrono::seconds(10));
    screenshot("rose_plot");
    EXPECT_TRUE(filled) << step << ": no fill at " << in_sector.x() << ", " << in_sector.y()
                        << " along the fullest sector";
    const QImage img = grab_view();
    if (img.rect().contains(opposite)) {
        EXPECT_LT(qGray(img.pixel(opposite)), 60) << step << ": the side no heading pointed to is filled";
    }
    const bool back = click_view_control("which_3d_bkgd3_ready", Qt::LeftButton, step) &&
                      wait_until([] { return which_3d_show_2d_trace != 0; }, "the traces shown", std::chrono::seconds(10));
    EXPECT_TRUE(back) << step << ": the \"2D traces\" button did not show the traces again";
    return filled && apart <= 1 && back;
}

}  // namespace zark::test
