// The system's sound and speech engines: ALSA playback into a PCM of type
// "file" given by the test (the captured bytes are the sample file's, byte
// swapped), an ALSA configuration without an output, espeak-ng speaking, and
// pocketsphinx recognizing a spoken phrase of the grammar, which leaves its
// code for the loop.
#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "app/sound_player.h"
#include "app/speech_service.h"
#include "audio/sonify.h"
#include "audio/speech_commands.h"
#include "audio/state.h"
#include "core/channel_catalogue.h"
#include "core/state.h"
#include "platform/posix/alsa_audio.h"
#include "platform/posix/speech_engines.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace zark {
namespace {

std::vector<std::uint8_t> file_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Points ALSA at a configuration of the test's for as long as it lives.
class AlsaConfiguration {
public:
    AlsaConfiguration(const std::filesystem::path& file, const std::string& text) {
        std::ofstream(file) << text;
        setenv("ALSA_CONFIG_PATH", file.c_str(), 1);
        snd_config_update_free_global();
    }
    ~AlsaConfiguration() {
        unsetenv("ALSA_CONFIG_PATH");
        snd_config_update_free_global();
    }
};

TEST(AlsaOutput, PlaysIntoAFilePcmTheSampleFilesSamples) {
    test::TempFolder dir;
    const auto captured = dir / "captured.raw";
    AlsaConfiguration config(dir / "asound.conf", "pcm.null { type null }\n"
                                                  "pcm.!default { type file slave.pcm \"null\" file \"" +
                                                      captured.string() + "\" format \"raw\" }\n");
    ASSERT_TRUE(graph_data.allocate(50));
    for (int i = 0; i < 50; ++i) graph_data.set(ch::acc_x, i, (i * 37) % 400);
    SonifyPlan plan;
    std::string why;
    ASSERT_TRUE(plan_sonification(graph_data, 4, 0, 50, {2, 9, 1}, 40, plan, why)) << why;
    const auto sample_file = dir / "samples.raw";
    ASSERT_TRUE(write_sonify_file(sample_file, plan, why)) << why;

    AlsaAudioOut out;
    SonifySamples samples(plan);
    std::atomic<bool> stop{false};
    EXPECT_EQ(play_samples(out, static_cast<unsigned>(plan.rate), [&](std::span<std::int16_t> c) { return samples.next(c); },
                           stop),
              "");
    const auto file = file_bytes(sample_file);
    const auto played = file_bytes(captured);
    ASSERT_EQ(played.size(), file.size());
    for (std::size_t i = 0; i + 1 < file.size(); i += 2) {
        ASSERT_EQ(played[i], file[i + 1]) << i;  // little-endian on the card, big-endian in the file
        ASSERT_EQ(played[i + 1], file[i]) << i;
    }
    graph_data.release();
}

TEST(AlsaOutput, AConfigurationWithoutOutputFailsWithAReason) {
    test::TempFolder dir;
    AlsaConfiguration config(dir / "asound.conf", "pcm.null { type null }\n");
    AlsaAudioOut out;
    std::string error;
    EXPECT_FALSE(out.open(8000, error));
    EXPECT_FALSE(error.empty());
    std::vector<std::int16_t> samples(10);
    EXPECT_FALSE(out.write(samples, error));
}

// The test's resampler: linear interpolation between neighbouring samples.
std::vector<std::int16_t> resample(const std::vector<std::int16_t>& in, unsigned from, unsigned to) {
    std::vector<std::int16_t> out;
    const double step = double(from) / to;
    for (double t = 0; t + 1 < in.size(); t += step) {
        const auto i = static_cast<std::size_t>(t);
        const double f = t - i;
        out.push_back(static_cast<std::int16_t>(std::lround(in[i] * (1 - f) + in[i + 1] * f)));
    }
    return out;
}

TEST(Speech, SynthesizerSpeaksRepeat) {
    std::vector<std::int16_t> samples;
    unsigned rate = 0;
    std::string error;
    ASSERT_TRUE(espeak_synthesize("Repeat", samples, rate, error)) << error;
    EXPECT_GT(rate, 8000u);
    EXPECT_GT(samples.size(), rate / 10);  // more than a tenth of a second of sound
    EXPECT_GT(*std::max_element(samples.begin(), samples.end()), 1000);
}

TEST(Speech, SpokenPhraseIsRecognizedAndLeavesItsCode) {
    PhraseDecoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.load(speech_phrases(), speech_extra_words(), error)) << error;
    struct Case {
        std::string_view spoken;
        int code;
    } cases[] = {{"acceleration off", 2}, {"vedba off", 10}, {"colour by pressure", 18}};
    for (const Case& c : cases) {
        std::vector<std::int16_t> voice;
        unsigned rate = 0;
        ASSERT_TRUE(espeak_synthesize(c.spoken, voice, rate, error)) << error;
        // Half a second of silence around the phrase, as a microphone hears it.
        std::vector<std::int16_t> padded(rate / 2, 0);
        padded.insert(padded.end(), voice.begin(), voice.end());
        padded.insert(padded.end(), rate / 2, 0);
        const auto heard = decoder.decode(resample(padded, rate, 16000));
        ASSERT_TRUE(heard.has_value()) << c.spoken;
        EXPECT_EQ(*heard, c.spoken);

        // What the window does with it: the code for the loop, the phrase answered.
        std::vector<std::string> said;
        struct Log : SpeechSynth {
            std::vector<std::string>& said;
            explicit Log(std::vector<std::string>& s) : said(s) {}
            void speak(std::string_view t) override { said.emplace_back(t); }
        };
        SpeechService speech(nullptr, std::make_unique<Log>(said), [](std::function<void()> f) { f(); }, {});
        speech_response_val = 0;
        speech.heard(*heard);
        EXPECT_EQ(speech_response_val, c.code);
        EXPECT_EQ(said, std::vector<std::string>{std::string(c.spoken)});
    }
    speech_response_val = 0;
}

}  // namespace
}  // namespace zark
