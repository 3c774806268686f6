// The whole-file formats chosen through "Select data file" and loaded through
// the real load path: the dialog's filter or the file's extension picks the
// reader, every split holds its part of the file, and a file the reader
// refuses (a CSV set without its Z file) says why and leaves the start page
// as it was.
#include <fstream>

#include "loop/state.h"
#include "loop_fixture.h"

#include "analyses/state.h"
#include "core/channel_catalogue.h"
#include "core/split_geometry.h"
#include "import/state.h"
#include "import/text_loaders.h"

namespace zark::test {
namespace {

class WholeFileLoop : public LoopTest {
protected:
    void TearDown() override {
        LoopTest::TearDown();
        col_file = csv = finger_acc = old = lidar = 0;
        col_store.clear();
        whole_file_rows = WholeFileRows{};
        lidar_cloud = LidarCloud{};
    }
};

void write_text(const std::filesystem::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }

// The hexadecimal record of point i: x counts up from 0x8000, y and z fixed.
std::string hex_records(int n) {
    std::string s = "header";
    char rec[32];
    for (int i = 0; i < n; ++i) {
        std::snprintf(rec, sizeof rec, "\r\n%04X 0100 FFF0 ", 0x8000 + 16 * i);
        s += rec;
    }
    return s;
}

TEST_F(WholeFileLoop, EverySplitHoldsItsPartOfTheFile) {
    std::string columns;
    for (int i = 0; i < 700; ++i) columns += std::to_string(i) + " 1 -1\n";
    struct Case {
        const char* name;
        int filter;
        std::string bytes;
        std::function<std::int32_t(std::int64_t)> acc_x;  // channel 49 of point i
    };
    const Case cases[] = {
        // Divided by the divisor box's 1 at load.
        {"cols.txt", 7, columns, [](std::int64_t i) { return static_cast<std::int32_t>(i * 4096); }},
        // The same numbers one per data point: i, 1, -1, i + 1, ...
        {"accx_1.csv", 8, columns,
         [](std::int64_t p) { return static_cast<std::int32_t>(4096 * (p % 3 == 0 ? p / 3 : (p % 3 == 1 ? 1 : -1))); }},
        {"rec.dat", 1, hex_records(700), [](std::int64_t i) { return -static_cast<std::int32_t>((32768 - 16 * i) / 16); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        write_text(dir / c.name, c.bytes);
        if (c.filter == 8) {
            std::string ones;
            for (int i = 0; i < 3 * 700; ++i) ones += "1,";
            write_text(dir / "accy_1.csv", ones);
            write_text(dir / "accz_1.csv", ones);
        }
        controls.set_text("eventsperfile", "250");
        controls.set_text("scale_column_acc_tb", "1");
        // A sector layout left by an earlier recording would round the split to its sectors.
        acc_mag_32gb = 1;
        FileDialogResult answer;
        answer.paths = {dir / c.name};
        answer.filter_index = c.filter;
        ui.file_answers.push_back(answer);
        ASSERT_EQ(select_data_file_actual(ui, controls).outcome, SelectOutcome::analysed);
        const std::int64_t points = c.filter == 8 ? 3 * 700 : 700;
        EXPECT_EQ(controls.text("textBox4"), std::to_string(points));
        EXPECT_EQ(controls.checked("load_goose_ECG_data"), c.filter == 8) << "an accelerometer CSV set is goose ECG data";
        AnalysisLoop loop(ports());
        ASSERT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
        const std::int64_t t = total_events, e = events_per_file;
        ASSERT_EQ(t, points);
        EXPECT_EQ(e, 250);
        ASSERT_GE(max_halves, 3);
        for (std::int64_t v = 1; v <= max_halves; ++v) {
            SCOPED_TRACE("split " + std::to_string(v));
            if (v > 1) {
                loop.next_portion_click();
                ASSERT_EQ(loop.run_pass(), PassOutcome::split_loaded);
            }
            ASSERT_EQ(target_events, split_points(v, e, t));
            ASSERT_EQ(ctr_1000000, target_events);
            const std::int64_t start = (v - 1) / 2 * e + (v % 2 == 0 ? e / 2 : 0);
            for (std::int64_t i = 0; i < target_events; ++i)
                ASSERT_EQ(graph_data.at(ch::acc_decoded_x, i), c.acc_x(start + i)) << "point " << i;
        }
        loop.reset_load_file_click();
        loop.run_pass();
    }
}

// .old: the data points are the records the file holds (two sectors and
// three records), with their acceleration and time of day; .ldat: a point
// cloud loads as a recording of 1000000 data points with the cloud kept.
TEST_F(WholeFileLoop, OldFilesAndPointClouds) {
    std::string old_file;
    for (int r = 0; r < 19; ++r) {
        std::string rec(62, 'A');
        rec[1] = static_cast<char>('A' + r % 16);  // x: digit 1 x 16
        rec[39] = static_cast<char>('A' + r % 10);  // the second's units
        old_file += rec;
        if (r % 8 == 7) old_file += std::string(16, 'Z');
    }
    write_text(dir / "rec.old", old_file);
    controls.set_text("eventsperfile", "8");
    FileDialogResult answer;
    answer.paths = {dir / "rec.old"};
    answer.filter_index = 4;
    ui.file_answers.push_back(answer);
    ASSERT_EQ(select_data_file_actual(ui, controls).outcome, SelectOutcome::analysed);
    EXPECT_EQ(controls.text("textBox4"), "19");
    {
        AnalysisLoop loop(ports());
        ASSERT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
        ASSERT_EQ(total_events, 19);
        loop.next_portion_click();
        ASSERT_EQ(loop.run_pass(), PassOutcome::split_loaded);  // split 2 starts at record 4
        for (std::int64_t i = 0; i < target_events; ++i) {
            ASSERT_EQ(graph_data.at(ch::acc_decoded_x, i), 16 * ((4 + i) % 16)) << i;
            ASSERT_EQ(graph_data.at(ch::second, i), (4 + i) % 10) << i;
        }
        loop.reset_load_file_click();
        loop.run_pass();
    }

    SetUp();
    std::string ldat;
    const auto put = [&ldat](const void* v) { ldat.append(static_cast<const char*>(v), 4); };
    const std::int32_t header[3] = {2, 1, 2};
    for (const auto& h : header) put(&h);
    const float xyz[6] = {0, 0, 0, 2, 4, 8};
    for (const auto& f : xyz) put(&f);
    write_text(dir / "cloud.ldat", ldat);
    answer.paths = {dir / "cloud.ldat"};
    answer.filter_index = 16;
    ui.file_answers.push_back(answer);
    ASSERT_EQ(select_data_file_actual(ui, controls).outcome, SelectOutcome::analysed);
    EXPECT_EQ(lidar, 1);
    EXPECT_EQ(controls.text("textBox4"), "1000000");
    EXPECT_EQ(lidar_cloud.points, 2);
    EXPECT_FLOAT_EQ(lidar_cloud.store[5], 0.2f);
}

TEST_F(WholeFileLoop, ACsvSetWithoutItsZFileIsNotTaken) {
    write_text(dir / "accx_2.csv", "1,2,3");
    write_text(dir / "accy_2.csv", "1,2,3");
    controls.set_text("textBox4", "77");
    FileDialogResult answer;
    answer.paths = {dir / "accx_2.csv"};
    answer.filter_index = 8;
    ui.file_answers.push_back(answer);
    EXPECT_EQ(select_data_file_actual(ui, controls).outcome, SelectOutcome::incompatible);
    const auto messages = ui.of_kind("message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find("\"accz_2.csv\" is not in its folder"), std::string::npos) << messages[0].text;
    EXPECT_EQ(controls.text("textBox4"), "77");
    EXPECT_EQ(csv, 0);
    EXPECT_FALSE(controls.at("convertnow").enabled);
}

}  // namespace
}  // namespace zark::test
