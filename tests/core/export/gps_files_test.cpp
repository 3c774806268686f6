// "Save GPS": the four GPS files (.txt, .csv, .kml, .raw) written from the
// fixes in use, read back by the GPS readers, Python's csv module and
// Python's xml.etree.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/binary_io.h"
#include "core/control_store.h"
#include "export/gps_files.h"
#include "gps/fixes.h"
#include "gps/readers.h"
#include "gps/state.h"
#include "ui/control_table.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace zark {
namespace {

using test::ScriptedUi;
using test::TempFolder;

// Runs a shell command through popen and returns everything it printed to standard output, or an
// empty string when the pipe cannot be opened. A nonzero exit status from pclose fails the calling
// test, with the captured output attached so the script's message shows in the failure.
std::string run(const std::string& command) {
    std::FILE* p = ::popen(command.c_str(), "r");
    std::string out;
    if (!p) return out;
    // The pipe is read one byte at a time until EOF, so the whole output, including the 0x1f field
    // separators the reference scripts print, is drained before pclose waits for the command.
    for (int ch; (ch = std::fgetc(p)) != EOF;) out.push_back(static_cast<char>(ch));
    EXPECT_EQ(::pclose(p), 0) << out;
    return out;
}

// getline splits on '\n' and leaves no empty last entry after a trailing newline, so "a\nb\n"
// gives two lines and an empty text gives none.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Unlike lines_of, empty fields are kept. It starts with one empty field and opens a new one at
// each separator, so n separators always give n + 1 fields. "a\t\tb" gives three fields and ""
// gives one empty field, which keeps the 15-field count of a txt row exact.
std::vector<std::string> split_on(const std::string& s, char sep) {
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == sep) out.emplace_back();
        else out.back().push_back(c);
    }
    return out;
}

// What xml.etree finds in a .kml text.
std::vector<std::string> kml_as_parsed(const std::string& kml) {
    // Each call makes its own temporary folder for the one .kml file it parses.
    TempFolder folder{"zark_gps_files"};
    const auto file = folder / "track.kml";
    // EXPECT rather than ASSERT, since the function returns a value. A failed write still runs the
    // script, whose error text then fails the caller's namespace and name checks.
    EXPECT_TRUE(write_text_file(file, kml));
    // "2>&1" folds the script's error output into the captured lines, so a parse error shows up as
    // unexpected lines rather than as an empty result.
    return lines_of(run(std::string("/usr/bin/python3 ") + ZARK_SOURCE_DIR + "/tests/reference/kml_coords.py '" +
                        file.string() + "' 2>&1"));
}

// Builds a raw GPS image: the letters "GS", then the record count as four bytes lowest first, then
// the records back to back with nothing between them. Three records give the count bytes 3, 0, 0,
// 0.
std::string raw_file(const std::vector<std::string>& records) {
    std::string out = "GS";
    const auto n = static_cast<std::uint32_t>(records.size());
    // Byte b is (n >> 8b) & 0xff. For n = 300 (0x12C) this gives 0x2C, 0x01, 0, 0.
    for (int b = 0; b < 4; ++b) out += static_cast<char>((n >> (8 * b)) & 0xff);
    for (const auto& r : records) out += r;
    return out;
}

// Three fixes: the first two 10 s apart, the third in the same second as the
// second (a time difference of 0).
const std::vector<std::string> kRecords = {
    "120000" "012" "51" "301234" "N" "001" "154321" "W" "A" "7" "01234" "0",
    "120010" "009" "51" "302234" "N" "001" "154321" "W" "A" "8" "01240" "0",
    "120010" "009" "51" "303234" "N" "001" "153321" "W" "A" "8" "01251" "0",
};

// Passes the records through the byte image and read_gps_raw, so the tests see fixes exactly as
// the raw reader builds them.
GpsFixes raw_fixes(const std::vector<std::string>& recs) {
    const std::string bytes = raw_file(recs);
    // The byte view points into the local string bytes, which outlives the reader call.
    return read_gps_raw({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}).fixes;
}

GpsFixes csv_fixes(const std::string& text) {
    std::istringstream in(text);
    return read_gps_csv(in).fixes;
}

