// The instance axis captions prepared when the instance system is switched on.
#include <gtest/gtest.h>

#include <string>

#include "core/display_state.h"
#include "view3d/axis_captions.h"
#include "view3d/stroke_font.h"
#include "view3d/view_switch.h"

namespace zark {
namespace {

// The text a caption holds, read back glyph by glyph against the font's
// mapping of the expected text.
void expect_caption(const CaptionTable& table, int k, const std::string& text, const char* list) {
    // caption(k) gives a glyph row whose first entry is the glyph count and whose following
    // entries are font codes. Text longer than the table's slots is cut to the slots, so "Geomag
    // vectorial sum smooth" (27 characters) is expected as its first 24 in the 24-slot 3D
    // histogram table.
    const auto c = table.caption(k);
    // An empty row means the table has no caption at index k.
    ASSERT_FALSE(c.empty()) << list << " caption " << k << " missing";
    const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(table.slots));
    ASSERT_EQ(c[0], static_cast<std::int32_t>(n)) << list << " caption " << k << " \"" << text << "\"";
    for (std::size_t i = 0; i < n; ++i)
        EXPECT_EQ(c[i + 1], convert_ascii_to_font(static_cast<unsigned char>(text[i])))
            << list << " caption " << k << " character " << i;
}

// The captions are reset to empty and the flag to off first, so any caption found afterwards must
// have been prepared by the switch itself.
TEST(AxisCaptions, SwitchingTheSystemOnPreparesEveryList) {
    axis_captions() = AxisCaptions{};
    opengl_new_system_enable = false;
    enable_new_3d_system();
    ASSERT_TRUE(opengl_new_system_enable);
    const AxisCaptions& a = axis_captions();

    struct Case {
        const char* list;
        const CaptionTable* table;
        int count, slots, k;
        std::string text;
    };
    // Each case names a table, its expected caption count and slot count, one index k into it and
    // the text expected there.
    const Case cases[] = {
        {"1D/2D histogram", &a.hist_1d2d, 52, 39, 5, "Accel X smooth"},
        {"1D/2D histogram", &a.hist_1d2d, 52, 39, 37, "Geomag vectorial sum smooth"},
        {"1D/2D histogram", &a.hist_1d2d, 52, 39, 49, "PPAM Smoothed"},
        {"1D/2D histogram", &a.hist_1d2d, 52, 39, 50, "Time"},
        {"1D/2D histogram", &a.hist_1d2d, 52, 39, 51, "Consecutiveness of nodes"},
        {"3D histogram", &a.hist_3d, 48, 24, 37, "Geomag vectorial sum smo"},  // cut to 24
        {"3D histogram", &a.hist_3d, 48, 24, 47, "Light level"},
        {"XYZ colour", &a.dotplot_colour_3d, 51, 33, 5, "Accel X smoothed"},
        {"XYZ colour", &a.dotplot_colour_3d, 51, 33, 48, "Climb rate"},
        {"XYZ colour", &a.dotplot_colour_3d, 51, 33, 50, "Time"},
        {"X/XY colour", &a.dotplot_colour_1d2d, 50, 33, 48, "Marked Events"},
        {"ball colour", &a.ball_colour, 49, 33, 48, "Time"},
        {"orientation axes", &a.orientation_axes, 6, 24, 3, "- Y"},
        {"housings", &a.orientation_housings, 4, 24, 1, "Drelvin V1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.table->count(), c.count) << c.list;
        EXPECT_EQ(c.table->slots, c.slots) << c.list;
        expect_caption(*c.table, c.k, c.text, c.list);
    }
    // Index 48 equals the 3D histogram's count of 48, one past its last caption.
    EXPECT_TRUE(a.hist_3d.caption(48).empty()) << "no caption past the end";

    // The same call toggles the flag, so a second call switches the system off.
    enable_new_3d_system();  // and off again
    EXPECT_FALSE(opengl_new_system_enable);
}

}  // namespace
}  // namespace zark
