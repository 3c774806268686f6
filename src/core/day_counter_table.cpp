/*
 * Implements the run-length date/time table: emptying it, filling it with one value, converting to
 * and from the flat six-plane layout, and finding a point's run by binary search. A one-point
 * update rebuilds the table through a Builder. A Builder appends single points, counted runs or
 * other builders, and merges any equal neighbouring runs.
 */
#include "core/day_counter_table.h"

#include <algorithm>

namespace zark {

void DayCounterTable::clear() {
    // Swapping with empty vectors releases their capacity too, so bytes() then reports 0.
    std::vector<std::int64_t>().swap(starts_);
    std::vector<DayValues>().swap(values_);
    points_ = 0;
}

void DayCounterTable::assign(std::int64_t points, const DayValues& v) {
    clear();
    if (points <= 0) return;
    starts_.assign(1, 0);
    values_.assign(1, v);
    points_ = points;
}

DayCounterTable DayCounterTable::from_planes(std::span<const std::int16_t> planes) {
    // Any elements past a multiple of six are ignored; a span of 13 gives n = 2.
    const auto n = static_cast<std::int64_t>(planes.size() / 6);
    Builder b;
    for (std::int64_t i = 0; i < n; ++i) {
        DayValues v;
        // With n = 2, point 1's hour is read from index 1 * 2 + 1 = 3.
        for (int p = 0; p < 6; ++p) v[p] = planes[static_cast<std::size_t>(p * n + i)];
        b.append(v);
    }
    return b.finish();
}

std::vector<std::int16_t> DayCounterTable::to_planes() const {
    std::vector<std::int16_t> out(static_cast<std::size_t>(6 * points_));
    for_each_run(0, points_, [&](std::int64_t a, std::int64_t e, const DayValues& v) {
        for (int p = 0; p < 6; ++p) std::fill(out.begin() + p * points_ + a, out.begin() + p * points_ + e, v[p]);
    });
    return out;
}

std::int64_t DayCounterTable::run_of(std::int64_t i) const {
    // The run before the first start greater than i holds i: with starts {0, 5, 9}, i = 7 gives
    // run 1.
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), i);
    return std::max<std::int64_t>(0, (it - starts_.begin()) - 1);
}

void DayCounterTable::set(std::int64_t i, const DayValues& v) {
    if (i < 0 || i >= points_) return;
    const std::int64_t r = run_of(i);
    // Nothing is rebuilt when the value is unchanged.
    if (run_values(r) == v) return;
    // The Builder merges the new value with equal neighbours, so the rebuild never leaves two
    // adjacent runs with equal values.
    Builder b;
    b.append_range(*this, 0, i);
    b.append(v);
    b.append_range(*this, i + 1, points_);
    *this = b.finish();
}

void DayCounterTable::Builder::append(std::int64_t count, const DayValues& v) {
    if (count <= 0) return;
    // The first point joins the last run or starts a new one, and the remaining count - 1 points
    // extend that run.
    append(v);
    t_.points_ += count - 1;
}

void DayCounterTable::Builder::append_range(const DayCounterTable& src, std::int64_t from, std::int64_t to) {
    src.for_each_run(from, to, [&](std::int64_t a, std::int64_t e, const DayValues& v) { append(e - a, v); });
}

void DayCounterTable::Builder::append(Builder&& next) {
    DayCounterTable& n = next.t_;
    if (n.points_ == 0) return;
    std::size_t k = 0;
    // For example, if this table has 10 points ending in X and next has X from point 0 and Y from
    // point 3, then k = 1 and Y's run starts at point 13.
    if (!t_.values_.empty() && t_.values_.back() == n.values_.front()) k = 1;  // the run goes on across the edge
    const std::int64_t offset = t_.points_;
    t_.starts_.reserve(t_.starts_.size() + n.starts_.size() - k);
    t_.values_.insert(t_.values_.end(), n.values_.begin() + static_cast<std::ptrdiff_t>(k), n.values_.end());
    for (std::size_t j = k; j < n.starts_.size(); ++j) t_.starts_.push_back(n.starts_[j] + offset);
    t_.points_ += n.points_;
    next.t_.clear();
}

DayCounterTable DayCounterTable::Builder::finish() {
    // Releases the spare capacity that appending left behind.
    t_.starts_.shrink_to_fit();
    t_.values_.shrink_to_fit();
    DayCounterTable out = std::move(t_);
    t_ = DayCounterTable{};
    return out;
}

}  // namespace zark
