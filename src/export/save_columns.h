// The column registry of the text save: every "What to save" item in file
// order, its check box, its header names and how each of its values is made.
// The text writer and the later window, multisession and bookmark writers
// build their column plans from this one table.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zark {

// The "What to save" items, in the order their columns appear in a file.
enum class SaveItem : int {
    counter, total_event_number, local_event_number, behaviour, file_name,
    accel_x, mag_x, temperature, pressure, gyro, euler,
    datetime, date, sepDDMMYY, time, time_inc_decimal, total_time, time_decimal, time_separates,
    analogue, light, battery, cyto,
    // Items after this point are written only with "Save items listed in extended".
    accel_x_smooth, acc_vec_sum, acc_sm_vec_sum, angular_velocity, vedba, velms, velvedba, turning_points,
    fft, fft_sweep, fft_zero_crossings, fft_zero_crossings_manual, vesba, anim_g, odba, dynamic_accel_x,
    smoothed_pressure, altitude_smoothed, pressure_changed, altitude_changed, median_pressure, median_mag_x,
    accel_x_sub_mean, gps_long_lat_alt, norm_mag, fly_accel, fly_accel_s, mag_smoothed, AAV, bitwise,
    vedba_smoothed, PAM, spd_mag, spd_mag_vecsum, spd_mag_vecsum_smooth, mag_heading, mag_vec_sum,
    mag_vec_sum_smooth, pitch, analogue_sm, activity, exp_bldr_marked, cumulative_heading, DR_LLA,
    differentials,
};
inline constexpr int kSaveItemCount = static_cast<int>(SaveItem::differentials) + 1;

struct SaveItemInfo {
    SaveItem item;
    std::string_view check_box;  // "save_" + item
    bool start_ticked;           // ticked at start-up
    bool extended;               // written only with "Save items listed in extended"
};

// Every item, in file order.
std::span<const SaveItemInfo> save_item_table();
const SaveItemInfo& save_item_info(SaveItem item);
// The item whose check box has this name, or nullptr.
const SaveItemInfo* find_save_item(std::string_view check_box);

// Which items are ticked (indexed by SaveItem).
using SaveChoice = std::array<bool, kSaveItemCount>;
SaveChoice start_save_choice();
inline bool chosen(const SaveChoice& c, SaveItem item) { return c[static_cast<std::size_t>(item)]; }

// What, beyond the ticks, decides which columns a save has and what they are
// called.
struct SaveColumnContext {
    bool extended = true;                 // "Save items listed in extended"
    bool keller = false;                  // Keller pressure sensor
    bool dual_keller = false;             // two Keller sensors
    bool new_flywire_2 = false;           // fly-wire 2 data loaded
    bool raw_ident = false;               // own merged recording (raw type 5 or 6): "Raw file ident"
    bool gps = true;                      // the recording holds GPS data
    bool gps_single_fix = false;          // single-fix GPS rows ("GPS" tab)
    bool vecsum_work_done = false;        // smoothed vector sum as work done (channel 143)
    bool data_multisession = false;       // a data multisession is running
    bool populate_behaviour = false;      // channel 72 refilled from bookmarks before the save
    std::array<std::int32_t, 3> mag_offsets{};   // magxoff, magyoff, magzoff
    std::string pressure_label = "Pressure hbar";
    // Labels of bits 1..16 (the boxes combined_analogue_label1_tb ...).
    std::array<std::string, 16> bitwise_labels{"BW1", "BW2",  "BW3",  "BW4",  "BW5",  "BW6",  "BW7",  "BW8",
                                               "BW9", "BW10", "BW11", "BW12", "BW13", "BW14", "BW15", "BW16"};
    std::array<std::string, 10> behaviour_labels; // multisession behaviour labels
    std::vector<std::string> differential_names;  // items of the differential list
};

// One value of a row.
struct SaveCell {
    enum class Kind : std::uint8_t {
        counter,          // running multisession counter
        total_point,      // split start + i + 1
        local_point,      // i + 1
        channel_int,      // channel value as a whole number
        channel_scaled,   // (channel - offset) / divisor
        battery,          // channel 38 / 4096 x 6.6
        vec_sum,          // sqrt of the sum of squares of channels a, a+1, a+2 / 4096
        vec_sum_plus,     // the same, reflected about 1 (2 - s when s < 1)
        file_name_text,   // the "Filename" box
        raw_ident,        // name of the merged source file of the point
        flywire,          // fly-wire copy `index` / 3 (0: first, 1: second), component index % 3
        date_time,        // DD/MM/YYYY hh:mm:ss.ddd
        date,             // DD/MM/YYYY
        day, month, year, // zero-filled parts
        time,             // hh:mm:ss
        time_ms,          // hh:mm:ss.ddd
        two_digits,       // channel value, zero-filled to two digits
        bit,              // bit `index` of channel 161
        gps_fix_present,  // 1 when channel 19 > 0
        gps_fix_number,   // fix number of the total data point
        gps_scaled,       // channel / divisor at precision `index`
        single_fix,       // single-fix GPS value `index` (0 long, 1 lat, 2 alt) or "NA"
        turning_detected, turning_r, turning_angle,
        dead_reckoned,    // dead-reckoned position component `index`, precision 16
        differential,     // differential channel `index`
        behaviour_value,  // multisession behaviour value `index`
    };
    Kind kind;
    int channel = 0;
    double divisor = 1.0;
    std::int32_t offset = 0;  // subtracted before dividing (magnetometer offsets)
    int index = 0;
};

// Headers and cells of a save, in file order.
struct SavePlan {
    std::vector<std::string> headers;
    std::vector<SaveCell> cells;
    bool single_fix = false;  // rows need the single-fix GPS decision
};

SavePlan build_save_plan(const SaveChoice& choice, const SaveColumnContext& ctx);

}  // namespace zark
