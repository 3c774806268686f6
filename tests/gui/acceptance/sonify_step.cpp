// The acceptance run's sonification step: on the "Sound" page "Accel X"
// between the white lines is played with "Sonify". ALSA is pointed at a
// configuration of the test's whose default output is a PCM of type file
// (slave null), so what the program plays lands in a file: it and the sample
// file hold the test's own synthesis of the points (the sample file
// big-endian, the card's bytes little-endian).
#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "app/qt/main_form.h"
#include "audio/state.h"
#include "core/channel_catalogue.h"
#include "core/export_naming.h"
#include "core/state.h"
#include "core/text_number.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"
#include "loop/analysis_loop.h"

namespace zark::test {
namespace {

std::vector<std::uint8_t> bytes_of(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

bool AcceptanceRun::sonified_through_the_sound_page() {
    const std::string step = "sonified_through_the_sound_page";
    auto& form = *window_->form;
    if (!form.analysis().recording_open()) {
        ADD_FAILURE() << step << ": skipped, no recording loaded";
        return false;
    }
    const auto captured = folder() / "played.raw";
    const auto config = folder() / "asound.conf";
    std::ofstream(config) << "pcm.null { type null }\npcm.!default { type file slave.pcm \"null\" file \""
                          << captured.string() << "\" format \"raw\" }\n";
    setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
    snd_config_update_free_global();

    if (!choose_combo_item("sound_channel_combo", 4, step)) return false;  // "Accel X"
    const std::int64_t L = Left_extreme_value + values_slider_value;
    const std::int64_t R = Left_extreme_value + values2_slider_value;
    if (R - L < 2) {
        ADD_FAILURE() << step << ": the white lines select " << R - L << " points";
        return false;
    }
    // The test's synthesis: base 1, range 1, one cycle per point (the bars at their start).
    std::vector<double> v;
    for (std::int64_t i = L; i < R; ++i) v.push_back(graph_data.at(ch::acc_x, i) / 4096.0);
    const double v_min = *std::min_element(v.begin(), v.end());
    std::vector<std::int16_t> expected;
    for (double x : v) {
        const double f = (x - v_min) + 1;
        const int n = 1 + static_cast<int>(360.0 / f);
        for (int k = 0; k < n; ++k)
            expected.push_back(static_cast<std::int16_t>(std::trunc(std::sin(k * f * M_PI / 180.0) * 32767.0)));
    }
    const std::int64_t s = static_cast<std::int64_t>(std::stod(form.controls().store().text("freq_det_val")));
    const std::int64_t rate = std::int64_t(expected.size()) * s / (R - L);
    const int counter = sound_export_counter + 1;
    const auto sample_file = folder_path(form.controls().store().text("textBox3")) /
                             ("sound data Accel X #" + std::to_string(counter) + " playback rate " +
                              std::to_string(rate) + ".raw");

    if (!click("button33", step)) return false;
    const std::size_t size = 2 * expected.size();
    if (!wait_until(
            [&] {
                std::error_code ec;
                return std::filesystem::file_size(captured, ec) == size && std::filesystem::exists(sample_file);
            },
            "the sample file written and its samples played")) {
        std::error_code ec;
        ADD_FAILURE() << step << ": expected " << sample_file << " and " << size << " bytes played, found "
                      << std::filesystem::file_size(captured, ec);
        return false;
    }
    const auto file = bytes_of(sample_file);
    const auto played = bytes_of(captured);
    EXPECT_EQ(file.size(), size) << step;
    bool same = file.size() == size && played.size() == size;
    for (std::size_t i = 0; same && i < expected.size(); ++i) {
        const auto u = static_cast<std::uint16_t>(expected[i]);
        same = file[2 * i] == (u >> 8) && file[2 * i + 1] == (u & 0xff) && played[2 * i] == (u & 0xff) &&
               played[2 * i + 1] == (u >> 8);
        if (!same) ADD_FAILURE() << step << ": sample " << i << " differs from the synthesis (" << expected[i] << ")";
    }
    // The read-outs at the playback rate: "Minimum frequency" = base × P / 360.
    EXPECT_EQ(form.controls().store().text("sound_base_freq_tb"), format_general(rate / 360.0, 6)) << step;
    unsetenv("ALSA_CONFIG_PATH");
    snd_config_update_free_global();
    screenshot("sonified");
    return same;
}

}  // namespace zark::test
