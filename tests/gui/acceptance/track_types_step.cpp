// The acceptance step of the track types: after the GPS fixes are
// synchronised, a GPS track, parallel coordinates and a centripetal track
// are each added from the view's type list over free space; each is built
// (its track, lines or points stored) and drawn (pixels of its square
// changed), with a screenshot of each.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>

#include "core/display_state.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"
#include "view3d/placement.h"
#include "view3d/state.h"
#include "vis/state.h"

namespace zark::test {

bool AcceptanceRun::track_types_from_type_list() {
    const std::string step = "track_types_from_type_list";
    if (!view_ready(step)) return false;
    const ViewBox box = ViewBox::of(opengl_3d_width_val, opengl_3d_height_val);
    if (!click_view_control("which_3d_bkgd3_ready", Qt::LeftButton, step)) return false;
    if (!wait_until([] { return which_3d_show_2d_trace == 0; }, "the traces hidden", std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": the \"2D traces\" button did not hide the traces";
        return false;
    }
    struct Kind {
        int type;
        const char* caption;
        const char* shot;
        double x, y;
        bool (*built)(const Visualisation&);
    };
    const double right = box.half_width() - 1.0;
    const Kind kinds[] = {
        {9, "GPS", "gps_track", right, 0.7, [](const Visualisation& v) { return v.gps_count > 1; }},
        {16, "Parallel coordinates", "parallel_coordinates", 0.3, 0.0,
         [](const Visualisation& v) { return v.parallel_vertex_count > 0; }},
        {17, "Centripetal track", "centripetal_track", right, -0.8, [](const Visualisation& v) { return v.point_count > 1; }},
    };
    bool all = true;
    for (const Kind& k : kinds) {
        // The "2D traces" button pressed twice between two additions (the
        // traces shown and hidden again), as between the main path's plots.
        if (myVizCreated > 0) {
            click_view_control("which_3d_bkgd3_ready", Qt::LeftButton, step);
            wait_until([] { return which_3d_show_2d_trace != 0; }, "the traces shown", std::chrono::seconds(10));
            click_view_control("which_3d_bkgd3_ready", Qt::LeftButton, step);
            wait_until([] { return which_3d_show_2d_trace == 0; }, "the traces hidden", std::chrono::seconds(10));
        }
        const QImage before = grab_view();
        const int count = myVizCreated;
        if (!add_from_type_list(k.type, k.x, k.y, k.caption, step) || myVizCreated != count + 1) {
            ADD_FAILURE() << step << ": no " << k.caption << " instance was added";
            all = false;
            continue;
        }
        const Visualisation& v = myViz[static_cast<std::size_t>(myVizCreated - 1)];
        EXPECT_EQ(v.vis_type, k.type) << step;
        EXPECT_EQ(v.vis_name, k.caption) << step;
        const bool built = wait_until([&] { return k.built(v); }, k.caption, std::chrono::seconds(10));
        EXPECT_TRUE(built) << step << ": the " << k.caption << " stored nothing";
        // Changed pixels inside the instance's square (its half size each way).
        const double half = 0.6 * v.vis_scale * (k.type == 16 ? 3.0 : 1.0);
        const QPoint a = window_point(v.screen_pos_x - half, v.screen_pos_y + half);
        const QPoint b = window_point(v.screen_pos_x + half, v.screen_pos_y - half);
        int changed = 0;
        wait_until(
            [&] {
                const QImage img = grab_view();
                if (img.size() != before.size()) return false;
                changed = 0;
                for (int y = std::max(0, a.y()); y <= std::min(img.height() - 1, b.y()); ++y)
                    for (int x = std::max(0, a.x()); x <= std::min(img.width() - 1, b.x()); ++x)
                        changed += img.pixel(x, y) != before.pixel(x, y) ? 1 : 0;
                return changed > 200;
            },
            "the instance drawn", std::chrono::seconds(10));
        screenshot(k.shot);
        EXPECT_GT(changed, 200) << step << ": the " << k.caption << " changed only " << changed << " pixels";
        all = all && built && changed > 200;
    }
    const bool back = click_view_control("which_3d_bkgd3_ready", Qt::LeftButton, step) &&
                      wait_until([] { return which_3d_show_2d_trace != 0; }, "the traces shown", std::chrono::seconds(10));
    EXPECT_TRUE(back) << step;
    return all && back;
}

}  // namespace zark::test
