#include "import/logger_analysis.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

#include "core/split_geometry.h"
#include "core/text_number.h"
#include "channels/state.h"
#include "gps/state.h"
#include "import/file_cursor.h"
#include "import/logger_header.h"
#include "app/state.h"
#include "import/state.h"

namespace zark {

namespace {

constexpr int kPumpEvery = 50000;
constexpr int kGpsFixBytes = 36;
constexpr int kGpsFixesPerSector = 14;
constexpr int kGpsMaxFixes = 18432;
const char* const kAllocationMessage =
    "Please lower the number of events you are trying to load. Memory allocation error:  ";

// Second-byte offsets of the selected sector layout, rebuilt by each analysis.
std::vector<int> g_second_offsets;

void build_second_offsets() {
    g_second_offsets.clear();
    const int r = sector_records_per_block();
    if (r <= 1) return;
    int start = 12, base = 7, sec = 6;
    int (*extra_fn)(int) = [](int) { return 0; };
    if (calc_pressure_on_load) {
        base = 13, sec = 12;
        extra_fn = [](int k) { return (k == 5 || k == 24) ? 6 : 0; };
    } else if (dual_keller) {
        if (dual_keller_mag_acc) base = 21, sec = 6;
        else start = 13, base = 9, sec = 0;
    } else if (graphene_bendy_sensor) {
        extra_fn = [](int k) { return ((k + 1) % 4 == 0 && k < 51 ? 8 : 0) + ((k + 1) % 8 == 0 ? 6 : 0); };
    } else if (calc_pressure_mag_on_load || calc_mini_pressure_on_load || kobbin_acc_mag_temp_pressure_40130404) {
        extra_fn = [](int k) { return ((k + 1) % 4 == 0 ? 6 : 0) + ((k + 1) % 8 == 0 ? 6 : 0); };
    } else if (acc_mag_32gb) {
        base = 13, sec = 12;
    } else if (structure_type_ZOI) {
        base = 9;
        extra_fn = [](int k) { return (k % 4 == 0 && k <= 44) ? 6 : 0; };
    } else if (structure_type_ZVY) {
        base = 13;
    } else if (new_flywire_2) {
        base = 19;
        extra_fn = [](int k) { return k % 3 == 2 ? 6 : 0; };
    } else if (pravik) {
        extra_fn = [](int k) { return (k % 3 == 2 ? 12 : 0) + (k % 6 == 5 ? 4 : 0); };
    }
    int pos = start;
    for (int k = 0; k < r; ++k) {
        g_second_offsets.push_back(std::min(pos + sec, kSectorBytes - 1));
        pos += base + extra_fn(k);
    }
}

bool leap_year(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int month_length(int month, int year) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && leap_year(year)) return 29;
    return days[(month - 1 + 12) % 12];
}

std::string two(int v) { return std::to_string(v); }

// The time table writer of the second pass.
struct TimeTable {
    std::int64_t n = 0;
    std::int16_t* plane[6] = {};
    void bind() {
        for (int p = 0; p < 6; ++p) plane[p] = day_counter_info.data() + p * n;
    }
    void put(std::int64_t i, int day, int h, int m, int s) const {
        plane[0][i] = static_cast<std::int16_t>(day);
        plane[1][i] = static_cast<std::int16_t>(h);
        plane[2][i] = static_cast<std::int16_t>(m);
        plane[3][i] = static_cast<std::int16_t>(s);
    }
};

bool allocate_tables(std::int64_t n, UiPort& ui) {
    try {
        day_counter_info.assign(static_cast<std::size_t>(6 * n), 0);
    } catch (const std::bad_alloc&) {
        day_counter_info.clear();
        ui.show_message(std::string(kAllocationMessage) + "day counter", "", MessageIcon::error);
        return false;
    }
    try {
        marked_events_global.assign(static_cast<std::size_t>(n), 0);
    } catch (const std::bad_alloc&) {
        day_counter_info.clear();
        marked_events_global.clear();
        ui.show_message(std::string(kAllocationMessage) + "marked_events_global", "", MessageIcon::error);
        return false;
    }
    std::fill(day_counter_info.begin() + 4 * n, day_counter_info.begin() + 5 * n, std::int16_t{2});
    std::fill(day_counter_info.begin() + 5 * n, day_counter_info.end(), std::int16_t{17});
    max_number_of_events = n;
    return true;
}

// First pass result.
struct Count {
    std::int64_t units = 0;         // valid records or sectors
    std::int64_t end_offset = -1;   // file offset of the unit that ended the data (-1: end of file)
};

// Walks the records of record mode from byte 1024 a sector at a time (the
// records, then the tail), then record by record through a last sector that
// the file cuts short. `visit(record, file offset)` returns false to stop.
template <typename Visit>
void walk_records(FileCursor& f, int bl, Visit&& visit) {
    const int r = std::max(1, kSectorBytes / bl);
    f.seek(1024);
    while (true) {
        const std::int64_t at = f.position();
        if (const std::uint8_t* sec = f.take(kSectorBytes)) {
            for (int k = 0; k < r; ++k)
                if (!visit(sec + k * bl, at + k * bl)) return;
            continue;
        }
        f.seek(at);
        for (int k = 0; k < r; ++k) {
            const std::uint8_t* rec = f.take(bl);
            if (!rec || !visit(rec, at + k * bl)) return;
        }
        return;
    }
}

Count count_records(FileCursor& f, UiPort& ui) {
    Count c;
    const int bl = byte_length;
    const int t = record_time_position();
    std::uint8_t first = 0, last = 0;
    int prev_hour = -1, first_second = -1, counting_second = -1;
    bool rate_done = false;
    int pump = kPumpEvery;
    freq_ctr = 0;
    vl_day_counter = 0;
    walk_records(f, bl, [&](const std::uint8_t* rec, std::int64_t at) {
        if (c.units == 0) {
            first = rec[0];
            last = rec[bl - 1];
            if (first == 0 && last == 0) {
                dud_file = 1;
                return false;
            }
            start_sval = rec[t], start_mval = rec[t + 1], start_hval = rec[t + 2], start_dval = 0;
            first_second = rec[t];
        } else if (rec[0] != first || rec[bl - 1] != last) {
            c.end_offset = at;
            return false;
        }
        const int hour = rec[t + 2];
        if (hour < prev_hour) ++vl_day_counter;
        prev_hour = hour;
        if (!rate_done) {
            const int sec = rec[t];
            if (counting_second < 0) {
                if (sec != first_second) counting_second = sec, freq_ctr = 1;
            } else if (sec == counting_second) {
                ++freq_ctr;
            } else {
                rate_done = true;
            }
        }
        ++c.units;
        if (--pump == 0) {
            pump = kPumpEvery;
            analysis_controls.textBox4 = std::to_string(c.units);
            ui.pump_events();
        }
        return true;
    });
    if (dud_file) c.units = 0;
    if (!rate_done && counting_second < 0) freq_ctr = 0;
    return c;
}

Count count_sectors(FileCursor& f, UiPort& ui, int records_per_sector) {
    Count c;
    f.seek(1024);
    std::uint8_t m10 = 0, m11 = 0;
    int prev_hour = -1;
    bool triggers_on = true;
    int prev_511 = -1;
    vl_day_counter = 0;
    while (true) {
        const std::int64_t at = f.position();
        const std::uint8_t* s = f.take(kSectorBytes);
        if (!s) break;
        if (c.units == 0) {
            m10 = s[10], m11 = s[11];
            if (m10 == 0 && m11 == 0) {
                dud_file = 1;
                return c;
            }
            start_sval = s[0], start_mval = s[1], start_hval = s[2], start_dval = 0;
        } else if (s[10] != m10 || s[11] != m11) {
            c.end_offset = at;
            break;
        }
        if (c.units > 0 && s[2] < prev_hour) ++vl_day_counter;
        prev_hour = s[2];
        if (triggers_on) {
            const int b = s[511];
            if (b == 32 && prev_511 == 32) {
                triggers_on = false;
                audio_triggers.clear();
                audio_triggers_present = false;
            } else if (b > 1) {
                audio_triggers.push_back(static_cast<int>(c.units * records_per_sector));
                audio_triggers_present = true;
            }
            prev_511 = b;
        }
        ++c.units;
        if (c.units % kPumpEvery == 0) {
            analysis_controls.textBox4 = std::to_string(c.units * records_per_sector);
            ui.pump_events();
        }
    }
    return c;
}

// Second pass over record mode: each record's own time bytes.
void time_records(FileCursor& f, const TimeTable& tt, UiPort& ui) {
    const int bl = byte_length;
    const int t = record_time_position();
    int day = 1, prev_hour = -1, pump = kPumpEvery;
    std::int64_t i = 0;
    std::int16_t* const p0 = tt.plane[0];
    std::int16_t* const p1 = tt.plane[1];
    std::int16_t* const p2 = tt.plane[2];
    std::int16_t* const p3 = tt.plane[3];
    walk_records(f, bl, [&](const std::uint8_t* rec, std::int64_t) {
        if (i >= tt.n) return false;
        const int hour = rec[t + 2];
        if (hour < prev_hour) ++day;
        prev_hour = hour;
        p0[i] = static_cast<std::int16_t>(day);
        p1[i] = static_cast<std::int16_t>(hour);
        p2[i] = rec[t + 1];
        p3[i] = rec[t];
        ++i;
        if (--pump == 0) {
            pump = kPumpEvery;
            ui.pump_events();
        }
        return true;
    });
}

// Second pass over a sector layout: the header's time for the first record,
// then each record's second, carrying into minute, hour and day.
void time_sectors(FileCursor& f, const TimeTable& tt, std::int64_t sectors, UiPort& ui) {
    const auto offsets = sector_second_offsets();
    const int r = static_cast<int>(offsets.size());
    const bool calendar = acc_mag_32gb || new_flywire_2;
    int day = 1, month = 2, year = 2017;
    int hour = 0, minute = 0, running = 0, prev_hour = -1, pump = kPumpEvery;
    auto advance_day = [&] {
        ++day;
        if (calendar && day > month_length(month, year)) {
            day = 1;
            if (++month > 12) month = 1, ++year;
        }
    };
    f.seek(1024);
    std::int64_t i = 0;
    for (std::int64_t d = 0; d < sectors; ++d) {
        const std::uint8_t* s = f.take(kSectorBytes);
        if (!s) break;
        hour = s[2], minute = s[1], running = s[0];
        if (prev_hour == 23 && hour == 0) advance_day();
        for (int k = 0; k < r; ++k, ++i) {
            int sec = running;
            if (k > 0) {
                sec = s[offsets[k]];
                if (sec < running) {
                    if (++minute >= 60) {
                        minute = 0;
                        if (++hour >= 24) hour = 0, advance_day();
                    }
                    running = 0;
                } else {
                    running = sec;
                }
            }
            tt.put(i, day, hour, minute, sec);
            if (calendar) {
                tt.plane[4][i] = static_cast<std::int16_t>(month);
                tt.plane[5][i] = static_cast<std::int16_t>(year - 2000);
            }
            prev_hour = hour;
        }
        if ((pump -= r) <= 0) {
            pump = kPumpEvery;
            ui.pump_events();
        }
    }
}

// Reads the logger's GPS fixes from `start`: 14 fixes and 8 padding bytes per
// sector, at most 18432 fixes; a fix beginning "69" ends the list, and so does
// the end of the file.
void read_gps_area(FileCursor& f, std::int64_t start) {
    gps_array.clear();
    gpsblock.assign(kGpsFixBytes, 0);
    if (!f.seek(start)) return;
    for (int n = 0; n < kGpsMaxFixes; ++n) {
        const std::uint8_t* fix = f.take(kGpsFixBytes);
        if (!fix) break;
        if (fix[0] == '6' && fix[1] == '9') break;
        std::memcpy(gpsblock.data(), fix, kGpsFixBytes);
        std::array<std::uint8_t, kGpsFixBytes> a;
        std::memcpy(a.data(), fix, kGpsFixBytes);
        gps_array.push_back(a);
        if (n % kGpsFixesPerSector == kGpsFixesPerSector - 1 && !f.take(kSectorBytes - kGpsFixesPerSector * kGpsFixBytes))
            break;
    }
}

void set_date_offsets(int d, int m, int y) {
    analysis_controls.day_offset = std::to_string(d);
    analysis_controls.month_offset = std::to_string(m);
    analysis_controls.year_offset = std::to_string(y + 2000);
}

void final_steps() {
    if (gps_data_preloaded) gps = 1;
    if (keller) analysis_controls.keller_depth_choice_panel_visible = true;
    analysis_controls.convertnow_enabled = true;
    analysis_controls.interpolate_cb_visible = calc_pressure_mag_on_load || calc_mini_pressure_on_load ||
                                               structure_type_ZOI || graphene_bendy_sensor ||
                                               kobbin_acc_mag_temp_pressure_40130404 || new_flywire_2;
}

}  // namespace

