// Globals of audio, sonification and speech.
#pragma once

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
// Playback and alignment settings of the loaded audio.
struct AUDIO_VARIABLES {
    bool loaded = false;
};
// One WAV header as read from a file.
struct WAV_HEADER {
    std::uint32_t sample_rate = 0;
};
inline WAVE_FILENAME waveFilename;
inline AUDIO_VARIABLES audio_variables;
inline std::vector<WAV_HEADER> wav_headers;
// Unused by any operation.
inline std::vector<std::string> audio_files_filename;

}  // namespace zark
