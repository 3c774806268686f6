/*
 * Exercises the global bitwise marker code: exporting each point's 16-bit word to a .gbw file,
 * loading one back, sending marked events into a layer and clearing a layer. Every test works on a
 * 400-point recording of which only one split is loaded. Several tests put an edit into the
 * split's graph channel alone, then check that export, send and clear pick it up and that the
 * split is refreshed afterwards. A .gbw file, as the golden test spells out, is a little-endian
 * 32-bit point count followed by one byte per point, so it carries only layers 1 to 8. Loads take
 * an embedded-layer count, and a refused load or send must leave the words untouched.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/binary_io.h"
#include "markers/global_bitwise.h"
#include "markers/state.h"
#include "marker_fixture.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace zark::test {
namespace {

std::vector<std::uint8_t> bytes_of(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    const std::string t = s.str();
    return {t.begin(), t.end()};
}

// Reinterprets a 16-bit pattern as the signed word the stores hold, truncating anything above 16
// bits: word(0x8000) is -32768 and word(0xFFFF) is -1.
std::int16_t word(unsigned v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v)); }

class GlobalBitwise : public ::testing::Test {
protected:
    // Splits of 100 points over 400; split 2 (points 50 to 149) loaded.
    SplitWindow w = load_marker_fixture(100, 400, 2);
    // The whole-recording words, one per point, kept apart from the split's graph channel; tests
    // pass these to the code and compare them afterwards.
    std::vector<std::int16_t> whole = std::vector<std::int16_t>(400, 0);
    TempFolder folder{"zark_gbw"};
    std::filesystem::path dir = folder.path();
    // Export names are built from folder, prefix and counter, and a successful export moves the
    // counter from "7" to "8".
    ExportNaming naming{dir.string(), "seal", "7"};

    // Records a failed write as a test failure but still returns the path, so the case goes on and
    // fails where it checks.
    std::filesystem::path write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const auto path = dir / name;
        EXPECT_TRUE(write_file(path, bytes));
        return path;
    }
    // Every point gets a word of its own, with bits in both bytes.
    void fill_words() {
        // The index is multiplied by a large odd constant in unsigned arithmetic, shifted right by
        // 7 and truncated to 16 bits by word; the split is then refreshed so it starts in step
        // with whole.
        for (std::size_t p = 0; p < whole.size(); ++p) whole[p] = word(static_cast<unsigned>(p * 2654435761u >> 7));
        refresh_split_bitwise(w, whole);
    }
    // Converts a recording point to an index in the split by subtracting the split's first point,
    // so only points 50 to 149 are meaningful here.
    std::int32_t split_word(std::int64_t p) const { return graph_data.at(ch::bitwise, p - w.first_point); }
};

TEST_F(GlobalBitwise, ExportedFileMatchesItsGoldenBytes) {
    // A six-point recording in a single split keeps the file small enough to spell out byte by
    // byte.
    w = load_marker_fixture(6, 6, 1);
    whole = {word(0x0001), word(0x0102), word(0x00FF), word(0x8000), 0, word(0x0180)};
    ScriptedUi ui;
    const auto path = export_global_bitwise_actual(ui, w, whole, naming, true);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, dir / "seal_global_bitwise_events_7.gbw");
    EXPECT_EQ(naming.counter, "8");
    // Count 6 as four little-endian bytes, then each word's low byte: 0x0102 gives 0x02, 0x8000
    // gives 0x00 and 0x0180 gives 0x80, the high bytes being dropped.
    EXPECT_EQ(bytes_of(*path), (std::vector<std::uint8_t>{6, 0, 0, 0, 0x01, 0x02, 0xFF, 0x00, 0x00, 0x80}));
    // Layers 9 to 16 were set: the user learns they are not in the file.
    ASSERT_EQ(ui.of_kind("message").size(), 1u);
    EXPECT_EQ(ui.of_kind("message")[0].text, "Bitwise layers 9 to 16 are not kept in a .gbw file: only layers 1 to 8 were saved");
    EXPECT_EQ(ui.of_kind("balloon").size(), 1u);
}

TEST_F(GlobalBitwise, WithoutEmbeddedLayersARoundTripRestoresLayersOneToEightAndClearsTheRest) {
    fill_words();
    graph_data.set(ch::bitwise, 10, 0x00A5);  // point 60: an edit only the split holds so far
    ScriptedUi ui;
    const auto path = export_global_bitwise_actual(ui, w, whole, naming, true);
    ASSERT_TRUE(path);
    const std::vector<std::int16_t> saved = whole;
    // Export first pulls the split's edit into whole, which is why the saved copy holds 0x00A5 at
    // point 60.
    EXPECT_EQ(saved[60], 0x00A5);

    std::vector<std::int16_t> expected(saved.size());
    // Only layers 1 to 8 survive the file, so the expected words are the saved words' low bytes.
    for (std::size_t p = 0; p < saved.size(); ++p) expected[p] = word(static_cast<std::uint16_t>(saved[p]) & 0xFF);
    // Setting all 16 bits in whole and in the split shows that the load both clears layers 9 to 16
    // and overwrites layers 1 to 8.
    for (auto& v : whole) v = word(0xFFFF);
    refresh_split_bitwise(w, whole);
    ASSERT_TRUE(load_global_bitwise_file(ui, w, whole, 0, *path));
    EXPECT_EQ(whole, expected);
    // Both ends of the split and the edited point show that the split was refreshed from the
    // loaded words.
    for (std::int64_t p : {50, 60, 149}) EXPECT_EQ(split_word(p), static_cast<std::uint16_t>(expected[p])) << p;
}

TEST_F(GlobalBitwise, WithEmbeddedLayersOnlyThoseComeFromTheFile) {
    ScriptedUi ui;
    // Count 3, then the bytes 0xFF, 0x00 and 0x35 for points 0 to 2.
    const auto path = write("b.gbw", {3, 0, 0, 0, 0xFF, 0x00, 0x35});
    whole[0] = word(0xAB00);
    whole[1] = word(0x00FF);
    whole[2] = word(0x12C2);
    whole[3] = word(0x7777);  // past the file: left as it was
    // With 4 embedded layers only the bits 0x000F come from the file: 0xAB00 becomes 0xAB0F,
    // 0x00FF loses its low four bits to become 0x00F0, and 0x12C2 takes the 5 from 0x35 to become
    // 0x12C5.
    ASSERT_TRUE(load_global_bitwise_file(ui, w, whole, 4, path));
    EXPECT_EQ(whole[0], word(0xAB0F));
    EXPECT_EQ(whole[1], word(0x00F0));
    EXPECT_EQ(whole[2], word(0x12C5));
    EXPECT_EQ(whole[3], word(0x7777));
}

TEST_F(GlobalBitwise, AFileThatDoesNotFitChangesNothing) {
    fill_words();
    const std::vector<std::int16_t> before = whole;
    std::vector<std::uint8_t> over(4 + 401, 1);
    over[0] = 0x91, over[1] = 1;  // 401 points: one more than the recording
    std::vector<std::uint8_t> far(4 + 20, 1);
    far[0] = 0x91, far[1] = 1;    // 401 points claimed, 20 held
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::string message;
    };
    // The bytes 0xFB 0xFF 0xFF 0xFF read as -5. The "one byte more" case shows that the byte count
    // must equal the point count exactly, not merely cover it.
    const Case cases[] = {
        {"N above the recording", over, kBitwiseTooLargeMessage},
        {"N above the recording, file short", far, kBitwiseTooLargeMessage},
        {"N zero", {0, 0, 0, 0}, "Bitwise file holds no data points (count 0)"},
        {"N negative", {0xFB, 0xFF, 0xFF, 0xFF, 1}, "Bitwise file holds no data points (count -5)"},
        {"short", {5, 0, 0, 0, 1, 2, 3}, "Bitwise file holds 3 bytes after its count where 5 values are expected"},
        {"one byte more", {2, 0, 0, 0, 1, 2, 3}, "Bitwise file holds 3 bytes after its count where 2 values are expected"},
        {"no count", {1, 0}, "Bitwise file is too short to hold its data point count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedUi ui;
        // Every case reuses the name x.gbw. A refusal returns false, shows exactly one message and
        // leaves whole as it was.
        EXPECT_FALSE(load_global_bitwise_file(ui, w, whole, 0, write("x.gbw", c.bytes)));
        ASSERT_EQ(ui.of_kind("message").size(), 1u);
        EXPECT_EQ(ui.of_kind("message")[0].text, c.message);
        EXPECT_EQ(whole, before);
    }
}

TEST_F(GlobalBitwise, MarkedEventsGoIntoTheirLayerWithOrWithoutMerge) {
    // Points 3, 4, 70 and 399 carry mark 2 in the global store; point 5 carries mark 1 and must
    // stay out of the layer.
    for (std::int64_t p : {3, 4, 70, 399}) marked_events_global.set(p, 2);
    marked_events_global.set(5, 1);
    graph_data.set(ch::marked_events, 20, 2);  // point 70 again, and point 71 only in the split
    graph_data.set(ch::marked_events, 21, 2);
    whole[8] = word(0x0001);  // layer 1 set where no 2 is marked
    whole[9] = word(0x0002);  // another layer
    struct Case {
        bool merge;
        bool point8_keeps_layer1;
    };
    // Without merge, layer 1 becomes exactly the points marked 2, so point 8 loses its bit; with
    // merge, existing layer-1 bits are kept and point 8 stays in the list.
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.merge ? "merge" : "no merge");
        std::vector<std::int16_t> words = whole;
        BitwiseBoxes boxes;
        boxes.bitwise_send_val_tb = "1";
        boxes.bitwise_marked_event_tb = "2";
        boxes.bitwise_send_merge_cb = c.merge;
        ScriptedUi ui;
        std::vector<std::string> console;
        // The sink writes into a vector local to this pass, so it is reset to null straight after
        // the call and no later output reaches a vector that no longer exists.
        marker_console_sink = [&](const std::string& l) { console.push_back(l); };
        ASSERT_TRUE(bitwise_send_me_button_actual(ui, w, words, 0, boxes));
        marker_console_sink = nullptr;
        EXPECT_EQ(console, (std::vector<std::string>{"Where it's going: 1"}));
        std::vector<std::int64_t> layer1;
        for (std::int64_t p = 0; p < 400; ++p)
            if (words[static_cast<std::size_t>(p)] & 1) layer1.push_back(p);
        // Point 71 is marked only in the split, so its presence shows that the send reads the
        // split's marks as well.
        std::vector<std::int64_t> want = {3, 4, 70, 71, 399};
        if (c.point8_keeps_layer1) want.insert(want.begin() + 2, 8);
        EXPECT_EQ(layer1, want);
        // Point 9's layer-2 bit survives because the send changes only the chosen layer.
        EXPECT_EQ(words[9], word(0x0002));
        EXPECT_EQ(split_word(71), 1);  // the split shows it
    }
}

TEST_F(GlobalBitwise, EmbeddedLayersAreProtectedAndBoxesHeldToOneToSixteen) {
    // Point 7 carries mark 1. With the marked-event box left as constructed, sending to layer 5
    // sets that point's bit 0x0010.
    marked_events_global.set(7, 1);
    ScriptedUi ui;
    BitwiseBoxes boxes;
    boxes.bitwise_send_val_tb = "3";
    const auto before = whole;
    // With 4 embedded layers, layer 3 lies inside them, so the send is refused before any word
    // changes.
    EXPECT_FALSE(bitwise_send_me_button_actual(ui, w, whole, 4, boxes));
    EXPECT_EQ(ui.of_kind("message").at(0).text,
              "Cannot transfer Marked Events over the top of embedded Bitwise data layers (layers 1 - 4)");
    EXPECT_EQ(whole, before);

    boxes.bitwise_send_val_tb = "5";
    // Layer 5 is the first layer past the embedded ones; its bit is 1 << 4 = 0x0010.
    EXPECT_TRUE(bitwise_send_me_button_actual(ui, w, whole, 4, boxes));
    EXPECT_EQ(whole[7], word(0x0010));

    struct Case {
        std::string layer, value, layer_after, value_after;
    };
    // Box text outside 1 to 16, or not a whole number (17, abc, 0, 2.5, -1), is reset to 1, while
    // 16 is kept in both boxes. ui and whole carry over between calls, and only the box text is
    // checked.
    for (const Case& c : {Case{"17", "1", "1", "1"}, Case{"abc", "0", "1", "1"}, Case{"16", "16", "16", "16"},
                          Case{"2.5", "-1", "1", "1"}}) {
        boxes.bitwise_send_val_tb = c.layer;
        boxes.bitwise_marked_event_tb = c.value;
        bitwise_send_me_button_actual(ui, w, whole, 0, boxes);
        EXPECT_EQ(boxes.bitwise_send_val_tb, c.layer_after) << c.layer;
        EXPECT_EQ(boxes.bitwise_marked_event_tb, c.value_after) << c.value;
    }
}

TEST_F(GlobalBitwise, ClearingALayerTouchesOnlyThatLayer) {
    fill_words();
    graph_data.set(ch::bitwise, 0, 0xFFFF);  // point 50: an edit only the split holds so far
    struct Case {
        std::string box;
        int embedded;
        bool cleared;
    };
    // abc, 0 and 17 are not layers, and 3 with 4 embedded layers is protected; 5 with 4 embedded
    // layers and 16 with none can be cleared.
    const Case cases[] = {{"abc", 0, false}, {"0", 0, false}, {"17", 0, false}, {"3", 4, false}, {"5", 4, true},
                          {"16", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        std::vector<std::int16_t> words = whole;
        const std::vector<std::int16_t> before = words;
        BitwiseBoxes boxes;
        boxes.bitwise_clear_bit_tb = c.box;
        ScriptedUi ui;
        EXPECT_EQ(bitwise_clear_bit_button_Click(ui, w, words, c.embedded, boxes), c.cleared);
        // A refusal resets the box to 1, shows the refused message and leaves the words as they
        // were, without pulling in the split's edit.
        if (!c.cleared) {
            EXPECT_EQ(boxes.bitwise_clear_bit_tb, "1");
            EXPECT_EQ(ui.of_kind("message").at(0).text, kBitwiseClearRefusedMessage);
            EXPECT_EQ(words, before);
            continue;
        }
        EXPECT_TRUE(ui.of_kind("message").empty());
        const int layer = std::stoi(c.box);
        // Layer n is bit 1 << (n - 1): layer 5 gives 0x0010 and layer 16 gives 0x8000.
        const auto bit = static_cast<std::uint16_t>(1u << (layer - 1));
        std::vector<std::int16_t> stored = before;
        stored[50] = word(0xFFFF);  // the split's edit kept
        // Every point, inside the split or not, keeps all of its other bits.
        for (std::size_t p = 0; p < words.size(); ++p)
            ASSERT_EQ(static_cast<std::uint16_t>(words[p]), static_cast<std::uint16_t>(stored[p]) & ~bit) << p;
        EXPECT_EQ(split_word(50), 0xFFFF & ~bit);
        // words was a copy, so whole still holds the fixture's words. Refreshing the split from it
        // and redoing the split edit starts the next case where this one began.
        refresh_split_bitwise(w, whole);  // the next case starts from the fixture's words
        graph_data.set(ch::bitwise, 0, 0xFFFF);
    }
}

}  // namespace
}  // namespace zark::test
