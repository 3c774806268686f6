// The acceptance run's split navigator step: "Split Navigation controls"
// opens the navigator on the split in memory; a click on the box of the split
// two on picks it, "Load split" loads it (its first point's time is the
// generated recording's at the split's start) and the navigator, opened
// again, draws that split's box in the colour of the split in memory. The
// run then goes back to split 1 the same way.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include <functional>

#include "app/qt/main_form.h"
#include "core/geometry.h"
#include "core/display_state.h"
#include "core/state.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"
#include "view3d/control_places.h"
#include "view3d/date_time_panel.h"
#include "view3d/large_panels.h"
#include "view3d/placement.h"
#include "view3d/qt/gl_view_window.h"
#include "view3d/qt/view_panel.h"
#include "view3d/split_navigator.h"
#include "view3d/state.h"

namespace zark::test {

namespace {

// Brings the pointer onto a view control and keeps nudging it there by a
// pixel until the control shows hovered, as a user's hand does: a single move
// can land while the view is still busy with a load and be missed.
bool bring_pointer_onto(GlViewWindow* w, const char* name, const std::function<QPoint(double, double)>& to_window) {
    const ControlPlace* place = find_control_place(name);
    if (!place) return false;
    const ViewBox box = ViewBox::of(opengl_3d_width_val, opengl_3d_height_val);
    const ViewRect r = control_place_rect(*place, box, nullptr);
    const QPoint at = to_window(r.cx, r.cy);
    int nudge = 0;
    return wait_until(
        [&] {
            QTest::mouseMove(w, at + QPoint(nudge ^= 1, 0));
            return place->flag.get();
        },
        name);
}

}  // namespace

bool AcceptanceRun::load_split_from_navigator() {
    const std::string step = "load_split_from_navigator";
    if (!view_ready(step)) return false;
    auto* split = window_->form->controls().as<QLineEdit>("split_loaded_tb");
    if (!split) return false;
    GlViewWindow* w = window_->form->view_panel()->view_window();
    const auto box_of = [](int s) {
        return split_navigator_box(s, number_of_files, total_events, initial_events_per_file);
    };
    const auto to_window = [this](double x, double y) { return window_point(x, y); };
    const auto open_navigator = [&] {
        bring_pointer_onto(w, "split_nav_hover", to_window);
        if (!click_view_control("split_nav_hover", Qt::LeftButton, step)) return false;
        if (!wait_until([] { return _3d_2d_split_navigate_enabled; }, "the navigator open")) {
            ADD_FAILURE() << step << ": \"Split Navigation controls\" did not open the navigator";
            return false;
        }
        return true;
    };
    // Picks half split s by its box and loads it.
    const auto load = [&](int s) {
        const ViewRect r = box_of(s);
        const QPoint at = window_point(r.cx, r.cy);
        int nudge = 0;
        if (!wait_until(
                [&] {
                    QTest::mouseMove(w, at + QPoint(nudge ^= 1, 0));
                    return which_3d_2d_graphs_split_navigate_split_hit_ready &&
                           which_3d_2d_graphs_split_navigate_split_hit_val == s;
                },
                "the split's box hovered")) {
            ADD_FAILURE() << step << ": the pointer on the box of split " << s + 1 << " does not hover it";
            return false;
        }
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at + QPoint(nudge, 0));
        if (!wait_until([&] { return which_3d_2d_graphs_split_navigate_split_hit_val_sel == s; }, "the split picked")) {
            ADD_FAILURE() << step << ": a click on the box of split " << s + 1 << " did not pick it";
            return false;
        }
        bring_pointer_onto(w, "which_3d_2d_graphs_split_navigate_load_controls_ready", to_window);
        if (!click_view_control("which_3d_2d_graphs_split_navigate_load_controls_ready", Qt::LeftButton, step))
            return false;
        const QString wanted = QString::number(s + 1);
        if (!wait_until([&] { return split->text() == wanted && !load_new_data; }, "the picked split loaded",
                        std::chrono::seconds(20))) {
            ADD_FAILURE() << step << ": \"Load split\" did not load split " << s + 1 << " (split box \""
                          << split->text().toStdString() << "\")";
            return false;
        }
        return true;
    };

    const int from = split->text().toInt();
    if (!open_navigator()) return false;
    screenshot("split_navigator");
    const int target = from - 1 + 2;  // half splits count from 0
    if (target > 2 * number_of_files - 2) {
        ADD_FAILURE() << step << ": the recording has no split two on from split " << from;
        return false;
    }
    if (!load(target)) return false;
    const std::int64_t start = zark::split_start(target + 1, split_points_);
    EXPECT_EQ(graph_data.at(13, 0), recording_.second_of_day(start)) << step << ": first second of split " << target + 1;

    // Opened again, the navigator shows the loaded split's box in (0.3, 1, 0).
    if (!open_navigator()) return false;
    const ViewRect r = box_of(target);
    const QPoint centre = window_point(r.cx, r.cy);
    // Away from the boxes, so the box shows its own colour rather than the hover's.
    QTest::mouseMove(w, window_point(0, -1.0));
    int red = 0, green = 0, blue = 0;
    const bool coloured = wait_until(
        [&] {
            const QImage img = grab_view();
            const QRgb p = img.pixel(centre);
            red = qRed(p), green = qGreen(p), blue = qBlue(p);
            return std::abs(red - 77) <= 3 && green >= 252 && blue <= 3;
        },
        "the loaded split's box in the current split's colour");
    EXPECT_TRUE(coloured) << step << ": the box of split " << target + 1 << " is drawn in (" << red << ", " << green
                          << ", " << blue << "), (77, 255, 0) expected";
    screenshot("split_navigator_after_load");
    // Back to split 1, where the later steps work.
    if (!load(0)) return false;
    EXPECT_EQ(graph_data.at(13, 0), recording_.second_of_day(0)) << step << ": first second of split 1";
    return coloured;
}

