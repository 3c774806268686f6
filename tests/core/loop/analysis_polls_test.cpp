// The analysis loop's passes run the urchin, network and motion-capture
// checks: a control moved between passes shows its effect after the next pass.
#include "analyses/analysis_pages.h"
#include "analyses/state.h"
#include "loop_fixture.h"
#include "support/fake_image_windows.h"

namespace zark::test {
namespace {

// Each test starts with a loaded 600-point recording, a loop that opens windows in a fake, and
// passes already run until none reports an update.
class AnalysisPolls : public LoopTest {
protected:
    void SetUp() override {
        LoopTest::SetUp();
        RecordFormat f;
        choose_recording(f, 600, 1000);
        LoopPorts p = ports();
        p.image_windows = &windows;
        loop = std::make_unique<AnalysisLoop>(std::move(p));
        ASSERT_EQ(loop->analysis_loop(), LoadOutcome::loaded);
        // Stops after 20 passes or at the first pass that is not updated, so the test's own pass
        // starts from a settled state.
        for (int i = 0; i < 20 && loop->run_pass() == PassOutcome::updated; ++i) {
        }
    }
    void TearDown() override {
        // The loop goes first, then the viewer, network and brain flag it used are reset.
        loop.reset();
        vicon_viewer() = {};
        brain_network() = {};
        brain = 0;
        LoopTest::TearDown();
    }
    FakeImageWindows windows;
    std::unique_ptr<AnalysisLoop> loop;
};

TEST_F(AnalysisPolls, SpacingBarRecountsTheSpinesAtTheNextPass) {
    // Setup drained every update, so a pass with nothing moved is idle.
    EXPECT_EQ(loop->run_pass(), PassOutcome::idle);
    controls.set_value("opengl_gs_angle", 10);
    loop->run_pass();
    EXPECT_EQ(controls.text("opengl_facets"), "6569");
    EXPECT_EQ(controls.text("opengl_gs_accep_angle"), "2.5");
    EXPECT_EQ(loop->run_pass(), PassOutcome::idle);
}

TEST_F(AnalysisPolls, NetworkTickedIsMadeAtTheNextPass) {
    controls.set_value("opengl_brain_neurons", 200);
    controls.set_checked("opengl_brain_cb", true);
    loop->run_pass();
    EXPECT_EQ(brain, 1);
    EXPECT_EQ(brain_network().points, 200);
}

TEST_F(AnalysisPolls, ClickOnTheMotionCaptureWindowIsHandledAtTheNextPass) {
    vicon_viewer().frames = 10;
    vicon_viewer().data.assign(10 * vicon::kMarkers * 3, 0.0f);
    vicon_pending_click = 702;
    vicon_pending_y = 100;
    loop->run_pass();
    EXPECT_EQ(vicon_pending_click, 0);
    // The handled click is cleared to 0, and the offset is measured from the window's bottom:
    // height minus the click's y of 100.
    EXPECT_EQ(vicon_viewer().full_offset, vicon_viewer().height - 100);
    EXPECT_TRUE(windows.is_open(vicon::kWindowName));
}

}  // namespace
}  // namespace zark::test
