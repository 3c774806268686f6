/*
 * Computes the statistics shown for the stretch between the two white lines: sums and means of the
 * VeDBA family of channels, per-axis acceleration means, pressure extremes or barometric
 * altitudes, channel values at each line, and circular heading means. calculate_vedba_sum turns
 * the slider positions into an ordered range clamped to the loaded points, reads the graph_data
 * rows once over that range and writes each result into shared display globals. It also resets the
 * white_lines_changed and gps_ptp_values_sliders flags, so a later call sees them cleared.
 */
#include "channels/white_line_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "channels/cumulative_heading.h"
#include "channels/state.h"
#include "core/channel_catalogue.h"
#include "core/display_state.h"
#include "core/state.h"
#include "core/text_number.h"
#include "import/state.h"
#include "orientation/state.h"

namespace zark {
namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kDegreesPerRadian = 57.295780490442965;

// Circular mean of a heading channel (degrees x 4096) over [a, b]: mean
// direction in [0, 360) and the length of the mean vector.
void circular_mean(int channel, std::int64_t a, std::int64_t b, double& mean, double& r) {
    const std::int32_t* h = graph_data.row(channel);
    double s = 0, c = 0;
    for (std::int64_t i = a; i <= b; ++i) {
        // Heading values are degrees times 4096, so 368640 becomes 90 degrees before conversion to
        // radians.
        const double rad = h[i] / 4096.0 * kRadiansPerDegree;
        s += std::sin(rad);
        c += std::cos(rad);
    }
    // The divide assumes b >= a; the caller only calls this when its range holds at least one
    // point.
    const double n = static_cast<double>(b - a + 1);
    s /= n;
    c /= n;
    // atan2 gives (-180, 180], and the shift below maps it to [0, 360): a mean of -90 becomes 270.
    mean = std::atan2(s, c) * kDegreesPerRadian;
    if (mean < 0) mean += 360.0;
    // The mean vector length runs from 0, when the directions cancel, to 1, when every heading is
    // equal.
    r = std::sqrt(s * s + c * c);
}

// Standard barometric altitude formula: p equal to p0 gives 0 metres, and p below p0 gives a
// positive height. p and p0 must share units.
double altitude_metres(double p, double p0) { return 44330.0 * (1.0 - std::pow(p / p0, 0.19029495718363465)); }

}  // namespace