bool AcceptanceRun::date_time_panel_shows_timing() {
    const std::string step = "date_time_panel_shows_timing";
    if (!view_ready(step)) return false;
    GlViewWindow* w = window_->form->view_panel()->view_window();
    const auto to_window = [this](double x, double y) { return window_point(x, y); };
    bring_pointer_onto(w, "date_time_hover", to_window);
    if (!click_view_control("date_time_hover", Qt::LeftButton, step)) return false;
    if (!wait_until([] { return which_3d_show_date_time_controls != 0; }, "the date and time panel open")) {
        ADD_FAILURE() << step << ": \"Date / Time correction\" did not open its panel";
        return false;
    }
    // The timing bars: pixels of the bar colours (0.7, 0.4, 0.2) or, under
    // the pointer, (0.8, 0.6, 0.4) inside the histogram's area.
    const ViewRect& a = kTimingHistogramArea;
    const QPoint top_left = window_point(a.left(), a.top()), bottom_right = window_point(a.right(), a.bottom());
    int bar = 0;
    const bool drawn = wait_until(
        [&] {
            const QImage img = grab_view();
            bar = 0;
            for (int y = std::max(0, top_left.y()); y <= std::min(img.height() - 1, bottom_right.y()); ++y)
                for (int x = std::max(0, top_left.x()); x <= std::min(img.width() - 1, bottom_right.x()); ++x) {
                    const QRgb p = img.pixel(x, y);
                    const auto is = [&](int r, int g, int b) {
                        return std::abs(qRed(p) - r) <= 3 && std::abs(qGreen(p) - g) <= 3 && std::abs(qBlue(p) - b) <= 3;
                    };
                    if (is(178, 102, 51) || is(204, 153, 102)) ++bar;
                }
            return bar >= 20;
        },
        "the timing histogram's bars drawn");
    EXPECT_TRUE(drawn) << step << ": " << bar << " pixels of timing bars in the histogram's area";
    screenshot("date_time_panel");
    // Closed again by its button.
    bring_pointer_onto(w, "date_time_hover", to_window);
    if (!click_view_control("date_time_hover", Qt::LeftButton, step)) return false;
    EXPECT_TRUE(wait_until([] { return which_3d_show_date_time_controls == 0; }, "the date and time panel closed"))
        << step << ": the panel stayed open";
    return drawn;
}

bool AcceptanceRun::large_panels_from_their_buttons() {
    const std::string step = "large_panels_from_their_buttons";
    if (!view_ready(step)) return false;
    GlViewWindow* w = window_->form->view_panel()->view_window();
    const auto to_window = [this](double x, double y) { return window_point(x, y); };
    // Bright glyph pixels of a caption written on a panel, in a grab of the view.
    const auto lit_pixels = [this](const PanelLine& l) {
        const QImage img = grab_view();
        const QPoint top_left = window_point(l.x, l.y + l.size * kGlyphCellHeight);
        const QPoint bottom_right =
            window_point(l.x + static_cast<double>(l.text.size()) * kGlyphAdvance * l.size, l.y - 0.005);
        int lit = 0;
        for (int y = std::max(0, top_left.y()); y <= std::min(img.height() - 1, bottom_right.y()); ++y)
            for (int x = std::max(0, top_left.x()); x <= std::min(img.width() - 1, bottom_right.x()); ++x) {
                const QRgb p = img.pixel(x, y);
                lit += qRed(p) > 150 && qGreen(p) > 150 && qBlue(p) > 150;
            }
        return lit;
    };
    struct Case {
        const char* button;
        const char* caption;  // "Behaviour Builder controls" / "Mag offset corrections"
        LargePanel panel;
        const char* text;  // the line looked for on the panel
        const char* picture;
    };
    bool all = true;
    for (const Case& c : {Case{"mag_panel_hover", "Mag offset corrections", LargePanel::Mag, "Mag offsets", "mag_panel"},
                          Case{"builder_panel_hover", "Behaviour Builder controls", LargePanel::Builder,
                               "These controls are not yet implemented", "builder_panel"}}) {
        bring_pointer_onto(w, c.button, to_window);
        if (!click_view_control(c.button, Qt::LeftButton, step)) return false;
        if (!wait_until([&] { return open_large_panel() == c.panel; }, c.caption)) {
            ADD_FAILURE() << step << ": \"" << c.caption << "\" did not open its panel";
            all = false;
            continue;
        }
        PanelLine line;
        for (const PanelLine& l : large_panel_labels(c.panel, 0))
            if (l.text == c.text) line = l;
        EXPECT_EQ(line.text, c.text) << step << ": the panel has no line \"" << c.text << "\"";
        // Away from the panel, so no hover hint covers the line.
        QTest::mouseMove(w, window_point(0, -1.2));
        int lit = 0;
        const bool written = wait_until(
            [&] {
                lit = lit_pixels(line);
                return lit >= 30;
            },
            c.text);
        EXPECT_TRUE(written) << step << ": \"" << c.text << "\" not written on the panel (" << lit << " lit pixels)";
        all = all && written;
        screenshot(c.picture);
        bring_pointer_onto(w, c.button, to_window);
        if (!click_view_control(c.button, Qt::LeftButton, step)) return false;
        EXPECT_TRUE(wait_until([] { return open_large_panel() == LargePanel::None; }, "the panel closed"))
            << step << ": \"" << c.caption << "\" left its panel open";
    }
    return all;
}

}  // namespace zark::test
