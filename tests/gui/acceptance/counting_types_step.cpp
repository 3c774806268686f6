// The acceptance step of the counting and sphere types: with the traces
// hidden, a ball, a 1D/2D histogram, a Dubai plot, an orientation sphere and a
// 3D histogram are added one after another from the type list on free space of
// the view; each is built and draws coloured pixels inside its own square.
// The screenshot "counting_types" shows them side by side.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "core/display_state.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"
#include "view3d/placement.h"
#include "view3d/state.h"
#include "vis/state.h"

namespace zark::test {

bool AcceptanceRun::counting_types_from_type_list() {
    const std::string step = "counting_types_from_type_list";
    if (!view_ready(step)) return false;
    const ViewBox box = ViewBox::of(opengl_3d_width_val, opengl_3d_height_val);
    if (!click_view_control("which_3d_bkgd3_ready", Qt::LeftButton, step)) return false;
    if (!wait_until([] { return which_3d_show_2d_trace == 0; }, "the traces hidden", std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": the \"2D traces\" button did not hide the traces";
        return false;
    }
    struct Wanted {
        int type;
        const char* what;
        double x, y;  // where the type list is opened, as shares of the view's half width and height
    };
    // Right of the engaged instance's menu, which stands pinned on the view's left.
    const Wanted wanted[] = {{3, "XYZ Norm'd + Height mod", 0.05, 0.5},
                             {4, "1D/2D histogram", 0.45, 0.5},
                             {5, "Dubai plot", 0.85, 0.5},
                             {6, "Orientation sphere", 0.05, -0.5},
                             {8, "3D histogram", 0.45, -0.5}};
    bool all = true;
    std::vector<int> indexes;
    for (const Wanted& w : wanted) {
        // The instance added last is engaged; showing the traces lets it go,
        // and they are hidden again for the next one.
        if (which_3d_engaged != 0) {
            const bool shown = click_view_control("which_3d_bkgd3_ready", Qt::LeftButton, step) &&
                               wait_until([] { return which_3d_show_2d_trace != 0 && which_3d_engaged == 0; },
                                          "the traces shown, no instance engaged", std::chrono::seconds(10));
            const bool hidden = shown && click_view_control("which_3d_bkgd3_ready", Qt::LeftButton, step) &&
                                wait_until([] { return which_3d_show_2d_trace == 0; }, "the traces hidden",
                                           std::chrono::seconds(10));
            if (!hidden) {
                ADD_FAILURE() << step << ": the \"2D traces\" button did not let the " << w.what << "'s predecessor go";
                return false;
            }
        }
        const QImage before = grab_view();
        if (!add_from_type_list(w.type, box.half_width() * w.x, 1.5 * w.y, w.what, step)) return false;
        const int index = myVizCreated - 1;
        indexes.push_back(index);
        const Visualisation& v = myViz[static_cast<std::size_t>(index)];
        // Built: points for the spheres, a mesh for the counting types.
        const bool built = wait_until(
            [&] {
                return w.type == 3 || w.type == 6 ? v.point_count > 0 : !v.buffers.mesh_vertices.empty();
            },
            "the instance built", std::chrono::seconds(60));
        EXPECT_TRUE(built) << step << ": the " << w.what << " was not built";
        const QPoint a = window_point(v.screen_pos_x - 0.5 * v.vis_scale, v.screen_pos_y + 0.5 * v.vis_scale);
        const QPoint b = window_point(v.screen_pos_x + 0.5 * v.vis_scale, v.screen_pos_y - 0.5 * v.vis_scale);
        int changed = 0;
        wait_until(
            [&] {
                const QImage img = grab_view();
                changed = 0;
                if (img.size() != before.size()) return false;
                for (int y = std::max(a.y() - 1, 0); y <= std::min(b.y() + 1, img.height() - 1); ++y)
                    for (int x = std::max(a.x() - 1, 0); x <= std::min(b.x() + 1, img.width() - 1); ++x) {
                        const QRgb p = img.pixel(x, y);
                        if (p != before.pixel(x, y) && !(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p))) ++changed;
                    }
                return changed > 30;
            },
            "the instance drawn", std::chrono::seconds(10));
        EXPECT_GT(changed, 30) << step << ": the " << w.what << " drew nothing inside its square";
        all = all && built && changed > 30;
    }
    screenshot("counting_types");
    const bool back = click_view_control("which_3d_bkgd3_ready", Qt::LeftButton, step) &&
                      wait_until([] { return which_3d_show_2d_trace != 0; }, "the traces shown", std::chrono::seconds(10));
    EXPECT_TRUE(back) << step << ": the \"2D traces\" button did not show the traces again";
    return all && back;
}

}  // namespace zark::test
