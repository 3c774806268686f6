// Writers of the own binary .raw recordings (layouts in import/raw_reader.h):
// "RV" plain, "RG" with the fly-wire channels, "RU" undersampled, and the
// bookmark collections "RM" / "RF". The magnetometer offsets are taken off
// channels 3 to 5 as the values are written; the split itself is not changed.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/channel_matrix.h"

namespace zark {

enum class RawLayout { plain, fly_wire, undersampled };

using RawMagOffsets = std::array<std::int32_t, 3>;
// Called with the fraction written (0 .. 1) every 10,000 values and at the end of each channel.
using RawProgress = std::function<void(double)>;

// The name stored in "RV" / "RG": the part of `path_text` after its last
// backslash or slash.
std::string raw_source_name(std::string_view path_text);

// Writes header and arrays of `rows` (data points of `m`, in order) as
// `layout`. False when a write fails.
bool write_raw_records(std::FILE* f, RawLayout layout, const ChannelMatrix& m, std::span<const std::int64_t> rows,
                       const RawMagOffsets& offsets, std::string_view name, const RawProgress& progress = {});

// The rows of an undersampled file: of the points [first, end) whose channel 40
// (milliseconds) is 0, every k-th from the first.
std::vector<std::int64_t> undersampled_raw_rows(const ChannelMatrix& m, std::int64_t first, std::int64_t end,
                                                std::int64_t k);

// One bookmark of a collection: its points [start, stop] of `m` and attributes.
struct RawBookmarkOut {
    std::int64_t start = 0, stop = 0;
    std::int32_t enabled = 1, category = 0, order = 0;
    std::array<double, 4> colour{};
};
struct RawCollection {
    bool fly_wire = false;
    std::array<std::string, 14> category_names;
    std::array<std::array<std::uint8_t, 3>, 14> category_colours{};
    std::vector<RawBookmarkOut> bookmarks;
};
// A category name as stored: "," (the name terminator) becomes ";" and the
// name ends at 4096 bytes, so that every name reads back whole.
std::string raw_category_name(std::string_view name);
// Writes "RM" (or "RF") with the bookmarks' points of `m`. False when a write
// fails or a bookmark lies outside `m`.
bool write_raw_collection(std::FILE* f, const RawCollection& c, const ChannelMatrix& m, const RawMagOffsets& offsets,
                          const RawProgress& progress = {});

}  // namespace zark
