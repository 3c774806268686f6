// The split and cut tools on generated logger recordings: the parts' sizes,
// their header copies and cut mark, their data sectors put end to end against
// the original's, each part decoded by the import against the original from
// its offset, and the analysis's refusals.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/channel_matrix.h"
#include "core/import/import_test_support.h"
#include "import/logger_analysis.h"
#include "import/split_loader.h"
#include "import/state.h"
#include "support/logger_generator.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "tools/recording_split.h"

namespace zark {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes file_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

test::SectorPoint point(std::int64_t p) {
    test::SectorPoint v;
    v.acc = {static_cast<std::int16_t>(16 * (p % 200 - 100)), static_cast<std::int16_t>(-16 * (p % 150)),
             static_cast<std::int16_t>(16 * ((p * 7) % 200 - 100))};
    v.mag = {static_cast<std::int16_t>(p % 2000 + 11), static_cast<std::int16_t>(-(p % 2000) - 2),
             static_cast<std::int16_t>(2 * (p % 1000) + 3)};
    return v;
}

// A recording of `sectors` data sectors of layout `code`, optionally followed by erased sectors.
void make_recording(const std::filesystem::path& p, std::string_view code, std::int64_t sectors, int erased = 0) {
    test::LoggerFile file;
    file.command(0, "AMTP").command(9, "20").command(86, "S").command(90, "R16");
    file.structure(code);
    if (code == "ZVR") file.bmp085({408, -72, -14383, 32741, 32757, 23153, 6190, 4, -32768, -8711, 2868});
    file.sectors(test::sector_format(code), sectors, test::steady_time(10, 0, 0, 20), {}, point);
    if (erased > 0) file.erased_sectors(erased);
    file.write(p);
}

// The channels the import decodes from a recording, loaded whole as one split.
struct Decoded {
    std::int64_t points = 0;
    std::vector<std::vector<std::int32_t>> rows;  // channels 0-5 and 10-12
};
constexpr int kCompared[] = {0, 1, 2, 3, 4, 5, 10, 11, 12};

Decoded decode(const std::filesystem::path& p, test::ScriptedUi& ui) {
    Decoded d;
    test::reset_import_globals();
    analysis_controls.textBox2 = p.string();
    EXPECT_EQ(analyse_textfile(ui), AnalysisOutcome::analysed) << p;
    d.points = max_number_of_events;
    EXPECT_TRUE(graph_data.allocate(d.points));
    const SplitLoadResult r = load_split(p, 1, d.points, &ui);
    EXPECT_EQ(r.points, d.points);
    for (int c : kCompared) d.rows.emplace_back(graph_data.row(c), graph_data.row(c) + d.points);
    test::reset_import_globals();
    return d;
}

class RecordingSplit : public ::testing::Test {
protected:
    test::TempFolder dir{"zark_split"};
    test::ScriptedUi ui;
};

// 1080 points (20 sectors of 54) into K = 3: P = 378, files of 7, 7 and 6
// sectors after the two header sectors, each header with the cut mark; the
// parts' sectors end to end are the original's; each part decodes to the
// original's values from its offset.
TEST_F(RecordingSplit, ThreePartsHoldTheRecordingAndDecodeFromTheirOffsets) {
    const auto rec = dir / "rec.txt";
    make_recording(rec, "ZVR", 20);
    const SplitAnalysis a = split_file_analyse_textfile(rec);
    ASSERT_EQ(a.outcome, SplitAnalysisOutcome::analysed) << a.message;
    EXPECT_EQ(a.points_per_sector, 54);
    EXPECT_EQ(a.points, 1080);
    EXPECT_EQ(split_points_per_file(a.points, 3, a.points_per_sector), 378);

    const std::vector<SplitPart> parts = plan_split(a, 3, dir.path(), "rec");
    ASSERT_EQ(parts.size(), 3u);
    const auto head = split_head(a, 3);
    const SplitRunResult r = write_split_parts(rec, head, parts);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.sectors_written, (std::vector<std::int64_t>{7, 7, 6}));

