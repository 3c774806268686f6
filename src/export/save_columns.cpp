/*
 * Turns the "What to save" ticks and a save context into the ordered header and cell lists of a
 * text save. kItems holds one entry per SaveItem, in enum order, giving its check box name,
 * whether it starts ticked and whether it is extended. build_save_plan walks that table and hands
 * each ticked item to add_item. add_item appends that item's columns through PlanBuilder, which
 * keeps headers and cells in step. The context flags decide which variant of an item's columns is
 * written and what some headers are called.
 */
#include "export/save_columns.h"

#include <algorithm>

namespace zark {
namespace {

using I = SaveItem;

// Each row is {item, check box name, start_ticked, extended}. Only cyto, turning_points and the
// four FFT items start unticked. The extended rows form one unbroken block from accel_x_smooth to
// the end, and the break in build_save_plan depends on that.
constexpr std::array<SaveItemInfo, kSaveItemCount> kItems{{
    {I::counter, "save_counter", true, false},
    {I::total_event_number, "save_total_event_number", true, false},
    {I::local_event_number, "save_local_event_number", true, false},
    {I::behaviour, "save_behaviour", true, false},
    {I::file_name, "save_file_name", true, false},
    {I::accel_x, "save_accel_x", true, false},
    {I::mag_x, "save_mag_x", true, false},
    {I::temperature, "save_temperature", true, false},
    {I::pressure, "save_pressure", true, false},
    {I::gyro, "save_gyro", true, false},
    {I::euler, "save_euler", true, false},
    {I::datetime, "save_datetime", true, false},
    {I::date, "save_date", true, false},
    {I::sepDDMMYY, "save_sepDDMMYY", true, false},
    {I::time, "save_time", true, false},
    {I::time_inc_decimal, "save_time_inc_decimal", true, false},
    {I::total_time, "save_total_time", true, false},
    {I::time_decimal, "save_time_decimal", true, false},
    {I::time_separates, "save_time_separates", true, false},
    {I::analogue, "save_analogue", true, false},
    {I::light, "save_light", true, false},
    {I::battery, "save_battery", true, false},
    {I::cyto, "save_cyto", false, false},
    {I::accel_x_smooth, "save_accel_x_smooth", true, true},
    {I::acc_vec_sum, "save_acc_vec_sum", true, true},
    {I::acc_sm_vec_sum, "save_acc_sm_vec_sum", true, true},
    {I::angular_velocity, "save_angular_velocity", true, true},
    {I::vedba, "save_vedba", true, true},
    {I::velms, "save_velms", true, true},
    {I::velvedba, "save_velvedba", true, true},
    {I::turning_points, "save_turning_points", false, true},
    {I::fft, "save_fft", false, true},
    {I::fft_sweep, "save_fft_sweep", false, true},
    {I::fft_zero_crossings, "save_fft_zero_crossings", false, true},
    {I::fft_zero_crossings_manual, "save_fft_zero_crossings_manual", false, true},
    {I::vesba, "save_vesba", true, true},
    {I::anim_g, "save_anim_g", true, true},
    {I::odba, "save_odba", true, true},
    {I::dynamic_accel_x, "save_dynamic_accel_x", true, true},
    {I::smoothed_pressure, "save_smoothed_pressure", true, true},
    {I::altitude_smoothed, "save_altitude_smoothed", true, true},
    {I::pressure_changed, "save_pressure_changed", true, true},
    {I::altitude_changed, "save_altitude_changed", true, true},
    {I::median_pressure, "save_median_pressure", true, true},
    {I::median_mag_x, "save_median_mag_x", true, true},
    {I::accel_x_sub_mean, "save_accel_x_sub_mean", true, true},
    {I::gps_long_lat_alt, "save_gps_long_lat_alt", true, true},
    {I::norm_mag, "save_norm_mag", true, true},
    {I::fly_accel, "save_fly_accel", true, true},
    {I::fly_accel_s, "save_fly_accel_s", true, true},
    {I::mag_smoothed, "save_mag_smoothed", true, true},
    {I::AAV, "save_AAV", true, true},
    {I::bitwise, "save_bitwise", true, true},
    {I::vedba_smoothed, "save_vedba_smoothed", true, true},
    {I::PAM, "save_PAM", true, true},
    {I::spd_mag, "save_spd_mag", true, true},
    {I::spd_mag_vecsum, "save_spd_mag_vecsum", true, true},
    {I::spd_mag_vecsum_smooth, "save_spd_mag_vecsum_smooth", true, true},
    {I::mag_heading, "save_mag_heading", true, true},
    {I::mag_vec_sum, "save_mag_vec_sum", true, true},
    {I::mag_vec_sum_smooth, "save_mag_vec_sum_smooth", true, true},
    {I::pitch, "save_pitch", true, true},
    {I::analogue_sm, "save_analogue_sm", true, true},
    {I::activity, "save_activity", true, true},
    {I::exp_bldr_marked, "save_exp_bldr_marked", true, true},
    {I::cumulative_heading, "save_cumulative_heading", true, true},
    {I::DR_LLA, "save_DR_LLA", true, true},
    {I::differentials, "save_differentials", true, true},
}};

// Checks that entry k holds item k, so save_item_info can index by enum value and table order
// equals file order; swapping two rows fails the static_assert below at compile time.
constexpr bool table_in_enum_order() {
    for (int k = 0; k < kSaveItemCount; ++k)
        if (static_cast<int>(kItems[static_cast<std::size_t>(k)].item) != k) return false;
    return true;
}
static_assert(table_in_enum_order(), "the item table must follow SaveItem order");

using K = SaveCell::Kind;

// Holds a reference to the plan, so the plan must outlive the builder. Every helper ends in add,
// so header i always describes cell i.
class PlanBuilder {
public:
    explicit PlanBuilder(SavePlan& p) : plan_(p) {}
    // Pushes the header and the cell together; the two vectors grow only here, so their sizes stay
    // equal.
    void add(std::string header, SaveCell cell) {
        plan_.headers.push_back(std::move(header));
        plan_.cells.push_back(cell);
    }
    // One channel divided by a scale.
    void scaled(std::string header, int channel, double divisor, std::int32_t offset = 0) {
        // Example: channel 3 with divisor 4096 and offset 100 turns a raw 4196 into (4196 - 100) /
        // 4096 = 1.
        add(std::move(header), SaveCell{K::channel_scaled, channel, divisor, offset, 0});
    }
    void whole(std::string header, int channel) { add(std::move(header), SaveCell{K::channel_int, channel}); }
    // Takes index before channel, the reverse of SaveCell's field order. For example,
    // kind("Battery V", K::battery, 0, 38) sets channel 38 and index 0.
    void kind(std::string header, K k, int index = 0, int channel = 0, double divisor = 1.0) {
        add(std::move(header), SaveCell{k, channel, divisor, 0, index});
    }

private:
    SavePlan& plan_;
};

// Writes nothing when the context rules an item out, even if it is ticked, as with behaviour and
// GPS below.
void add_item(PlanBuilder& b, SaveItem item, const SaveColumnContext& c, SavePlan& plan) {
    // Most sensor channels are divided by kAcc and pressure channels by kPress; a raw 8192 on
    // channel 0 is written as 2 under Acc_x.
    constexpr double kAcc = 4096.0;
    constexpr double kPress = 100000.0;
    // The six fly-wire columns follow Acc_x..z only when fly-wire 2 data is loaded and no Keller
    // sensor is set.
    const bool fw_columns = c.new_flywire_2 && !c.keller;
    switch (item) {
        case I::counter: b.kind("Counter", K::counter); break;
        case I::total_event_number: b.kind("Total Datapoint no.", K::total_point); break;
        case I::local_event_number: b.kind("Datapoint no.", K::local_point); break;
        // In a multisession, the ten labelled behaviour columns are written only when extended
        // saving is on. Outside one, channel 72 is written only when it was refilled from
        // bookmarks, so the item can yield no column at all.
        case I::behaviour:
            if (c.data_multisession) {
                if (c.extended)
                    for (int k = 0; k < 10; ++k)
                        b.kind(c.behaviour_labels[static_cast<std::size_t>(k)], K::behaviour_value, k);
            } else if (c.populate_behaviour) {
                b.whole("Bookmark behaviour category", 72);
            }
            break;
        case I::file_name: b.kind("Filename", K::file_name_text); break;
        case I::accel_x:
            b.scaled("Acc_x", 0, kAcc);
            b.scaled("Acc_y", 1, kAcc);
            b.scaled("Acc_z", 2, kAcc);
            if (fw_columns) {
                const char* names[6] = {"FW1 Acc_x", "FW1 Acc_y", "FW1 Acc_z", "FW2 Acc_x", "FW2 Acc_y", "FW2 Acc_z"};
                // Per SaveCell's flywire rule, index 4 selects the second copy (4 / 3 = 1) and its
                // y component (4 % 3 = 1).
                for (int k = 0; k < 6; ++k) b.kind(names[k], K::flywire, k);
            }
            break;
        case I::mag_x:
            // The magnetometer offsets are subtracted before scaling; the median columns below
            // reuse the same offsets.
            b.scaled("Mag_x", 3, kAcc, c.mag_offsets[0]);
            b.scaled("Mag_y", 4, kAcc, c.mag_offsets[1]);
            b.scaled("Mag_z", 5, kAcc, c.mag_offsets[2]);
            break;
        case I::temperature: b.scaled("Temp C", 6, 100.0); break;
        case I::pressure:
            b.scaled(c.pressure_label, 7, kPress);
            // The second sensor and difference columns need both keller and dual_keller;
            // dual_keller alone adds nothing.
            if (c.keller && c.dual_keller) {
                b.scaled("(2) " + c.pressure_label, 173, kPress);
                b.scaled("Pressure diff bar (P1-P2)", 176, kPress);
            }
            break;
        case I::gyro:
            b.scaled("Gyro X D/s", 163, kAcc);
            b.scaled("Gyro Y D/s", 164, kAcc);
            b.scaled("Gyro Z D/s", 165, kAcc);
            break;
        case I::euler:
            b.scaled("Euler Orient X Deg", 166, kAcc);
            b.scaled("Euler Orient Y Deg", 167, kAcc);
            b.scaled("Euler Orient Z Deg", 168, kAcc);
            break;
        case I::datetime: b.kind("Date-Time", K::date_time); break;
        case I::date: b.kind("Date", K::date); break;
        case I::sepDDMMYY:
            b.kind("DD", K::day);
            b.kind("MM", K::month);
            b.kind("YY", K::year);
            break;
        case I::time: b.kind("Time hh:mm:ss", K::time); break;
        case I::time_inc_decimal: b.kind("Time hh:mm:ss.ddd", K::time_ms); break;
        // Whole seconds come from channel 13, while decimal seconds are channel 40 divided by
        // 1000.
        case I::total_time: b.whole("Total secs", 13); break;
        case I::time_decimal: b.scaled("Decimal secs", 40, 1000.0); break;
        case I::time_separates:
            // For two_digits the source channel is the fourth argument: hours 12, minutes 11,
            // seconds 10.
            b.kind("Hours", K::two_digits, 0, 12);
            b.kind("Minutes", K::two_digits, 0, 11);
            b.kind("Seconds", K::two_digits, 0, 10);
            break;
        case I::analogue: b.whole("Anlg", 8); break;
        case I::light: b.whole("Light", 39); break;
        case I::battery: b.kind("Battery V", K::battery, 0, 38); break;
        case I::cyto:
            // Four columns, Cyto 1..Cyto 4, read from channels 125 to 128.
            for (int k = 0; k < 4; ++k) b.whole("Cyto " + std::to_string(k + 1), 125 + k);
            break;
        case I::accel_x_smooth:
            b.scaled("Acc_x sm", 14, kAcc);
            b.scaled("Acc_y sm", 15, kAcc);
            b.scaled("Acc_z sm", 16, kAcc);
            break;
        case I::acc_vec_sum:
            // vec_sum reads three channels starting at the given one: 0, 1, 2 here, and 14, 15, 16
            // for the smoothed sum.
            b.kind("Accel vectorial sum", K::vec_sum, 0, 0);
            b.kind("Accel vectorial sum+", K::vec_sum_plus, 0, 0);
            break;
        case I::acc_sm_vec_sum:
            if (c.vecsum_work_done)
                b.scaled("Acc smoothed vec_sum work done", 143, kAcc);
            else
                b.kind("Accel smoothed vectorial sum", K::vec_sum, 0, 14);
            b.kind("Accel smoothed vectorial sum+", K::vec_sum_plus, 0, 14);
            break;
        case I::angular_velocity: b.scaled("Ang vel", 119, kAcc); break;
        case I::vedba: b.scaled("VeDBA", 9, kAcc); break;
        case I::velms: b.scaled("Vel m/s", 22, kAcc); break;
        case I::velvedba: b.scaled("Vel/VEDBA", 23, kAcc); break;
        case I::turning_points:
            b.kind("Turning point", K::turning_detected);
            b.kind("Turning point R value", K::turning_r);
            b.kind("Turning angle", K::turning_angle);
            break;
        case I::fft:
            b.scaled("FFT cleaned", 24, kAcc);
            b.scaled("FFT stuff", 25, kAcc);
            b.scaled("FFT stuff", 26, kAcc);
            b.scaled("FFT stuff", 27, kAcc);
            break;
        case I::fft_sweep: b.scaled("FFT sweep", 36, 100.0); break;
        case I::fft_zero_crossings: b.whole("FFT zero crossings", 77); break;
        case I::fft_zero_crossings_manual: b.whole("FFT zero crossings manual", 139); break;
        case I::vesba:
            b.scaled("VeSBA", 28, kAcc);
            b.scaled("VeSBA smoothed", 65, kAcc);
            break;
        case I::anim_g:
            b.scaled("VeSBA+", 47, kAcc);
            b.scaled("VeSBA+ smoothed", 66, kAcc);
            break;
        case I::odba:
            b.scaled("ODBA", 57, kAcc);
            b.scaled("ODBA Sm", 128, kAcc);
            break;
        case I::dynamic_accel_x:
            b.scaled("Dyn AccX", 29, kAcc);
            b.scaled("Dyn AccY", 30, kAcc);
            b.scaled("Dyn AccZ", 31, kAcc);
            break;
        case I::smoothed_pressure:
            // Only Keller saves use pressure_label in the smoothed headers; both branches read
            // channel 32.
            if (c.keller) {
                b.scaled("Smth " + c.pressure_label + " sm", 32, kPress);
                if (c.dual_keller) {
                    b.scaled("(2) " + c.pressure_label + " sm", 174, kPress);
                    b.scaled("Pressure diff (P1-P2) sm", 177, kPress);
                }
            } else {
                b.scaled("Smth Press", 32, kPress);
            }
            break;
        case I::altitude_smoothed: b.scaled("Altitude smth", 33, 100.0); break;
        case I::pressure_changed: b.scaled("Pressure change", 34, kPress); break;
        case I::altitude_changed: b.scaled("Altitude change", 35, 100.0); break;
        case I::median_pressure: b.scaled("Median pressure", 52, kPress); break;
        case I::median_mag_x:
            b.scaled("Median Mag X", 53, kAcc, c.mag_offsets[0]);
            b.scaled("Median Mag Y", 54, kAcc, c.mag_offsets[1]);
            b.scaled("Median Mag Z", 55, kAcc, c.mag_offsets[2]);
            break;
        case I::accel_x_sub_mean:
            b.scaled("accx_submean", 41, kAcc);
            b.scaled("accy_submean", 42, kAcc);
            b.scaled("accz_submean", 43, kAcc);
            break;
        case I::gps_long_lat_alt:
            // Single-fix rows replace the seven values whether or not the item
            // is ticked (handled after the loop); here only the full form.
            if (!c.gps || c.gps_single_fix) break;
            b.kind("GPS fix present", K::gps_fix_present);
            b.kind("GPS fix number cont", K::gps_fix_number);
            // For gps_scaled the index is the output precision: positions use 8 digits, and the
            // two speeds use 4.
            b.kind("GPS Longitude", K::gps_scaled, 8, 79, 10000000.0);
            b.kind("GPS Latitude", K::gps_scaled, 8, 80, 10000000.0);
            b.kind("GPS Altitude", K::gps_scaled, 8, 81, kAcc);
            b.kind("GPS velocity m/s", K::gps_scaled, 4, 154, kAcc);
            b.kind("GPS ground speed m/s", K::gps_scaled, 4, 157, kAcc);
            break;
        case I::norm_mag:
            b.scaled("Norm Mag X", 73, kAcc);
            b.scaled("Norm Mag Y", 74, kAcc);
            b.scaled("Norm Mag Z", 75, kAcc);
            break;
        case I::fly_accel: {
            const char* names[6] = {"Fly1 Acc X", "Fly1 Acc Y", "Fly1 Acc Z", "Fly2 Acc X", "Fly2 Acc Y", "Fly2 Acc Z"};
            // Raw fly channels 90 to 95; the smoothed set below uses 102 to 107, in the same
            // order.
            for (int k = 0; k < 6; ++k) b.scaled(names[k], 90 + k, kAcc);
            break;
        }
        case I::fly_accel_s: {
            const char* names[6] = {"Fly1 Acc Xs", "Fly1 Acc Ys", "Fly1 Acc Zs",
                                    "Fly2 Acc Xs", "Fly2 Acc Ys", "Fly2 Acc Zs"};
            for (int k = 0; k < 6; ++k) b.scaled(names[k], 102 + k, kAcc);
            break;
        }
        case I::mag_smoothed:
            b.scaled("Mag X smoothed", 108, kAcc);
            b.scaled("Mag Y smoothed", 109, kAcc);
            b.scaled("Mag Z smoothed", 110, kAcc);
            break;
        case I::AAV: b.scaled("AAV", 114, kAcc); break;
        case I::bitwise:
            // Bit k of channel 161 gives column k; with the default labels the first header reads
            // "Bitwise 1 BW1".
            for (int k = 0; k < 16; ++k)
                b.kind("Bitwise " + std::to_string(k + 1) + " " + c.bitwise_labels[static_cast<std::size_t>(k)],
                       K::bit, k, 161);
            break;
        case I::vedba_smoothed: b.scaled("VeDBA smoothed", 111, kAcc); break;
        case I::PAM:
            b.scaled("PPAM", 162, kAcc);
            b.scaled("PPAM smoothed", 170, kAcc);
            break;
        case I::spd_mag:
            b.scaled("Speed Mag X", 120, kAcc);
            b.scaled("Speed Mag Y", 121, kAcc);
            b.scaled("Speed Mag Z", 122, kAcc);
            break;
        case I::spd_mag_vecsum: b.scaled("Speed Mag Vec_Sum", 123, kAcc); break;
        case I::spd_mag_vecsum_smooth: b.scaled("Speed Mag Vec_Sum Smoothed", 124, kAcc); break;
        case I::mag_heading:
            b.scaled("Mag heading", 133, kAcc);
            b.scaled("Mag heading smoothed", 69, kAcc);
            break;
        case I::mag_vec_sum: b.scaled("Mag vec-sum", 137, kAcc); break;
        case I::mag_vec_sum_smooth: b.scaled("Mag vec-sum smooth", 138, kAcc); break;
        case I::pitch:
            // Pitch and roll are divided by 500, not kAcc, and read non-adjacent channels 140, 67,
            // 61 and 68.
            b.scaled("Pitch angle", 140, 500.0);
            b.scaled("Pitch smoothed angle", 67, 500.0);
            b.scaled("Roll angle", 61, 500.0);
            b.scaled("Roll smoothed angle", 68, 500.0);
            break;
        case I::analogue_sm: b.whole("Analogue smoothed", 141); break;
        case I::activity: b.scaled("Activity", 146, kAcc); break;
        case I::exp_bldr_marked: b.whole("Marked event", 87); break;
        case I::cumulative_heading: b.scaled("Cumulative heading", 71, kAcc); break;
        case I::DR_LLA:
            // The index selects the component: 0 longitude, 1 latitude, 2 altitude.
            b.kind("DR Long", K::dead_reckoned, 0);
            b.kind("DR Lat", K::dead_reckoned, 1);
            b.kind("DR Alt", K::dead_reckoned, 2);
            break;
        case I::differentials:
            // One column per differential name, in list order, and the index is the position in
            // the list. An empty list adds nothing.
            for (std::size_t k = 0; k < c.differential_names.size(); ++k)
                b.kind("Diff_" + c.differential_names[k], K::differential, static_cast<int>(k));
            break;
    }
    (void)plan;
}

}  // namespace

// Entries are in enum order, which is also file order.
std::span<const SaveItemInfo> save_item_table() { return kItems; }

// Indexes directly, which the static_assert makes correct. The item must be one of the
// enumerators.
const SaveItemInfo& save_item_info(SaveItem item) { return kItems[static_cast<std::size_t>(item)]; }

// Linear search with an exact, case-sensitive match; the check box names are all distinct, so at
// most one entry matches.
const SaveItemInfo* find_save_item(std::string_view check_box) {
    for (const auto& info : kItems)
        if (info.check_box == check_box) return &info;
    return nullptr;
}

SaveChoice start_save_choice() {
    // Starts with every item false, then copies each start_ticked flag.
    SaveChoice c{};
    for (const auto& info : kItems) c[static_cast<std::size_t>(info.item)] = info.start_ticked;
    return c;
}

SavePlan build_save_plan(const SaveChoice& choice, const SaveColumnContext& ctx) {
    SavePlan plan;
    PlanBuilder b(plan);
    for (const auto& info : kItems) {
        // Because the extended rows come last, breaking at the first one drops all of them when
        // extended saving is off.
        if (info.extended && !ctx.extended) break;
        // Inserted before the chosen test, so "Raw file ident" precedes the Acc columns even when
        // accel_x is unticked.
        if (ctx.raw_ident && info.item == SaveItem::accel_x) b.kind("Raw file ident", K::raw_ident);
        // Also placed before the chosen test: the three single-fix columns appear whether or not
        // the GPS item is ticked and whatever ctx.gps says. Because the item is extended, this
        // happens only when extended saving is on.
        if (ctx.gps_single_fix && info.item == SaveItem::gps_long_lat_alt) {
            // Three values in place of the seven, under their own three names.
            plan.single_fix = true;
            b.kind("GPS Longitude", K::single_fix, 0, 79, 10000000.0);
            b.kind("GPS Latitude", K::single_fix, 1, 80, 10000000.0);
            // Altitude uses 4096, the same divisor as kAcc in add_item's full GPS form.
            b.kind("GPS Altitude", K::single_fix, 2, 81, 4096.0);
        }
        // Items that are not ticked contribute only the context-driven columns above.
        if (!chosen(choice, info.item)) continue;
        add_item(b, info.item, ctx, plan);
    }
    return plan;
}

}  // namespace zark
