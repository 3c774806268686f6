/*
 * Tests form2, the splash dialog: its fixed layout, version label and two links; closing it before
 * any tick; and the tick sequence that reads the picture file, waits, fades and accepts. Most
 * tests stop timer1 and call timer1_Tick by hand, so the tick counts are exact. Links are captured
 * by RecordingLinks instead of being opened.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "app/qt/splash_form.h"
#include "gui/app/gui_fixture.h"

namespace zark::ketravon {
namespace {

TEST(SplashForm, WindowAndControls) {
    test::RecordingLinks links;
    form2 splash(links);
    EXPECT_EQ(splash.size(), QSize(600, 480));
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(splash.windowTitle(), "  ");
    EXPECT_EQ(splash.palette().color(QPalette::Window), QColor(64, 64, 64));
    EXPECT_EQ(splash.pictureBox1()->geometry(), QRect(0, 0, 600, 480));
    EXPECT_FALSE(splash.pictureBox1()->pixmap().isNull()) << "the stored picture shows from the start";
    EXPECT_EQ(splash.button1()->text(), "Close");
    EXPECT_EQ(splash.button1()->geometry(), QRect(541, 451, 56, 26));
    auto* version = splash.findChild<QLabel*>("label3");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), "Ver: 11 Feb 2025");
    EXPECT_LE(version->geometry().right(), 599) << "the version is not cut off";
    EXPECT_TRUE(splash.timer1()->isActive());
    EXPECT_EQ(splash.timer1()->interval(), 100);

    auto* report = splash.findChild<QLabel*>("linkLabel3");
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->text().contains("Report software issue / request assistance"));
    emit report->linkActivated("x");
    emit splash.findChild<QLabel*>("linkLabel2")->linkActivated("x");
    ASSERT_EQ(links.opened.size(), 2u);
    // rfind(prefix, 0) == 0 is a starts-with check.
    EXPECT_EQ(links.opened[0].rfind("mailto:", 0), 0u);
    EXPECT_EQ(links.opened[1].rfind("https://", 0), 0u);
}

TEST(SplashForm, CloseBeforeTheFirstTickNeverReadsThePicture) {
    test::RecordingLinks links;
    form2 splash(links);
    int loads = 0;
    // Counts reads of the picture file, so the test can see that none happen.
    splash.set_picture_loader([&] { ++loads; return true; });
    splash.show();
    splash.button1()->click();
    EXPECT_FALSE(splash.isVisible());
    EXPECT_EQ(splash.result(), QDialog::Accepted);
    EXPECT_FALSE(splash.timer1()->isActive());
    // The predicate never holds, so this just waits 250 ms, long enough for two 100 ms ticks.
    test::wait_for([] { return false; }, 250);  // the timer would have ticked twice by now
    EXPECT_EQ(loads, 0);
}

TEST(SplashForm, TicksReadThePictureFileThenFadeAndClose) {
    test::QuietOpacityWarnings quiet;
    test::WorkingFolder folder("splash");
    folder.picture("opening_screen3.bmp", 64, 48, QColor(10, 200, 10));
    test::RecordingLinks links;
    form2 splash(links);
    splash.show();
    splash.timer1()->stop();  // stepped by hand below
    const QImage stored = splash.pictureBox1()->pixmap().toImage();
    // The first tick replaces the stored picture with opening_screen3.bmp from the working folder.
    splash.timer1_Tick();
    const QImage read = splash.pictureBox1()->pixmap().toImage();
    EXPECT_EQ(read.size(), QSize(64, 48));
    EXPECT_EQ(read.pixelColor(5, 5), QColor(10, 200, 10));
    EXPECT_TRUE(splash.fader().picture_loaded());
    // Ticks 1 to 30 run at 100 ms, about 3 s in all before the fade.
    for (int tick = 2; tick <= 30; ++tick) splash.timer1_Tick();
    EXPECT_EQ(splash.timer1()->interval(), 100);
    splash.timer1_Tick();  // tick 31 starts the fade
    EXPECT_EQ(splash.timer1()->interval(), 10);
    // The fade ticks every 10 ms; the dialog stays up through tick 129 and closes on tick 130.
    for (int tick = 32; tick <= 129; ++tick) splash.timer1_Tick();
    EXPECT_TRUE(splash.isVisible());
    splash.timer1_Tick();
    EXPECT_FALSE(splash.isVisible());
    EXPECT_EQ(splash.result(), QDialog::Accepted);
    EXPECT_EQ(splash.fader().counter_time(), 130);
}

TEST(SplashForm, MissingPictureFileKeepsTheStoredPicture) {
    test::WorkingFolder folder("splash_missing");
    test::RecordingLinks links;
    form2 splash(links);
    splash.timer1()->stop();
    const QImage stored = splash.pictureBox1()->pixmap().toImage();
    splash.timer1_Tick();
    EXPECT_FALSE(splash.fader().picture_loaded());
    // With no picture file, the first tick leaves the built-in picture untouched.
    EXPECT_EQ(splash.pictureBox1()->pixmap().toImage(), stored);
}

TEST(SplashForm, ExecReturnsWhenTheFadeEnds) {
    test::QuietOpacityWarnings quiet;
    test::WorkingFolder folder("splash_exec");
    test::RecordingLinks links;
    form2 splash(links);
    // A 1 ms interval shortens the wait before the fade. The guard rejects after 5 s, so a fade
    // that never ends fails the Accepted check instead of hanging.
    splash.timer1()->setInterval(1);  // the fade itself switches to 10 ms steps
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &splash, &QDialog::reject);
    guard.start(5000);
    EXPECT_EQ(splash.exec(), QDialog::Accepted);
    EXPECT_EQ(splash.fader().counter_time(), 130);
}

}  // namespace
}  // namespace zark::ketravon
