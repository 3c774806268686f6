// The .grm file: its bytes for two definitions and ten data points, the round
// trip through the window's export and load, a file from another recording,
// and damaged files that must change nothing.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "../channels/channel_fixture.h"
#include "app/per_load_parts.h"
#include "core/binary_io.h"
#include "core/per_load_arrays.h"
#include "import/state.h"
#include "orientation/grm_file.h"
#include "orientation/per_load_arrays.h"
#include "orientation/rotation_correction.h"
#include "orientation/state.h"
#include "support/full_disk.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace zark {
namespace {

// Each pair of hex digits becomes one byte; a trailing odd digit is ignored.
std::vector<std::uint8_t> from_hex(const std::string& h) {
    std::vector<std::uint8_t> b;
    for (std::size_t i = 0; i + 1 < h.size(); i += 2) b.push_back(static_cast<std::uint8_t>(std::stoi(h.substr(i, 2), nullptr, 16)));
    return b;
}

// N = 10, K = 2: (90, 0, 45.5) labelled "ab", (-10.25, 1.5, 30) labelled "é".
const std::string kGolden =
    "0a00000002000000804a5d05000000006046b602f09863ff60e3160080c3c901"
    "02000000616201000000e9000000000000000001000000030000000100000003"
    "0000000000000000000000020000000200000002000000020000000200000002"
    "000000000000000000000000000000000000000100000003000000";
// Per-point rotation numbers for the ten points, each within 0 ... K with K = 2.
const std::vector<float> kRotation = {0, 1, 1, 0, 2, 2, 2, 0, 0, 1};
// Per-point Marked Event values for the same ten points.
const std::vector<std::uint8_t> kValues = {0, 3, 3, 0, 2, 2, 2, 0, 0, 3};

TEST(GrmFile, GoldenBytesOfTwoDefinitionsAndTenPoints) {
    const std::vector<std::array<double, 3>> angles = {{90, 0, 45.5}, {-10.25, 1.5, 30}};
    // Encoding must reproduce the reference bytes exactly; decoding them must then give back the
    // same contents.
    EXPECT_EQ(encode_grm(angles, {"ab", "\xc3\xa9"}, kRotation, kValues), from_hex(kGolden));

    const GrmRead r = decode_grm(from_hex(kGolden), 10);
    ASSERT_EQ(r.status, GrmStatus::read);
    ASSERT_TRUE(r.pairs_read);
    EXPECT_EQ(r.contents.angles, angles);
    // The two-byte UTF-8 label is expected to come back as the single byte \xe9.
    EXPECT_EQ(r.contents.labels, (std::vector<std::string>{"ab", "\xe9"}));
    // The float rotations come back as int32 values.
    EXPECT_EQ(r.contents.rotation, (std::vector<std::int32_t>{0, 1, 1, 0, 2, 2, 2, 0, 0, 1}));
    EXPECT_EQ(r.contents.marked_event_value[9], 3);
    // The label lists the angles in reverse order: angles[1] = {-10.25, 1.5, 30} reads R = 30, P =
    // 1.5, Y = -10.25.
    EXPECT_EQ(grm_definition_label(angles[1]), " R = 30.000000, P = 1.500000, Y = -10.250000");
}

TEST(GrmFile, EveryDamagedOrOversizedFormIsRefused) {
    const std::vector<std::uint8_t> good = from_hex(kGolden);
    // Every shorter file is refused (never read past its end), with N matching.
    for (std::size_t n = 0; n < good.size(); ++n) {
        // Every prefix is tried, from 0 bytes up to one byte short of the full file.
        const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_NE(decode_grm(cut, 10).status, GrmStatus::read) << n;
    }
    std::vector<std::uint8_t> longer = good;
    longer.push_back(0);
    // A single extra trailing byte is refused as damaged.
    EXPECT_EQ(decode_grm(longer, 10).status, GrmStatus::damaged) << "more pairs than N";

    // Copies the good bytes and overwrites the four bytes at offset at with v, least significant
    // byte first.
    auto with_i32 = [&](std::size_t at, std::int32_t v) {
        std::vector<std::uint8_t> b = good;
        for (int k = 0; k < 4; ++k) b[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * k));
        return b;
    };
    // Offset 4 holds K: zero or negative means no_definitions, and anything above 3333 means
    // too_many.
    EXPECT_EQ(decode_grm(with_i32(4, 0), 10).status, GrmStatus::no_definitions);
    EXPECT_EQ(decode_grm(with_i32(4, -3), 10).status, GrmStatus::no_definitions);
    EXPECT_EQ(decode_grm(with_i32(4, 3334), 10).status, GrmStatus::too_many);
    EXPECT_EQ(decode_grm(with_i32(4, 2000000000), 10).status, GrmStatus::too_many);
    // Offset 32 holds a label length; a huge or negative length is refused as damaged instead of
    // being read.
    EXPECT_EQ(decode_grm(with_i32(32, 1000000), 10).status, GrmStatus::damaged) << "a label longer than the file";
    EXPECT_EQ(decode_grm(with_i32(32, -1), 10).status, GrmStatus::damaged);
    // Offset 0 holds N.
    EXPECT_EQ(decode_grm(with_i32(0, -1), 10).status, GrmStatus::damaged) << "negative N";
    // The first 43 bytes hold the definitions, so offsets 43 + 8 and 43 + 12 fall in the per-point
    // data.
    EXPECT_EQ(decode_grm(with_i32(43 + 8, 3), 10).status, GrmStatus::damaged) << "a rotation past K";
    EXPECT_EQ(decode_grm(with_i32(43 + 12, 256), 10).status, GrmStatus::damaged) << "a Marked Event value past 255";
    // Another recording's file: its definitions only, whatever follows them.
    const GrmRead other = decode_grm(std::vector<std::uint8_t>(good.begin(), good.begin() + 43), 11);
    EXPECT_EQ(other.status, GrmStatus::read);
    EXPECT_FALSE(other.pairs_read);
    EXPECT_EQ(other.contents.angles.size(), 2u);
}

