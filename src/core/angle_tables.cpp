#include "core/angle_tables.h"

#include <bit>
#include <map>
#include <mutex>

namespace zark {
namespace {

struct KeptTables {
    std::mutex m;
    std::map<KeptTableKey, std::shared_ptr<const SinCosTable>> tables;
    // Per expression: the points its callers have worked out on their own
    // since its table last changed, while a table would have cost more.
    std::map<KeptTableKey, std::int64_t> worked_out;
};

KeptTables& kept_tables() {
    static KeptTables* const k = new KeptTables;  // kept for the life of the process
    return *k;
}

// Names the product form of kept_sin_cos_table (its constant is the factor).
constexpr char kProductForm = 0;

}  // namespace

std::shared_ptr<const SinCosTable> kept_sin_cos_table(KeptTableKey key, CountRange range, std::int64_t points,
                                                      double (*radians)(std::int32_t, double)) {
    if (range.span() == 0) return nullptr;
    KeptTables& k = kept_tables();
    std::shared_ptr<const SinCosTable> held;
    {
        std::lock_guard lock(k.m);
        if (const auto it = k.tables.find(key); it != k.tables.end()) held = it->second;
    }
    // The table the row needs: the one held where it covers the row, else
    // one over both the held counts and the row's.
    if (held) {
        const std::int64_t held_hi = held->lo + held->counts() - 1;
        if (held->lo <= range.lo && range.hi <= held_hi) return held;
        range.lo = static_cast<std::int32_t>(std::min<std::int64_t>(range.lo, held->lo));
        range.hi = static_cast<std::int32_t>(std::max<std::int64_t>(range.hi, held_hi));
    }
    // A table is built or grown only where its new counts are not many more
    // than the row's points (a short row with a wide range computes its own).
    const std::int64_t new_counts = range.span() - (held ? held->counts() : 0);
    if (range.span() > kMaxKeptCounts || new_counts > 2 * points) return nullptr;
    // A table with more new counts than the row has points costs more than
    // the row's own sines (and its fresh memory on top): it is built only
    // once the rows worked out without it reach its new counts, so a single
    // pass (the first load of a session) never pays for it, and repeated
    // passes at most twice what a table from the start would have cost.
    if (new_counts > points) {
        std::lock_guard lock(k.m);
        std::int64_t& worked = k.worked_out[key];
        if (worked < new_counts) {
            worked += points;
            return nullptr;
        }
    }
    // Built outside the lock: a table already handed out is never changed,
    // so a caller still reading an older one reads what it was given.
    const double constant = std::bit_cast<double>(key.constant);
    auto table = std::make_shared<SinCosTable>(
        sin_cos_table_over(range, [radians, constant](std::int32_t v) { return radians(v, constant); }));
    std::lock_guard lock(k.m);
    k.tables[key] = table;
    k.worked_out.erase(key);
    return table;
}

void build_kept_sin_cos_table(KeptTableKey key, CountRange range, double (*radians)(std::int32_t, double)) {
    // Asked for with as many points as the table would add counts, the
    // table is built (or grown) at once rather than held back.
    const std::int64_t counts = range.span();
    if (counts > 0 && counts <= kMaxKeptCounts) kept_sin_cos_table(key, range, counts, radians);
}

void build_kept_sin_cos_table(double radians_per_count, CountRange range) {
    build_kept_sin_cos_table({&kProductForm, std::bit_cast<std::uint64_t>(radians_per_count)}, range,
                             [](std::int32_t v, double factor) { return v * factor; });
}

std::shared_ptr<const SinCosTable> kept_sin_cos_table(double radians_per_count, CountRange range, std::int64_t points) {
    return kept_sin_cos_table({&kProductForm, std::bit_cast<std::uint64_t>(radians_per_count)}, range, points,
                              [](std::int32_t v, double factor) { return v * factor; });
}

void sines_and_cosines_of_counts(const std::int32_t* row, std::int64_t n, double radians_per_count, double* s,
                                 double* c) {
    const auto radians = [radians_per_count](std::int32_t v) { return v * radians_per_count; };
    const std::shared_ptr<const SinCosTable> t = kept_sin_cos_table(radians_per_count, count_range(row, n), n);
    if (!t) return sines_and_cosines(row, n, radians, s, c);
    for_point_pieces(0, n, kPointsPerThread,
                     [&](std::int64_t b, std::int64_t e) { sines_and_cosines_from_table(*t, row, b, e, n, s, c); });
}

}  // namespace zark