// Three fixes after a header line. The third is on the next date just after midnight, and the
// heights include a fraction and a negative value.
const std::string kCsvTrack =
    "Date,Time,Latitude,Longitude,Height\n"
    "05/8/2016,09:05:03,-33.91234567,151.2345678,12.5\n"
    "05/8/2016,09:05:13,-33.91334567,151.2355678,13.25\n"
    "06/8/2016,00:00:01,-33.91434567,151.2365678,-2\n";

// Kilometres between two fixes by the spherical law of cosines with the GPS
// factor, computed here on its own.
double law_of_cosines_km(double lon1, double lat1, double lon2, double lat2) {
    // Degrees to radians, π/180.
    const double k = 0.0174532925;
    // a is the cosine of the central angle between the two points.
    const double a = std::cos((lon1 - lon2) * k) * std::cos(lat1 * k) * std::cos(lat2 * k) +
                     std::sin(lat1 * k) * std::sin(lat2 * k);
    // The clamp keeps acos inside its domain when rounding pushes a just past ±1, as it can for
    // identical points; otherwise the result would be NaN.
    return std::acos(std::clamp(a, -1.0, 1.0)) * 6732.79548;
}

// The limit of 1 << 20 bytes is passed to read_file; every file these tests write is far smaller.
std::string read_text_file_for_tests(const std::filesystem::path& file) {
    const FileBytes b = read_file(file, 1 << 20);
    return {b.bytes.begin(), b.bytes.end()};
}

// Tolerance of one part in 10^7 of the expected value, with a floor of 1e-12 so that an expected 0
// allows for rounding. An expected 123.4 allows about 1.2e-5.
double near8(double expected) { return std::max(1e-12, std::abs(expected) * 1e-7); }

TEST(GpsFileTexts, TxtCopiesTheRecordFieldsAndGivesDistanceAndSpeeds) {
    const GpsFixes f = raw_fixes(kRecords);
    ASSERT_EQ(f.size(), 3u);
    const auto lines = lines_of(gps_export_txt(f, 3));
    // A header line plus one line for each of the three fixes.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0],
              "Day:Hr:Min:Sec\tHDOP\tLat Deg\tLat Min\tN/S\tLon Deg\tLon Min\tE/W\tValid?\tSats\tHght, m\t1=-ve\t"
              "Dist A->B, m\tVel, m/s\tVel, mph");
    // The first twelve columns copy the record fields with decimal points put in: "012" shows as
    // 01.2, "301234" as 30.1234 and "01234" as 0123.4.
    const char* fixed[] = {"0:12:00:00\t01.2\t51\t30.1234\tN\t001\t15.4321\tW\tA\t7\t0123.4\t0",
                           "0:12:00:10\t00.9\t51\t30.2234\tN\t001\t15.4321\tW\tA\t8\t0124.0\t0",
                           "0:12:00:10\t00.9\t51\t30.3234\tN\t001\t15.3321\tW\tA\t8\t0125.1\t0"};
    // Latitude/longitude of the records in degrees, decoded here.
    const double lat[] = {51 + 30.1234 / 60, 51 + 30.2234 / 60, 51 + 30.3234 / 60};
    // The records are W, so their longitudes are negative.
    const double lon[] = {-(1 + 15.4321 / 60), -(1 + 15.4321 / 60), -(1 + 15.3321 / 60)};
    // The time step paired with each row: 0 for the first, 10 s for the second (120000 to 120010)
    // and 0 for the third. Each row's distance to the next fix is divided by it.
    const double dt[] = {0, 10, 0};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto fields = split_on(lines[static_cast<std::size_t>(i) + 1], '\t');
        // Twelve copied fields plus distance, m/s and mph.
        ASSERT_EQ(fields.size(), 15u);
        std::string first12;
        // The first twelve fields are rejoined with tabs to compare them as one string.
        for (int k = 0; k < 12; ++k) first12 += (k ? "\t" : "") + fields[static_cast<std::size_t>(k)];
        EXPECT_EQ(first12, fixed[i]);
        // The last row has no following fix, so its expected distance is 0.
        const double km = i < 2 ? law_of_cosines_km(lon[i], lat[i], lon[i + 1], lat[i + 1]) : 0.0;
        // A zero time step expects a speed of 0 rather than a division.
        const double per_s = dt[i] > 0 ? km / dt[i] : 0.0;
        // Kilometres become metres, and km/s becomes m/s.
        EXPECT_NEAR(std::strtod(fields[12].c_str(), nullptr), km * 1000, near8(km * 1000));
        EXPECT_NEAR(std::strtod(fields[13].c_str(), nullptr), per_s * 1000, near8(per_s * 1000));
        // Miles of 1.609344 km.
        EXPECT_NEAR(std::strtod(fields[14].c_str(), nullptr), per_s * 3600 / 1.609344, near8(per_s * 3600 / 1.609344));
    }
    // Fix 0 moves with no time passed: its speeds are 0, not infinite.
    EXPECT_GT(std::strtod(split_on(lines[1], '\t')[12].c_str(), nullptr), 10.0);
    // Searches the whole text for any infinity or NaN spelling in either case.
    for (const char* bad : {"inf", "nan", "INF", "NAN"}) EXPECT_EQ(gps_export_txt(f, 3).find(bad), std::string::npos) << bad;
}

