// The acceptance run's time step: on "Input/Output" > "Time and date" an
// offset of 1 hour, 2 minutes and 3 seconds typed into the offset boxes and
// "Set time and date for data set from data point at left-click white line"
// pressed: the second, minute, hour and second-of-day channels of every data
// point of the loaded split move by that offset, and the offset controls are
// greyed (an offset is applied once per load).
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include <array>
#include <vector>

#include "app/qt/main_form.h"
#include "core/channel_catalogue.h"
#include "core/state.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"
#include "loop/analysis_loop.h"

namespace zark::test {
namespace {

// Second of the day of each data point of the loaded split.
std::vector<int> seconds_of_day() {
    std::vector<int> out;
    for (std::int64_t i = 0; i < target_events; ++i) out.push_back(graph_data.at(ch::accumulated_seconds, i));
    return out;
}

}  // namespace

bool AcceptanceRun::time_offset_from_time_page() {
    const std::string step = "time_offset_from_time_page";
    auto& form = *window_->form;
    if (!form.analysis().recording_open()) {
        ADD_FAILURE() << step << ": skipped, no recording loaded";
        return false;
    }
    const std::vector<int> before = seconds_of_day();
    constexpr int kOffset = (1 * 60 + 2) * 60 + 3;
    bool ok = type_into("hour_offset", "1", step);
    ok = type_into("minute_offset", "2", step) && ok;
    ok = type_into("second_offset", "3", step) && ok;
    ok = set_ticked("time_offset_at_whiteline_cb", false, step) && ok;
    screenshot("time_page_offset_typed");
    if (!ok || !click("offset_set", step)) return false;
    const auto moved = [&] {
        return !before.empty() && graph_data.at(ch::accumulated_seconds, 0) == (before[0] + kOffset) % 86400;
    };
    if (!wait_until(moved, "the time channels moved")) {
        ADD_FAILURE() << step << ": the second of the day of the first point stayed "
                      << graph_data.at(ch::accumulated_seconds, 0) << " (was " << before[0] << ")";
        return false;
    }
    int wrong = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        const auto p = static_cast<std::int64_t>(i);
        const int sod = (before[i] + kOffset) % 86400;
        const std::array<int, 4> got{graph_data.at(ch::second, p), graph_data.at(ch::minute, p),
                                     graph_data.at(ch::hour, p), graph_data.at(ch::accumulated_seconds, p)};
        const std::array<int, 4> want{sod % 60, sod / 60 % 60, sod / 3600, sod};
        if (got != want && ++wrong <= 3)
            ADD_FAILURE() << step << ": point " << i << " shows " << got[2] << ":" << got[1] << ":" << got[0]
                          << " (" << got[3] << "), wanted " << want[2] << ":" << want[1] << ":" << want[0];
    }
    EXPECT_EQ(wrong, 0) << step << ": points not moved by the offset";
    auto* button = qobject_cast<QPushButton*>(control("offset_set", step));
    auto* hours = qobject_cast<QLineEdit*>(control("hour_offset", step));
    EXPECT_TRUE(button && !button->isEnabled()) << step << ": the offset button stays usable after its offset";
    EXPECT_TRUE(hours && !hours->isEnabled()) << step << ": the hour box stays editable after its offset";
    screenshot("time_page_offset_applied");
    return wrong == 0;
}

}  // namespace zark::test
