// The catalogue of the 179 channels: what each holds, its fixed-point scale and
// which part of the system fills it.
#pragma once

#include <array>
#include <string_view>

#include "core/channel_matrix.h"

namespace zark {

// Channel numbers used by name throughout the system.
namespace ch {
inline constexpr int acc_x = 0, acc_y = 1, acc_z = 2;            // working acceleration
inline constexpr int mag_x = 3, mag_y = 4, mag_z = 5;            // working magnetometer, offsets inside
inline constexpr int temperature = 6;
inline constexpr int pressure = 7;
inline constexpr int analogue = 8;
inline constexpr int vedba = 9;
inline constexpr int second = 10, minute = 11, hour = 12;
inline constexpr int accumulated_seconds = 13;
inline constexpr int acc_smoothed_x = 14, acc_smoothed_y = 15, acc_smoothed_z = 16;
inline constexpr int day = 17;
inline constexpr int gps_fix = 18, gps_fix_number = 19, gps_distance = 20, gps_time = 21, gps_speed = 22;
inline constexpr int speed_over_vedba = 23;
inline constexpr int vesba = 28;
inline constexpr int dynamic_x = 29, dynamic_y = 30, dynamic_z = 31;
inline constexpr int pressure_smoothed = 32;
inline constexpr int altitude_cm = 33;
inline constexpr int battery = 38, light = 39;
inline constexpr int decimal_seconds = 40;
inline constexpr int save_marker = 46;
inline constexpr int vesba_plus = 47;
inline constexpr int acc_decoded_x = 49, acc_decoded_y = 50, acc_decoded_z = 51;
inline constexpr int pressure_median = 52;
inline constexpr int mag_median_x = 53, mag_median_y = 54, mag_median_z = 55;
inline constexpr int bookmark_number = 56;
inline constexpr int odba = 57;
inline constexpr int month = 58, year = 59;
inline constexpr int roll = 61;
inline constexpr int vesba_smoothed = 65, vesba_plus_smoothed = 66;
inline constexpr int pitch_smoothed = 67, roll_smoothed = 68, heading_smoothed = 69;
inline constexpr int cumulative_heading = 71;
inline constexpr int behaviour_category = 72;
inline constexpr int mag_normalised_x = 73, mag_normalised_y = 74, mag_normalised_z = 75;
inline constexpr int time_series_match = 76;
inline constexpr int bookmark_gaps = 78;
inline constexpr int gps_longitude = 79, gps_latitude = 80, gps_altitude = 81, gps_new_second = 82;
inline constexpr int marked_events = 87;
inline constexpr int acc_normalised = 88;
inline constexpr int mag_smoothed_x = 108, mag_smoothed_y = 109, mag_smoothed_z = 110;
inline constexpr int vedba_smoothed = 111;
inline constexpr int bookmark_colour = 112;
inline constexpr int aav = 114;
inline constexpr int angular_velocity = 119;
inline constexpr int odba_smoothed = 128;
inline constexpr int sector_flag = 129;
inline constexpr int compass_acc_x = 130, compass_acc_y = 131, compass_acc_z = 132;  // smoothed for the compass
inline constexpr int heading = 133;
inline constexpr int mag_decoded_x = 134, mag_decoded_y = 135, mag_decoded_z = 136;
inline constexpr int mag_vector_sum = 137, mag_vector_sum_smoothed = 138;
inline constexpr int pitch = 140;
inline constexpr int analogue_smoothed = 141;
inline constexpr int acc_vector_sum_smoothed = 143;
inline constexpr int bookmark_category = 144;
inline constexpr int acc_vector_sum = 145;
inline constexpr int activity = 146;
inline constexpr int variance = 156;
inline constexpr int bitwise = 161;
inline constexpr int ppam = 162;
inline constexpr int cascade_bits = 169;
inline constexpr int gps_speed_between_fixes = 153, gps_speed_smoothed = 154;
inline constexpr int heading_kalman = 160;
inline constexpr int ppam_smoothed = 170, variance_smoothed = 171;
inline constexpr int audio_trigger = 178;
}  // namespace ch

struct ChannelInfo {
    std::string_view meaning;  // empty where the channel has no fixed meaning
    double scale = 1.0;        // physical value = channel value / scale
    std::string_view filled_by;  // empty where nothing fills the channel (it holds 0)
    bool has_writer() const { return !filled_by.empty(); }
};

// The catalogue, indexed by channel number 0 to 178.
const std::array<ChannelInfo, kNumberOfChannels>& channel_catalogue();
const ChannelInfo& channel_info(int channel);  // a number outside 0..178 gives an empty entry

}  // namespace zark
