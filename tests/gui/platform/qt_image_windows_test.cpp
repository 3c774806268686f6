// Image windows on real Qt widgets: the picture shown is the caller's pixels
// (row padding skipped, a copy kept), presses come back in the picture's own
// pixel places at any window size, and a window the user or the handler
// closes is gone without a fault.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "platform/qt/qt_image_windows.h"

namespace zark {
namespace {

// A 40 x 20 picture: blue rises with x, green with y, red marks the padding.
struct Picture {
    // Each row takes 40 × 3 = 120 pixel bytes plus 9 padding bytes, 129 in all, so row y starts at
    // byte y × 129.
    static constexpr int width = 40, height = 20;
    static constexpr std::size_t stride = width * 3 + 9;
    // Every byte starts at 255 and the loop below writes only pixel bytes, so the padding stays
    // 255; if it were read as a pixel, its red would show as 255 rather than 0.
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(stride * height, 255);
    Picture() {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                std::uint8_t* p = &bytes[std::size_t(y) * stride + std::size_t(x) * 3];
                // Bytes run blue, green, red: x × 6 peaks at 234 and y × 12 at 228, both within a
                // byte.
                p[0] = std::uint8_t(x * 6);
                p[1] = std::uint8_t(y * 12);
                p[2] = 0;
            }
        }
    }
    // The image only points into `bytes`; with a temporary Picture, as in the later tests, the
    // pointer lives only until the end of the full expression.
    BgrImage image() const { return BgrImage{width, height, stride, bytes.data()}; }
};

TEST(QtImageWindows, ShowsACopyOfTheCallersPixels) {
    QtImageWindows windows;
    Picture picture;
    ASSERT_TRUE(windows.show("Pixels", picture.image()));
    // Every byte is zeroed after show, so the blue and green checked below can come only from
    // pixels the window took while showing.
    picture.bytes.assign(picture.bytes.size(), 0);  // the window kept its own copy
    ImageWindowWidget* window = windows.window("Pixels");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Pixels");
    const QImage& shown = window->picture();
    ASSERT_EQ(shown.size(), QSize(40, 20));
    // Corners and one bottom-row point, e.g. (39, 19) must read blue 234, green 228 and red 0.
    for (const QPoint at : {QPoint(0, 0), QPoint(39, 0), QPoint(5, 19), QPoint(39, 19)}) {
        const QColor c = shown.pixelColor(at);
        EXPECT_EQ(c.blue(), at.x() * 6) << at.x() << "," << at.y();
        EXPECT_EQ(c.green(), at.y() * 12) << at.x() << "," << at.y();
        EXPECT_EQ(c.red(), 0) << "padding bytes shown at " << at.x() << "," << at.y();
    }
    // The window paints it: a grab of the drawing area at the picture's size.
    QApplication::processEvents();
    // The grab is the widget's own painting, so a 40 × 20 result means the window opens at the
    // picture's size.
    const QImage grabbed = window->grab().toImage();
    EXPECT_EQ(grabbed.size(), QSize(40, 20));
    EXPECT_EQ(grabbed.pixelColor(39, 19).blue(), 39 * 6);
}

