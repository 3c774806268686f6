// Spoken commands: the fixed grammar of phrases, what the program answers to
// each and the code or flag it leaves for the loop, which acts on it at its
// next pass.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/speech.h"

namespace zark {

// The 32 phrases of the grammar, as the recognizer reports them.
std::span<const std::string_view> speech_phrases();
// Words of those phrases the recognizer's dictionary lacks, with their phones.
std::span<const SpokenWord> speech_extra_words();

struct SpeechReply {
    std::string_view answer;  // spoken back; empty: nothing said
    int code = 0;             // left in speech_response_val; 0: none
    bool rotate = false;      // detected_speech_rotate
    bool stop_rotate = false; // detected_speech_stop_rotate
};
// The reply to a heard phrase (letter case ignored); a phrase outside the
// grammar gets the answer "Repeat".
SpeechReply speech_reply(std::string_view phrase);

// A phrase was heard: its code or flag is set for the loop; returns what to
// say back (empty for nothing).
std::string_view new_speech_recognized(std::string_view phrase);
// Speech that matched no phrase: returns "Repeat".
std::string_view speech_recognition_rejected();

inline constexpr std::string_view kSpeechGreeting = "Please speak clearly.";
inline constexpr std::string_view kSpeechRepeat = "Repeat";
inline constexpr std::string_view kNoMicrophoneMessage = "No microphone detected; speech detection disabled";

}  // namespace zark
