// The large panels and the values overlay as drawn: a panel's plate in its
// fill with its outline, only the first open panel drawn, the behaviour
// builder's line, and overlay row 1 in state 2 written in yellow. Set
// ZARK_SCREENSHOT_DIR to keep the pictures.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/controls_record.h"
#include "core/display_state.h"
#include "gl/osmesa_surface.h"
#include "gl/view_screenshot.h"
#include "view3d/control_places.h"
#include "view3d/gl/date_time_panel_gl.h"
#include "view3d/gl/panel_readouts_gl.h"
#include "view3d/gl/text_gl.h"
#include "view3d/gl/view_overlays_gl.h"
#include "view3d/gl/view_renderer.h"
#include "view3d/large_panels.h"
#include "view3d/overlay_tables.h"
#include "view3d/state.h"
#include "view3d/view_overlays.h"
#include "vis/state.h"

namespace zark {
namespace {

using gltest::OsMesaSurface;
using Rgb3 = std::array<int, 3>;

Rgb3 rgb(float r, float g, float b) {
    return {static_cast<int>(std::lround(r * 255)), static_cast<int>(std::lround(g * 255)),
            static_cast<int>(std::lround(b * 255))};
}

bool near(const Rgb3& a, const Rgb3& b) {
    for (int k = 0; k < 3; ++k)
        if (std::abs(a[k] - b[k]) > 2) return false;
    return true;
}

struct View {
    static constexpr int W = 1600, H = 1000;  // wide enough for every plate's left edge
    OsMesaSurface s{W, H};
    COpenGL view{s, W, H};
    FrameInputs in;
    ViewBox box = ViewBox::of(W, H);
    std::int32_t w_was = opengl_3d_width_val, h_was = opengl_3d_height_val;
    View() {
        which_3d_engaged = 0;
        opengl_3d_width_val = W, opengl_3d_height_val = H;
        in.width = W, in.height = H;
        in.instance_system = true;
        in.capture_requested = true;
        which_3d_show_2d_trace = 1;
        _2d_graphs_controllable = 1;
    }
    ~View() {
        for (LargePanel p : {LargePanel::Mag, LargePanel::Differentials, LargePanel::Builder, LargePanel::Bookmarks,
                             LargePanel::MarkedEvents, LargePanel::InputOutput})
            *large_panel_open_flag(p) = false;
        which_3d_show_2d_trace = 0;
        _2d_graphs_controllable = 0;
        opengl_3d_width_val = w_was, opengl_3d_height_val = h_was;
    }
    void draw(const char* png) {
        view.Render_new_viz(in);
        view.SwapOpenGLBuffers();
        EXPECT_TRUE(gltest::save_frame_png(view.pixels(), W, H, png));
    }
    std::pair<int, int> px(double x, double y) const {
        const PixelPoint p = box.to_pixel(x, y);
        return {static_cast<int>(p.x), static_cast<int>(p.y)};
    }
    Rgb3 at(double x, double y) const {
        const auto [u, v] = px(x, y);
        return s.pixel(u, v);
    }
};

// A place on the plate clear of every control and caption of the open page.
std::pair<double, double> clear_spot(LargePanel p, const ViewBox& box) {
    const ViewRect plate = large_panel_rect(p);
    for (double y = plate.bottom() + 0.02; y < plate.top() - 0.02; y += 0.01)
        for (double x = plate.left() + 0.05; x < std::min(plate.right(), box.half_width()) - 0.05; x += 0.01) {
            bool clear = true;
            for (const ControlPlace& row : window_control_places()) {
                if (row.shown != nullptr && !row.shown()) continue;
                const ViewRect r = control_place_rect(row, box, nullptr);
                if (x > r.left() - 0.03 && x < r.right() + 0.03 && y > r.bottom() - 0.03 && y < r.top() + 0.03) clear = false;
            }
            for (const PanelLine& l : large_panel_labels(p, large_panel_page(p))) {
                const double right = l.x + l.text.size() * kGlyphAdvance * l.size;
                if (x > l.x - 0.03 && x < right + 0.03 && y > l.y - 0.03 && y < l.y + l.size * kGlyphCellHeight + 0.03)
                    clear = false;
            }
            if (clear) return {x, y};
        }
    ADD_FAILURE() << "no clear spot on the plate";
    return {plate.cx, plate.cy};
}

TEST(LargePanelsGl, PlatesInTheirFillWithTheStandardOutline) {
    View v;
    struct Case {
        LargePanel panel;
        Rgb3 fill;
        const char* png;
    };
    for (const Case& c : {Case{LargePanel::Mag, rgb(kPanelFill.r, kPanelFill.g, kPanelFill.b), "large_panel_mag.png"},
                          Case{LargePanel::MarkedEvents, rgb(0.25f, 0.25f, 0.25f), "large_panel_marked_events.png"}}) {
        SCOPED_TRACE(c.png);
        toggle_large_panel(c.panel);
        v.draw(c.png);
        const ViewRect plate = large_panel_rect(c.panel);
        const auto [x, y] = clear_spot(c.panel, v.box);
        EXPECT_TRUE(near(v.at(x, y), c.fill)) << "fill at " << x << ", " << y;
        // The outline along the plate's bottom edge, between the traces' place and the controls.
        const auto [u, w] = v.px(plate.cx, plate.bottom());
        int outline = 0;
        for (int dv = -1; dv <= 1; ++dv) outline += near(v.s.pixel(u, w + dv), rgb(kPanelOutline.r, kPanelOutline.g, kPanelOutline.b));
        EXPECT_GE(outline, 1) << "no outline on the plate's bottom edge";
        EXPECT_TRUE(near(v.at(plate.cx, plate.bottom() - 0.05), (Rgb3{0, 0, 0}))) << "outside the plate";
        toggle_large_panel(c.panel);
    }
}

// With the differentials and bookmarks flags both set the differentials
// plate is drawn and the bookmarks plate, reaching lower, is not.
TEST(LargePanelsGl, TwoOpenFlagsDrawOnlyTheFirstPanel) {
    View v;
    buttons.diff_panel_open = true;
    buttons.bookmark_panel_open = true;
    v.draw("large_panel_two_flags.png");
    const ViewRect bookmarks = large_panel_rect(LargePanel::Bookmarks);
    EXPECT_TRUE(near(v.at(0.0, bookmarks.bottom() + 0.1), (Rgb3{0, 0, 0}))) << "the bookmarks plate is drawn";
    const auto [x, y] = clear_spot(LargePanel::Differentials, v.box);
    EXPECT_TRUE(near(v.at(x, y), rgb(kPanelFill.r, kPanelFill.g, kPanelFill.b)));
}

// The builder's line is written on its plate: its glyphs light pixels
// inside the line's extent, and nothing does with the panel closed.
TEST(LargePanelsGl, BehaviourBuilderShowsItsLine) {
    View v;
    const PanelLine l = large_panel_labels(LargePanel::Builder, 0).at(0);
    const auto [left, bottom] = v.px(l.x, l.y);
    const auto [right, top] = v.px(l.x + l.text.size() * kGlyphAdvance * l.size, l.y + l.size * kGlyphCellHeight);
    const auto lit = [&] {
        int n = 0;
        for (int u = left; u <= right; ++u)
            for (int w = top; w <= bottom; ++w) {
                const Rgb3 c = v.s.pixel(u, w);
                n += c[0] > 150 && c[1] > 150 && c[2] > 150;
            }
        return n;
    };
    v.draw("large_panel_builder_closed.png");
    EXPECT_EQ(lit(), 0);
    buttons.builder_panel_open = true;
    v.draw("large_panel_builder.png");
    EXPECT_GT(lit(), 100) << "the line is not written";
}

// Overlay row 1 (the time row) in state 2: its label and its three times in
// yellow; a row in state 1 in white.
TEST(ValuesOverlayGl, RowOneInStateTwoIsYellow) {
    View v;
    which_3d_show_2d_trace = 0;
    std::vector<int> selected{0, 2, 1};
    std::vector<std::uint8_t> integer{0, 0, 1};
    std::vector<std::vector<int>> codes{{1, 3}, {1, 3}, {1, 2}};
    std::vector<std::vector<int>> colours{{0}, {0}, {0}};
    std::vector<std::vector<std::string>> labels{{"x"}, {"Datapoint date/times / HH:MM:SS.ddd"}, {"Data point at sector"}};
    std::vector<std::vector<double>> values{{}, {}, {123, 456}};
    ValuesOverlayInputs in;
    in.x = -1.5, in.y = 0.8;
    in.selected = selected;
    in.integer = integer;
    in.codes = codes;
    in.colours = colours;
    in.labels = labels;
    in.values = values;
    in.time_strings = {"10:00:00.000", "10:00:04.000", "00:00:04.000"};
    const ValuesOverlayLayout layout = values_overlay_layout(in);
    v.view.Render_new_viz(v.in);
    draw_values_overlay(layout);
    glFinish();
    // Glyph pixels of each line, by colour.
    const auto count = [&](const ReadoutLine& t, bool want_yellow) {
        const auto [left, bottom] = v.px(t.x, t.y - 0.01);
        const auto [right, top] = v.px(t.x + t.text.size() * kGlyphAdvance * kOverlayTextSize, t.y + 0.2 * kOverlayTextSize);
        int n = 0;
        for (int u = left; u <= right; ++u)
            for (int w = top; w <= bottom; ++w) {
                const Rgb3 c = v.s.pixel(u, w);
                const bool bright = c[0] > 150 && c[1] > 150;
                n += bright && (want_yellow ? c[2] < 80 : c[2] > 150);
            }
        return n;
    };
    ASSERT_GE(layout.lines.size(), 11u);
    for (std::size_t k = 4; k <= 7; ++k) EXPECT_GT(count(layout.lines[k], true), 10) << layout.lines[k].text << " not yellow";
    EXPECT_EQ(count(layout.lines[5], false), 0) << "a time in white";
    EXPECT_GT(count(layout.lines[8], false), 10) << "the state-1 row not white";
    EXPECT_EQ(count(layout.lines[8], true), 0);
    v.view.SwapOpenGLBuffers();
}

// The overlay written line by line, each line's swatch and then its glyphs
// with write_text_only, behind them the backing: the pixels the table's
// glyph runs must give.
void draw_overlay_line_by_line(const ValuesOverlayLayout& l) {
    GlyphDrawList list;
    glPushMatrix();
    glLoadIdentity();
    glLineWidth(1.0f);
    if (l.backing) {
        const ViewRect& r = l.backing_rect;
        glColor4f(0.01f, 0.05f, 0.2f, 0.3f);
        glBegin(GL_QUADS);
        glVertex3d(r.left(), r.bottom(), kPanelPlateDepth);
        glVertex3d(r.right(), r.bottom(), kPanelPlateDepth);
        glVertex3d(r.right(), r.top(), kPanelPlateDepth);
        glVertex3d(r.left(), r.top(), kPanelPlateDepth);
        glEnd();
    }
    for (const ReadoutLine& t : l.lines) {
        if (t.swatch) {
            const double right = t.x - kReadoutSwatchGap, left = right - kReadoutSwatchSide;
            const double bottom = t.y - 0.005, top = bottom + kReadoutSwatchSide;
            fill_view_rect({(left + right) / 2, (bottom + top) / 2, (right - left) / 2, (top - bottom) / 2},
                           t.swatch_colour.r, t.swatch_colour.g, t.swatch_colour.b, kTextDepth);
        }
        write_text_only(0, 1.0f, t.text, static_cast<float>(t.x), static_cast<float>(t.y),
                        static_cast<float>(kTextDepth), static_cast<float>(kOverlayTextSize), t.colour.r, t.colour.g,
                        t.colour.b, list);
    }
    glPopMatrix();
}

std::vector<std::uint8_t> frame_bytes(int w, int h) { return gltest::frame_rgba(w, h); }

// The glyph runs (one multi-draw per run of one colour) and the layout kept
// between frames give exactly the pixels of the table written line by line:
// a small table with swatches in both state colours, the same light and
// opaque, and every row of the program's overlay tables (about 450 texts).
// A changed number is drawn at once.
TEST(ValuesOverlayGl, GlyphRunsAndTheKeptLayoutDrawTheLineByLinePixels) {
    View v;
    which_3d_show_2d_trace = 0;
    std::vector<int> selected{1, 2, 1, 2};
    std::vector<std::uint8_t> integer{0, 0, 1, 0};
    std::vector<std::vector<int>> codes{{3, 3, 3, 3}, {1, 3}, {1, 2}, {2, 1, 1}};
    std::vector<std::vector<int>> colours{{0, 2, 0}, {0}, {0}, {3, 2}};
    std::vector<std::vector<std::string>> labels{
        {"a", "b", "c"}, {"Datapoint date/times / HH:MM:SS.ddd"}, {"Data point at sector"}, {"Acc Y", "Acc Z"}};
    std::vector<std::vector<double>> values{{1, 2, 3, 4, 5, 6, 7, 8, 9}, {}, {123, 456}, {0.25, -0.5}};
    std::vector<std::int32_t> scheme(30, 0);
    scheme[6] = 10, scheme[7] = 20, scheme[8] = 255;
    scheme[9] = 200, scheme[10] = 180, scheme[11] = 0;
    ValuesOverlayInputs small;
    small.x = -1.5, small.y = 0.8;
    small.selected = selected;
    small.integer = integer;
    small.codes = codes;
    small.colours = colours;
    small.labels = labels;
    small.values = values;
    small.colour_scheme = scheme;
    small.time_strings = {"10:00:00.000", "10:00:04.000", "00:00:04.000"};
    ValuesOverlayInputs light = small;
    light.light_background = true;
    light.opaque = true;

    create_2d_in_3d_channel_labels();
    const std::size_t rows = _3d_display_overlay_values_struct_values.size();
    _3d_2d_overlay_display_select_list_selected.assign(rows, 1);
    _3d_2d_overlay_display_select_list_selected[1] = 2;
    _3d_2d_overlay_display_select_list_selected_integer.assign(rows, false);
    for (std::size_t n = 0; n < rows; ++n) _3d_display_overlay_values_struct_variables_values[n].assign(24, 1.5);
    const ValuesOverlayInputs every_row = values_overlay_from_globals();

    struct Case {
        const char* what;
        const ValuesOverlayInputs* in;
    } cases[] = {{"small table", &small}, {"light and opaque", &light}, {"every row", &every_row}};
    v.view.Render_new_viz(v.in);
    const std::vector<std::uint8_t> bare = frame_bytes(View::W, View::H);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ValuesOverlayLayout layout = values_overlay_layout(*c.in);
        v.view.Render_new_viz(v.in);
        draw_overlay_line_by_line(layout);
        const std::vector<std::uint8_t> expected = frame_bytes(View::W, View::H);
        ASSERT_NE(expected, bare) << "nothing written";
        v.view.Render_new_viz(v.in);
        draw_values_overlay(layout);
        EXPECT_TRUE(frame_bytes(View::W, View::H) == expected) << "the glyph runs differ";
        for (int frame = 0; frame < 2; ++frame) {  // built, then kept
            v.view.Render_new_viz(v.in);
            draw_values_overlay_cached(*c.in);
            EXPECT_TRUE(frame_bytes(View::W, View::H) == expected) << "the kept layout differs in frame " << frame;
        }
    }
    ValuesOverlayGlyphs glyphs;
    glyphs.build(values_overlay_layout(small));
    // Runs: white a, yellow time row, a swatch ending a run ...: far fewer than the 30 lines.
    EXPECT_LT(glyphs.runs(), values_overlay_layout(small).lines.size());

