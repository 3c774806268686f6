// Acceptance step: "Show 3D help" shows the help plate and the pie button
// switches the Marked Event pies on; the view's capture button arms a
// capture, the pointer leaving the view takes it, and the image written
// beside the recording's outputs is the view as it stands, help plate and
// all (read back with OpenCV).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTest>

#include <opencv2/imgcodecs.hpp>

#include "app/qt/main_form.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"
#include "view3d/control_places.h"
#include "view3d/placement.h"
#include "view3d/qt/gl_view_window.h"
#include "view3d/qt/view_panel.h"
#include "core/display_state.h"
#include "view3d/state.h"
#include "vis/state.h"

namespace zark::test {

bool AcceptanceRun::capture_button_writes_the_view_image() {
    const std::string step = "capture_button_writes_the_view_image";
    if (!view_ready(step)) return false;
    if (!type_into("textBox3", QString::fromStdString(dir_.path().string()), step)) return false;
    auto* name = qobject_cast<QLineEdit*>(control("split_filename", step));
    auto* counter = qobject_cast<QLineEdit*>(control("split_counter", step));
    if (!name || !counter) return false;
    const int count_before = counter->text().toInt();
    const std::filesystem::path wanted =
        dir_ / (name->text().toStdString() + "_screenshot3D_" + counter->text().toStdString() + ".tif");
    std::filesystem::remove(wanted);

    GlViewWindow* w = window_->form->view_panel()->view_window();
    const ControlPlace* place = find_control_place("which_3d_bkgd4_ready");
    if (!place) {
        ADD_FAILURE() << step << ": no capture button";
        return false;
    }
    const ViewBox box = ViewBox::of(opengl_3d_width_val, opengl_3d_height_val);
    const ViewRect r = control_place_rect(*place, box, nullptr);
    (void)r;
    // The traces hidden while the capture button is pressed, as a user
    // clears the view for a picture (the press on the view leaves the white
    // lines where they are).
    const bool traces_shown = which_3d_show_2d_trace != 0;
    if (traces_shown && (!click_view_control("which_3d_bkgd3_ready", Qt::LeftButton, step) ||
                         !wait_until([] { return which_3d_show_2d_trace == 0; }, "the traces hidden",
                                     std::chrono::seconds(10))))
        return false;
    // "Show 3D help": the plate's white border stands at x 2.5 between y 0.2 and −0.9.
    const int border_x = window_point(2.5, 0).x();
    const int border_top = window_point(0, 0.15).y(), border_bottom = window_point(0, -0.85).y();
    auto border_lit = [&](const QImage& img) {
        int lit = 0;
        for (int y = border_top; y <= border_bottom; ++y)
            for (int x = border_x - 1; x <= border_x + 1; ++x)
                if (x >= 0 && y >= 0 && x < img.width() && y < img.height() && qGreen(img.pixel(x, y)) > 200) {
                    ++lit;
                    break;
                }
        return lit * 10 >= (border_bottom - border_top + 1) * 9;
    };
    if (!click_view_control("which_3d_bkgd6_ready", Qt::LeftButton, step)) return false;
    if (!wait_until([&] { return which_3d_show_3d_help != 0 && border_lit(grab_view()); }, "the help plate shown",
                    std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": \"Show 3D help\" did not show the help plate";
        return false;
    }
    // The Marked Event pie button switches the pies on (they are empty until
    // their builder fills them).
    if (!click_view_control("which_3d_bkgd_pie_chart_ready", Qt::LeftButton, step)) return false;
    EXPECT_TRUE(wait_until([] { return show_marked_events_pie_charts != 0; }, "the pies switched on",
                           std::chrono::seconds(10)))
        << step << ": the pie button did not switch the pies on";
    if (!click_view_control("which_3d_bkgd4_ready", Qt::LeftButton, step)) return false;
    EXPECT_EQ(which_3d_enable_screen_capture, 1) << step << ": the capture button did not arm the capture";
    const int width = opengl_3d_width_val, height = opengl_3d_height_val;
    // The pointer leaves the view (the window's leave event, as the window
    // system sends it).
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(w, &leave);
    if (!wait_until([&] { return std::filesystem::exists(wanted) && which_3d_enable_screen_capture == 0; },
                    "the capture written", std::chrono::seconds(20))) {
        ADD_FAILURE() << step << ": no image " << wanted;
        return false;
    }
    // The counter shows the next number; typed back, so later steps name their files as before.
    EXPECT_TRUE(wait_until([&] { return counter->text().toInt() == count_before + 1; }, "the counter raised",
                           std::chrono::seconds(10)))
        << step << ": the counter after the capture shows " << counter->text().toStdString();
    const cv::Mat image = cv::imread(wanted.string(), cv::IMREAD_COLOR);
    if (image.empty()) {
        ADD_FAILURE() << step << ": OpenCV cannot read " << wanted;
        return false;
    }
    EXPECT_EQ(image.cols, width) << step;
    EXPECT_EQ(image.rows, height) << step;
    // The captured frame is the one on screen (nothing was drawn after it):
    // its pixels match the view's, top row first.
    const QImage shown = grab_view().convertToFormat(QImage::Format_RGB32);
    int compared = 0, differing = 0, bright = 0;
    for (int y = 0; y < std::min(image.rows, shown.height()); y += 3)
        for (int x = 0; x < std::min(image.cols, shown.width()); x += 3) {
            const cv::Vec3b bgr = image.at<cv::Vec3b>(y, x);
            const QRgb q = shown.pixel(x, y);
            ++compared;
            if (std::abs(bgr[2] - qRed(q)) > 8 || std::abs(bgr[1] - qGreen(q)) > 8 || std::abs(bgr[0] - qBlue(q)) > 8)
                ++differing;
            if (bgr[0] + bgr[1] + bgr[2] > 120) ++bright;
        }
    // The plot, its label and the buttons are lit; the rest is the black background.
    EXPECT_GT(bright, 100) << step << ": the image is blank (" << bright << " lit samples)";
    // The image shows the help plate's border where the view shows it.
    {
        int lit = 0;
        for (int y = border_top; y <= border_bottom; ++y)
            for (int x = border_x - 1; x <= border_x + 1; ++x)
                if (x >= 0 && x < image.cols && y < image.rows && image.at<cv::Vec3b>(y, x)[1] > 200) {
                    ++lit;
                    break;
                }
        EXPECT_GE(lit * 10, (border_bottom - border_top + 1) * 9) << step << ": the help plate's border in the image";
    }
    EXPECT_LT(differing, compared / 50) << step << ": " << differing << " of " << compared
                                        << " pixels differ from the view on screen";
    screenshot("view_captured");
    type_into("split_counter", QString::number(count_before), step);
    // The view as it was: no pies, no help.
    if (click_view_control("which_3d_bkgd_pie_chart_ready", Qt::LeftButton, step))
        wait_until([] { return show_marked_events_pie_charts == 0; }, "the pies off", std::chrono::seconds(10));
    if (click_view_control("which_3d_bkgd6_ready", Qt::LeftButton, step))
        wait_until([] { return which_3d_show_3d_help == 0; }, "the help off", std::chrono::seconds(10));
    if (traces_shown && click_view_control("which_3d_bkgd3_ready", Qt::LeftButton, step))
        wait_until([] { return which_3d_show_2d_trace != 0; }, "the traces shown", std::chrono::seconds(10));
    return true;
}

}  // namespace zark::test