TEST(GpsFileTexts, DayCounterRisesWhenTheHourFalls) {
    GpsFixes f = raw_fixes({"235959" "012" "51" "301234" "N" "001" "154321" "W" "A" "7" "01234" "0",
                            "000009" "012" "51" "302234" "N" "001" "154321" "W" "A" "7" "01234" "0"});
    // The date the load gives undated fixes must not show in the day counter.
    date_undated_fixes(f, {2016, 8, 5});
    const auto lines = lines_of(gps_export_txt(f, 2));
    ASSERT_EQ(lines.size(), 3u);
    // 235959 is shown with day 0. The next record's hour falls from 23 to 0, so its day field
    // becomes 1.
    EXPECT_EQ(split_on(lines[1], '\t')[0], "0:23:59:59");
    EXPECT_EQ(split_on(lines[2], '\t')[0], "1:00:00:09");
}

// For fixes read from csv text, both of these exports come back empty, and the file-writing test
// below relies on that.
TEST(GpsFileTexts, TextSourcesWriteNeitherTxtNorRaw) {
    const GpsFixes f = csv_fixes(kCsvTrack);
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(gps_export_txt(f, 3), "");
    EXPECT_EQ(gps_export_raw(f, 3), "");
}

// Re-exporting gives the image byte for byte, count header included.
TEST(GpsFileTexts, RawReexportIsByteIdentical) {
    const std::string bytes = raw_file(kRecords);
    EXPECT_EQ(gps_export_raw(raw_fixes(kRecords), 3), bytes);
    // A count past the fixes held writes the fixes held.
    EXPECT_EQ(gps_export_raw(raw_fixes(kRecords), 99), bytes);
    // A count of 2 rewrites the header count as 2 and drops the third record.
    EXPECT_EQ(gps_export_raw(raw_fixes(kRecords), 2), raw_file({kRecords[0], kRecords[1]}));
}

TEST(GpsFileTexts, CsvGoldenOfACsvTrack) {
    EXPECT_EQ(gps_export_csv(csv_fixes(kCsvTrack), 3),
              "Date,Day:Hr:Min:Sec,Latitude,Longitude,Height m\n"
              "05/8/2016,09:05:03,-33.912346,151.23457,12.5\n"
              "05/8/2016,09:05:13,-33.913346,151.23557,13.25\n"
              "06/8/2016,00:00:01,-33.914346,151.23657,-2\n");
}

