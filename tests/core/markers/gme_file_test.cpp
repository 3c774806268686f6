/*
 * Exercises .gme files, which carry the recording's marked-event values (0 to 9, one byte per
 * point) together with the nine labels. Covered are export with its naming, overwrite question and
 * .csv text copy; load with its yes/no choice between overwriting and filling only unmarked
 * points; and refusals of files that do not fit. As in the bitwise tests, one split of a 400-point
 * recording is loaded, so export must read the split's edits and load must refresh the split. A
 * failed load must leave marks and labels alone, and a disk that fills mid-export must leave
 * earlier files whole.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/binary_io.h"
#include "markers/gme_file.h"
#include "markers/marked_events.h"
#include "markers/pending_hooks.h"
#include "markers/state.h"
#include "marker_fixture.h"
#include "support/block_file_generator.h"
#include "support/full_disk.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace zark::test {
namespace {

class GmeFile : public ::testing::Test {
protected:
    // Splits of 100 points over 400, with split 2 loaded: points 50 to 149.
    SplitWindow w = load_marker_fixture(100, 400, 2);
    TempFolder folder{"zark_gme"};
    std::filesystem::path dir = folder.path();
    ExportNaming naming{dir.string(), "seal", "7"};

    std::filesystem::path write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const auto path = dir / name;
        EXPECT_TRUE(write_file(path, bytes));
        return path;
    }
    // A recording with some marks and labels, exported with the split's edits.
    std::filesystem::path export_marks(ScriptedUi& ui) {
        // Every 7th point gets mark 1 + p % 9, so all nine values occur: point 0 gets 1, point 7
        // gets 8 and point 14 gets 6.
        for (int p = 0; p < 400; p += 7) marked_events_global[p] = static_cast<std::uint8_t>(1 + p % 9);
        graph_data.set(ch::marked_events, 1, 9);  // point 51, only in the split so far
        MarkedEvents_labels[3] = "rest";
        const auto path = global_marked_events_export_actual(ui, w, naming, true, false);
        EXPECT_TRUE(path.has_value());
        // An empty path on failure lets the caller's own checks fail rather than the helper
        // throwing.
        return path.value_or(std::filesystem::path{});
    }
};

TEST_F(GmeFile, RoundTripWithYesRestoresEveryValueAndLabel) {
    ScriptedUi ui;
    const auto path = export_marks(ui);
    EXPECT_EQ(path, dir / "seal_global_marked_events_7.gme");
    EXPECT_EQ(naming.counter, "8");
    EXPECT_EQ(ui.of_kind("balloon").size(), 1u);
    const std::vector<std::uint8_t> saved = marked_events_global.to_vector();
    // Point 51 holds 9 after export, so export merged the split's edit into the global store
    // before writing.
    EXPECT_EQ(saved[51], 9);

    const auto fresh = load_marker_fixture(100, 400, 2);
    // Yes to the overwrite question, so every value in the file replaces what is stored.
    ui.yes_no_answers = {true};
    ASSERT_TRUE(load_global_marked_events_file(ui, fresh, path, true));
    EXPECT_EQ(marked_events_global.to_vector(), saved);
    EXPECT_EQ(MarkedEvents_labels[3], "rest");
    EXPECT_EQ(marked_event_controls.marked_event_label_tb[3], "rest");
    EXPECT_EQ(graph_data.at(ch::marked_events, 1), 9);  // the split refreshed
    // After a load the window is put back on top, and that is the last thing shown.
    EXPECT_EQ(ui.shown.back().kind, "on_top");
    EXPECT_TRUE(ui.on_top);
}

TEST_F(GmeFile, NoOnlyFillsUnmarkedPoints) {
    std::vector<std::uint8_t> incoming(400, 0);
    incoming[10] = 5;
    incoming[11] = 5;
    const auto path = write("in.gme", encode_gme(MarkedEvents_labels, incoming));
    marked_events_global[10] = 2;
    marked_events_global[12] = 3;
    ScriptedUi ui;
    // Incoming marks are 5 at points 10 and 11, and the store already holds 2 at point 10 and 3 at
    // point 12. Answering no keeps point 10's 2, fills point 11 and leaves point 12, because an
    // incoming 0 never clears.
    ui.yes_no_answers = {false};
    ASSERT_TRUE(load_global_marked_events_file(ui, w, path, true));
    EXPECT_EQ(marked_events_global[10], 2);
    EXPECT_EQ(marked_events_global[11], 5);
    EXPECT_EQ(marked_events_global[12], 3);  // incoming 0 never clears
    EXPECT_EQ(ui.of_kind("question")[0].caption, "Overwrite Existing Marked Events?");
}

TEST_F(GmeFile, FileWithoutLabelsLeavesTheLabelsAlone) {
    ByteWriter b;
    b.i32(0).i32(3).u8(4).u8(0).u8(4);
    const auto path = write("old.gme", b.bytes());
    MarkedEvents_labels[0] = "mine";
    ScriptedUi ui;
    ui.yes_no_answers = {true};
    // With the last flag false the values still land, 4 at points 0 and 2, while the labels stay
    // exactly as they were.
    ASSERT_TRUE(load_global_marked_events_file(ui, w, path, false));
    EXPECT_EQ(MarkedEvents_labels[0], "mine");
    EXPECT_EQ(marked_events_global[0], 4);
    EXPECT_EQ(marked_events_global[2], 4);
}

TEST_F(GmeFile, FewerLabelsKeepALabelForEveryValue) {
    ByteWriter b;
    b.i32(2).i32(1).i32(3).text("one").u8(1).u8(9);
    ScriptedUi ui;
    ui.yes_no_answers = {true};
    std::vector<std::string> console;
    marker_console_sink = [&](const std::string& l) { console.push_back(l); };
    // The file names a single label; the other eight fall back to ME-n names so every value keeps
    // a label, and only the incoming label is logged.
    ASSERT_TRUE(load_global_marked_events_file(ui, w, write("short.gme", b.bytes()), false));
    marker_console_sink = nullptr;
    EXPECT_EQ(MarkedEvents_labels, (std::vector<std::string>{"one", "ME-2", "ME-3", "ME-4", "ME-5", "ME-6", "ME-7",
                                                               "ME-8", "ME-9"}));
    EXPECT_EQ(console, (std::vector<std::string>{"Incoming Marked Events label 0 --> one"}));
}

TEST_F(GmeFile, BadFilesChangeNothingAndSayWhy) {
    // A valid file of 400 ones, to be cut, lengthened or corrupted below.
    const std::vector<std::uint8_t> good = encode_gme(MarkedEvents_labels, std::vector<std::uint8_t>(400, 1));
    // Claims n points, with nine 4-byte labels and n values of 1, so that only the count can be
    // wrong.
    auto with_count = [&](std::int32_t n) {
        ByteWriter b;
        b.i32(n).i32(9);
        for (int v = 1; v <= 9; ++v) b.i32(4).text("ME-" + std::to_string(v));
        b.fill(static_cast<std::size_t>(std::max(n, 0)), 1);
        return b.bytes();
    };
    // Claims 4 points and one label whose count and length can be made unreadable, followed by the
    // 3-byte text and 4 values.
    auto label_header = [](std::int32_t count, std::int32_t length) {
        ByteWriter b;
        b.i32(4).i32(count).i32(length).text("abc").fill(4, 1);
        return b.bytes();
    };
    auto header_only = [](std::int32_t n) {
        ByteWriter b;
        b.i32(n).i32(0);
        return b.bytes();
    };
    // Dropping one byte leaves 399 of 400 values, adding one leaves a stray byte, and setting the
    // last value to 10 puts a value above 9 at data point 400, counted from 1.
    std::vector<std::uint8_t> truncated(good.begin(), good.end() - 1);
    std::vector<std::uint8_t> trailing = good;
    trailing.push_back(0);
    std::vector<std::uint8_t> bad_value = good;
    bad_value.back() = 10;
    ByteWriter old_empty;
    // A point count of -1 is read as holding no data points.
    old_empty.i32(-1).i32(0);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string message;
    } cases[] = {
        {"empty", {}, "Marked events file is too short to hold its data point count"},
        {"truncated values", truncated, "Marked events file is truncated: it holds 399 of its 400 values"},
        {"larger than the recording", with_count(401), "Marked events file larger than the current data file"},
        {"bytes after the values", trailing, "Marked events file holds 1 bytes after its 400 values"},
        {"value above 9", bad_value, "Marked events file holds a value outside 0 to 9 at data point 400"},
        {"no data points", old_empty.bytes(), "Marked events file holds no data points"},
        {"hostile label count", label_header(1'000'000'000, 3), "Marked events file has an unreadable label count"},
        {"negative label count", label_header(-1, 3), "Marked events file has an unreadable label count"},
        {"label past the end", label_header(1, 1'000), "Marked events file has an unreadable label 1"},
        {"negative label length", label_header(1, -3), "Marked events file has an unreadable label 1"},
        {"1 byte", {7}, "Marked events file is too short to hold its data point count"},
        {"huge declared count, no values", header_only(2'147'483'647),
         "Marked events file larger than the current data file"},
        {"random bytes", random_bytes(3000, 25), "Marked events file has an unreadable label count"},
    };
    // Each case starts from a fresh fixture with mark 7 at point 5 and label 0 set to kept. The
    // count is checked against the recording before any values are read, so a header claiming
    // 2147483647 points is refused as too large rather than as truncated.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w = load_marker_fixture(100, 400, 2);
        marked_events_global[5] = 7;
        MarkedEvents_labels[0] = "kept";
        const auto path = write("bad.gme", c.bytes);
        ScriptedUi ui;  // no answers: a question would fail the test
        EXPECT_FALSE(load_global_marked_events_file(ui, w, path, true));
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].text, c.message);
        EXPECT_EQ(marked_events_global.count(0), 399);
        EXPECT_EQ(MarkedEvents_labels[0], "kept");
    }
    // What is not a file of this recording's size is refused before it is read.
    const auto sparse = write("sparse.gme", {});
    // 8 << 30 bytes is 8 GiB; resizing an empty file to that size writes no data.
    std::filesystem::resize_file(sparse, std::uint64_t{8} << 30);
    std::filesystem::create_directory(dir / "folder.gme");
    const struct {
        std::filesystem::path path;
        std::string message;
    } paths[] = {
        {dir / "missing.gme", "Marked events file could not be read: " + (dir / "missing.gme").string() +
                                  "\nThe file does not exist."},
        {dir / "folder.gme", "Marked events file could not be read: " + (dir / "folder.gme").string() +
                                 "\nIt is a folder, not a file."},
        {sparse, "Marked events file larger than the current data file"},
    };
    // A missing path and a folder each get their own message naming the path, and the marks stay
    // as they were.
    for (const auto& c : paths) {
        SCOPED_TRACE(c.path.filename().string());
        w = load_marker_fixture(100, 400, 2);
        marked_events_global[5] = 7;
        ScriptedUi ui;
        EXPECT_FALSE(load_global_marked_events_file(ui, w, c.path, true));
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].text, c.message);
        EXPECT_EQ(marked_events_global.count(0), 399);
    }
}

// A disk that fills during the export of the file or its text copy keeps
// the files exported before, byte for byte, and leaves no partial one.
TEST_F(GmeFile, ADiskThatFillsKeepsTheFilesExportedBefore) {
    ScriptedUi ui;
    for (int p = 0; p < 400; p += 7) marked_events_global[p] = static_cast<std::uint8_t>(1 + p % 9);
    const auto path = global_marked_events_export_actual(ui, w, naming, true, true);
    ASSERT_TRUE(path.has_value());
    auto csv = *path;
    csv.replace_extension(".csv");
    // The first export's .gme and .csv bytes and the folder's file names are the baseline that
    // every failed export below must leave behind.
    const auto old = test::bytes_of_file(*path), old_csv = test::bytes_of_file(csv);
    const auto names = test::names_in(dir);
    // Changing one mark makes the next export's content differ from the baseline while keeping its
    // size.
    marked_events_global[1] = 5;
    // Room for nothing, for 100 bytes, and for the whole .gme plus 10 bytes; the checks below
    // treat the last as enough for the .gme but not for its .csv copy.
    for (const std::int64_t room : {std::int64_t{0}, std::int64_t{100}, static_cast<std::int64_t>(old.size()) + 10}) {
        SCOPED_TRACE(room);
        // Resetting the counter each pass aims every export at the same names, so the yes answer
        // is needed for the overwrite question.
        naming.counter = "7";
        ScriptedUi again;
        again.yes_no_answers = {true};
        {
            // The full disk lasts only for this block, so the checks below read the folder with
            // space restored.
            test::FullDisk disk(room);
            EXPECT_FALSE(global_marked_events_export_actual(again, w, naming, true, true).has_value());
        }
        ASSERT_FALSE(again.of_kind("message").empty());
        EXPECT_NE(again.of_kind("message").back().text.find("No space left on device"), std::string::npos);
        // Unchanged file names show that no partial or temporary file was left behind.
        EXPECT_EQ(test::names_in(dir), names);
        EXPECT_EQ(test::bytes_of_file(csv), old_csv);
        // The .gme itself is whole: the old one, or (when only the copy failed) the new one complete.
        if (room < static_cast<std::int64_t>(old.size())) {
            EXPECT_EQ(test::bytes_of_file(*path), old);
        } else {
            EXPECT_EQ(test::bytes_of_file(*path).size(), old.size());
        }
    }
}

TEST_F(GmeFile, ExportAsksBeforeReplacingAndWritesTheTextCopy) {
    ScriptedUi ui;
    const auto path = dir / "seal_global_marked_events_7.gme";
    // A 3-byte file already sits at the name the export will choose.
    std::ofstream(path) << "old";
    ui.yes_no_answers = {false};
    // No to the overwrite question: nothing is exported, the file keeps its 3 bytes and the
    // counter stays at 7.
    EXPECT_FALSE(global_marked_events_export_actual(ui, w, naming, true, true).has_value());
    EXPECT_EQ(ui.shown[1].text, "Overwrite existing global marked events file? " + path.string());
    EXPECT_EQ(ui.shown[1].caption, "Overwrite?");
    EXPECT_EQ(std::filesystem::file_size(path), 3u);
    EXPECT_EQ(naming.counter, "7");

    w = load_marker_fixture(4, 4, 1);
    // The marks are written into the split channel only, which export reads.
    set_channel(ch::marked_events, 0, {1, 0, 1, 3});
    MarkedEvents_labels[0] = "swim";
    ui.yes_no_answers = {true};
    ASSERT_TRUE(global_marked_events_export_actual(ui, w, naming, true, true).has_value());
    std::ifstream csv(dir / "seal_global_marked_events_7.csv");
    const std::string text((std::istreambuf_iterator<char>(csv)), std::istreambuf_iterator<char>());
    // Each label line gives the value, the label and its share of the four points: value 1 at two
    // points is 50 %, and value 3 at one point is 25 %.
    EXPECT_EQ(text,
              "Number of data points:,4\nMarked Event labels\n1,swim,50 %\n2,ME-2,0 %\n3,ME-3,25 %\n4,ME-4,0 %\n"
              "5,ME-5,0 %\n6,ME-6,0 %\n7,ME-7,0 %\n8,ME-8,0 %\n9,ME-9,0 %\nMarked events below\n1,1\n2,0\n3,1\n4,3\n");
    // Reading is capped at the largest size a 4-point .gme may have.
    const FileBytes file = read_file(path, gme_max_bytes(4));
    ASSERT_TRUE(file);
    const std::vector<std::uint8_t>* bytes = &file.bytes;
    const auto decoded = decode_gme(*bytes, 4);
    ASSERT_TRUE(decoded.contents);
    EXPECT_EQ(decoded.contents->values, (std::vector<std::uint8_t>{1, 0, 1, 3}));
    // A 4-byte point count and a 4-byte label count, nine 4-byte label lengths, "swim" and eight
    // ME-n labels of 4 bytes each, then 4 values: 84 bytes.
    EXPECT_EQ(bytes->size(), 4u + 4u + 9u * 4u + 4u + 8u * 4u + 4u);
}

}  // namespace
}  // namespace zark::test
