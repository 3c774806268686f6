// The GPS fuzzer's seeds and some hostile inputs through the fuzzer's own
// entry: every reader returns a table that holds together.
#include <gtest/gtest.h>

#include "../../../fuzz/gps_entry.h"

namespace zark {
namespace {

TEST(GpsFuzzSeeds, EveryReaderReturnsATableThatHoldsTogether) {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> inputs = fuzzing::gps_seeds();
    // Hostile: counts past the file, huge and negative, lines cut anywhere.
    inputs.push_back({"raw count 20000", {0, 'G', 'S', 0x20, 0x4e, 0, 0, '1', '2'}});
    inputs.push_back({"raw count -1", {0, 'G', 'S', 0xff, 0xff, 0xff, 0xff}});
    for (const auto& [name, bytes] : fuzzing::gps_seeds())
        for (std::size_t cut = 1; cut < bytes.size(); cut += 7)
            inputs.push_back({name + " cut", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + cut)});
    for (const auto& [name, bytes] : inputs) {
        const fuzzing::GpsCheck c = fuzzing::run_gps(bytes);
        EXPECT_TRUE(c.holds) << name << ": " << c.what;
    }
    // The seeds are read, not refused.
    for (const auto& [name, bytes] : fuzzing::gps_seeds()) {
        if (bytes[0] >= 5) {
            EXPECT_GT(fuzzing::run_gps(bytes).fixes, 0u) << name;
            continue;
        }
        std::istringstream in(std::string(bytes.begin() + 1, bytes.end()));
        const std::size_t fixes = bytes[0] == 0   ? read_gps_raw(std::span(bytes).subspan(1)).fixes.size()
                                  : bytes[0] == 2 ? read_gps_bab(in).fixes.size()
                                  : bytes[0] == 3 ? read_dr_positions(in).fixes.size()
                                                  : read_gps_csv(in, bytes[0] == 4).fixes.size();
        EXPECT_GT(fixes, 0u) << name;
    }
}

}  // namespace
}  // namespace zark
