// The derived channels against an independent numpy model
// (tests/reference/dba_reference.py) on generated data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "channel_fixture.h"
#include "channels/dynamic_acceleration.h"
#include "channels/state.h"
#include "channels/white_line_statistics.h"
#include "core/channel_catalogue.h"
#include "core/display_state.h"
#include "core/state.h"
#include "orientation/state.h"

namespace zark {
namespace {

using testing_support::load_empty_split;

// The output file is read back in this order, so the list must follow the row order the script
// writes.
const int kOutputChannels[] = {0,  1,  2,  14,  15,  16,  9,   57,  28,  47,  29,  30,  31,  41,
                               42, 43, 111, 128, 65, 66, 143, 145, 158, 159, 146, 108, 109, 110};
// The order must match both the doubles that follow the channel rows and the `ours` array below.
const char* const kStatistics[] = {"vedba_sum", "vesba_sum", "odba_sum", "odba_sm_sum", "vedba_smoothed_sum",
                                   "acc_sm_vect_sum_plus_sum", "acc_vect_sum_plus_sum", "animal_stat_sum",
                                   "animal_sm_stat_sum", "var_accx", "var_accy", "var_accz", "mean_vedba",
                                   "mean_accx", "mean_accxs"};

// Every field goes both into the globals and onto the script's command line, so one Config keeps
// the two sides in step.
struct Config {
    const char* name;
    int vedba_window, acc_width, acc_passes, vedba_smooth, vedba_passes, mag_width, mag_passes;
    bool odba_y;
};

// Movement-like acceleration: gravity on a slowly turning axis, strokes,
// noise, and some large spikes (up to about 12 g) so that squares pass 2^31.
void generate(std::int64_t n, std::uint32_t seed) {
    // The fixed seed gives the same data on every run. The script reads this data from the file,
    // not from its own generator.
    std::mt19937 gen(seed);
    std::normal_distribution<double> noise(0.0, 300.0);
    std::uniform_int_distribution<int> spike(0, 400);
    for (std::int64_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i);
        const double tilt = 0.6 * std::sin(t / 700.0);
        double v[3] = {4096 * std::sin(tilt) + 1500 * std::sin(t / 9.0) + noise(gen),
                       800 * std::sin(t / 23.0 + 1) + noise(gen),
                       -4096 * std::cos(tilt) + 900 * std::sin(t / 4.5) + noise(gen)};
        // On average one point in 401 gets a spike of plus or minus 50000 on one axis. 50000² =
        // 2.5e9, which is above 2^31 ≈ 2.147e9.
        if (spike(gen) == 0) v[i % 3] += (i % 2 ? 1 : -1) * 50000.0;
        for (int k = 0; k < 3; ++k) {
            // The cast truncates toward zero. The largest value here is about 4096+1500+50000 plus
            // noise, well inside the int32 range.
            graph_data.set(ch::acc_decoded_x + k, i, static_cast<std::int32_t>(v[k]));
            graph_data.set(ch::mag_decoded_x + k, i, static_cast<std::int32_t>(20000 * std::sin(t / (50.0 + 30 * k)) + noise(gen)));
        }
    }
}

// The layout is a 4-byte count, then six rows of n int32 values each, all in host byte order.
void write_input(const std::filesystem::path& path, std::int64_t n) {
    std::ofstream f(path, std::ios::binary);
    const std::int32_t count = static_cast<std::int32_t>(n);
    f.write(reinterpret_cast<const char*>(&count), 4);
    for (int c : {49, 50, 51, 134, 135, 136})
        f.write(reinterpret_cast<const char*>(graph_data.row(c)), static_cast<std::streamsize>(n * 4));
}

class DbaReference : public ::testing::TestWithParam<Config> {};

TEST_P(DbaReference, ChannelsAndStatisticsMatchTheModel) {
    const Config cfg = GetParam();
    const std::int64_t n = 6000;
    load_empty_split(n);
    generate(n, 11);

    channel_controls.acc_cor_x = "0.013";
    channel_controls.acc_cor_y = "-0.2";
    channel_controls.acc_cor_z = "0.05";
    vedba_window_width_val = cfg.vedba_window;
    channel_controls.vedba_slider = cfg.acc_width;
    _3d_2d_amp_offs_sliders[0][31] = static_cast<float>(cfg.acc_passes);
    vedba_smooth_value = cfg.vedba_smooth;
    _3d_2d_amp_offs_sliders[4][31] = static_cast<float>(cfg.vedba_passes);
    odba_smooth_value = 7;
    vesba_smoothing_val = 9;
    animal_g_smoothing_val = 4;
    _3d_2d_amp_offs_sliders[7][31] = 3;
    odba_component_y_cb_val = cfg.odba_y;
    acc_vec_sum_consists_y_val = false;
    channel_controls.activity_tb = "25";
    channel_controls.freq_det_val = "10";
    channel_controls.magnetometer_smoothing = cfg.mag_width;
    _3d_2d_amp_offs_sliders[1][31] = static_cast<float>(cfg.mag_passes);
    magxoff = 1200;
    magyoff = -700;
    magzoff = 33;
    // The fixture leaves both flags false, so they are raised before recalc_vedba.
    acc_smoothing_level_adjusted = true;
    mag_smoothing_changed = true;
    recalc_vedba();

    // These settings become line1=4000 (1000+3000) and line2=10 (1000−990) on the command line.
    Left_extreme_value = 1000;
    values_slider_value = 3000;
    values2_slider_value = -990;  // the lines reversed; the interval starts at 10, raised to smooth_Range
    calculate_vedba_sum();

    // The process id and config name keep parallel runs and the three configs in separate
    // directories.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("zark_dba_reference_" + std::to_string(::getpid()) + "_" + cfg.name);
    std::filesystem::create_directories(dir);
    const auto in = dir / "in.bin", out = dir / "out.bin";
    write_input(in, n);
    // ZARK_SOURCE_DIR must be defined at compile time as a path string. Each axis string lists X,
    // Y and Z, so odba's middle digit follows cfg.odba_y, and sum_axes=101 matches
    // acc_vec_sum_consists_y_val = false.
    const std::string cmd =
        std::string("/usr/bin/python3 ") + ZARK_SOURCE_DIR + "/tests/reference/dba_reference.py " + in.string() + " " +
        out.string() + " off_x=0.013 off_y=-0.2 off_z=0.05 acc_width=" + std::to_string(cfg.acc_width) +
        " acc_passes=" + std::to_string(cfg.acc_passes) + " vedba_window=" + std::to_string(cfg.vedba_window) +
        " vedba_axes=111 odba_axes=1" + (cfg.odba_y ? "1" : "0") + "1 vesba_axes=111 sum_axes=101" +
        " vedba_smooth=" + std::to_string(cfg.vedba_smooth) + " vedba_passes=" + std::to_string(cfg.vedba_passes) +
        " odba_smooth=7 odba_passes=1 vesba_smooth=9 vesba_passes=1 animal_smooth=4 animal_passes=3" +
        " activity_block=250 magxoff=1200 magyoff=-700 magzoff=33 mag_width=" + std::to_string(cfg.mag_width) +
        " mag_passes=" + std::to_string(cfg.mag_passes) + " line1=4000 line2=10 smooth_range=" +
        std::to_string(cfg.acc_width);
    // Any non-zero status fails the test, including a missing python3 or a script error.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "the numpy reference failed: " << cmd;

    std::ifstream f(out, std::ios::binary);
    ASSERT_TRUE(f.good());
    std::vector<std::int32_t> expected(static_cast<std::size_t>(n));
    // Every point is counted, but only the first three mismatches of a channel are printed.
    for (int c : kOutputChannels) {
        f.read(reinterpret_cast<char*>(expected.data()), static_cast<std::streamsize>(n * 4));
        ASSERT_TRUE(f.good());
        int mismatches = 0;
        for (std::int64_t i = 0; i < n; ++i) {
            const std::int32_t got = graph_data.at(c, i);
            if (got != expected[static_cast<std::size_t>(i)] && ++mismatches <= 3)
                ADD_FAILURE() << "channel " << c << " point " << i << ": " << got << " vs model "
                              << expected[static_cast<std::size_t>(i)];
        }
        EXPECT_EQ(mismatches, 0) << "channel " << c;
    }
    // The model's statistics are read as raw doubles, in the same order as kStatistics.
    double model[std::size(kStatistics)];
    f.read(reinterpret_cast<char*>(model), sizeof model);
    ASSERT_TRUE(f.good());
    const double ours[] = {vedba_sum_value,
                           vesba_sum_value,
                           odba_sum_value,
                           odba_sm_sum_value,
                           vedba_smoothed_sum_value,
                           acc_sm_vect_sum_plus_sum_value,
                           acc_vect_sum_plus_sum_value,
                           animal_stat_sum_value,
                           animal_sm_stat_sum_value,
                           var_accx,
                           var_accy,
                           var_accz,
                           mean_vedba_tb_Text,
                           mean_accx_tb_Text,
                           mean_accxs_tb_Text};
    // The tolerance is relative with a floor of 1. For example, a model value of 5e6 allows a
    // difference of 0.005.
    for (std::size_t k = 0; k < std::size(kStatistics); ++k)
        EXPECT_NEAR(ours[k], model[k], 1e-9 * std::max(1.0, std::fabs(model[k]))) << kStatistics[k];
    // The sums are not trivial.
    EXPECT_GT(std::fabs(model[0]), 10.0);
    // This line is reached only if no ASSERT failed earlier. A failing run therefore leaves its
    // files behind.
    std::filesystem::remove_all(dir);
}

// The "widest" case uses 1000, 450 and 500, the largest values the smoothing boxes accept. The
// lambda turns each config's name into the test name suffix.
INSTANTIATE_TEST_SUITE_P(Windows, DbaReference,
                         ::testing::Values(Config{"even_windows", 80, 20, 1, 7, 2, 10, 1, true},
                                           Config{"odd_windows", 31, 15, 3, 12, 2, 9, 2, false},
                                           Config{"widest", 1000, 450, 2, 200, 1, 500, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zark
