/*
 * Reads WAV and RF64 sound files: walks their chunks to find the format and the sample data,
 * places a file among the data points by the date and time in its name, and decodes 16-bit samples
 * into the audio globals along with a waveform polyline. walk_wave_chunks takes a byte-reading
 * callback, so the same walk serves a file held in memory (decode_wave_file) and a file read piece
 * by piece with pread (get_wave_file_info). place_wave_file chains the name's time stamp, a
 * matching run of the day counter table and the data size into a start and an end point, which
 * load_audio_files_actual stores and reports. Trigger times are exported as CSV lines and binned
 * into a histogram.
 */
#include "audio/wave_file.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/binary_io.h"
#include "core/state.h"
#include "import/state.h"
#include "markers/split_window.h"
#include "platform/export_prompts.h"
#include "platform/ui_port.h"

namespace zark {
namespace {

// Little-endian: the first byte is the low one, as in every RIFF field.
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// True for an empty string as well; wave_time_stamp only passes fixed-length slices.
bool digits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}
// Only called on strings that passed digits, so every character adds a decimal digit.
int number(std::string_view s) {
    int v = 0;
    for (char c : s) v = v * 10 + (c - '0');
    return v;
}

// A chunk header's ceiling: no RIFF size field can name more.
constexpr std::uint64_t kChunkHeader = 8;

}  // namespace

std::optional<WaveTimeStamp> wave_time_stamp(std::string_view path) {
    // The name is what follows the last slash or backslash, so both path styles work.
    const auto slash = path.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (name.size() < 15) return std::nullopt;
    // Expects eight date digits (year, month, day), any one separator character, then six time
    // digits (hour, minute, second), i.e. a name shaped like YYYYMMDD_HHMMSS…; the separator and
    // the ranges of the fields are not checked.
    const std::string_view date = name.substr(0, 8), time = name.substr(9, 6);
    if (!digits(date) || !digits(time)) return std::nullopt;
    WaveTimeStamp t;
    t.year = number(date.substr(0, 4));
    t.month = number(date.substr(4, 2));
    t.day = number(date.substr(6, 2));
    t.hour = number(time.substr(0, 2));
    t.minute = number(time.substr(2, 2));
    t.second = number(time.substr(4, 2));
    return t;
}

WaveLayout walk_wave_chunks(const WaveByteSource& read, std::uint64_t file_size) {
    WaveLayout l;
    std::uint8_t head[12];
    // The first 12 bytes must be present: the four-byte tag, the size field and the form type.
    if (file_size < 12 || !read(0, 12, head)) {
        l.stopped = "shorter than a RIFF header";
        return l;
    }
    // RF64 is recognized by its first four bytes alone, while RIFF also needs "WAVE" at offset 8.
    l.rf64 = std::memcmp(head, "RF64", 4) == 0;
    l.riff = std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
    if (!l.rf64 && !l.riff) {
        l.stopped = "neither RIFF nor RF64";
        return l;
    }
    std::uint64_t ds64_data_size = 0;
    bool has_ds64 = false;
    std::uint64_t pos = 12;
    // Each chunk is a four-byte id, a little-endian 32-bit size and then its body; the loop goes
    // on while a whole header fits.
    while (pos + kChunkHeader <= file_size) {
        std::uint8_t ch[8];
        if (!read(pos, 8, ch)) break;
        const std::uint64_t size = le32(ch + 4);
        const std::uint64_t body = pos + kChunkHeader;
        // The loop condition keeps body <= file_size, so this subtraction never wraps.
        const std::uint64_t available = file_size - body;
        if (std::memcmp(ch, "ds64", 4) == 0) {
            std::uint8_t b[16];
            if (size >= 16 && available >= 16 && read(body, 16, b)) {
                // The 64-bit data size is stored as two 32-bit halves at body offsets 8 and 12,
                // low half first. It is only used if "ds64" comes before "data".
                ds64_data_size = std::uint64_t(le32(b + 8)) | (std::uint64_t(le32(b + 12)) << 32);
                has_ds64 = true;
            }
        } else if (std::memcmp(ch, "fmt", 3) == 0) {
            std::uint8_t b[16];
            if (size >= 16 && available >= 16 && read(body, 16, b)) {
                l.has_format = true;
                l.audio_format = le16(b);
                l.channels = le16(b + 2);
                l.sample_rate = le32(b + 4);
                l.byte_rate = le32(b + 8);
                l.block_align = le16(b + 12);
                l.bits_per_sample = le16(b + 14);
                // Whole bytes per sample: 16 bits give 2, 12 bits give 1.
                l.bytes_per_sample = l.bits_per_sample / 8;
            }
        } else if (std::memcmp(ch, "data", 4) == 0) {
            // The walk ends at the first data chunk; later chunks are never looked at.
            l.has_data = true;
            l.data_start = body;
            // An RF64 file keeps its data size in "ds64" (the chunk's own
            // field is then all ones); the size never reaches past the file.
            const std::uint64_t named = (l.rf64 && has_ds64) ? ds64_data_size : size;
            l.data_size = std::min(named, available);
            return l;
        }
        // Chunks start on even offsets; one that claims more than the file
        // holds ends the walk.
        const std::uint64_t padded = size + (size & 1);
        // A chunk that claims more than remains ends the walk with the "no data" message below.
        if (padded > available) break;
        pos = body + padded;
    }
    l.stopped = "no \"data\" chunk before the end of the file";
    return l;
}

