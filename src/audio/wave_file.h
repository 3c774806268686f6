// Sound files beside a recording: the start time in their names, the layout
// of RIFF and RF64 files, placing a file on the recording, loading plain WAV
// files as waveforms, and the audio triggers' histogram and time file.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audio/state.h"
#include "core/day_counter_table.h"
#include "core/export_naming.h"

namespace zark {

class UiPort;

// The start time carried by a sound file's name: characters 1-4 year, 5-6
// month, 7-8 day, one separator, 10-11 hour, 12-13 minute, 14-15 second, of
// the name after its last "/" or "\". Nothing for a shorter name or one with
// a non-digit where a digit belongs.
struct WaveTimeStamp {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
std::optional<WaveTimeStamp> wave_time_stamp(std::string_view path);

// What the chunk walk of a RIFF or RF64 file found. Chunks are walked by
// their sizes (a chunk's size is padded to an even count), never by scanning
// for their names, and every size is clamped to the file.
struct WaveLayout {
    bool riff = false;            // the file starts "RIFF" ... "WAVE"
    bool rf64 = false;            // the file starts "RF64"
    bool has_format = false;      // a "fmt " chunk was read
    bool has_data = false;        // a "data" chunk was reached
    std::uint16_t audio_format = 0;
    std::uint16_t channels = 0;
    std::uint32_t sample_rate = 0;
    std::uint32_t byte_rate = 0;
    std::uint16_t block_align = 0;  // bytes of one sample of every channel
    std::uint16_t bits_per_sample = 0;
    int bytes_per_sample = 0;       // bits_per_sample / 8
    std::uint64_t data_start = 0;   // first byte of the samples
    std::uint64_t data_size = 0;    // bytes of samples, at most what the file holds
    std::string stopped;            // why the walk ended early ("" when "data" was reached)
};
// Reads `n` bytes at `offset` into `out`; false when they are not all there.
using WaveByteSource = std::function<bool(std::uint64_t offset, std::size_t n, std::uint8_t* out)>;
WaveLayout walk_wave_chunks(const WaveByteSource& read, std::uint64_t file_size);
WaveLayout walk_wave_chunks(std::span<const std::uint8_t> bytes);

// The bytes of sound in one sample frame: the block alignment, or the
// channels times the bytes per sample where a file leaves it 0.
std::uint64_t wave_frame_bytes(const WaveLayout& l);

// get_wave_file_info: the time stamp of the name and, for an RF64 file, its
// layout. `opened` is false when the file could not be read (the error
// stream has the line "Unable to open wave file: <path>").
struct WaveFileInfo {
    bool opened = false;
    std::optional<WaveTimeStamp> stamp;
    WaveLayout layout;  // data_size stays 0 for a file that is not RF64
};
WaveFileInfo get_wave_file_info(const std::filesystem::path& path);

// The last point of a file that starts at `start`: start + whole seconds of
// sound × the logger's rate. A file without a size or rate ends at its start.
std::int64_t wave_file_end_event(std::int64_t start, const WaveLayout& l, double global_sampling_freq);

// The first data point whose date and time equal the stamp's; nothing when
// no point does.
std::optional<std::int64_t> find_wave_start_event(const DayCounterTable& days, const WaveTimeStamp& stamp);

// Placing one file ("Load audio file"): the message shown, and the points.
inline constexpr std::string_view kWaveMatchFound = "Match found at data point (total event number) --> ";
inline constexpr std::string_view kWaveNoMatch = "No date/time stamp match with data and audio file start";
struct WavePlacement {
    bool placed = false;
    std::int64_t start = 0, end = 0;
    std::uint64_t data_start = 0;  // first byte of the samples (0 when not known)
    std::string message;
};
WavePlacement place_wave_file(const std::filesystem::path& path, const DayCounterTable& days,
                              double global_sampling_freq);
// The console report of a placed file: where it lies against the loaded
// split (whole-recording points first_point .. first_point + points - 1) and
// its first samples, read as 16-bit values from `bytes` at the data start.
std::string wave_data_report(std::int64_t start, std::int64_t end, std::int64_t first_point, std::int64_t points,
                             std::span<const std::uint8_t> bytes);
// get_wave_data_from_file: the first `byte_count` bytes of a file's samples
// (fewer when the file is shorter), read through the regular-file helper.
std::vector<std::uint8_t> get_wave_data_from_file(const std::filesystem::path& path, std::uint64_t data_start,
                                                  std::size_t byte_count);
// Asks for the file and places it (updating the audio stores) and writes the
// console report; false when the dialog was cancelled.
bool load_audio_files_actual(UiPort& ui, const DayCounterTable& days, double global_sampling_freq);

// Waveform polyline of 16-bit samples: x = k / n × 4 − 2, y = s / a × 0.2
// with a the largest magnitude (y = 0 for silence), pairs in order.
std::vector<float> wave_polyline(std::span<const std::int16_t> samples);

// The header record and the 16-bit samples of a whole sound file (its
// chunks walked as above); `error` says why a file was refused.
struct WaveDecodeResult {
    std::string error;
    WAV_HEADER header;
    std::vector<std::int16_t> samples;
};
WaveDecodeResult decode_wave_file(std::span<const std::uint8_t> bytes);

// One plain 16-bit WAV file read into the stores: header, samples, whole
// bytes and waveform. An empty string when it was loaded, otherwise why not.
std::string load_wave_file(const std::filesystem::path& path);
// The sequential load of a recording with audio triggers: asks for several
// files (in their order), loads each with load_wave_file and writes the list
// with each file's sample and byte counts to the console. A file that cannot
// be loaded is named in a message and the others still load. The number of
// files loaded (0 when the dialog was cancelled).
int audio_sequential_files_load(UiPort& ui);
// The largest sound file loaded for the waveform display.
inline constexpr std::uint64_t kMaxWaveFileBytes = std::uint64_t{1} << 32;

// The 400-bin histogram of the triggers t with start <= t < stop into
// hist_of_audio_triggers_split (all zero for an empty range).
void hist_of_audio_triggers(std::int64_t start, std::int64_t stop);
inline constexpr int kAudioTriggerBins = 400;

// The lines of the trigger time file: "05/3/2019,09:7:05" per trigger (day,
// hour and second two digits, year four, month and minute unpadded; lines
// end "\r\n" as in the other CSV files);
// triggers outside the date table are left out.
std::string audio_triggers_timing_text(const DayCounterTable& days, std::span<const int> triggers);
// <folder>\<partial>_audio_triggers_<counter>.csv, where a folder of 200 or
// more characters, or a partial name or counter of 50 or more, is left out.
std::filesystem::path audio_triggers_timing_path(const ExportNaming& naming);
// Asks "Create audio triggers file?", then writes the file (asking before
// replacing one); the counter goes up by one after a file is made. The path
// written, or nothing.
std::optional<std::filesystem::path> export_audio_triggers_timing(UiPort& ui, ExportNaming& naming, bool stay_on_top,
                                                                  const DayCounterTable& days,
                                                                  std::span<const int> triggers);

}  // namespace zark
