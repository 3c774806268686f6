// Synchronisation of GPS fixes with the recording (see sync.h).
#include "gps/sync.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/fixed_point.h"
#include "core/geometry.h"
#include "core/point_blocks.h"

namespace zark {
namespace {

// Date and second as one ordered number.
constexpr std::int64_t key(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t second) {
    return ((year * 13 + month) * 32 + day) * 86400 + second;
}

std::int64_t fix_key(const GpsFixes& f, std::size_t i) {
    return key(f.year[i], f.month[i], f.day[i], static_cast<std::int64_t>(f.accum_time[i]));
}

// Forward merge state over the fixes of one file: elements [begin, end) of the table.
class FixWalk {
public:
    explicit FixWalk(const GpsFixes& f)
        : f_(f), n_(std::min<std::size_t>(f.size(), std::max(0, f.first_file_count()))) {}
    FixWalk(const GpsFixes& f, std::size_t begin, std::size_t end)
        : f_(f), n_(std::min(end, f.size())), start_(begin) {}
    // The fix with this key, moving the search start forward; -1 when none.
    std::int64_t match(std::int64_t k) {
        while (start_ < n_) {
            const std::int64_t fk = fix_key(f_, start_);
            if (fk < k) {
                ++start_;
                continue;
            }
            return fk == k ? static_cast<std::int64_t>(start_) : -1;
        }
        return -1;
    }

private:
    const GpsFixes& f_;
    std::size_t n_;
    std::size_t start_ = 0;
};

// row[begin, end) = value, eight values per store. The last store may run
// past `end` (never past `limit`): the caller writes the points after `end`
// next, over what this store overshot.
inline void fill_run(std::int32_t* row, std::int64_t begin, std::int64_t end, std::int64_t limit,
                     std::int32_t value) {
    const std::int32_t eight[8] = {value, value, value, value, value, value, value, value};
    std::int64_t p = begin;
    for (; p < end && p + 8 <= limit; p += 8) std::memcpy(row + p, eight, sizeof eight);
    for (; p < end; ++p) row[p] = value;
}

}  // namespace

std::optional<PointRange> gps_sync_range(std::int64_t split_number, std::int64_t split_length,
                                         std::int64_t points_in_split, std::int64_t tdo_left) {
    const std::int64_t start = split_start(split_number, split_length);
    const std::int64_t end = start + split_length;
    const std::int64_t n = std::max<std::int64_t>(0, points_in_split);
    if (tdo_left <= start) return PointRange{0, n};
    if (tdo_left < end) return PointRange{std::min(tdo_left - start, n), n};
    return std::nullopt;
}

SplitSyncResult sync_gps_channels(ChannelMatrix& m, PointRange range, const GpsFixes& f,
                                  const GpsSyncProgress& progress) {
    SplitSyncResult out;
    const std::int64_t from = std::max<std::int64_t>(0, range.from);
    const std::int64_t to = std::min(range.to, m.points());
    if (from >= to || m.channels() <= 157) return out;
    const std::int32_t* sod = m.row(13);
    const std::int32_t* day = m.row(17);
    const std::int32_t* month = m.row(58);
    const std::int32_t* year = m.row(59);

    // 1. The runs of points with one date and second, found on threads: a
    // point starts a run when its date or second differs from the point
    // before it (or it is the first of the range). Each piece lists the runs
    // that start in it.
    struct Run {
        std::int64_t begin = 0, key = 0;
        std::int32_t fix = -1;    // fix index, -1 when no fix has the run's second
        std::uint8_t marks = 0;   // kNewSecond | kNewFix
    };
    constexpr std::uint8_t kNewSecond = 1, kNewFix = 2;
    const std::int64_t total = to - from;
    const int threads = point_block_threads();
    const std::int64_t by_size = total / kPointsPerThread;
    const int pieces = static_cast<int>(std::clamp<std::int64_t>(by_size, 1, threads == 1 ? 1 : threads * 4));
    const auto piece_begin = [&](int c) { return from + chunk_begin(total, pieces, c); };
    std::vector<std::vector<Run>> found(static_cast<std::size_t>(pieces));
    run_chunks(pieces, [&](int c) {
        const std::int64_t b = piece_begin(c), e = piece_begin(c + 1);
        std::vector<Run>& runs = found[static_cast<std::size_t>(c)];
        runs.reserve(static_cast<std::size_t>((e - b) / 16 + 16));
        std::int64_t i = b;
        if (i > from) {  // the run that crosses in from the piece before starts there
            const auto same = [&](std::int64_t p) {
                return ((sod[p] ^ sod[p - 1]) | (day[p] ^ day[p - 1]) | (month[p] ^ month[p - 1]) |
                        (year[p] ^ year[p - 1])) == 0;
            };
            while (i < e && same(i)) ++i;
        }
        while (i < e) {
            const std::int32_t s = sod[i], d = day[i], mo = month[i], y = year[i];
            runs.push_back({i, key(y, mo, d, s), -1, 0});
            const auto differs = [&](std::int64_t p) {
                return (sod[p] ^ s) | (day[p] ^ d) | (month[p] ^ mo) | (year[p] ^ y);
            };
            std::int64_t r = i + 1;
            // Eight points at a time while all eight keep the run's date and second.
            for (; r + 8 <= e; r += 8) {
                std::int32_t any = 0;
                for (int q = 0; q < 8; ++q) any |= differs(r + q);
                if (any != 0) break;
            }
            while (r < e && differs(r) == 0) ++r;
            i = r;
        }
    });
    std::vector<Run> runs;
    {
        std::size_t n = 0;
        for (const auto& v : found) n += v.size();
        runs.reserve(n);
        for (const auto& v : found) runs.insert(runs.end(), v.begin(), v.end());
    }

    // 2. The walk over the fixes, one step per run in order: which fix each
    // run carries and which runs start a new second or a new fix time.
    FixWalk walk(f);
    std::int64_t last_marked = -1, previous_fix_key = -1;
    std::int64_t next_progress = from;
    for (Run& run : runs) {
        if (progress && run.begin >= next_progress) {
            progress(run.begin - from, total);
            next_progress += 5000;
        }
        const std::int64_t k = run.key;
        if (k < last_marked) last_marked = -1;  // time went backwards: a new run of seconds
        const std::int64_t j = walk.match(k);
        if (j < 0) continue;
        run.fix = static_cast<std::int32_t>(j);
        if (k > last_marked) {
            last_marked = k;
            run.marks |= kNewSecond;
        }
        const std::int64_t fk = fix_key(f, static_cast<std::size_t>(j));
        if (fk != previous_fix_key) {
            previous_fix_key = fk;
            run.marks |= kNewFix;
            ++out.new_fixes;
            if (out.first_fix == 0) out.first_fix = static_cast<int>(j + 1);
            out.last_fix = static_cast<int>(j + 1);
        }
    }

    // 3. The ten rows written on threads over disjoint pieces of the range:
    // each piece writes the runs, or the parts of runs, that lie in it.
    std::int32_t* fix_at = m.row(18);
    std::int32_t* fix_no = m.row(19);
    std::int32_t* dist = m.row(20);
    std::int32_t* step = m.row(21);
    std::int32_t* speed = m.row(22);
    std::int32_t* lon = m.row(79);
    std::int32_t* lat = m.row(80);
    std::int32_t* alt = m.row(81);
    std::int32_t* new_second = m.row(82);
    std::int32_t* ground = m.row(157);
    run_chunks(pieces, [&](int c) {
        const std::int64_t b = piece_begin(c), e = piece_begin(c + 1);
        // The channel values of the fix last written: the runs of one fix
        // second share them, so each fix is converted once a piece.
        struct Matched {
            std::int64_t index = -1;
            std::int32_t lon = 0, lat = 0, alt = 0, ground = 0, dist = 0, step = 0, speed = 0;
        } fix;
        auto r = std::upper_bound(runs.begin(), runs.end(), b,
                                  [](std::int64_t p, const Run& run) { return p < run.begin; });
        if (r != runs.begin()) --r;
        for (; r != runs.end() && r->begin < e; ++r) {
            const std::int64_t i = std::max(r->begin, b);
            const std::int64_t stop = r + 1 != runs.end() ? std::min(r[1].begin, e) : e;
            // The lines the next runs write are asked for ahead, for writing.
            for (std::int32_t* row : {fix_no, dist, step, speed, new_second, fix_at, lon, lat, alt, ground})
                __builtin_prefetch(row + stop + 256, 1);
            // Every row is written over the run by short inline stores, which
            // may run a few points into the next run of the piece (never past
            // the piece): that run is written next.
            for (std::int32_t* row : {fix_no, dist, step, speed, new_second}) fill_run(row, i, stop, e, 0);
            if (r->fix < 0) {
                for (std::int32_t* row : {fix_at, lon, lat, alt, ground}) fill_run(row, i, stop, e, 0);
                continue;
            }
            if (r->fix != fix.index) {
                const auto u = static_cast<std::size_t>(r->fix);
                fix.index = r->fix;
                fix.lon = to_fixed(f.longitude[u], scale::longitude_latitude);
                fix.lat = to_fixed(f.latitude[u], scale::longitude_latitude);
                fix.alt = to_fixed(f.altitude[u], 4096.0);
                fix.ground = to_fixed(f.ground_speed[u], 4096.0);
                // The step that ended at this fix: from the previous fix of the file.
                const double km = u > 0 ? f.dist[u - 1] : 0.0;
                const double seconds = u > 0 ? f.time_diff[u] : 0.0;
                fix.dist = to_channel(km * 4096000.0);
                fix.step = to_channel(seconds);
                fix.speed = seconds > 0 ? to_channel(km * 4096000.0 / seconds) : 0;
            }
            fill_run(fix_at, i, stop, e, 4095);
            fill_run(lon, i, stop, e, fix.lon);
            fill_run(lat, i, stop, e, fix.lat);
            fill_run(alt, i, stop, e, fix.alt);
            fill_run(ground, i, stop, e, fix.ground);
            if (r->begin < b) continue;  // the run's first point lies in the piece before
            if (r->marks & kNewSecond) {
                new_second[i] = 1;
                dist[i] = fix.dist;
                step[i] = fix.step;
                speed[i] = fix.speed;
            }
            if (r->marks & kNewFix) fix_no[i] = r->fix + 1;
        }
    });
    return out;
}

std::pair<int, int> gps_fix_range(const ChannelMatrix& m, std::int64_t from, std::int64_t to) {
    from = std::max<std::int64_t>(0, from);
    to = std::min(to, m.points());
    const std::int32_t* fix_at = m.row(18);
    const std::int32_t* fix_no = m.row(19);
    int first = 0, last = 0;
    if (!fix_at || !fix_no) return {0, 0};
    for (std::int64_t i = from; i < to; ++i) {
        if (fix_at[i] <= 0 || fix_no[i] <= 0) continue;
        if (first == 0) first = fix_no[i];
        last = fix_no[i];
    }
    return {first, last};
}

std::int64_t gps_fix_data_point(const ChannelMatrix& m, std::int64_t points, int fix_number) {
    const std::int32_t* fix_no = m.row(19);
    if (!fix_no || fix_number <= 0) return -1;
    points = std::min(points, m.points());
    for (std::int64_t i = 0; i < points; ++i)
        if (fix_no[i] == fix_number) return i;
    return -1;
}

GpsFullSync sync_gps_whole_file(const DayCounterTable& times, GpsFixes& f, const GpsSyncProgress& progress) {
    GpsFullSync out;
    std::fill(f.data_point.begin(), f.data_point.end(), -1);
    const std::int64_t n = times.points();
    if (n <= 0) return out;
    out.total_points = n;
    const std::size_t files = std::max<std::size_t>(1, f.file_counts.size());
    const std::size_t slab = f.slab > 0 ? static_cast<std::size_t>(f.slab) : f.size();
    std::vector<FixWalk> walks;
    walks.reserve(files);
    for (std::size_t file = 0; file < files; ++file) {
        const std::size_t count = file < f.file_counts.size() ? static_cast<std::size_t>(std::max(0, f.file_counts[file])) : 0;
        walks.emplace_back(f, file * slab, file * slab + count);
    }
    std::vector<std::int64_t> last_marked(files, -1);
    const std::int64_t one_percent = std::max<std::int64_t>(1, n / 100);
    std::int64_t run = 0, run_end = 0, k = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        if (progress && i % one_percent == 0) progress(i, n);
        if (i >= run_end) {  // the next run of equal date and time
            run = times.run_of(i);
            run_end = times.run_end(run);
            const DayValues& v = times.run_values(run);
            const std::int64_t t = (v[kPlaneHour] * 60 + v[kPlaneMinute]) * 60 + v[kPlaneSecond];
            k = key(v[kPlaneYear] + 2000, v[kPlaneMonth], v[kPlaneDay], t);
        }
        for (std::size_t file = 0; file < files; ++file) {
            if (k < last_marked[file]) last_marked[file] = -1;
            const std::int64_t j = walks[file].match(k);
            if (j < 0 || k <= last_marked[file]) continue;
            last_marked[file] = k;
            if (f.data_point[static_cast<std::size_t>(j)] < 0) f.data_point[static_cast<std::size_t>(j)] = i;
            if (file != 0) continue;
            out.points.push_back(i);
            out.fixes.push_back(static_cast<std::int32_t>(j + 1));
            ++out.hist[static_cast<std::size_t>(std::clamp<std::int64_t>(i * 400 / n, 0, 399))];
        }
    }
    return out;
}

