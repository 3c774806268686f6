// Command sector and structure codes of logger recordings.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "channels/state.h"
#include "core/control_store.h"
#include "import/logger_analysis.h"
#include "import/logger_header.h"
#include "import/state.h"
#include "import_test_support.h"
#include "support/scripted_ui.h"
#include "ui/control_table.h"

namespace zark {
namespace {

using Sector = std::array<std::uint8_t, 512>;

// Builds a 512-byte sector of zeros and copies each text to its byte offset in list order, so a
// later text overwrites an earlier one where they overlap. No terminating zero is copied; the zero
// bytes that follow end each text.
Sector sector_with(const std::vector<std::pair<int, std::string>>& texts) {
    Sector s{};
    for (const auto& [at, t] : texts) std::memcpy(s.data() + at, t.data(), t.size());
    return s;
}

// One row of the command-sector table: the texts to place, the record length and sensor flags that
// evaluate_command_sector must leave in the globals, and the rate text it must write.
struct CommandCase {
    const char* name;
    std::vector<std::pair<int, std::string>> texts;
    int byte_length;
    int acc, mag, tmp, prs, anlg, keller, speed;
    const char* freq;  // expected freq_det_val ("" = unchanged)
};

class CommandSector : public ::testing::TestWithParam<CommandCase> {
protected:
    // evaluate_command_sector writes globals, so each row starts from the reset state and cannot
    // see flags left by the row before.
    void SetUp() override { test::reset_import_globals(); }
};

TEST_P(CommandSector, LettersRateAndRecordLength) {
    const auto& c = GetParam();
    const Sector s = sector_with(c.texts);
    evaluate_command_sector(s);
    EXPECT_EQ(byte_length, c.byte_length);
    EXPECT_EQ(acc, c.acc);
    EXPECT_EQ(mag, c.mag);
    EXPECT_EQ(tmp, c.tmp);
    EXPECT_EQ(prs, c.prs);
    EXPECT_EQ(anlg, c.anlg);
    EXPECT_EQ(keller, c.keller);
    EXPECT_EQ(mag_speed_sensor, c.speed);
    EXPECT_EQ(analysis_controls.freq_det_val, c.freq);
}

// From the rows, the record length grows per sensor: A alone gives 11 and AM gives 17 ("man" row).
// AMT gives 19 and AMTP gives 23. G at absolute byte 4 adds 2 (AM--G gives 19). S adds 4 without D
// (A-----S gives 15), and 2 with D (A----DS gives 13). Rates 60 and 70 shorten the record and
// clear sensors even when the letters name them. A valid "A" plus digits at 108 overrides the rate
// at 9.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandSector,
    ::testing::Values(
        CommandCase{"AMTP_rate20", {{0, "AMTP"}, {9, "20"}}, 23, 1, 1, 1, 1, 0, 0, 0, "20"},
        CommandCase{"ManPrefixMovesLettersTo8", {{0, "man"}, {8, "AM"}}, 17, 1, 1, 0, 0, 0, 0, 0, ""},
        CommandCase{"ManPrefixIgnoresLettersAt0", {{0, "manTP"}}, 5, 0, 0, 0, 0, 0, 0, 0, ""},
        CommandCase{"CommaMovesLettersTo2", {{0, "x,AMT"}, {9, "40"}}, 19, 1, 1, 1, 0, 0, 0, 0, "40"},
        CommandCase{"GAtAbsolute4IsAnalogue", {{0, "AM--G"}}, 19, 1, 1, 0, 0, 1, 0, 0, ""},
        CommandCase{"GAtAbsolute4WithComma", {{0, "x,A-G"}}, 13, 1, 0, 0, 0, 1, 0, 0, ""},
        CommandCase{"XAtOriginPlus4", {{0, "x,A---X"}}, 13, 1, 0, 0, 0, 1, 0, 0, ""},
        CommandCase{"Rate60Gives19BytesAnd40", {{0, "AMTP"}, {9, "60"}}, 19, 1, 1, 0, 0, 0, 0, 0, "40"},
        CommandCase{"Rate90", {{0, "AM"}, {9, "90"}}, 19, 1, 1, 0, 0, 0, 0, 0, "160"},
        CommandCase{"Rate80", {{0, "AM"}, {9, "80"}}, 19, 1, 1, 0, 0, 0, 0, 0, "80"},
        CommandCase{"Rate70ClearsMag", {{0, "AMTP"}, {9, "70"}}, 13, 1, 0, 0, 0, 0, 0, 0, "800"},
        CommandCase{"RateWR", {{0, "A-TPX"}, {9, "WR"}}, 29, 1, 1, 0, 0, 0, 0, 0, ""},
        CommandCase{"RateWP", {{0, "A-TP"}, {9, "WP"}}, 37, 1, 0, 1, 1, 0, 0, 0, ""},
        CommandCase{"Rate05", {{0, "A"}, {9, "05"}}, 11, 1, 0, 0, 0, 0, 0, 0, "5"},
        CommandCase{"KellerAddsNoBytes", {{0, "AMTP-D"}}, 23, 1, 1, 1, 1, 0, 1, 0, ""},
        CommandCase{"SpeedWithoutKellerAdds4", {{0, "A-----S"}}, 15, 1, 0, 0, 0, 0, 0, 1, ""},
        CommandCase{"SpeedWithKellerAdds2", {{0, "A----DS"}}, 13, 1, 0, 0, 0, 0, 1, 1, ""},
        CommandCase{"RateInHzAt108Wins", {{0, "A"}, {9, "20"}, {108, "A123"}}, 11, 1, 0, 0, 0, 0, 0, 0, "123"},
        CommandCase{"NonsenseHzIgnored", {{0, "A"}, {9, "20"}, {108, "A1x3"}}, 11, 1, 0, 0, 0, 0, 0, 0, "20"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandSectorFlags, RangeGpsDutyAndCard) {
    struct Case {
        std::vector<std::pair<int, std::string>> texts;
        double range;
        int recovery, card, duty, on, off, issue3b_flag, gps_flag;
    };
    // Each row places codes at fixed offsets. R codes at 90 or 122 pick the range, and 122 wins
    // when both are present. Three "999" at 38, 43 and 48 set GPS recovery only when all three
    // match. "s" at 26, "S" at 86 and "G" at 6 set the card, issue3b and gps flags. "D" at 102
    // followed by four digits gives the on and off counts.
    const std::vector<Case> cases = {
        {{{90, "R08"}, {122, "R16"}}, 0.012, 0, 0, 0, 0, 0, 0, 0},  // byte 122 decides
        {{{90, "R04"}}, 0.002, 0, 0, 0, 0, 0, 0, 0},
        {{{122, "R02"}}, 0.001, 0, 0, 0, 0, 0, 0, 0},
        {{{90, "R99"}}, 0.012, 0, 0, 0, 0, 0, 0, 0},  // unknown code: default kept
        {{{38, "999"}, {43, "999"}, {48, "999"}}, 0.012, 1, 0, 0, 0, 0, 0, 0},
        {{{38, "999"}, {43, "999"}, {48, "998"}}, 0.012, 0, 0, 0, 0, 0, 0, 0},
        {{{26, "s"}, {86, "S"}, {6, "G"}}, 0.012, 0, 1, 0, 0, 0, 1, 1},
        {{{102, "D0304"}}, 0.012, 0, 0, 1, 3, 4, 0, 0},
        {{{102, "D03x4"}}, 0.012, 0, 0, 0, 0, 0, 0, 0},  // not digits: no duty cycle
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(k);
        // Each row resets first because evaluate_command_sector only sets what it finds. The 0.012
        // expected in rows without a known R code is the range that remains after the reset.
        test::reset_import_globals();
        evaluate_command_sector(sector_with(cases[k].texts));
        EXPECT_DOUBLE_EQ(g_range_coeff, cases[k].range);
        EXPECT_EQ(GPS_recovery, cases[k].recovery);
        EXPECT_EQ(thirty_two_gb_card, cases[k].card);
        EXPECT_EQ(daily_duty_cycle, cases[k].duty);
        EXPECT_EQ(daily_duty_cycle_on, cases[k].on);
        EXPECT_EQ(daily_duty_cycle_off, cases[k].off);
        EXPECT_EQ(issue3b, cases[k].issue3b_flag);
        EXPECT_EQ(gps, cases[k].gps_flag);
    }
}

// range_coefficient with a true second argument uses another table. An unknown code such as "12"
// gives exactly 0.0, whereas evaluate_command_sector keeps 0.012 for an unknown code.
TEST(CommandSectorFlags, SecondRangeTable) {
    EXPECT_DOUBLE_EQ(range_coefficient("02", true), 6.1e-05);
    EXPECT_DOUBLE_EQ(range_coefficient("16", true), 0.000732);
    EXPECT_DOUBLE_EQ(range_coefficient("08", false), 0.004);
    EXPECT_EQ(range_coefficient("12", false), 0.0);
}

// One structure-code row: a three-letter code at byte 494, a variant byte at 497, an optional 'C'
// at 448, and the record length left by an earlier command sector.
struct CodeCase {
    const char* name;
    const char* code;
    char variant;
    bool cut_mark;
    int preset_byte_length;
    int records;  // records per sector, 1 = record mode
    int issue3b_flag, issue3f_flag, keller_flag, chopped;
    int ratio;    // undersample_load_ratio
};

class StructureCode : public ::testing::TestWithParam<CodeCase> {
protected:
    void SetUp() override { test::reset_import_globals(); }
};

TEST_P(StructureCode, FlagsAndRecordsPerSector) {
    const auto& c = GetParam();
    // The record length is preset because evaluate_structure_code reads it: code 999 sets issue3b
    // with 19 bytes but not with 23.
    byte_length = c.preset_byte_length;
    Sector s{};
    std::memcpy(s.data() + 494, c.code, 3);
    s[497] = static_cast<std::uint8_t>(c.variant);
    if (c.cut_mark) s[448] = 'C';
    test::ScriptedUi ui;
    // One "no" is queued for any yes/no question the code asks; the ZBO and ZVO rows depend on it.
    ui.yes_no_answers = {false};
    evaluate_structure_code(s, "", ui);
    EXPECT_EQ(sector_records_per_block(), c.records);
    // Sector mode is expected exactly when a block holds more than one record.
    EXPECT_EQ(sector_mode_selected(), c.records > 1);
    EXPECT_EQ(issue3b, c.issue3b_flag);
    EXPECT_EQ(issue3f, c.issue3f_flag);
    EXPECT_EQ(keller, c.keller_flag);
    EXPECT_EQ(chopped_file, c.chopped);
    EXPECT_EQ(undersample_load_ratio, c.ratio);
}

// The cut mark sets chopped_file only for some codes: BVO, ZOI, VBQ and ZVR with variant 'X' give
// 1, while AAA and QQQ with the mark give 0. The variant byte alone separates the two ZVR rows,
// changing issue3b and chopped.
INSTANTIATE_TEST_SUITE_P(
    Table, StructureCode,
    ::testing::Values(CodeCase{"Code999With23Bytes", "999", 0, false, 23, 1, 0, 0, 0, 0, 1},
                      CodeCase{"Code999With19Bytes", "999", 0, false, 19, 1, 1, 0, 0, 0, 1},
                      CodeCase{"UnknownCodeKeepsRecordMode", "QQQ", 0, true, 23, 1, 0, 0, 0, 0, 1},
                      CodeCase{"MVR", "MVR", 0, true, 23, 37, 0, 0, 0, 0, 1},
                      CodeCase{"JQR", "JQR", 0, false, 23, 55, 0, 0, 1, 0, 1},
                      CodeCase{"JQO", "JQO", 0, false, 23, 23, 0, 0, 1, 0, 1},
                      CodeCase{"FW2", "FW2", 0, false, 23, 23, 0, 0, 0, 0, 23},
                      CodeCase{"BVOCut", "BVO", 0, true, 23, 54, 1, 1, 0, 1, 54},
                      CodeCase{"ZBOAnsweredNo", "ZBO", 0, false, 23, 38, 1, 1, 0, 0, 38},
                      CodeCase{"CVO", "CVO", 0, false, 23, 54, 0, 1, 0, 0, 1},
                      CodeCase{"ZOI", "ZOI", 0, true, 23, 47, 1, 1, 0, 1, 1},
                      CodeCase{"ZVY", "ZVY", 0, false, 23, 38, 1, 1, 0, 0, 1},
                      CodeCase{"ZVRVariantO", "ZVR", 'O', false, 23, 54, 0, 0, 0, 0, 54},
                      CodeCase{"ZVROtherVariant", "ZVR", 'X', true, 23, 54, 1, 0, 0, 1, 54},
                      CodeCase{"AAA", "AAA", 0, true, 23, 54, 0, 0, 0, 0, 54},
                      CodeCase{"ZJO", "ZJO", 0, false, 23, 52, 1, 1, 0, 0, 52},
                      CodeCase{"ZVOAnsweredNo", "ZVO", 0, false, 23, 54, 1, 1, 0, 0, 54},
                      CodeCase{"ZVJ", "ZVJ", 0, false, 23, 54, 1, 1, 0, 0, 54},
                      CodeCase{"VBQ", "VBQ", 0, true, 23, 43, 1, 0, 1, 1, 43}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs once for each answer to the single question. The "no" answer leaves 0.004, the value
// range_coefficient("08", false) gives, and "yes" gives 0.000244.
TEST(StructureCodeQuestion, KobbinAnswerDecidesRangeTable) {
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        test::reset_import_globals();
        evaluate_command_sector(sector_with({{0, "AM"}, {90, "R08"}}));
        Sector s{};
        std::memcpy(s.data() + 494, "ZBO", 3);
        test::ScriptedUi ui;
        ui.yes_no_answers = {yes};
        evaluate_structure_code(s, "08", ui);
        // ASSERT stops the iteration here, so the [0] below never indexes an empty list.
        ASSERT_EQ(ui.of_kind("question").size(), 1u);
        EXPECT_EQ(ui.of_kind("question")[0].text, "Kobbin Vantalog?");
        EXPECT_EQ(ui.of_kind("question")[0].caption, "Kobbin Vantalog?");
        EXPECT_EQ(acc_mag_32gb, 1);  // kept whatever the answer
        EXPECT_EQ(loading_kobbin_data_acc_mag, yes ? 1 : 0);
        EXPECT_DOUBLE_EQ(g_range_coeff, yes ? 0.000244 : 0.004);
    }
}

// The "S" at 86 sets issue3b, as in the flags table. AAA then clears it and sets range 0.01 from
// "16", without showing any dialog.
TEST(StructureCodeQuestion, AAASetsRangeAndClearsIssue3b) {
    test::reset_import_globals();
    evaluate_command_sector(sector_with({{0, "AM"}, {86, "S"}, {90, "R16"}}));
    ASSERT_EQ(issue3b, 1);
    Sector s{};
    std::memcpy(s.data() + 494, "AAA", 3);
    test::ScriptedUi ui;
    evaluate_structure_code(s, "16", ui);
    EXPECT_EQ(issue3b, 0);
    EXPECT_DOUBLE_EQ(g_range_coeff, 0.01);
    EXPECT_TRUE(ui.shown.empty());
}

// Which flag is set picks the calibration set. calc_pressure_mag_on_load reads eleven big-endian
// signed words from 470; issue3f reads little-endian words from 468.
TEST(Calibration, BmpSetsReadWithTheirByteOrder) {
    test::reset_import_globals();
    calc_pressure_mag_on_load = 1;  // BMP085 set, big-endian from 470
    Sector s{};
    const int set[11] = {408, -72, -14383, 32741, 32757, 23153, 6190, 4, -32768, -8711, 2868};
    for (int k = 0; k < 11; ++k) {
        // The high byte goes first. For example, -32768 becomes 0x8000 and is stored as 0x80 then
        // 0x00.
        s[470 + 2 * k] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(set[k]) >> 8);
        s[471 + 2 * k] = static_cast<std::uint8_t>(set[k]);
    }
    read_calibration_sets(s);
    EXPECT_EQ(pressure_AC1, 408);
    EXPECT_EQ(pressure_AC3, -14383);
    EXPECT_EQ(pressure_AC4, 32741);
    EXPECT_EQ(pressure_MB, -32768);
    EXPECT_EQ(pressure_MD, 2868);
    EXPECT_EQ(pressure_lAC4, 32741);
    EXPECT_TRUE(pressure_factory_values_good);

    // The reset keeps the first set's values and flags from carrying into the second check.
    test::reset_import_globals();
    issue3f = 1;  // BMP280 set, little-endian from 468
    Sector b{};
    b[468] = 0x70, b[469] = 0x6B;  // dig_T1 = 27504
    b[472] = 0x18, b[473] = 0xFC;  // dig_T3 = -1000
    b[474] = 0x7D, b[475] = 0x8E;  // dig_P1 = 36477
    // Low byte first: 0x70, 0x6B is 0x6B70 = 27504. 0xFC18 is read signed as -1000, and 0x8E7D
    // stays unsigned as 36477.
    read_calibration_sets(b);
    EXPECT_EQ(dig_T1, 27504);
    EXPECT_EQ(dig_T3, -1000);
    EXPECT_EQ(dig_P1, 36477);
    EXPECT_TRUE(pressure_factory_values_good);
}

}  // namespace
}  // namespace zark

namespace zark {
namespace {

TEST(StartPageButtons, SamplingRateAndKellerRange) {
    test::reset_import_globals();
    const int before = global_sampling_freq;
    ControlStore store{control_table(), polled_controls()};
    // While the scope lives, set_acc_sampled_frequency reads freq_det_val from this store, so
    // set_text here drives its input.
    const GivenControlsScope given(store);
    store.set_text("freq_det_val", "160");
    EXPECT_TRUE(set_acc_sampled_frequency());
    EXPECT_EQ(global_sampling_freq, 160);
    // Text that is not numeric makes the call return false and leaves the rate at 160.
    store.set_text("freq_det_val", "abc");
    EXPECT_FALSE(set_acc_sampled_frequency());
    EXPECT_EQ(global_sampling_freq, 160);
    // Restores the rate saved at the start so later tests see it unchanged.
    global_sampling_freq = before;

    struct Case {
        bool r100, r30, r10;
        int range;
    };
    // With no box ticked the range is 30. Of the ticked boxes, 10 wins over 30 and 100, and 30
    // wins over 100.
    const Case cases[] = {{false, false, false, 30}, {true, false, false, 100}, {true, true, false, 30},
                          {true, false, true, 10},   {false, true, true, 10}};
    for (const auto& c : cases) {
        // Zeroing the range and showing the panel before each call proves that the call itself
        // writes the range and hides the panel.
        keller_sensor_range = 0;
        analysis_controls.keller_depth_choice_panel_visible = true;
        keller_depth_choice_set(c.r100, c.r30, c.r10);
        EXPECT_EQ(keller_sensor_range, c.range);
        EXPECT_FALSE(analysis_controls.keller_depth_choice_panel_visible);
    }
    test::reset_import_globals();
}

}  // namespace
}  // namespace zark
