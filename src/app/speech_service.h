// Spoken commands while a recording is open: at the load the program greets,
// loads the phrase grammar and listens; a heard phrase leaves its code for
// the loop and is answered aloud, speech that matches no phrase is answered
// "Repeat". The recognizer listens on its own thread; what it hears is handed
// to the window's thread through `post`.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/speech.h"

namespace zark {

class UiPort;

class SpeechService {
public:
    using Post = std::function<void(std::function<void()>)>;
    // `after_command` runs after a heard phrase left its code (the window asks
    // the loop for a pass).
    SpeechService(std::unique_ptr<SpeechRecognizer> recognizer, std::unique_ptr<SpeechSynth> synth, Post post,
                  std::function<void()> after_command);
    ~SpeechService();

    // The load set-up's speech step: greets and listens; without a microphone
    // the message "No microphone detected; speech detection disabled" and
    // speech stays off. A second call while listening changes nothing.
    void start(UiPort& ui);
    void stop();
    bool listening() const { return listening_; }

    // On the window's thread: a phrase of the grammar heard, or speech rejected.
    void heard(const std::string& phrase);
    void rejected();

private:
    std::unique_ptr<SpeechRecognizer> recognizer_;
    std::unique_ptr<SpeechSynth> synth_;
    Post post_;
    std::function<void()> after_command_;
    bool listening_ = false;
};

}  // namespace zark