    const Bytes original = file_bytes(rec);
    Bytes joined;
    const std::int64_t sizes[] = {7, 7, 6};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(parts[static_cast<std::size_t>(i)].file, dir / ("rec_" + std::to_string(i) + ".txt"));
        const Bytes b = file_bytes(parts[static_cast<std::size_t>(i)].file);
        ASSERT_EQ(b.size(), static_cast<std::size_t>(1024 + 512 * sizes[i]));
        EXPECT_EQ(b[960], 'C');
        Bytes expected_head(original.begin(), original.begin() + 1024);
        expected_head[960] = 'C';
        EXPECT_TRUE(std::equal(expected_head.begin(), expected_head.end(), b.begin()));
        joined.insert(joined.end(), b.begin() + 1024, b.end());
    }
    EXPECT_EQ(joined, Bytes(original.begin() + 1024, original.end()));

    const Decoded whole = decode(rec, ui);
    ASSERT_EQ(whole.points, 1080);
    std::int64_t offset = 0;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Decoded part = decode(parts[static_cast<std::size_t>(i)].file, ui);
        ASSERT_EQ(part.points, 54 * sizes[i]);
        for (std::size_t c = 0; c < part.rows.size(); ++c)
            for (std::int64_t j = 0; j < part.points; ++j)
                ASSERT_EQ(part.rows[c][static_cast<std::size_t>(j)], whole.rows[c][static_cast<std::size_t>(offset + j)])
                    << "channel " << kCompared[c] << " point " << j;
        offset += part.points;
    }
}

// K = 1 writes the recording as it was, byte 960 included.
TEST_F(RecordingSplit, OnePartIsTheOriginal) {
    const auto rec = dir / "one.txt";
    make_recording(rec, "ZVR", 20);
    const SplitAnalysis a = split_file_analyse_textfile(rec);
    ASSERT_EQ(a.outcome, SplitAnalysisOutcome::analysed);
    const std::vector<SplitPart> parts = plan_split(a, split_file_count("1"), dir.path(), "one");
    ASSERT_EQ(parts.size(), 1u);
    ASSERT_TRUE(write_split_parts(rec, split_head(a, 1), parts).ok);
    EXPECT_EQ(file_bytes(dir / "one_0.txt"), file_bytes(rec));
}

// Recordings of 38 and 52 points per sector are split in whole sectors of
// their own size: no tail is lost and P is a multiple of their size.
TEST_F(RecordingSplit, SectorsOf38And52PointsLoseNoTail) {
    struct Case {
        const char* code;
        int r;
    };
    for (const Case c : {Case{"ZBO", 38}, Case{"ZJO", 52}, Case{"ZVO", 54}}) {
        SCOPED_TRACE(c.code);
        const auto rec = dir / (std::string(c.code) + ".txt");
        make_recording(rec, c.code, 11, 2);
        const SplitAnalysis a = split_file_analyse_textfile(rec);
        ASSERT_EQ(a.outcome, SplitAnalysisOutcome::analysed);
        EXPECT_EQ(a.points_per_sector, c.r);
        EXPECT_EQ(a.sectors, 11);  // the erased sectors carry other markers
        EXPECT_EQ(a.points, 11 * c.r);
        const std::int64_t p = split_points_per_file(a.points, 4, a.points_per_sector);
        EXPECT_EQ(p, 3 * c.r);
        const auto parts = plan_split(a, 4, dir.path(), c.code);
        const SplitRunResult r = write_split_parts(rec, split_head(a, 4), parts);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.sectors_written, (std::vector<std::int64_t>{3, 3, 3, 2}));
    }
}

