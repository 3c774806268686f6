// Heading, pitch and roll of every data point of the loaded split, the
// heading offset, the angular velocity and the cumulative heading.
//
// Channels written: 133 heading (degrees x 4096, 0 <= h < 360), 140 pitch
// (degrees x 500), 61 roll (degrees x 500), 119 angular velocity (degrees x
// 4096), 71 cumulative heading (percent x 4096).
//
// Sensor frame of the default settings (magnetometer signs -1, -1, -1; pitch
// from acceleration X, roll from acceleration Y, signs +1, +1): x points
// forward, y to the left, z down, and a level logger reads -1 g on z. In that
// frame the quaternion algorithm returns the true heading, pitch positive
// nose up and roll positive right side down. The closed-form algorithm gives
// the same heading, with pitch and roll of the opposite sign under the same
// settings ("Final pitch invert" negates its pitch; in the quaternion algorithm
// that box flips the third gravity component instead).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/angle_tables.h"
#include "core/notifications.h"

namespace zark {

class ControlStore;

// The whole pass: heading, pitch and roll (unless only the heading offset
// changed), the heading offset, the follow-up smoothing, the angular velocity
// and the orientation displays.
void calculate_magnetic_heading();
// Passes of calculate_magnetic_heading run so far, so a caller can tell
// whether a step it ran computed the heading already.
std::uint64_t magnetic_heading_passes();
// The whole pass again whenever the derived channels that feed it announce
// that they changed (Notice::heading_wanted), for as long as the
// subscription is held.
Notifications::Subscription follow_heading_requests(Notifications& n);

// Heading H, pitch P and roll R in degrees and the orientation quaternion
// (x, y, z, w) at one data point by the quaternion algorithm, with the
// magnetometer axis choices m1..m3 and the pitch and roll axis choices p1, r1
// (0 to 2). Also updates dcm_3x3 and the point-compass displays. Returns false
// (and leaves the outputs as they were) when the acceleration or the
// magnetometer vector is zero, or they are parallel.
bool determine_quaternion_at_left_white_line(std::int64_t datapoint, float& H, float& P, float& R, int m1, int m2,
                                             int m3, int p1, int r1, std::array<float, 4>& return_vec4);

// The same at the left white line (Left_extreme_value + values_slider_value),
// with the axis choices of the main window's combo boxes mag_heading_combo1 to
// mag_heading_combo3, mag_heading_pitch_combo and mag_heading_roll_combo.
bool determine_quaternion_at_left_white_line(const ControlStore& controls);

// Heading, pitch and roll at the left white line from the smoothed channels.
void calc_mag_heading_at_a_point();

// Width of the band at each end of the split that the heading leaves at 0:
// the largest of the compass acceleration smoothing, the median filter window
// and the magnetometer smoothing, minus 1 when it is odd.
std::int64_t heading_edge_band();

// Builds the kept sine and cosine tables of a whole circle of heading
// counts that the heading pass, the heading's circular smoothing and the
// angular velocity read, and the angular velocity's table of a whole circle
// of pitch counts (degrees x 500), ahead of the first load (a first pass
// would otherwise work out every point's own sine and cosine, or build and
// first-touch the table itself). Safe on a thread of its own beside a load:
// a pass that comes before a table is ready works its points out itself,
// with the same values.
void build_heading_sin_cos_tables();

// Makes the rows the heading pass works in ready for a split of n points
// ahead of a first load, on a thread of its own: the row of points the
// quaternion algorithm could compute, the angular velocity's direction
// rows for as many pieces as the pool runs at once, and as many rooms of the
// circular smoothings' blocks. The pass waits for the first before it uses
// it; the others it takes as they are.
void make_heading_pass_rows_ready_beside(std::int64_t n);
// Waits until the work make_heading_pass_rows_ready_beside() started is done.
void wait_for_heading_pass_rows_ready();

// The angular velocity's kept table of pitch counts as it stands (null
// while none is held).
std::shared_ptr<const SinCosTable> kept_pitch_sin_cos_table();

// The rows calculate_magnetic_heading() works out itself, each on its own:
// heading, pitch and roll over the split (with the offsets of the pass's
// last run), and the angular velocity from the smoothed heading and pitch.
// The smoothings, the Kalman heading and AAV that the pass also runs are
// left out; the benchmark times these channels alone with them.
void compute_heading_pitch_roll_alone();
void compute_angular_velocity_alone();

// Closed-form tilt-compensated compass at one point (double precision):
// heading in [0, 360) and pitch and roll in degrees (before the offsets and
// the pitch invert). `previous_heading` is returned when the horizontal
// field is zero. Returns false for a zero acceleration vector.
struct ClosedFormResult {
    double heading = 0, pitch = 0, roll = 0;
};
bool closed_form_heading(std::int64_t datapoint, double previous_heading, ClosedFormResult& out);

}  // namespace zark
