// Every recording reader against files that are not what they claim: empty,
// one byte, a folder, a body cut short, huge declared counts, random bytes,
// an implausible rate or date. Each is chosen through "Select data file" and
// gives its message or question; none aborts. A file that is not taken leaves
// the analysis results and the loaded data as they were, and a declined
// implausible file leaves the start page's read-outs too; Yes loads it as
// before, and a cut recording loads what it holds and says where it ends.
// A file that is not taken says why in one box and leaves nothing to load.
#include "loop_fixture.h"

#include <cstring>

#include "core/binary_io.h"
#include "core/channel_catalogue.h"
#include "support/block_file_generator.h"

namespace zark::test {
namespace {

BlockPoint block_point(std::int64_t i) {
    BlockPoint p;
    p.acc = {static_cast<std::int32_t>(8 * (i % 64) - 256), static_cast<std::int32_t>(-4 * (i % 32)), 1024};
    p.mag = {static_cast<std::int16_t>(300 + i % 77), -200, static_cast<std::int16_t>(i % 5)};
    p.slow = static_cast<std::int32_t>(101325 + i);
    return p;
}

const auto kTime = steady_time(23, 59, 40, 8);

// A logger recording in record mode (11-byte records: markers, acceleration,
// second, minute, hour at 7-9); `first_hour` is written into the first record.
std::vector<std::uint8_t> logger_bytes(std::int64_t points, bool erased_end, int first_hour = -1) {
    RecordFormat f;
    LoggerFile file;
    file.command_for(f);
    file.records(f, points, loop_point);
    if (erased_end) file.erased_sectors(1);
    auto b = file.bytes();
    if (first_hour >= 0) b[1024 + 9] = static_cast<std::uint8_t>(first_hour);
    return b;
}

std::vector<std::uint8_t> rate_code(std::vector<std::uint8_t> b, const char* code) {
    b[9] = static_cast<std::uint8_t>(code[0]);
    b[10] = static_cast<std::uint8_t>(code[1]);
    return b;
}

std::vector<std::uint8_t> cut(std::vector<std::uint8_t> b, std::size_t drop) {
    b.resize(b.size() - drop);
    return b;
}

// .qev data sectors with every time byte 0xFF.
std::vector<std::uint8_t> qev_time_bytes_ff() {
    auto b = qev_bytes(8, 16, 8, kTime, block_point);
    for (std::size_t at = 1024; at + 512 <= b.size(); at += 512)
        if (b[at] == ':') std::memset(&b[at + 1], 0xFF, 6);
    return b;
}

std::vector<std::uint8_t> qev_rate(int rate) { return qev_bytes(8, 16, rate, kTime, block_point); }

// .obx header with the rate code and the start time bytes 0xFF.
std::vector<std::uint8_t> obx_header_ff() {
    auto b = obx_bytes(ObxVariant::v2, 13, 0, kTime, block_point);
    b[1] = 0xFF;
    std::memset(&b[5], 0xFF, 6);
    return b;
}

ZarkFileSpec zark_spec(int rate = 50, std::int64_t declared = -1) {
    ZarkFileSpec s;
    s.codes = {10, 0, 1, 2};
    s.rate = rate;
    s.declared_points = declared;
    return s;
}

std::vector<std::uint8_t> zark_file(const ZarkFileSpec& s, std::int64_t points) {
    // Channel 0 at 0 passes the file check (check value 0).
    return zark_bytes(s, points, kTime, [](std::int64_t, std::int32_t c) { return c == 0 ? 0.0 : 0.25; });
}

constexpr const char* kIncompatible = "File incompatible with ZARK. Please select a different file";
constexpr const char* kUnableToOpen = "Unable to open file\nIt is a folder, not a file.";

// The one message of a file that is not taken: why, then that it is incompatible.
std::string rejected(const std::string& why) { return why + "\n" + kIncompatible; }

struct Case {
    const char* name;
    int filter;                       // dialog filter: 2 text, 11 .cap, 12 .cat, 14 .zark, 15 .obx, 17 .qev
    std::vector<std::uint8_t> bytes;  // the file (ignored for a folder)
    bool folder = false;
    std::vector<bool> answers;        // Yes/No answers, in order
    SelectOutcome outcome;
    std::vector<std::string> messages;  // every message shown, in order
    std::string question{};             // the plausibility question ("" none)
    const char* extension = nullptr;    // the file's extension when not the filter's own
};

std::string implausible(std::initializer_list<std::string> problems) {
    std::string q = "This recording does not look plausible:\n";
    for (const auto& p : problems) q += "- " + p + "\n";
    return q + "Load it anyway?";
}

std::vector<Case> cases() {
    const std::vector<std::uint8_t> noise = random_bytes(5120, 7);
    std::vector<std::uint8_t> header_and_noise = logger_bytes(0, false);
    const auto tail = random_bytes(4096, 9);
    header_and_noise.insert(header_and_noise.end(), tail.begin(), tail.end());
    const std::string cap_noise = "10 of its first 10 blocks hold acceleration beyond 24 g, more than its sensor measures";
    // 0xFF time bytes: hour, minute and second 255 carry into 1 January 2256.
    const std::string ff_date =
        "the time of its first data point is 1/1/2256 00:00:40, not a date and time between 1990 and 2100";
    return {
        // Logger recordings (text filter).
        {"logger empty", 2, {}, false, {}, SelectOutcome::incompatible,
         {rejected("The file is too short to be a logger recording: it ends inside its two header sectors.")}},
        {"logger 1 byte", 2, {0x41}, false, {}, SelectOutcome::incompatible,
         {rejected("The file is too short to be a logger recording: it ends inside its two header sectors.")}},
        {"logger folder", 2, {}, true, {}, SelectOutcome::incompatible, {rejected(kUnableToOpen)}},
        {"logger body cut inside a sector", 2, cut(logger_bytes(1500, false), 100), false, {},
         SelectOutcome::analysed,
         {"The file ends after 1490 complete data points; only those are loaded."}},
        {"logger header and random body", 2, header_and_noise, false, {}, SelectOutcome::incompatible,
         {rejected("The file holds no valid data record after its header sectors: the record after the first does not "
          "repeat its marker bytes.")}},
        {"logger header only", 2, logger_bytes(0, false), false, {}, SelectOutcome::incompatible,
         {rejected("The file holds no complete data record after its header sectors.")}},
        {"unknown extension, random bytes", 2, noise, false, {}, SelectOutcome::incompatible,
         {rejected("The file holds no complete data record after its header sectors.")}, "", ".xyz"},
        {"unknown extension, empty", 2, {}, false, {}, SelectOutcome::incompatible,
         {rejected("The file is too short to be a logger recording: it ends inside its two header sectors.")}, "",
         ".xyz"},
        {"logger random bytes", 2, noise, false, {}, SelectOutcome::incompatible,
         {rejected("The file holds no complete data record after its header sectors.")}},
        {"logger hour 99, No", 2, logger_bytes(300, true, 99), false, {false}, SelectOutcome::refused, {},
         implausible({"the time of its first data point is at 99:00:00, not a time of day"})},
        {"logger rate code 99, No", 2, rate_code(logger_bytes(300, true), "99"), false, {false},
         SelectOutcome::refused, {},
         implausible({"its rate code \"99\" is not one a logger header defines, so its rate is not known (800 Hz, "
                      "the rate of the file before, would be used)"})},
        // .cap and .cat: 40 records a block, no header.
        {".cap empty", 11, {}, false, {}, SelectOutcome::incompatible,
         {rejected("The file holds no complete block of 40 records.")}},
        {".cap 1 byte", 11, {1}, false, {}, SelectOutcome::incompatible,
         {rejected("The file holds no complete block of 40 records.")}},
        {".cap folder", 11, {}, true, {}, SelectOutcome::incompatible, {rejected(kUnableToOpen)}},
        {".cap of zero bytes, No", 11, std::vector<std::uint8_t>(5120, 0), false, {false}, SelectOutcome::refused, {},
         implausible({"no sample varies in any of the blocks read across the file: every record holds the same "
                      "bytes"})},
        {".cat of one byte repeated, No", 12, std::vector<std::uint8_t>(512 * 300, 0x01), false, {false},
         SelectOutcome::refused, {},
         implausible({"no sample varies in any of the blocks read across the file: every record holds the same "
                      "bytes"})},
        // The own .raw file: a folder says what it is.
        {"own .raw folder", 3, {}, true, {}, SelectOutcome::incompatible, {rejected(kUnableToOpen)}},
        {".cap cut inside a block", 11, cut(cap_cat_bytes(400, block_point), 100), false, {},
         SelectOutcome::analysed, {"The file ends after 360 complete data points; only those are loaded."}},
        {".cap random bytes, No", 11, noise, false, {false}, SelectOutcome::refused, {}, implausible({cap_noise})},
        {".cat random bytes, No", 12, noise, false, {false}, SelectOutcome::refused, {}, implausible({cap_noise})},
        {".cat 1 byte", 12, {1}, false, {}, SelectOutcome::incompatible,
         {rejected("The file holds no complete block of 40 records.")}},
        // .qev: two header sectors, then data and time sectors.
        {".qev empty", 17, {}, false, {}, SelectOutcome::incompatible,
         {rejected("The file ends inside its two header sectors.")}},
        {".qev 1 byte", 17, {':'}, false, {}, SelectOutcome::incompatible,
         {rejected("The file ends inside its two header sectors.")}},
        {".qev folder", 17, {}, true, {}, SelectOutcome::incompatible, {rejected(kUnableToOpen)}},
        {".qev cut inside a sector", 17, cut(qev_rate(8), 100), false, {}, SelectOutcome::analysed,
         {"The file ends after 312 complete data points; only those are loaded. The last of them is dated "
          "13/3/2024 00:00:18."}},
        {".qev random bytes", 17, noise, false, {}, SelectOutcome::incompatible,
         {rejected("The file holds no complete data sector.")}},
        {".qev time bytes 0xFF, No", 17, qev_time_bytes_ff(), false, {false}, SelectOutcome::refused, {},
         implausible({ff_date})},
        {".qev rate 0, No", 17, qev_rate(0), false, {false}, SelectOutcome::refused, {},
         implausible({"it declares a rate of 0 Hz; no recording format gives less than 1 or more than 1000 Hz"})},
        // .obx: a 256-byte header, then data and time blocks.
        {".obx empty", 15, {}, false, {}, SelectOutcome::incompatible,
         {rejected("The file ends inside its header block.")}},
        {".obx 1 byte", 15, {0}, false, {}, SelectOutcome::incompatible,
         {rejected("The file ends inside its header block.")}},
        {".obx folder", 15, {}, true, {}, SelectOutcome::incompatible, {rejected(kUnableToOpen)}},
        {".obx random bytes", 15, noise, false, {}, SelectOutcome::incompatible,
         {rejected("The file holds no complete data block.")}},
        {".obx rate code and time 0xFF, No", 15, obx_header_ff(), false, {false}, SelectOutcome::refused, {},
         implausible({"its rate code 255 is not one the format defines (10, 20, 40, 200, 865 or 1000 Hz)",
                      ff_date})},
        // .zark: a header, timing, Marked Events, then records of doubles.
        {".zark empty", 14, {}, false, {}, SelectOutcome::incompatible,
         {rejected("The file ends inside its header.")}},
        {".zark 1 byte", 14, {10}, false, {}, SelectOutcome::incompatible,
         {rejected("The file ends inside its header.")}},
        {".zark folder", 14, {}, true, {}, SelectOutcome::incompatible, {rejected(kUnableToOpen)}},
        {".zark declaring 2147483647 points", 14, zark_file(zark_spec(50, 2147483647), 30), false, {},
         SelectOutcome::incompatible, {rejected("The file ends inside its header.")}},
        {".zark cut inside its records", 14, cut(zark_file(zark_spec(), 40), 100), false, {},
         SelectOutcome::analysed,
         {"The file ends after 36 complete data points; only those are loaded. The last of them is dated "
          "1/1/2024 23:59:44."}},
        {".zark random bytes", 14, noise, false, {}, SelectOutcome::incompatible,
         {rejected("This data file requires the latest version of ZARK to load. Please update and try again.")}},
        {".zark at 2147483647 Hz, No", 14, zark_file(zark_spec(2147483647), 30), false, {false},
         SelectOutcome::refused, {},
         implausible({"it declares a rate of 2147483647 Hz; no recording format gives less than 1 or more than "
                      "1000 Hz"})},
    };
}

using UnreadableRecordings = LoopTest;

// What a refused file must leave alone: a loaded split and the results of the
// last analysis.
struct Held {
    std::vector<std::int16_t> table;
    std::vector<std::uint8_t> marks;
    std::int64_t points = 0, events = 0;
    std::int32_t loaded = 0;
    std::string count, rate, splits, name, path;
    bool operator==(const Held&) const = default;
};

Held held(ControlStore& c) {
    return {day_counter_info.to_planes(), marked_events_global.to_vector(), graph_data.points(), max_number_of_events,
            graph_data.at(ch::accumulated_seconds, 3), c.text("textBox4"), c.text("freq_det_val"), c.text("xfiles"),
            c.text("vl_filename_tb"), c.text("textBox2")};
}

TEST_F(UnreadableRecordings, EveryReaderSaysWhyAndKeepsWhatItHeld) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        SetUp();
        // An earlier analysis and a loaded split, to be kept.
        day_counter_info = DayCounterTable::from_planes(std::vector<std::int16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
        marked_events_global = {3, 4};
        max_number_of_events = 2;
        ASSERT_TRUE(graph_data.allocate(8));
        graph_data.set(ch::accumulated_seconds, 3, 4321);
        controls.set_text("textBox4", "2");
        controls.set_text("freq_det_val", "800");
        controls.set_text("xfiles", "1");
        controls.set_text("vl_filename_tb", "earlier.txt");
        controls.set_enabled("convertnow", true);
        const Held before = held(controls);

        const std::string ext = c.extension ? c.extension : c.filter == 2 ? ".txt" : c.filter == 11 ? ".cap" : c.filter == 12 ? ".cat"
                              : c.filter == 14 ? ".zark" : c.filter == 15 ? ".obx" : c.filter == 3 ? ".raw" : ".qev";
        const auto path = dir / (std::string("case") + ext);
        std::filesystem::remove_all(path);
        if (c.folder) std::filesystem::create_directory(path);
        else write_bytes(path, c.bytes);
        FileDialogResult answer;
        answer.paths = {path};
        answer.filter_index = c.filter;
        ui.file_answers.push_back(answer);
        for (bool a : c.answers) ui.yes_no_answers.push_back(a);

        const SelectResult r = select_data_file_actual(ui, controls);
        EXPECT_EQ(r.outcome, c.outcome);
        std::vector<std::string> messages;
        for (const auto& m : ui.of_kind("message")) messages.push_back(m.text);
        EXPECT_EQ(messages, c.messages);
        const auto questions = ui.of_kind("question");
        if (!c.question.empty()) {
            ASSERT_FALSE(questions.empty());
            EXPECT_EQ(questions.back().text, c.question);
            EXPECT_EQ(questions.back().caption, "Implausible file");
        }
        const Held after = held(controls);
        if (c.outcome == SelectOutcome::analysed) {
            EXPECT_FALSE(r.window_title.empty());
            EXPECT_TRUE(controls.at("convertnow").enabled);
        } else {
            // Not taken: at most one box, and the start page as it was, with
            // nothing to load.
            EXPECT_EQ(after, before);
            EXPECT_TRUE(r.window_title.empty());
            EXPECT_EQ(controls.text("select_file_to_convert_button"), "Select data file");
            EXPECT_TRUE(controls.at("select_file_to_convert_button").enabled);
            EXPECT_FALSE(controls.at("convertnow").enabled);
            for (const auto& m : ui.of_kind("message")) EXPECT_EQ(m.caption, "Incompatible file");
        }
        ui.yes_no_answers.clear();
        ui.shown.clear();
    }
}

// Yes to the plausibility question loads the file as before: the same points
// and rate as the analysis always gave.
TEST_F(UnreadableRecordings, YesLoadsAnImplausibleFileAsBefore) {
    struct YesCase {
        const char* name;
        int filter;
        std::vector<std::uint8_t> bytes;
        std::int64_t points;
        std::string rate;
    };
    const YesCase yes_cases[] = {
        {".cap random bytes", 11, random_bytes(5120, 7), 400, "50"},
        {".zark at 2147483647 Hz", 14, zark_file(zark_spec(2147483647), 30), 30, "2147483647"},
        {".obx rate code 0xFF", 15, obx_header_ff(), 12 * obx_records(ObxVariant::v2), "800"},
    };
    for (const YesCase& c : yes_cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const auto path = dir / (std::string("yes") + (c.filter == 11 ? ".cap" : c.filter == 14 ? ".zark" : ".obx"));
        write_bytes(path, c.bytes);
        FileDialogResult answer;
        answer.paths = {path};
        answer.filter_index = c.filter;
        ui.file_answers.push_back(answer);
        ui.yes_no_answers.push_back(true);
        controls.set_text("freq_det_val", "800");
        ASSERT_EQ(select_data_file_actual(ui, controls).outcome, SelectOutcome::analysed);
        EXPECT_TRUE(ui.script_used_up());
        EXPECT_EQ(controls.text("textBox4"), std::to_string(c.points));
        EXPECT_EQ(controls.text("freq_det_val"), c.rate);
        EXPECT_EQ(max_number_of_events, c.points);
        AnalysisLoop loop(ports());
        EXPECT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
        EXPECT_EQ(ctr_1000000, std::min<std::int64_t>(c.points, events_per_file));
        ui.shown.clear();
    }
}

}  // namespace
}  // namespace zark::test
