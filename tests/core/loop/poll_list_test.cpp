// The polled controls and the reaction table agree: every control a reaction
// waits for is polled (a name missing from the poll list would never react),
// names are unique, kinds agree with the control table, and the stepped track
// bars compare whole steps.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "loop/update_context.h"
#include "core/control_store.h"
#include "ui/control_table.h"

namespace zark {
namespace {

TEST(PollList, NamesAreUniqueAndKindsAgreeWithTheTable) {
    std::set<std::string_view> names;
    int checks = 0, bars = 0, combos = 0;
    for (const PolledControl& p : polled_controls()) {
        EXPECT_TRUE(names.insert(p.name).second) << p.name;
        if (const ControlRow* row = find_control(p.name)) {
            EXPECT_EQ(row->kind, p.kind) << p.name;
        }
        checks += p.kind == ControlKind::check_box;
        bars += p.kind == ControlKind::track_bar;
        combos += p.kind == ControlKind::combo_box;
    }
    // The change test's 403 + 262 + 47 controls (one "track bar" of the list is
    // a combo box), the four stepped bars, and the eleven controls with
    // reactions that the list had left out (the GPS track's "Col" and
    // "Dynamic colourmap" among them).
    EXPECT_EQ(checks, 403 + 7);
    EXPECT_EQ(bars, 262 - 1 + 4 + 3);
    EXPECT_EQ(combos, 47 + 1 + 1);
}

TEST(PollList, SteppedTrackBars) {
    const std::pair<const char*, int> steps[] = {
        {"slider_scale2", 10}, {"slider_scale2b", 50}, {"opengl_size_s2", 10}, {"fft_loops_scale", 10}};
    for (const auto& [name, step] : steps) {
        const PolledControl* p = find_polled(name);
        ASSERT_NE(p, nullptr) << name;
        EXPECT_EQ(p->step, step) << name;
    }
    int stepped = 0;
    for (const PolledControl& p : polled_controls()) stepped += p.step > 0;
    EXPECT_EQ(stepped, 4);
}

TEST(PollList, EveryReactingControlIsPolled) {
    ControlStore store{control_table(), polled_controls()};
    EXPECT_EQ(store.polled_count(), polled_controls().size());
    for (const UpdateEntry& entry : update_reactions()) {
        EXPECT_FALSE(entry.controls.empty()) << entry.name;
        for (std::string_view name : entry.controls) EXPECT_GE(store.polled_index(name), 0) << entry.name << ": " << name;
    }
    for (const UpdateEntry& entry : update_requests()) EXPECT_NE(entry.requested, nullptr) << entry.name;
}

TEST(PollList, StoreStartsWithSnapshotsAtTheStartValues) {
    ControlStore store{control_table(), polled_controls()};
    EXPECT_EQ(store.first_changed_polled(), -1);
    store.set_value("slider_scale2", store.value("slider_scale2") + 9 - store.value("slider_scale2") % 10);
    EXPECT_EQ(store.first_changed_polled(), -1) << "inside the step";
    store.set_checked("disp_light", true);
    EXPECT_EQ(store.polled_name(static_cast<std::size_t>(store.first_changed_polled())), "disp_light");
    store.take_all_snapshots();
    EXPECT_EQ(store.first_changed_polled(), -1);
    store.set_value_and_snapshot("opengl_offset_y", 300);
    EXPECT_EQ(store.first_changed_polled(), -1);
}

}  // namespace
}  // namespace zark
