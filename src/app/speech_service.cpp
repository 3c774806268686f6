/*
 * Owns the speech recognizer and synthesizer. start greets, then starts the recognizer with the
 * phrase grammar. The recognizer's callbacks only post work, so heard and rejected run on the
 * window's thread. heard speaks the answer and then calls after_command.
 */
#include "app/speech_service.h"

#include "audio/speech_commands.h"
#include "platform/ui_port.h"

namespace zark {

SpeechService::SpeechService(std::unique_ptr<SpeechRecognizer> recognizer, std::unique_ptr<SpeechSynth> synth,
                             Post post, std::function<void()> after_command)
    : recognizer_(std::move(recognizer)),
      synth_(std::move(synth)),
      post_(std::move(post)),
      after_command_(std::move(after_command)) {}

SpeechService::~SpeechService() { stop(); }

void SpeechService::start(UiPort& ui) {
    if (listening_) return;
    // The greeting is spoken before the recognizer starts, so it is heard even when listening then
    // fails.
    if (synth_) synth_->speak(kSpeechGreeting);
    std::string error;
    // ok is false when there is no recognizer or when its start fails. The error text is not
    // shown; the user only sees the fixed no-microphone message.
    const bool ok = recognizer_ && recognizer_->start(
                                       speech_phrases(), speech_extra_words(),
                                       [this](std::string phrase) {
                                           post_([this, phrase = std::move(phrase)] { heard(phrase); });
                                       },
                                       [this] { post_([this] { rejected(); }); }, error);
    if (!ok) {
        ui.show_message(std::string(kNoMicrophoneMessage), "", MessageIcon::warning);
        return;
    }
    // listening_ is set only after a successful start, so a later start call tries again.
    listening_ = true;
}

void SpeechService::stop() {
    if (recognizer_) recognizer_->stop();
    listening_ = false;
}

void SpeechService::heard(const std::string& phrase) {
    const std::string_view answer = new_speech_recognized(phrase);
    // An empty answer speaks nothing, but after_command still runs.
    if (!answer.empty() && synth_) synth_->speak(answer);
    if (after_command_) after_command_();
}

void SpeechService::rejected() {
    if (synth_) synth_->speak(speech_recognition_rejected());
}

}  // namespace zark
