/*
 * Builds SplitLayout values for several kinds of storage, works out split lengths, split counts
 * and how many points a split holds, and turns a split or a data point into a block's byte offset
 * plus the records of that block to drop. The layout's rounding_unit is what rounded_split_length
 * rounds to. seek_to_split finds a split's first point through split_start, then goes through
 * seek_to_point.
 */
#include "core/split_geometry.h"

#include <algorithm>

namespace zark {

SplitLayout record_mode_layout(int record_bytes) {
    SplitLayout l;
    l.block_bytes = 512;
    // With 100-byte records: 5 per block. Records over 512 bytes give 0, held to 1; a size below 1
    // counts as 1, giving 512.
    l.records_per_block = std::max(1, 512 / std::max(1, record_bytes));
    l.data_start = 1024;
    l.drops_records = true;
    l.rounding_unit = 1;
    return l;
}

SplitLayout sector_layout(int records_per_sector) {
    SplitLayout l;
    l.block_bytes = 512;
    l.records_per_block = std::max(1, records_per_sector);
    l.data_start = 1024;
    l.drops_records = false;
    // With 2R, E / 2 is a whole number of blocks: R = 4 and E = 24 put the half-shifted start 12
    // points, 3 blocks, in.
    l.rounding_unit = 2 * l.records_per_block;
    return l;
}

SplitLayout dropping_sector_layout(int records_per_sector) {
    SplitLayout l = sector_layout(records_per_sector);
    l.drops_records = true;
    l.rounding_unit = l.records_per_block;
    return l;
}

SplitLayout block_layout(int block_bytes, int records_per_block, std::int64_t data_start) {
    SplitLayout l;
    l.block_bytes = std::max(1, block_bytes);
    l.records_per_block = std::max(1, records_per_block);
    l.data_start = std::max<std::int64_t>(0, data_start);
    l.drops_records = false;
    l.rounding_unit = 2 * l.records_per_block;
    return l;
}

std::int64_t split_count(std::int64_t total_points, std::int64_t split_length) {
    if (total_points < 1 || split_length < 1) return 0;
    // Division rounded up: T = 10 and E = 4 give 9 / 4 + 1 = 3.
    return (total_points - 1) / split_length + 1;
}

std::int64_t rounded_split_length(std::int64_t requested, std::int64_t total_points, const SplitLayout& layout) {
    if (total_points < 1) return 0;
    if (requested < 1 || requested >= total_points) return total_points;
    const std::int64_t unit = std::max<std::int64_t>(1, layout.rounding_unit);
    // With unit 8, a request of 50 gives 48; a request of 5 gives 0, raised to 8; the result is
    // then held to T.
    std::int64_t e = (requested / unit) * unit;
    if (e < unit) e = unit;
    return std::min(e, total_points);
}

std::int64_t split_points(std::int64_t v, std::int64_t split_length, std::int64_t total_points) {
    if (const ListedSplit* s = listed_split(v)) {
        const std::int64_t days = static_cast<std::int64_t>(listed_splits().size());
        if (v < 1 || v > 2 * days - 1) return 0;
        // The listed split's points, cut to what remains of the recording after its first point,
        // and never below 0.
        return std::clamp<std::int64_t>(std::min(s->points, total_points - s->first_point), 0, s->points);
    }
    const std::int64_t n = split_count(total_points, split_length);
    if (n == 0 || v < 1 || v > 2 * n - 1) return 0;
    if (n == 1) return total_points;
    // T = 10 and E = 4: n = 3 and rest = 2, so split 5 holds 2, split 4 holds min(4, 2 + 2) = 4,
    // and the others hold 4.
    const std::int64_t rest = total_points - (n - 1) * split_length;
    if (v == 2 * n - 1) return rest;
    if (v == 2 * n - 2) return std::min(split_length, rest + split_length / 2);
    return split_length;
}

SplitSeek seek_to_point(std::int64_t point, const SplitLayout& layout) {
    SplitSeek s;
    const std::int64_t r = std::max<std::int64_t>(1, layout.records_per_block);
    // A negative point is read from the recording's first point.
    s.first_point = std::max<std::int64_t>(0, point);
    // Point 10 with R = 4: block 2, so byte 1024 + 512 x 2 = 2048, and 2 records are dropped.
    s.byte_offset = layout.data_start + layout.block_bytes * (s.first_point / r);
    s.drop_records = s.first_point % r;
    s.on_block_boundary = s.drop_records == 0;
    return s;
}

SplitSeek seek_to_split(std::int64_t v, std::int64_t split_length, const SplitLayout& layout) {
    return seek_to_point(split_start(v, split_length), layout);
}

}  // namespace zark
