/*
 * Speaks a text by synthesising it with espeak into a sample buffer, then handing a playback job
 * to a SoundPlayer that owns the output factory. The job builds its own audio output from that
 * factory and feeds it the buffer chunk by chunk until the samples run out or the stop flag is
 * raised.
 */
#include "app/qt/spoken_voice.h"

#include <algorithm>
#include <vector>

#include "app/sound_player.h"
#include "platform/posix/speech_engines.h"

namespace zark {

SpokenVoice::SpokenVoice(AudioOutFactory make_output)
    : player_(std::make_unique<SoundPlayer>(std::move(make_output), nullptr)) {}

SpokenVoice::~SpokenVoice() = default;

void SpokenVoice::speak(std::string_view text) {
    // The buffer sits behind a shared pointer and the job captures a copy of that pointer, so the
    // samples stay alive after speak returns.
    auto samples = std::make_shared<std::vector<std::int16_t>>();
    unsigned rate = 0;
    std::string error;
    // Nothing is played when synthesis fails or yields no samples, and the error text is dropped.
    if (!espeak_synthesize(text, *samples, rate, error) || samples->empty()) return;
    player_->run([samples, rate](AudioOutFactory& make_output, const std::atomic<bool>& stop) {
        // A missing factory or a null output ends the job without sound.
        std::unique_ptr<AudioOut> out = make_output ? make_output() : nullptr;
        if (!out) return;
        std::size_t at = 0;
        play_samples(*out, rate,
                     [&](std::span<std::int16_t> chunk) {
                         // Each call fills at most the chunk's room and at most what remains. For
                         // example, 1000 samples with 256-sample chunks give 256, 256, 256 and
                         // 232, then 0 once `at` reaches the end.
                         const std::size_t n = std::min(chunk.size(), samples->size() - at);
                         std::copy_n(samples->data() + at, n, chunk.data());
                         at += n;
                         return n;
                     },
                     stop);
    });
}

}  // namespace zark
