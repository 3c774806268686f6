// The picture handed to an image window: which buffers are fit to show, and
// the views of a matrix and of a packed buffer, checked through the fake the
// other tests click on (padding at the row ends is skipped, not shown).
#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include "platform/image_window.h"
#include "support/fake_image_windows.h"

namespace zark {
namespace {

// A picture is valid only with a positive width and height, a non-null buffer and a stride of at
// least width times 3 bytes. For width 2 that is 6, so stride 5 fails while 8, with padding,
// passes.
TEST(BgrImage, OnlyAPositiveSizeWithABufferAndLongEnoughRowsIsValid) {
    const std::uint8_t pixels[64] = {};
    struct Case {
        int width, height;
        std::size_t stride;
        const std::uint8_t* data;
        bool valid;
    };
    const Case cases[] = {
        {2, 2, 6, pixels, true},   {2, 2, 8, pixels, true},   {2, 2, 5, pixels, false},
        {0, 2, 6, pixels, false},  {2, 0, 6, pixels, false},  {-1, 2, 6, pixels, false},
        {2, 2, 6, nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ((BgrImage{c.width, c.height, c.stride, c.data}.valid()), c.valid)
            << c.width << "x" << c.height << " stride " << c.stride;
    }
}

TEST(BgrImage, PackedBufferShorterThanItsSizeGivesNoPicture) {
    // 18 bytes fit a 2-by-3 view exactly, while a 3-by-3 view would need 27, so it gives no
    // picture.
    std::vector<std::uint8_t> packed(2 * 3 * 3);
    EXPECT_TRUE(bgr_image_of(packed, 2, 3).valid());
    EXPECT_FALSE(bgr_image_of(packed, 3, 3).valid());
    EXPECT_FALSE(bgr_image_of(packed, 0, 3).valid());
}

TEST(BgrImage, MatrixViewSkipsTheRowPaddingOfASubMatrix) {
    cv::Mat whole(4, 5, CV_8UC3, cv::Scalar(1, 2, 3));
    whole.at<cv::Vec3b>(1, 1) = cv::Vec3b(10, 20, 30);
    whole.at<cv::Vec3b>(2, 3) = cv::Vec3b(40, 50, 60);
    const cv::Mat part = whole(cv::Rect(1, 1, 3, 2));  // rows keep the whole's stride
    ASSERT_FALSE(part.isContinuous());

    test::FakeImageWindows windows;
    ASSERT_TRUE(windows.show("part", bgr_image_of(part)));
    const auto* shown = windows.find("part");
    ASSERT_NE(shown, nullptr);
    // Part pixel (0,0) is whole pixel (1,1), and part (2,1) is whole (3,2). Reading both shows
    // that the second row was taken one stride on, not right after the first row's last pixel.
    EXPECT_EQ(shown->width, 3);
    EXPECT_EQ(shown->height, 2);
    EXPECT_EQ(shown->pixel(0, 0), (std::array<int, 3>{10, 20, 30}));
    EXPECT_EQ(shown->pixel(2, 1), (std::array<int, 3>{40, 50, 60}));
    EXPECT_EQ(shown->pixel(1, 0), (std::array<int, 3>{1, 2, 3}));
}

TEST(FakeImageWindows, ClicksReachOnlyAnOpenWindowsListener) {
    test::FakeImageWindows windows;
    std::vector<ImageClick> got;
    windows.on_click("w", [&](const ImageClick& c) { got.push_back(c); });
    EXPECT_FALSE(windows.click("w", 1, 1)) << "no window yet";
    std::vector<std::uint8_t> packed(4 * 4 * 3, 7);
    // A 5-by-4 view needs 60 bytes but the buffer holds 48, so show refuses it. The listener
    // registered before any window existed still serves the window opened next.
    EXPECT_FALSE(windows.show("w", bgr_image_of(packed, 5, 4)));
    EXPECT_FALSE(windows.is_open("w")) << "an unfit picture opens nothing";
    ASSERT_TRUE(windows.show("w", bgr_image_of(packed, 4, 4)));
    EXPECT_TRUE(windows.click("w", 3, 2, ClickButton::right));
    windows.user_closes("w");
    // Once the user closes the window, clicks are refused again, so only the right click at (3, 2)
    // reached the listener.
    EXPECT_FALSE(windows.click("w", 0, 0));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].x, 3);
    EXPECT_EQ(got[0].y, 2);
    EXPECT_EQ(got[0].button, ClickButton::right);
}

}  // namespace
}  // namespace zark
