#include <gtest/gtest.h>

#include "app/diff_amplitudes.h"
#include "core/control_store.h"
#include "core/state.h"
#include "display2d/state.h"
#include "ui/control_table.h"

namespace zark {
namespace {

// "Set diff amp values": each box's number from 0 to 1000 is taken; anything
// else gives 1, shown in its box; a full redraw follows.
TEST(DiffAmplitudes, SetTakesEachBoxOrOne) {
    struct Case {
        const char* acc;
        const char* mag;
        double acc_taken, mag_taken;
        const char* acc_shown;
        const char* mag_shown;
    };
    const Case cases[] = {
        {"5", "0.25", 5.0, 0.25, "5", "0.25"},
        {"0", "1000", 0.0, 1000.0, "0", "1000"},       // both ends of the range
        {"1000.5", "-0.1", 1.0, 1.0, "1", "1"},        // just outside it
        {"big", "", 1.0, 1.0, "1", "1"},               // not a number
        {"nan", "inf", 1.0, 1.0, "1", "1"},
    };
    for (const Case& k : cases) {
        ControlStore c{control_table(), polled_controls()};
        diff_amp_val = diff_amp_mag_val = 77.0;
        redraw_screen = false;
        c.set_text("diff_amp", k.acc);
        c.set_text("diff_amp_mag", k.mag);
        set_diff_amp_value(c);
        EXPECT_EQ(diff_amp_val, k.acc_taken) << k.acc;
        EXPECT_EQ(diff_amp_mag_val, k.mag_taken) << k.mag;
        EXPECT_EQ(c.text("diff_amp"), k.acc_shown);
        EXPECT_EQ(c.text("diff_amp_mag"), k.mag_shown);
        EXPECT_TRUE(redraw_screen);
    }
    diff_amp_val = diff_amp_mag_val = 1.0;
    redraw_screen = false;
}

}  // namespace
}  // namespace zark
