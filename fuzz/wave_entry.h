// The entry of the sound-file fuzzer and of its corpus test: the chunk walk
// of RIFF and RF64 files and the 16-bit sample reader with its waveform.
// Whatever the bytes, the walk stays inside them, a file it reads gives one
// sample per two data bytes, read from where the walk says, and the waveform
// keeps within its frame.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "audio/wave_file.h"
#include "format_entries.h"

namespace zark::fuzzing {

inline RoundTrip run_wave(std::span<const std::uint8_t> data) {
    RoundTrip r;
    const auto fail = [&r](std::string what) {
        r.same = false;
        r.what = std::move(what);
        return r;
    };
    const WaveLayout l = walk_wave_chunks(data);
    if (l.has_data && (l.data_start < 12 || l.data_start > data.size() || l.data_size > data.size() - l.data_start))
        return fail("the data chunk reaches past the file");
    if (!l.has_data && l.stopped.empty()) return fail("the walk stopped without a reason");
    const WaveDecodeResult d = decode_wave_file(data);
    if (!d.error.empty()) return r;
    r.accepted = true;
    if (!l.has_data) return fail("samples were read from a file without a data chunk");
    if (d.samples.size() != l.data_size / 2) return fail("the sample count is not half the data bytes");
    for (std::size_t k = 0; k < d.samples.size(); ++k) {
        const std::size_t at = static_cast<std::size_t>(l.data_start) + 2 * k;
        const auto v = static_cast<std::int16_t>(data[at] | (data[at + 1] << 8));
        if (v != d.samples[k]) return fail("sample " + std::to_string(k) + " is not the file's");
    }
    const std::vector<float> poly = wave_polyline(d.samples);
    if (poly.size() != 2 * d.samples.size()) return fail("the waveform has not one point per sample");
    for (std::size_t i = 0; i < poly.size(); i += 2) {
        if (!(poly[i] >= -2.0f && poly[i] < 2.0f)) return fail("a waveform x lies outside -2 .. 2");
        if (!(poly[i + 1] >= -0.2f && poly[i + 1] <= 0.2f)) return fail("a waveform y lies outside -0.2 .. 0.2");
    }
    return r;
}

// Golden sound files: plain RIFF, RIFF with a LIST chunk (holding the text
// "data") before its samples, and RF64 with its ds64 size, mono and stereo.
inline std::vector<std::uint8_t> wave_seed(bool rf64, std::uint16_t channels, bool list_first,
                                           const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> b;
    const auto u16 = [&b](std::uint16_t v) { b.push_back(std::uint8_t(v)), b.push_back(std::uint8_t(v >> 8)); };
    const auto u32 = [&b](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
    };
    const auto id = [&b](const char* s) { b.insert(b.end(), s, s + 4); };
    const auto data_bytes = static_cast<std::uint32_t>(2 * samples.size());
    id(rf64 ? "RF64" : "RIFF");
    u32(rf64 ? 0xFFFFFFFFu : 36 + data_bytes);
    id("WAVE");
    if (rf64) {
        id("ds64");
        u32(28);
        u32(0), u32(0), u32(data_bytes), u32(0), u32(0), u32(0), u32(0);
    }
    id("fmt ");
    u32(16);
    u16(1), u16(channels), u32(8000), u32(8000u * 2 * channels), u16(std::uint16_t(2 * channels)), u16(16);
    if (list_first) {
        id(rf64 ? "JUNK" : "LIST");
        u32(13);
        id("INFO"), id("data"), u32(16);
        b.push_back('!');
        b.push_back(0);  // pad to an even size
    }
    id("data");
    u32(rf64 ? 0xFFFFFFFFu : data_bytes);
    for (std::int16_t s : samples) u16(static_cast<std::uint16_t>(s));
    return b;
}

}  // namespace zark::fuzzing
