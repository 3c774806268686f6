// Speech: a synthesizer that speaks a text, and a recognizer that listens to
// the microphone for the phrases of a fixed grammar.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zark {

// Speaks texts; each call returns at once (the sound plays beside the window).
class SpeechSynth {
public:
    virtual ~SpeechSynth() = default;
    virtual void speak(std::string_view text) = 0;
};

// A word of the grammar the recognizer's dictionary lacks, with its phones.
struct SpokenWord {
    std::string_view word;
    std::string_view phones;
};

// Listens on a worker thread. `heard` receives a phrase of the grammar (as
// written there), `rejected` speech that matched none; both are called on
// the listening thread: the caller hands them over to its own thread.
class SpeechRecognizer {
public:
    virtual ~SpeechRecognizer() = default;
    // False with the reason in `error` when there is no microphone or the
    // grammar cannot be loaded; nothing listens then.
    virtual bool start(std::span<const std::string_view> phrases, std::span<const SpokenWord> extra_words,
                       std::function<void(std::string)> heard, std::function<void()> rejected,
                       std::string& error) = 0;
    virtual void stop() = 0;
};

}  // namespace zark
