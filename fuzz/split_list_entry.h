// The entry of the split-list fuzzer and of its corpus test: the "Split list:"
// text of the splits-list export, read against a recording whose split count,
// loaded split and lengths come from the first eight bytes (the rest is the
// text). Whatever the text, the list must hold together: one mark per split,
// nothing marked when the syntax is refused, the first and last marked split
// where the marks say.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "export/split_list.h"
#include "format_entries.h"

namespace zark::fuzzing {

inline constexpr std::size_t kSplitListHeaderBytes = 8;

inline SplitListInput split_list_input(std::span<const std::uint8_t> data) {
    const auto at = [&data](std::size_t i) -> std::uint32_t { return i < data.size() ? data[i] : 0; };
    SplitListInput in;
    in.splits = static_cast<int>((at(0) | at(1) << 8) % 4097);  // 0 .. 4096 splits
    in.current = static_cast<std::int16_t>(at(2) | at(3) << 8);   // also outside 1 .. n
    in.events_per_split = static_cast<std::int64_t>(at(4) | at(5) << 8);
    in.total_events = in.events_per_split * in.splits / 2 + static_cast<std::int64_t>(at(6) | at(7) << 8);
    return in;
}

// Splits the input into the recording it is read against and the list text.
inline RoundTrip run_split_list(std::span<const std::uint8_t> data) {
    RoundTrip r;
    const SplitListInput in = split_list_input(data);
    const std::size_t skip = std::min(data.size(), kSplitListHeaderBytes);
    const std::string_view text(reinterpret_cast<const char*>(data.data()) + skip, data.size() - skip);
    const SplitList l = parse_split_list(text, in);
    r.accepted = l.syntax_ok;
    const auto fail = [&r](std::string what) {
        if (r.same) r.same = false, r.what = std::move(what);
    };
    if (l.marked.size() != static_cast<std::size_t>(in.splits)) fail("not one mark per split");
    int first = 0, last = 0, marks = 0;
    for (std::size_t i = 0; i < l.marked.size(); ++i) {
        if (l.marked[i] > 1) fail("a mark that is neither 0 nor 1");
        if (l.marked[i] == 0) continue;
        ++marks;
        if (first == 0) first = static_cast<int>(i + 1);
        last = static_cast<int>(i + 1);
    }
    if (l.first != first || l.last != last) fail("first or last marked split is not where the marks are");
    if (l.count() != marks) fail("the count differs from the marks");
    if (!l.syntax_ok && (marks != 0 || l.alternating)) fail("a refused list marks splits");
    return r;
}

// Seeds: every item shape of the grammar against a recording of 12 splits,
// split 5 loaded, 1000 points a split.
inline std::vector<std::pair<std::string, std::vector<std::uint8_t>>> split_list_seeds() {
    const std::string header("\x0c\x00\x05\x00\xe8\x03\x70\x17", kSplitListHeaderBytes);
    const char* lists[] = {"3",      "2-7",     "-4",      "9-",     "-",        "O3,E4",  "O,E",   "O-,E-",
                           "O2-9",   "E-6",     "O5-",     "Oc-",    "O-c",      "O2-c",   "Oc+2",  "Ec+1",
                           "c-9",    "c-",      "-c",      "c+3",    "a-",       "a2-9",   "a-7",   "a4-",
                           "ca-",    "ca-11",   "1, 3 ,,5", "99-",     "0"};
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> seeds;
    int k = 0;
    for (const char* list : lists) {
        const std::string bytes = header + list;
        seeds.push_back({"seed_split_list_" + std::to_string(k++), {bytes.begin(), bytes.end()}});
    }
    return seeds;
}

}  // namespace zark::fuzzing
