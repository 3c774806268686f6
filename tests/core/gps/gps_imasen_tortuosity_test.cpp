// IMASEN files read into their records, and the tortuosity surface's
// smoothing (against the plain window sums) and maxima.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "core/control_store.h"
#include "gps/imasen.h"
#include "gps/state.h"
#include "gps/tortuosity.h"
#include "import/state.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "ui/control_table.h"

namespace zark {
namespace {

// A data line: column 0, the date and time, columns 2 to 7, an unread column 8, column 9.
std::string line(const std::string& c0, const std::string& when, double base) {
    // Ten tab-separated columns: c0, the time stamp, six numbers base to base + 5, the text column
    // and base + 100.
    std::string s = c0 + "\t" + when;
    for (int k = 0; k < 6; ++k) s += "\t" + std::to_string(base + k);
    return s + "\tnot read\t" + std::to_string(base + 100) + "\n";
}

TEST(GpsImasen, RecordsAfterTheFirstSixAreParsed) {
    std::string text = "header line\n";
    // Six lines come first because the reader leaves the first six records unread (field 3 stays
    // 0).
    for (int i = 0; i < 6; ++i) text += line("AB1x", "2016/08/12 10:00:0" + std::to_string(i), i);
    text += "HEADER AGAIN\n";  // fourth character differs: skipped
    text += line("AB1x", "2016/08/12 10:20:30.25", 1.0);
    text += line("AB1x", "12-08-2016 23:59:59.5", 3.0);
    const ImasenRead r = read_imasen(text);
    ASSERT_EQ(r.error, "");
    // Ten lines: the header, six, the skipped "HEADER AGAIN" and two more data lines; eight
    // records, six of them unread.
    EXPECT_EQ(r.lines, 10);
    EXPECT_EQ(r.skipped, 1);
    ASSERT_EQ(r.records.size(), 8u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(r.records[i][3], 0.0) << "unread record " << i;
    const auto& a = r.records[6];
    EXPECT_EQ(a[0], 2016);
    EXPECT_EQ(a[1], 8);
    EXPECT_EQ(a[2], 12);
    // 10:20:30.25 splits into whole seconds, 36000 + 1200 + 30 = 37230, in field 3 and the
    // fraction 0.25 in field 4.
    EXPECT_EQ(a[3], 10 * 3600 + 20 * 60 + 30);
    EXPECT_DOUBLE_EQ(a[4], 0.25);
    // Columns 2 to 7 of a line with base 1 hold 1 to 6 and land in fields 5 to 10; column 9 (101)
    // lands in field 11.
    for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(a[5 + k], 1.0 + k);
    EXPECT_DOUBLE_EQ(a[11], 101.0);
    // Field 12 is the length of the vector of the last three values, 4, 5 and 6: sqrt(77).
    EXPECT_DOUBLE_EQ(a[12], std::sqrt(4.0 * 4 + 5.0 * 5 + 6.0 * 6));
    // With the date written day first, field 0 takes the first number as written (12); 23:59:59.5
    // gives 86399 s and 0.5.
    EXPECT_EQ(r.records[7][0], 12);
    EXPECT_EQ(r.records[7][3], 86399);
    EXPECT_DOUBLE_EQ(r.records[7][4], 0.5);
}

TEST(GpsImasen, BadInputIsRefusedWithAMessage) {
    std::string six = "header\n";
    // A header and six good lines put each faulty line seventh, past the six records the reader
    // leaves unread.
    for (int i = 0; i < 6; ++i) six += line("AB1x", "2016/08/12 10:00:00", i);
    struct Case {
        const char* what;
        std::string text;
        const char* says;
    };
    const Case cases[] = {
        {"header only", "header\n", "no data line"},
        {"short first line", "header\nAB\n", "too short"},
        {"too few columns", six + "AB1x\t2016/08/12 10:00:00\t1\t2\n", "columns where 10"},
        {"text in a number", six + "AB1x\t2016/08/12 10:00:00\t1\t2\tx\t4\t5\t6\t7\t8\n", "Column 5"},
        {"no time", six + "AB1x\t2016/08/12\t1\t2\t3\t4\t5\t6\t7\t8\n", "date and a time"},
        {"truncated date", six + "AB1x\t2016/0\t1\t2\t3\t4\t5\t6\t7\t8\n", "date and a time"},
    };
    for (const Case& k : cases) {
        const ImasenRead r = read_imasen(k.text);
        // Each faulty input must give an error holding its phrase and no records at all.
        EXPECT_NE(r.error.find(k.says), std::string::npos) << k.what << ": " << r.error;
        EXPECT_TRUE(r.records.empty()) << k.what;
    }
}

// A line with a comma does not claim GPS data are present.
TEST(GpsImasen, TheButtonKeepsRecordsAndLeavesTheGpsFlags) {
    test::TempFolder dir;
    test::ScriptedUi ui;
    ControlStore c{control_table(), polled_controls()};
    std::string text = "header\n";
    // Seven lines whose column 0 holds a comma; the dialog is scripted to answer with this file.
    for (int i = 0; i < 7; ++i) text += line("AB1,", "2016/08/12 10:00:0" + std::to_string(i), i);
    std::ofstream(dir / "imasen.txt") << text;
    FileDialogResult chosen;
    chosen.paths = {dir / "imasen.txt"};
    ui.file_answers.push_back(chosen);
    // The global gps flag is taken before the click so the test can show the load leaves it alone.
    const int gps_before = gps;
    ASSERT_TRUE(preload_imasen_file_click(c, ui));
    EXPECT_EQ(imasen_coords, 7);
    EXPECT_EQ(imasen_coords_data.size(), 7u * kImasenFields);
    // Records lie one after another, kImasenFields each; record 6 was written at 10:00:06, so
    // field 3 holds 36006.
    EXPECT_EQ(imasen_coords_data[6 * kImasenFields + 3], 10 * 3600 + 6);
    EXPECT_EQ(c.text("imasen_events_tb"), "7");
    // After a load the preload button is disabled.
    EXPECT_FALSE(c.at("preload_imasen_file_button").enabled);
    EXPECT_EQ(gps, gps_before);
    // A cancelled dialog changes nothing.
    ui.file_answers.push_back(std::nullopt);
    EXPECT_FALSE(preload_imasen_file_click(c, ui));
    EXPECT_EQ(imasen_coords, 7);
    // The loaded globals are reset so later tests start with no IMASEN records.
    imasen_coords = 0;
    imasen_coords_data.clear();
}

// ---- Tortuosity ----

// The plain window sums the smoothing stands for, cell by cell.
std::vector<float> plain_smoothing(const std::vector<float>& s, const TortRanges& r, int w) {
    // Sums each 2h × 2h window (offsets -h to h - 1) around every step and event where a whole
    // window fits, leaves the border cells 0, then divides every cell in the ranges by 4h.
    std::vector<float> out(s.size(), 0.0f);
    const int h = w / 2;
    // Cell index of step i, event e; with pitch 40, steps from 5 and events from 100, step 6 event
    // 103 is 40 - 100 + 103 = 43.
    const auto at = [&](int i, int e) { return (i - r.step_start) * r.width - r.events_start + e; };
    for (int i = r.step_start + h; i <= r.step_stop - h; ++i)
        for (int e = r.events_start + h; e <= r.events_stop - h; ++e) {
            double sum = 0;
            for (int a = -h; a < h; ++a)
                for (int b = -h; b < h; ++b) sum += s[at(i + a, e + b)];
            out[at(i, e)] = static_cast<float>(sum);
        }
    for (int i = r.step_start; i <= r.step_stop; ++i)
        for (int e = r.events_start; e <= r.events_stop; ++e) out[at(i, e)] /= static_cast<float>(4 * h);
    return out;
}

TEST(GpsTortuosity, SmoothingEqualsThePlainWindowSums) {
    // Pitch 40, events 100 to 130, steps 5 to 25.
    const TortRanges r{40, 100, 130, 5, 25};  // steps 5..25, events 100..130, pitch 40
    std::vector<float> surface(kTortSurfaceCells / 100, 0.0f);
    for (int i = 5; i <= 25; ++i)
        for (int e = 100; e <= 130; ++e)
            surface[(i - 5) * 40 - 100 + e] = static_cast<float>(std::sin(i * 0.7) * 3 + std::cos(e * 0.3) * 2 + i * 0.1);
    // h is w / 2 rounded down, so widths 3 and 7 act as 2 and 6 would.
    for (int w : {2, 3, 4, 7, 10}) {
        // Prefilled with 5, so any cell the smoothing left unwritten would differ from the plain
        // sums' 0.
        std::vector<float> average(surface.size(), 5.0f);
        tort_smooth_surface(surface, average, r, w);
        const std::vector<float> plain = plain_smoothing(surface, r, w);
        for (std::size_t k = 0; k < surface.size(); ++k) ASSERT_NEAR(average[k], plain[k], 2e-4) << "w " << w << " cell " << k;
    }
    // A window below 2 counts as 2 (no division by 0).
    std::vector<float> a0(surface.size()), a2(surface.size());
    tort_smooth_surface(surface, a0, r, 0);
    tort_smooth_surface(surface, a2, r, 2);
    EXPECT_EQ(a0, a2);
    for (float v : a0) ASSERT_TRUE(std::isfinite(v));
}

TEST(GpsTortuosity, RangesOutsideTheArraysDoNothing) {
    std::vector<float> surface(100, 1.0f), average(100, 9.0f);
    // Both badly ranged calls still leave the average all zero, where it started at 9.
    tort_smooth_surface(surface, average, {10, 0, 20, 0, 5}, 4);  // events wider than the pitch
    EXPECT_EQ(average, std::vector<float>(100, 0.0f));
    tort_smooth_surface(surface, average, {10, 0, 9, 0, 20}, 4);  // steps past the end
    EXPECT_EQ(average, std::vector<float>(100, 0.0f));
    // With ranges outside the array the maximum is just the start value given.
    EXPECT_EQ(tort_surface_maximum(surface, {10, 0, 9, 0, 20}, 0, 20, -1.0), -1.0);
}

TEST(GpsTortuosity, MaximaOverTheViewedSteps) {
    std::vector<float> cells(200, 0.0f);
    // Pitch 10, events 2 to 8: step s, event e is cell s × 10 - 2 + e.
    const TortRanges r{10, 2, 8, 0, 0};
    cells[3 * 10 - 2 + 5] = 7.5f;  // step 3 (first 0), event 5
    cells[9 * 10 - 2 + 5] = 9.0f;  // step 9: outside steps 0..8
    // The fourth and fifth arguments bound the steps with the upper one left out: 0 to 9 reaches
    // step 8 only, 0 to 10 reaches step 9.
    EXPECT_EQ(tort_surface_maximum(cells, r, 0, 9, 0.0), 7.5);
    EXPECT_EQ(tort_surface_maximum(cells, r, 0, 10, 0.0), 9.0);
    EXPECT_EQ(tort_surface_maximum(cells, r, 0, 9, 8.0), 8.0);  // a larger start stays
}

TEST(GpsTortuosity, SmoothingBoxFallsBackAndIsWrittenBack) {
    ControlStore c{control_table(), polled_controls()};
    struct Case {
        const char* typed;
        const char* shown;
        int used;
    };
    // "6" is used as typed, "x" is no number and falls back to 4, and 1 and 0 are raised to 2;
    // each time the box is rewritten with the width used.
    for (const Case k : {Case{"6", "6", 6}, Case{"x", "4", 4}, Case{"1", "2", 2}, Case{"0", "2", 2}}) {
        c.set_text("tort_surface_smoothing_tb", k.typed);
        tort_set_surface_smoothing(c);
        EXPECT_EQ(c.text("tort_surface_smoothing_tb"), k.shown) << k.typed;
        EXPECT_EQ(tort_surface_smoothing_tb_val, k.used) << k.typed;
    }
    // Setting the smoothing leaves tort_2d_array at its full size; both arrays are emptied so
    // other tests start without them.
    EXPECT_EQ(tort_2d_array.size(), kTortSurfaceCells);
    tort_2d_array.clear();
    tort_2d_array_average.clear();
}

}  // namespace
}  // namespace zark