// K from the box, and K larger than the recording's sectors: only the files
// that get data are planned, each of one sector.
TEST_F(RecordingSplit, FileCountFromTheBox) {
    struct Case {
        const char* text;
        std::int64_t k;
    };
    for (const Case c : {Case{"3", 3}, Case{" 7 ", 7}, Case{"0", 1}, Case{"-2", 1}, Case{"x", 1}, Case{"", 1},
                         Case{"2.5", 1}})
        EXPECT_EQ(split_file_count(c.text), c.k) << c.text;
    SplitAnalysis a;
    a.outcome = SplitAnalysisOutcome::analysed;
    a.points_per_sector = 54;
    a.sectors = 5;
    a.points = 270;
    const auto parts = plan_split(a, 9, dir.path(), "n");
    ASSERT_EQ(parts.size(), 5u);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i].first_sector, static_cast<std::int64_t>(i));
        EXPECT_EQ(parts[i].sectors, 1);
    }
}

// A kept (declined) file writes nothing, and the next file still starts at its own sectors.
TEST_F(RecordingSplit, AKeptFileDoesNotShiftTheNext) {
    const auto rec = dir / "rec.txt";
    make_recording(rec, "ZVR", 20);
    const SplitAnalysis a = split_file_analyse_textfile(rec);
    std::vector<SplitPart> parts = plan_split(a, 3, dir.path(), "rec");
    parts[1].skip = true;
    ASSERT_TRUE(write_split_parts(rec, split_head(a, 3), parts).ok);
    EXPECT_FALSE(std::filesystem::exists(parts[1].file));
    const Bytes original = file_bytes(rec);
    const Bytes last = file_bytes(parts[2].file);
    ASSERT_EQ(last.size(), 1024u + 6 * 512);
    EXPECT_TRUE(std::equal(last.begin() + 1024, last.end(), original.begin() + 1024 + 14 * 512));
}

// Files the split refuses, each with its outcome and (unknown code) the message.
TEST_F(RecordingSplit, RefusedFiles) {
    make_recording(dir / "zoi.txt", "ZOI", 3);
    {
        test::LoggerFile dud;
        dud.structure("ZVR");
        test::SectorValues none;
        none.marker10 = none.marker11 = 0;
        dud.sectors(test::sector_format("ZVR"), 3, test::steady_time(0, 0, 0, 20), [&](std::int64_t) { return none; });
        dud.write(dir / "dud.txt");
    }
    {
        std::ofstream(dir / "short.txt") << "short";
    }
    std::filesystem::create_directory(dir / "folder.txt");
    struct Case {
        const char* name;
        SplitAnalysisOutcome outcome;
    };
    for (const Case c : {Case{"zoi.txt", SplitAnalysisOutcome::not_splittable},
                         Case{"dud.txt", SplitAnalysisOutcome::dud_file},
                         Case{"short.txt", SplitAnalysisOutcome::too_short},
                         Case{"missing.txt", SplitAnalysisOutcome::unable_to_open},
                         Case{"folder.txt", SplitAnalysisOutcome::unable_to_open}}) {
        SCOPED_TRACE(c.name);
        const SplitAnalysis a = split_file_analyse_textfile(dir / c.name);
        EXPECT_EQ(a.outcome, c.outcome);
        EXPECT_EQ(a.points, 0);
        EXPECT_FALSE(a.message.empty());
        EXPECT_TRUE(plan_split(a, 2, dir.path(), "x").empty());
    }
    EXPECT_EQ(split_file_analyse_textfile(dir / "zoi.txt").message, kSplitUnknownCode);
}

// The hour falling back counts a day, with the sectors since the last day.
TEST_F(RecordingSplit, DayLinesWhereTheHourFallsBack) {
    const auto rec = dir / "days.txt";
    // 20 points a second, 54 per sector: 2.7 s per sector; from 23:59:50 the
    // hour falls back in sector 4 (point 216 = 10.8 s).
    test::LoggerFile f;
    f.structure("ZVR");
    f.sectors(test::sector_format("ZVR"), 8,
              [](std::int64_t p) {
                  const std::int64_t s = 23 * 3600 + 59 * 60 + 50 + p / 20;
                  return test::TimeOfDay{static_cast<int>((s / 3600) % 24), static_cast<int>((s / 60) % 60),
                                         static_cast<int>(s % 60)};
              });
    f.write(rec);
    const SplitAnalysis a = split_file_analyse_textfile(rec);
    ASSERT_EQ(a.outcome, SplitAnalysisOutcome::analysed);
    EXPECT_EQ(a.day_lines, (std::vector<std::string>{"Day counter [4 4] : 1"}));
}

