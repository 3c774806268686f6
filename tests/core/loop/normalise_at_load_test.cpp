// The normalised magnetometer (channels 73 to 75) of a freshly loaded split,
// for each source of the magnetometer page: the unit vector x 4096 of the
// raw magnetometer less its offsets, of the running medians less the
// offsets, or of the new split's smoothed magnetometer.
#include <cmath>
#include <ostream>

#include "loop_fixture.h"

#include "core/channel_catalogue.h"
#include "core/fixed_point.h"
#include "orientation/state.h"
#include "support/distorted_magnetometer.h"

namespace zark::test {
namespace {

struct Source {
    int index;  // of "Norm raw mag", "Norm smoothed mag", "Norm median mag"
    int first_channel;
    bool less_offsets;
};

void PrintTo(const Source& s, std::ostream* os) { *os << "source " << s.index; }

class NormaliseAtLoad : public LoopTest, public ::testing::WithParamInterface<Source> {
protected:
    GivenControlsScope given{controls};
    DistortedMagnetometer logger;
};

TEST_P(NormaliseAtLoad, TheSourceIsNormalisedFromTheLoadedSplit) {
    const Source c = GetParam();
    logger.write(dir.path() / "distorted.txt");
    {
        controls.set_text("eventsperfile", "1000000");
        FileDialogResult answer;
        answer.paths = {dir.path() / "distorted.txt"};
        answer.filter_index = 2;
        ui.file_answers.push_back(answer);
        ASSERT_EQ(select_data_file_actual(ui, controls).outcome, SelectOutcome::analysed);
        controls.set_value("combo_data_set_norm_raw_or_smooth", c.index);
        AnalysisLoop loop(ports());
        ASSERT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
        const std::int32_t off[3] = {magxoff, magyoff, magzoff};
        std::int64_t compared = 0;
        for (std::int64_t i = 0; i < target_events; i += 7) {
            double v[3];
            for (int k = 0; k < 3; ++k)
                v[k] = (graph_data.at(c.first_channel + k, i) - (c.less_offsets ? double(off[k]) : 0.0)) / 4096.0;
            const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            if (!(len > 0)) continue;
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(graph_data.at(ch::mag_normalised_x + k, i), to_channel(v[k] / len * 4096.0))
                    << "point " << i << " axis " << k;
            ++compared;
        }
        EXPECT_GT(compared, target_events / 8);
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, NormaliseAtLoad,
                         ::testing::Values(Source{0, ch::mag_x, true}, Source{1, ch::mag_smoothed_x, false},
                                           Source{2, ch::mag_median_x, true}));

}  // namespace
}  // namespace zark::test
