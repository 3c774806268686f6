// The GPS plate through the interactive loop, on a fake image window: the
// box opens and closes the window (and will not stay ticked without GPS
// data), a click waits for a pass and asks for one, and the pass runs it:
// a row disabled and shown again, the disabled fixes removed from the fixes
// in use, "Close" and the window's own close button untick the box.
#include "loop_fixture.h"

#include "gps/fixes.h"
#include "gps/plate.h"
#include "gps/state.h"
#include "import/state.h"
#include "loop/gps_plate_pass.h"
#include "loop/state.h"
#include "support/fake_image_windows.h"

namespace zark::test {
namespace {

constexpr int kCx = 520, kCy = 280;  // centre of the default plate

class GpsPlateLoop : public LoopTest {
protected:
    void SetUp() override {
        LoopTest::SetUp();
        gps_plate_forget();
        gps_plate() = GpsPlate{};
        RecordFormat f;
        choose_recording(f, 600, 1000);
        LoopPorts p = ports();
        p.image_windows = &windows;
        p.wake = [this] { ++wakes; };
        loop = std::make_unique<AnalysisLoop>(p);
        ASSERT_EQ(loop->analysis_loop(), LoadOutcome::loaded);
        settle();
    }
    void TearDown() override {
        loop.reset();
        clear_gps_fixes();
        gps = 0;
        draw_gps_plate_not = 0;
        gps_plate_forget();
        LoopTest::TearDown();
    }
    void settle() {
        for (int i = 0; i < 20 && loop->run_pass() == PassOutcome::updated; ++i) {
        }
    }
    void load_fixes(int n) {
        GpsFixes f;
        f.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            f.longitude[static_cast<std::size_t>(i)] = 10 + 0.001 * i;
            f.latitude[static_cast<std::size_t>(i)] = 50 + 0.0005 * i;
            f.time_diff[static_cast<std::size_t>(i)] = i > 0 ? 1.0 : 0.0;
        }
        f.file_counts = {n};
        f.slab = n;
        compute_track_geometry(f);
        install_gps_fixes(std::move(f));
        gps = 1;
    }
    const FakeImageWindows::Window* plate() const { return windows.find(kGpsPlateWindow); }
    static int row_y(int row) { return kCy - 220 + row * 11 + 5; }

    FakeImageWindows windows;
    int wakes = 0;
    std::unique_ptr<AnalysisLoop> loop;
};

TEST_F(GpsPlateLoop, TheBoxOpensThePlateOnlyWithGpsData) {
    controls.set_checked("gps_table", true);
    settle();
    EXPECT_FALSE(controls.checked("gps_table")) << "no GPS data: the box is unticked again";
    EXPECT_EQ(plate(), nullptr);

    load_fixes(12);
    controls.set_checked("gps_table", true);
    settle();
    ASSERT_NE(plate(), nullptr);
    EXPECT_EQ(plate()->width, 1040);
    EXPECT_EQ(plate()->height, 560);
    const int shows = plate()->shows;
    settle();
    EXPECT_EQ(plate()->shows, shows) << "nothing changed: the plate is not painted again";

    controls.set_checked("gps_table", false);
    settle();
    EXPECT_EQ(plate(), nullptr);
}

TEST_F(GpsPlateLoop, ClicksWaitForAPassThatRunsThem) {
    load_fixes(12);
    controls.set_checked("gps_table", true);
    settle();
    ASSERT_NE(plate(), nullptr);
    const auto row_colour = [&] { return plate()->pixel(kCx - 490 + 2, row_y(2)); };
    (void)row_colour;
    const int shows = plate()->shows;

    // A right click on row 3 disables fix 3.
    ASSERT_TRUE(windows.click(kGpsPlateWindow, kCx - 300, row_y(2), ClickButton::right));
    EXPECT_EQ(wakes, 1) << "the click asks for a pass";
    EXPECT_TRUE(gps_plate_clicks_waiting());
    EXPECT_EQ(loop->run_pass(), PassOutcome::updated);
    EXPECT_FALSE(gps_plate_clicks_waiting());
    EXPECT_EQ(gps_fixes().enabled[2], 0);
    EXPECT_GT(plate()->shows, shows) << "the plate shows the change";

    // "Update/remove selected": 11 fixes left, the count on the page.
    ASSERT_TRUE(windows.click(kGpsPlateWindow, kCx + 100, kCy + 248));
    settle();
    EXPECT_EQ(GPS_coords, 11);
    EXPECT_EQ(gps_fixes().size(), 11u);
    EXPECT_EQ(controls.text("number_GPS"), "11");
    EXPECT_NEAR(gps_fixes().longitude[2], 10.003, 1e-12);

    // A middle click stops the painting; the box stays ticked.
    const int before = plate()->shows;
    ASSERT_TRUE(windows.click(kGpsPlateWindow, kCx, kCy, ClickButton::middle));
    settle();
    ASSERT_TRUE(windows.click(kGpsPlateWindow, kCx - 300, row_y(4), ClickButton::right));
    settle();
    EXPECT_EQ(plate()->shows, before);
    EXPECT_EQ(gps_fixes().enabled[4], 0) << "clicks still act";

    // "Close".
    ASSERT_TRUE(windows.click(kGpsPlateWindow, kCx + 470, kCy + 248));
    settle();
    EXPECT_FALSE(controls.checked("gps_table"));
    EXPECT_EQ(plate(), nullptr);
}

TEST_F(GpsPlateLoop, ClosingTheWindowUnticksTheBox) {
    load_fixes(3);
    controls.set_checked("gps_table", true);
    settle();
    ASSERT_NE(plate(), nullptr);
    windows.user_closes(kGpsPlateWindow);
    controls.set_text("gps_width_textbox", "1200");
    redraw_screen = true;  // the next pass, whatever brings it
    settle();
    EXPECT_FALSE(controls.checked("gps_table"));
    // Ticked again, it opens at the size in the boxes (a bad height: 100, held to the plate's least).
    controls.set_text("gps_height_textbox", "tall");
    controls.set_checked("gps_table", true);
    settle();
    ASSERT_NE(plate(), nullptr);
    EXPECT_EQ(plate()->width, 1200);
    EXPECT_EQ(plate()->height, 520);
}

}  // namespace
}  // namespace zark::test
