// The visualisation files' fuzz entry over seeded mutations of its seeds (a
// fixed sequence, so every run sees the same inputs): bytes replaced, taken
// out, put in and the file cut short, and real numbers with more digits than
// the structure file keeps written into the record's limits. Whatever the
// readers take must hold: a structure written again reads back with the same
// lists and the same text, and every mesh triangle names a vertex read.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "../../../fuzz/format_seeds.h"

namespace zark {
namespace {

TEST(VisFilesMutation, WhatIsAcceptedHoldsTogether) {
    std::mt19937 rng(7);
    const auto seeds = fuzzing::format_seeds("vis_files");
    ASSERT_FALSE(seeds.empty());
    int accepted = 0;
    for (int it = 0; it < 3000; ++it) {
        auto bytes = seeds[static_cast<std::size_t>(it) % seeds.size()].second;
        if (bytes.size() > 70000) bytes.resize(70000);
        const int mutations = 1 + static_cast<int>(rng() % 8);
        for (int m = 0; m < mutations; ++m) {
            const auto at = rng() % bytes.size();
            switch (rng() % 4) {
            case 0: bytes[at] = static_cast<std::uint8_t>("0123456789,-\n.ve f/ polygons"[rng() % 29]); break;
            case 1: bytes.erase(bytes.begin() + static_cast<long>(at)); break;
            case 2: bytes.insert(bytes.begin() + static_cast<long>(at), static_cast<std::uint8_t>("0123456789,-\n"[rng() % 13])); break;
            default: bytes.resize(at + 1); break;
            }
            if (bytes.empty()) bytes.push_back('1');
        }
        if (it % 14 == 7) {
            // Limits with more digits than the file keeps, and the largest float.
            std::string t(bytes.begin(), bytes.end());
            if (const auto at = t.find("-0.5,"); at != std::string::npos) t.replace(at, 5, "0.123456789,");
            if (const auto at = t.find(",0.5,"); at != std::string::npos) t.replace(at, 5, ",3.4028235e38,");
            bytes.assign(t.begin(), t.end());
        }
        const auto r = fuzzing::run_vis_files(bytes);
        accepted += r.accepted ? 1 : 0;
        ASSERT_TRUE(r.same) << r.what << " (input " << it << ")";
    }
    EXPECT_GT(accepted, 100) << "the mutations leave many inputs the readers take";
}

}  // namespace
}  // namespace zark
