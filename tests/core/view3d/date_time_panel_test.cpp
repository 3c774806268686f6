// The date and time correction panel's layout: one bar per counted bin with
// its log height, the bin under the pointer and its population, nothing to
// divide by when nothing was counted, and every text inside the panel, clear
// of the entry fields.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/controls_record.h"
#include "support/input_harness.h"
#include "view3d/control_places.h"
#include "view3d/state.h"
#include "view3d/date_time_panel.h"

namespace zark {
namespace {

bool has_line(const DateTimePanelLayout& l, const std::string& text) {
    for (const PanelLine& line : l.lines)
        if (line.text == text) return true;
    return false;
}

struct Histogram {
    std::array<std::int32_t, 30> counts{};
    std::array<float, 30> heights{};
};

// Seconds of 25 points (40 of them) and of 26 points (3): bins 25 … 26.
Histogram two_bins() {
    Histogram h;
    h.counts[25] = 40, h.heights[25] = 1.0f;
    h.counts[26] = 3, h.heights[26] = 0.37f;
    return h;
}

TEST(DateTimePanelLayout, BarsFromFirstToLastBinWithTheHoveredPopulation) {
    const Histogram h = two_bins();
    const ViewRect& a = kTimingHistogramArea;
    struct Case {
        double px;  // pointer x (at mid height of the area); beyond it: outside
        int hovered;
        std::string population;
    };
    for (const Case& c : {Case{a.left() + 0.25 * 2 * a.hw, 25, "Population: 40"},
                          Case{a.left() + 0.75 * 2 * a.hw, 26, "Population: 3"},
                          Case{a.right() + 0.1, -1, ""}}) {
        DateTimePanelInputs in;
        in.counts = h.counts, in.heights = h.heights, in.first = 25, in.last = 26;
        in.pointer_known = true, in.pointer_x = c.px, in.pointer_y = a.cy;
        const DateTimePanelLayout l = date_time_panel_layout(in);
        ASSERT_EQ(l.bars.size(), 2u);
        EXPECT_EQ(l.bars[0].bin, 25);
        EXPECT_EQ(l.bars[1].bin, 26);
        EXPECT_NEAR(2 * l.bars[0].rect.hh, 2 * a.hh, 1e-12) << "the largest bin fills the area's height";
        EXPECT_NEAR(2 * l.bars[1].rect.hh, 0.37 * 2 * a.hh, 1e-6);
        EXPECT_NEAR(l.bars[0].rect.left(), a.left(), 1e-12);
        EXPECT_NEAR(l.bars[1].rect.right(), a.right(), 1e-12);
        EXPECT_EQ(l.hovered_bin, c.hovered);
        EXPECT_EQ(l.bars[0].hovered, c.hovered == 25);
        EXPECT_EQ(l.bars[1].hovered, c.hovered == 26);
        if (c.hovered >= 0) {
            EXPECT_TRUE(has_line(l, c.population));
        }
        EXPECT_TRUE(has_line(l, "25") && has_line(l, "26")) << "the first and last bin numbers";
        EXPECT_TRUE(has_line(l, "Log frequency"));
        EXPECT_TRUE(has_line(l, "Date / Time correction"));
    }
}

// Nothing counted yet (no recording, or every second cut short): no bars,
// no population, no bin numbers; the histogram's first and last out of range
// are held to it.
TEST(DateTimePanelLayout, NothingCountedDrawsNoBars) {
    Histogram h;
    for (const auto& [first, last] : {std::pair{0, 0}, std::pair{-5, 900}, std::pair{20, 3}}) {
        DateTimePanelInputs in;
        in.counts = h.counts, in.heights = h.heights, in.first = first, in.last = last;
        in.pointer_known = true, in.pointer_x = kTimingHistogramArea.cx, in.pointer_y = kTimingHistogramArea.cy;
        const DateTimePanelLayout l = date_time_panel_layout(in);
        EXPECT_TRUE(l.bars.empty());
        EXPECT_EQ(l.hovered_bin, -1);
        for (const PanelLine& line : l.lines) EXPECT_EQ(line.text.rfind("Population", 0), std::string::npos);
    }
    DateTimePanelInputs none;  // no histogram at all
    EXPECT_TRUE(date_time_panel_layout(none).bars.empty());
}

TEST(DateTimePanelLayout, TextsInsideThePanelAndClearOfTheFields) {
    const Histogram h = two_bins();
    DateTimePanelInputs in;
    in.counts = h.counts, in.heights = h.heights, in.first = 25, in.last = 26;
    in.pointer_known = true, in.pointer_x = kTimingHistogramArea.cx, in.pointer_y = kTimingHistogramArea.cy;
    for (int k = 0; k < 8; ++k) in.points.push_back("1000 12/03/2021 10:20:3" + std::to_string(k));
    in.selected_point = 2;
    const DateTimePanelLayout l = date_time_panel_layout(in);
    EXPECT_TRUE(has_line(l, "3: 1000 12/03/2021 10:20:32")) << "the list starts at the selected point";
    EXPECT_FALSE(has_line(l, "2: 1000 12/03/2021 10:20:31"));
    int listed = 0;
    for (const PanelLine& line : l.lines) listed += line.text.find(": 1000 ") != std::string::npos;
    EXPECT_EQ(listed, kCorrectionRowsShown);

    const ViewBox box = ViewBox::of(800, 600);
    std::vector<ViewRect> fields;
    for (const char* name : {"date_correction_text", "time_correction_text"}) {
        const ControlPlace* row = find_control_place(name);
        ASSERT_NE(row, nullptr);
        const ViewRect f = control_place_rect(*row, box, nullptr);
        EXPECT_GE(f.left(), kDateTimePanel.left());
        EXPECT_LE(f.right(), kDateTimePanel.right());
        EXPECT_GE(f.bottom(), kDateTimePanel.bottom());
        EXPECT_LE(f.top(), kDateTimePanel.top());
        fields.push_back(f);
    }
    for (const PanelLine& t : l.lines) {
        const ViewRect r{t.x + t.text.size() * kGlyphAdvance * t.size / 2, t.y + kGlyphCellHeight * t.size / 2,
                         t.text.size() * kGlyphAdvance * t.size / 2, kGlyphCellHeight * t.size / 2};
        EXPECT_GE(r.left(), kDateTimePanel.left()) << t.text;
        EXPECT_LE(r.right(), kDateTimePanel.right()) << t.text;
        EXPECT_GE(r.bottom(), kDateTimePanel.bottom()) << t.text;
        EXPECT_LE(r.top(), kDateTimePanel.top()) << t.text;
        EXPECT_GT(t.size, 0.15) << t.text << " readable";
        for (const ViewRect& f : fields) {
            const bool apart = r.right() <= f.left() || r.left() >= f.right() || r.top() <= f.bottom() ||
                               r.bottom() >= f.top();
            EXPECT_TRUE(apart) << t.text << " under a field";
        }
    }
}

// The pointer's hover test finds the bar under it, and a move onto another
// bar asks for a frame (its population is written), a move along the same bar
// does not; closed, the panel has no bar under the pointer.
TEST(DateTimePanelHover, BarUnderThePointerAndItsFrame) {
    test::InputHarness h;
    controls.timing_histogram_counts.fill(0);
    controls.timing_histogram_values.fill(0.0f);
    controls.timing_histogram_counts[25] = 40, controls.timing_histogram_values[25] = 1.0f;
    controls.timing_histogram_counts[26] = 3, controls.timing_histogram_values[26] = 0.5f;
    controls.timing_histogram_first = 25, controls.timing_histogram_last = 26;
    which_3d_show_date_time_controls = 1;
    const ViewRect& a = kTimingHistogramArea;
    struct Step {
        double fraction;  // across the area; outside beyond 1
        int bin;
        bool frame;
    };
    for (const Step& s : {Step{0.2, 25, true}, Step{0.3, 25, false}, Step{0.8, 26, true}, Step{1.2, -1, true}}) {
        opengl_state_change = false;
        h.move_view(a.left() + s.fraction * 2 * a.hw, a.cy);
        EXPECT_EQ(date_time_hovered_bin(), s.bin) << s.fraction;
        EXPECT_EQ(opengl_state_change, s.frame) << s.fraction;
        if (s.bin >= 0) {
            EXPECT_EQ(date_time_panel_layout(date_time_panel_inputs()).hovered_bin, s.bin);
        }
    }
    h.move_view(a.left() + 0.2 * 2 * a.hw, a.cy);
    which_3d_show_date_time_controls = 0;
    h.move_view(a.left() + 0.2 * 2 * a.hw, a.cy);
    EXPECT_EQ(date_time_hovered_bin(), -1);
    controls.timing_histogram_counts.fill(0);
    controls.timing_histogram_values.fill(0.0f);
    controls.timing_histogram_first = controls.timing_histogram_last = 0;
    opengl_state_change = false;
}

}  // namespace
}  // namespace zark