TEST(GpsFileTexts, CsvReimportsToEightSignificantDigits) {
    const GpsFixes original = csv_fixes(kCsvTrack);
    const GpsFixes again = csv_fixes(gps_export_csv(original, 3));
    ASSERT_EQ(again.size(), original.size());
    for (std::size_t i = 0; i < original.size(); ++i) {
        SCOPED_TRACE(i);
        // A relative bound of 5e-8 allows about 1.7e-6 at latitude 33.9, which is above the
        // half-unit rounding error of 5e-7 in the eighth digit.
        EXPECT_NEAR(again.latitude[i], original.latitude[i], std::abs(original.latitude[i]) * 5e-8);
        EXPECT_NEAR(again.longitude[i], original.longitude[i], std::abs(original.longitude[i]) * 5e-8);
        EXPECT_NEAR(again.altitude[i], original.altitude[i], std::abs(original.altitude[i]) * 5e-8);
        // Times and dates must survive the round trip exactly.
        EXPECT_EQ(again.accum_time[i], original.accum_time[i]);
        EXPECT_EQ(again.day[i], original.day[i]);
        EXPECT_EQ(again.month[i], original.month[i]);
        EXPECT_EQ(again.year[i], original.year[i]);
    }
    // Python's csv module sees the same five columns.
    TempFolder folder{"zark_gps_files"};
    ASSERT_TRUE(write_text_file(folder / "t.csv", gps_export_csv(original, 3)));
    // The script reads the file in the comma dialect and prints each row's fields joined by 0x1f.
    const auto rows = lines_of(run(std::string("/usr/bin/python3 ") + ZARK_SOURCE_DIR + "/tests/reference/csv_rows.py '" +
                                   (folder / "t.csv").string() + "' comma"));
    // The header plus three data rows.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(split_on(rows[1], '\x1f'), (std::vector<std::string>{"05/8/2016", "09:05:03", "-33.912346", "151.23457", "12.5"}));
}

TEST(GpsFileTexts, KmlParsesWithTheTrackInLonLatAltOrder) {
    struct Case {
        const char* name;
        GpsFixes fixes;
        int count;
        std::vector<std::string> coords;
    };
    // For the records, 51° 30.1234' N becomes 51.5020567 and 1° 15.4321' W becomes -1.25720167.
    // Coordinates run longitude, latitude, altitude.
    const Case cases[] = {
        {"csv track", csv_fixes(kCsvTrack), 3,
         {"c 151.234568,-33.9123457,12.5", "c 151.235568,-33.9133457,13.25", "c 151.236568,-33.9143457,-2"}},
        {"records", raw_fixes(kRecords), 3,
         {"c -1.25720167,51.5020567,123.4", "c -1.25720167,51.5037233,124", "c -1.25553500,51.5053900,125.1"}},
        // A record with no hemisphere letters is left out.
        {"no hemisphere", raw_fixes({kRecords[0], "120020" "009" "51" "303234" "X" "001" "153321" "W" "A" "8" "01251" "0"}),
         2, {"c -1.25720167,51.5020567,123.4"}},
        {"zero fixes", GpsFixes{}, 0, {}},
        {"count 0 of three", csv_fixes(kCsvTrack), 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The parsed lines are "ns" with the namespace, "name" with the placemark name, then one
        // "c lon,lat,alt" line for each coordinate.
        const auto parsed = kml_as_parsed(gps_export_kml(c.fixes, c.count));
        // The namespace and name lines must be there even when there are no coordinates.
        ASSERT_GE(parsed.size(), 2u);
        EXPECT_EQ(parsed[0], std::string("ns ") + kKml21Namespace);
        EXPECT_EQ(parsed[1], "name ge_plot");
        const std::vector<std::string> coords(parsed.begin() + 2, parsed.end());
        ASSERT_EQ(coords.size(), c.coords.size());
        for (std::size_t k = 0; k < coords.size(); ++k) {
            // Compare as numbers: 9 significant digits each.
            const auto got = split_on(coords[k].substr(2), ','), want = split_on(c.coords[k].substr(2), ',');
            ASSERT_EQ(got.size(), 3u);
            for (int j = 0; j < 3; ++j) {
                const double w = std::strtod(want[static_cast<std::size_t>(j)].c_str(), nullptr);
                EXPECT_NEAR(std::strtod(got[static_cast<std::size_t>(j)].c_str(), nullptr), w, std::abs(w) * 1e-8) << coords[k];
            }
        }
    }
}

TEST(GpsFileTexts, KmlFrameLinesInOrder) {
    // With no fixes, the coordinates element is empty and only the frame lines remain.
    const auto lines = lines_of(gps_export_kml(GpsFixes{}, 0));
    const std::vector<std::string> expected = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", std::string("<kml xmlns=\"") + kKml21Namespace + "\">",
        "<Document>", "<name>", "xxxxxxxxxxxxx", "</name>", "<Placemark id=\"plot\">", "<name>", "ge_plot", "</name>",
        "<visibility>", "1", "</visibility>", "<description>", "<![CDATA[]]>", "</description>", "<Style>",
        "<LineStyle>", "<color>", "ffffffff", "</color>", "<width>", "1.00", "</width>", "</LineStyle>", "</Style>",
        "<LineString id=\"poly_plot\">", "<extrude>0</extrude>", "<tessellate>1</tessellate>",
        "<altitudeMode>absolute</altitudeMode>", "<coordinates>", "</coordinates>", "</LineString>", "</Placemark>",
        "</Document>", "</kml>"};
    EXPECT_EQ(lines, expected);
}