WaveLayout walk_wave_chunks(std::span<const std::uint8_t> bytes) {
    return walk_wave_chunks(
        [bytes](std::uint64_t offset, std::size_t n, std::uint8_t* out) {
            // Checks the offset before the length, so offset + n is never computed and cannot
            // overflow.
            if (offset > bytes.size() || n > bytes.size() - offset) return false;
            std::memcpy(out, bytes.data() + offset, n);
            return true;
        },
        bytes.size());
}

// Bytes per frame: block_align when the file gives it, else channels × bytes per sample, with 0
// channels counted as 1. Example: block_align 0, 2 channels, 16 bits gives 4.
std::uint64_t wave_frame_bytes(const WaveLayout& l) {
    if (l.block_align != 0) return l.block_align;
    return std::uint64_t(l.channels == 0 ? 1 : l.channels) * std::uint64_t(l.bytes_per_sample);
}

WaveFileInfo get_wave_file_info(const std::filesystem::path& path) {
    WaveFileInfo info;
    // The time stamp comes from the path alone, so it is filled even when the file cannot be
    // opened.
    info.stamp = wave_time_stamp(path.string());
    RegularFile file(path, kAnyFileSize);
    if (!file) {
        std::fprintf(stderr, "Unable to open wave file: %s\n", path.string().c_str());
        return info;
    }
    info.opened = true;
    const int fd = file.descriptor();
    info.layout = walk_wave_chunks(
        [fd](std::uint64_t offset, std::size_t n, std::uint8_t* out) {
            std::size_t got = 0;
            while (got < n) {
                // Loops over short reads; an error or end of file (r <= 0) fails the read and ends
                // the walk.
                const ssize_t r = ::pread(fd, out + got, n - got, static_cast<off_t>(offset + got));
                if (r <= 0) return false;
                got += static_cast<std::size_t>(r);
            }
            return true;
        },
        file.size);
    // Only an RF64 file is measured for placing; a plain RIFF file yields its
    // time stamp alone.
    if (!info.layout.rf64) info.layout.data_size = 0;
    return info;
}

std::int64_t wave_file_end_event(std::int64_t start, const WaveLayout& l, double global_sampling_freq) {
    // Bytes of audio per second: sample rate × bytes per frame.
    const std::uint64_t per_second = std::uint64_t(l.sample_rate) * wave_frame_bytes(l);
    // No rate, no frame size or no measured data (every plain RIFF file) leaves the end at the
    // start.
    if (per_second == 0 || l.data_size == 0) return start;
    // Whole seconds only, rounded down. Example: 48000 Hz mono 16-bit is 96000 bytes/s, so
    // 1,000,000 bytes give 10 s; at a logger rate of 25 the end is start + 250.
    const auto seconds = static_cast<std::int64_t>(l.data_size / per_second);
    return start + static_cast<std::int64_t>(static_cast<double>(seconds) * global_sampling_freq);
}

// Linear search over the table's runs; the first run whose six time fields all match gives its
// first data point.
std::optional<std::int64_t> find_wave_start_event(const DayCounterTable& days, const WaveTimeStamp& s) {
    for (std::int64_t r = 0; r < days.runs(); ++r) {
        const DayValues& v = days.run_values(r);
        // The table's year field holds the year minus 2000, so the stamp's four-digit year is
        // offset to compare.
        if (v[kPlaneDay] == s.day && v[kPlaneHour] == s.hour && v[kPlaneMinute] == s.minute &&
            v[kPlaneSecond] == s.second && v[kPlaneMonth] == s.month && v[kPlaneYear] == s.year - 2000)
            return days.run_begin(r);
    }
    return std::nullopt;
}

