/*
 * Decodes the two 512-byte header sectors of a logger recording into the import globals.
 * reset_logger_flags must run first, then evaluate_command_sector reads sector 0 and returns the
 * range digits, which evaluate_structure_code uses with sector 1 to pick a second-table
 * coefficient for ZBO and CVO. The structure flags it sets then decide which calibration block
 * read_calibration_sets takes from sector 1 and which layout sector_records_per_block reports.
 * Every character test goes through at(), so bytes past the end of a short sector read as '\0' and
 * simply fail to match.
 */
#include "import/logger_header.h"

#include <algorithm>
#include <cstring>

#include "import/state.h"

namespace zark {

namespace {

// Bounds-checked read: any index at or past the end yields '\0', so header tests on a short span
// fail instead of reading out of range.
char at(std::span<const std::uint8_t> s, std::size_t i) { return i < s.size() ? static_cast<char>(s[i]) : '\0'; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Two decimal digits at i, or -1.
int two_digits(std::span<const std::uint8_t> s, std::size_t i) {
    // Example: characters '0','7' give 7; a non-digit, or a byte past the end, gives -1, which
    // callers treat as absent.
    const char a = at(s, i), b = at(s, i + 1);
    if (!is_digit(a) || !is_digit(b)) return -1;
    return (a - '0') * 10 + (b - '0');
}

bool text_at(std::span<const std::uint8_t> s, std::size_t i, std::string_view t) {
    // False when t would run past the end, so a short sector never matches.
    if (i + t.size() > s.size()) return false;
    return std::memcmp(s.data() + i, t.data(), t.size()) == 0;
}

// Unchecked big-endian reads; callers use them only after confirming a full 512-byte sector. Bytes
// 0x12,0x34 give 0x1234, and be16s of 0xFF,0xFE gives -2.
std::int16_t be16s(std::span<const std::uint8_t> s, std::size_t i) {
    return static_cast<std::int16_t>((s[i] << 8) | s[i + 1]);
}
std::uint16_t be16u(std::span<const std::uint8_t> s, std::size_t i) {
    return static_cast<std::uint16_t>((s[i] << 8) | s[i + 1]);
}
// Little-endian counterparts for the BMP280 block: bytes 0x34,0x12 give 0x1234.
std::int16_t le16s(std::span<const std::uint8_t> s, std::size_t i) {
    return static_cast<std::int16_t>(s[i] | (s[i + 1] << 8));
}
std::uint16_t le16u(std::span<const std::uint8_t> s, std::size_t i) {
    return static_cast<std::uint16_t>(s[i] | (s[i + 1] << 8));
}

// Resets only what evaluate_structure_code sets, so that function can start from a clean layout
// without undoing the command sector's flags; undersample_load_ratio returns to 1.
void clear_structure_flags() {
    chopped_file = 0;
    calc_pressure_on_load = calc_pressure_mag_on_load = calc_mini_pressure_on_load = 0;
    dual_keller = dual_keller_mag_acc = new_flywire_2 = 0;
    acc_mag_32gb = loading_kobbin_data_acc_mag = kobbin_acc_mag_temp_pressure_40130404 = 0;
    structure_type_ZOI = structure_type_ZVY = graphene_bendy_sensor = 0;
    kobbin_vantalog_dont_switch_mag_yz = digital_light_no_batt = pravik = 0;
    undersample_load_ratio = 1;
}

}  // namespace

// Must run before evaluate_command_sector. That function only adds to byte_length, which starts at
// 5 here, and many of its flags are set to 1 but never cleared. g_range_coeff gets 0.012, the
// first-table value for range code "16".
void reset_logger_flags() {
    dud_file = acc = mag = tmp = prs = anlg = gps = gps_transfer = ctr = 0;
    mag_speed_sensor = graphene_sensor = keller = 0;
    byte_length = 5;
    acc_mag_only = acc_only = f60 = fly_wire_loaded = fire_wire_tp = 0;
    thirty_two_gb_card = GPS_recovery = issue3b = issue3f = 0;
    daily_duty_cycle = daily_duty_cycle_on = daily_duty_cycle_off = 0;
    g_range_coeff = 0.012;
    clear_structure_flags();
}

// Example: a sector beginning "man" has its accelerometer letter at byte 8; one beginning "x,AMTP"
// has it at byte 2.
int sensor_letter_origin(std::span<const std::uint8_t> sector) {
    if (text_at(sector, 0, "man")) return 8;
    if (at(sector, 1) == ',') return 2;
    return 0;
}

// "08" gives 0.004 from the first table or 0.000244 from the second. Any other string gives 0,
// which callers take as leaving g_range_coeff unchanged.
double range_coefficient(std::string_view digits, bool second_table) {
    static constexpr std::string_view codes[] = {"02", "04", "08", "16"};
    static constexpr double first[] = {0.001, 0.002, 0.004, 0.012};
    static constexpr double second[] = {6.1e-05, 0.000122, 0.000244, 0.000732};
    for (int k = 0; k < 4; ++k)
        if (digits == codes[k]) return second_table ? second[k] : first[k];
    return 0.0;
}

std::string evaluate_command_sector(std::span<const std::uint8_t> s) {
    auto& ui = analysis_controls;
    const int o = sensor_letter_origin(s);
    // Letters add to byte_length: with the default 5, "AMTP" gives 5+6+6+2+4 = 23, and an X at
    // origin+4 makes it 25. A speed sensor adds 2, or 4 without a Keller 'D', because keller is
    // settled one step earlier.
    if (at(s, o) == 'A') acc = 1, byte_length += 6;
    if (at(s, o + 1) == 'M') mag = 1, byte_length += 6;
    if (at(s, o + 2) == 'T') tmp = 1, byte_length += 2;
    if (at(s, o + 3) == 'P') prs = 1, byte_length += 4;
    // The analogue channel is also switched on by a 'G' at absolute byte 4, whatever the origin.
    if (at(s, o + 4) == 'X' || at(s, 4) == 'G') anlg = 1, byte_length += 2;
    if (at(s, o + 4) == 'H') graphene_sensor = 1;
    if (at(s, o + 5) == 'D') {
        keller = 1;
        pressure_string = "Pressure bar";
    } else {
        keller = 0;
    }
    if (at(s, o + 6) == 'S') {
        mag_speed_sensor = 1;
        byte_length += 2;
        if (keller == 0) byte_length += 2;
    }
    // GPS is tested at absolute byte 6, not relative to the letter origin.
    if (at(s, 6) == 'G') gps = 1;

    // Rate code, tested in this order.
    const char r0 = at(s, 9), r1 = at(s, 10);
    auto code = [&](const char* c) { return r0 == c[0] && r1 == c[1]; };
    // These codes replace the byte_length built from the letters with a fixed record size and
    // clear some sensor flags. 90 sets the rate box to "160", 80 to "80" and 60 to "40". WR and WP
    // leave the rate box as it was.
    if (code("90") || code("80") || code("60")) {
        byte_length = 19;
        acc_mag_only = 1;
        tmp = prs = 0;
        if (code("60")) f60 = 1;
        ui.freq_det_val = code("90") ? "160" : code("80") ? "80" : "40";
    } else if (code("70")) {
        byte_length = 13;
        acc_only = 1;
        mag = tmp = prs = 0;
        ui.freq_det_val = "800";
    } else if (code("WR")) {
        byte_length = 29;
        mag = 1;
        fly_wire_loaded = 1;
        acc_only = tmp = prs = anlg = 0;
    } else if (code("WP")) {
        byte_length = 37;
        fly_wire_loaded = 1;
        fire_wire_tp = 1;
        acc_only = 0;
    } else if (code("40") || code("30") || code("20") || code("10")) {
        // Codes 40 to 10 copy their two characters, so "20" shows 20; an unrecognised code leaves
        // freq_det_val untouched.
        ui.freq_det_val = std::string{r0, r1};
    } else if (code("05")) {
        ui.freq_det_val = "5";
    }

    // Byte 26 as 's' or 'S' marks a 32 GB card. GPS_recovery needs "999" at each of bytes 38, 43
    // and 48.
    if (at(s, 26) == 's' || at(s, 26) == 'S') thirty_two_gb_card = 1;
    GPS_recovery = (text_at(s, 38, "999") && text_at(s, 43, "999") && text_at(s, 48, "999")) ? 1 : 0;
    if (at(s, 86) == 'S') issue3b = 1;

    // Both range fields, at bytes 90 and 122, are tried in order, so a known code at 122 wins.
    // Example: "R08" at 90 sets 0.004 and returns "08". An unknown code is ignored.
    std::string range_digits;
    for (std::size_t pos : {std::size_t{90}, std::size_t{122}}) {
        if (at(s, pos) != 'R') continue;
        const std::string d{at(s, pos + 1), at(s, pos + 2)};
        const double c = range_coefficient(d, false);
        if (c > 0) {
            g_range_coeff = c;
            range_digits = d;
        }
    }
    // Example: "D0618" gives on 6 and off 18. If either pair is not two digits, nothing is set.
    if (at(s, 102) == 'D') {
        const int on = two_digits(s, 103), off = two_digits(s, 105);
        if (on >= 0 && off >= 0) {
            daily_duty_cycle = 1;
            daily_duty_cycle_on = on;
            daily_duty_cycle_off = off;
        }
    }
    // An "A" plus three digits overrides the rate from the code: "A050" gives 0*100+5*10+0 = 50,
    // shown as "50".
    if (at(s, 108) == 'A' && is_digit(at(s, 109)) && is_digit(at(s, 110)) && is_digit(at(s, 111))) {
        const int hz = (at(s, 109) - '0') * 100 + (at(s, 110) - '0') * 10 + (at(s, 111) - '0');
        ui.freq_det_val = std::to_string(hz);
    }
    return range_digits;
}

std::optional<std::string> rate_code_problem(std::span<const std::uint8_t> s, std::string_view kept_rate) {
    // When bytes 108-111 give the rate, the code at 9-10 does not matter, so nothing is reported.
    if (at(s, 108) == 'A' && is_digit(at(s, 109)) && is_digit(at(s, 110)) && is_digit(at(s, 111))) return std::nullopt;
    const std::string code{at(s, 9), at(s, 10)};
    // A header without a rate code (blank or zero bytes) takes its rate from
    // elsewhere; a code written but not known is what gets asked about.
    for (char c : code)
        if (c <= ' ' || c > '~') return std::nullopt;
    // Only a fully printable code outside this list reaches the message. For example, "XY" with
    // kept_rate "40" ends with "(40 Hz, the rate of the file before, would be used)".
    for (const char* known : {"90", "80", "60", "70", "WR", "WP", "40", "30", "20", "10", "05"})
        if (code == known) return std::nullopt;
    const std::string kept = kept_rate.empty() ? std::string("no rate") : std::string(kept_rate) + " Hz";
    return "its rate code \"" + code + "\" is not one a logger header defines, so its rate is not known (" + kept +
           ", the rate of the file before, would be used)";
}

void evaluate_structure_code(std::span<const std::uint8_t> s, const std::string& range_digits, UiPort& ui) {
    // Flags are cleared before the size check, so a short header sector leaves every structure
    // flag at 0 and undersample_load_ratio at 1.
    clear_structure_flags();
    if (s.size() < kSectorBytes) return;
    // Three characters at bytes 494-496. Each branch below compares against a different literal,
    // so at most one runs, and several override command-sector flags such as tmp, prs,
    // acc_mag_only and issue3b.
    const std::string c{at(s, 494), at(s, 495), at(s, 496)};
    const bool cut_mark = at(s, 448) == 'C';
    // chopped_file is set only by codes that call cut, and only when byte 448 is 'C'.
    auto cut = [&] {
        if (cut_mark) chopped_file = 1;
    };
    // Second-table coefficient for the command sector's range digits, e.g. "16" gives 0.000732.
    // Without known digits it gives 0 and the first-table value stays.
    auto second_range = [&] {
        const double k = range_coefficient(range_digits, true);
        if (k > 0) g_range_coeff = k;
    };
    if (c == "999") {
        const int b = byte_length;
        // issue3b is set only for the listed record sizes, which include each fixed size a rate
        // code sets (13, 19, 29, 37).
        if (b == 13 || b == 17 || b == 19 || b == 25 || b == 29 || b == 37 || (b == 27 && mag_speed_sensor) ||
            (b == 30 && mag_speed_sensor && keller == 0))
            issue3b = 1;
    }
    if (c == "MVR") calc_pressure_on_load = 1;
    if (c == "JQR") {
        dual_keller = keller = 1;
        pressure_string = "Pressure bar";
    }
    if (c == "JQO") {
        dual_keller = dual_keller_mag_acc = keller = 1;
        pressure_string = "Pressure bar";
    }
    if (c == "FW2") new_flywire_2 = 1;
    if (c == "BVO") {
        calc_mini_pressure_on_load = issue3b = issue3f = tmp = prs = 1;
        acc_mag_only = 0;
        cut();
    }
    if (c == "ZBO") {
        issue3f = issue3b = acc_mag_32gb = 1;
        calc_pressure_on_load = calc_pressure_mag_on_load = acc_mag_only = tmp = prs = 0;
        // Only a yes switches on the Kobbin reading and the second range table; the cut mark is
        // honoured either way.
        if (ui.ask_yes_no("Kobbin Vantalog?", "Kobbin Vantalog?", MessageIcon::question)) {
            loading_kobbin_data_acc_mag = 1;
            second_range();
        }
        cut();
    }
    if (c == "CVO") {
        kobbin_acc_mag_temp_pressure_40130404 = issue3f = 1;
        second_range();
        cut();
    }
    if (c == "ZOI" || c == "ZVY") {
        issue3f = issue3b = 1;
        (c == "ZOI" ? structure_type_ZOI : structure_type_ZVY) = 1;
        calc_pressure_on_load = acc_mag_32gb = calc_pressure_mag_on_load = acc_mag_only = tmp = prs = 0;
        cut();
    }
    if (c == "ZVR") {
        calc_pressure_mag_on_load = tmp = prs = 1;
        // Byte 497 'O' clears issue3b and any other byte sets it; logger_command_strings reads the
        // same byte to tell the two ZVR builds apart.
        issue3b = at(s, 497) == 'O' ? 0 : 1;
        acc_mag_only = 0;
        cut();
    }
    if (c == "AAA") {
        calc_pressure_mag_on_load = tmp = prs = 1;
        // AAA forces 0.01 whatever the range code gave.
        g_range_coeff = 0.01;
        issue3b = acc_mag_only = 0;
    }
    if (c == "ZJO") {
        issue3f = issue3b = graphene_bendy_sensor = tmp = prs = 1;
        calc_pressure_on_load = acc_mag_32gb = calc_pressure_mag_on_load = acc_mag_only = 0;
        cut();
    }
    if (c == "ZVO") {
        issue3f = issue3b = calc_pressure_mag_on_load = tmp = prs = 1;
        acc_mag_only = 0;
        if (ui.ask_yes_no("Kobbin Vantalog?", "Kobbin Vantalog?", MessageIcon::question))
            kobbin_vantalog_dont_switch_mag_yz = 1;
        cut();
    }
    if (c == "ZVJ") {
        issue3f = issue3b = calc_pressure_mag_on_load = tmp = prs = digital_light_no_batt = 1;
        acc_mag_only = 0;
        cut();
    }
    if (c == "VBQ") {
        issue3b = tmp = prs = keller = pravik = 1;
        calc_pressure_mag_on_load = acc_mag_only = 0;
        pressure_string = "Pressure bar";
        cut();
    }
    // Rounding unit of window lengths, later flags winning.
    if (calc_pressure_mag_on_load || calc_mini_pressure_on_load) undersample_load_ratio = 54;
    if (graphene_bendy_sensor) undersample_load_ratio = 52;
    if (pravik) undersample_load_ratio = 43;
    if (acc_mag_32gb) undersample_load_ratio = 38;
    if (new_flywire_2) undersample_load_ratio = 23;
}

void read_calibration_sets(std::span<const std::uint8_t> s) {
    // A short sector returns before any read, so the unchecked reads at bytes 468-491 stay in
    // bounds and pressure_factory_values_good keeps its previous value.
    if (s.size() < kSectorBytes) return;
    bool bmp085 = false, bmp280 = false;
    // BMP085 block: eleven big-endian words at bytes 470-491, taken when calc_pressure_on_load is
    // set or calc_pressure_mag_on_load is set without issue3f. The l-prefixed copies get the same
    // values.
    if (calc_pressure_on_load || (calc_pressure_mag_on_load && !issue3f)) {
        bmp085 = true;
        pressure_AC1 = be16s(s, 470);
        pressure_AC2 = be16s(s, 472);
        pressure_AC3 = be16s(s, 474);
        pressure_AC4 = be16u(s, 476);
        pressure_AC5 = be16u(s, 478);
        pressure_AC6 = be16u(s, 480);
        pressure_B1 = be16s(s, 482);
        pressure_B2 = be16s(s, 484);
        pressure_MB = be16s(s, 486);
        pressure_MC = be16s(s, 488);
        pressure_MD = be16s(s, 490);
        pressure_lAC1 = pressure_AC1;
        pressure_lAC2 = pressure_AC2;
        pressure_lAC3 = pressure_AC3;
        pressure_lAC4 = pressure_AC4;
        pressure_lMB = pressure_MB;
        pressure_lMC = pressure_MC;
    }
    // Seven big-endian words at bytes 468-481. BVO, the only code setting this flag, also sets
    // issue3f, so the BMP280 block below is read from the same bytes too.
    if (calc_mini_pressure_on_load) {
        std::uint16_t* c[] = {&mini_pressure_C0, &mini_pressure_C1, &mini_pressure_C2, &mini_pressure_C3,
                              &mini_pressure_C4, &mini_pressure_C5, &mini_pressure_C6};
        for (int k = 0; k < 7; ++k) *c[k] = be16u(s, 468 + 2 * k);
    }
    // BMP280 block at bytes 468-491, little-endian, with T1 and P1 unsigned.
    if (issue3f || kobbin_acc_mag_temp_pressure_40130404) {
        bmp280 = true;
        dig_T1 = le16u(s, 468);
        dig_T2 = le16s(s, 470);
        dig_T3 = le16s(s, 472);
        dig_P1 = le16u(s, 474);
        std::int16_t* p[] = {&dig_P2, &dig_P3, &dig_P4, &dig_P5, &dig_P6, &dig_P7, &dig_P8, &dig_P9};
        for (int k = 0; k < 8; ++k) *p[k] = le16s(s, 476 + 2 * k);
    }
    // True only when a block that was read has a nonzero early constant; an all-zero block, or no
    // block read, gives false.
    pressure_factory_values_good =
        (bmp085 && (pressure_AC1 || pressure_AC2 || pressure_AC3 || pressure_AC4)) ||
        (bmp280 && (dig_T1 || dig_T2 || dig_T3));
}

bool sector_mode_selected() { return sector_records_per_block() > 1; }

// The first matching flag decides, e.g. dual Keller gives 23 with JQO and 55 with JQR. These
// counts can differ from undersample_load_ratio: CVO gives 54 here while its ratio stays 1.
int sector_records_per_block() {
    if (calc_pressure_on_load) return 37;
    if (dual_keller) return dual_keller_mag_acc ? 23 : 55;
    if (graphene_bendy_sensor) return 52;
    if (calc_pressure_mag_on_load || calc_mini_pressure_on_load || kobbin_acc_mag_temp_pressure_40130404) return 54;
    if (acc_mag_32gb) return 38;
    if (structure_type_ZOI) return 47;
    if (structure_type_ZVY) return 38;
    if (new_flywire_2) return 23;
    if (pravik) return 43;
    return 1;
}

LoggerCommandStrings logger_command_strings(std::span<const std::uint8_t> head) {
    LoggerCommandStrings out{"Command string: ", "Special characters: "};
    // Command characters stop at the first zero byte or at 512 bytes, whichever comes first.
    const std::size_t first = std::min<std::size_t>(head.size(), 512);
    for (std::size_t i = 0; i < first && head[i] != 0; ++i) out.command += static_cast<char>(head[i]);
    // The special text needs the second sector through byte 496 (1009 bytes); otherwise, or for a
    // structure code not named below, only the prefix is returned.
    if (head.size() < 512 + 497) return out;
    const std::string_view letters(reinterpret_cast<const char*>(head.data()) + 512 + 494, 3);
    if (letters == "ZBO") {
        out.special += "ZBO\r\nAccelerometer and Magnetometer only\r\nEfficient sector handling";
    } else if (letters == "ZVR") {
        out.special += "ZVR\r\nAccelerometer, Magnetometer, Temperature, Pressure at 40:13:4:4 sampling ratio\r\n";
        // Byte 497 is read only when present; 'O' names the BMP085 build, the same byte that
        // clears issue3b in evaluate_structure_code.
        const bool o = head.size() > 512 + 497 && head[512 + 497] == 'O';
        out.special += o ? "BMP085 Bosch pressure sensor, Acc ADXL345, Mag HMC5883L"
                         : "BMP180 Bosch pressure sensor, LSM303DLHC Acc/Mag";
    } else if (letters == "ZVO") {
        out.special += "ZVO\r\nAccelerometer, Magnetometer, Temperature, Pressure at 40:13:4:4 sampling ratio\r\n"
                       "BMP280 Bosch pressure sensor, LSM303DLHC Acc/Mag";
    } else if (letters == "VBQ") {
        out.special += "VBQ\r\nAccelerometer, Magnetometer, Speed Mag, Temperature, Pressure at 40:13:13:4:4 sampling "
                       "ratio\r\nKeller depth pressure sensor, LSM303DLHC Acc/Mag";
    }
    return out;
}

}  // namespace zark
