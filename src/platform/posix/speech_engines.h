// The speech engines of the system: espeak-ng turns a text into samples,
// pocketsphinx recognizes the phrases of a grammar in 16 kHz mono samples,
// and the recognizer listens to the microphone through ALSA on a thread of
// its own.
#pragma once

#include <atomic>
#include <memory>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/speech.h"

typedef struct ps_decoder_s ps_decoder_t;

namespace zark {

// A text spoken into 16-bit mono samples at `rate`. False with the reason
// when the synthesizer cannot start.
bool espeak_synthesize(std::string_view text, std::vector<std::int16_t>& samples, unsigned& rate,
                       std::string& error);

// The decoder over one grammar of phrases.
class PhraseDecoder {
public:
    PhraseDecoder() = default;
    ~PhraseDecoder();
    PhraseDecoder(const PhraseDecoder&) = delete;
    PhraseDecoder& operator=(const PhraseDecoder&) = delete;

    // Loads the acoustic model and the grammar; false with the reason.
    bool load(std::span<const std::string_view> phrases, std::span<const SpokenWord> extra_words, std::string& error);
    // One utterance of 16 kHz mono samples: the phrase heard (as written in
    // the grammar), or nothing when no phrase matched.
    std::optional<std::string> decode(std::span<const std::int16_t> samples);

    // Streaming: samples as they come; after each call, utterance_ended()
    // tells whether a pause closed an utterance, whose result is then taken
    // by finish_utterance().
    void begin();
    void feed(std::span<const std::int16_t> samples);
    bool utterance_ended();
    std::optional<std::string> finish_utterance();

private:
    std::optional<std::string> phrase_of(const char* hypothesis) const;
    ps_decoder_t* ps_ = nullptr;
    std::vector<std::string> phrases_;
    bool in_speech_ = false;
};

// Listens to the default microphone.
class MicrophoneRecognizer final : public SpeechRecognizer {
public:
    ~MicrophoneRecognizer() override { stop(); }
    bool start(std::span<const std::string_view> phrases, std::span<const SpokenWord> extra_words,
               std::function<void(std::string)> heard, std::function<void()> rejected, std::string& error) override;
    void stop() override;

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace zark
