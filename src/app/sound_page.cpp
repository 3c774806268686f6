/*
 * Handles the Sound page's two buttons. "Sonify" builds a shared plan on the window's thread, then
 * hands writing and playing to the player's worker thread. Every result goes back to the window
 * through post, and the final post clears sound_stop_playback. "Stop playback" sets that flag and
 * asks the player to stop.
 */
#include "app/sound_page.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "app/sound_player.h"
#include "audio/sonify.h"
#include "audio/state.h"
#include "core/binary_io.h"
#include "core/control_store.h"
#include "core/state.h"
#include "core/text_number.h"
#include "platform/ui_port.h"

namespace zark {
namespace {

// The whole part of the sampling rate typed on the start page (0 when none).
std::int64_t typed_sampling_rate(const ControlStore& c) {
    const auto rate = parse_number(c.text("freq_det_val"));
    // A missing or unparsable box, or a value below 1 such as 0.5, gives 0; 44100.7 is truncated
    // to 44100.
    return rate && *rate >= 1 ? static_cast<std::int64_t>(*rate) : 0;
}

}  // namespace

void button33_Click(ControlStore& c, UiPort& ui, SoundPlayer& player,
                    const std::function<void(std::string_view)>& console) {
    // The slider values are offsets from the window's left end; adding Left_extreme_value gives
    // the white lines' positions in the data.
    const std::int64_t L = values_slider_value + Left_extreme_value;
    const std::int64_t R = values2_slider_value + Left_extreme_value;
    auto plan = std::make_shared<SonifyPlan>();
    std::string why;
    if (!plan_sonification(graph_data, c.value("sound_channel_combo"), L, R, sound_bars(c), typed_sampling_rate(c),
                           *plan, why)) {
        ui.show_message(why, "Sonify", MessageIcon::warning);
        return;
    }
    // The counter goes up before the path is made, so every export gets a new number even when the
    // write fails later.
    ++sound_export_counter;
    const std::filesystem::path path = sonify_file_path(c.text("textBox3"), plan->entry, sound_export_counter, plan->rate);
    sound_check_range(c, graph_data, static_cast<double>(plan->rate));
    if (console)
        console("Sonify: " + std::to_string(plan->total_samples) + " samples at " + std::to_string(plan->rate) +
                " samples per second");
    // The shared plan keeps the samples alive on the worker after this function returns. ui and
    // player are captured by reference and must outlive the job.
    player.run([plan, path, &ui, &player, console](AudioOutFactory& make_output, const std::atomic<bool>& stop) {
        std::string error;
        if (!write_sonify_file(path, *plan, error)) {
            // Messages are posted, not shown here, so the message box opens on the window's
            // thread.
            player.post([&ui, error] { ui.show_message(file_creation_error(error), "", MessageIcon::error); });
        } else if (console) {
            player.post([console, name = path.string()] { console("Sample file written: " + name); });
        }
        // With no factory, or a factory that gives no output, the sound is skipped and "no sound
        // output" is reported; the file may still have been written.
        std::unique_ptr<AudioOut> out = make_output ? make_output() : nullptr;
        if (out) {
            SonifySamples samples(*plan);
            // A plan rate above UINT32_MAX is clamped before the cast to unsigned.
            error = play_samples(*out, static_cast<unsigned>(std::min<std::int64_t>(plan->rate, UINT32_MAX)),
                                 [&samples](std::span<std::int16_t> chunk) { return samples.next(chunk); }, stop);
        } else {
            error = "no sound output";
        }
        // This post always runs last, so sound_stop_playback is reset after any end. A message
        // appears only when error is not empty.
        player.post([&ui, error] {
            sound_stop_playback = 0;
            if (!error.empty()) ui.show_message(std::string(kSoundNotPlayedMessage) + error, "Sonify", MessageIcon::warning);
        });
    });
}

void sound_stop_playback_button_Click(SoundPlayer& player) {
    sound_stop_playback = 1;
    player.stop();
}

}  // namespace zark
