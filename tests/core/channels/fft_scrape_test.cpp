// The FFT scrape's line and width bars, the integral they ask for, the width
// "Set", the FFT slider limits' "Set", the mesh "Set" and the sweep's CSV
// file ("Export sweep"), written whole and read back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/per_load_parts.h"
#include "channel_fixture.h"
#include "channels/per_load_arrays.h"
#include "channels/state.h"
#include "channels/timing_tools.h"
#include "core/control_store.h"
#include "core/per_load_arrays.h"
#include "core/state.h"
#include "export/fft_scrape_file.h"
#include "support/scripted_ui.h"
#include "ui/control_table.h"

namespace zark {
namespace {

namespace fs = std::filesystem;
using testing_support::load_empty_split;

// The cases pin that order_scrape_span always returns start below stop: an equal or larger start
// is set to stop - 1, and a stop of 0 is first raised to 1, so {5, 0} ends as {0, 1}.
TEST(ScrapeSpan, StartStaysBelowStop) {
    struct Case {
        ScrapeSpan in, out;
    };
    const Case cases[] = {
        {{3, 9}, {3, 9}},         // already apart
        {{9, 9}, {8, 9}},         // equal: the start goes one below
        {{700, 20}, {19, 20}},    // start dragged past the stop
        {{0, 0}, {0, 1}},         // both at the bottom: the stop moves up
        {{5, 0}, {0, 1}},
        {{999, 1000}, {999, 1000}},
    };
    for (const Case& c : cases) {
        const ScrapeSpan s = order_scrape_span(c.in);
        EXPECT_EQ(s.start, c.out.start) << c.in.start << ".." << c.in.stop;
        EXPECT_EQ(s.stop, c.out.stop) << c.in.start << ".." << c.in.stop;
    }
}

// The frequency is column × sampling frequency / sweep width, so (25, 100, 800) gives 25 × 800 /
// 100 = 200 and (1, 400, 40) gives 0.1 rather than an integer 0; a zero sweep width returns 0
// instead of dividing.
TEST(ScrapeSpan, ColumnFrequency) {
    EXPECT_DOUBLE_EQ(scrape_column_frequency(25, 100, 800), 200.0);
    EXPECT_DOUBLE_EQ(scrape_column_frequency(1, 400, 40), 0.1) << "not an integer division";
    EXPECT_DOUBLE_EQ(scrape_column_frequency(5, 0, 40), 0.0) << "a zero sweep width divides nothing";
    // EXPECT_EQ compares exactly, so 9 × 40 / 100 must come out as the double 3.6, since that
    // value is what the frequency boxes show.
    EXPECT_EQ(scrape_column_frequency(9, 100, 40), 3.6) << "no rounding tail in the box";
}

// Each test starts on a 100-point split with per-load arrays sized from small symbols, the
// controls back at their start values and no scrape data; TearDown clears the same globals and
// releases the arena so no later test sees them.
class ScrapeSplit : public ::testing::Test {
protected:
    void SetUp() override {
        load_empty_split(100);
        SizeSymbols s;
        s.E = 100;
        s.V = s.T = s.B = s.F = s.D = s.G = 4;
        s.burst = s.splits = s.values = s.image_width = s.channels = s.marker_channels = 4;
        // The test expects a null result from allocate and stops here otherwise, before integral()
        // reads the arena.
        ASSERT_EQ(per_load_arena().allocate(program_per_load_table(), s, {}), nullptr);
        main_controls().reset_to_start();
        fft_scrape_array.clear();
        fft_scrape_line_vedba.clear();
        fft_scrape_width_val = 0;
    }
    void TearDown() override {
        fft_scrape_array.clear();
        fft_scrape_line_vedba.clear();
        fft_scrape_width_val = 0;
        per_load_arena().release();
    }
    // A view of the arena's fft_integral doubles, one entry per scrape line as the tests read it.
    std::span<double> integral() { return per_load_arena().get<double>(channels_arrays::fft_integral); }
};

// Three scrape lines of four columns, as a spectral producer would leave them.
void three_lines() {
    // Line k holds (1, 2, 3, 4) × 10^k, so any column range gives a sum per line that is easy to
    // trace, e.g. columns 1 and 2 give 5, 50 and 500.
    fft_scrape_width_val = 4;
    fft_scrape_array = {1, 2, 3, 4, 10, 20, 30, 40, 100, 200, 300, 400};
}

// With frequency 40 and sweep width 200 each column is 0.2 apart, so width bars at columns 1 and 2
// show 0.2 and 0.4, and the columns box shows stop - start + 1 = 2.
TEST_F(ScrapeSplit, BarsMovedShowFrequenciesColumnsAndTheIntegral) {
    ControlStore& c = main_controls();
    three_lines();
    c.set_text("freq_det_val", "40");
    c.set_value("fft_scrape_sweep_width_slider", 200);
    c.set_value("fft_scrape_line_start", 1);
    c.set_value("fft_scrape_line_stop", 2);
    c.set_value("fft_scrape_width_start", 1);
    c.set_value("fft_scrape_width_stop", 2);
    // A value left past the three lines must be cleared, so this shows the integral array is
    // rebuilt rather than patched.
    integral()[900] = 5;  // stale from an earlier pass
    fft_scrape_bars_moved();
    EXPECT_EQ(c.text("fft_scrape_width_start_freq_tb"), "0.2");
    EXPECT_EQ(c.text("fft_scrape_width_stop_freq_tb"), "0.4");
    EXPECT_EQ(c.text("fft_scrape_columns_tb"), "2");
    // Columns 1 and 2 of each line: 5, 50, 500; lines 1 and 2 summed.
    EXPECT_DOUBLE_EQ(integral()[0], 5);
    EXPECT_DOUBLE_EQ(integral()[1], 50);
    EXPECT_DOUBLE_EQ(integral()[2], 500);
    EXPECT_DOUBLE_EQ(integral()[3], 0) << "no fourth line";
    EXPECT_DOUBLE_EQ(integral()[900], 0) << "every line worked out again";
    EXPECT_EQ(c.text("fft_scrape_integral_sum_tb"), "550");

    // A width stop beyond the scrape width reads no further than the row.
    c.set_value("fft_scrape_width_stop", 900);
    c.set_value("fft_scrape_line_start", 0);
    fft_scrape_bars_moved();
    EXPECT_DOUBLE_EQ(integral()[0], 2 + 3 + 4);
    EXPECT_DOUBLE_EQ(integral()[1], 20 + 30 + 40);
    EXPECT_EQ(c.text("fft_scrape_integral_sum_tb"), "999");
    EXPECT_EQ(c.text("fft_scrape_columns_tb"), "900");

    // Starts dragged onto their stops are held one below them.
    c.set_value("fft_scrape_line_start", 2);
    c.set_value("fft_scrape_width_start", 950);
    c.set_value("fft_scrape_width_stop", 3);
    fft_scrape_bars_moved();
    EXPECT_EQ(c.value("fft_scrape_line_start"), 1);
    EXPECT_EQ(c.value("fft_scrape_width_start"), 2);
    EXPECT_EQ(c.text("fft_scrape_columns_tb"), "2");
}

// An empty scrape array gives a sum of 0 whatever the bars say, yet the columns box is still
// worked out from them: 40 - 0 + 1 = 41.
TEST_F(ScrapeSplit, WithoutScrapeDataTheIntegralIsZero) {
    ControlStore& c = main_controls();
    fft_scrape_width_val = 50;  // a width set, but nothing produced the array
    c.set_value("fft_scrape_line_stop", 10);
    c.set_value("fft_scrape_width_stop", 40);
    fft_scrape_bars_moved();
    EXPECT_EQ(c.text("fft_scrape_integral_sum_tb"), "0");
    EXPECT_EQ(c.text("fft_scrape_columns_tb"), "41");
}

// The width is the distance between the two white lines plus one, in either order: 10 and 30 give
// 21, and equal lines give 1.
TEST_F(ScrapeSplit, WidthSetTakesTheDistanceBetweenTheWhiteLines) {
    struct Case {
        std::int64_t left, right;
        int width;
    };
    for (const Case& k : {Case{10, 30, 21}, Case{30, 10, 21}, Case{7, 7, 1}}) {
        values_slider_value = k.left;
        values2_slider_value = k.right;
        fft_scrape_width_set_Click();
        EXPECT_EQ(fft_scrape_width_val, k.width);
        EXPECT_EQ(main_controls().text("fft_scrape_width_tb"), std::to_string(k.width));
    }
}

// Both controls are disabled first, so the test shows the click enables them only when the two
// white lines differ and leaves them alone when the lines are equal.
TEST_F(ScrapeSplit, RangeSetEnablesTheWidthControlsWhenTheLinesDiffer) {
    ControlStore& c = main_controls();
    for (const char* name : {"fft_scrape_width_set", "fft_scrape_sweep_width_slider"}) c.set_enabled(name, false);
    values_slider_value = values2_slider_value = 40;
    fft_scrape_range_set_Click();
    EXPECT_FALSE(c.at("fft_scrape_width_set").enabled) << "equal lines";
    values2_slider_value = 60;
    fft_scrape_range_set_Click();
    EXPECT_TRUE(c.at("fft_scrape_width_set").enabled);
    EXPECT_TRUE(c.at("fft_scrape_sweep_width_slider").enabled);
}

// A typed maximum that is not a positive number becomes 300 and is written back to the boxes; a
// bar above the new maximum is set to 1, except the window bar, which is set to the maximum.
TEST_F(ScrapeSplit, SliderLimitsSet) {
    ControlStore& c = main_controls();
    struct Case {
        const char* typed;
        int bar_before;
        const char* shown;
        int maximum;
        int min_bar, max_bar, window_bar;
    };
    const Case cases[] = {
        {"120", 200, "120", 120, 1, 1, 120},  // bars beyond: 1, the window its maximum
        {"250", 200, "250", 250, 200, 200, 200},
        {"abc", 250, "300", 300, 250, 250, 250},  // not a number: 300, written back
        {"0", 5, "300", 300, 5, 5, 5},
        {"-4", 5, "300", 300, 5, 5, 5},
    };
    for (const Case& k : cases) {
        for (const char* box : {"fft_min_maximum", "fft_max_maximum", "fft_window_maximum"}) c.set_text(box, k.typed);
        // Every bar gets maximum 300 and the same value before each click, so each case starts
        // from the same state whatever the previous case left.
        for (const char* bar : {"fft_slider_min", "fft_slider_max", "fft_window"}) {
            c.at(bar).maximum = 300;
            c.set_value(bar, k.bar_before);
        }
        button18_Click();
        for (const char* box : {"fft_min_maximum", "fft_max_maximum", "fft_window_maximum"})
            EXPECT_EQ(c.text(box), k.shown) << k.typed;
        EXPECT_EQ(c.at("fft_slider_min").maximum, k.maximum) << k.typed;
        EXPECT_EQ(c.at("fft_window").maximum, k.maximum) << k.typed;
        EXPECT_EQ(c.value("fft_slider_min"), k.min_bar) << k.typed;
        EXPECT_EQ(c.value("fft_slider_max"), k.max_bar) << k.typed;
        EXPECT_EQ(c.value("fft_window"), k.window_bar) << k.typed;
    }
}

// A non-number in the box sets the alpha to 1.0 rather than keeping the 0.35 read before.
TEST_F(ScrapeSplit, MeshSetReadsItsBox) {
    ControlStore& c = main_controls();
    c.set_text("fft_scrape_mesh_alpha_tb", "0.35");
    button20_Click();
    EXPECT_DOUBLE_EQ(fft_scrape_mesh_alpha_val, 0.35);
    c.set_text("fft_scrape_mesh_alpha_tb", "half");
    button20_Click();
    EXPECT_DOUBLE_EQ(fft_scrape_mesh_alpha_val, 1.0);
}

// ---- the sweep's file ----

std::vector<std::vector<std::string>> csv_rows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> fields;
        std::size_t at = 0;
        for (;;) {
            const std::size_t comma = line.find(',', at);
            fields.push_back(line.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
            if (comma == std::string::npos) break;
            at = comma + 1;
        }
        rows.push_back(fields);
    }
    return rows;
}

// Four columns and ten values give two whole lines, so the partial third line is not written;
// frequencies are column × 40 / 200, and each line's row holds an empty first field, its values,
// its VeDBA and its integral.
TEST(FftScrapeCsv, HeaderRowsAndBoundedReads) {
    const std::vector<double> scrape = {1, 2.5, 3, 1.0 / 3, 10, 20, 30, 40, 7, 7};  // a partial third row
    const std::vector<double> vedba = {0.25};                                     // shorter than the lines
    const std::vector<double> integral = {6.5, 100, 999};
    FftScrapeSweep s{scrape, 4, 200, 40, vedba, integral};
    const auto rows = csv_rows(format_fft_scrape_csv(s));
    ASSERT_EQ(rows.size(), 3u) << "the header and two whole lines";
    const std::vector<std::string> header = {"Frequency", "0", "0.2", "0.4", "0.6", "VeDBA", "FFT trace integral", ""};
    EXPECT_EQ(rows[0], header);
    const std::vector<std::string> line0 = {"", "1", "2.5", "3", "0.33333333", "0.25", "6.5", ""};
    EXPECT_EQ(rows[1], line0) << "8 significant digits";
    const std::vector<std::string> line1 = {"", "10", "20", "30", "40", "", "100", ""};
    EXPECT_EQ(rows[2], line1) << "no VeDBA for the line: the field stays empty";
}

// Width 3 with sweep width 100 and frequency 800 gives headings 0, 8 and 16; a width of 0 drops
// the frequency headings altogether.
TEST(FftScrapeCsv, NoScrapeDataWritesTheHeaderOnly) {
    FftScrapeSweep s;
    s.width = 3;
    s.sweep_width = 100;
    s.sampling_frequency = 800;
    EXPECT_EQ(format_fft_scrape_csv(s), "Frequency,0,8,16,VeDBA,FFT trace integral,\r\n");
    s.width = 0;
    s.scrape = std::vector<double>{};
    EXPECT_EQ(format_fft_scrape_csv(s), "Frequency,VeDBA,FFT trace integral,\r\n");
}

// The folder name carries the process id so parallel runs do not share it; the file is named from
// the split name and counter as fft_grid_<name>_data_<counter>.csv.
TEST_F(ScrapeSplit, ExportWritesTheNamedFileAndAdvancesTheCounter) {
    ControlStore& c = main_controls();
    const fs::path folder = fs::temp_directory_path() / ("zark_fft_scrape_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    c.set_text("textBox3", folder.string());
    c.set_text("split_filename", "seal");
    c.set_text("split_counter", "4");
    c.set_text("freq_det_val", "40");
    c.set_value("fft_scrape_sweep_width_slider", 200);
    three_lines();
    fft_scrape_line_vedba = {0.5, 0.75, 1.25};
    c.set_value("fft_scrape_line_stop", 2);
    c.set_value("fft_scrape_width_stop", 3);
    fft_scrape_bars_moved();

    test::ScriptedUi ui;
    ASSERT_TRUE(export_fft_scrape_array_Click(ui, c));
    const fs::path file = folder / "fft_grid_seal_data_4.csv";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(c.text("split_counter"), "5");
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const auto rows = csv_rows(text.str());
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][1], "0");
    EXPECT_EQ(rows[0][4], "0.6");
    EXPECT_EQ(rows[3][1], "100");
    EXPECT_EQ(rows[3][5], "1.25");
    EXPECT_EQ(rows[3][6], "1000") << "the integral of the line's columns 0 ... 3";
    // Only the exported file may be in the folder.
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename(), file.filename()) << "no temporary file left behind";

    // A non-number counter: the next is 51. Declining the overwrite keeps the file.
    c.set_text("split_counter", "4");
    ui.yes_no_answers.push_back(false);
    // The array is cleared so that a rewritten file would hold only the header; matching the
    // earlier text therefore shows the file was kept.
    fft_scrape_array.clear();
    EXPECT_FALSE(export_fft_scrape_array_Click(ui, c));
    // Only the last question shown decides the result, so it must be the overwrite prompt with
    // this exact text and caption.
    bool asked = false;
    for (const auto& q : ui.shown)
        if (q.kind == "question")
            asked = q.text == "Overwrite existing frequency file? (fft_grid_seal_data_4.csv, txt, kml, raw)" &&
                    q.caption == "Overwrite?";
    EXPECT_TRUE(asked);
    std::ifstream again(file, std::ios::binary);
    std::ostringstream kept;
    kept << again.rdbuf();
    EXPECT_EQ(kept.str(), text.str());
    EXPECT_EQ(c.text("split_counter"), "4");
    c.set_text("split_counter", "x");
    ASSERT_TRUE(export_fft_scrape_array_Click(ui, c));
    EXPECT_EQ(c.text("split_counter"), "51");
    EXPECT_TRUE(fs::exists(folder / "fft_grid_seal_data_x.csv"));
    // The folder is removed so no later run finds an existing file to be asked about.
    fs::remove_all(folder);
}

}  // namespace
}  // namespace zark
