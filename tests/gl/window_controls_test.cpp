// The controls at fixed places of the view are drawn where the mouse finds
// them: for every row of the table, with its panel open, the middle of the
// drawn control is lit, a pointer moved there raises that control's flag and
// no other, and the control is then drawn highlighted. Set
// ZARK_SCREENSHOT_DIR to keep a picture of each group.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/controls_record.h"
#include "core/display_state.h"
#include "gl/osmesa_surface.h"
#include "gl/view_screenshot.h"
#include "markers/bookmarks.h"
#include "orientation/mag_calibration_steps.h"
#include "view3d/control_places.h"
#include "view3d/trace_buffers.h"
#include "view3d/gl/view_renderer.h"
#include "view3d/gl/window_controls_gl.h"
#include "view3d/input_event.h"
#include "view3d/input_hover.h"
#include "view3d/state.h"
#include "vis/state.h"

namespace zark {
namespace {

using gltest::OsMesaSurface;

// Opens every panel whose controls the table places, one group at a time
// (panels that share the window's middle are never open together).
struct Panels {
    explicit Panels(int group) {
        close();
        which_3d_show_2d_trace = 1;
        _2d_graphs_controllable = 1;
        which_3d_2d_graphs_controls_locked = 1;
        if (group == 1) _3d_2d_split_navigate_enabled = true;
        if (group == 2) buttons.diff_panel_open = true;
        if (group == 3) {
            buttons.bookmark_panel_open = true;
            controls.bookmark_panel_page[0] = true;
        }
        if (group == 4) which_3d_show_date_time_controls = 1;
        if (group == 5) buttons.mag_panel_open = true;
        if (group == 6) buttons.me_panel_open = true;
        if (group >= 7 && group <= 9) {
            buttons.io_panel_open = true;
            controls.io_panel_page = {group == 7, group == 8, group == 9};
        }
        if (group == 10 || group == 11) {
            buttons.bookmark_panel_open = true;
            controls.bookmark_panel_page = {false, group == 10, group == 11};
        }
        // Groups 12 to 15: the four magnetometer-correction screens.
        if (group >= 12) {
            const int screen = group - 11;
            which_3d_mag_corr_bm_selection = screen == 1 || screen == 2 ? 1 : 0;
            mag_calibration_work.end_found = screen == 2;
            which_3d_multi_mag_synth = screen == 3 ? 1 : 0;
            which_3d_mag_synth = screen == 4 ? 1 : 0;
        }
    }
    static constexpr int kGroups = 16;
    ~Panels() { close(); }
    static void close() {
        which_3d_show_2d_trace = 0;
        which_3d_2d_graphs_controls_locked = 0;
        _3d_2d_split_navigate_enabled = false;
        buttons.diff_panel_open = false;
        buttons.bookmark_panel_open = false;
        buttons.mag_panel_open = false;
        buttons.me_panel_open = false;
        buttons.io_panel_open = false;
        controls.bookmark_panel_page = {false, false, false};
        controls.io_panel_page = {true, false, false};
        _2d_graphs_controllable = 0;
        which_3d_show_date_time_controls = 0;
        which_3d_mag_corr_bm_selection = 0;
        mag_calibration_work.end_found = false;
        which_3d_multi_mag_synth = 0;
        which_3d_mag_synth = 0;
        for (const ControlPlace& row : window_control_places()) row.flag.set(false);
    }
};

// Pixels inside the rectangle (one pixel in from its edges) that pass `test`,
// and the number looked at.
template <class Test>
std::pair<int, int> count_inside(const OsMesaSurface& s, const PixelRect& r, Test test) {
    int n = 0, all = 0;
    for (int x = static_cast<int>(r.left) + 2; x < static_cast<int>(r.right) - 1; ++x)
        for (int y = static_cast<int>(r.top) + 2; y < static_cast<int>(r.bottom) - 1; ++y) {
            ++all;
            if (test(s.pixel(x, y))) ++n;
        }
    return {n, all};
}

TEST(WindowControlsGl, EveryControlIsDrawnWhereTheMouseFindsIt) {
    constexpr int W = 800, H = 600;  // 4:3, 200 pixels per view unit
    OsMesaSurface s(W, H);
    COpenGL view(s, W, H);
    ASSERT_TRUE(view.usable());
    const bool system_was = opengl_new_system_enable;
    const std::int32_t w_was = opengl_3d_width_val, h_was = opengl_3d_height_val;
    opengl_new_system_enable = true;
    opengl_3d_width_val = W;
    opengl_3d_height_val = H;
    which_3d_engaged = 0;
    FrameInputs in;
    in.width = W;
    in.height = H;
    in.instance_system = true;
    in.capture_requested = true;
    const ViewBox box = ViewBox::of(W, H);

    std::set<const ControlPlace*> checked;
    // The locked group (0) drawn with all nine of its toggles offered.
    which_3d_2d_graphs_controls_locked_val = 0;
    float* group0 = trace_group_row(0);
    ASSERT_NE(group0, nullptr);
    const std::vector<float> group0_saved(group0, group0 + 32);
    const bool group0_enabled = trace_group_enabled(0);
    set_trace_group_enabled(0, true);
    for (int r = 0; r < 3; ++r) group0[group_toggle_count_column(r)] = 3;
    // Both horizontal lines on: their buttons shown.
    horiz_white_line_controls.line1_on = horiz_white_line_controls.line2_on = true;
    for (int group = 0; group < Panels::kGroups; ++group) {
        Panels panels(group);
        view.Render_new_viz(in);
        view.SwapOpenGLBuffers();
        const auto background = s.pixel(2, H / 2);
        EXPECT_TRUE(gltest::save_frame_png(view.pixels(), W, H, ("window_controls_" + std::to_string(group) + ".png").c_str()));
        for (const ControlPlace& row : window_control_places()) {
            if (row.shown != nullptr && !row.shown()) continue;
            if (group > 0 && row.shown == nullptr) continue;  // checked with group 0
            SCOPED_TRACE(std::string(row.name));
            const PixelRect r = pixel_rect(box, control_place_rect(row, box, nullptr));
            EXPECT_GE(r.left, 0);
            EXPECT_LE(r.right, W);
            EXPECT_GE(r.top, 0);
            EXPECT_LE(r.bottom, H);
            const int cx = static_cast<int>((r.left + r.right) / 2), cy = static_cast<int>((r.top + r.bottom) / 2);
            // Drawn: most of the control's face differs from the empty window.
            view.Render_new_viz(in);
            view.SwapOpenGLBuffers();
            const auto drawn = count_inside(s, r, [&](const std::array<int, 3>& c) { return c != background; });
            if (row.anchor == PlaceAnchor::Window) {
                EXPECT_GT(drawn.first * 2, drawn.second) << "the control is not drawn on its place";
            } else {
                EXPECT_GT(drawn.first, 0) << "the field's frame is not drawn on its place";
            }
            // Found: a pointer at the middle raises this control's flag alone.
            InputEvent ev;
            ev.x = cx + 0.5;
            ev.y = cy + 0.5;
            panel1_MouseMove(ev);
            EXPECT_TRUE(row.flag.get());
            for (const ControlPlace& other : window_control_places()) {
                if (&other != &row) {
                    EXPECT_FALSE(other.flag.get()) << other.name << " is raised too";
                }
            }
            // Highlighted: the hovered button turns green where it is drawn.
            if (row.anchor == PlaceAnchor::Window) {
                view.Render_new_viz(in);
                view.SwapOpenGLBuffers();
                const auto green = count_inside(s, r, [](const std::array<int, 3>& c) { return c[1] > 150 && c[1] > c[0] + 60 && c[1] > c[2] + 60; });
                EXPECT_GT(green.first * 2, green.second) << "the hovered control is not drawn highlighted";
                if (row.name == "which_3d_bkgd_mag_corr_ready" || row.name == "split_nav_hover" ||
                    row.name == "bookmarks_height_hover" || row.name == "which_3d_2d_graphs_controls_smoothing_ready" ||
                    row.name == "group_toggle_invert_x" || row.name == "line1_hover") {
                    const std::string name = "window_controls_hint_" + std::string(row.name) + ".png";
                    EXPECT_TRUE(gltest::save_frame_png(view.pixels(), W, H, name.c_str()));
                }
            }
            checked.insert(&row);
            // The pointer leaves to an empty corner.
            ev.x = 2;
            ev.y = H / 2.0;
            panel1_MouseMove(ev);
            EXPECT_FALSE(row.flag.get());
        }
    }
    EXPECT_EQ(checked.size(), window_control_places().size()) << "a control never shown";
    std::copy(group0_saved.begin(), group0_saved.end(), group0);
    set_trace_group_enabled(0, group0_enabled);
    horiz_white_line_controls.line1_on = horiz_white_line_controls.line2_on = false;
    opengl_new_system_enable = system_was;
    opengl_3d_width_val = w_was;
    opengl_3d_height_val = h_was;
}

TEST(WindowControlsGl, HintsAndCaptionsStayInsideTheView) {
    for (const auto& [w, h] : {std::pair{800, 600}, std::pair{1111, 500}, std::pair{1600, 600}}) {
        const ViewBox box = ViewBox::of(w, h);
        for (const ControlPlace& row : window_control_places()) {
            SCOPED_TRACE(std::string(row.name) + " in " + std::to_string(w) + "x" + std::to_string(h));
            const ViewRect r = control_place_rect(row, box, nullptr);
            if (row.hint || row.hint_lines) {
                // Hints beside a small button, or hint lines beside a captioned face.
                const HintPlacement p = control_hint_placement(row, r, box);
                std::size_t longest = row.caption.size();
                if (row.hint_lines)
                    for (const std::string& line : row.hint_lines()) longest = std::max(longest, line.size());
                const double right = p.x + static_cast<double>(longest) * kGlyphAdvance * p.size;
                EXPECT_GT(p.size, 0.15) << "readable";
                EXPECT_GE(p.x, -box.half_width());
                EXPECT_LE(right, box.half_width() + 1e-9);
                EXPECT_GE(p.y, -box.half_height());
                if (row.hint_lines) {
                    const double lines = static_cast<double>(row.hint_lines().size());
                    EXPECT_GE(p.y - lines * p.size * kGlyphCellHeight * kHintLineSpacing, -box.half_height()) << "last line";
                }
            }
            if (!row.hint && !row.caption.empty()) {
                const double size = control_caption_size(row, r);
                EXPECT_GT(size, 0.2) << "readable";
                // Every line of the caption fits the face beside a check box's tick.
                const ViewRect area = control_caption_area(row, r);
                for (std::string_view line : caption_lines(row.caption))
                    EXPECT_LE(static_cast<double>(line.size()) * kGlyphAdvance * size, 2 * area.hw + 1e-9) << line;
                EXPECT_LE(caption_lines(row.caption).size() * size * kGlyphCellHeight, 2 * area.hh + 1e-9);
            }
        }
    }
}

// The bookmarks button says what its mouse buttons do, the category a new
// bookmark gets included.
TEST(WindowControlsGl, BookmarkButtonHintNamesItsRightClick) {
    const ControlPlace* row = find_control_place("bookmarks_height_hover");
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->hint_lines, nullptr);
    const std::vector<std::string> lines = row->hint_lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Left click to toggle bookmarks height controls");
    EXPECT_EQ(lines[1], "Right click to generate bookmark between white lines - " + new_bookmark_category_name());
    EXPECT_FALSE(new_bookmark_category_name().empty());
}

}  // namespace
}  // namespace zark