int record_time_position() {
    if (fly_wire_loaded) return fire_wire_tp ? 33 : 25;
    int t = acc ? 7 : 1;
    if (mag) t += 6;
    if (tmp) t += 2;
    if (prs) t += 4;
    if (anlg) t += 2;
    if (mag_speed_sensor) t += keller ? 2 : 4;
    // Never past the record's own last time byte.
    return std::clamp(t, 1, std::max(1, byte_length - 4));
}

std::span<const int> sector_second_offsets() { return g_second_offsets; }

std::int64_t events_per_file_value() {
    const auto v = parse_integer(analysis_controls.eventsperfile);
    return (v && *v > 0) ? *v : 1000000;
}

void recalc_file_count() {
    const auto n = parse_integer(analysis_controls.textBox4);
    const std::int64_t points = (n && *n > 0) ? *n : 0;
    analysis_controls.xfiles = std::to_string(split_count(points, events_per_file_value()));
}

void derive_gps_fix_tables_noop() {}

AnalysisOutcome analyse_textfile(UiPort& ui) {
    auto& c = analysis_controls;
    reset_logger_flags();
    audio_triggers.clear();
    audio_triggers_present = false;
    freq_ctr = 0;
    start_dval = start_hval = start_mval = start_sval = 0;
    stop_dval = stop_hval = stop_mval = stop_sval = 0;
    FileCursor f;
    if (!f.open(c.textBox2)) {
        ui.show_message("Unable to open file", "", MessageIcon::none);
        final_steps();
        return AnalysisOutcome::unable_to_open;
    }
    if (f.size() < 2 * kSectorBytes) {
        ui.show_message("The file is too short to be a logger recording: it ends inside its two header sectors.",
                        "Incompatible file", MessageIcon::warning);
        return AnalysisOutcome::too_short;
    }
    memblock.assign(kSectorBytes, 0);
    gpsblock.assign(kGpsFixBytes, 0);

    // Sector 0: the command sector.
    std::memcpy(memblock.data(), f.take(kSectorBytes), kSectorBytes);
    const std::string range_digits = evaluate_command_sector(memblock);
    const bool gps_byte = memblock[94] == 'T';
    if (!gps_data_preloaded) {
        if ((gps_byte || GPS_recovery == 1) && gps == 1) {
            gps_transfer = 1;
            c.export_GPS_enabled = true;
            c.GPS_yes_no = "Yes";
        } else {
            gps_transfer = 0;
            c.export_GPS_enabled = false;
            c.GPS_yes_no = "No";
        }
        c.number_GPS = "0";
    }
    if (daily_duty_cycle) {
        daily_duty_cycle_jump_points.fill(0);
        daily_duty_cycle_jump_points_ctr = 0;
    }

    // Sector 1: structure code and calibration.
    std::memcpy(memblock.data(), f.take(kSectorBytes), kSectorBytes);
    evaluate_structure_code(memblock, range_digits, ui);
    read_calibration_sets(memblock);
    build_second_offsets();
    kobbin_auto_range_pending = true;  // the first decode of split 1 checks the range once
    const bool read_085 = calc_pressure_on_load || (calc_pressure_mag_on_load && !issue3f);
    const bool read_280 = issue3f || kobbin_acc_mag_temp_pressure_40130404;
    if (f.size() >= 3 * kSectorBytes) {
        f.seek(1024);
        const std::uint8_t* s2 = f.take(kSectorBytes);
        if (read_085 || read_280 || pravik) set_date_offsets(s2[3], s2[4], s2[5]);
        if (thirty_two_gb_card && !sector_mode_selected() && !calc_mini_pressure_on_load && !dual_keller)
            set_date_offsets(s2[505], s2[506], s2[507]);
    }
    f.seek(1024);

    std::int64_t n = 0;
    Count count;
    if (GPS_recovery) {
        read_gps_area(f, 1024);
    } else {
        const int r = sector_records_per_block();
        const bool sector_mode = r > 1;
        if (sector_mode) count = count_sectors(f, ui, r);
        else if (byte_length > 5) count = count_records(f, ui);
        if (dud_file) {
            c.textBox4 = "0";
            final_steps();
            return AnalysisOutcome::dud_file;
        }
        if (count.units == 0) {
            c.textBox4 = "0";
            ui.show_message("The file holds no complete data record after its header sectors.", "Incompatible file",
                            MessageIcon::warning);
            final_steps();
            return AnalysisOutcome::no_data;
        }
        n = count.units * (sector_mode ? r : 1);
        if (!allocate_tables(n, ui)) {
            final_steps();
            return AnalysisOutcome::allocation_failed;
        }
        c.select_file_to_convert_button = "Analysing Stage 2/2";
        TimeTable tt;
        tt.n = n;
        tt.bind();
        if (sector_mode) time_sectors(f, tt, count.units, ui);
        else time_records(f, tt, ui);
        ctr = static_cast<int>(std::min<std::int64_t>(n, 0x7fffffff));

        c.textBox4 = std::to_string(n);
        // Hours: record mode counts its own rate; sector layouts use the logged rate.
        double rate = freq_ctr;
        if (rate <= 0) rate = read_box_number(c.freq_det_val, 0, 0, 1e9).value;
        c.hours_est = rate > 0 ? format_fixed(static_cast<double>(n) / rate / 3600.0, 2) : "0";
        recalc_file_count();
        stop_dval = day_counter_info[n - 1] - 1;
        stop_hval = day_counter_info[n + n - 1];
        stop_mval = day_counter_info[2 * n + n - 1];
        stop_sval = day_counter_info[3 * n + n - 1];
        if (gps_transfer == 1 && !gps_data_preloaded && count.end_offset >= 0) read_gps_area(f, count.end_offset);
    }
    if (gps_transfer == 1 && !gps_data_preloaded) {
        GPS_coords = static_cast<int>(gps_array.size());
        c.number_GPS = std::to_string(GPS_coords);
        derive_gps_fix_tables_noop();
    }
    f.close();
    c.start_d = two(start_dval), c.start_h = two(start_hval), c.start_m = two(start_mval), c.start_s = two(start_sval);
    c.stop_d = two(stop_dval), c.stop_h = two(stop_hval), c.stop_m = two(stop_mval), c.stop_s = two(stop_sval);
    final_steps();
    if (GPS_recovery) {
        ui.show_message(
            "GPS Recovery initiated. Please select destination directory and click \"Export GPS files\" to save "
            "these to disk.",
            "", MessageIcon::none);
        return AnalysisOutcome::gps_recovery;
    }
    return AnalysisOutcome::analysed;
}

}  // namespace zark

namespace zark {

bool set_acc_sampled_frequency() {
    const auto v = parse_integer(analysis_controls.freq_det_val);
    if (!v || *v <= 0 || *v > 0x7fffffff) return false;
    global_sampling_freq = static_cast<int>(*v);
    return true;
}

void keller_depth_choice_set(bool choice_100, bool choice_30, bool choice_10) {
    keller_sensor_range = 30;
    if (choice_100) keller_sensor_range = 100;
    if (choice_30) keller_sensor_range = 30;
    if (choice_10) keller_sensor_range = 10;
    analysis_controls.keller_depth_choice_panel_visible = false;
}

}  // namespace zark
