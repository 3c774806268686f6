// PPAM of a freshly loaded split: the step after the heading asks for it, and
// the chain computes it again with the variance; when nothing PPAM reads or
// writes changed between the two, the second keeps the rows of the first.
#include "loop_fixture.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "channels/later_steps.h"
#include "channels/ppam_variance.h"
#include "core/channel_catalogue.h"
#include "core/fixed_point.h"

namespace zark::test {
namespace {

class PpamAtLoad : public LoopTest {
protected:
    GivenControlsScope given{controls};
};

TEST_F(PpamAtLoad, ALoadComputesPpamOnceAndItsRowsFollowTheFormula) {
    RecordFormat am;
    am.mag = true;
    controls.set_text("pam_cx_tb", "0.5");
    controls.set_text("pam_d_tb", "0.25");
    choose_recording(am, 3000, 999);  // splits start at different phases of the walk
    const int asked = later_step_counts().run(LaterStep::ppam);
    const std::uint64_t computed = ppam_computation_count();
    AnalysisLoop loop(ports());
    ASSERT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
    // Asked for after the heading and run again by the chain, computed once.
    EXPECT_GE(later_step_counts().run(LaterStep::ppam), asked + 1);
    EXPECT_EQ(ppam_computation_count(), computed + 1);
    // The rows hold the values of the loaded split: smoothed VeDBA less
    // 0.5 x + 0.25 of the smoothed pitch (the default input) over its divisor.
    const ActivityInput& in = ppam_inputs()[static_cast<std::size_t>(controls.value("ppam_combo"))];
    ASSERT_EQ(in.code, ch::pitch_smoothed);
    std::int64_t differing = 0;
    for (std::int64_t i = 0; i < target_events; ++i) {
        const double x = graph_data.at(ch::pitch_smoothed, i) / in.divisor;
        const double sub = x >= -89 ? 0 * x * x + 0 * x * x * x + 0.5 * x + 0.25 : 0.0;
        if (graph_data.at(ch::ppam, i) != to_channel((graph_data.at(ch::vedba_smoothed, i) / 4096.0 - sub) * 4096.0))
            ++differing;
    }
    EXPECT_EQ(differing, 0);
    // Another split: computed afresh, once again.
    const std::vector<std::int32_t> first(graph_data.row(ch::ppam), graph_data.row(ch::ppam) + target_events);
    const std::uint64_t before_change = ppam_computation_count();
    selecting_data_split_value = 2;
    load_new_data = true;
    ASSERT_EQ(loop.run_pass(), PassOutcome::split_loaded);
    EXPECT_EQ(ppam_computation_count(), before_change + 1);
    EXPECT_FALSE(std::equal(first.begin(), first.end(), std::as_const(graph_data).row(ch::ppam)));
}

}  // namespace
}  // namespace zark::test
