/*
 * Checks create_2d_colourscheme_array, which stores three ints per colour in blue, green, red
 * order and copies colours below colourscheme_2d_array_limit into colourscheme_2d_array_defaults.
 * Both tests change these shared globals.
 */
#include <gtest/gtest.h>

#include "display2d/colour_scheme.h"
#include "display2d/state.h"

namespace zark {
namespace {

TEST(ColourScheme2d, DefaultsAreStoredBlueGreenRed) {
    // Filling with -1 makes any entry the call leaves untouched, or writes past the scheme, show
    // up in the checks.
    colourscheme_2d_array.fill(-1);
    colourscheme_2d_array_defaults.fill(-1);
    colourscheme_2d_array_limit = 113;
    create_2d_colourscheme_array();
    struct Case {
        int colour, blue, green, red;
    };
    const Case cases[] = {{0, 0, 0, 200}, {1, 0, 200, 0}, {2, 200, 0, 0}, {75, 170, 210, 90}, {112, 255, 255, 255}};
    for (const auto& c : cases) {
        EXPECT_EQ(colourscheme_2d_array[3 * c.colour], c.blue) << c.colour;
        EXPECT_EQ(colourscheme_2d_array[3 * c.colour + 1], c.green) << c.colour;
        EXPECT_EQ(colourscheme_2d_array[3 * c.colour + 2], c.red) << c.colour;
    }
    EXPECT_EQ(colourscheme_2d_array[3 * 113], -1);  // nothing written past the scheme
    EXPECT_EQ(colourscheme_2d_array_defaults[3 * 112 + 2], 255);
    EXPECT_EQ(colour_scheme_2d_name(0), "Acc X");
    EXPECT_EQ(colour_scheme_2d_name(110), "");
    EXPECT_EQ(colour_scheme_2d_name(113), "");
}

TEST(ColourScheme2d, DefaultsCopyOnlyUpToTheLimit) {
    colourscheme_2d_array_defaults.fill(-1);
    colourscheme_2d_array_limit = 2;
    create_2d_colourscheme_array();
    EXPECT_EQ(colourscheme_2d_array_defaults[5], 0);    // colour 1's red
    EXPECT_EQ(colourscheme_2d_array_defaults[6], -1);   // colour 2 not copied
    // The limit goes back to 113 so that later tests using the shared global see the full scheme.
    colourscheme_2d_array_limit = 113;
}

}  // namespace
}  // namespace zark