// A loaded recording of ten points with the rotations and marks above.
struct LoadedTen {
    // Its own folder: the tests run as parallel processes.
    test::TempFolder folder{"zark_grm_test"};
    std::filesystem::path dir = folder.path();
    test::ScriptedUi ui;
    // Sets up a 10-point split with a per-load arena sized for 10 events, plus two stored
    // definitions that match the combo list's two items.
    LoadedTen() {
        testing_support::load_empty_split(10);
        SizeSymbols s;
        s.E = s.T = 10;
        s.V = s.B = s.F = s.D = s.G = 4;
        s.burst = s.splits = s.values = s.image_width = s.channels = s.marker_channels = 4;
        // Allocation must return nullptr here for the arrays below to exist.
        EXPECT_EQ(per_load_arena().allocate(program_per_load_table(), s, {}), nullptr);
        total_events = 10;
        events_per_file = 10;
        current_split = 1;
        marked_events_global.assign(10);
        clear_rotation_definitions();
        ControlStore& c = main_controls();
        // The folder, split name and counter together form the export path that file() rebuilds.
        c.set_text("textBox3", dir.string());
        c.set_text("split_filename", "run");
        c.set_text("split_counter", "4");
        ControlState& list = c.at("rotation_correction_set_orientation19_combo");
        list.items = {"ab", "\xc3\xa9"};
        store_rotation_definition({90, 0, 45.5});
        store_rotation_definition({-10.25, 1.5, 30});
        for (std::size_t i = 0; i < 10; ++i) {
            rotation()[i] = kRotation[i];
            values()[i] = kValues[i];
        }
        // Both flags start false so the tests can see a load set them.
        global_rotation_applied = false;
        load_new_data = false;
    }
    // Releases the arena so the next test allocates a fresh one.
    ~LoadedTen() { per_load_arena().release(); }
    std::span<float> rotation() { return per_load_arena().get<float>(orientation_arrays::global_rotation_matrix); }
    std::span<std::uint8_t> values() {
        return per_load_arena().get<std::uint8_t>(orientation_arrays::global_rotation_matrix_marked_event_value);
    }
    std::filesystem::path file(const char* counter) const {
        return dir / (std::string("run_global_rotation_correction_matrix_") + counter + ".grm");
    }
};

