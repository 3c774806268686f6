// The split navigator's layout: which boxes it draws for a recording, in
// which row, how long, in which colour, the texts at its ends, and when its
// presence rows are filled again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/notifications.h"
#include "core/state.h"
#include "gps/state.h"
#include "markers/state.h"
#include "view3d/control_places.h"
#include "view3d/frame_call.h"
#include "view3d/split_navigator.h"
#include "view3d/state.h"

namespace zark {
namespace {

std::vector<int> splits_in_row(const SplitNavigatorLayout& l, double bottom) {
    std::vector<int> s;
    for (const NavigatorBox& b : l.boxes)
        if (std::abs(b.rect.bottom() - bottom) < 1e-9) s.push_back(b.split);
    return s;
}

const NavigatorBox* box_of(const SplitNavigatorLayout& l, int s) {
    for (const NavigatorBox& b : l.boxes)
        if (b.split == s) return &b;
    return nullptr;
}

// n split lengths give 2n − 1 splits, numbered 1 … 2n − 1 at the ends of the
// strip: even half splits above, odd ones below, the last of each row cut to
// the points its split holds.
TEST(SplitNavigatorLayout, RowsLengthsAndLabelsForOneThreeAndTwentyThreeSplits) {
    struct Case {
        std::int64_t n, total, length;
        std::vector<int> upper, lower;
        std::string right_label;
        double last_upper_fraction, last_lower_fraction;  // of a whole box (width 2 / n)
    };
    const std::vector<Case> cases{
        {1, 1000, 1000, {0}, {}, "1", 1.0, 0.0},
        // Three splits: two boxes above (splits 1 and 3), one below (split 2).
        {2, 1800, 1000, {0, 2}, {1}, "3", 0.8, 1.0},
        {12, 11250, 1000, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22}, {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21}, "23",
         0.25, 0.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("n = " + std::to_string(c.n));
        SplitNavigatorInputs in;
        in.n = c.n, in.total_points = c.total, in.split_length = c.length;
        const SplitNavigatorLayout l = split_navigator_layout(in);
        EXPECT_EQ(splits_in_row(l, 0.5), c.upper);
        EXPECT_EQ(splits_in_row(l, 0.43), c.lower);
        EXPECT_EQ(l.boxes.size(), c.upper.size() + c.lower.size());
        EXPECT_EQ(l.first_label.text, "1");
        EXPECT_EQ(l.last_label.text, c.right_label);
        const double w = 2.0 / static_cast<double>(c.n);
        for (const NavigatorBox& b : l.boxes) {
            // Box k of its row starts k boxes in, the lower row half a box later.
            const double left = -1.0 + (b.split / 2) * w + (b.split % 2 ? w / 2 : 0.0);
            EXPECT_NEAR(b.rect.left(), left, 1e-12) << "split " << b.split;
            EXPECT_LE(b.rect.right(), 1.0 + 1e-12) << "split " << b.split;
        }
        const NavigatorBox* last_upper = box_of(l, c.upper.back());
        ASSERT_NE(last_upper, nullptr);
        EXPECT_NEAR(2 * last_upper->rect.hw, c.last_upper_fraction * w, 1e-12);
        if (!c.lower.empty()) {
            const NavigatorBox* last_lower = box_of(l, c.lower.back());
            ASSERT_NE(last_lower, nullptr);
            EXPECT_NEAR(2 * last_lower->rect.hw, c.last_lower_fraction * w, 1e-12);
            // Every other box is whole.
            for (const NavigatorBox& b : l.boxes) {
                if (b.split != c.upper.back() && b.split != c.lower.back()) {
                    EXPECT_NEAR(2 * b.rect.hw, w, 1e-12) << "split " << b.split;
                }
            }
        }
    }
}

// The boxes drawn are the boxes the pointer finds.
TEST(SplitNavigatorLayout, BoxesAreTheHoverTestsBoxes) {
    SplitNavigatorInputs in;
    in.n = 3, in.total_points = 2300, in.split_length = 1000;
    const SplitNavigatorLayout l = split_navigator_layout(in);
    ASSERT_EQ(l.boxes.size(), 5u);
    for (const NavigatorBox& b : l.boxes) {
        const ViewRect hit = split_navigator_box(b.split, in.n, in.total_points, in.split_length);
        EXPECT_EQ(b.rect.cx, hit.cx);
        EXPECT_EQ(b.rect.cy, hit.cy);
        EXPECT_EQ(b.rect.hw, hit.hw);
        EXPECT_EQ(b.rect.hh, hit.hh);
    }
}

TEST(SplitNavigatorLayout, CurrentOverPickedOverHovered) {
    struct Case {
        std::int64_t current;  // from 1
        int picked, hovered;   // from 0
        std::vector<NavigatorColour> fills;  // of half splits 0 … 4
    };
    const NavigatorColour C = kNavigatorCurrent, P = kNavigatorPicked, H = kNavigatorHovered, O = kNavigatorOther;
    const std::vector<Case> cases{
        {3, 4, 1, {O, H, C, O, P}},
        {1, 0, 0, {C, O, O, O, O}},  // the split in memory is also picked and hovered
        {5, 2, 2, {O, O, P, O, C}},  // picked and hovered: the pick shows
        {0, 0, -1, {P, O, O, O, O}}, // nothing in memory yet
    };
    for (const Case& c : cases) {
        SplitNavigatorInputs in;
        in.n = 3, in.total_points = 3000, in.split_length = 1000;
        in.current = c.current, in.picked = c.picked, in.hovered = c.hovered;
        const SplitNavigatorLayout l = split_navigator_layout(in);
        ASSERT_EQ(l.boxes.size(), c.fills.size());
        for (std::size_t s = 0; s < c.fills.size(); ++s)
            EXPECT_EQ(l.boxes[s].fill, c.fills[s]) << "split " << s << ", current " << c.current;
    }
}

TEST(SplitNavigatorLayout, TextsNameThePickAndTheRecording) {
    SplitNavigatorInputs in;
    in.n = 3, in.total_points = 2300, in.split_length = 1000, in.picked = 4;
    in.picked_start = "5/12/2020 13:9:59";
    const SplitNavigatorLayout l = split_navigator_layout(in);
    EXPECT_EQ(l.picked.text, "Split #5  /  5/12/2020 13:9:59");
    EXPECT_EQ(l.total.text, "Total Datapoints in file: 2300");
    // Every text lies inside the backing.
    for (const NavigatorText* t : {&l.picked, &l.total, &l.first_label, &l.last_label}) {
        const double right = t->x + static_cast<double>(t->text.size()) * kGlyphAdvance * t->size;
        EXPECT_GE(t->x, l.panel.left()) << t->text;
        EXPECT_LE(right, l.panel.right()) << t->text;
        EXPECT_LE(t->y + kGlyphCellHeight * t->size, l.panel.top()) << t->text;
        EXPECT_GT(t->y, 0.57) << t->text << " over the boxes";
    }
    // One text per line, none over another.
    EXPECT_GE(l.total.y, l.picked.y + kGlyphCellHeight * l.picked.size) << "texts overlap";
    EXPECT_GE(l.picked.y, l.first_label.y + kGlyphCellHeight * l.first_label.size) << "texts overlap";
    EXPECT_EQ(l.first_label.y, l.last_label.y);
    EXPECT_NEAR(l.last_label.x + l.last_label.text.size() * kGlyphAdvance * l.last_label.size, 1.0, 1e-12)
        << "the last split's number ends over the strip's right end";
}

// No recording: no split length, n = 0; nothing is drawn and nothing divides by n.
TEST(SplitNavigatorLayout, NoRecordingDrawsNothing) {
    SplitNavigatorInputs in;
    in.n = 0;
    const SplitNavigatorLayout l = split_navigator_layout(in);
    EXPECT_TRUE(l.boxes.empty());
    EXPECT_TRUE(l.rows.empty());
    EXPECT_TRUE(l.total.text.empty());
}

TEST(SplitNavigatorLayout, PresenceRowsInOrderUnderTheStrip) {
    PresenceHistogram gps_file{}, gps_split{}, me{}, bm{};
    me[0] = 3;
    me[5] = me[6] = me[7] = 1;
    bm[399] = 2;
    SplitNavigatorInputs in;
    in.n = 2, in.total_points = 2000, in.split_length = 1000;
    in.marked_events = &me, in.bookmarks = &bm;
    SplitNavigatorLayout l = split_navigator_layout(in);
    ASSERT_EQ(l.rows.size(), 2u);
    EXPECT_EQ(l.rows[0].label, "ME");
    EXPECT_EQ(l.rows[1].label, "BM");
    const std::vector<PresenceRun> me_runs{{0, 0, true}, {1, 4, false}, {5, 7, true}, {8, 399, false}};
    ASSERT_EQ(l.rows[0].runs.size(), me_runs.size());
    for (std::size_t k = 0; k < me_runs.size(); ++k) {
        EXPECT_EQ(l.rows[0].runs[k].first, me_runs[k].first);
        EXPECT_EQ(l.rows[0].runs[k].last, me_runs[k].last);
        EXPECT_EQ(l.rows[0].runs[k].present, me_runs[k].present);
    }
    ASSERT_EQ(l.rows[1].runs.size(), 2u);
    EXPECT_TRUE(l.rows[1].runs[1].present);
    EXPECT_EQ(l.rows[1].runs[1].first, 399);

    in.gps_file = &gps_file, in.gps_split = &gps_split;
    l = split_navigator_layout(in);
    ASSERT_EQ(l.rows.size(), 4u);
    const std::vector<std::string> labels{"GPS", "GPS", "ME", "BM"};
    double above = 0.43;  // the strip's bottom
    for (std::size_t k = 0; k < l.rows.size(); ++k) {
        EXPECT_EQ(l.rows[k].label, labels[k]);
        EXPECT_LE(l.rows[k].rect.top(), above) << "row " << k << " overlaps what is above it";
        EXPECT_NEAR(l.rows[k].rect.left(), -1.0, 1e-12);
        EXPECT_NEAR(l.rows[k].rect.right(), 1.0, 1e-12);
        EXPECT_GE(l.rows[k].rect.bottom(), l.panel.bottom());
        above = l.rows[k].rect.bottom();
    }
    // The navigator's buttons sit under the rows, inside the backing.
    for (const char* name : {"which_3d_2d_graphs_split_navigate_load_controls_ready",
                             "which_3d_2d_graphs_split_navigate_cancel_controls_ready"}) {
        const ControlPlace* row = find_control_place(name);
        ASSERT_NE(row, nullptr);
        EXPECT_LE(row->y + row->hh, above) << name;
        EXPECT_GE(row->y - row->hh, l.panel.bottom()) << name;
    }
}

// The presence rows are filled when the pick, the split or the markers
// change, not at every frame.
TEST(SplitNavigatorHistograms, FilledOnChangesNotPerFrame) {
    auto subs = subscribe_view(notifications());
    total_events = 3000;
    events_per_file = 1000;
    initial_events_per_file = 1000;
    number_of_files = 3;
    current_split = 1;
    gps_full_sync_done = false;
    bookmark_table.clear();
    _3d_2d_split_navigate_enabled = true;
    which_3d_2d_graphs_split_navigate_split_hit_val_sel = 2;  // split 3: points 1000 … 1999
    const FrameSources sources;
    call_opengl_create(sources, nullptr);
    const std::int64_t after_open = split_navigator_refresh_count();
    for (int frame = 0; frame < 5; ++frame) call_opengl_create(sources, nullptr);
    EXPECT_EQ(split_navigator_refresh_count(), after_open) << "filled again without a change";
    EXPECT_EQ(hist_of_bookmarks_split, PresenceHistogram{});

    // A bookmark over points 1200 … 1299 of the picked split: bins 80 … 119.
    bookmark_table.push_back(Bookmark{1200, 1299});
    notifications().announce(Notice::redraw_wanted);
    call_opengl_create(sources, nullptr);
    call_opengl_create(sources, nullptr);
    EXPECT_EQ(split_navigator_refresh_count(), after_open + 1);
    for (int b : {79, 80, 119, 120}) EXPECT_EQ(hist_of_bookmarks_split[b] != 0, b >= 80 && b <= 119) << "bin " << b;

    // Marked Events changed: once more.
    notifications().announce(Notice::marked_events_changed);
    call_opengl_create(sources, nullptr);
    EXPECT_EQ(split_navigator_refresh_count(), after_open + 2);
    // Another pick: the bookmark is outside split 1 (points 0 … 999).
    which_3d_2d_graphs_split_navigate_split_hit_val_sel = 0;
    call_opengl_create(sources, nullptr);
    EXPECT_EQ(split_navigator_refresh_count(), after_open + 3);
    EXPECT_EQ(hist_of_bookmarks_split, PresenceHistogram{});
    // Closed, the navigator fills nothing.
    _3d_2d_split_navigate_enabled = false;
    notifications().announce(Notice::marked_events_changed);
    call_opengl_create(sources, nullptr);
    EXPECT_EQ(split_navigator_refresh_count(), after_open + 3);

    bookmark_table.clear();
    which_3d_2d_graphs_split_navigate_split_hit_val_sel = 0;
    total_events = 0;
    events_per_file = 1000000;
    initial_events_per_file = 0;
    number_of_files = 0;
    current_split = 0;
}

}  // namespace
}  // namespace zark
