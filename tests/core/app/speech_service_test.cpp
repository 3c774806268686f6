// Spoken commands: the phrase table, the greeting and the no-microphone
// message at the load, a heard phrase leaving its code for the loop and its
// answer, and speech that matches nothing answered "Repeat".
#include "app/speech_service.h"

#include <gtest/gtest.h>

#include "audio/speech_commands.h"
#include "audio/state.h"
#include "support/scripted_ui.h"

namespace zark {
namespace {

// Appends every spoken text to a vector owned by the caller, which must outlive the synth.
struct LoggingSynth : SpeechSynth {
    std::vector<std::string>* said;
    explicit LoggingSynth(std::vector<std::string>* s) : said(s) {}
    void speak(std::string_view text) override { said->emplace_back(text); }
};

// Counts its starts. Without a microphone it fails with an error text; otherwise it keeps the
// phrase list and both callbacks, so the test can call them as the listening thread would.
struct ScriptedRecognizer : SpeechRecognizer {
    bool has_microphone = true;
    std::function<void(std::string)> heard;
    std::function<void()> rejected;
    std::vector<std::string> phrases;
    int starts = 0;
    bool start(std::span<const std::string_view> p, std::span<const SpokenWord>, std::function<void(std::string)> h,
               std::function<void()> r, std::string& error) override {
        ++starts;
        if (!has_microphone) {
            error = "no capture device";
            return false;
        }
        phrases.assign(p.begin(), p.end());
        heard = std::move(h);
        rejected = std::move(r);
        return true;
    }
    void stop() override {}
};

// Matching ignores case: "Acceleration On" gives code 3. "autorotate" and "autorotate stop" set
// only the rotate flags, with code 0. Some phrases give an empty answer, and speech outside the
// table is answered "Repeat".
TEST(SpeechCommands, PhraseTable) {
    struct Case {
        std::string_view heard, answer;
        int code;
        bool rotate, stop_rotate;
    } cases[] = {
        {"Hello", "Hello User, how are you?", 0, false, false},
        {"hi", "Hi", 0, false, false},
        {"autorotate", "rotate", 0, true, false},
        {"autorotate stop", "stop rotate", 0, false, true},
        {"hide 3d", "show or hide 3d", 1, false, false},
        {"acceleration off", "acceleration off", 2, false, false},
        {"Acceleration On", "acceleration on", 3, false, false},
        {"vedba on", "vedba on", 11, false, false},
        {"dubai plot", "dubai plot", 12, false, false},
        {"3d visuals on", "3d visuals on", 19, false, false},
        {"four sphere off", "four sphere off", 20, false, false},
        {"colour by pressure", "colour by pressure", 18, false, false},
        {"data slide", "data slide", 21, false, false},
        {"2d all off", "2d all off", 0, false, false},
        {"Bye", "", 0, false, false},
        {"testing", "", 0, false, false},
        {"Thank You", "", 0, false, false},
        {"purple elephant", "Repeat", 0, false, false},
    };
    for (const Case& c : cases) {
        const SpeechReply r = speech_reply(c.heard);
        EXPECT_EQ(r.answer, c.answer) << c.heard;
        EXPECT_EQ(r.code, c.code) << c.heard;
        EXPECT_EQ(r.rotate, c.rotate) << c.heard;
        EXPECT_EQ(r.stop_rotate, c.stop_rotate) << c.heard;
    }
    // Every phrase of the grammar is known; none is answered "Repeat".
    EXPECT_EQ(speech_phrases().size(), 32u);
    // Each phrase the recognizer is given has its own reply, so no grammar phrase falls through to
    // "Repeat".
    for (std::string_view p : speech_phrases()) EXPECT_NE(speech_reply(p).answer, "Repeat") << p;
}

// posted collects the functions instead of running them, standing in for the hand-off from the
// listening thread to the loop. passes counts calls to the fourth callback.
TEST(SpeechService, GreetsListensAndLeavesCodesForTheLoop) {
    std::vector<std::string> said;
    auto recognizer = std::make_unique<ScriptedRecognizer>();
    ScriptedRecognizer& rec = *recognizer;
    std::vector<std::function<void()>> posted;
    int passes = 0;
    SpeechService speech(std::move(recognizer), std::make_unique<LoggingSynth>(&said),
                         [&](std::function<void()> f) { posted.push_back(std::move(f)); }, [&] { ++passes; });
    test::ScriptedUi ui;
    speech.start(ui);
    // A second start neither restarts the recognizer nor greets again.
    speech.start(ui);  // a second load: still one listener
    EXPECT_EQ(rec.starts, 1);
    EXPECT_TRUE(speech.listening());
    EXPECT_EQ(rec.phrases.size(), 32u);
    ASSERT_EQ(said, std::vector<std::string>{"Please speak clearly."});
    EXPECT_TRUE(ui.shown.empty());

    speech_response_val = 0;
    // A heard phrase only posts work. The code, the spoken answer and one call of the pass
    // callback all wait until the posted function runs.
    rec.heard("acceleration off");  // on the listening thread: only posted
    EXPECT_EQ(speech_response_val, 0);
    ASSERT_EQ(posted.size(), 1u);
    posted[0]();
    EXPECT_EQ(speech_response_val, 2);
    EXPECT_EQ(said.back(), "acceleration off");
    EXPECT_EQ(passes, 1);

    detected_speech_rotate = 0;
    // Calling heard on the service directly sets the rotate flag at once, without going through
    // the post.
    speech.heard("rotate");
    EXPECT_EQ(detected_speech_rotate, 1);
    // Rejected speech also posts. Running that posted function answers "Repeat".
    rec.rejected();
    posted.back()();
    EXPECT_EQ(said.back(), "Repeat");
    // Clears the speech globals this test set.
    speech_response_val = 0;
    detected_speech_rotate = 0;
}

// With no microphone the start fails, the service does not listen, and exactly one message is
// shown.
TEST(SpeechService, NoMicrophoneGivesItsMessageAndSpeechStaysOff) {
    std::vector<std::string> said;
    auto recognizer = std::make_unique<ScriptedRecognizer>();
    recognizer->has_microphone = false;
    SpeechService speech(std::move(recognizer), std::make_unique<LoggingSynth>(&said), [](std::function<void()>) {},
                         {});
    test::ScriptedUi ui;
    speech.start(ui);
    EXPECT_FALSE(speech.listening());
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "No microphone detected; speech detection disabled");
}

}  // namespace
}  // namespace zark
