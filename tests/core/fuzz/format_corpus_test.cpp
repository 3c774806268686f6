// The file-format fuzzers' corpora as a quick regression: every kept input
// (fuzz/formats/<format>/, findings named after what they broke) and the
// fuzzers' seeds (fuzz/format_seeds.h) go through the fuzzers' own entries. Whatever a reader
// accepts must come back the same when the program writes it and reads it again;
// what the GPS readers, the .raw load, "Select data file" and the split list
// take must hold together.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "../../../fuzz/analyses_entry.h"
#include "../../../fuzz/bookmark_files_entry.h"
#include "../../../fuzz/format_entries.h"
#include "../../../fuzz/format_seeds.h"
#include "../../../fuzz/gps_entry.h"
#include "../../../fuzz/raw_entry.h"
#include "../../../fuzz/raw_load_entry.h"
#include "../../../fuzz/recording_tools_entry.h"
#include "../../../fuzz/resolution_entry.h"
#include "../../../fuzz/select_file_entry.h"
#include "../../../fuzz/split_list_entry.h"
#include "../../../fuzz/text_tools_entry.h"
#include "../../../fuzz/wave_entry.h"
#include "../../../fuzz/links_entry.h"
#include "../../../fuzz/serial_entry.h"
#include "../../../fuzz/vis_files_entry.h"
#include "../../../fuzz/whole_file_entry.h"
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

// A GPS table that holds together counts as the same; a table with fixes as accepted.
fuzzing::RoundTrip as_round_trip(const fuzzing::GpsCheck& c) {
    fuzzing::RoundTrip r;
    r.accepted = c.fixes > 0;
    r.same = c.holds;
    r.what = c.what;
    return r;
}

struct Format {
    const char* name;
    std::function<fuzzing::RoundTrip(std::span<const std::uint8_t>)> entry;
};

std::vector<Format> formats() {
    return {
        {"gme", fuzzing::run_gme},
        {"tdo", fuzzing::run_tdo},
        {"whole_file", fuzzing::run_whole_file},
        {"grm", fuzzing::run_grm},
        {"centroids", fuzzing::run_centroids},
        {"colour_maps", fuzzing::run_colour_maps},
        {"colour_scheme", fuzzing::run_colour_scheme},
        {"resolution",
         [](std::span<const std::uint8_t> d) {
             static const test::TempFolder folder{"zark_resolution_corpus"};
             return fuzzing::run_resolution(d, folder.path());
         }},
        {"raw", fuzzing::run_raw},
        {"gps", [](std::span<const std::uint8_t> d) { return as_round_trip(fuzzing::run_gps(d)); }},
        {"gps_multi", [](std::span<const std::uint8_t> d) { return as_round_trip(fuzzing::run_gps_multi_bab(d)); }},
        {"split_list", fuzzing::run_split_list},
        {"bookmark_files", fuzzing::run_bookmark_files},
        {"raw_load",
         [](std::span<const std::uint8_t> d) {
             static const test::TempFolder folder{"zark_raw_load_corpus"};
             return fuzzing::run_raw_load(d, folder / "input.raw");
         }},
        {"select_file",
         [](std::span<const std::uint8_t> d) {
             static const test::TempFolder folder{"zark_select_file_corpus"};
             return fuzzing::run_select_file(d, folder.path());
         }},
        {"text_tools",
         [](std::span<const std::uint8_t> d) {
             static const test::TempFolder folder{"zark_text_tools_corpus"};
             fuzzing::RoundTrip e = fuzzing::run_ethogram(d);
             const fuzzing::RoundTrip c = fuzzing::run_cap_input(d, folder.path());
             e.accepted = e.accepted || c.accepted;
             if (e.same && !c.same) e.same = false, e.what = c.what;
             return e;
         }},
        {"split",
         [](std::span<const std::uint8_t> d) {
             static const test::TempFolder folder{"zark_split_corpus"};
             return fuzzing::run_split(d, folder.path());
         }},
        {"raw_merge",
         [](std::span<const std::uint8_t> d) {
             static const test::TempFolder folder{"zark_raw_merge_corpus"};
             return fuzzing::run_raw_merge(d, folder.path());
         }},
        {"analyses", fuzzing::run_analyses},
        {"wave", fuzzing::run_wave},
        {"links", fuzzing::run_links},
        {"serial", fuzzing::run_serial},
        {"vis_files", fuzzing::run_vis_files},
    };
}

// scripts/fuzz starts every file-format target from make_format_seeds' seeds:
// a target without any would start from nothing.
TEST(FormatFuzzCorpus, EveryFormatTargetHasSeeds) {
    for (const char* target : {"gme", "tdo", "gps", "gps_multi", "resolution", "whole_file", "grm", "raw", "raw_load",
                               "split_list", "select_file", "text_tools", "split", "raw_merge",
                               "bookmark_files", "analyses", "wave", "links", "serial", "vis_files"}) {
        SCOPED_TRACE(target);
        const auto seeds = fuzzing::format_seeds(target);
        EXPECT_FALSE(seeds.empty());
        for (const auto& [name, bytes] : seeds) EXPECT_FALSE(bytes.empty()) << name;
    }
}

TEST(FormatFuzzCorpus, WhatEachReaderAcceptsComesBackTheSame) {
    for (const Format& f : formats()) {
        SCOPED_TRACE(f.name);
        const auto seeds = fuzzing::format_seeds(f.name);
        EXPECT_FALSE(seeds.empty());
        for (const auto& [name, input] : seeds) {
            const fuzzing::RoundTrip r = f.entry(input);
            EXPECT_TRUE(r.accepted) << name;
            EXPECT_TRUE(r.same) << name << ": " << r.what;
        }
        const auto kept = kept_inputs(f.name);
        for (std::size_t i = 0; i < kept.size(); ++i) {
            const fuzzing::RoundTrip r = f.entry(kept[i]);
            EXPECT_TRUE(r.same) << "kept input " << i << ": " << r.what;
        }
    }
}

// The "Select data file" inputs named after the question they raise
// ("..._declined": answered No, "..._taken": answered Yes) follow the answer
// both ways: as kept and with the answer turned round. So the file is taken
// or refused by the question, not for some other reason.
TEST(FormatFuzzCorpus, SelectFileInputsNamedAfterTheirQuestionFollowTheAnswer) {
    const auto dir = std::filesystem::path(ZARK_SOURCE_DIR) / "fuzz" / "formats" / "select_file";
    const test::TempFolder folder{"zark_select_file_answers"};
    int named = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        const bool declined = name.ends_with("_declined"), taken = name.ends_with("_taken");
        if (!declined && !taken) continue;
        ++named;
        SCOPED_TRACE(name);
        std::ifstream in(e.path(), std::ios::binary);
        Bytes input{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_GE(input.size(), fuzzing::kSelectHeaderBytes);
        EXPECT_EQ((input[1] & 1) != 0, taken) << "the kept answer is not the one the name says";
        EXPECT_EQ(fuzzing::run_select_file(input, folder.path()).accepted, taken);
        input[1] ^= 1;
        EXPECT_EQ(fuzzing::run_select_file(input, folder.path()).accepted, !taken) << "with the answer turned round";
    }
    EXPECT_GE(named, 3);
}

}  // namespace
}  // namespace zark
