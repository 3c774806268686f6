// The file-format fuzzers' corpora as a quick regression: every kept input
// (fuzz/formats/<format>/, findings named after what they broke) and a few
// inputs written here go through the fuzzers' own entries. Whatever a reader
// accepts must come back the same when the program writes it and reads it again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "../../../fuzz/format_entries.h"
#include "../../../fuzz/resolution_entry.h"
#include "support/temp_folder.h"

namespace zark {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::vector<Bytes> kept_inputs(const char* format) {
    const auto dir = std::filesystem::path(ZARK_SOURCE_DIR) / "fuzz" / "formats" / format;
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(dir))
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::vector<Bytes> out;
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return out;
}

Bytes text_bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

struct Format {
    const char* name;
    std::function<fuzzing::RoundTrip(std::span<const std::uint8_t>)> entry;
    std::vector<Bytes> written_here;  // inputs the reader must accept
};

std::vector<Format> formats() {
    TdoValues corrected;
    corrected.full_timing_correction = true;
    corrected.points.point_count = 2;
    corrected.points.point_event[0] = 10, corrected.points.point_event[1] = 5000;
    corrected.points.point_day[0] = corrected.points.point_day[1] = 3;
    corrected.points.point_month[0] = corrected.points.point_month[1] = 4;
    corrected.points.point_year[0] = corrected.points.point_year[1] = 2021;
    corrected.points.point_hour[1] = 1;
    corrected.acc = {0.015625, -0.1, 1.0 / 3.0};
    corrected.compass_offset = -12.5;
    return {
        {"gme", fuzzing::run_gme,
         {encode_gme({}, Bytes{0, 1, 2, 9, 0}), encode_gme({"walk", "rest", "", "dive"}, Bytes(300, 4))}},
        {"tdo", fuzzing::run_tdo, {text_bytes(format_tdo(TdoValues{})), text_bytes(format_tdo(corrected))}},
        {"resolution",
         [](std::span<const std::uint8_t> d) {
             static const test::TempFolder folder{"zark_resolution_corpus"};
             return fuzzing::run_resolution(d, folder.path());
         },
         {text_bytes("1200\n700\n1300\n800\n1\n"), text_bytes("1580\r\n830\r\n1580\r\n910\r\n0")}},
    };
}

TEST(FormatFuzzCorpus, WhatEachReaderAcceptsComesBackTheSame) {
    for (const Format& f : formats()) {
        SCOPED_TRACE(f.name);
        for (const Bytes& input : f.written_here) {
            const fuzzing::RoundTrip r = f.entry(input);
            EXPECT_TRUE(r.accepted);
            EXPECT_TRUE(r.same) << r.what;
        }
        const auto kept = kept_inputs(f.name);
        for (std::size_t i = 0; i < kept.size(); ++i) {
            const fuzzing::RoundTrip r = f.entry(kept[i]);
            EXPECT_TRUE(r.same) << "kept input " << i << ": " << r.what;
        }
    }
}

}  // namespace
}  // namespace zark
