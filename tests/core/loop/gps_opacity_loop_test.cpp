// "Track opacity" on the GPS view's layout page: typing in it colours the GPS
// track again at once, the box's number becoming the colours' alpha (each
// file's plain colour with several files, the colour map's colours with
// "Col"); a text that is no number counts as 1.
#include "loop_fixture.h"

#include "gps/colours.h"
#include "gps/state.h"
#include "vis/instances.h"

namespace zark::test {
namespace {

class GpsOpacityLoop : public LoopTest {
protected:
    void SetUp() override {
        LoopTest::SetUp();
        RecordFormat f;
        choose_recording(f, 600, 1000);
        loop = std::make_unique<AnalysisLoop>(ports());
        ASSERT_EQ(loop->analysis_loop(), LoadOutcome::loaded);
    }
    void TearDown() override {
        loop.reset();
        clear_gps_colours();
        clear_gps_fixes();
        LoopTest::TearDown();
    }
    // Types into the box as the window reports it.
    void type(const char* text) {
        controls.set_text("gps_v_col_opacity_tb", text);
        loop->text_box_changed("gps_v_col_opacity_tb");
    }
    std::unique_ptr<AnalysisLoop> loop;
};

TEST_F(GpsOpacityLoop, TheBoxIsTheAlphaOfSeveralFilesPlainColours) {
    ASSERT_TRUE(controls.has("gps_v_col_opacity_tb"));
    EXPECT_EQ(controls.text("gps_v_col_opacity_tb"), "1.0");
    GpsFixes f;
    f.resize(6);
    f.slab = 3;
    f.file_counts = {3, 2};
    f.file_colour = {{255, 0, 0}, {0, 0, 255}};
    f.file_enabled = {1, 1};
    install_gps_fixes(std::move(f));
    struct Case {
        const char* typed;
        float alpha;
    };
    for (const Case& c : {Case{"0.4", 0.4f}, Case{"0", 0.0f}, Case{"abc", 1.0f}, Case{"0.75", 0.75f}}) {
        SCOPED_TRACE(c.typed);
        const std::int64_t before = gps_colour_rebuilds();
        type(c.typed);
        EXPECT_EQ(gps_colour_rebuilds(), before + 1) << "coloured again at once";
        const std::vector<float>& rgba = gps_track_colours();
        ASSERT_EQ(rgba.size(), 24u);
        for (std::size_t k = 0; k < 6; ++k) {
            EXPECT_FLOAT_EQ(rgba[4 * k], k < 3 ? 1.0f : 0.0f) << k;
            EXPECT_FLOAT_EQ(rgba[4 * k + 2], k < 3 ? 0.0f : 1.0f) << k;
            EXPECT_FLOAT_EQ(rgba[4 * k + 3], c.alpha) << k;
        }
    }
}

TEST_F(GpsOpacityLoop, TheBoxIsTheAlphaOfTheColourMapsColours) {
    GpsFixes f;
    f.resize(3);
    f.slab = 3;
    f.file_counts = {3};
    install_gps_fixes(std::move(f));
    controls.set_checked("opengl_gps_colour_by_cb", true);
    controls.set_checked("opengl_gps_colour_full_range", true);
    type("0.3");
    const std::vector<float>& rgba = gps_track_colours();
    ASSERT_EQ(rgba.size(), 12u);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(rgba[4 * k + 3], 0.3f) << k;
    // One file without "Col" stays white and solid, whatever the box holds.
    controls.set_checked("opengl_gps_colour_by_cb", false);
    type("0.3");
    for (std::size_t k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(gps_track_colours()[4 * k + 3], 1.0f) << k;
}

TEST_F(GpsOpacityLoop, WithoutFixesNothingIsColoured) {
    const std::int64_t before = gps_colour_rebuilds();
    type("0.5");
    EXPECT_EQ(gps_colour_rebuilds(), before);
}

}  // namespace
}  // namespace zark::test
