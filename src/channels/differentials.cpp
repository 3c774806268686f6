/*
 * Computes differential rows: for each selected entry, the change of a source over R points, in
 * one of three forms. The forms are a matrix channel divided into its unit, the length of a
 * three-channel vector, or an earlier entry's float row. process_differentials clears each row's
 * unwritten parts, fills a DifferentialInput and calls differential_row, which hands a difference
 * lambda to the templated walk. DifferentialSelection holds the chosen entries and the count
 * processed, which decides which "Diff of " items enable_items offers.
 */
#include "channels/differentials.h"

#include <algorithm>
#include <cmath>

#include "core/smoothing.h"

namespace zark {
namespace {

constexpr const auto& kSources = kDifferentialSources;

// These two codes match the table's "Heading" and "Heading smoothed" rows; only they get the wrap
// into -180 ... 180.
constexpr int kHeadingChannel = 133;
constexpr int kHeadingSmoothedChannel = 69;

// The walk of the differential over any source: `diff(p, q)` is v(p) - v(q).
template <bool kHeading, bool kAbsolute, class Diff>
void walk_as(Diff diff, std::int64_t n, int range, int step, float* out) {
    const std::int64_t h = range / 2;
    const bool odd = (range % 2) != 0;
    // Example R=4, n=10: h=2, a=1, i runs 2 ... 8, so out[2] = v(3) - v(0) and the last read is
    // v(9).
    const std::int64_t a = odd ? h : h - 1;
    const std::int64_t first = odd ? h + 1 : h;
    // odd: i < n - h; even: i <= n - h, so the read at i + a stays below n.
    const std::int64_t last = odd ? n - h - 1 : n - h;
    // With a step above 1 the points skipped between i values are not written here.
    for (std::int64_t i = first; i <= last; i += step) {
        double d = diff(i + a, i - h);
        if constexpr (kHeading) {
            // A single wrap: a raw difference of 350 becomes -10.
            if (d > 180.0) d -= 360.0;
            else if (d < -180.0) d += 360.0;
        }
        if constexpr (kAbsolute) d = std::fabs(d);
        out[i] = static_cast<float>(d);
    }
}

// Picks one of four instantiations so the heading and absolute choices are fixed at compile time,
// not tested per point.
template <class Diff>
void walk(Diff diff, std::int64_t n, int range, int step, bool absolute, bool heading, float* out) {
    if (heading) {
        if (absolute) walk_as<true, true>(diff, n, range, step, out);
        else walk_as<true, false>(diff, n, range, step, out);
    } else {
        if (absolute) walk_as<false, true>(diff, n, range, step, out);
        else walk_as<false, false>(diff, n, range, step, out);
    }
}

}  // namespace

const std::array<DifferentialSource, kDifferentialSourceCount>& differential_sources() { return kSources; }

// Any code other than 200, 201 and 202 falls to the default, which serves code 203.
std::array<int, 3> differential_magnitude_channels(int code) {
    switch (code) {
        case 200: return {0, 1, 2};
        case 201: return {14, 15, 16};
        case 202: return {3, 4, 5};
        default: return {108, 109, 110};
    }
}

// For example, a Pitch entry with R 5 gives "Pitch (R=5)".
std::string differential_label(const DifferentialEntry& e) {
    return e.name + " (R=" + std::to_string(e.range) + ")";
}

void differential_row(const DifferentialInput& in, std::int64_t n, int range, int step, bool absolute,
                      std::span<float> out) {
    // n is cut to the output's size; if nothing is left, out stays untouched.
    n = std::min<std::int64_t>(n, static_cast<std::int64_t>(out.size()));
    if (n <= 0) return;
    range = std::max(1, range);
    step = std::max(1, step);  // a step of 0 or less would never move on
    float* o = out.data();
    // Codes 1000 and above read in.row, not the matrix; the divisor is not applied on this path.
    if (in.code >= 1000) {
        const std::int64_t len = std::min<std::int64_t>(n, static_cast<std::int64_t>(in.row.size()));
        const float* r = in.row.data();
        // Indices at or past len read as 0, so a row shorter than n still gives values.
        auto v = [r, len](std::int64_t j) { return j < len ? static_cast<double>(r[j]) : 0.0; };
        walk([v](std::int64_t p, std::int64_t q) { return v(p) - v(q); }, n, range, step, absolute, false, o);
        return;
    }
    if (!in.matrix || in.matrix->empty()) return;
    const ChannelMatrix& m = *in.matrix;
    // The matrix may hold fewer points than asked; reads stay within them.
    n = std::min(n, m.points());
    // A divisor of 0 counts as 1, so no division by zero.
    const double div = in.divisor == 0 ? 1.0 : static_cast<double>(in.divisor);
    if (in.code >= 200 && in.code <= 203) {
        const auto ch = differential_magnitude_channels(in.code);
        const std::int32_t* x = m.row(ch[0]);
        const std::int32_t* y = m.row(ch[1]);
        const std::int32_t* z = m.row(ch[2]);
        if (!x || !y || !z) return;
        // The length is taken in double per point; for example x = 4096, y = z = 0 with divisor
        // 4096 gives 1.0.
        auto v = [x, y, z, div](std::int64_t j) {
            const double a = x[j], b = y[j], c = z[j];
            return std::sqrt(a * a + b * b + c * c) / div;
        };
        walk([v](std::int64_t p, std::int64_t q) { return v(p) - v(q); }, n, range, step, absolute, false, o);
        return;
    }
    const std::int32_t* r = m.row(in.code);
    if (!r) return;
    // Magnitude and row paths never wrap; only this single-channel path can.
    const bool heading = in.code == kHeadingChannel || in.code == kHeadingSmoothedChannel;
    // The difference of the whole numbers, divided once.
    walk([r, div](std::int64_t p, std::int64_t q) { return static_cast<double>(std::int64_t{r[p]} - r[q]) / div; }, n,
         range, step, absolute, heading, o);
}

std::string process_differentials(const ChannelMatrix& m, std::int64_t n, std::span<const DifferentialEntry> entries,
                                  int step, int (*passes_of)(int k), std::vector<float>& rows) {
    // n ends in [0, points], so un below is never negative.
    n = std::max<std::int64_t>(0, std::min(n, m.points()));
    const std::size_t un = static_cast<std::size_t>(n);
    // Rows of the same size are reused: with a step of 1 the walk writes every
    // point between the edges, so only the edges (and rows not walked) are cleared.
    if (rows.size() != entries.size() * un) rows.assign(entries.size() * un, 0.0f);
    step = std::max(1, step);
    std::string refused;
    std::vector<float> scratch;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const DifferentialEntry& e = entries[k];
        std::span<float> out(rows.data() + k * un, un);
        // An index past the table leaves the row all zero and goes on to the next entry.
        if (e.source_index >= kDifferentialSourceCount) {
            std::fill(out.begin(), out.end(), 0.0f);
            continue;
        }
        if (step == 1) {
            // With R = 5 the walk writes from point 3 to point n - 3, so clearing R + 1 = 6 points
            // at each end covers every point it skips.
            const std::size_t edge = std::min<std::size_t>(un, static_cast<std::size_t>(std::max(1, e.range)) + 1);
            std::fill(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(edge), 0.0f);
            std::fill(out.end() - static_cast<std::ptrdiff_t>(edge), out.end(), 0.0f);
        } else {
            std::fill(out.begin(), out.end(), 0.0f);
        }
        DifferentialInput in;
        in.matrix = &m;
        if (e.source_index < 0) {
            // A "Diff of " entry reads the row of its source entry, which must
            // already have been computed in this pass.
            if (e.source_row < 0 || static_cast<std::size_t>(e.source_row) >= k) {
                // Only the first refused entry is named; later ones are zeroed silently.
                if (refused.empty()) refused = "Not computed: " + differential_label(e) + " comes before its source";
                std::fill(out.begin(), out.end(), 0.0f);
                continue;
            }
            // The source row already holds divided values, so the divisor is 1.
            in.code = 1000 + e.source_row;
            in.divisor = 1;
            in.row = std::span<const float>(rows.data() + static_cast<std::size_t>(e.source_row) * un, un);
        } else {
            in.code = kSources[static_cast<std::size_t>(e.source_index)].code;
            // A missing single channel zeroes the row here; for codes 200 to 203, differential_row
            // checks the rows itself.
            if (in.code < 200 && m.row(in.code) == nullptr) {
                std::fill(out.begin(), out.end(), 0.0f);
                continue;
            }
            in.divisor = kSources[static_cast<std::size_t>(e.source_index)].divisor;
        }
        differential_row(in, n, e.range, step, e.absolute, out);
        if (e.smoothing_width > 1 && n > 0) {
            // A null passes_of, or a result below 1, gives one pass.
            const int passes = std::max(1, passes_of ? passes_of(static_cast<int>(k)) : 1);
            scratch.resize(un);
            // The smoothing reads this copy and writes into out.
            std::vector<float> src(out.begin(), out.end());
            channel_smooth_float(src.data(), 0, n, passes, e.smoothing_width, out.data(), scratch.data(), n);
        }
    }
    return refused;
}

