/*
 * accept_manual_frequency copies the typed rate into the freq_det_val box and hides the manual
 * frequency group box; text that is not a number gives 40, and zero or a negative number gives 1.
 */
#include <gtest/gtest.h>

#include "app/sampling_frequency.h"
#include "core/control_store.h"
#include "ui/control_table.h"

namespace zark {
namespace {

TEST(SamplingFrequency, OkTakesTheTypedRateOrItsFallback) {
    struct Case {
        const char* typed;
        const char* taken;
    };
    const Case cases[] = {
        {"25", "25"}, {"1000", "1000"},  // a rate as typed
        {"", "40"},   {"fast", "40"},    // not a number: 40
        {"0", "1"},   {"-8", "1"},       // at least 1
    };
    // A fresh store per case, with the group box shown first so its hiding can be observed.
    for (const Case& k : cases) {
        ControlStore c{control_table(), polled_controls()};
        c.set_visible("finger_set_frequency_groupbox", true);
        c.set_text("enter_frequency_tb", k.typed);
        accept_manual_frequency(c);
        EXPECT_EQ(c.text("freq_det_val"), k.taken) << "typed \"" << k.typed << "\"";
        EXPECT_FALSE(c.at("finger_set_frequency_groupbox").visible);
    }
}

}  // namespace
}  // namespace zark