// The cut at S: file 0 the headers and S sectors, file 1 the headers and the
// rest; S = 0 gives a header-only file 0; both files' sectors are the original's.
TEST_F(RecordingSplit, CutAtSector) {
    const auto rec = dir / "cut.txt";
    make_recording(rec, "ZVR", 12);
    const Bytes original = file_bytes(rec);
    std::array<std::uint8_t, kSplitHeaderBytes> head{};
    std::string message;
    ASSERT_TRUE(read_split_head(rec, head, message));
    struct Case {
        const char* text;
        std::int64_t first, second;
    };
    for (const Case c : {Case{"0", 0, 12}, Case{"5", 5, 7}, Case{"12", 12, 0}, Case{"50", 12, 0}, Case{"x", 0, 12}}) {
        SCOPED_TRACE(c.text);
        const auto parts = plan_cut(rec, cut_sector_value(c.text));
        ASSERT_EQ(parts.size(), 2u);
        EXPECT_EQ(parts[0].file, std::filesystem::path(rec.string() + "_0.txt"));
        EXPECT_EQ(parts[1].file, std::filesystem::path(rec.string() + "_1.txt"));
        const SplitRunResult r = write_split_parts(rec, head, parts);
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(r.sectors_written, (std::vector<std::int64_t>{c.first, c.second}));
        Bytes joined = file_bytes(parts[0].file);
        const Bytes second = file_bytes(parts[1].file);
        ASSERT_GE(second.size(), 1024u);
        EXPECT_TRUE(std::equal(second.begin(), second.begin() + 1024, original.begin()));
        joined.insert(joined.end(), second.begin() + 1024, second.end());
        EXPECT_EQ(joined, original);
    }
}

// A recording ending inside a sector: only whole sectors are cut.
TEST_F(RecordingSplit, CutKeepsOnlyWholeSectors) {
    const auto rec = dir / "part.txt";
    make_recording(rec, "ZVR", 4);
    {
        std::ofstream out(rec, std::ios::binary | std::ios::app);
        out << std::string(100, 'x');
    }
    std::array<std::uint8_t, kSplitHeaderBytes> head{};
    std::string message;
    ASSERT_TRUE(read_split_head(rec, head, message));
    const SplitRunResult r = write_split_parts(rec, head, plan_cut(rec, 1));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.sectors_written, (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(std::filesystem::file_size(rec.string() + "_1.txt"), 1024u + 3 * 512);
    std::ofstream(dir / "tiny.txt") << "tiny";
    EXPECT_FALSE(read_split_head(dir / "tiny.txt", head, message));
}

// Progress: every part ends at 1, the whole run ends at 1.
TEST_F(RecordingSplit, ProgressReachesTheEndOfEachPart) {
    const auto rec = dir / "rec.txt";
    make_recording(rec, "ZVR", 20);
    const SplitAnalysis a = split_file_analyse_textfile(rec);
    std::vector<SplitProgress> seen;
    ASSERT_TRUE(write_split_parts(rec, split_head(a, 3), plan_split(a, 3, dir.path(), "rec"),
                                  [&](const SplitProgress& p) { seen.push_back(p); })
                    .ok);
    ASSERT_FALSE(seen.empty());
    for (int i = 0; i < 3; ++i) {
        const auto last = std::find_if(seen.rbegin(), seen.rend(), [&](const SplitProgress& p) { return p.file == i; });
        ASSERT_NE(last, seen.rend());
        EXPECT_EQ(last->file_fraction, 1.0);
        EXPECT_EQ(last->files, 3);
    }
    EXPECT_EQ(seen.back().whole_fraction, 1.0);
    EXPECT_EQ(seen.back().sectors_read, 20);
}

}  // namespace
}  // namespace zark