std::array<std::int32_t, 400> gps_full_sync_hist_between(const GpsFullSync& s, std::int64_t start,
                                                          std::int64_t stop) {
    std::array<std::int32_t, 400> hist{};
    if (stop <= start) return hist;
    const auto first = std::lower_bound(s.points.begin(), s.points.end(), start);
    const auto last = std::lower_bound(first, s.points.end(), stop);
    for (auto p = first; p != last; ++p)
        ++hist[static_cast<std::size_t>(std::clamp<std::int64_t>((*p - start) * 400 / (stop - start), 0, 399))];
    return hist;
}

std::vector<GpsFileWindow> gps_file_windows(const GpsFixes& f, std::int64_t left, std::int64_t right) {
    std::vector<GpsFileWindow> out(f.file_counts.size());
    const std::size_t slab = f.slab > 0 ? static_cast<std::size_t>(f.slab) : f.size();
    for (std::size_t file = 0; file < out.size(); ++file) {
        const std::size_t base = file * slab;
        const int count = std::clamp<int>(f.file_counts[file], 0, static_cast<int>(f.size() - std::min(base, f.size())));
        GpsFileWindow& w = out[file];
        for (int i = 0; i < count; ++i) {
            const std::int64_t p = f.data_point[base + static_cast<std::size_t>(i)];
            if (p >= 0 && p >= left) {
                w.start = i;
                w.set = true;
                break;
            }
        }
        for (int i = count - 1; i >= 0; --i) {
            const std::int64_t p = f.data_point[base + static_cast<std::size_t>(i)];
            if (p >= 0 && p <= right) {
                w.stop = i;
                break;
            }
        }
    }
    return out;
}

GpsFullSync& gps_full_sync() {
    static GpsFullSync s;
    return s;
}

}  // namespace zark