WavePlacement place_wave_file(const std::filesystem::path& path, const DayCounterTable& days,
                              double global_sampling_freq) {
    WavePlacement p;
    const WaveFileInfo info = get_wave_file_info(path);
    if (!info.opened) {
        p.message = "Unable to open wave file: " + path.string();
        return p;
    }
    // A name without a time stamp is treated like a stamp that matches no run.
    const auto start = info.stamp ? find_wave_start_event(days, *info.stamp) : std::nullopt;
    if (!start) {
        p.message = std::string(kWaveNoMatch);
        return p;
    }
    p.placed = true;
    p.start = *start;
    // data_start stays 0 without a data chunk, which later skips the sample report.
    p.data_start = info.layout.has_data ? info.layout.data_start : 0;
    p.end = wave_file_end_event(p.start, info.layout, global_sampling_freq);
    p.message = std::string(kWaveMatchFound) + std::to_string(p.start) + " with last data point at event number --> " +
                std::to_string(p.end);
    return p;
}

bool load_audio_files_actual(UiPort& ui, const DayCounterTable& days, double global_sampling_freq) {
    // Both lists are emptied before the dialog, so they end up empty even when the dialog is
    // cancelled.
    wave_file_start_event.clear();
    wave_file_stop_event.clear();
    FileDialogRequest request;
    request.title = "Load audio file";
    request.filter = "Select .wav file (*.wav)|*.wav";
    const auto chosen = ui.open_file(request);
    // Only a cancelled dialog or no chosen path returns false; a file that cannot be placed still
    // returns true after its message.
    if (!chosen || chosen->paths.empty()) return false;
    const std::filesystem::path path = chosen->paths.front();
    audio_variables.file_names = {path.string()};
    waveFilename.name = path.string();
    const WavePlacement p = place_wave_file(path, days, global_sampling_freq);
    if (p.placed) {
        wave_data_info_obtained = 1;
        // The stores hold 32-bit points: a very long sound at a high logger
        // rate ends at the largest one rather than wrapping round.
        const auto end = static_cast<std::int32_t>(std::min<std::int64_t>(p.end, INT32_MAX));
        wave_file_start_event.push_back(static_cast<std::int32_t>(p.start));
        wave_file_stop_event.push_back(end);
        wave_data_from_file_start_event = static_cast<int>(p.start);
        wave_data_from_file_end_event = end;
    }
    // Shown whether or not the file was placed: the match message, or a warning.
    ui.show_message(p.message, "", p.placed ? MessageIcon::none : MessageIcon::warning);
    // The report reads the first 200 bytes of sample data, 100 samples, and prints them to
    // standard output.
    if (p.placed && p.data_start > 0) {
        const SplitWindow w = loaded_split_window(current_split);
        std::fputs(wave_data_report(p.start, p.end, w.first_point, w.points,
                                    get_wave_data_from_file(path, p.data_start, 200))
                       .c_str(),
                   stdout);
    }
    return true;
}

std::string wave_data_report(std::int64_t start, std::int64_t end, std::int64_t first_point, std::int64_t points,
                             std::span<const std::uint8_t> bytes) {
    // last is the final point of the loaded split, both ends included.
    const std::int64_t last = first_point + points - 1;
    std::string out = "Audio file from data point " + std::to_string(start) + " to " + std::to_string(end) +
                      "; loaded split from " + std::to_string(first_point) + " to " + std::to_string(last) + ": ";
    // Overlap test: the sound lies before the split, after it, or else is placed by its start
    // relative to the split's first point.
    if (end < first_point)
        out += "before the split";
    else if (start > last)
        out += "after the split";
    else
        out += "starts at split point " + std::to_string(start - first_point);
    out += "\n";
    // Pairs of bytes become signed 16-bit samples; an odd trailing byte is left out.
    for (std::size_t k = 0; k + 1 < bytes.size(); k += 2) {
        out += std::to_string(static_cast<std::int16_t>(le16(bytes.data() + k)));
        // A space follows a sample only when another whole sample comes after it. Example: 6 bytes
        // print three samples with two spaces.
        out += (k + 3 < bytes.size()) ? " " : "";
    }
    out += "\n";
    return out;
}

std::vector<std::uint8_t> get_wave_data_from_file(const std::filesystem::path& path, std::uint64_t data_start,
                                                  std::size_t byte_count) {
    std::vector<std::uint8_t> out;
    RegularFile file(path, kAnyFileSize);
    // A missing file or a start at or past the end gives an empty result.
    if (!file || data_start >= file.size) return out;
    // Reads at most byte_count bytes, fewer when the file ends first.
    out.resize(static_cast<std::size_t>(std::min<std::uint64_t>(byte_count, file.size - data_start)));
    std::size_t got = 0;
    while (got < out.size()) {
        const ssize_t r = ::pread(file.descriptor(), out.data() + got, out.size() - got,
                                  static_cast<off_t>(data_start + got));
        // A read error or end of file stops early; the result is shrunk to what was read.
        if (r <= 0) break;
        got += static_cast<std::size_t>(r);
    }
    out.resize(got);
    return out;
}

