/*
 * Maps a recognized phrase to a spoken answer and to a code or rotation flag left in the audio
 * globals. speech_reply looks the phrase up, ignoring letter case, first in the reply rows and
 * then in the grammar. new_speech_recognized then stores what that reply carries. The phrase list
 * and the extra-word list reach the recognizer through the two span accessors.
 */
#include "audio/speech_commands.h"

#include <algorithm>
#include <cctype>

#include "audio/state.h"

namespace zark {
namespace {

// The grammar as the recognizer is given it; speech_reply matches heard text against these
// ignoring case.
constexpr std::string_view kPhrases[] = {
    "Hello", "testing", "Hi", "Bye", "Thank You", "rotate", "stop rotate", "autorotate", "autorotate stop",
    "show 3d", "hide 3d", "acceleration off", "geomag off", "temperature off", "pressure off", "vedba off",
    "acceleration on", "geomag on", "temperature on", "pressure on", "vedba on", "2d all off", "3d visuals off",
    "3d visuals on", "dubai plot", "four sphere", "four sphere off", "height by temperature", "height by pressure",
    "colour by pressure", "colour by temperature", "data slide"};
static_assert(std::size(kPhrases) == 32);

// Each word paired with a space-separated phone string for the recognizer's dictionary.
constexpr SpokenWord kExtraWords[] = {
    {"3d", "TH R IY D IY"},
    {"2d", "T UW D IY"},
    {"autorotate", "AO T OW R OW T EY T"},
    {"geomag", "JH IY OW M AE G"},
    {"vedba", "V EH D B AH"},
};

// One reply: code 0 leaves speech_response_val alone, and the two flags ask the loop to start or
// stop rotation. Several phrases may share an answer or a code, as "show 3d" and "hide 3d" both
// give code 1.
struct Row {
    std::string_view phrase;
    std::string_view answer;
    int code;
    bool rotate, stop_rotate;
};
// Phrases without a row ("testing", "Bye", "Thank You") get no answer and no code.
constexpr Row kRows[] = {
    {"hello", "Hello User, how are you?", 0, false, false},
    {"hi", "Hi", 0, false, false},
    {"rotate", "rotate", 0, true, false},
    {"autorotate", "rotate", 0, true, false},
    {"stop rotate", "stop rotate", 0, false, true},
    {"autorotate stop", "stop rotate", 0, false, true},
    {"show 3d", "show or hide 3d", 1, false, false},
    {"hide 3d", "show or hide 3d", 1, false, false},
    {"acceleration off", "acceleration off", 2, false, false},
    {"acceleration on", "acceleration on", 3, false, false},
    {"geomag off", "geomag off", 4, false, false},
    {"geomag on", "geomag on", 5, false, false},
    {"temperature off", "temperature off", 6, false, false},
    {"temperature on", "temperature on", 7, false, false},
    {"pressure off", "pressure off", 8, false, false},
    {"pressure on", "pressure on", 9, false, false},
    {"vedba off", "vedba off", 10, false, false},
    {"vedba on", "vedba on", 11, false, false},
    {"2d all off", "2d all off", 0, false, false},
    {"dubai plot", "dubai plot", 12, false, false},
    {"3d visuals off", "3d visuals off", 13, false, false},
    {"3d visuals on", "3d visuals on", 19, false, false},
    {"four sphere", "four sphere", 14, false, false},
    {"four sphere off", "four sphere off", 20, false, false},
    {"data slide", "data slide", 21, false, false},
    {"height by temperature", "height by temperature", 15, false, false},
    {"height by pressure", "height by pressure", 16, false, false},
    {"colour by temperature", "colour by temperature", 17, false, false},
    {"colour by pressure", "colour by pressure", 18, false, false},
};

// Case-blind byte comparison; the casts to unsigned char keep std::tolower defined for bytes above
// 127.
bool same_words(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::span<const std::string_view> speech_phrases() { return kPhrases; }
std::span<const SpokenWord> speech_extra_words() { return kExtraWords; }

// Rows are searched before the grammar, so a phrase with a row always gets its row. A grammar
// phrase without a row gets an empty reply (nothing said), and anything else gets "Repeat".
// Example: "Show 3D" matches "show 3d" and returns "show or hide 3d" with code 1.
SpeechReply speech_reply(std::string_view phrase) {
    for (const Row& r : kRows)
        if (same_words(r.phrase, phrase)) return {r.answer, r.code, r.rotate, r.stop_rotate};
    for (std::string_view p : kPhrases)
        if (same_words(p, phrase)) return {};
    return {kSpeechRepeat, 0, false, false};
}

std::string_view new_speech_recognized(std::string_view phrase) {
    const SpeechReply r = speech_reply(phrase);
    // Only a non-zero code is stored, so a phrase without a code does not wipe a code the loop has
    // not yet read.
    if (r.code) speech_response_val = r.code;
    // The flags are only ever set to 1 here, never cleared.
    if (r.rotate) detected_speech_rotate = 1;
    if (r.stop_rotate) detected_speech_stop_rotate = 1;
    return r.answer;
}

std::string_view speech_recognition_rejected() { return kSpeechRepeat; }

}  // namespace zark