    // A number changed between frames: the new table, not the kept one.
    v.view.Render_new_viz(v.in);
    draw_values_overlay_cached(small);
    values[2][0] = 124;
    v.view.Render_new_viz(v.in);
    draw_overlay_line_by_line(values_overlay_layout(small));
    const std::vector<std::uint8_t> changed = frame_bytes(View::W, View::H);
    v.view.Render_new_viz(v.in);
    draw_values_overlay_cached(small);
    EXPECT_TRUE(frame_bytes(View::W, View::H) == changed) << "the kept layout outlived its number";
    v.view.SwapOpenGLBuffers();
    _3d_2d_overlay_display_select_list_selected.assign(rows, 0);
}

// From the program's overlay tables: rows 0 and 3 shown, their numbers
// written; the frame shows the table while no panel is open and hides it
// while one is.
TEST(ValuesOverlayGl, DrawnFromTheOverlayTablesUnlessAPanelIsOpen) {
    View v;
    create_2d_in_3d_channel_labels();
    const std::size_t rows = _3d_display_overlay_values_struct_values.size();
    _3d_2d_overlay_display_select_list_selected.assign(rows, 0);
    _3d_2d_overlay_display_select_list_selected[0] = 1;
    _3d_2d_overlay_display_select_list_selected[3] = 2;
    _3d_2d_overlay_display_select_list_selected_integer.assign(rows, false);
    for (std::size_t n = 0; n < rows; ++n) _3d_display_overlay_values_struct_variables_values[n].assign(9, 0.125);
    _3d_2d_display_overlay_enabled = true;
    const ValuesOverlayLayout layout = values_overlay_layout(values_overlay_from_globals());
    ASSERT_GT(layout.lines.size(), 4u);
    const ReadoutLine& heading = layout.lines[0];
    const auto lit = [&] {
        const auto [left, bottom] = v.px(heading.x, heading.y - 0.01);
        const auto [right, top] = v.px(heading.x + heading.text.size() * kGlyphAdvance * kOverlayTextSize,
                                       heading.y + 0.2 * kOverlayTextSize);
        int n = 0;
        for (int u = left; u <= right; ++u)
            for (int w = top; w <= bottom; ++w) {
                const Rgb3 c = v.s.pixel(u, w);
                n += c[0] > 150 && c[1] > 150 && c[2] > 150;
            }
        return n;
    };
    v.draw("values_overlay.png");
    EXPECT_GT(lit(), 10) << "\"Channel\" not written";
    buttons.builder_panel_open = true;  // its one line lies clear of the heading
    v.draw("values_overlay_under_panel.png");
    EXPECT_EQ(lit(), 0) << "the overlay shows with a panel open";
    _3d_2d_overlay_display_select_list_selected.assign(rows, 0);
}

}  // namespace
}  // namespace zark