TEST(QtImageWindows, PressesComeBackInThePicturesPlacesAtAnySize) {
    struct Case {
        int window_w, window_h;
        QPoint press;
        Qt::MouseButton button;
        Qt::KeyboardModifiers held;
        int x, y;
        ClickButton expected;
    };
    // The expected places match the press scaled by picture size over window size and rounded
    // down, each axis on its own: 41 × 40 ÷ 80 = 20.5 gives 20, 399 × 40 ÷ 400 gives 39, and on
    // the half-size window 10 × 2 gives 20.
    const Case cases[] = {
        {40, 20, {0, 1}, Qt::LeftButton, Qt::NoModifier, 0, 1, ClickButton::left},  // (0, 0) is the centre to QTest
        {40, 20, {39, 19}, Qt::RightButton, Qt::ControlModifier, 39, 19, ClickButton::right},
        {80, 40, {79, 39}, Qt::LeftButton, Qt::ShiftModifier, 39, 19, ClickButton::left},
        {80, 40, {41, 3}, Qt::MiddleButton, Qt::AltModifier, 20, 1, ClickButton::middle},
        {20, 10, {10, 5}, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, 20, 10, ClickButton::left},
        {400, 20, {399, 10}, Qt::LeftButton, Qt::NoModifier, 39, 10, ClickButton::left},
    };
    QtImageWindows windows;
    std::vector<ImageClick> got;
    // The listener is registered by name before any window of that name exists.
    windows.on_click("Clicks", [&](const ImageClick& c) { got.push_back(c); });
    ASSERT_TRUE(windows.show("Clicks", Picture().image()));
    for (const Case& c : cases) {
        ASSERT_TRUE(windows.resize("Clicks", c.window_w, c.window_h));
        ImageWindowWidget* window = windows.window("Clicks");
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->size(), QSize(c.window_w, c.window_h));
        // Cleared each case so that exactly one report per press is checked.
        got.clear();
        QTest::mouseClick(window, c.button, c.held, c.press);
        ASSERT_EQ(got.size(), 1u) << c.window_w << "x" << c.window_h;
        EXPECT_EQ(got[0].x, c.x) << c.window_w << "x" << c.window_h << " at " << c.press.x();
        EXPECT_EQ(got[0].y, c.y) << c.window_w << "x" << c.window_h << " at " << c.press.y();
        EXPECT_EQ(got[0].button, c.expected);
        EXPECT_EQ(got[0].ctrl, c.held.testFlag(Qt::ControlModifier));
        EXPECT_EQ(got[0].shift, c.held.testFlag(Qt::ShiftModifier));
        EXPECT_EQ(got[0].alt, c.held.testFlag(Qt::AltModifier));
    }
}

TEST(QtImageWindows, RefusesUnfitPicturesAndSizes) {
    QtImageWindows windows;
    const std::uint8_t pixels[12] = {};
    // A stride of 5 cannot hold 2 pixels of 3 bytes, and a null pointer has no pixels; neither
    // opens a window.
    EXPECT_FALSE(windows.show("Bad", BgrImage{2, 2, 5, pixels}));
    EXPECT_FALSE(windows.show("Bad", BgrImage{2, 2, 6, nullptr}));
    EXPECT_FALSE(windows.is_open("Bad"));
    EXPECT_FALSE(windows.resize("Bad", 10, 10)) << "no window of that name";
    // Two rows of stride 6 fill exactly the 12 bytes given.
    ASSERT_TRUE(windows.show("Bad", BgrImage{2, 2, 6, pixels}));
    EXPECT_FALSE(windows.resize("Bad", 0, 10));
    // A zero width is refused even while a window of that name is open, and the 2 × 2 picture
    // stays.
    EXPECT_FALSE(windows.show("Bad", BgrImage{0, 2, 6, pixels}));
    EXPECT_EQ(windows.window("Bad")->picture().size(), QSize(2, 2)) << "a refused picture replaced the shown one";
}

TEST(QtImageWindows, ClosedWindowsGoAndTheListenerStays) {
    QtImageWindows windows;
    int clicks = 0;
    windows.on_click("Closing", [&](const ImageClick&) {
        ++clicks;
        // The window is closed from inside its own click report.
        windows.close("Closing");  // the handler closes its own window
    });
    ASSERT_TRUE(windows.show("Closing", Picture().image()));
    QTest::mouseClick(windows.window("Closing"), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    // Lets any events the close left queued run before the window is checked.
    QApplication::processEvents();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(windows.is_open("Closing"));
    windows.close("Closing");  // closing twice does nothing

    ASSERT_TRUE(windows.show("Closing", Picture().image()));
    ASSERT_TRUE(windows.is_open("Closing"));
    // Closing the widget directly, not through `windows`, must still leave the name closed.
    windows.window("Closing")->close();  // as the frame's close button does
    QApplication::processEvents();
    EXPECT_FALSE(windows.is_open("Closing"));
    ASSERT_TRUE(windows.show("Closing", Picture().image()));
    QTest::mouseClick(windows.window("Closing"), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(clicks, 2) << "the listener is kept across a close and a new show";

    // An empty function clears the listener for that name.
    windows.on_click("Closing", {});
    ASSERT_TRUE(windows.show("Closing", Picture().image()));
    QTest::mouseClick(windows.window("Closing"), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(clicks, 2) << "an empty listener stops the clicks";
}

}  // namespace
}  // namespace zark
