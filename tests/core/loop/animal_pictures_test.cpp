// The animal pictures of the three axes: which file each animal, view and
// axis reads, the messages when a pair is missing, and reading real pictures.
#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include "loop/animal_pictures.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "core/control_store.h"
#include "ui/control_table.h"

namespace zark {
namespace {

// Each row gives an animal index, a view and an axis, and the file that should be read for them.
// Combinations outside the mapped set (animal 5 with view 2, animal 10, animal -1) give an empty
// name instead of failing. Turtle (0) with view 0 reads the front picture on axis 0 and the side
// picture on axes 1 and 2, but with view 1 axis 1 reads the front picture.
TEST(AnimalPictures, FilesByAnimalViewAndAxis) {
    struct Case {
        int animal, view, axis;
        const char* file;
    };
    const Case cases[] = {{0, 0, 0, "turtle_front.png"}, {0, 0, 1, "turtle_side.png"},  {0, 0, 2, "turtle_side.png"},
                          {0, 1, 1, "turtle_front.png"}, {1, 0, 0, "badger_side.png"},  {1, 1, 2, "badger_front.png"},
                          {3, 1, 0, "vulture_flying_front.png"},                         {4, 1, 1, "face.png"},
                          {7, 0, 2, "Corm1.png"},        {8, 1, 0, "Corm2.png"},        {9, 2, 1, "BLT_back.png"},
                          {5, 2, 0, ""},                 {10, 0, 0, ""},                {-1, 0, 0, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(animal_picture_file(c.animal, c.view, c.axis), c.file) << c.animal << "/" << c.view << "/" << c.axis;
    // The alpha partner puts "_alpha" before the extension; the reading test below uses this to
    // write a matching alpha file next to each colour picture.
    EXPECT_EQ(alpha_picture_file("BLT_back.png"), "BLT_back_alpha.png");
}

// The strings are matched exactly. For animals 6 and 7 this includes the single letter after
// "image", which changes with view and axis, and the animal named in the message.
TEST(AnimalPictures, MessagesTellTheBaboonAndCormorantAxesApart) {
    EXPECT_EQ(animal_picture_message(0, 1, 2), "Could not open or find turtle image");
    EXPECT_EQ(animal_picture_message(3, 0, 0), "Could not open or find vulture image");
    EXPECT_EQ(animal_picture_message(6, 0, 0), "Could not open or find baboon imagea");
    EXPECT_EQ(animal_picture_message(6, 1, 1), "Could not open or find baboon imaged");
    EXPECT_EQ(animal_picture_message(7, 1, 2), "Could not open or find corm1 imageu");
    EXPECT_EQ(animal_picture_message(7, 0, 1), "Could not open or find baboon imager");
    EXPECT_EQ(animal_picture_message(9, 2, 0), "Could not open or find BLT image");
}

// Both badger pictures, 4 rows by 6 columns, are written with their alpha partners, so the call
// for animal 1 finds every file it asks for.
TEST(AnimalPictures, ReadsThePairsAndReportsAMissingOne) {
    test::TempFolder dir{"zark_animals"};
    const cv::Mat colour(4, 6, CV_8UC3, cv::Scalar(10, 20, 30));
    const cv::Mat alpha(4, 6, CV_8UC4, cv::Scalar(1, 2, 3, 4));
    for (const char* name : {"badger_side.png", "badger_front.png"}) {
        ASSERT_TRUE(cv::imwrite((dir / name).string(), colour));
        ASSERT_TRUE(cv::imwrite((dir / alpha_picture_file(name)).string(), alpha));
    }
    ControlStore controls{control_table(), polled_controls()};
    test::ScriptedUi ui;
    controls.set_checked("display_axis_shapes_cb", true);
    // The x picture keeps three channels, the y alpha picture keeps four, and the z picture has
    // the 6 columns written above. No message is shown, and the shapes box stays ticked.
    EXPECT_TRUE(load_animal_pictures(controls, ui, dir.path(), 1, 0, 1, 0));
    EXPECT_EQ(imagex_ptr.channels(), 3);
    EXPECT_EQ(imagey_a_ptr.channels(), 4) << "the alpha picture keeps its alpha channel";
    EXPECT_EQ(imagez_ptr.cols, 6);
    EXPECT_TRUE(ui.of_kind("message").empty());
    EXPECT_TRUE(controls.checked("display_axis_shapes_cb"));

    // The penguin is missing: every axis says so and "Display shapes" is switched off.
    EXPECT_FALSE(load_animal_pictures(controls, ui, dir.path(), 5, 0, 0, 1));
    // Animal 5 has no files in the folder, so each of the three axes adds its own message. The x
    // picture is left empty, and the shapes check box is both unticked and disabled.
    EXPECT_EQ(ui.of_kind("message").size(), 3u);
    EXPECT_EQ(ui.of_kind("message")[0].text, "Could not open or find penguin image");
    EXPECT_TRUE(imagex_ptr.empty());
    EXPECT_FALSE(controls.checked("display_axis_shapes_cb"));
    EXPECT_FALSE(controls.at("display_axis_shapes_cb").enabled);
}

}  // namespace
}  // namespace zark