// Two floats per sample, x then y, for drawing the waveform under the 2D traces.
std::vector<float> wave_polyline(std::span<const std::int16_t> samples) {
    std::vector<float> out;
    const std::size_t n = samples.size();
    out.reserve(2 * n);
    int a = 0;
    // The peak magnitude is taken in int, so −32768 gives 32768 without overflow.
    for (std::int16_t s : samples) a = std::max(a, std::abs(int(s)));
    for (std::size_t k = 0; k < n; ++k) {
        // x runs from −2 up to just below 2. Example: n = 4 gives −2, −1, 0, 1.
        out.push_back(static_cast<float>(double(k) / double(n) * 4.0 - 2.0));
        // The loudest sample reaches ±0.2; all-silent audio draws a flat line at 0.
        out.push_back(a == 0 ? 0.0f : static_cast<float>(double(samples[k]) / double(a) * 0.2));
    }
    return out;
}

WaveDecodeResult decode_wave_file(std::span<const std::uint8_t> bytes) {
    WaveDecodeResult r;
    const WaveLayout l = walk_wave_chunks(bytes);
    if (!l.riff && !l.rf64) {
        r.error = "Not a RIFF or RF64 sound file";
        return r;
    }
    if (!l.has_data) {
        r.error = "Sound file has " + l.stopped;
        return r;
    }
    // A file without a fmt chunk is not refused and is read as 16-bit anyway.
    if (l.has_format && l.bits_per_sample != 16) {
        r.error = "Only 16-bit sound files can be shown (" + std::to_string(l.bits_per_sample) + "-bit)";
        return r;
    }
    WAV_HEADER& h = r.header;
    // Reading bytes 4…7 is within bounds because the walk already required a 12-byte RIFF or RF64
    // header.
    h.riff_size = le32(bytes.data() + 4);
    h.audio_format = l.audio_format;
    h.channels = l.channels;
    h.sample_rate = l.sample_rate;
    h.byte_rate = l.byte_rate;
    h.block_align = l.block_align;
    h.bits_per_sample = l.bits_per_sample;
    h.format_size = l.has_format ? 16 : 0;
    // Sizes past 32 bits are capped to fit the 32-bit header field; the samples themselves are not
    // capped.
    h.data_length = static_cast<std::uint32_t>(std::min<std::uint64_t>(l.data_size, 0xFFFFFFFFu));
    // Samples are counted over all channels interleaved, two bytes each; an odd last byte is
    // dropped.
    const std::size_t n = static_cast<std::size_t>(l.data_size / 2);
    h.samples = static_cast<std::int32_t>(std::min<std::size_t>(n, 0x7FFFFFFF));
    r.samples.resize(n);
    // data_start + data_size lies within bytes, because the walk capped the size at what the file
    // holds.
    const std::uint8_t* p = bytes.data() + l.data_start;
    for (std::size_t k = 0; k < n; ++k) r.samples[k] = static_cast<std::int16_t>(le16(p + 2 * k));
    return r;
}

std::string load_wave_file(const std::filesystem::path& path) {
    // The file is read whole, up to kMaxWaveFileBytes.
    FileBytes file = read_file(path, kMaxWaveFileBytes);
    if (!file) {
        std::fprintf(stderr, "Unable to open wave file: %s\n", path.string().c_str());
        return "Unable to open wave file: " + path.string() + "\n" + file.error;
    }
    try {
        WaveDecodeResult d = decode_wave_file(file.bytes);
        if (!d.error.empty()) return d.error + ": " + path.string();
        // The polyline is built before any global changes, so a refused or undecodable file leaves
        // the globals as they were.
        std::vector<float> poly = wave_polyline(d.samples);
        // On success the header, the polyline, the samples and the raw bytes are appended
        // together, so index i names the same file in each per-file list.
        wavHeader = d.header;
        wav_headers.push_back(d.header);
        wave_data_f_array.push_back(std::move(poly));
        audio_files_data.push_back(std::move(d.samples));
        audio_files_data_complete.push_back(std::move(file.bytes));
    } catch (const std::bad_alloc&) {
        return "Please lower the number of datapoints you are trying to load. Memory allocation error:  wave_data";
    }
    return {};
}

