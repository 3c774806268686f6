// The own .raw files in the file-format fuzzer: the header is read and checked
// against the bytes, every data point read; what is accepted is written again
// by the program's own writer (a merged file as the plain layout) and read
// back, and must come back with the same values. Also the seeds: files of
// every layout the writers make, and a merged file laid out by hand.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/channel_matrix.h"
#include "export/raw_writer.h"
#include "format_entries.h"
#include "import/raw_reader.h"

namespace zark::fuzzing {

// Bytes a writer puts into a FILE*.
template <class Write> std::vector<std::uint8_t> raw_written(Write write) {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* f = open_memstream(&buffer, &size);
    if (f == nullptr) return {};
    const bool ok = write(f);
    std::fclose(f);
    std::vector<std::uint8_t> out;
    if (ok) out.assign(reinterpret_cast<std::uint8_t*>(buffer), reinterpret_cast<std::uint8_t*>(buffer) + size);
    std::free(buffer);
    return out;
}

inline std::vector<std::int64_t> raw_all_rows(std::int64_t n) {
    std::vector<std::int64_t> r(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) r[static_cast<std::size_t>(i)] = i;
    return r;
}

// The file written again from what `h` and `m` hold.
inline std::vector<std::uint8_t> raw_rewritten(const RawHeader& h, const ChannelMatrix& m) {
    if (h.type == raw_m || h.type == raw_f) {
        RawCollection c;
        c.fly_wire = h.fly_wire;
        c.category_names = h.category_names;
        c.category_colours = h.category_colours;
        for (const RawBookmarkEntry& e : h.bookmarks)
            c.bookmarks.push_back({e.first, e.first + e.length - 1, e.enabled, e.category, e.order, e.colour});
        return raw_written([&](std::FILE* f) { return write_raw_collection(f, c, m, {0, 0, 0}); });
    }
    const RawLayout layout = h.type == raw_u ? RawLayout::undersampled
                             : h.fly_wire && h.type != raw_w ? RawLayout::fly_wire
                                                              : RawLayout::plain;
    const std::vector<std::int64_t> rows = raw_all_rows(h.points);
    return raw_written([&](std::FILE* f) { return write_raw_records(f, layout, m, rows, {0, 0, 0}, h.name); });
}

inline RoundTrip run_raw(std::span<const std::uint8_t> data) {
    RoundTrip r;
    RawHeader h;
    std::string message;
    if (!read_raw_header(data, h, message)) return r;
    ChannelMatrix m;
    // Every point fits: the header was checked against the bytes.
    if (!m.allocate(std::max<std::int64_t>(1, h.points))) return r;
    if (!read_raw_points(data, h, 0, h.points, m, message)) {
        r.same = false;
        r.what = "an accepted header's points could not be read: " + message;
        return r;
    }
    r.accepted = true;
    // Bookmarks of no points cannot be written again.
    for (const RawBookmarkEntry& e : h.bookmarks)
        if (e.length < 1) return r;
    const std::vector<std::uint8_t> written = raw_rewritten(h, m);
    RawHeader again;
    ChannelMatrix back;
    if (written.empty() || !read_raw_header(written, again, message)) {
        r.same = false;
        r.what = "the written file was refused: " + message;
        return r;
    }
    if (again.points != h.points || !back.allocate(std::max<std::int64_t>(1, again.points)) ||
        !read_raw_points(written, again, 0, again.points, back, message)) {
        r.same = false;
        r.what = "the written file holds other points";
        return r;
    }
    for (const int c : raw_channels_of(again.letter))
        for (std::int64_t i = 0; i < h.points; ++i)
            if (back.at(c, i) != m.at(c, i)) {
                r.same = false;
                r.what = "channel " + std::to_string(c) + " changed at point " + std::to_string(i);
                return r;
            }
    if (again.category_names != h.category_names || again.bookmarks.size() != h.bookmarks.size()) {
        r.same = false;
        r.what = "the bookmarks or category names changed";
    }
    if (again.name != h.name) {
        r.same = false;
        r.what = "the source name changed";
    }
    return r;
}

// Seeds: each layout the writers make from a small generated split, and a
// merged file of two sources laid out by hand.
inline std::vector<std::pair<std::string, std::vector<std::uint8_t>>> raw_seeds() {
    ChannelMatrix m;
    m.allocate(24);
    for (int c = 0; c < 120; ++c)
        for (int i = 0; i < 24; ++i) m.set(c, i, (c * 37 + i * 101) % 4099 - 2000);
    for (int i = 0; i < 24; ++i) m.set(40, i, (i % 4) * 250);
    const std::vector<std::int64_t> rows = raw_all_rows(24);
    const RawMagOffsets off{3, -4, 5};
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> seeds;
    seeds.push_back({"seed_raw_rv", raw_written([&](std::FILE* f) {
                         return write_raw_records(f, RawLayout::plain, m, rows, off, "rec.bin");
                     })});
    seeds.push_back({"seed_raw_rg", raw_written([&](std::FILE* f) {
                         return write_raw_records(f, RawLayout::fly_wire, m, rows, off, "fly.bin");
                     })});
    const std::vector<std::int64_t> seconds = undersampled_raw_rows(m, 0, 24, 2);
    seeds.push_back({"seed_raw_ru", raw_written([&](std::FILE* f) {
                         return write_raw_records(f, RawLayout::undersampled, m, seconds, off, "");
                     })});
    for (const bool fly : {false, true}) {
        RawCollection c;
        c.fly_wire = fly;
        for (std::size_t k = 0; k < 14; ++k) c.category_names[k] = "cat " + std::to_string(k);
        c.bookmarks = {{2, 4, 1, 3, 0, {1, 0, 0, 0.5}}, {10, 11, 0, 13, 1, {0, 1, 0, 0.5}}};
        seeds.push_back({fly ? "seed_raw_rf" : "seed_raw_rm",
                         raw_written([&](std::FILE* f) { return write_raw_collection(f, c, m, off); })});
    }
    std::vector<std::uint8_t> w = {'R', 'W'};
    const auto put32 = [&w](std::int32_t v) {
        for (int k = 0; k < 4; ++k) w.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * k)));
    };
    put32(6), put32(2);
    put32(1), w.push_back('a'), put32(4);
    put32(1), w.push_back('b'), put32(2);
    for (int v = 0; v < 10 * 6; ++v) put32(v);
    for (int v = 0; v < 6 * 6; ++v) w.push_back(static_cast<std::uint8_t>(v % 24));
    for (int v = 0; v < 2 * 6; ++v) put32(-v);
    seeds.push_back({"seed_raw_rw", std::move(w)});
    return seeds;
}

}  // namespace zark::fuzzing