// Exports the matrix, declines an overwrite, then loads the file back, all through the button
// handlers with scripted dialog answers.
TEST(GrmFile, ExportThenLoadRoundTripsThroughTheWindowsButtons) {
    LoadedTen t;
    ControlStore& c = main_controls();
    export_global_rotation_matrix_actual(c, t.ui);
    // The read is limited to 1 MiB (1 << 20 bytes).
    const FileBytes written = read_file(t.file("4"), 1 << 20);
    ASSERT_TRUE(written);
    EXPECT_EQ(written.bytes, from_hex(kGolden));
    // A successful export advances the counter from 4 to 5.
    EXPECT_EQ(c.text("split_counter"), "5");
    EXPECT_EQ(t.ui.of_kind("balloon").size(), 1u);

    // Existing file: No keeps it, Yes replaces it.
    t.ui.yes_no_answers.push_back(false);
    c.set_text("split_counter", "4");
    export_global_rotation_matrix_actual(c, t.ui);
    // Declining the overwrite leaves both the counter and the file as they were.
    EXPECT_EQ(c.text("split_counter"), "4");
    ASSERT_EQ(t.ui.of_kind("question").size(), 1u);
    EXPECT_EQ(t.ui.of_kind("question")[0].text,
              "Overwrite existing global rotation correction matrix file? " + t.file("4").string());

    // Loading it back into a recording whose marks were lost.
    for (float& r : t.rotation()) r = 0;
    c.at("rotation_correction_set_orientation19_combo").items = {"stale"};
    t.ui.file_answers.push_back(FileDialogResult{{t.file("4")}, 1});
    ASSERT_TRUE(load_global_rotation_actual(c, t.ui));
    for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(t.rotation()[i], kRotation[i]) << i;
    EXPECT_EQ(t.values()[2], 3);
    const ControlState& list = c.at("rotation_correction_set_orientation19_combo");
    // The list is rebuilt from the file's angles through grm_definition_label, replacing "stale".
    EXPECT_EQ(list.items, (std::vector<std::string>{" R = 45.500000, P = 0.000000, Y = 90.000000",
                                                    " R = 30.000000, P = 1.500000, Y = -10.250000"}))
        << "list and table hold the file's definitions, in step";
    EXPECT_EQ(list.value, 0);
    EXPECT_EQ(global_rotation_correction_counter, 2);
    EXPECT_TRUE(global_rotation_applied);
    EXPECT_TRUE(c.checked("rotation_correction_view_cb"));
    EXPECT_TRUE(load_new_data) << "the split is read again, rotated";
}

TEST(GrmFile, AFileOfAnotherRecordingLoadsDefinitionsOnly) {
    LoadedTen t;
    // Eleven events against the file's N = 10 marks the file as coming from another recording.
    total_events = 11;
    const std::filesystem::path path = t.dir / "other.grm";
    const std::vector<std::uint8_t> bytes = from_hex(kGolden);
    ASSERT_TRUE(write_file(path, bytes));
    for (float& r : t.rotation()) r = 0;
    ASSERT_TRUE(load_global_rotation_file(main_controls(), t.ui, path));
    EXPECT_EQ(t.rotation()[1], 0.0f) << "the marks are not this recording's";
    EXPECT_EQ(global_rotation_correction_counter, 2);
    ASSERT_EQ(t.ui.of_kind("message").size(), 1u);
    EXPECT_EQ(t.ui.of_kind("message")[0].text,
              "Only rotation correction definitions loaded as this .grm file does not originate from this data file. "
              "Please use the rotation correction visual to apply one of the corrections to this data set");
}

