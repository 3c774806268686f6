// A burst of wheel clicks on the view's smoothing control of a large split:
// every click moves the value, and the analysis loop smooths the channels
// once, with the last value, at its next pass.
#include "loop_fixture.h"

#include "channels/state.h"
#include "core/display_state.h"
#include "core/state.h"
#include "support/sanitizer_sizes.h"
#include "view3d/input_event.h"
#include "view3d/input_services.h"
#include "view3d/input_wheel.h"
#include "view3d/state.h"
#include "view3d/trace_buffers.h"
#include "vis/state.h"

namespace zark::test {
namespace {

class WheelSmoothing : public LoopTest {
protected:
    void SetUp() override {
        LoopTest::SetUp();
        RecordFormat f;
        choose_recording(f, kPoints, kPoints);
        loop = std::make_unique<AnalysisLoop>(loop_ports());
        ASSERT_EQ(loop->analysis_loop(), LoadOutcome::loaded);
        ASSERT_EQ(target_events, kPoints);
        settle();
        InputServices& s = input_services();
        s.controls = &controls;
        s.draw_frame = [this] { ++frames; };
        reset_wheel_residue();
        // The acceleration group (0) locked, its smoothing control hovered,
        // the traces shown and no instance engaged.
        which_3d_show_2d_trace = 1;
        which_3d_engaged = 0;
        _3d_2d_split_navigate_enabled = false;
        which_3d_2d_graphs_controls_locked = 1;
        which_3d_2d_graphs_controls_locked_val = 0;
        which_3d_2d_graphs_controls_smoothing_ready = true;
        float* row = trace_group_row(0);
        ASSERT_NE(row, nullptr);
        row[5] = 20;
        row[6] = 450;
        row[30] = 2;
    }
    void TearDown() override {
        which_3d_2d_graphs_controls_smoothing_ready = false;
        which_3d_2d_graphs_controls_locked = 0;
        which_3d_show_2d_trace = 0;
        reset_input_services();
        loop.reset();
        exit_app = 0;
        LoopTest::TearDown();
    }

    LoopPorts loop_ports() {
        LoopPorts p = ports();
        p.frame = [] {};
        p.view_open = [] { return true; };
        return p;
    }

    int settle() {
        int updates = 0;
        for (int i = 0; i < 20 && loop->run_pass() == PassOutcome::updated; ++i) ++updates;
        return updates;
    }
    // Passes until the loop is idle; returns those that smoothed the acceleration.
    int smoothings() {
        int n = 0;
        for (int i = 0; i < 20; ++i) {
            const PassOutcome o = loop->run_pass();
            n += loop->last_pass().vedba_recomputed ? 1 : 0;
            if (o != PassOutcome::updated) break;
        }
        return n;
    }
    void clicks(int k) {
        InputEvent ev;
        ev.x = 300, ev.y = 100, ev.wheel_delta = 120;
        for (int i = 0; i < k; ++i) panel1_MouseWheel(ev, 3);
    }

    static constexpr std::int64_t kPoints = full_or_sanitized<std::int64_t>(1'000'000, 20'000);
    std::unique_ptr<AnalysisLoop> loop;
    int frames = 0;
};

TEST_F(WheelSmoothing, TenClicksInOneFrameSmoothOnceWithTheLastValue) {
    struct Case {
        int clicks;
        int width;
    };
    // Each click of three lines moves the width by one.
    const Case cases[] = {{10, 30}, {1, 31}, {10, 41}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clicks);
        clicks(c.clicks);
        EXPECT_EQ(controls.value("vedba_slider"), c.width) << "every click reached the track bar";
        EXPECT_EQ(smoothings(), 1);
        EXPECT_EQ(vedba_slider_val, c.width);
        EXPECT_EQ(smoothings(), 0) << "nothing left to smooth";
    }
}

}  // namespace
}  // namespace zark::test
