// The acceptance run's expression builder and auto-spin steps: on the
// "Expression builder" page an expression typed and "Search the split"
// pressed: the Marked Event value lands on exactly the data points where the
// generated recording's X acceleration is above the typed bound; on the 3D
// controls' "View settings" page "Auto spin" ticked keeps the view drawing
// and is unticked when its frames have run.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QTest>

#include <vector>

#include "app/qt/main_form.h"
#include "core/channel_catalogue.h"
#include "core/state.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"
#include "loop/analysis_loop.h"
#include "view3d/state.h"

namespace zark::test {

bool AcceptanceRun::expression_search_from_builder_page() {
    const std::string step = "expression_search_from_builder_page";
    auto& form = *window_->form;
    if (!form.analysis().recording_open()) {
        ADD_FAILURE() << step << ": skipped, no recording loaded";
        return false;
    }
    constexpr int kValue = 6;
    constexpr double kBound = 0.55;  // g; the surging stretch reaches above it, the rest of the split not always
    std::vector<int> before;
    for (std::int64_t i = 0; i < target_events; ++i) before.push_back(graph_data.at(ch::marked_events, i));
    bool ok = type_into("marked_events_category_value_tb", QString::number(kValue), step);
    ok = set_ticked("exp_builder_marked_events_cb", true, step) && ok;
    auto* box = qobject_cast<QPlainTextEdit*>(control("expression_build_tb", step));
    if (!ok || !box || !click(box, step)) return false;
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, "If ( Ch ( Accel X ) > 0.55 )");
    screenshot("expression_typed");
    if (!click("expression_build_search_button", step)) return false;

    // The test's own reading of the recording: X acceleration in g of each point of the split.
    const std::int64_t first = split_start();
    int marked = 0, wrong = 0;
    for (std::int64_t i = 0; i < target_events; ++i) {
        const bool holds = recording_.at(first + i).acc[0] / PitchedRecording::kAccCountsPerG > kBound;
        const int want = holds ? kValue : before[static_cast<std::size_t>(i)];
        const int got = graph_data.at(ch::marked_events, i);
        marked += holds;
        if (got != want && ++wrong <= 3)
            ADD_FAILURE() << step << ": point " << i << " holds Marked Event " << got << ", wanted " << want;
    }
    EXPECT_EQ(wrong, 0) << step << ": points marked otherwise than the expression says";
    EXPECT_GT(marked, 0) << step << ": the bound leaves no point of the split";
    EXPECT_LT(marked, target_events) << step << ": the bound takes every point of the split";
    EXPECT_EQ(box->toPlainText().toStdString(), "If ( Ch ( Accel X ) > 0.55 ) ") << step << ": the box shows";
    screenshot("expression_searched");
    return wrong == 0 && marked > 0;
}

bool AcceptanceRun::auto_spin_from_view_settings() {
    const std::string step = "auto_spin_from_view_settings";
    if (!view_ready(step)) return false;
    update_counter = 0;
    if (!set_ticked("opengl_autospin", true, step)) return false;
    if (!wait_until([] { return update_counter >= 5; }, "frames drawn while auto spin is ticked")) {
        ADD_FAILURE() << step << ": " << update_counter << " frames drawn with auto spin ticked";
        return false;
    }
    screenshot("auto_spin");
    // The spin's frames run out: the box is unticked in the window.
    update_counter = 9995;
    auto* box = qobject_cast<QAbstractButton*>(control("opengl_autospin", step));
    if (!box || !wait_until([&] { return !box->isChecked(); }, "auto spin unticked after its frames")) {
        ADD_FAILURE() << step << ": auto spin still ticked after its frames";
        return false;
    }
    return true;
}

}  // namespace zark::test