TEST(GrmFile, ADamagedFileOrAnEmptyListChangesNothing) {
    LoadedTen t;
    ControlStore& c = main_controls();
    const std::vector<std::uint8_t> good = from_hex(kGolden);
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* starts;
    };
    std::vector<std::uint8_t> many = good;
    many[4] = 0x07, many[5] = 0x0d;  // K = 3335
    std::vector<std::uint8_t> none = good;
    // Zeroing the low byte of K turns 2 into 0.
    none[4] = 0;
    const Case cases[] = {
        {std::vector<std::uint8_t>(good.begin(), good.begin() + 60), "The Global Rotation Matrix file is damaged"},
        {std::vector<std::uint8_t>(good.begin(), good.begin() + 3), "The Global Rotation Matrix file is damaged"},
        {many, "The Global Rotation Matrix file holds more than 3333 rotations"},
        {none, "No rotation were stored within the Global Rotation Matrix file"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.starts);
        const std::filesystem::path path = t.dir / "bad.grm";
        ASSERT_TRUE(write_file(path, k.bytes));
        t.ui.shown.clear();
        // Filling with 7 reveals any write to the rotations by a refused load.
        for (float& r : t.rotation()) r = 7;
        EXPECT_FALSE(load_global_rotation_file(c, t.ui, path));
        ASSERT_EQ(t.ui.of_kind("message").size(), 1u);
        EXPECT_EQ(t.ui.of_kind("message")[0].text.rfind(k.starts, 0), 0u) << t.ui.of_kind("message")[0].text;
        EXPECT_EQ(global_rotation_correction_counter, 2);
        // The definitions stored before the load must be untouched.
        EXPECT_EQ(rotation_definition(1), (std::array<double, 3>{90, 0, 45.5}));
        EXPECT_EQ(c.at("rotation_correction_set_orientation19_combo").items.size(), 2u);
        EXPECT_EQ(t.rotation()[0], 7.0f);
        EXPECT_FALSE(load_new_data);
    }
    t.ui.shown.clear();
    t.ui.file_answers.push_back(std::nullopt);
    EXPECT_FALSE(load_global_rotation_actual(c, t.ui)) << "a cancelled dialog";

    // With no stored definitions, the export is refused and the counter is left as it was.
    clear_rotation_definitions();
    c.set_text("split_counter", "abc");
    export_global_rotation_matrix_actual(c, t.ui);
    ASSERT_EQ(t.ui.of_kind("message").size(), 1u);
    EXPECT_EQ(t.ui.of_kind("message")[0].text, "Can't export Global Rotation Matrix without stored rotations");
    EXPECT_EQ(c.text("split_counter"), "abc");
    store_rotation_definition({1, 2, 3});
    export_global_rotation_matrix_actual(c, t.ui);
    // After an export with a non-numeric counter, the counter becomes "51", while the file keeps
    // the name "abc".
    EXPECT_EQ(c.text("split_counter"), "51") << "a counter that is not a number";
    EXPECT_TRUE(std::filesystem::exists(t.file("abc")));
}

// "Yes" to replacing an exported matrix, then the disk fills: the old file
// stays byte for byte, no partial file is left, and the message says why.
TEST(GrmFile, ADiskThatFillsKeepsTheMatrixExportedBefore) {
    LoadedTen t;
    ControlStore& c = main_controls();
    export_global_rotation_matrix_actual(c, t.ui);
    const auto old = test::bytes_of_file(t.file("4"));
    ASSERT_FALSE(old.empty());
    const auto names = test::names_in(t.dir);
    // Free space is tried at 0 bytes, 8 bytes, and one byte short of the old file.
    for (const std::int64_t room : {std::int64_t{0}, std::int64_t{8}, static_cast<std::int64_t>(old.size()) - 1}) {
        SCOPED_TRACE(room);
        c.set_text("split_counter", "4");
        t.ui.shown.clear();
        t.ui.yes_no_answers.push_back(true);
        {
            // The disk limit holds only for this scope, so the checks below run on a normal disk.
            test::FullDisk disk(room);
            export_global_rotation_matrix_actual(c, t.ui);
        }
        ASSERT_EQ(t.ui.of_kind("message").size(), 1u);
        EXPECT_EQ(t.ui.of_kind("message")[0].text, "The global rotation correction matrix file could not be written:\n" +
                                                       t.file("4").string() + "\nNo space left on device");
        EXPECT_EQ(c.text("split_counter"), "4");
        EXPECT_EQ(test::bytes_of_file(t.file("4")), old);
        // The same names must remain in the folder, so no partial or temporary file is left
        // behind.
        EXPECT_EQ(test::names_in(t.dir), names);
    }
}

}  // namespace
}  // namespace zark
