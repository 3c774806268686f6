// The smoothing "Set" buttons of the derived channels in the real main window:
// a width typed into a box and "Set" pressed smooths that channel at once
// (checked against a moving average computed here), the box and its track bar
// show the width used, and the window is asked to draw again.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSlider>
#include <QTabWidget>
#include <QWindow>
#include <cstdint>
#include <vector>

#include "channels/state.h"
#include "core/channel_catalogue.h"
#include "core/state.h"
#include "gui/support/scripted_window.h"
#include "gui/support/x_display.h"
#include "loop/analysis_loop.h"
#include "support/logger_generator.h"

namespace zark::ketravon {
namespace {

// The moving average of row `source` over n points with window w and one
// pass: the window of point i runs from i - w/2 to i + w/2 - 1 for an even w
// and from i - (w-1)/2 to i + (w-1)/2 for an odd one; the first and last w/2
// points are 0; each quotient truncates toward zero.
std::vector<std::int32_t> moving_average(int source, std::int64_t n, int w) {
    std::vector<std::int32_t> out(static_cast<std::size_t>(n), 0);
    const std::int64_t before = (w % 2 == 0) ? w / 2 : (w - 1) / 2;
    const std::int64_t after = (w % 2 == 0) ? w / 2 - 1 : (w - 1) / 2;
    for (std::int64_t i = w / 2; i < n - w / 2; ++i) {
        std::int64_t sum = 0;
        for (std::int64_t k = i - before; k <= i + after; ++k) sum += graph_data.at(source, k);
        out[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(sum / w);
    }
    return out;
}

class SmoothingSetWindow : public test::ScriptedWindowTest {
protected:
    SmoothingSetWindow() : ScriptedWindowTest("zark_gui_smoothing_set") {}
    // A logger whose acceleration and analogue input wander without pattern
    // (256 counts per g), so every width gives a different smoothed channel.
    void load_wandering_recording() {
        test::RecordFormat f;
        f.anlg = true;
        test::LoggerFile file;
        file.command_for(f);
        std::uint32_t seed = 12345;
        auto next = [&seed](int span) {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<std::int16_t>(static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(span)) - span / 2);
        };
        file.records(f, 1200, [&](std::int64_t i) {
            test::PointValues v;
            v.acc = {next(300), next(300), static_cast<std::int16_t>(-256 + next(200))};
            v.anlg = static_cast<std::int16_t>(1000 + next(800));
            v.t = test::steady_time(10, 0, 0, 1)(i);
            return v;
        });
        file.erased_sectors(1);
        file.write(dir_ / "wandering.txt");
        answer_file_dialog_with(dir_ / "wandering.txt");
        click("select_file_to_convert_button");
        click("convertnow");
    }
    QLineEdit* box(const char* name) {
        auto* b = form_->controls().as<QLineEdit>(name);
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
};

TEST_F(SmoothingSetWindow, EachSetSmoothsItsChannelAtOnce) {
    load_wandering_recording();
    ASSERT_TRUE(form_->analysis().recording_open());
    const std::int64_t n = target_events;
    ASSERT_GT(n, 1000);

    struct Case {
        const char* box;
        const char* button;
        const char* typed;
        const char* shown;  // the box after "Set"
        const char* bar;
        int width;          // the track bar after "Set"
        int source, smoothed;  // the channel smoothed (-1: the width is checked at its home)
        const int* home;
    };
    const Case cases[] = {
        {"vedba_smooth_tb", "vedba_smooth_set", "9", "9", "vedba_smoothing", 9, ch::vedba, ch::vedba_smoothed, &vedba_smooth_value},
        {"odba_smoothing_tb", "odba_smooth_set", "250", "200", "odba_smoothing", 200, ch::odba, ch::odba_smoothed, &odba_smooth_value},
        {"vesba_smoothing_tb", "vesba_smoothing_set", "15", "15", "vesba_smoothing", 15, ch::vesba, ch::vesba_smoothed, &vesba_smoothing_val},
        {"animal_g_smoothing_tb", "animal_g_smoothing_set", "wide", "2", "animal_g_smoothing", 2, ch::vesba_plus, ch::vesba_plus_smoothed, &animal_g_smoothing_val},
        {"analogue_smoothing_tb", "analogue_smoothing_button", "12", "12", "analogue_smoothing_slider", 12, ch::analogue, ch::analogue_smoothed, &analogue_smoothing_slider_val},
        {"vec_sum_smooth_tb", "vec_sum_smooth_set_button", "1", "2", "vec_sum_smooth_slider", 2, -1, -1, &vec_sum_smooth_val},
        {"vedba_smoothing_actual_tb", "vedba_smoothing_actual_set_button", "40", "40", "vedba_window_width_slider", 40, -1, -1, &vedba_window_width_val},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_NE(*c.home, c.width) << "the width must differ from the one in use, or the test shows nothing";
        if (c.source >= 0) {
            ASSERT_NE(moving_average(c.source, n, c.width), moving_average(c.source, n, *c.home))
                << "the recording does not tell the widths apart";
        }
        redraw_screen = false;
        box(c.box)->setText(c.typed);
        click(c.button);
        EXPECT_EQ(text(c.box), c.shown);
        auto* bar = form_->controls().as<QSlider>(c.bar);
        ASSERT_NE(bar, nullptr) << c.bar;
        EXPECT_EQ(bar->value(), c.width);
        EXPECT_EQ(store_.value(c.bar), c.width);
        EXPECT_EQ(*c.home, c.width);
        EXPECT_TRUE(redraw_screen) << "the window is not asked to draw the new channel";
        if (c.source < 0) continue;
        const auto expected = moving_average(c.source, n, c.width);
        std::int64_t wrong = 0, first_wrong = -1;
        for (std::int64_t i = 0; i < n; ++i)
            if (graph_data.at(c.smoothed, i) != expected[static_cast<std::size_t>(i)]) {
                if (first_wrong < 0) first_wrong = i;
                ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "first at point " << first_wrong;
    }

    auto* tabs = form_->controls().as<QTabWidget>("tabControl14");
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentWidget(form_->controls().widget("tab_channel_smoothing"));
    EXPECT_TRUE(test::wait_until(
        [&] { return box("vesba_smoothing_tb")->isVisible() && form_->windowHandle() && form_->windowHandle()->isExposed(); },
        "the 2D display page shown"));
    box("vesba_smoothing_tb")->repaint();
    test::save_screen(*form_, "smoothing_set_boxes.png");
}

}  // namespace
}  // namespace zark::ketravon