void calculate_vedba_sum() {
    white_lines_changed = false;
    // The usable points are the fewer of target_events and the rows' length, never below 0.
    const std::int64_t n_points = std::max<std::int64_t>(0, std::min<std::int64_t>(target_events, graph_data.points()));
    const std::int64_t line1 = values_slider_value + Left_extreme_value;
    std::int64_t line2 = values2_slider_value + Left_extreme_value;
    // The GPS point-to-point flag moves the second line to the right extreme for this call only,
    // since it is cleared at once.
    if (gps_ptp_values_sliders) {
        line2 = Right_extreme_value;
        gps_ptp_values_sliders = false;
    }
    // The lines may be in either order. With lines at 500 and 200, smooth_Range 250 and 1000
    // points, the range is [250, 500]; an empty range leaves n at 0 or below.
    std::int64_t a = std::min(line1, line2), b = std::max(line1, line2);
    a = std::max<std::int64_t>({a, smooth_Range, 0});
    b = std::min<std::int64_t>(b, n_points - 1);
    const std::int64_t n = b - a + 1;

    // Sums of channels 9, 28, 57, 128, 111, 159, 158, 47, 66, in g.
    const int sum_channels[9] = {ch::vedba, ch::vesba, ch::odba, ch::odba_smoothed, ch::vedba_smoothed, 159, 158,
                                 ch::vesba_plus, ch::vesba_plus_smoothed};
    double sums[9] = {};
    double sq[3] = {}, dyn[3] = {}, smoothed[3] = {};
    std::int32_t p_max = 0, p_min = 0, ps_max = 0, ps_min = 0;
    if (n > 0) {
        for (int k = 0; k < 9; ++k) {
            // Rows hold g times 4096, so each value is scaled to g as it is summed.
            const std::int32_t* r = graph_data.row(sum_channels[k]);
            double s = 0;
            for (std::int64_t i = a; i <= b; ++i) s += r[i] / 4096.0;
            sums[k] = s;
        }
        for (int k = 0; k < 3; ++k) {
            // Rows 41 to 43 give the per-axis variances as their means over the range.
            const std::int32_t* rs = graph_data.row(41 + k);
            const std::int32_t* rd = graph_data.row(ch::dynamic_x + k);
            const std::int32_t* rm = graph_data.row(ch::acc_smoothed_x + k);
            for (std::int64_t i = a; i <= b; ++i) {
                sq[k] += rs[i] / 4096.0;
                // Dynamic and smoothed rows are summed unscaled and divided by 4096 only after
                // averaging.
                dyn[k] += rd[i];
                smoothed[k] += rm[i];
            }
        }
        const std::int32_t* p = graph_data.row(ch::pressure);
        const std::int32_t* ps = graph_data.row(ch::pressure_smoothed);
        // The extremes are seeded from the first point, so they are only read when the range is
        // non-empty.
        p_max = p_min = p[a];
        ps_max = ps_min = ps[a];
        for (std::int64_t i = a; i <= b; ++i) {
            p_max = std::max(p_max, p[i]);
            p_min = std::min(p_min, p[i]);
            ps_max = std::max(ps_max, ps[i]);
            ps_min = std::min(ps_min, ps[i]);
        }
    }

    vedba_sum_value = sums[0];
    vesba_sum_value = sums[1];
    odba_sum_value = sums[2];
    odba_sm_sum_value = sums[3];
    vedba_smoothed_sum_value = sums[4];
    acc_sm_vect_sum_plus_sum_value = sums[5];
    acc_vect_sum_plus_sum_value = sums[6];
    animal_stat_sum_value = sums[7];
    animal_sm_stat_sum_value = sums[8];

    const double nd = n > 0 ? static_cast<double>(n) : 0.0;
    // An empty range gives 0 for every mean instead of dividing by zero.
    auto mean = [&](double s) { return n > 0 ? s / nd : 0.0; };
    var_accx = mean(sq[0]);
    var_accy = mean(sq[1]);
    var_accz = mean(sq[2]);
    stan_dev_accx = std::sqrt(var_accx);
    stan_dev_accy = std::sqrt(var_accy);
    stan_dev_accz = std::sqrt(var_accz);
    // The VeDBA, VeSBA and animal-stat variances and deviations are not computed here and are
    // shown as 0.
    var_vedba = var_vesba = var_animal_stat = 0;
    stan_dev_vedba = stan_dev_vesba = stan_dev_animal_stat = 0;

    // Pressure extremes, or barometric altitudes when metres are shown without a Keller sensor.
    const double divisor = ((keller || calc_mini_pressure_on_load) && disp_press_metres_val) ? 10000.0 : 100000.0;
    double extremes[4] = {p_max / divisor, p_min / divisor, ps_max / divisor, ps_min / divisor};
    // Without a Keller sensor, displaying metres converts each extreme with the ground pressure
    // box (1000 when the box cannot be read), and an empty range shows 0 instead.
    if (disp_press_metres_val && keller == 0) {
        const BoxNumber p0 = read_box_number(channel_controls.ground_pressure, 1000.0, 1e-9, 1e12);
        for (double& e : extremes) e = n > 0 ? altitude_metres(e, p0.value) : 0.0;
    }
    pressure_max_Text = extremes[0];
    pressure_min_Text = extremes[1];
    pressure_smoothed_max_Text = extremes[2];
    pressure_smoothed_min_Text = extremes[3];

    vedba_sum_Text = vedba_sum_value;
    vesba_sum_Text = vesba_sum_value;
    odba_sum_Text = odba_sum_value;
    odba_sm_sum_Text = odba_sm_sum_value;
    vedba_smoothed_sum_Text = vedba_smoothed_sum_value;
    acc_sm_vect_sum_plus_sum_Text = acc_sm_vect_sum_plus_sum_value;
    acc_vect_sum_plus_sum_Text = acc_vect_sum_plus_sum_value;
    animal_stat_sum_Text = animal_stat_sum_value;
    animal_sm_stat_sum_Text = animal_sm_stat_sum_value;
    mean_vedba_tb_Text = mean(vedba_sum_value);
    mean_odba_tb_Text = mean(odba_sum_value);
    mean_odba_sm_tb_Text = mean(odba_sm_sum_value);
    mean_vesba_tb_Text = mean(vesba_sum_value);
    mean_vedba_smoothed_tb_Text = mean(vedba_smoothed_sum_value);
    acc_sm_vect_sum_plus_sum_mean_value_Text = mean(acc_sm_vect_sum_plus_sum_value);
    acc_vect_sum_plus_sum_mean_value_Text = mean(acc_vect_sum_plus_sum_value);
    animal_stat_mean_tb_Text = mean(animal_stat_sum_value);
    animal_sm_stat_mean_tb_Text = mean(animal_sm_stat_sum_value);
    mean_accxs_tb_Text = mean(smoothed[0]) / 4096.0;
    mean_accys_tb_Text = mean(smoothed[1]) / 4096.0;
    mean_acczs_tb_Text = mean(smoothed[2]) / 4096.0;
    mean_accx_tb_Text = mean(dyn[0]) / 4096.0;
    mean_accy_tb_Text = mean(dyn[1]) / 4096.0;
    mean_accz_tb_Text = mean(dyn[2]) / 4096.0;

    // Values at the two white lines (0 outside the split).
    heading_1_Text = graph_data.at(ch::heading, line1) / 4096.0;
    heading_2_Text = graph_data.at(ch::heading, line2) / 4096.0;
    heading_smoothed_1_Text = graph_data.at(ch::heading_smoothed, line1) / 4096.0;
    heading_smoothed_2_Text = graph_data.at(ch::heading_smoothed, line2) / 4096.0;
    dyn_accx_1_Text = graph_data.at(ch::dynamic_x, line1) / 4096.0;
    dyn_accy_1_Text = graph_data.at(ch::dynamic_y, line1) / 4096.0;
    dyn_accz_1_Text = graph_data.at(ch::dynamic_z, line1) / 4096.0;
    dyn_accx_2_Text = graph_data.at(ch::dynamic_x, line2) / 4096.0;
    dyn_accy_2_Text = graph_data.at(ch::dynamic_y, line2) / 4096.0;
    dyn_accz_2_Text = graph_data.at(ch::dynamic_z, line2) / 4096.0;

    // With heading display off, the previous circular means are left as they were.
    if (disp_heading_val) {
        if (n > 0) {
            circular_mean(ch::heading, a, b, compass_heading_mean_text, compass_heading_mean_r_value_text);
            circular_mean(ch::heading_smoothed, a, b, compass_heading_sm_mean_text,
                          compass_heading_sm_mean_r_value_text);
        } else {
            compass_heading_mean_text = compass_heading_mean_r_value_text = 0;
            compass_heading_sm_mean_text = compass_heading_sm_mean_r_value_text = 0;
        }
    }

    // The cumulative heading percentage is computed before its values at the two lines are read.
    if (cumulative_heading_cb_val) calculate_cumulative_heading_percentage();
    cumulative_heading_1_Text = graph_data.at(ch::cumulative_heading, line1) / 4096.0;
    cumulative_heading_2_Text = graph_data.at(ch::cumulative_heading, line2) / 4096.0;
}

}  // namespace zark
