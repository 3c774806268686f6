// Matching fixes to data points: the split's GPS channels at 4 Hz, the range
// the split synchronises, saturation, and the whole-file sync's histograms.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <sstream>

#include "core/channel_matrix.h"
#include "core/fixed_point.h"
#include "core/point_blocks.h"
#include "gps/readers.h"
#include "gps/sync.h"

namespace zark {
namespace {

constexpr int kHz = 4;

// Seconds 99 to 103 of 12/08/2016 at 4 Hz; every GPS channel pre-set to 7 so
// that what the sync clears shows.
ChannelMatrix four_hertz_split() {
    ChannelMatrix m;
    EXPECT_TRUE(m.allocate(5 * kHz));
    for (std::int64_t i = 0; i < m.points(); ++i) {
        m.set(13, i, 99 + static_cast<int>(i / kHz));
        m.set(17, i, 12);
        m.set(58, i, 8);
        m.set(59, i, 2016);
        for (int c : kGpsSyncChannels) m.set(c, i, 7);
    }
    return m;
}

GpsFixes fixes_at_100_and_102() {
    std::istringstream in("12/08/2016,00:01:40,51.6,-3.9,12.5\n12/08/2016,00:01:42,51.601,-3.9,13\n");
    GpsFixes f = read_gps_csv(in).fixes;
    f.ground_speed = {1.5, 2.0};
    return f;
}

TEST(GpsSplitSync, FourHertzWithFixesAtSeconds100And102) {
    ChannelMatrix m = four_hertz_split();
    const GpsFixes f = fixes_at_100_and_102();
    const SplitSyncResult r = sync_gps_channels(m, {0, m.points()}, f);
    EXPECT_EQ(r.first_fix, 1);
    EXPECT_EQ(r.last_fix, 2);
    EXPECT_EQ(r.new_fixes, 2);
    const auto first_of = [](int second) { return static_cast<std::int64_t>((second - 99) * kHz); };
    for (std::int64_t i = 0; i < m.points(); ++i) {
        SCOPED_TRACE(i);
        const int second = 99 + static_cast<int>(i / kHz);
        const bool fix = second == 100 || second == 102;
        const bool first = fix && i == first_of(second);
        EXPECT_EQ(m.at(18, i), fix ? 4095 : 0);
        EXPECT_EQ(m.at(79, i), fix ? -39000000 : 0);
        EXPECT_EQ(m.at(80, i), second == 100 ? 516000000 : second == 102 ? 516010000 : 0);
        EXPECT_EQ(m.at(81, i), second == 100 ? 51200 : second == 102 ? 53248 : 0);
        EXPECT_EQ(m.at(157, i), second == 100 ? 6144 : second == 102 ? 8192 : 0);
        EXPECT_EQ(m.at(82, i), first ? 1 : 0);
        EXPECT_EQ(m.at(19, i), first ? (second == 100 ? 1 : 2) : 0);
        if (!first) {
            EXPECT_EQ(m.at(20, i), 0);
            EXPECT_EQ(m.at(21, i), 0);
            EXPECT_EQ(m.at(22, i), 0);
        }
    }
    // Channels 20 to 22 carry the step that ends at the fix: none for the first.
    EXPECT_EQ(m.at(20, first_of(100)), 0);
    EXPECT_EQ(m.at(21, first_of(100)), 0);
    const double km = f.dist[0];
    EXPECT_GT(km, 0.1);
    EXPECT_EQ(m.at(20, first_of(102)), static_cast<std::int32_t>(km * 4096000.0));
    EXPECT_EQ(m.at(21, first_of(102)), 2);
    EXPECT_EQ(m.at(22, first_of(102)), static_cast<std::int32_t>(km * 4096000.0 / 2));
}

// The split sync written point by point, as its rules read: a run of points
// with one date and second takes one step of the walk over the fixes.
void sync_point_by_point(ChannelMatrix& m, std::int64_t from, std::int64_t to, const GpsFixes& f) {
    const auto key_at = [&](std::int64_t i) {
        return ((std::int64_t{m.at(59, i)} * 13 + m.at(58, i)) * 32 + m.at(17, i)) * 86400 + m.at(13, i);
    };
    const auto fix_key = [&](std::size_t u) {
        return ((std::int64_t{f.year[u]} * 13 + f.month[u]) * 32 + f.day[u]) * 86400 +
               static_cast<std::int64_t>(f.accum_time[u]);
    };
    const std::size_t fixes = static_cast<std::size_t>(f.first_file_count());
    std::size_t walk = 0;
    std::int64_t last_marked = -1, previous_key = -1, j = -1;
    for (std::int64_t i = from; i < to; ++i) {
        const std::int64_t k = key_at(i);
        const bool first = i == from || k != key_at(i - 1);
        if (first) {
            if (k < last_marked) last_marked = -1;
            while (walk < fixes && fix_key(walk) < k) ++walk;
            j = walk < fixes && fix_key(walk) == k ? static_cast<std::int64_t>(walk) : -1;
        }
        for (int c : kGpsSyncChannels) m.set(c, i, 0);
        if (j < 0) continue;
        const auto u = static_cast<std::size_t>(j);
        m.set(18, i, 4095);
        m.set(79, i, to_fixed(f.longitude[u], scale::longitude_latitude));
        m.set(80, i, to_fixed(f.latitude[u], scale::longitude_latitude));
        m.set(81, i, to_fixed(f.altitude[u], 4096.0));
        m.set(157, i, to_fixed(f.ground_speed[u], 4096.0));
        if (!first) continue;
        if (k > last_marked) {
            last_marked = k;
            const double km = u > 0 ? f.dist[u - 1] : 0.0, seconds = u > 0 ? f.time_diff[u] : 0.0;
            m.set(82, i, 1);
            m.set(20, i, to_channel(km * 4096000.0));
            m.set(21, i, to_channel(seconds));
            m.set(22, i, seconds > 0 ? to_channel(km * 4096000.0 / seconds) : 0);
        }
        if (fix_key(u) != previous_key) previous_key = fix_key(u), m.set(19, i, static_cast<std::int32_t>(j + 1));
    }
}

// A split long enough for the sync to cut it into blocks, with runs of every
// length (also across block edges), a fix given twice, unmatched seconds, a
// clock that steps back and a new day: every channel as the point-by-point sync gives it.
TEST(GpsSplitSync, LongSplitEqualsThePointByPointSync) {
    constexpr std::int64_t kPoints = 300001;
    ChannelMatrix synced, reference;
    ASSERT_TRUE(synced.allocate(kPoints));
    ASSERT_TRUE(reference.allocate(kPoints));
    std::int64_t second = 86400 - 3000;  // the day changes inside the split
    std::int64_t left_in_run = 1;
    for (std::int64_t i = 0; i < kPoints; ++i) {
        if (--left_in_run == 0) {
            ++second;
            left_in_run = 1 + (second * 7919) % 53;  // runs of 1 to 53 points
            if (i == kPoints / 2) second -= 40;      // the clock steps back
        }
        for (ChannelMatrix* m : {&synced, &reference}) {
            m->set(13, i, static_cast<std::int32_t>(second % 86400));
            m->set(17, i, static_cast<std::int32_t>(12 + second / 86400));
            m->set(58, i, 8);
            m->set(59, i, 2016);
            for (int c : kGpsSyncChannels) m->set(c, i, 7);
        }
    }
    std::ostringstream csv;
    for (std::int64_t t = 86400 - 3000; t < second + 10; t += 1 + t % 3) {
        const std::int64_t s = t % 86400;
        csv << (t < 86400 ? "12" : "13") << "/08/2016," << s / 3600 << ':' << s / 60 % 60 << ':' << s % 60 << ','
            << 51.5 + t * 1e-5 << ",-3.25," << t % 11 << '\n';
        if (t % 17 == 0)  // the same fix time twice
            csv << (t < 86400 ? "12" : "13") << "/08/2016," << s / 3600 << ':' << s / 60 % 60 << ':' << s % 60
                << ",51.5,-3.5,1\n";
    }
    std::istringstream in(csv.str());
    const GpsFixes f = read_gps_csv(in).fixes;
    ASSERT_GT(f.size(), 1000u);
    sync_point_by_point(reference, 5, kPoints - 3, f);
    // One thread, and several whose piece edges fall inside runs of every length.
    std::optional<SplitSyncResult> first;
    for (int threads : {1, 3, 8}) {
        set_point_block_threads(threads);
        for (int c : kGpsSyncChannels)
            for (std::int64_t i = 0; i < kPoints; ++i) synced.set(c, i, 7);
        const SplitSyncResult r = sync_gps_channels(synced, {5, kPoints - 3}, f);
        EXPECT_GT(r.new_fixes, 500);
        if (first) {
            EXPECT_EQ(r.new_fixes, first->new_fixes) << threads << " threads";
            EXPECT_EQ(r.first_fix, first->first_fix) << threads << " threads";
            EXPECT_EQ(r.last_fix, first->last_fix) << threads << " threads";
        }
        first = r;
        for (int c : kGpsSyncChannels)
            for (std::int64_t i = 0; i < kPoints; ++i)
                ASSERT_EQ(synced.at(c, i), reference.at(c, i))
                    << threads << " threads, channel " << c << " point " << i;
    }
    set_point_block_threads(0);
}

TEST(GpsSplitSync, RangeFollowsTheTimeValidPoint) {
    // Split 3 of length 100 covers whole-file points 100 to 199.
    EXPECT_EQ(gps_sync_range(3, 100, 100, 0)->from, 0);
    EXPECT_EQ(gps_sync_range(3, 100, 100, 100)->from, 0);
    EXPECT_EQ(gps_sync_range(3, 100, 100, 150)->from, 50);
    EXPECT_EQ(gps_sync_range(4, 100, 100, 150)->from, 0);  // split 4 starts at 150
    EXPECT_FALSE(gps_sync_range(3, 100, 100, 200).has_value());
    // The time-valid point after the split: the sync writes nothing.
    ChannelMatrix m = four_hertz_split();
    if (const auto r = gps_sync_range(1, m.points(), m.points(), m.points() + 5))
        sync_gps_channels(m, *r, fixes_at_100_and_102());
    for (int c : kGpsSyncChannels)
        for (std::int64_t i = 0; i < m.points(); ++i) ASSERT_EQ(m.at(c, i), 7) << c << " " << i;
}

TEST(GpsSplitSync, SpeedOverNoTimeIsZeroAndLongStepsSaturate) {
    ChannelMatrix m = four_hertz_split();
    // Second fix 10 degrees away (over 1000 km) and given no time step.
    std::istringstream in("12/08/2016,00:01:40,40,-3.9,1\n12/08/2016,00:01:42,50,-3.9,1\n");
    GpsFixes f = read_gps_csv(in).fixes;
    f.time_diff[1] = 0;
    sync_gps_channels(m, {0, m.points()}, f);
    EXPECT_EQ(m.at(20, 3 * kHz), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(m.at(22, 3 * kHz), 0);
}

TEST(GpsSplitSync, FixRangeOfAWindow) {
    ChannelMatrix m = four_hertz_split();
    sync_gps_channels(m, {0, m.points()}, fixes_at_100_and_102());
    EXPECT_EQ(gps_fix_range(m, 0, m.points()), (std::pair<int, int>{1, 2}));
    EXPECT_EQ(gps_fix_range(m, 2 * kHz, m.points()), (std::pair<int, int>{2, 2}));
    EXPECT_EQ(gps_fix_range(m, 0, kHz), (std::pair<int, int>{0, 0}));
}

TEST(GpsWholeFileSync, MarksTheFirstPointOfEachFixSecondAndBinsThem) {
    // 20 points at 4 Hz from second 99 of 12/08/2016 in the six-plane date table.
    const std::int64_t n = 20;
    std::vector<std::int16_t> planes(6 * n);
    for (std::int64_t i = 0; i < n; ++i) {
        const int s = 99 + static_cast<int>(i / kHz);
        planes[i] = 12, planes[n + i] = 0, planes[2 * n + i] = static_cast<std::int16_t>(s / 60);
        planes[3 * n + i] = static_cast<std::int16_t>(s % 60), planes[4 * n + i] = 8, planes[5 * n + i] = 16;
    }
    GpsFixes f = fixes_at_100_and_102();
    const GpsFullSync s = sync_gps_whole_file(DayCounterTable::from_planes(planes), f);
    EXPECT_EQ(s.points, (std::vector<std::int64_t>{4, 12}));
    EXPECT_EQ(s.fixes, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(f.data_point, (std::vector<std::int64_t>{4, 12}));
    EXPECT_EQ(s.hist[4 * 400 / 20], 1);
    EXPECT_EQ(s.hist[12 * 400 / 20], 1);
    const auto between = gps_full_sync_hist_between(s, 10, 20);
    EXPECT_EQ(between[(12 - 10) * 400 / 10], 1);
    int total = 0;
    for (int v : between) total += v;
    EXPECT_EQ(total, 1);
}

}  // namespace
}  // namespace zark
