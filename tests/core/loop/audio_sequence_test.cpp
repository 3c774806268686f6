// The post-load step that loads a recording's sound files once when the
// recording has audio triggers.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "../../../fuzz/wave_entry.h"
#include "audio/state.h"
#include "core/control_store.h"
#include "import/state.h"
#include "loop/post_load.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace zark {
namespace {

// The post-load step reads and writes process-wide audio state, so every test starts and ends with
// that state reset. TearDown also clears the trigger flag and list, because tests set these to
// make the step ask for files.
class AudioSequence : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override {
        clear();
        audio_triggers_present = false;
        audio_triggers.clear();
    }
    // The loaded flag is reset as well. If it stayed set from an earlier test, the step would
    // count as already done and would ask for nothing.
    static void clear() {
        audio_files_sequential_loaded = false;
        audio_variables = AUDIO_VARIABLES{};
        wav_headers.clear();
        wave_data_f_array.clear();
        audio_files_data.clear();
        audio_files_data_complete.clear();
    }
    // The step is found by name in a newly built post-load chain, asserted to be present and not a
    // no-op, and run with an empty control store. Because the loaded flag is global, a second call
    // in the same test sees what the first call left behind.
    void run_step(test::ScriptedUi& ui) {
        ControlStore controls({}, {});
        PostLoadContext x{ui, controls, {}, {}, {}, {}};
        const auto chain = make_post_load_chain();
        const auto step = std::find_if(chain.begin(), chain.end(),
                                       [](const PostLoadStep& s) { return s.name == "audio_file_sequence"; });
        ASSERT_NE(step, chain.end());
        EXPECT_FALSE(step->noop);
        step->run(x);
    }
    // Raw bytes go into the test's temporary folder in binary mode, and the returned path is what
    // a scripted dialog answer gives back.
    std::filesystem::path write(const char* name, const std::vector<std::uint8_t>& bytes) {
        const auto p = folder / name;
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                  static_cast<std::streamsize>(bytes.size()));
        return p;
    }
    test::TempFolder folder{"zark_audio_sequence"};
};

TEST_F(AudioSequence, FilesAreLoadedOnceInTheChosenOrder) {
    audio_triggers_present = true;
    const auto a = write("a.wav", fuzzing::wave_seed(false, 1, true, {1, 2, 3}));
    const auto b = write("b.wav", fuzzing::wave_seed(true, 1, false, {-4}));
    // Twelve bytes of plain text with no wave header, so this file cannot be read as sound.
    const auto bad = write("bad.wav", {'n', 'o', 't', ' ', 's', 'o', 'u', 'n', 'd', '!', '!', '!'});
    test::ScriptedUi ui;
    // The dialog answer lists b, bad, a in that order. file_names keeps that order, and
    // audio_files_data leaves out the unreadable file, so it holds b's single sample first and
    // then a's three.
    ui.file_answers.push_back(FileDialogResult{{b, bad, a}, 1});
    run_step(ui);
    ASSERT_EQ(ui.file_requests.size(), 1u);
    EXPECT_TRUE(ui.file_requests[0].multiple);
    EXPECT_EQ(ui.file_requests[0].filter, "Select .wav files in correct order (*.wav)|*.wav");
    EXPECT_EQ(audio_variables.file_names, (std::vector<std::string>{b.string(), bad.string(), a.string()}));
    ASSERT_EQ(audio_files_data.size(), 2u) << "the unreadable file is left out, the others load";
    EXPECT_EQ(audio_files_data[0], std::vector<std::int16_t>{-4});
    EXPECT_EQ(audio_files_data[1], (std::vector<std::int16_t>{1, 2, 3}));
    EXPECT_EQ(wave_data_f_array.size(), 2u);
    // Exactly one message is shown, and it contains the unreadable file's path.
    ASSERT_EQ(ui.of_kind("message").size(), 1u);
    EXPECT_NE(ui.of_kind("message")[0].text.find(bad.string()), std::string::npos);
    EXPECT_TRUE(audio_files_sequential_loaded);

    // A new scripted UI records no file request, because audio_files_sequential_loaded is still
    // set from the run above.
    test::ScriptedUi again;
    run_step(again);
    EXPECT_TRUE(again.file_requests.empty()) << "loaded once per recording";
}

// Without triggers the step neither asks for files nor marks itself loaded. With triggers, a
// cancelled dialog (a nullopt answer) still sets the loaded flag, with no audio data loaded.
TEST_F(AudioSequence, NothingIsAskedWithoutTriggersAndACancelIsFinal) {
    test::ScriptedUi none;
    run_step(none);
    EXPECT_TRUE(none.file_requests.empty());
    EXPECT_FALSE(audio_files_sequential_loaded);

    audio_triggers_present = true;
    test::ScriptedUi cancel;
    cancel.file_answers.push_back(std::nullopt);
    run_step(cancel);
    EXPECT_EQ(cancel.file_requests.size(), 1u);
    EXPECT_TRUE(audio_files_data.empty());
    EXPECT_TRUE(audio_files_sequential_loaded);
}

}  // namespace
}  // namespace zark
