// The 3D feed of a load is written when it is read: the load asks for both
// transfers and writes none of the feed; the first read writes what the
// transfers write over the split as loaded (the normalised magnetometer
// among it, which the load works out after asking); a read with nothing asked for
// since writes nothing; a transfer asked for after a change writes the change
// at the next read, while the acceleration at the white line changes at once.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "loop_fixture.h"

#include "core/channel_catalogue.h"
#include "core/per_load_arrays.h"
#include "vis/pass_data.h"
#include "vis/per_load_arrays.h"

namespace zark::test {
namespace {

class PassDataFeed : public LoopTest {
protected:
    // A recording with a magnetometer, moving on every axis, with a stretch
    // of points whose acceleration is 0 (no direction).
    void choose_moving_recording(std::int64_t points) {
        RecordFormat f;
        f.mag = true;
        f.tmp = f.prs = true;
        LoggerFile file;
        file.command_for(f);
        file.records(f, points, [](std::int64_t i) {
            const double t = static_cast<double>(i);
            PointValues v;
            if (i % 1000 >= 40) {
                v.acc = {static_cast<std::int16_t>(std::lround(300 * std::sin(t * 0.031) + 50)),
                         static_cast<std::int16_t>(std::lround(400 * std::sin(t * 0.0071) - 20)),
                         static_cast<std::int16_t>(std::lround(-900 + 300 * std::sin(t * 0.0043)))};
            }
            v.mag = {static_cast<std::int16_t>(std::lround(540 * std::cos(t * 0.002))),
                     static_cast<std::int16_t>(std::lround(841 + 30 * std::sin(t * 0.013))),
                     static_cast<std::int16_t>(std::lround(-540 * std::sin(t * 0.002)))};
            v.pressure = static_cast<std::uint32_t>(std::lround(90000 + 4000 * std::sin(t * 0.0011)));
            v.temp = static_cast<std::int16_t>(2000 + i % 50);
            v.t = loop_time(i);
            return v;
        });
        choose_written_recording(file, points, "moving.txt");
    }

    // What the two transfers write over the loaded split into a cleared feed.
    static std::vector<float> transfers_over_split(std::size_t floats) {
        std::vector<float> feed(floats, 0.0f);
        PassDataInputs in = pass_data_inputs_of_load();
        in.pass_data = feed;
        in.clear_unwritten = false;
        transfer_acc_data_to_pass_data(in, 0);
        transfer_mag_data_to_pass_data(in);
        return feed;
    }

    static std::size_t differing(std::span<const float> a, const std::vector<float>& b) {
        if (a.size() != b.size()) return std::max(a.size(), b.size());
        std::size_t n = 0;
        for (std::size_t k = 0; k < a.size(); ++k)
            if (std::bit_cast<std::uint32_t>(a[k]) != std::bit_cast<std::uint32_t>(b[k])) ++n;
        return n;
    }
};

TEST_F(PassDataFeed, IsWrittenAtItsFirstReadAfterTheTransfersAskedFor) {
    constexpr std::int64_t kPoints = 6000;
    per_load_arena().release();  // a fresh array, 0 throughout
    choose_moving_recording(kPoints);
    AnalysisLoop loop(ports());
    ASSERT_EQ(loop.analysis_loop(), LoadOutcome::loaded);

    const std::span<float> array = per_load_arena().get<float>(vis_arrays::pass_data);
    ASSERT_GE(array.size(), static_cast<std::size_t>(kPassDataBlocks * 3 * kPoints));
    EXPECT_EQ(std::count(array.begin(), array.end(), 0.0f), static_cast<std::ptrdiff_t>(array.size()))
        << "the load wrote the feed before anything read it";

    const std::vector<float> want = transfers_over_split(array.size());
    ASSERT_GT(std::count_if(want.begin(), want.end(), [](float v) { return v != 0.0f; }), 20 * kPoints);
    const std::span<const float> feed = pass_data_feed();
    EXPECT_EQ(feed.data(), array.data());
    EXPECT_EQ(differing(feed, want), 0u);
    // Block 4 holds the normalised magnetometer, which the load works out
    // after it asked for the magnetometer transfer.
    std::int64_t normalised = 0;
    for (std::int64_t i = 0; i < kPoints; ++i) {
        for (int a = 0; a < 3; ++a) {
            const float v = feed[static_cast<std::size_t>((4 * kPoints + i) * 3 + a)];
            EXPECT_EQ(v, static_cast<float>(graph_data.at(ch::mag_normalised_x + a, i) / 4096.0)) << i;
            normalised += v != 0.0f;
        }
    }
    EXPECT_GT(normalised, kPoints);

    // Nothing asked for since: a read writes nothing.
    array[5] = 123.0f;
    pass_data_feed();
    EXPECT_EQ(array[5], 123.0f);

    // A change of the rows, then the acceleration transfer asked for: the
    // white line's vector follows at once, the feed at its next read.
    graph_data.set(ch::acc_x, 0, 3 * 4096);
    Left_extreme_value = 0;
    values_slider_value = values2_slider_value = 0;
    transfer_acc_data_to_pass_data();
    const std::span<double> white_line_vector = per_load_arena().get<double>(vis_arrays::wlvector_data);
    EXPECT_EQ(white_line_vector[3], 3.0);
    EXPECT_EQ(array[0], want[0]);
    EXPECT_EQ(array[5], 123.0f);
    pass_data_feed();
    EXPECT_EQ(array[0], 3.0f);
    EXPECT_EQ(differing(array, transfers_over_split(array.size())), 0u);
}

}  // namespace
}  // namespace zark::test