// A "Diff of " item is offered only for processed entries with a source_index of 0 or more, so a
// "Diff of " entry is not itself listed again.
std::vector<DifferentialSelection::Item> DifferentialSelection::enable_items() const {
    std::vector<Item> items;
    items.reserve(kDifferentialSourceCount + static_cast<std::size_t>(processed));
    for (int i = 0; i < kDifferentialSourceCount; ++i)
        items.push_back({std::string(kSources[static_cast<std::size_t>(i)].name), i, -1});
    // processed can exceed the entry count, so it is clamped here.
    const int done = std::min<int>(processed, static_cast<int>(entries.size()));
    for (int k = 0; k < done; ++k) {
        const DifferentialEntry& e = entries[static_cast<std::size_t>(k)];
        if (e.source_index >= 0) items.push_back({"Diff of " + differential_label(e), -1, k});
    }
    return items;
}

// Items are rebuilt on each call, so tick indices must refer to the current enable_items() list.
bool DifferentialSelection::add(std::span<const int> ticked_items, int range) {
    const std::vector<Item> items = enable_items();
    for (int t : ticked_items) {
        if (t < 0 || t >= static_cast<int>(items.size())) continue;
        // Entries added before the limit is hit stay in place.
        if (static_cast<int>(entries.size()) >= kMaxDifferentialEntries) return false;
        const Item& it = items[static_cast<std::size_t>(t)];
        DifferentialEntry e;
        e.source_index = it.source_index;
        e.source_row = it.source_row;
        e.range = std::max(1, range);
        // "Diff of " items have no table index and keep the item text as their name.
        e.name = it.source_index >= 0 ? std::string(kSources[static_cast<std::size_t>(it.source_index)].name) : it.text;
        entries.push_back(std::move(e));
    }
    return true;
}

// Resetting processed drops every "Diff of " item from enable_items().
void DifferentialSelection::clear() {
    entries.clear();
    processed = 0;
}

std::vector<std::string> DifferentialSelection::selected_texts() const {
    std::vector<std::string> out;
    for (const DifferentialEntry& e : entries) out.push_back(e.name + " Range: " + std::to_string(e.range));
    return out;
}

std::vector<std::string> DifferentialSelection::view_texts() const {
    std::vector<std::string> out;
    // Only the first processed entries are listed, clamped as in enable_items().
    const int done = std::min<int>(processed, static_cast<int>(entries.size()));
    for (int k = 0; k < done; ++k) out.push_back(differential_label(entries[static_cast<std::size_t>(k)]));
    return out;
}

}  // namespace zark
