#include "export/split_list.h"

#include <algorithm>
#include <optional>
#include <string>

namespace zark {

namespace {

enum class Parity { all, odd, even, of_current };

// One side of an item's range: nothing, a number or "c".
struct End {
    enum Kind { none, number, current } kind = none;
    std::int64_t value = 0;
};

struct Cursor {
    std::string_view s;
    std::size_t i = 0;
    bool done() const { return i >= s.size(); }
    char peek() const { return done() ? '\0' : s[i]; }
    bool take(char c) {
        if (peek() != c) return false;
        ++i;
        return true;
    }
    End end() {
        End e;
        if (take('c')) {
            e.kind = End::current;
            return e;
        }
        std::size_t digits = 0;
        while (!done() && s[i] >= '0' && s[i] <= '9') {
            // Numbers past any split count stay large without overflowing.
            e.value = std::min<std::int64_t>(e.value * 10 + (s[i] - '0'), 1'000'000'000);
            ++i, ++digits;
        }
        if (digits > 0) e.kind = End::number;
        return e;
    }
};

struct Range {
    std::int64_t from = 1, to = 0;
    Parity parity = Parity::all;
    bool alternating = false;
    bool single = false;  // one split: outside 1..n it marks nothing
};

bool allowed(char c) {
    return c == ',' || (c >= '0' && c <= '9') || c == 'E' || c == 'e' || c == 'O' || c == 'o' || c == 'c' ||
           c == '+' || c == 'a' || c == '-';
}

// The range an item names, or nothing when it has no supported shape.
std::optional<Range> read_item(std::string_view item, int n, int cur) {
    Cursor k{item};
    Range r;
    r.to = n;
    // "a" and "ca": the alternating export of a plain range.
    if (k.take('a') || (item.starts_with("ca") && (k.i = 2, true))) {
        const bool from_current = item[0] == 'c';
        r.alternating = true;
        End x;
        if (!from_current) x = k.end();
        if (x.kind == End::current) return std::nullopt;
        if (!k.take('-')) return std::nullopt;
        const End y = k.end();
        if (!k.done() || y.kind == End::current) return std::nullopt;
        r.from = from_current ? cur : (x.kind == End::number ? x.value : 1);
        r.to = y.kind == End::number ? y.value : n;
        return r;
    }
    Parity prefix = Parity::all;
    if (k.take('O') || k.take('o')) prefix = Parity::odd;
    else if (k.take('E') || k.take('e')) prefix = Parity::even;
    const bool parity_given = prefix != Parity::all;
    r.parity = prefix;

    const End x = k.end();
    if (k.done()) {
        if (x.kind == End::number) {  // x, Ox, Ex
            r.from = r.to = x.value;
            r.single = true;
            return r;
        }
        if (x.kind == End::none && parity_given) return r;  // O, E: every odd / even split
        return std::nullopt;                                // "c" alone, or empty
    }
    if (k.take('+')) {  // c+x, Oc+x, Ec+x
        const End step = k.end();
        if (x.kind != End::current || step.kind != End::number || !k.done()) return std::nullopt;
        r.from = cur;
        r.to = cur + 2 * step.value;
        if (!parity_given) r.parity = Parity::of_current;
        return r;
    }
    if (!k.take('-')) return std::nullopt;
    // "Oc-" followed by anything: the odd (even) splits from cur to the end.
    if (parity_given && x.kind == End::current) {
        r.from = cur;
        return r;
    }
    const End y = k.end();
    if (!k.done()) return std::nullopt;
    if (x.kind == End::current) {  // c-y, c-
        r.from = cur;
        if (y.kind == End::number) r.to = y.value;
        else if (y.kind == End::none) r.parity = Parity::of_current;
        else return std::nullopt;
        return r;
    }
    r.from = x.kind == End::number ? x.value : 1;
    if (y.kind == End::number) {
        r.to = y.value;
    } else if (y.kind == End::current) {  // -c, O-c, Ox-c (plain x-c has no meaning)
        if (!parity_given && x.kind == End::number) return std::nullopt;
        r.to = cur;
        if (!parity_given) r.parity = Parity::of_current;
    } else if (x.kind == End::none && !parity_given) {
        r.parity = Parity::odd;  // "-": the odd splits, one after another without overlap
    }
    return r;
}

}  // namespace

int SplitList::count() const { return static_cast<int>(std::count(marked.begin(), marked.end(), 1)); }

SplitList parse_split_list(std::string_view text, const SplitListInput& in) {
    SplitList out;
    const int n = std::max(0, in.splits);
    out.marked.assign(static_cast<std::size_t>(n), 0);
    std::string list;
    for (char c : text)
        if (c != ' ') list += c;
    const auto refuse = [&] {
        out.syntax_ok = false;
        std::fill(out.marked.begin(), out.marked.end(), 0);
        out.alternating = false;
        out.first = out.last = 0;
        return out;
    };
    if (!std::all_of(list.begin(), list.end(), allowed)) return refuse();

    std::vector<Range> ranges;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string_view item = std::string_view(list).substr(start, comma - start);
        start = comma + 1;
        if (item.empty()) continue;  // "1,,2" or a trailing comma
        const auto r = read_item(item, n, in.current);
        if (!r) return refuse();
        ranges.push_back(*r);
    }
    const std::int64_t e = in.events_per_split;
    const std::int64_t whole = e > 0 ? in.total_events / e : 0;
    for (Range r : ranges) {
        if (r.single && (r.from < 1 || r.from > n)) continue;
        r.from = std::max<std::int64_t>(r.from, 1);
        r.to = std::min<std::int64_t>(r.to, n);
        if (r.alternating) {
            out.alternating = true;
            // The recording's last split is saved to its end, so lowering it
            // would lose that end: only an end with splits after it is lowered.
            if (whole > 0 && r.to == 2 * whole - 1 && r.to < n && in.total_events - whole * e < e / 2) --r.to;
        }
        for (std::int64_t s = r.from; s <= r.to; ++s) {
            const bool odd = s % 2 == 1;
            const bool take = r.parity == Parity::all || (r.parity == Parity::odd && odd) ||
                              (r.parity == Parity::even && !odd) ||
                              (r.parity == Parity::of_current && odd == (in.current % 2 != 0));
            if (take) out.marked[static_cast<std::size_t>(s - 1)] = 1;
        }
    }
    for (int s = 1; s <= n; ++s) {
        if (!out.is_marked(s)) continue;
        if (out.first == 0) out.first = s;
        out.last = s;
    }
    return out;
}

}  // namespace zark
