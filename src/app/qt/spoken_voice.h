// The program's voice: texts spoken by espeak-ng into samples and played
// through the sound output beside the window.
#pragma once

#include <memory>
#include <string_view>

#include "platform/audio_out.h"
#include "platform/speech.h"

namespace zark {

class SoundPlayer;

// Each text is spoken beside the window; a new text ends the one still being spoken.
class SpokenVoice final : public SpeechSynth {
public:
    explicit SpokenVoice(AudioOutFactory make_output);
    ~SpokenVoice() override;
    void speak(std::string_view text) override;

private:
    std::unique_ptr<SoundPlayer> player_;
};

}  // namespace zark
