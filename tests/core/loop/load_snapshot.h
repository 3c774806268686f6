// What a load leaves behind, taken whole so that two loads (one thread
// against several, one order of the steps against another) can be compared:
// every channel row over the split, the bytes of every per-load array, and
// the notices announced while it ran.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/per_load_parts.h"
#include "core/channel_matrix.h"
#include "core/notifications.h"
#include "core/per_load_arrays.h"
#include "core/state.h"
#include "vis/pass_data.h"

namespace zark::test {

using ArenaBytes = std::vector<std::pair<std::string, std::vector<unsigned char>>>;
using NoticeLog = std::vector<std::tuple<int, int, std::int64_t, std::int64_t>>;  // in announcement order

// Bytes of every array of the load's arena (the 3D feed as its readers see it).
inline ArenaBytes arena_bytes() {
    pass_data_feed();
    ArenaBytes out;
    PerLoadArena& arena = per_load_arena();
    const PerLoadTable table = program_per_load_table();
    for (const ArraySpec* spec : table.rows()) {
        if (!arena.exists(*spec)) continue;
        const auto take = [&](auto span) {
            const auto* p = reinterpret_cast<const unsigned char*>(span.data());
            out.emplace_back(std::string(spec->name), std::vector<unsigned char>(p, p + span.size_bytes()));
        };
        switch (element_size(spec->type)) {
            case 1: take(arena.get<std::uint8_t>(*spec)); break;
            case 2: take(arena.get<std::uint16_t>(*spec)); break;
            case 4: take(arena.get<std::uint32_t>(*spec)); break;
            default: take(arena.get<std::uint64_t>(*spec)); break;
        }
    }
    return out;
}

// Every channel row over the points of the split loaded.
inline std::vector<std::vector<std::int32_t>> matrix_rows() {
    std::vector<std::vector<std::int32_t>> rows;
    const std::int64_t n = std::min<std::int64_t>(target_events, graph_data.points());
    for (int c = 0; c < graph_data.channels(); ++c) {
        const std::int32_t* row = std::as_const(graph_data).row(c);
        rows.emplace_back(row, row + n);
    }
    return rows;
}

// Notes the notices a load announces into `log` for as long as it is kept.
inline std::vector<Notifications::Subscription> log_notices(NoticeLog& log) {
    std::vector<Notifications::Subscription> subs;
    for (Notice what : {Notice::group_channels_changed, Notice::marked_events_changed, Notice::white_lines_moved,
                        Notice::redraw_wanted, Notice::instance_created, Notice::white_line_fill_wanted})
        subs.push_back(notifications().subscribe(what, [&log](const Announcement& a) {
            log.emplace_back(static_cast<int>(a.what), a.group, a.first, a.last);
        }));
    return subs;
}

// Expects two loads to have left the same channel rows and the same per-load
// arrays, naming each channel or array that differs.
inline void expect_same_rows_and_arrays(const std::vector<std::vector<std::int32_t>>& rows,
                                        const ArenaBytes& arrays,
                                        const std::vector<std::vector<std::int32_t>>& expected_rows,
                                        const ArenaBytes& expected_arrays) {
    ASSERT_EQ(rows.size(), expected_rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) EXPECT_TRUE(rows[k] == expected_rows[k]) << "channel " << k;
    ASSERT_EQ(arrays.size(), expected_arrays.size());
    for (std::size_t k = 0; k < arrays.size(); ++k) {
        EXPECT_EQ(arrays[k].first, expected_arrays[k].first);
        EXPECT_TRUE(arrays[k].second == expected_arrays[k].second) << "array " << expected_arrays[k].first;
    }
}

}  // namespace zark::test