// The box text is held to the range 0..held. Negative numbers, non-numbers and empty text give 0,
// and a value past int range gives held, so "99999999999999" with 3 held gives 3.
TEST(GpsFileTexts, CountBoxIsClampedToTheFixesHeld) {
    struct Case {
        const char* text;
        int held, expected;
    };
    for (const Case& c : {Case{"3", 3, 3}, Case{"2", 3, 2}, Case{"18432", 3, 3}, Case{"-4", 3, 0}, Case{"abc", 3, 0},
                          Case{"", 3, 0}, Case{"99999999999999", 3, 3}, Case{"5", 0, 0}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(gps_export_count(c.text, c.held), c.expected);
    }
}

class GpsFilesExport : public ::testing::Test {
protected:
    // Output folder, file stem "Run", suffix 4 and confirmations on. Three raw fixes go into the
    // shared GPS state that export_gps_datafiles and gps_fixes() read.
    void SetUp() override {
        store.set_text("textBox3", folder.path().string());
        store.set_text("split_filename", "Run");
        store.set_text("split_counter", "4");
        store.set_checked("confirms", true);
        install_gps_fixes(raw_fixes(kRecords));
        store.set_text("number_GPS", "3");
    }
    void TearDown() override {
        // The write limit is removed and the shared fixes cleared even when a test fails partway,
        // so neither leaks into later tests.
        set_file_write_limit_for_tests(-1, 0);
        clear_gps_fixes();
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& s : ui.of_kind("message")) out.push_back(s.text);
        return out;
    }
    TempFolder folder{"zark_gps_files"};
    ControlStore store{control_table(), polled_controls()};
    ScriptedUi ui;
};

TEST_F(GpsFilesExport, WritesTheFourFilesAndRaisesTheCounter) {
    // With true the suffix box is raised after a successful write. The false call in the next test
    // leaves it at 4.
    const GpsFilesOutcome out = export_gps_datafiles(ui, store, true);
    EXPECT_EQ(out.status, GpsFilesStatus::written);
    // Text files are named GPS_<stem>_data_<suffix>, and the raw file GPS_<stem>_raw_<suffix>.
    EXPECT_EQ(out.txt, folder / "GPS_Run_data_4.txt");
    EXPECT_EQ(out.csv, folder / "GPS_Run_data_4.csv");
    EXPECT_EQ(out.kml, folder / "GPS_Run_data_4.kml");
    EXPECT_EQ(out.raw, folder / "GPS_Run_raw_4.raw");
    const GpsFixes& f = gps_fixes();
    // Each file holds exactly what the matching export function gives for the installed fixes and
    // a count of 3.
    EXPECT_EQ(read_text_file_for_tests(out.txt), gps_export_txt(f, 3));
    EXPECT_EQ(read_text_file_for_tests(out.csv), gps_export_csv(f, 3));
    EXPECT_EQ(read_text_file_for_tests(out.kml), gps_export_kml(f, 3));
    EXPECT_EQ(read_text_file_for_tests(out.raw), raw_file(kRecords));
    EXPECT_EQ(messages(), std::vector<std::string>{kGpsFilesSavedMessage});
    EXPECT_EQ(store.text("split_counter"), "5");
    EXPECT_EQ(ui.of_kind("balloon").size(), 1u);
    // No temporary file is left beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 4);
}

