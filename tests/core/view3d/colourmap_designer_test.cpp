// The colour-map designer in the view through the headless input harness:
// opening it starts the colours at 192, a stop control is hovered and
// grabbed, the wheel on a control moves its colour bar, the five buttons, and
// naming a map with the on-screen keyboard.
#include <gtest/gtest.h>

#include <string>

#include "app/per_load_parts.h"
#include "core/control_store.h"
#include "core/per_load_arrays.h"
#include "support/input_harness.h"
#include "ui/control_table.h"
#include "view3d/colourmap_designer.h"
#include "view3d/per_load_arrays.h"
#include "view3d/state.h"
#include "vis/colour_maps.h"
#include "vis/state.h"

namespace zark {
namespace {

using test::InputHarness;

// Puts every designer global these tests read or write back to its closed state, including each
// designer button's ready flag through its pointer. The constructor and the destructor both call
// it, because this state is global and would otherwise carry over from one test to the next.
void reset_designer_state() {
    which_3d_enable_colourmap_designer = 0;
    which_3d_colourmap_controls_hold = false;
    which_3d_colourmap_controls_val_selected = 0;
    which_3d_colourmap_controls_val = 0;
    which_3d_colourmap_controls_ready = false;
    which_3d_colourmap_designer_name_map_selected = 0;
    which_3d_colourmap_designer_show_custom_maps_selected = 0;
    which_3d_colourname_name_chars_ctr = 0;
    which_3d_colourmap_designer_name_map_key_ready = false;
    for (const DesignerButton& b : designer_buttons()) *b.ready = false;
    colourmap_name_set = 0;
    colourmaps_global_count = 0;
    which_3d_engaged = 0;
}

// Builds the per-load arrays with every size symbol at 4 and places the 21 controls as 7 stops of
// 3. Stop k's red control sits at y 0.6, its green at 0.55 and its blue at 0.5, all at the stop's
// x. Every colour value starts at 192.
class DesignerPanel : public ::testing::Test {
protected:
    DesignerPanel() {
        reset_designer_state();
        reset_colour_map_bank();
        main_controls().reset_to_start();
        SizeSymbols s;
        s.E = s.V = s.T = s.B = s.F = s.D = s.G = 4;
        s.burst = s.splits = s.values = s.image_width = s.channels = s.marker_channels = 4;
        // A null result from allocate is taken as success; anything else fails the test before the
        // spans are read.
        EXPECT_EQ(per_load_arena().allocate(program_per_load_table(), s, {}), nullptr);
        places = per_load_arena().get<float>(view3d_arrays::which_3d_colourmap_buttons_locations);
        values = per_load_arena().get<std::int32_t>(view3d_arrays::which_3d_colourmap_buttons_value_0_255);
        // The stops where a load puts them: stop k at x = k / 6 x 4 - 2.
        for (int k = 0; k <= 6; ++k) {
            // Worked values: k = 0 gives x = −2, k = 3 gives 0 and k = 6 gives 2, so the stops
            // span the view four units wide.
            const float x = static_cast<float>(k) / 6.0f * 4.0f - 2.0f;
            const float row[6] = {x, 0.6f, x, 0.55f, x, 0.5f};
            std::copy(row, row + 6, places.begin() + 6 * k);
        }
        std::fill(values.begin(), values.end(), 192);
    }
    // Releasing the arena here lets the next test's allocate start from an empty arena.
    ~DesignerPanel() override {
        reset_designer_state();
        reset_colour_map_bank();
        per_load_arena().release();
        main_controls().reset_to_start();
    }
    // Pixel of control j (1 … 21).
    PixelPoint control(int j) const {
        // Control j's x and y are the (j−1)th pair in places. For example, j = 5 reads places[8]
        // and places[9], which is stop index 1's green control at x = 1/6·4 − 2 ≈ −1.33 and y =
        // 0.55.
        return h.pixel_of_view(places[static_cast<std::size_t>(2 * (j - 1))], places[static_cast<std::size_t>(2 * j - 1)]);
    }
    void click_view(double xv, double yv) {
        const PixelPoint p = h.pixel_of_view(xv, yv);
        h.click(kLeftButton, p.x, p.y);
    }
    // Keyboard cells are 0.2 view units square, and this clicks a cell's centre. For example,
    // key(9, 2) clicks x = −2 + 1.8 + 0.1 = −0.1 and y = 0.45 − 0.4 − 0.1 = −0.05.
    void key(int column, int row) { click_view(-2.0 + 0.2 * column + 0.1, 0.45 - 0.2 * row - 0.1); }
    int bar(std::string_view name) const { return main_controls().value(name); }
    InputHarness h;  // 900 × 600: 200 pixels per view unit
    std::span<float> places;
    std::span<std::int32_t> values;
};

// The bars and values are first set away from 192, so finding 192 afterwards shows that opening
// the designer set them. The instance is added first so that the opening click can be seen to
// disengage it.
TEST_F(DesignerPanel, OpeningItStartsEveryColourAt192AndDisengages) {
    for (const std::string& b : colour_bar_names()) main_controls().set_value(b, 10);
    std::fill(values.begin(), values.end(), 5);
    h.add_instance(2, 0.0, -0.8);
    const PixelPoint at = h.centre_of("which_3d_bkgd5_ready");
    h.click(kLeftButton, at.x, at.y);
    ASSERT_EQ(which_3d_enable_colourmap_designer, 1);
    EXPECT_EQ(which_3d_engaged, 0);
    for (const std::string& b : colour_bar_names()) EXPECT_EQ(bar(b), 192) << b;
    for (int j = 0; j < kDesignerControls; ++j) EXPECT_EQ(values[static_cast<std::size_t>(j)], 192) << j;
}

TEST_F(DesignerPanel, AStopControlIsHoveredGrabbedAndReleased) {
    which_3d_enable_colourmap_designer = 1;
    const PixelPoint c5 = control(5);  // green of stop 2
    h.move(c5.x, c5.y);
    EXPECT_EQ(which_3d_colourmap_controls_val, 5);
    EXPECT_TRUE(which_3d_colourmap_controls_ready);
    h.click(kLeftButton, c5.x, c5.y);
    EXPECT_TRUE(which_3d_colourmap_controls_hold);
    EXPECT_EQ(which_3d_colourmap_controls_val_selected, 5);
    // Held, the stop follows the pointer and its position bar moves.
    h.move_view(-1.0, 0.55);
    // places[8] is control 5's x, so the held control has followed the pointer to x = −1.
    EXPECT_FLOAT_EQ(places[8], -1.0f);
    EXPECT_EQ(bar("opengl_colourmap_horiz_track1"), 249);
    // The control has moved, so its pixel is looked up again before the releasing click.
    const PixelPoint now = control(5);
    h.click(kLeftButton, now.x, now.y);
    EXPECT_FALSE(which_3d_colourmap_controls_hold);
    EXPECT_EQ(which_3d_colourmap_controls_val_selected, 0);
    // Away from every control nothing is hovered.
    h.move_view(0.0, -1.0);
    EXPECT_EQ(which_3d_colourmap_controls_val, 0);
    EXPECT_FALSE(which_3d_colourmap_controls_ready);
}

TEST_F(DesignerPanel, TheWheelOnAControlMovesItsColourBar) {
    which_3d_enable_colourmap_designer = 1;
    struct Case {
        int control;
        int notches;
        std::uint32_t mods;
        int start, want;
        const char* bar;
    };
    // One notch moves a colour by 1, or by 10 with Ctrl, and the result is held to 0…255. For
    // example, 192 + 10 = 202, 230 + 50 is held at 255 and 12 − 30 is held at 0. Control c belongs
    // to stop (c−1)/3 + 1, so control 8 is stop 3's green and control 4 is stop 2's red.
    for (const Case& c : {Case{1, 1, 0, 192, 193, "opengl_colourmap_red_slider_1"},
                          Case{8, -2, 0, 192, 190, "opengl_colourmap_green_slider_3"},
                          Case{21, 1, kCtrlKey, 192, 202, "opengl_colourmap_blue_slider_7"},
                          Case{3, 5, kCtrlKey, 230, 255, "opengl_colourmap_blue_slider_1"},
                          Case{4, -3, kCtrlKey, 12, 0, "opengl_colourmap_red_slider_2"}}) {
        // The starting value is written before hovering, so the wheel steps from a known number.
        values[static_cast<std::size_t>(c.control - 1)] = c.start;
        const PixelPoint p = control(c.control);
        // The pointer is moved onto the control first so that it is the hovered one when the wheel
        // turns.
        h.move(p.x, p.y);
        h.wheel(c.notches, p.x, p.y, c.mods);
        EXPECT_EQ(values[static_cast<std::size_t>(c.control - 1)], c.want) << c.bar;
        EXPECT_EQ(bar(c.bar), c.want) << c.bar;
    }
}

TEST_F(DesignerPanel, StoreButtonStoresTheDesignersMapUnderTheBoxsName) {
    which_3d_enable_colourmap_designer = 1;
    colour_map_designer() = designer_block_from_bars(main_controls());
    main_controls().set_text("opengl_colourmap_maps_tb", "Sunset");
    // The store button is at y 0.95. Storing appends the map under the box's name, which makes
    // four maps, with the new one at index 3. The box's text then returns to "User defined name".
    click_view(kDesignerButtonX, 0.95);
    EXPECT_EQ(colour_map_names(main_controls()).back(), "Sunset");
    EXPECT_EQ(colourmaps_global_count, 4);
    EXPECT_EQ(main_controls().text("opengl_colourmap_maps_tb"), "User defined name");
    EXPECT_EQ(colourmap_block(3), designer_block_from_bars(main_controls()));
    // "Show custom maps" flips its toggle.
    click_view(kDesignerButtonX, 0.63);
    EXPECT_EQ(which_3d_colourmap_designer_show_custom_maps_selected, 1);
    click_view(kDesignerButtonX, 0.63);
    EXPECT_EQ(which_3d_colourmap_designer_show_custom_maps_selected, 0);
}

TEST_F(DesignerPanel, NamingAMapWithTheOnScreenKeyboard) {
    which_3d_enable_colourmap_designer = 1;
    // "Set map name" opens the keyboard with an empty name.
    click_view(kDesignerButtonX, 0.71);  // "Set map name"
    ASSERT_EQ(which_3d_colourmap_designer_name_map_selected, 1);
    EXPECT_EQ(which_3d_colourname_name_chars_ctr, 0);
    key(2, 1);  // D
    key(2, 0);  // E
    key(7, 2);  // "-", stored as "_"
    key(9, 1);  // space
    key(0, 0);  // Q
    // Del drops the last typed character, so "DE_ Q" becomes "DE_ ".
    key(8, 2);  // Del removes the Q
    EXPECT_EQ(typed_map_name(), "DE_ ");
    // The column and row of the last key pressed are kept, here Del at (8, 2).
    EXPECT_EQ(which_3d_colourmap_name_x, 8);
    EXPECT_EQ(which_3d_colourmap_name_y, 2);
    // Ent copies the typed name into the maps text box and marks a name as set.
    key(9, 2);  // Ent
    EXPECT_EQ(main_controls().text("opengl_colourmap_maps_tb"), "DE_ ");
    EXPECT_EQ(colourmap_name_set, 1);

    // At most 25 characters; Del on an empty name does nothing.
    click_view(kDesignerButtonX, 0.71);
    ASSERT_EQ(which_3d_colourmap_designer_name_map_selected, 1);
    key(8, 2);
    EXPECT_EQ(which_3d_colourname_name_chars_ctr, 0);
    // Thirty presses along the top row repeat QWERTYUIOP, but only the first kMapNameMaxChars (25)
    // are kept.
    for (int i = 0; i < 30; ++i) key(i % 10, 0);
    EXPECT_EQ(which_3d_colourname_name_chars_ctr, kMapNameMaxChars);
    EXPECT_EQ(typed_map_name(), "QWERTYUIOPQWERTYUIOPQWERT");
}

// With an instance engaged, neither a stop control nor the store button reacts to the pointer.
TEST_F(DesignerPanel, NothingOfThePanelIsHoveredWithAnInstanceEngaged) {
    which_3d_enable_colourmap_designer = 1;
    h.add_instance(2, 0.0, -0.8);
    ASSERT_NE(which_3d_engaged, 0);
    const PixelPoint c5 = control(5);
    h.move(c5.x, c5.y);
    EXPECT_EQ(which_3d_colourmap_controls_val, 0);
    const PixelPoint store = h.pixel_of_view(kDesignerButtonX, 0.95);
    h.move(store.x, store.y);
    EXPECT_FALSE(which_3d_colourmap_designer_store_map_ready);
}

TEST(DesignerTexts, MessageKeysAndHoverCard) {
    // Without a name the message asks for one. With a name, the name is shown in parentheses, and
    // a true last argument adds the hint to deselect the visual.
    EXPECT_EQ(designer_message(false, "x", false), "Click Set map name and then Store current map to save");
    EXPECT_EQ(designer_message(true, "Dusk", true), "Click Store current map to save (Dusk) Deselect visual to adjust");
    const std::int32_t v[21] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
    // The card shows the whole stop holding the control. Control 5 lies in stop 2, whose values
    // v[3], v[4] and v[5] are 4, 5 and 6.
    EXPECT_EQ(designer_hover_card(5, v), (std::array<std::string, 4>{"Red:   4", "Green: 5", "Blue:  6", "(0 - 255 max)"}));
    struct Key {
        int column, row;
        std::optional<char> c;
    };
    // Del (8, 2) and Ent (9, 2) type no character, and column 10 lies outside the keyboard.
    for (const Key& k : {Key{0, 0, 'Q'}, Key{9, 0, 'P'}, Key{8, 1, 'L'}, Key{9, 1, ' '}, Key{7, 2, '_'},
                         Key{8, 2, std::nullopt}, Key{9, 2, std::nullopt}, Key{10, 0, std::nullopt}})
        EXPECT_EQ(keyboard_key_char(k.column, k.row), k.c) << k.column << "," << k.row;
    EXPECT_EQ(keyboard_key_at(-1.95, 0.40), (std::array<int, 2>{0, 0}));
    EXPECT_EQ(keyboard_key_at(-0.05, -0.10), (std::array<int, 2>{9, 2}));
    // The keyboard's right edge is x = 0 and its top is y = 0.45, so points just beyond either
    // edge find no key.
    EXPECT_FALSE(keyboard_key_at(0.01, 0.4).has_value());
    EXPECT_FALSE(keyboard_key_at(-1.0, 0.46).has_value());
}

}  // namespace
}  // namespace zark
