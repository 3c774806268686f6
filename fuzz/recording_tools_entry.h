// The entries of the recording-tools fuzzers and of their corpus test.
//
// split: the bytes are written as a logger recording and go through the split
// tool's analysis; what it accepts is split into three files, whose data
// sectors put end to end must be the recording's counted sectors, each file
// starting with the two header sectors and the cut mark.
//
// raw_merge: the bytes are written as an own .raw file and merged with
// themselves; what the reader accepts must merge, and the merged file must
// read back with the file's values twice (byte planes of a merged file hold
// values 0 to 255).
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/channel_matrix.h"
#include "format_entries.h"
#include "import/raw_reader.h"
#include "raw_entry.h"
#include "tools/raw_merge.h"
#include "tools/recording_split.h"

namespace zark::fuzzing {

inline void write_scratch(const std::filesystem::path& p, std::span<const std::uint8_t> data) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

inline std::vector<std::uint8_t> scratch_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline RoundTrip run_split(std::span<const std::uint8_t> data, const std::filesystem::path& folder) {
    RoundTrip r;
    const auto fail = [&r](std::string what) {
        if (r.same) r.same = false, r.what = std::move(what);
    };
    const std::filesystem::path in = folder / "split_input.txt";
    write_scratch(in, data);
    const SplitAnalysis a = split_file_analyse_textfile(in);
    if (a.outcome != SplitAnalysisOutcome::analysed) return r;
    r.accepted = true;
    if (a.points != a.sectors * a.points_per_sector) fail("the data points are not whole sectors");
    if (static_cast<std::int64_t>(data.size()) < kSplitHeaderBytes + a.sectors * kSplitSectorBytes)
        fail("more sectors counted than the file holds");
    const std::vector<SplitPart> parts = plan_split(a, 3, folder, "split_part");
    const SplitRunResult run = write_split_parts(in, split_head(a, 3), parts);
    if (!run.ok) return fail("the split failed: " + run.message), r;
    std::vector<std::uint8_t> joined;
    for (const auto& file : run.written) {
        const std::vector<std::uint8_t> b = scratch_bytes(file);
        if (b.size() < static_cast<std::size_t>(kSplitHeaderBytes) || (b.size() - kSplitHeaderBytes) % kSplitSectorBytes != 0)
            return fail("a part is not the header sectors and whole sectors"), r;
        if (parts.size() > 1 && b[kSplitCutMarkByte] != 'C') fail("a part of several lacks the cut mark");
        for (int k = 0; k < kSplitHeaderBytes; ++k)
            if (k != kSplitCutMarkByte && b[static_cast<std::size_t>(k)] != data[static_cast<std::size_t>(k)])
                return fail("a part's header sectors are not the recording's"), r;
        joined.insert(joined.end(), b.begin() + kSplitHeaderBytes, b.end());
    }
    const auto expected = data.subspan(kSplitHeaderBytes, static_cast<std::size_t>(a.sectors * kSplitSectorBytes));
    if (!std::equal(joined.begin(), joined.end(), expected.begin(), expected.end()))
        fail("the parts' sectors are not the recording's");
    return r;
}

inline RoundTrip run_raw_merge(std::span<const std::uint8_t> data, const std::filesystem::path& folder) {
    RoundTrip r;
    const auto fail = [&r](std::string what) {
        if (r.same) r.same = false, r.what = std::move(what);
    };
    const std::filesystem::path in = folder / "merge_input.raw", out = folder / "merge_output.raw";
    write_scratch(in, data);
    RawHeader h;
    std::string message;
    if (!read_raw_header(in, h, message)) return r;
    r.accepted = true;
    std::filesystem::remove(out);
    if (!merge_2_files(in, in, out, message)) return fail("an accepted file did not merge: " + message), r;
    RawHeader m;
    if (!read_raw_header(out, m, message)) return fail("the merged file was refused: " + message), r;
    if (m.points != 2 * h.points) return fail("the merged file holds another number of points"), r;
    if (m.bookmarks.size() != 2 * h.bookmarks.size()) return fail("the merged file holds other bookmarks"), r;
    if (m.type == raw_w && m.sources.size() != (h.type == raw_w ? 2 * h.sources.size() : 2))
        return fail("the merged file lists other sources"), r;
    ChannelMatrix a, b;
    if (!a.allocate(std::max<std::int64_t>(1, h.points)) || !b.allocate(std::max<std::int64_t>(1, m.points))) return r;
    if (!read_raw_points(in, h, 0, h.points, a, nullptr, message) ||
        !read_raw_points(out, m, 0, m.points, b, nullptr, message))
        return fail("points could not be read: " + message), r;
    const bool planes = m.type == raw_w && h.type != raw_w;
    for (const int c : m.type == raw_w ? std::span<const int>(kRawPlainChannels) : raw_channels_of(m.letter)) {
        const bool byte_plane = planes && (c == 10 || c == 11 || c == 12 || c == 17 || c == 58 || c == 59);
        const std::int64_t add = c == 59 ? 2000 : 0;
        for (std::int64_t i = 0; i < m.points; ++i) {
            std::int64_t want = a.at(c, i % std::max<std::int64_t>(1, h.points));
            if (byte_plane) want = std::clamp<std::int64_t>(want - add, 0, 255) + add;
            if (b.at(c, i) != want) return fail("channel " + std::to_string(c) + " differs at point " + std::to_string(i)), r;
        }
    }
    return r;
}

// Seeds of the split: recordings of each splittable layout, laid out here
// (header sector with its code, data sectors with markers), one with a
// different sector at the end.
inline std::vector<std::pair<std::string, std::vector<std::uint8_t>>> split_seeds() {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> seeds;
    for (const char* code : {"ZVR", "ZJO", "ZBO"}) {
        std::vector<std::uint8_t> b(static_cast<std::size_t>(kSplitHeaderBytes + 7 * kSplitSectorBytes), 0);
        std::copy(code, code + 3, b.begin() + kSplitCodeByte);
        for (int s = 0; s < 7; ++s) {
            std::uint8_t* sector = b.data() + kSplitHeaderBytes + s * kSplitSectorBytes;
            for (int k = 0; k < kSplitSectorBytes; ++k) sector[k] = static_cast<std::uint8_t>(s * 31 + k);
            sector[2] = static_cast<std::uint8_t>(23 - 10 * (s / 3));  // the hour falls back twice
            sector[10] = 0x5A, sector[11] = 0xA5;
            if (s == 6) sector[11] = 0xFF;
        }
        seeds.push_back({std::string("seed_split_") + code, std::move(b)});
    }
    return seeds;
}

}  // namespace zark::fuzzing