// Returns how many files loaded; every chosen path is listed in file_names, including refused
// ones.
int audio_sequential_files_load(UiPort& ui) {
    audio_variables.file_names.clear();
    FileDialogRequest request;
    request.title = "Load audio files";
    request.filter = "Select .wav files in correct order (*.wav)|*.wav";
    request.multiple = true;
    const auto chosen = ui.open_file(request);
    // A cancelled dialog returns 0 and leaves file_names empty.
    if (!chosen) return 0;
    int loaded = 0;
    std::string refused;
    for (const std::filesystem::path& path : chosen->paths) {
        audio_variables.file_names.push_back(path.string());
        const std::string why = load_wave_file(path);
        if (why.empty())
            ++loaded;
        else
            refused += (refused.empty() ? "" : "\n") + why;
    }
    // The printed count lists every file in audio_files_data, which also holds files from earlier
    // loads, since those lists are never cleared here.
    std::printf("Audio files loaded:\n");
    for (const std::string& name : audio_variables.file_names) std::printf("%s\n", name.c_str());
    for (std::size_t i = 0; i < audio_files_data.size(); ++i)
        std::printf("File %zu: %zu samples, %zu bytes\n", i + 1, audio_files_data[i].size(),
                    audio_files_data_complete[i].size());
    // All refusals are shown at once, one per line.
    if (!refused.empty()) ui.show_message(refused, "", MessageIcon::warning);
    return loaded;
}

void hist_of_audio_triggers(std::int64_t start, std::int64_t stop) {
    hist_of_audio_triggers_split.fill(0);
    // With no triggers or an empty range, the histogram stays all zero.
    if (!audio_triggers_present || stop <= start) return;
    const std::int64_t width = stop - start;
    for (int t : audio_triggers) {
        if (t < start || t >= stop) continue;
        // Since start <= t < stop, the bin is below kAudioTriggerBins. Example: with B bins, a
        // trigger at start + width / 2 lands in bin B / 2.
        const std::int64_t bin = (std::int64_t(t) - start) * kAudioTriggerBins / width;
        ++hist_of_audio_triggers_split[static_cast<std::size_t>(bin)];
    }
}

std::string audio_triggers_timing_text(const DayCounterTable& days, std::span<const int> triggers) {
    std::string out;
    char line[96];
    for (int t : triggers) {
        // Triggers outside the day table are skipped, so the output can have fewer lines than
        // triggers.
        if (t < 0 || t >= days.points()) continue;
        const DayValues v = days.values(t);
        // Day, month/year, hour:minute:second with CRLF line ends; the month and the minute are
        // not zero-padded, and the year is the stored value plus 2000.
        std::snprintf(line, sizeof line, "%02d/%d/%04d,%02d:%d:%02d\r\n", int(v[kPlaneDay]), int(v[kPlaneMonth]),
                      int(v[kPlaneYear]) + 2000, int(v[kPlaneHour]), int(v[kPlaneMinute]), int(v[kPlaneSecond]));
        out += line;
    }
    return out;
}

std::filesystem::path audio_triggers_timing_path(const ExportNaming& naming) {
    ExportNaming n = naming;
    // Over-long naming parts are dropped rather than cut, on a copy, so the caller's naming is
    // unchanged.
    if (n.folder.size() >= 200) n.folder.clear();
    if (n.partial_name.size() >= 50) n.partial_name.clear();
    if (n.counter.size() >= 50) n.counter.clear();
    return export_path(n, "_audio_triggers_", ".csv");
}

// Each step can stop the export: the first question, the overwrite check, or a write error. Only a
// written file advances the naming counter and returns its path.
std::optional<std::filesystem::path> export_audio_triggers_timing(UiPort& ui, ExportNaming& naming, bool stay_on_top,
                                                                  const DayCounterTable& days,
                                                                  std::span<const int> triggers) {
    if (!ui.ask_yes_no("Create audio triggers file?", "Create audio triggers file?", MessageIcon::question))
        return std::nullopt;
    const std::filesystem::path path = audio_triggers_timing_path(naming);
    if (!may_overwrite(ui, path, "Overwrite existing file? " + path.filename().string(), stay_on_top))
        return std::nullopt;
    std::string why;
    if (!write_text_file(path, audio_triggers_timing_text(days, triggers), &why)) {
        ui.show_message(file_creation_error(why), "", MessageIcon::error);
        return std::nullopt;
    }
    announce_files_created(ui);
    naming.counter = next_counter(naming.counter);
    return path;
}

}  // namespace zark
