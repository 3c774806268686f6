// Every array a whole-file or block-file analysis makes, made to fail in
// turn: the analysis says which array with its label, refuses the file and
// keeps the tables of the recording analysed before it.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "analyses/state.h"
#include "core/state.h"
#include "import/allocation_labels.h"
#include "import/block_files.h"
#include "import/state.h"
#include "import/text_loaders.h"
#include "import_test_support.h"
#include "support/block_file_generator.h"
#include "support/logger_generator.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace zark {
namespace {

// Binary mode writes the text byte for byte, and the temporary stream is flushed and closed at the
// end of the statement, before any analysis opens the file.
void write_text(const std::filesystem::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }

// Three rows of three numbers: small enough that the column analysis succeeds once no label is
// refused.
std::string column_text() { return "1 2 3\n4 5 6\n7 8 9\n"; }

// Builds a "header" line followed by n records, each on its own line, whose first field rises by
// 16 per record from 0x8000; for example, i = 1 gives "8010".
std::string hex_records(int n) {
    std::string s = "header";
    // One record is 17 characters (CR, LF, three four-digit fields and three spaces), so 32 bytes
    // hold it with its terminator.
    char rec[32];
    for (int i = 0; i < n; ++i) {
        std::snprintf(rec, sizeof rec, "\r\n%04X 0100 FFF0 ", 0x8000 + 16 * i);
        s += rec;
    }
    return s;
}

// An .ldat file: 4 points in 2 x 2 chunks, then x, y, z floats.
std::string cloud() {
    std::string s;
    // Appends the 4 raw bytes of an int32 or float in host byte order, so the header and the
    // coordinates share one layout.
    const auto put = [&s](const void* v) { s.append(static_cast<const char*>(v), 4); };
    const std::int32_t head[] = {4, 2, 2, 1, 1, 0};
    for (const std::int32_t& v : head) put(&v);
    // Twelve floats: x, y, z of each of the four points, in point order, matching the count of 4
    // at the head.
    const float xyz[] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 4, 4, 4};
    for (const float& v : xyz) put(&v);
    return s;
}

// A .zark recording of 12 points with channel codes 0, 10 and 1, where each value is the point
// index plus the code; point 3 of code 10 is 13.
std::vector<std::uint8_t> zark() {
    test::ZarkFileSpec spec;
    spec.codes = {0, 10, 1};
    return test::zark_bytes(spec, 12, test::steady_time(1, 0, 0, 1),
                            [](std::int64_t i, std::int32_t code) { return static_cast<double>(i + code); });
}

// Selects the file type, and with it the analysis path whose arrays the case's label belongs to.
enum class Kind { column, finger, lidar, zark };

struct Case {
    const char* label;
    Kind kind;
};

// Each label must equal exactly the string the analysis passes when it makes that array.
// "marked_events_global" appears under both the column and the .zark kinds, so each path's own
// allocation is refused once.
constexpr Case kCases[] = {
    {"day_counter_info (col)", Kind::column},
    {"marked_events_global", Kind::column},
    {"memblock finger!", Kind::finger},
    {"memblock - load finger data", Kind::finger},
    {"memblock/2", Kind::finger},
    {"lidar_bins_data_present", Kind::lidar},
    {"creating dummy 5000 points while loading lidar data", Kind::lidar},
    {"lidar_bins_min_max", Kind::lidar},
    {"lidar_bins_indiv_hist_bins", Kind::lidar},
    {"lidar_bins_global_hist_bins", Kind::lidar},
    {"lidar_bins_global_hist_starts", Kind::lidar},
    {"day counter", Kind::zark},
    {"marked_events_global", Kind::zark},
    {"timing_array", Kind::zark},
    {"zark_file_channels", Kind::zark},
    {"zark_file_preload_record", Kind::zark},
    {"zark_array_channels_list", Kind::zark},
    {"zark_array_channels_div_list", Kind::zark},
};

