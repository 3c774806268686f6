// The whole-recording date/time table: for every data point six values (day,
// hour, minute, second, month, year - 2000). The values change about once per
// second of recording, so the table is held as runs of equal values (first
// data point of each run and its six values); memory grows with the seconds
// recorded, not with the points.
//
// Writers append points (or runs) in order through a Builder; several threads
// each build their own range and the builders are joined in order (a run that
// continues across a range edge becomes one). Whole-table rewrites build a new
// table from the old one and swap it in. Readers take one value by binary
// search, or walk the runs over a range of points.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

namespace zark {

// The six values of a data point, indexed by DayPlane.
enum DayPlane : int { kPlaneDay = 0, kPlaneHour = 1, kPlaneMinute = 2, kPlaneSecond = 3, kPlaneMonth = 4, kPlaneYear = 5 };

struct DayValues {
    std::int16_t v[6] = {};
    std::int16_t operator[](int plane) const { return v[plane]; }
    std::int16_t& operator[](int plane) { return v[plane]; }
    friend bool operator==(const DayValues& a, const DayValues& b) { return std::memcmp(a.v, b.v, sizeof a.v) == 0; }
};

class DayCounterTable {
public:
    class Builder;

    DayCounterTable() = default;
    DayCounterTable(const DayCounterTable&) = default;
    DayCounterTable& operator=(const DayCounterTable&) = default;
    // A table moved from is empty.
    DayCounterTable(DayCounterTable&& o) noexcept
        : starts_(std::move(o.starts_)), values_(std::move(o.values_)), points_(std::exchange(o.points_, 0)) {
        o.starts_.clear(), o.values_.clear();
    }
    DayCounterTable& operator=(DayCounterTable&& o) noexcept {
        starts_ = std::move(o.starts_), values_ = std::move(o.values_), points_ = std::exchange(o.points_, 0);
        o.starts_.clear(), o.values_.clear();
        return *this;
    }

    std::int64_t points() const { return points_; }
    bool empty() const { return points_ == 0; }
    std::int64_t runs() const { return static_cast<std::int64_t>(starts_.size()); }
    // Memory held by the table, in bytes.
    std::size_t bytes() const { return starts_.capacity() * sizeof(std::int64_t) + values_.capacity() * sizeof(DayValues); }

    void clear();                                      // no points, no memory
    void assign(std::int64_t points, const DayValues& v = {});  // every point the same values

    // The table of six planes of n points (plane p of point i at p * n + i; n = size / 6), and back.
    static DayCounterTable from_planes(std::span<const std::int16_t> planes);
    std::vector<std::int16_t> to_planes() const;

    // Run holding data point i (0 <= i < points()).
    std::int64_t run_of(std::int64_t i) const;
    std::int64_t run_begin(std::int64_t r) const { return starts_[static_cast<std::size_t>(r)]; }
    std::int64_t run_end(std::int64_t r) const {
        return r + 1 < runs() ? starts_[static_cast<std::size_t>(r + 1)] : points_;
    }
    const DayValues& run_values(std::int64_t r) const { return values_[static_cast<std::size_t>(r)]; }

    DayValues values(std::int64_t i) const { return run_values(run_of(i)); }
    std::int16_t at(int plane, std::int64_t i) const { return values(i)[plane]; }
    // The six-plane layout's index: plane p of point i at p * points() + i.
    std::int16_t operator[](std::int64_t flat) const { return at(static_cast<int>(flat / points_), flat % points_); }

    // Calls f(begin, end, values) for each run's part inside points [from, to), in order.
    template <typename F>
    void for_each_run(std::int64_t from, std::int64_t to, F&& f) const {
        if (from < 0) from = 0;
        if (to > points_) to = points_;
        if (from >= to) return;
        for (std::int64_t r = run_of(from); r < runs() && run_begin(r) < to; ++r)
            f(std::max(from, run_begin(r)), std::min(to, run_end(r)), run_values(r));
    }

    // One point's values changed (splits its run; merges with equal neighbours).
    void set(std::int64_t i, const DayValues& v);

    friend bool operator==(const DayCounterTable& a, const DayCounterTable& b) {
        return a.points_ == b.points_ && a.starts_ == b.starts_ && a.values_ == b.values_;
    }

private:
    friend class Builder;
    std::vector<std::int64_t> starts_;  // first point of each run, rising; adjacent runs differ
    std::vector<DayValues> values_;
    std::int64_t points_ = 0;
};

// Appends points in order; adjacent equal values share a run.
class DayCounterTable::Builder {
public:
    std::int64_t points() const { return t_.points_; }
    void append(const DayValues& v) {
        if (t_.values_.empty() || !(t_.values_.back() == v)) {
            t_.starts_.push_back(t_.points_);
            t_.values_.push_back(v);
        }
        ++t_.points_;
    }
    void append(std::int64_t count, const DayValues& v);
    // Points [from, to) of another table.
    void append_range(const DayCounterTable& src, std::int64_t from, std::int64_t to);
    // The points of the builder of the next range.
    void append(Builder&& next);
    DayCounterTable finish();

private:
    DayCounterTable t_;
};

}  // namespace zark
