/*
 * These tests check how picture_file resolves a name. A file in the working folder wins over one
 * in its assets subfolder. When neither holds a regular file, the result is the working-folder
 * path. Each test gets a fresh temporary folder with an assets subfolder, and the folder is
 * deleted afterwards.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/picture_files.h"

namespace zark {
namespace {

class PictureFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The random seed and test name keep separate tests from sharing a folder.
        folder_ = std::filesystem::temp_directory_path() /
                  ("zark_pictures_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears leftovers from a run that never reached TearDown.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "assets");
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    void touch(const std::filesystem::path& p) { std::ofstream(p) << "x"; }
    std::filesystem::path folder_;
};

TEST_F(PictureFiles, WorkingFolderFirstThenAssets) {
    touch(folder_ / "assets" / "capture.bmp");
    EXPECT_EQ(picture_file("capture.bmp", folder_), folder_ / "assets" / "capture.bmp");
    touch(folder_ / "capture.bmp");
    EXPECT_EQ(picture_file("capture.bmp", folder_), folder_ / "capture.bmp");
}

TEST_F(PictureFiles, MissingEverywhereGivesTheWorkingFolderName) {
    std::filesystem::create_directories(folder_ / "assets" / "capture2.bmp");  // a folder is not a picture
    EXPECT_EQ(picture_file("capture2.bmp", folder_), folder_ / "capture2.bmp");
}

}  // namespace
}  // namespace zark
