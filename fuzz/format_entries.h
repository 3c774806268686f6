// The entries of the file-format fuzzers and of their corpus regression test.
// Each runs one reader over the bytes; what the reader accepts is written
// again by the program's own writer and read back, and must come back the
// same (a file the program wrote is a file it reads, unchanged).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <array>

#include "export/colour_map_file.h"
#include "export/colour_scheme_file.h"
#include "markers/gme_file.h"
#include "orientation/grm_file.h"
#include "orientation/mag_calibration_centroids.h"
#include "settings/tdo_file.h"

namespace zark::fuzzing {

struct RoundTrip {
    bool accepted = false;  // the reader took the input
    bool same = true;       // written and read again, it came back the same
    std::string what;       // what differed
};

// The recording a .gme input is loaded against: large enough for every
// input the fuzzer makes (its inputs are capped at 64 KiB).
inline constexpr std::int64_t kGmeRecordingPoints = 1 << 20;

// Marked Events (.gme): decode, encode, decode again. The writer always
// stores nine labels, so the first write may differ from the input; writing
// what it wrote must give the same bytes, and the values must survive.
inline RoundTrip run_gme(std::span<const std::uint8_t> data) {
    RoundTrip r;
    const GmeDecodeResult first = decode_gme(data, kGmeRecordingPoints);
    if (!first.contents) return r;
    r.accepted = true;
    const auto written = encode_gme(first.contents->labels, first.contents->values);
    const GmeDecodeResult again = decode_gme(written, kGmeRecordingPoints);
    if (!again.contents) {
        r.same = false;
        r.what = "the written file was refused: " + again.error;
    } else if (again.contents->values != first.contents->values) {
        r.same = false;
        r.what = "the Marked Event values changed";
    } else if (encode_gme(again.contents->labels, again.contents->values) != written) {
        r.same = false;
        r.what = "writing the file read back gave other bytes";
    }
    return r;
}

// Time, date and offsets (.tdo): parse, format, parse again, format again.
inline RoundTrip run_tdo(std::span<const std::uint8_t> data) {
    RoundTrip r;
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    const TdoReadResult first = parse_tdo(text);
    // The by-day import reads the same text in eight-line groups: a refusal
    // names its reason, and a whole file always holds its first group.
    const TdoReadResult groups = parse_tdo_day_groups(text);
    if (!groups.values && groups.error.empty()) {
        r.same = false;
        r.what = "the eight-line groups were refused without a reason";
        return r;
    }
    if (!first.values) return r;
    r.accepted = true;
    if (!groups.values) {
        r.same = false;
        r.what = "a whole file gave no eight-line group: " + groups.error;
        return r;
    }
    const std::string written = format_tdo(*first.values);
    const TdoReadResult again = parse_tdo(written);
    if (!again.values) {
        r.same = false;
        r.what = "the written file was refused: " + again.error;
    } else if (format_tdo(*again.values) != written) {
        r.same = false;
        r.what = "writing the file read back gave other text";
    }
    return r;
}

// Global rotation correction matrix (.grm): decode (the pairs too, against a
// recording of the file's own length), encode, decode again, encode again.
inline RoundTrip run_grm(std::span<const std::uint8_t> data) {
    RoundTrip r;
    const std::int64_t own_points =
        data.size() >= 4 ? static_cast<std::int32_t>(data[0] | (data[1] << 8) | (data[2] << 16) |
                                                     (static_cast<std::uint32_t>(data[3]) << 24))
                         : -1;
    const GrmRead first = decode_grm(data, own_points);
    if (first.status != GrmStatus::read) return r;
    r.accepted = true;
    auto write = [](const GrmContents& c) {
        std::vector<std::string> labels;  // the writer takes UTF-8
        for (const std::string& l : c.labels) {
            std::string u;
            for (unsigned char ch : l) {
                if (ch < 0x80) u.push_back(static_cast<char>(ch));
                else u += {static_cast<char>(0xC0 | (ch >> 6)), static_cast<char>(0x80 | (ch & 0x3F))};
            }
            labels.push_back(u);
        }
        std::vector<float> rotation(c.rotation.begin(), c.rotation.end());
        std::vector<std::uint8_t> values(c.marked_event_value.begin(), c.marked_event_value.end());
        return encode_grm(c.angles, labels, rotation, values);
    };
    const std::vector<std::uint8_t> written = write(first.contents);
    const GrmRead again = decode_grm(written, static_cast<std::int64_t>(first.contents.rotation.size()));
    if (again.status != GrmStatus::read) {
        r.same = false;
        r.what = "the written file was refused";
    } else if (again.contents.angles != first.contents.angles || again.contents.labels != first.contents.labels ||
               again.contents.rotation != first.contents.rotation ||
               again.contents.marked_event_value != first.contents.marked_event_value) {
        r.same = false;
        r.what = "the definitions or the matrix changed";
    } else if (write(again.contents) != written) {
        r.same = false;
        r.what = "writing the file read back gave other bytes";
    }
    return r;
}

// Centroids (CSV): parse, format, parse again; the written text must read
// back to itself (values keep 8 significant digits from the first write on).
inline RoundTrip run_centroids(std::span<const std::uint8_t> data) {
    RoundTrip r;
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    if (data.size() > kMaxCentroidFileBytes) return r;  // the loader refuses larger files unread
    const CentroidFile first = parse_centroids_csv(text);
    if (!first.error.empty()) return r;
    r.accepted = true;
    const std::string written = format_centroids_csv(first.centroids);
    const CentroidFile again = parse_centroids_csv(written);
    if (!again.error.empty()) {
        r.same = false;
        r.what = "the written file was refused: " + again.error;
    } else if (format_centroids_csv(again.centroids) != written) {
        r.same = false;
        r.what = "writing the file read back gave other text";
    }
    return r;
}

// The colour maps' CSV file: what the reader takes (out-of-range stops and
// colours already brought inside) is written again and read back to the
// same text.
inline RoundTrip run_colour_maps(std::span<const std::uint8_t> data) {
    RoundTrip r;
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    if (data.size() > (1u << 20)) return r;  // the import refuses larger files unread
    const ColourMapFile first = parse_colour_map_csv(text);
    if (!first.error.empty()) return r;
    r.accepted = true;
    const std::string written = format_colour_map_csv(first.maps);
    const ColourMapFile again = parse_colour_map_csv(written);
    if (!again.error.empty()) {
        r.same = false;
        r.what = "the written file was refused: " + again.error;
    } else if (!again.corrected.empty()) {
        r.same = false;
        r.what = "a written map needed correcting again: " + again.corrected.front();
    } else if (format_colour_map_csv(again.maps) != written) {
        r.same = false;
        r.what = "writing the file read back gave other text";
    }
    return r;
}

// The 2D colour scheme's CSV: every input gives a scheme (missing fields 0,
// components inside 0 to 255); written and read again it is the same scheme
// and the same text.
inline RoundTrip run_colour_scheme(std::span<const std::uint8_t> data) {
    RoundTrip r;
    if (data.size() > kMaxColourSchemeFileBytes) return r;  // the load refuses larger files unread
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    std::array<std::int32_t, 339> first{};
    parse_colour_scheme_csv(text, first);
    r.accepted = true;
    for (std::int32_t v : first) {
        if (v < 0 || v > 255) {
            r.same = false;
            r.what = "a component outside 0 to 255 was read";
            return r;
        }
    }
    const std::string written = format_colour_scheme_csv(first);
    std::array<std::int32_t, 339> again{};
    if (parse_colour_scheme_csv(written, again) != again.size()) {
        r.same = false;
        r.what = "the written file has fields that are no numbers";
    } else if (again != first) {
        r.same = false;
        r.what = "the written scheme read back other colours";
    } else if (format_colour_scheme_csv(again) != written) {
        r.same = false;
        r.what = "writing the scheme read back gave other text";
    }
    return r;
}

}  // namespace zark::fuzzing