class AllocationLabels : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override {
        set_allocation_refusal({});
        reset();
    }
    // Clears the import globals, every file-kind flag and the loaded tables, so that one case's
    // file type or tables cannot reach the next case.
    static void reset() {
        test::reset_import_globals();
        col_file = csv = finger_acc = old = lidar = 0;
        col_store.clear();
        whole_file_rows = WholeFileRows{};
        lidar_cloud = LidarCloud{};
    }
    // All file-kind flags are cleared before exactly one is set, because the analyses read them to
    // pick a reader. The file is written fresh on every call, and .zark goes through the
    // block-file analysis while the rest go through the whole-file one.
    AnalysisOutcome analyse(Kind kind) {
        col_file = csv = finger_acc = old = lidar = 0;
        cap_file = cat_file = qev_file = obx_file = zark_file = 0;
        std::filesystem::path path;
        switch (kind) {
            case Kind::column: path = dir / "cols.txt", write_text(path, column_text()), col_file = 1; break;
            case Kind::finger: path = dir / "rec.dat", write_text(path, hex_records(5)), finger_acc = 1; break;
            case Kind::lidar: path = dir / "cloud.ldat", write_text(path, cloud()), lidar = 1; break;
            case Kind::zark: path = dir / "a.zark", test::write_bytes(path, zark()), zark_file = 1; break;
        }
        // The analyses take the path of the file to open from this text box.
        analysis_controls.textBox2 = path.string();
        return kind == Kind::zark ? analyse_block_file(ui) : analyse_whole_file(ui);
    }

    test::TempFolder dir{"zark_allocation_labels"};
    test::ScriptedUi ui;
};

TEST_F(AllocationLabels, EachArrayThatCannotBeMadeIsNamedAndTheLastRecordingKept) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.label);
        reset();
        // The recording before: 7 points with a Marked Event on point 2.
        day_counter_info.assign(7);
        marked_events_global.assign(7);
        marked_events_global.set(2, 4);
        max_number_of_events = 7;
        // Counting messages before the analysis lets the check below find exactly one new message,
        // whatever earlier cases left in the UI.
        const std::size_t before = ui.of_kind("message").size();
        // Only the allocation carrying this case's label is refused; every other allocation is
        // made as usual.
        set_allocation_refusal([&](std::string_view label) { return label == c.label; });
        EXPECT_NE(analyse(c.kind), AnalysisOutcome::analysed);
        // The refusal is lifted at once, so the second analysis below, and any early exit by an
        // ASSERT, runs with every allocation allowed.
        set_allocation_refusal({});
        const auto shown = ui.of_kind("message");
        ASSERT_EQ(shown.size(), before + 1);
        // The comparison is exact, so the two spaces before the label are part of the expected
        // message.
        EXPECT_EQ(shown.back().text,
                  "Please lower the number of events you are trying to load. Memory allocation error:  " +
                      std::string(c.label));
        // The refused analysis must leave the earlier recording's tables untouched: the size, the
        // event on point 2, the day table and the point count.
        EXPECT_EQ(marked_events_global.size(), 7);
        EXPECT_EQ(marked_events_global.get(2), 4);
        EXPECT_EQ(day_counter_info.points(), 7);
        EXPECT_EQ(max_number_of_events, 7);
        // The same file analyses when nothing is refused: the failure above
        // was the label's own array.
        EXPECT_EQ(analyse(c.kind), AnalysisOutcome::analysed) << (ui.of_kind("message").empty() ? "" : ui.of_kind("message").back().text);
    }
}

// A size no vector can hold, and memory running out, both leave with the label.
TEST(AllocationLabel, FailuresOfTheAllocationCarryTheLabel) {
    std::vector<double> v;
    // Resizing past max_size makes std::vector throw std::length_error, and the second make throws
    // std::bad_alloc directly. Both must reach the caller as LabelledAllocationFailure.
    const std::function<void()> makes[] = {
        [&] { v.resize(v.max_size() + 1); },
        [] { throw std::bad_alloc(); },
    };
    for (const auto& make : makes) {
        try {
            allocate_labelled("timing_array", make);
            // This is reached only if make returned without throwing.
            ADD_FAILURE() << "the allocation was made";
        } catch (const LabelledAllocationFailure& e) {
            EXPECT_EQ(e.label(), "timing_array");
        }
    }
    // A make that succeeds passes through without a throw, and its effect is kept.
    EXPECT_NO_THROW(allocate_labelled("timing_array", [&] { v.resize(3); }));
    EXPECT_EQ(v.size(), 3u);
}

}  // namespace
}  // namespace zark
