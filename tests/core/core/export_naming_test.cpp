/*
 * Checks that export paths join a folder with the name and counter boxes, that the counter text
 * steps up by one with anything unparsed treated as 50, and that Random15 repeats a fixed sequence
 * per seed while covering the whole range 0 to 32767.
 */
#include <gtest/gtest.h>

#include "core/export_naming.h"
#include "core/random15.h"

namespace zark {
namespace {

TEST(ExportNaming, NamesFromTheThreeBoxes) {
    const ExportNaming n{"c:\\data\\out", "seal7", "12"};
    // The backslash folder comes back with forward slashes, and the infix sits between the name
    // box and the counter box.
    EXPECT_EQ(export_path(n, "_global_marked_events_", ".gme"), std::filesystem::path("c:/data/out/seal7_global_marked_events_12.gme"));
    // The prefixed form puts its extra text ahead of the name, so here it gives colourmap_ + seal7
    // + _data_ + 12.
    EXPECT_EQ(export_path_prefixed(n, "colourmap_", "_data_", ".csv"), std::filesystem::path("c:/data/out/colourmap_seal7_data_12.csv"));
    const ExportNaming unix_folder{"/tmp/x/", "a", "1"};
    // A trailing slash on the folder does not double the separator.
    EXPECT_EQ(export_path(unix_folder, "_t_", ".txt"), std::filesystem::path("/tmp/x/a_t_1.txt"));
}

TEST(ExportNaming, CounterRisesAndNonNumbersCountAsFifty) {
    // Only whole numbers step up, negatives included (-3 gives -2); empty text, letters and "12.5"
    // all give 51.
    const std::pair<const char*, const char*> cases[] = {{"7", "8"}, {"0", "1"}, {"abc", "51"}, {"", "51"}, {"12.5", "51"}, {"-3", "-2"}};
    for (auto [in, out] : cases) EXPECT_EQ(next_counter(in), out) << in;
}

TEST(Random15, KnownSequenceAndRange) {
    Random15 r(1);
    const int first[] = {16838, 5758, 10113, 17515, 31051};
    for (int v : first) EXPECT_EQ(r.next(), v);
    Random15 s(12345);
    int lo = 32767, hi = 0;
    // With 200000 draws, both ends of the range must turn up, which shows the values fill 15 bits
    // with nothing lost at either end.
    for (int k = 0; k < 200000; ++k) {
        const int v = s.next();
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 32767);
    Random15 a(99), b(99);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(a.next(), b.next());
}

}  // namespace
}  // namespace zark