TEST_F(GpsFilesExport, EditedCountBoxNeverOverrunsTheFixes) {
    // 18432 is held to the three fixes in memory.
    store.set_text("number_GPS", "18432");
    const GpsFilesOutcome out = export_gps_datafiles(ui, store, false);
    EXPECT_EQ(out.fixes, 3);
    EXPECT_EQ(read_text_file_for_tests(out.raw), raw_file(kRecords));
    EXPECT_EQ(store.text("split_counter"), "4");  // the plate's save keeps the suffix
}

TEST_F(GpsFilesExport, TextSourceWritesAnEmptyTxtAndNoRaw) {
    install_gps_fixes(csv_fixes(kCsvTrack));
    const GpsFilesOutcome out = export_gps_datafiles(ui, store, true);
    EXPECT_EQ(out.status, GpsFilesStatus::written);
    // No raw path is reported and no raw file exists, while the txt file is written empty.
    EXPECT_TRUE(out.raw.empty());
    EXPECT_EQ(read_text_file_for_tests(out.txt), "");
    EXPECT_FALSE(std::filesystem::exists(folder / "GPS_Run_raw_4.raw"));
}

TEST_F(GpsFilesExport, FailedWritesAreNeverReportedAsSaved) {
    struct Case {
        const char* name;
        bool folder_is_a_file;
        std::int64_t byte_limit;
    };
    // The cases are an output folder under a regular file, which cannot be created, and byte
    // limits of 10 and 400 that fail with ENOSPC partway through the csv and the kml.
    for (const Case& c : {Case{"folder under a file", true, -1}, Case{"disk fills in the csv", false, 10},
                          Case{"disk fills in the kml", false, 400}}) {
        SCOPED_TRACE(c.name);
        // A fresh scripted UI for each case keeps the message and balloon counts per case.
        ui = ScriptedUi{};
        store.set_text("split_counter", "4");
        if (c.folder_is_a_file) {
            ASSERT_TRUE(write_text_file(folder / "plain", "x"));
            store.set_text("textBox3", (folder / "plain" / "out").string());
        } else {
            store.set_text("textBox3", folder.path().string());
        }
        // The limit is set only around the call, so the checks below and the next case run without
        // it.
        set_file_write_limit_for_tests(c.byte_limit, ENOSPC);
        const GpsFilesOutcome out = export_gps_datafiles(ui, store, true);
        set_file_write_limit_for_tests(-1, 0);
        EXPECT_EQ(out.status, GpsFilesStatus::creation_failed);
        ASSERT_EQ(messages().size(), 1u);
        // rfind(prefix, 0) == 0 is a starts-with test; the message may carry more text after the
        // prefix.
        EXPECT_EQ(messages()[0].rfind(kFileCreationErrorMessage, 0), 0u) << messages()[0];
        EXPECT_TRUE(ui.of_kind("balloon").empty());
        // A failed export leaves the suffix where it was.
        EXPECT_EQ(store.text("split_counter"), "4");
        // Nothing half-written is left under the files' names.
        for (const char* name : {"GPS_Run_data_4.txt", "GPS_Run_data_4.csv", "GPS_Run_data_4.kml", "GPS_Run_raw_4.raw"})
            EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
    }
}

TEST_F(GpsFilesExport, ExistingFilesAreReplacedOnlyOnYes) {
    ASSERT_TRUE(write_text_file(folder / "GPS_Run_data_4.txt", "old"));
    // The first overwrite question is answered No, and the second call below answers Yes.
    ui.yes_no_answers = {false};
    EXPECT_EQ(export_gps_datafiles(ui, store, true).status, GpsFilesStatus::declined);
    EXPECT_EQ(read_text_file_for_tests(folder / "GPS_Run_data_4.txt"), "old");
    ASSERT_EQ(ui.of_kind("question").size(), 1u);
    // One question is asked for the set, naming the first file found.
    EXPECT_EQ(ui.of_kind("question")[0].text, "Overwrite existing gps files? (GPS_Run_data_4.txt, txt, kml, raw)");
    EXPECT_EQ(store.text("split_counter"), "4");
    ui.yes_no_answers = {true};
    EXPECT_EQ(export_gps_datafiles(ui, store, true).status, GpsFilesStatus::written);
    EXPECT_EQ(read_text_file_for_tests(folder / "GPS_Run_data_4.txt"), gps_export_txt(gps_fixes(), 3));
}

}  // namespace
}  // namespace zark
