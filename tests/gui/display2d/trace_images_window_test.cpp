// The 2D trace images from the real window, on a display server (xvfb-run with
// QT_QPA_PLATFORM=xcb): a generated recording is loaded, "View incrementing
// hours" is clicked on the "2D Traces" page, and the next pass paints the
// hour background into trace image 1 at the hour of each column's point;
// unticking "Display 2D traces" clears the image to black.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGuiApplication>
#include <QTabWidget>
#include <QTest>

#include "app/qt/main_form.h"
#include "core/display_state.h"
#include "core/state.h"
#include "display2d/trace_raster.h"
#include "gui/support/x_display.h"
#include "platform/qt/qt_ui_port.h"
#include "support/temp_folder.h"

namespace zark::ketravon {
namespace {

void show_page(Form1& form, const char* tabs_name, const char* page_name) {
    auto* tabs = form.controls().as<QTabWidget>(tabs_name);
    QWidget* page = form.controls().widget(page_name);
    ASSERT_NE(tabs, nullptr) << tabs_name;
    ASSERT_NE(page, nullptr) << page_name;
    tabs->setCurrentIndex(tabs->indexOf(page));
}

void click_box(Form1& form, const char* name) {
    auto* box = form.controls().as<QCheckBox>(name);
    ASSERT_NE(box, nullptr) << name;
    ASSERT_TRUE(test::wait_until([&] { return box->isVisible(); }, name));
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
}

TEST(TraceImagesWindow, HourBackgroundFromThePageAndClearedWithTheTraces) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    test::TempFolder dir{"zark_trace_images_window"};
    const auto path = dir / "walk.txt";
    test::write_walking_recording(path, 5000);
    QtUiPort ui;
    test::MainWindowUnderTest main_window(ui, dir.path());
    auto& form = main_window.form;
    ASSERT_FALSE(form->exit_requested());
    ASSERT_TRUE(test::select_and_load(*form, path, 2000));

    const cv::Mat& image = trace_images().image1;
    ASSERT_FALSE(image.empty());
    const int W = image.cols, H = image.rows;
    ASSERT_GT(H, 100);
    // The hour background's red at column c: the hour of the column's point.
    const auto expected = [&](int c) {
        const std::int64_t p = static_cast<std::int64_t>(static_cast<double>(c) / W *
                                                         (Right_extreme_value - Left_extreme_value) + Left_extreme_value);
        return static_cast<int>(graph_data.at(12, p) / 24.0 * 64);
    };
    const auto red_at = [&](int c) { return static_cast<int>(image.at<cv::Vec3b>(H / 2, c)[2]); };
    const auto background_shown = [&] {
        for (int c : {5, W / 3 + 1, W - 5}) {
            const cv::Vec3b px = image.at<cv::Vec3b>(H / 2, c);
            if (px[0] != 16 || px[1] != 16 || px[2] != expected(c)) return false;
        }
        return true;
    };
    EXPECT_FALSE(background_shown());

    show_page(*form, "tabControl14", "tab_2d_traces");
    show_page(*form, "tabControl_2d_traces", "tab_2d_trace_marks");
    click_box(*form, "extend_hours");
    ASSERT_TRUE(test::wait_until(background_shown, "the hour background in trace image 1"));
    EXPECT_EQ(red_at(5), expected(5));
    EXPECT_GT(expected(5), 0);
    test::save_screen(*form, "trace_images_page.png");

    // "Display 2D traces" unticked: the images are cleared to black.
    show_page(*form, "tabControl14", "tab_2d_display");
    click_box(*form, "display_2d_traces_cb");
    ASSERT_TRUE(test::wait_until([&] { return cv::countNonZero(image.reshape(1)) == 0; }, "trace image 1 cleared"));
}

}  // namespace
}  // namespace zark::ketravon
