// The capture image made from the framebuffer's bytes and its TIFF file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "core/control_store.h"
#include "export/image_capture.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "ui/control_table.h"

namespace zark {
namespace {

// Framebuffer bytes (RGB, bottom row first) where pixel (x, row) holds
// (x, row, 10 + x + row), row counted from the bottom.
std::vector<std::uint8_t> bottom_first(int w, int h) {
    std::vector<std::uint8_t> p;
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            p.push_back(static_cast<std::uint8_t>(x));
            p.push_back(static_cast<std::uint8_t>(row));
            p.push_back(static_cast<std::uint8_t>(10 + x + row));
        }
    return p;
}

// Checks the vertical flip and the channel swap together. With h = 3, image row 0 shows
// framebuffer row 2, so the pixel at x = 1, y = 0 must read blue 13, green 2 and red 1.
TEST(CaptureImage, TopRowFirstInBlueGreenRedOrder) {
    const int w = 5, h = 3;
    const cv::Mat image = capture_image_from_pixels(bottom_first(w, h), w, h);
    ASSERT_EQ(image.cols, w);
    ASSERT_EQ(image.rows, h);
    ASSERT_EQ(image.type(), CV_8UC3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Image rows count from the top and framebuffer rows from the bottom, so with h = 3
            // image row 0 is framebuffer row 2.
            const int row = h - 1 - y;  // the framebuffer row shown at image row y
            const cv::Vec3b bgr = image.at<cv::Vec3b>(y, x);
            EXPECT_EQ(bgr[2], x) << x << "," << y;
            EXPECT_EQ(bgr[1], row) << x << "," << y;
            EXPECT_EQ(bgr[0], 10 + x + row) << x << "," << y;
        }
}

TEST(CaptureImage, TooFewBytesOrNoSizeGiveNoImage) {
    // A 4x4 buffer holds 48 bytes. A 5x4 image would need 60, so each case either lacks bytes or
    // has no usable size.
    const std::vector<std::uint8_t> bytes = bottom_first(4, 4);
    struct Case {
        std::size_t bytes;
        int w, h;
        const char* what;
    } cases[] = {
        {bytes.size() - 1, 4, 4, "one byte short"},
        {bytes.size(), 5, 4, "wider than the pixels"},
        {bytes.size(), 0, 4, "no width"},
        {bytes.size(), 4, -1, "negative height"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(capture_image_from_pixels(std::span(bytes).first(c.bytes), c.w, c.h).empty()) << c.what;
}

// The fixture sets the save folder, the split name "seal7" and the counter "4" in the store. These
// fix the file name that the export tests expect.
struct ImageExport : ::testing::Test {
    test::TempFolder folder{"zark_capture"};
    test::ScriptedUi ui;
    ControlStore store{control_table(), polled_controls()};
    // An 8-pixel-wide image lets later checks tell a freshly written file from the 2-pixel-wide
    // one placed there beforehand.
    cv::Mat image = capture_image_from_pixels(bottom_first(8, 6), 8, 6);

    void SetUp() override {
        store.set_text("textBox3", folder.path().string());
        store.set_text("split_filename", "seal7");
        store.set_text("split_counter", "4");
    }
};

TEST_F(ImageExport, WritesTheTiffUnderTheSplitNameAndRaisesTheCounter) {
    store.set_checked("confirms", true);
    const ImageExportOutcome out = export_colour_opengl_image(ui, store, image);
    ASSERT_EQ(out.status, ImageExportStatus::written);
    // The name joins the split name, "_screenshot3D_", the counter and ".tif". The counter only
    // moves from 4 to 5 once the write succeeds.
    EXPECT_EQ(out.path, folder / "seal7_screenshot3D_4.tif");
    EXPECT_EQ(store.text("split_counter"), "5");
    const cv::Mat back = cv::imread(out.path.string(), cv::IMREAD_UNCHANGED);
    ASSERT_EQ(back.type(), CV_8UC3);
    // NORM_INF gives the largest difference over every byte, so 0.0 means the file read back
    // matches the image exactly.
    EXPECT_EQ(cv::norm(back, image, cv::NORM_INF), 0.0) << "a TIFF keeps every byte";
    const auto messages = ui.of_kind("message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Screenshot saved: " + out.path.string());
    // Only the image is left in the folder: the temporary file was renamed.
    int files = 0;
    // Counting every entry catches a leftover temporary file as well as the image.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.path())) ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(ImageExport, NoMessageWithoutConfirmations) {
    store.set_checked("confirms", false);
    EXPECT_EQ(export_colour_opengl_image(ui, store, image).status, ImageExportStatus::written);
    EXPECT_TRUE(ui.of_kind("message").empty());
}

TEST_F(ImageExport, AnExistingImageIsReplacedOnlyWhenTheUserAgrees) {
    const std::filesystem::path target = folder / "seal7_screenshot3D_4.tif";
    ASSERT_TRUE(cv::imwrite(target.string(), cv::Mat(2, 2, CV_8UC3, cv::Scalar(1, 2, 3))));
    // The scripted answers are used in order: No to the first overwrite question, then Yes to the
    // second.
    ui.yes_no_answers = {false, true};
    EXPECT_EQ(export_colour_opengl_image(ui, store, image).status, ImageExportStatus::declined);
    EXPECT_EQ(cv::imread(target.string()).cols, 2) << "the old image stays";
    EXPECT_EQ(store.text("split_counter"), "4");
    const auto questions = ui.of_kind("question");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text, "Overwrite existing raw bookmark file? " + target.string());
    EXPECT_EQ(export_colour_opengl_image(ui, store, image).status, ImageExportStatus::written);
    EXPECT_EQ(cv::imread(target.string()).cols, 8);
}

TEST_F(ImageExport, AnEmptyImageOrAnUnwritableFolderWritesNothing) {
    // An empty image stops before any file or folder is touched. The missing folder then makes the
    // write fail with one message shown and the counter still at 4.
    EXPECT_EQ(export_colour_opengl_image(ui, store, cv::Mat()).status, ImageExportStatus::empty);
    store.set_text("textBox3", (folder / "no such folder").string());
    EXPECT_EQ(export_colour_opengl_image(ui, store, image).status, ImageExportStatus::failed);
    EXPECT_EQ(ui.of_kind("message").size(), 1u) << "the failure is said";
    EXPECT_EQ(store.text("split_counter"), "4");
}

}  // namespace
}  // namespace zark
