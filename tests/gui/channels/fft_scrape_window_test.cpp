// The FFT scrape settings in the real main window: the range and width
// "Set" take the white lines, the line and width bars moved with the keys
// show the columns' frequencies and the integral of the scrape lines,
// "Export sweep" writes its file, and "Set" of the FFT slider limits gives
// the bars their new maxima.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "channels/state.h"
#include "core/state.h"
#include "gui/support/scripted_window.h"
#include "gui/support/x_display.h"
#include "loop/analysis_loop.h"
#include "support/logger_generator.h"

namespace zark::ketravon {
namespace {

class FftScrapeWindow : public test::ScriptedWindowTest {
protected:
    FftScrapeWindow() : ScriptedWindowTest("zark_gui_fft_scrape") {}
    void load_recording() {
        test::RecordFormat f;
        test::LoggerFile file;
        file.command_for(f);
        file.records(f, 1200, [](std::int64_t i) {
            test::PointValues v;
            v.acc = {static_cast<std::int16_t>(i % 50), 20, -256};
            v.t = test::steady_time(10, 0, 0, 1)(i);
            return v;
        });
        file.erased_sectors(1);
        file.write(dir_ / "plain.txt");
        answer_file_dialog_with(dir_ / "plain.txt");
        click("select_file_to_convert_button");
        click("convertnow");
    }
    void TearDown() override {
        fft_scrape_array.clear();
        fft_scrape_line_vedba.clear();
        fft_scrape_width_val = 0;
        ScriptedWindowTest::TearDown();
    }
    QSlider* bar(const char* name) { return form_->controls().as<QSlider>(name); }
    // Keys on a track bar as a user presses them.
    void press_keys(const char* name, Qt::Key key, int times) {
        QSlider* s = bar(name);
        ASSERT_NE(s, nullptr) << name;
        s->setFocus();
        for (int k = 0; k < times; ++k) QTest::keyClick(s, key);
    }
};

TEST_F(FftScrapeWindow, WidthBarsIntegralExportAndLimits) {
    load_recording();
    ASSERT_TRUE(form_->analysis().recording_open());
    EXPECT_FALSE(form_->controls().as<QPushButton>("fft_scrape_width_set")->isEnabled()) << "no range yet";

    // White lines 40 points apart: the range, then the width.
    values_slider_value = 100;
    values2_slider_value = 140;
    click("fft_scrape_range_set");
    ASSERT_TRUE(form_->controls().as<QPushButton>("fft_scrape_width_set")->isEnabled());
    click("fft_scrape_width_set");
    EXPECT_EQ(text("fft_scrape_width_tb"), "41");
    ASSERT_EQ(fft_scrape_width_val, 41);

    // Three scrape lines of 41 columns as a spectral producer would leave
    // them: line r, column k holds r + 1.
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 41; ++k) fft_scrape_array.push_back(r + 1);
    form_->controls().as<QLineEdit>("freq_det_val")->setText("40");
    // The bars moved with the keys; the loop holds each start below its stop,
    // so the test works the integral out from where the bars end up.
    press_keys("fft_scrape_width_stop", Qt::Key_Right, 9);
    press_keys("fft_scrape_line_stop", Qt::Key_Right, 2);
    const auto expected = [&] {
        const int ls = bar("fft_scrape_line_start")->value(), le = bar("fft_scrape_line_stop")->value();
        const int ws = bar("fft_scrape_width_start")->value(), we = std::min(bar("fft_scrape_width_stop")->value(), 40);
        int sum = 0;
        for (int r = ls; r <= le && r < 3; ++r) sum += (r + 1) * (we - ws + 1);
        return sum;
    };
    const auto shown = [&] {
        return text("fft_scrape_integral_sum_tb") == std::to_string(expected()) &&
               text("fft_scrape_columns_tb") ==
                   std::to_string(bar("fft_scrape_width_stop")->value() - bar("fft_scrape_width_start")->value() + 1);
    };
    EXPECT_TRUE(test::wait_until(shown, "the integral")) << text("fft_scrape_integral_sum_tb");
    EXPECT_GE(bar("fft_scrape_width_stop")->value(), 9);
    EXPECT_EQ(bar("fft_scrape_width_start")->value(), 0);
    EXPECT_GE(expected(), 60) << "at least columns 0 ... 9 of the three lines";
    EXPECT_EQ(text("fft_scrape_width_stop_freq_tb"),
              bar("fft_scrape_width_stop")->value() == 9 ? "3.6" : "4") << "column / sweep 100 x 40 Hz";
    // The stop beyond the scrape width adds nothing past each row: 41 x 6.
    press_keys("fft_scrape_width_stop", Qt::Key_End, 1);
    EXPECT_TRUE(test::wait_until([&] { return text("fft_scrape_integral_sum_tb") == "246"; }, "the bounded integral"))
        << text("fft_scrape_integral_sum_tb");

    // "Export sweep" into the save folder.
    form_->controls().as<QLineEdit>("textBox3")->setText(QString::fromStdString(dir_.path().string()));
    form_->controls().as<QLineEdit>("split_filename")->setText("seal");
    form_->controls().as<QLineEdit>("split_counter")->setText("7");
    click("export_fft_scrape_array");
    const auto file = dir_.path() / "fft_grid_seal_data_7.csv";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(text("split_counter"), "8");
    std::ifstream in(file);
    std::string header, line;
    std::getline(in, header);
    EXPECT_EQ(header.rfind("Frequency,0,0.4,0.8,", 0), 0u) << header;
    int rows = 0;
    while (std::getline(in, line)) ++rows;
    EXPECT_EQ(rows, 3);

    // The FFT slider limits.
    for (const char* box : {"fft_min_maximum", "fft_max_maximum", "fft_window_maximum"})
        form_->controls().as<QLineEdit>(box)->setText("120");
    click("button18");
    EXPECT_EQ(bar("fft_slider_max")->maximum(), 120);
    EXPECT_EQ(bar("fft_slider_max")->value(), 1) << "beyond the new maximum: 1";
    EXPECT_EQ(bar("fft_window")->value(), 120) << "the window bar at its new maximum";
    form_->controls().as<QLineEdit>("fft_window_maximum")->setText("many");
    click("button18");
    EXPECT_EQ(text("fft_window_maximum"), "300");
    EXPECT_EQ(bar("fft_window")->maximum(), 300);
}

}  // namespace
}  // namespace zark::ketravon
