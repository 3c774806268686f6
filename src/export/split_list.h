// The "Split list:" text of the splits-list export: which splits of the
// recording the batch run loads and saves. Splits are counted from 1; odd
// splits follow one another without overlap, an even split straddles the two
// odd splits around it.
//
// Items are separated by ","; spaces are ignored. With n splits and the
// loaded split cur:
//   x  x-y  -y  x-      the split x, x to y, 1 to y, x to n
//   -                   the odd splits 1 to n
//   Ox  Ex              x, if odd / even
//   O  E  O-  E-        every odd / even split
//   Ox-y  O-y  Ox-      the odd splits of x to y, 1 to y, x to n (E: even)
//   Oc-...  O-c  Ox-c   odd splits from cur to n, 1 to cur, x to cur (E: even)
//   Oc+x                odd splits from cur to cur + 2x (E: even)
//   c-y                 cur to y
//   c-  -c  c+x         splits of cur's parity from cur to n, 1 to cur, cur to cur + 2x
//   a-  ax-y  a-y  ax-  1 to n, x to y, 1 to y, x to n, exported alternately
//   ca-  ca-y           cur to n, cur to y, exported alternately
// Ends past n are held to n, starts below 1 to 1; a single split outside 1..n
// marks nothing.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace zark {

inline constexpr const char* kSplitListSyntaxMessage = "Please check your syntax";

struct SplitListInput {
    int splits = 0;                      // n: splits of the recording
    int current = 1;                     // cur: the loaded split
    std::int64_t total_events = 0;       // data points of the recording
    std::int64_t events_per_split = 0;   // E, the split length
};

struct SplitList {
    bool syntax_ok = true;
    // One entry per split (index 0: split 1); 1 = export it.
    std::vector<std::uint8_t> marked;
    // The middle halves of the splits are exported ("a" items).
    bool alternating = false;
    int first = 0;  // first marked split, 0 when none
    int last = 0;   // last marked split, 0 when none

    bool is_marked(int split) const {
        return split >= 1 && split <= static_cast<int>(marked.size()) && marked[static_cast<std::size_t>(split - 1)];
    }
    int count() const;
};

// Reads the list; any character other than "," "0"-"9" "E" "e" "O" "o" "c"
// "+" "a" "-" (after spaces are removed), or an item of no shape above, is a
// syntax error: `syntax_ok` false and nothing marked.
//
// In the alternating export the end is lowered by one when it is the last
// whole split 2k - 1 (k = total_events div E), what follows it is less than
// half a split, and it is not the recording's last split (which is saved to
// its end).
SplitList parse_split_list(std::string_view text, const SplitListInput& in);

}  // namespace zark
