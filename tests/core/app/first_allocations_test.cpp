/*
 * Checks that make_first_allocations gives each global array its size and start contents and
 * resets the realtime counters. It also checks the failure path: a callback is asked by name
 * before each allocation, and saying yes makes that allocation fail. The failure must show one
 * message naming the array and stop the allocations that would follow it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/first_allocations.h"
#include "app/state.h"
#include "channels/state.h"
#include "import/state.h"
#include "links/state.h"
#include "support/scripted_ui.h"

namespace zark {
namespace {

TEST(FirstAllocations, MakesEveryArrayWithItsSizeAndStartContents) {
    test::ScriptedUi ui;
    // Non-zero and true start values, so that the resets to zero and false checked at the end can
    // be seen.
    realtime_average_position_counter = 7;
    realtime_calibration_running = true;
    realtime_calibration_index = 9;
    ASSERT_TRUE(make_first_allocations(ui));
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(fft_hist_array.size(), 100'000u);
    EXPECT_EQ(memblock.size(), 512u);
    EXPECT_EQ(command_line.size(), 113u);
    for (auto* ring : {&realtime_acc, &realtime_spdacc, &realtime_mag, &realtime_spdmag, &realtime_acc_median,
                       &realtime_mag_median})
        EXPECT_EQ(ring->size(), 300u);
    EXPECT_EQ(realtime_calibration.size(), 120'000u);
    ASSERT_EQ(realtime_calibration_colour.size(), 160'000u);
    EXPECT_TRUE(std::all_of(realtime_calibration_colour.begin(), realtime_calibration_colour.end(),
                            [](double v) { return v == 1.0; }));
    EXPECT_EQ(realtime_average_position_counter, 0);
    EXPECT_FALSE(realtime_calibration_running);
    EXPECT_EQ(realtime_calibration_index, 0);
}

TEST(FirstAllocations, AFailureIsReportedByNameAndStopsTheRest) {
    const char* names[] = {"fft_hist_array", "memblock", "realtime_mag_median", "realtime_calibration_colour"};
    for (const char* failing : names) {
        test::ScriptedUi ui;
        std::vector<std::string> asked;
        // The callback is called once for each array, in order, and its answer makes that
        // allocation fail. `asked` records the names it was given, so its last entry is the last
        // allocation that was tried.
        const bool ok = make_first_allocations(ui, [&](std::string_view name) {
            asked.emplace_back(name);
            return name == failing;
        });
        EXPECT_FALSE(ok) << failing;
        ASSERT_EQ(ui.of_kind("message").size(), 1u) << failing;
        // The expected text has two spaces after the colon, and memory_allocation_message builds
        // the same text on its own.
        EXPECT_EQ(ui.of_kind("message")[0].text, std::string("Memory allocation error:  ") + failing);
        EXPECT_EQ(asked.back(), failing) << "no allocation after the failed one";
    }
    EXPECT_EQ(memory_allocation_message("memblock"), "Memory allocation error:  memblock");
}

}  // namespace
}  // namespace zark
