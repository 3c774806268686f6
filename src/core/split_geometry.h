// Where splits lie in a recording and where the reader must go to load one.
//
// A recording of T data points is read in half-overlapping splits of E data
// points: split v (counted from 1) starts at ((v - 1) div 2) x E, plus E / 2
// for even v; there are 2n - 1 splits when n split lengths cover T. Data sit
// in blocks (512-byte sectors, 256-byte blocks) of R records each after a
// data start; a reader reaches a data point by seeking to the block that holds
// it and, for layouts that allow it, reading and dropping the records of that
// block before it. Layouts that cannot drop records need every split start on
// a block boundary, so their split length is rounded to whole pairs of blocks.
#pragma once

#include <cstdint>

#include "core/geometry.h"

namespace zark {

struct SplitLayout {
    std::int64_t block_bytes = 512;        // bytes per block
    std::int64_t records_per_block = 1;    // R
    std::int64_t data_start = 1024;        // byte offset of the first block
    bool drops_records = true;             // the reader may skip records inside a block
    // The split length is rounded down to a multiple of this (1: no rounding).
    std::int64_t rounding_unit = 1;
};

// Record mode of the logger file: records of `record_bytes` packed 512 / record_bytes
// to a sector from byte 1024; split starts anywhere (records are dropped).
SplitLayout record_mode_layout(int record_bytes);
// A sector layout of R records per 512-byte sector from byte 1024, decoded a
// whole sector at a time: split lengths are rounded to 2R so that every split,
// half-shifted ones included, starts on a sector.
SplitLayout sector_layout(int records_per_sector);
// The 37-record pressure layout, which drops records: rounded to R only.
SplitLayout dropping_sector_layout(int records_per_sector);
// A block layout of `records_per_block` records per `block_bytes` from `data_start`.
SplitLayout block_layout(int block_bytes, int records_per_block, std::int64_t data_start);

// The smallest n with n x E >= T: the number of split lengths that cover the
// recording (2n - 1 splits). 0 when T < 1 or E < 1.
std::int64_t split_count(std::int64_t total_points, std::int64_t split_length);

// The split length to use for a recording of T points when E is asked for:
// T itself when T <= E; otherwise E rounded down to the layout's rounding unit
// (at least one unit, and never more than T).
std::int64_t rounded_split_length(std::int64_t requested, std::int64_t total_points, const SplitLayout& layout);

// Data points held by split v (counted from 1) of a recording of T points in
// splits of E: E, except the last (v = 2n - 1), which holds the rest
// T - (n - 1) E, and the one before it, which holds at most that rest + E / 2.
// 0 for a split outside 1 .. 2n - 1. While splits are listed (core/geometry.h),
// the listed split's own points, held to the recording.
std::int64_t split_points(std::int64_t v, std::int64_t split_length, std::int64_t total_points);

struct SplitSeek {
    std::int64_t first_point = 0;     // data point of the recording where the split starts
    std::int64_t byte_offset = 0;     // start of the block that holds it
    std::int64_t drop_records = 0;    // records of that block before the first point
    bool on_block_boundary = true;    // drop_records == 0
};
// Where to read split v of E points from: the block that holds its first data
// point, and the records of that block to drop.
SplitSeek seek_to_split(std::int64_t v, std::int64_t split_length, const SplitLayout& layout);
// The same for any data point of the recording.
SplitSeek seek_to_point(std::int64_t point, const SplitLayout& layout);

}  // namespace zark
