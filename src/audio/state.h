// Globals of audio, sonification and speech.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// ---- Flags, counters and settings given their start values by
// reset_base_variables (app/reset.h); grouped here until their subsystem
// takes them over. ----
namespace zark {

inline int detected_speech_rotate = 0;
inline int detected_speech_stop_rotate = 0;
inline bool audio_files_sequential_loaded = false;
inline int wave_data_info_obtained = 0;
inline int speech_response_val = 0;
inline bool load_wav_file_yes = false;
inline int sound_stop_playback = 0;
inline int sound_export_counter = 0;

}  // namespace zark

// ---- Snapshots of main-window controls, taken by resync (app/resync.h) ----
namespace zark {

inline bool speech_enable_cb_val = false;  // snapshot of speech_enable_cb

}  // namespace zark

// ---- Audio records (they grow with the audio subsystem) ----
namespace zark {

// The name of the loaded WAV or RF64 file.
struct WAVE_FILENAME {
    std::string name;
};
// Playback and alignment settings of the loaded audio, and the state of the
// audio panel drawn over the 2D traces in the 3D view. The waveform's x axis
// runs from −2 to 2; the selection marks are places on the panel, the window
// the part of the waveform the panel shows.
struct AUDIO_VARIABLES {
    bool loaded = false;
    bool waveform_shown = false;    // the waveform panel is open
    bool trigger_hovered = false;   // the pointer is over an audio-trigger mark
    std::int32_t trigger_index = 0; // the trigger under the pointer, whose waveform is shown
    bool waveform_hovered = false;  // the pointer is over the waveform area
    bool panel_hovered = false;     // the pointer is inside the panel
    float selection_start = -1, selection_stop = 1;  // selection marks, −2 … 2
    float window_start = -2, window_stop = 2;        // visible part, −2 … 2, at least 0.1 wide
    float hint_x = 0, hint_y = 0;   // where the hover hint is drawn
    // The panel's three buttons, in record order the top, the bottom and the middle one.
    bool button1_hovered = false, button2_hovered = false, button3_hovered = false;
    // The paths of the sound files chosen last (all of a sequential load in
    // order, or the one file of "Load audio file").
    std::vector<std::string> file_names;
};
// One WAV header as read from a file.
struct WAV_HEADER {
    std::uint32_t riff_size = 0;
    std::uint32_t format_size = 0;
    std::uint16_t audio_format = 0;
    std::uint16_t channels = 0;
    std::uint32_t sample_rate = 0;
    std::uint32_t byte_rate = 0;
    std::uint16_t block_align = 0;
    std::uint16_t bits_per_sample = 0;
    std::uint32_t data_length = 0;   // bytes of samples
    std::int32_t samples = 0;        // data_length / 2, set on loading
};
inline WAVE_FILENAME waveFilename;
inline AUDIO_VARIABLES audio_variables;
inline std::vector<WAV_HEADER> wav_headers;
inline WAV_HEADER wavHeader;  // the last file loaded
// Per placed file the data point where it starts and the one where it ends
// (emptied by every "Load audio file"), and the last pair.
inline std::vector<std::int32_t> wave_file_start_event, wave_file_stop_event;
inline int wave_data_from_file_start_event = 0, wave_data_from_file_end_event = 0;
// Per file of the sequential load: its samples, its whole bytes and the
// waveform polyline drawn under the 2D traces.
inline std::vector<std::vector<std::int16_t>> audio_files_data;
inline std::vector<std::vector<std::uint8_t>> audio_files_data_complete;
inline std::vector<std::vector<float>> wave_data_f_array;
// The triggers' histogram of the range last asked for.
inline std::array<std::int32_t, 400> hist_of_audio_triggers_split{};
// Unused by any operation.
inline std::vector<std::string> audio_files_filename;

}  // namespace zark
