/*
 * Exercises writing and reading the .tdo settings file through a fixture that loads a 400-point
 * recording as one split and resets the many globals a load touches. Export names the file from an
 * ExportNaming, asks before replacing a file, moves the counter on and reports failed writes
 * without leaving partial files. load_tdo_file refuses folders and oversized files before reading,
 * refuses text that does not parse, and asks before taking implausible values. It may then ask
 * about adjusting the date and time, the first file and an audio triggers file, and runs its
 * settings steps in a fixed order that settings_step_log records. A refused or cancelled load
 * leaves points, controls and the time table as they were. A second group covers the eight-line
 * by-day groups, where the last whole group counts.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "channels/pressure.h"
#include "channels/state.h"
#include "core/binary_io.h"
#include "core/channel_catalogue.h"
#include "core/export_naming.h"
#include "gps/state.h"
#include "import/state.h"
#include "import/time_base_correction.h"
#include "settings/con_gps_boxes.h"
#include "settings/state.h"
#include "settings/tdo_file.h"
#include "core/controls_record.h"
#include "settings/tdo_pending.h"
#include "support/block_file_generator.h"
#include "support/full_disk.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "../import/time_base_fixture.h"

namespace zark::test {
namespace {

// TimeBaseTest supplies the recording table and the table_time helper. Each test here writes into
// its own temporary folder.
class TdoFile : public TimeBaseTest {
protected:
    TempFolder folder{"zark_tdo"};

    // The load writes to these globals and they outlast each test, so each one is zeroed before
    // the recording is built.
    void SetUp() override {
        TimeBaseTest::SetUp();
        settings_step_log.clear();
        tdo_controls = TdoControls{};
        max_ellipse_x = max_ellipse_y = max_ellipse_z = 0;
        rotate_correct_whole = 0;
        full_timing_correction = 0;
        GPS_coords = 0;
        fly_wire_loaded = 0;
        audio_triggers_present = false;
        magxoff = magyoff = magzoff = 0;
        tdo_loaded = false;
        // A recording of 400 points, 10 per second, loaded as one split.
        fill_regular_table({2024, 3, 5, 7, 0, 0}, 40, 10);
        load_whole_table_as_split();
    }
    void TearDown() override {
        settings_step_log.clear();
        TimeBaseTest::TearDown();
    }

    // Three points at 07:00:10, 07:00:22 and 07:00:49 for events 5, 120 and 390, in rising event
    // and time order, with extrapolation only after the last point. The reversed cases below break
    // that order.
    static void three_points() {
        time_correction_points& p = time_Correction_Points;
        p.point_count = 3;
        const int events[] = {5, 120, 390};
        const int seconds[] = {10, 22, 49};
        for (int i = 0; i < 3; ++i) {
            p.point_event[i] = events[i];
            p.point_day[i] = 5;
            p.point_month[i] = 3;
            p.point_year[i] = 2024;
            p.point_hour[i] = 7;
            p.point_minute[i] = 0;
            p.point_second[i] = seconds[i];
        }
        p.extrapolate_after = true;
        full_timing_correction = 1;
    }

    // A failed write is only recorded, so a case still runs against whatever is on disk.
    std::filesystem::path write_text(const std::string& name, const std::string& text) {
        const auto path = folder / name;
        EXPECT_TRUE(write_file(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
        return path;
    }

    // Exports into the test folder with prefix seal and counter 1, and a successful export moves
    // the counter to 2. On failure an empty path comes back, so the caller's later checks fail
    // instead of crashing.
    std::filesystem::path export_now(ScriptedUi& ui) {
        ExportNaming naming{folder.path().string(), "seal", "1"};
        const auto path = export_tdo_file_actual(ui, naming, true);
        EXPECT_TRUE(path.has_value());
        EXPECT_EQ(naming.counter, "2");
        return path.value_or(std::filesystem::path{});
    }

    // The file's text with line `index` (from 0) replaced.
    static std::string with_line(const std::string& text, std::size_t index, const std::string& replacement) {
        // Lines are rejoined with LF, and a last line without a newline gains one. An index past
        // the last line changes nothing.
        std::istringstream in(text);
        std::string out, l;
        for (std::size_t i = 0; std::getline(in, l); ++i) out += (i == index ? replacement : l) + "\n";
        return out;
    }
};

// Everything is written, the globals are changed, and the file is read back, so every checked
// value must come from the file, not from memory.
TEST_F(TdoFile, RoundTripRestoresPointsLabelsAndOffsets) {
    three_points();
    channel_controls.acc_cor_x = "0.1";
    channel_controls.acc_cor_y = "-0.2";
    tdo_controls.geomag_offset_x_tb = "-312";
    tdo_controls.geomag_spd_offset_z_tb = "17";
    tdo_fly2_accz = -40;
    max_ellipse_y = 0.75;
    rotate_correct_x_val = 12.5;
    compass_3_neg_val = 1;
    mag_heading_combo1_val = 2;
    pressure_subtract_tb_val = 1013;
    main_controls().set_text("hour_offset", "-3");
    tdo_left_white_line_value = 77;
    ScriptedUi ui;
    const auto path = export_now(ui);
    const TdoValues written = collect_tdo_values();

    // Everything changes before the file is read back.
    time_Correction_Points = time_correction_points{};
    full_timing_correction = 0;
    channel_controls = ChannelControls{};
    tdo_controls = TdoControls{};
    tdo_fly2_accz = 0;
    max_ellipse_y = 0;
    rotate_correct_x_val = 0;
    compass_3_neg_val = -1;
    mag_heading_combo1_val = 0;
    pressure_subtract_tb_val = 0;
    main_controls().set_text("hour_offset", "0");

    ScriptedUi load_ui;
    load_ui.yes_no_answers = {false};  // do not adjust the date and time now
    ASSERT_TRUE(load_tdo_file(load_ui, main_controls(), path, true));
    const time_correction_points& p = time_Correction_Points;
    ASSERT_EQ(p.point_count, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p.point_event[i], written.points.point_event[i]);
        EXPECT_EQ(p.point_second[i], written.points.point_second[i]);
        EXPECT_EQ(p.point_day[i], 5);
        EXPECT_EQ(p.point_year[i], 2024);
    }
    // A label is the event, then the date as two-digit day and month and the year, then the time.
    EXPECT_EQ(p.point_label[0], "5 05/03/2024 07:00:10");
    EXPECT_EQ(p.point_label[2], "390 05/03/2024 07:00:49");
    EXPECT_FALSE(p.extrapolate_before);
    EXPECT_TRUE(p.extrapolate_after);
    EXPECT_EQ(channel_controls.acc_cor_x, "0.1");
    // Offsets of 0.1 and -0.2 come back as slider positions 350 and 50, following the mapping
    // tested in AccelerometerOffsetSliderPositions.
    EXPECT_EQ(channel_controls.accx_offset_slider, 350);
    EXPECT_EQ(channel_controls.accy_offset_slider, 50);
    EXPECT_EQ(tdo_controls.geomag_offset_x_tb, "-312");
    // Loading the box text also sets magxoff.
    EXPECT_EQ(magxoff, -312);
    EXPECT_EQ(tdo_controls.geomag_spd_offset_z_tb, "17");
    EXPECT_EQ(tdo_fly2_accz, -40);
    EXPECT_DOUBLE_EQ(max_ellipse_y, 0.75);
    EXPECT_DOUBLE_EQ(rotate_correct_x_val, 12.5);
    EXPECT_EQ(compass_3_neg_val, 1);
    EXPECT_EQ(mag_heading_combo1_val, 2);
    EXPECT_EQ(pressure_subtract_tb_val, 1013);
    EXPECT_EQ(time_date_controls.hour_offset, "-3");
    EXPECT_EQ(tdo_left_white_line_value, 77);
    EXPECT_TRUE(tdo_loaded);
    EXPECT_FALSE(loading_tdo);
    // The points re-timed the recording: 12 s over 115 points from point 5.
    EXPECT_EQ(table_time(120), (calendar::DateTime{2024, 3, 5, 7, 0, 22}));
    // Event 62 lies 57 points past event 5, which is 57 × 12/115 ≈ 5.95 s after 07:00:10, and its
    // time reads 07:00:15 in whole seconds.
    EXPECT_EQ(table_time(5 + 115 / 2), (calendar::DateTime{2024, 3, 5, 7, 0, 15}));
    EXPECT_EQ(load_ui.of_kind("message").back().text.rfind("TDO file loaded.", 0), 0u);
}

TEST_F(TdoFile, LoadWritesTheAudioTriggersFileWhenAskedTo) {
    ScriptedUi ui;
    const auto path = export_now(ui);
    main_controls().set_text("textBox3", folder.path().string());
    main_controls().set_text("split_filename", "seal");
    main_controls().set_text("split_counter", "7");
    audio_triggers_present = true;
    // Trigger points 2 and then 0 are written in this list order, not sorted.
    audio_triggers = {2, 0};
    ScriptedUi load_ui;
    load_ui.yes_no_answers = {false, true};  // no date change; the triggers file wanted
    ASSERT_TRUE(load_tdo_file(load_ui, main_controls(), path, true));
    // The file's lines are the calendar of the two trigger points, in list order.
    auto line = [](std::int64_t i) {
        const DayValues v = day_counter_info.values(i);
        return std::to_string(v[kPlaneDay] / 10) + std::to_string(v[kPlaneDay] % 10) + "/" +
               std::to_string(v[kPlaneMonth]) + "/" + std::to_string(2000 + v[kPlaneYear]) + "," +
               std::to_string(v[kPlaneHour] / 10) + std::to_string(v[kPlaneHour] % 10) + ":" +
               std::to_string(v[kPlaneMinute]) + ":" + std::to_string(v[kPlaneSecond] / 10) +
               std::to_string(v[kPlaneSecond] % 10) + "\r\n";
    };
    std::ifstream in(folder / "seal_audio_triggers_7.csv", std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, line(2) + line(0));
    // Writing the triggers file moves the split counter from 7 to 8. The file's name joins the
    // prefix, "_audio_triggers_" and the old counter.
    EXPECT_EQ(main_controls().text("split_counter"), "8");
    EXPECT_EQ(load_ui.of_kind("question").at(1).text, "Create audio triggers file?");
    audio_triggers_present = false;
    audio_triggers.clear();
}

// A dialog answer of nothing returns false before anything is read: no message, no step run, and
// the day table equal to its copy.
TEST_F(TdoFile, CancelledDialogChangesNothing) {
    three_points();
    const DayCounterTable table = day_counter_info;
    ScriptedUi ui;
    ui.file_answers = {std::nullopt};
    EXPECT_FALSE(load_tdo_actual(ui, main_controls(), true));
    ASSERT_EQ(ui.file_requests.size(), 1u);
    EXPECT_EQ(ui.file_requests[0].filter, "TDO files (*.tdo)|*.tdo");
    EXPECT_EQ(time_Correction_Points.point_count, 3);
    EXPECT_EQ(day_counter_info, table);
    EXPECT_TRUE(ui.of_kind("message").empty());
    EXPECT_TRUE(settings_step_log.empty());
    EXPECT_TRUE(ui.on_top);  // back to the stay-on-top setting
}

TEST_F(TdoFile, BadFilesAreRefusedWithAMessageAndChangeNothing) {
    three_points();
    ScriptedUi ui;
    const std::string good = format_tdo(collect_tdo_values());
    // Lines: 0..10 settings, 11 the count, 12..14 the points, 15 extrapolation.
    const std::string oversized = with_line(good, 11, "101");
    // A count of two thousand million is refused just as 101 is.
    const std::string huge = with_line(good, 11, "2000000000");
    const std::string reversed = with_line(with_line(good, 12, "120,5,3,2024,7,0,22"), 13, "5,5,3,2024,7,0,10");
    const std::string earlier_time = with_line(good, 13, "120,5,3,2024,7,0,9");
    const std::string not_a_number = with_line(good, 2, "0.1,zero,0,0,0,0,0,0,0,0,0,0,0,0,0");
    // Cutting at "390," leaves the count saying 3 with only two points.
    const std::string truncated = good.substr(0, good.find("390,"));
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {{"more than 100 points", oversized},  {"a count of two thousand million", huge},
                          {"reversed data points", reversed},   {"reversed times", earlier_time},
                          {"a value that is not a number", not_a_number}, {"a truncated file", truncated},
                          {"an empty file", ""}, {"one byte", "7"},
                          {"random bytes", [] {
                               const auto noise = random_bytes(4000, 41);
                               return std::string(noise.begin(), noise.end());
                           }()}};
    // A label and an offset set only in memory must survive every refused load, which shows
    // nothing was partly applied.
    time_Correction_Points.point_label[0] = "kept";
    channel_controls.acc_cor_x = "0.05";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = write_text("bad.tdo", c.text);
        ScriptedUi load_ui;
        EXPECT_FALSE(load_tdo_file(load_ui, main_controls(), path, true));
        ASSERT_EQ(load_ui.of_kind("message").size(), 1u);
        EXPECT_NE(load_ui.of_kind("message")[0].text.find("TDO file not loaded"), std::string::npos);
        EXPECT_EQ(time_Correction_Points.point_count, 3);
        EXPECT_EQ(time_Correction_Points.point_event[1], 120);
        EXPECT_EQ(time_Correction_Points.point_label[0], "kept");
        EXPECT_EQ(channel_controls.acc_cor_x, "0.05");
        EXPECT_TRUE(settings_step_log.empty());
    }
    // What is not a file of a .tdo's size is refused before it is read.
    const auto sparse = write_text("sparse.tdo", "");
    std::filesystem::resize_file(sparse, std::uint64_t{8} << 30);
    std::filesystem::create_directory(folder.path() / "folder.tdo");
    const std::pair<std::filesystem::path, std::string> unread[] = {
        {folder.path() / "folder.tdo", "It is a folder, not a file."},
        {sparse, "It holds 8589934592 bytes; a file of this kind holds at most " + std::to_string(kTdoMaxBytes) + "."},
    };
    for (const auto& [path, why] : unread) {
        SCOPED_TRACE(path.filename().string());
        ScriptedUi load_ui;
        EXPECT_FALSE(load_tdo_file(load_ui, main_controls(), path, true));
        ASSERT_EQ(load_ui.of_kind("message").size(), 1u);
        EXPECT_EQ(load_ui.of_kind("message")[0].text, "TDO file could not be read: " + path.string() + "\n" + why);
        EXPECT_EQ(time_Correction_Points.point_count, 3);
        EXPECT_TRUE(settings_step_log.empty());
    }
    // The same file with its lines ended by CR LF reads.
    std::string crlf;
    // Putting CR before each LF gives CR LF line ends, which parse_tdo accepts.
    for (char ch : good) {
        if (ch == '\n') crlf += '\r';
        crlf += ch;
    }
    EXPECT_TRUE(parse_tdo(crlf).values.has_value());
}

// Values far outside the int range are held to its limits: 1e30 becomes 2147483647 and -1e30
// becomes -2147483648. This shows in the magnetometer offsets, the white-line value, the time
// difference and the question text.
TEST_F(TdoFile, ExtremeStoredValuesAreHeldInRange) {
    main_controls().set_text("year_offset", "2024");
    main_controls().set_text("month_offset", "3");
    main_controls().set_text("day_offset", "5");
    tdo_time_adjust_mode = 1;  // white-line mode
    std::string text = format_tdo(collect_tdo_values());
    text = with_line(text, 1, "1,1e30,0,0,1e30,99,99,1e30");
    text = with_line(text, 2, "0,0,0,1e30,-1e30,0,0,0,0,0,0,0,0,0,0");
    text = with_line(text, 6, "-1e30");
    const auto path = write_text("extreme.tdo", text);
    ScriptedUi ui;
    ui.yes_no_answers = {true, true, false};  // take it, adjust the date and time, the first file
    ASSERT_TRUE(load_tdo_file(ui, main_controls(), path, true));
    EXPECT_EQ(ui.of_kind("question").at(0).text,
              "This TDO file does not look plausible:\n"
              "- its start date is 99/99/2147483647, not a date between 1990 and 2100\n"
              "- its time offset of 2147483647 h 0 min 0 s is more than a day\n"
              "Load it anyway?");
    EXPECT_EQ(magxoff, 2147483647);
    EXPECT_EQ(magyoff, -2147483648);
    EXPECT_EQ(tdo_left_white_line_value, 2147483647);
    EXPECT_EQ(analysis_controls.year_offset, "2127");  // the year box held to its range
    EXPECT_EQ(analysis_controls.month_offset, "12");
    EXPECT_EQ(tdo_time_difference_in_seconds, -2147483648LL);
    // Set from 31 Dec 2127 07:00:39 at the last point, then moved back 2^31 seconds.
    EXPECT_EQ(table_time(399), calendar::add_seconds({2127, 12, 31, 7, 0, 39}, -2147483648LL));
}

// A file that reads but cannot be a real one is loaded only when the user
// says so; No changes nothing and says nothing more.
TEST_F(TdoFile, ImplausibleFileIsLoadedOnlyOnYes) {
    // Each case breaks one value of a good file, and the question names that one problem between
    // the fixed first and last lines.
    three_points();
    const std::string good = format_tdo(collect_tdo_values());
    struct Case {
        const char* name;
        std::string text;
        std::string problem;
    };
    const Case cases[] = {
        {"year two thousand million", with_line(good, 1, "0,0,0,0,0,1,1,2000000000"),
         "its start date is 1/1/2000000000, not a date between 1990 and 2100"},
        {"99,999-hour offset", with_line(good, 1, "0,99999,0,0,0,1,1,2024"),
         "its time offset of 99999 h 0 min 0 s is more than a day"},
        {"correction point in 2120", with_line(good, 14, "390,5,3,2120,7,0,49"),
         "time correction point 3 is 5/3/2120 07:00:49, not a date and time between 1990 and 2100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = write_text("odd.tdo", c.text);
        channel_controls.acc_cor_x = "0.05";
        const DayCounterTable table = day_counter_info;
        ScriptedUi no;
        no.yes_no_answers = {false};
        // On No the load returns false: no message, the window back on top, and controls, day
        // table, step log and tdo_loaded unchanged.
        EXPECT_FALSE(load_tdo_file(no, main_controls(), path, true));
        ASSERT_EQ(no.of_kind("question").size(), 1u);
        EXPECT_EQ(no.of_kind("question")[0].text,
                  "This TDO file does not look plausible:\n- " + c.problem + "\nLoad it anyway?");
        EXPECT_EQ(no.of_kind("question")[0].caption, "Implausible file");
        EXPECT_TRUE(no.of_kind("message").empty());
        EXPECT_TRUE(no.on_top);
        EXPECT_EQ(channel_controls.acc_cor_x, "0.05");
        EXPECT_EQ(day_counter_info, table);
        EXPECT_TRUE(settings_step_log.empty());
        EXPECT_FALSE(tdo_loaded);

        ScriptedUi yes;
        yes.yes_no_answers = {true, false};  // take it; leave the date and time
        EXPECT_TRUE(load_tdo_file(yes, main_controls(), path, true));
        EXPECT_TRUE(tdo_loaded);
        EXPECT_EQ(yes.of_kind("message").back().caption, "");
        // The same file loads on Yes. tdo_loaded and the step log are then reset so the next case
        // starts clean.
        tdo_loaded = false;
        settings_step_log.clear();
    }
}

// Offsets within ±0.25 map linearly onto 0 to 500, with 250 at zero and 1000 positions per unit,
// so 0.1 gives 250 + 100 = 350. Offsets outside that range, such as 0.3 or -1.0, go to 250.
TEST_F(TdoFile, AccelerometerOffsetSliderPositions) {
    const std::pair<double, int> cases[] = {{0.1, 350}, {-0.2, 50}, {0.25, 500}, {-0.25, 0}, {0.3, 250}, {-1.0, 250}, {0.0, 250}};
    for (const auto& [offset, position] : cases) EXPECT_EQ(acc_offset_slider_position(offset), position) << offset;
}

// The stored pressure subtraction shows in its box and is taken off the
// pressure of the split in memory once: loading the same file again leaves it.
TEST_F(TdoFile, LoadTakesThePressureSubtractionOffTheSplitInMemoryOnce) {
    // Exported with 2.5, then memory is cleared and the pressures set to 500000 plus the index.
    // Each load shows 2.5 and leaves 250000 plus the index, so the second load does not take the
    // amount off again.
    pressure_subtract_tb_val = 2.5;
    ScriptedUi ui;
    const auto path = export_now(ui);
    pressure_subtract_tb_val = 0;
    pressure_subtract_applied = 0;
    main_controls().set_text("pressure_subtract_tb", "0");
    for (std::int64_t i = 0; i < target_events; ++i) graph_data.set(ch::pressure, i, 500000 + static_cast<int>(i));
    for (int load = 0; load < 2; ++load) {
        ScriptedUi load_ui;
        load_ui.yes_no_answers = {false};
        ASSERT_TRUE(load_tdo_file(load_ui, main_controls(), path, true));
        EXPECT_EQ(main_controls().text("pressure_subtract_tb"), "2.5");
        EXPECT_EQ(graph_data.at(ch::pressure, 0), 250000) << "load " << load;
        EXPECT_EQ(graph_data.at(ch::pressure, 9), 250009) << "load " << load;
    }
    pressure_subtract_tb_val = 0;
    pressure_subtract_applied = 0;
    main_controls().set_text("pressure_subtract_tb", "0");
}

// Every condition that enables an optional step is set up, so the log shows the whole sequence,
// and the order in expected is the order the load must run the steps.
TEST_F(TdoFile, LoadRunsItsStepsInOrder) {
    three_points();
    max_ellipse_z = 0.5;
    rotate_correct_whole = 1;
    subtract_decimal_seconds = 0;
    main_controls().set_text("hour_offset", "1");
    main_controls().set_text("minute_offset", "0");
    main_controls().set_text("second_offset", "0");
    tdo_time_adjust_mode = 0;  // an offset was applied in the offset mode
    main_controls().set_text("year_offset", "2024");
    main_controls().set_text("month_offset", "3");
    main_controls().set_text("day_offset", "5");
    ScriptedUi ui;
    const auto path = export_now(ui);
    GPS_coords = 12;
    fly_wire_loaded = 1;
    audio_triggers_present = true;
    raw = 1;  // a .raw recording keeps its magnetometer offsets
    magxoff = 9;
    ScriptedUi load_ui;
    // Adjust the date and time; the first file of a series; no audio triggers file.
    load_ui.yes_no_answers = {true, false, false};
    ASSERT_TRUE(load_tdo_file(load_ui, main_controls(), path, true));
    const std::vector<std::string> expected = {
        "ellipsoid_correction_other_splits", "opengl_rotate_selected_apply_whole_actual",
        "recalculate_global_timing",        "full_file_timing_hist",
        "set_start_date_actual",            "prepare_time_offset",
        "export_audio_triggers_timing",     "smooth_pressure",
        "calculate_mean_pressure",          "copy_old_mag_offsets_to_new",
        "copy_old_ellipsoid_values_to_new", "copy_orientation_settings_old_to_new",
        "sync_gps_button_actual",           "link_gps_data",
        "sync_total_gps",                   "do_geomag_offsets",
        "do_spd_mag_offsets",               "go_fly_accel_offset_set Fly1",
        "go_fly_accel_offset_set Fly2"};
    EXPECT_EQ(settings_step_log, expected);
    EXPECT_TRUE(ellipsoid_correction_required);
    EXPECT_EQ(main_controls().text("geomag_max_ellipse_z_tb"), "0.5") << "the page shows the file's ellipsoid";
    EXPECT_EQ(controls.ellipse_texts[5], "02048") << "and mirrors it into the view's panel";
    EXPECT_FALSE(loading_tdo_flag);
    // magxoff 9 moves into magxoff_pres and magxoff is reset to 0.
    EXPECT_EQ(magxoff_pres, 9) << "kept from before the whole-split rotation";
    EXPECT_EQ(magxoff, 0);
    EXPECT_EQ(gps_link_extremes, 1);
    EXPECT_TRUE(main_controls().checked("graph_gps_vel_cb")) << "the GPS velocity trace is shown";
    const auto questions = load_ui.of_kind("question");
    ASSERT_EQ(questions.size(), 3u);
    EXPECT_EQ(questions[0].text, "Mag and Acc offsets corrected; also adjust date and time? ");
    EXPECT_EQ(questions[2].text, "Create audio triggers file?");
    // The stored offset of one hour moved the re-timed recording on.
    EXPECT_EQ(table_time(120), (calendar::DateTime{2024, 3, 5, 8, 0, 22}));
    // The split's own time agrees with the table's.
    EXPECT_EQ(split_time(120), (calendar::DateTime{2024, 3, 5, 8, 0, 22}));
    ellipsoid_correction_required = false;
}

TEST_F(TdoFile, ExportAsksBeforeReplacingAndReportsAFailedWrite) {
    ScriptedUi ui;
    const auto path = export_now(ui);
    const std::string before = [&] {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    ScriptedUi again;
    again.yes_no_answers = {false};
    ExportNaming naming{folder.path().string(), "seal", "1"};
    channel_controls.acc_cor_z = "0.2";
    // No to replacing returns no path and leaves the file's bytes as they were, even though a
    // setting changed in memory.
    EXPECT_FALSE(export_tdo_file_actual(again, naming, true).has_value());
    EXPECT_EQ(again.of_kind("question")[0].text, "Overwrite existing file? " + path.string());
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);

    ScriptedUi failing;
    // A folder two levels deep that does not exist makes the write fail, and the message puts the
    // system's reason after the fixed text.
    ExportNaming nowhere{(folder / "missing" / "deeper").string(), "seal", "1"};
    EXPECT_FALSE(export_tdo_file_actual(failing, nowhere, true).has_value());
    ASSERT_EQ(failing.of_kind("message").size(), 1u);
    EXPECT_EQ(failing.of_kind("message")[0].text, "File creation error. Disk full?\nNo such file or directory");

    // "Yes" to replacing it, then the disk fills: the old file stays whole
    // and no partial file is left beside it.
    const auto names = test::names_in(folder.path());
    // Room for 0 bytes, 50 bytes and one byte less than the file makes the write fail at its
    // start, in the middle and at its last byte.
    for (const std::int64_t room : {std::int64_t{0}, std::int64_t{50}, static_cast<std::int64_t>(before.size()) - 1}) {
        SCOPED_TRACE(room);
        ScriptedUi full;
        full.yes_no_answers = {true};
        ExportNaming same{folder.path().string(), "seal", "1"};
        {
            // The block ends the full-disk condition before the kept file is read back.
            test::FullDisk disk(room);
            EXPECT_FALSE(export_tdo_file_actual(full, same, true).has_value());
        }
        ASSERT_EQ(full.of_kind("message").size(), 1u);
        EXPECT_EQ(full.of_kind("message")[0].text, "File creation error. Disk full?\nNo space left on device");
        std::ifstream kept(path);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), before);
        // An unchanged folder listing shows that no temporary or partial file was left.
        EXPECT_EQ(test::names_in(folder.path()), names);
    }
}

// Ground offset and water level each rebuild the GPS arrays, so restoring both logs the rebuild
// twice. A non-number ground offset reads as 0.
TEST_F(TdoFile, ControlsFileRebuildsGpsArraysAfterGroundOffsetAndWaterLevel) {
    ConGpsBoxes from_file;
    from_file.opengl_gps_rotate_x_tb = "15";
    from_file.opengl_gps_elevation_ground_offset_tb = "-25";
    from_file.opengl_gps_altitude_by_depth_and_land_water_level_tb = "3";
    from_file.opengl_gps_lighting_const_tb = "0.4";
    restore_con_gps_boxes(from_file);
    EXPECT_EQ(settings_step_log, (std::vector<std::string>{"create_gps_3d_array_data", "create_gps_3d_array_data"}));
    EXPECT_EQ(con_gps_boxes.opengl_gps_rotate_x_tb, "15");
    EXPECT_EQ(con_gps_boxes.opengl_gps_lighting_const_tb, "0.4");
    EXPECT_EQ(opengl_gps_elevation_ground_offset_tb_val, -25);
    from_file.opengl_gps_elevation_ground_offset_tb = "low";
    restore_con_gps_boxes(from_file);
    EXPECT_EQ(opengl_gps_elevation_ground_offset_tb_val, 0);
}

}  // namespace
}  // namespace zark::test

namespace zark::test {
namespace {

// One eight-line group of the by-day settings import.
std::string day_group(int flag, int hour, int start_point, int year, double acc_x, int time_difference) {
    return "3,1,0\n" + std::to_string(flag) + "," + std::to_string(hour) + ",6,7," + std::to_string(start_point) +
           ",9,10," + std::to_string(year) + "\n" + std::to_string(acc_x) +
           ",-0.02,0.3,1,2,3,4,5,6,7,8,9,10,11,12\n4096,8192,12288\n0,0,0\n2048,1024,1,0\n" +
           std::to_string(time_difference) + "\n0,0,0,0\n";
}

// Of several groups, the last one that is whole and numeric is used, and a broken later group
// falls back to the earlier one. A text with no whole group gives an error.
TEST_F(TdoFile, DayGroupsTheLastWholeGroupCounts) {
    const std::string a = day_group(0, 5, 1000, 2023, 0.01, 42);
    const std::string b = day_group(1, 8, 2000, 2021, -0.1, 7);
    struct Case {
        const char* name;
        std::string text;
        bool read;
        std::int64_t hour, start, year, difference;
    };
    const Case cases[] = {
        {"one group", a, true, 5, 1000, 2023, 42},
        {"two groups: the second", a + b, true, 8, 2000, 2021, 7},
        {"the second cut short: the first", a + b.substr(0, b.rfind("0,0,0,0\n")), true, 5, 1000, 2023, 42},
        {"the second holds a word: the first", a + with_line(b, 2, "x,y"), true, 5, 1000, 2023, 42},
        {"CR LF line ends", [&] {
             std::string t;
             for (char ch : b) t += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
             return t;
         }(), true, 8, 2000, 2021, 7},
        {"empty", "", false, 0, 0, 0, 0},
        {"a short line 3", with_line(a, 2, "1,2,3"), false, 0, 0, 0, 0},
        {"seven lines", a.substr(0, a.rfind("0,0,0,0\n")), false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TdoReadResult r = parse_tdo_day_groups(c.text);
        ASSERT_EQ(r.values.has_value(), c.read) << r.error;
        if (!c.read) {
            EXPECT_FALSE(r.error.empty());
            continue;
        }
        EXPECT_EQ(r.values->hour, c.hour);
        EXPECT_EQ(r.values->white_line_point, c.start);
        EXPECT_EQ(r.values->year, c.year);
        EXPECT_EQ(r.values->time_difference_seconds, c.difference);
    }
    // A file the program writes: its first eight lines are the group.
    const TdoReadResult own = parse_tdo_day_groups(format_tdo(collect_tdo_values()));
    ASSERT_TRUE(own.values.has_value()) << own.error;
    EXPECT_EQ(own.values->year, collect_tdo_values().year);
}

// Picking a file through the dialog fills the by-days boxes from the group, sets the offset
// sliders and ellipsoid values, takes the time difference and clears GPS_coords.
TEST_F(TdoFile, DayGroupFillsTheDialogAndTheOffsets) {
    ScriptedUi ui;
    ControlStore& c = main_controls();
    GPS_coords = 12;
    const auto path = write_text("days.tdo", day_group(0, 5, 1000, 2023, 0.01, 42));
    FileDialogResult answer;
    answer.paths = {path};
    ui.file_answers = {answer};
    ASSERT_TRUE(load_export_select_tdo(ui, c, true));
    ASSERT_EQ(ui.file_requests.size(), 1u);
    EXPECT_EQ(ui.file_requests[0].filter, "TDO files (*.tdo)|*.tdo");
    EXPECT_EQ(c.text("load_export_by_days_tdo_tb"), path.string());
    EXPECT_TRUE(c.checked("load_export_by_days_event_time_offset_cb")) << "a flag of 0 ticks \"Add time values\"";
    const std::pair<const char*, const char*> boxes[] = {
        {"load_export_by_days_hours_tb", "5"},  {"load_export_by_days_minutes_tb", "6"},
        {"load_export_by_days_seconds_tb", "7"}, {"load_export_by_days_event_start_tb", "1000"},
        {"load_export_by_days_days_tb", "9"},   {"load_export_by_days_months_tb", "10"},
        {"load_export_by_days_years_tb", "2023"}};
    for (const auto& [box, text] : boxes) EXPECT_EQ(c.text(box), text) << box;
    EXPECT_EQ(c.value("accx_offset_slider"), 260);  // 0.01 g
    EXPECT_EQ(c.value("accy_offset_slider"), 230);  // -0.02 g
    EXPECT_EQ(c.value("accz_offset_slider"), 250);  // 0.3 g lies outside +-0.25: 0
    EXPECT_DOUBLE_EQ(ellipsoid_maxx, 1.0);
    EXPECT_DOUBLE_EQ(ellipsoid_maxz, 3.0);
    EXPECT_DOUBLE_EQ(ellipsoid_ratio_xy, 0.5);
    EXPECT_EQ(tdo_time_difference_in_seconds, 42);
    EXPECT_EQ(GPS_coords, 0);

    // A flag of 1 unticks it; a file with no whole group changes nothing.
    const auto second = write_text("days2.tdo", day_group(1, 8, 2000, 2021, 0, 7));
    answer.paths = {second};
    ui.file_answers = {answer};
    ASSERT_TRUE(load_export_select_tdo(ui, c, true));
    EXPECT_FALSE(c.checked("load_export_by_days_event_time_offset_cb"));
    // A file with no whole group is refused with the usual message, and the boxes and time
    // difference keep the previous file's values.
    const auto bad = write_text("bad.tdo", "3,1,0\nnot,a,group\n");
    answer.paths = {bad};
    ui.file_answers = {answer};
    EXPECT_FALSE(load_export_select_tdo(ui, c, true));
    ASSERT_FALSE(ui.of_kind("message").empty());
    EXPECT_NE(ui.of_kind("message").back().text.find("TDO file not loaded"), std::string::npos);
    EXPECT_EQ(c.text("load_export_by_days_tdo_tb"), second.string());
    EXPECT_EQ(c.text("load_export_by_days_years_tb"), "2021");
    EXPECT_EQ(tdo_time_difference_in_seconds, 7);
}

}  // namespace
}  // namespace zark::test
