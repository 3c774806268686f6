// The ellipsoid correction's steps over the loaded split and the program's
// correction state: the first stage (offsets and the far end of the selected
// readings), the second stage and the angle scan over those readings, the
// apply step, the replay on every later split, typed values, and the
// wizard's synthetic sphere.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orientation/mag_calibration.h"

namespace zark {

class UiPort;

// The readings the stages work on and what they found, kept between the
// stages (the wizard's work arrays).
struct MagCalibrationWork {
    std::vector<MagVec> points;       // ellipsoid_origin_range: selected readings, offsets removed, / 4096
    std::vector<double> radius;       // ellipsoid_origin_range_stored_value
    std::vector<MagVec> corrected;    // the copy the second stage corrects
    std::vector<float> colour;        // ellipsoid_origin_range_colour: r, g, b, a per reading
    MagVec found_end;                 // max_ellipse_x2, _y2, _z2: the longest reading
    bool end_found = false;           // max_ellipse
    double global_min = 0, global_max = 0;
    double mean_mag_dist = 50.0;
    std::int64_t first_datapoint = 0, last_datapoint = 0;  // recording positions of the selection
    std::vector<double> scan_results, scan_display;        // ellipsoid_range_search_final, ellipsoid_range_search
    std::vector<MagVec> synth_sphere;                      // mag_sphere_synth
};
inline MagCalibrationWork mag_calibration_work;

// Spans and offsets of the corrections applied since start-up.
inline std::vector<std::int32_t> tdo_time_list;
inline std::vector<std::int32_t> tdo_offsets_list;

// The correction as the program holds it (far end, angles derived from it,
// squash, ratios).
Ellipsoid current_ellipsoid();

// Stage 1 ("Correct offset and locate ellipsoid end"): unless the synthetic
// sphere is shown, the offsets from the selected bookmarks; then their
// readings and their far end, turned by the two correction angles, and stage
// 2. Without a selected bookmark it shows the message and changes nothing.
bool opengl_mag_find_r_button_actual(UiPort& ui, bool synthetic_sphere_shown = false);

// Stage 2 over the readings of stage 1 with the far end turned by the
// correction angles; fills the ellipsoid values and their boxes.
void update_second_ellipsoid_now(UiPort& ui);

// The angle scan over the readings of stage 1; the two correction angles
// take the best pair, and stage 2 runs once more with them.
AngleScan run_mag_angle_scan(UiPort& ui, const AngleScanOptions& options);

// "Apply ellipsoid correction": the correction applied to the split's
// magnetometer, the derived channels recomputed, and every later split
// corrected at load.
void opengl_mag_rotate_ellipse_button_actual(UiPort& ui);

// The stored correction replayed on a split just loaded (from the decoded
// magnetometer, so running it twice equals once).
void ellipsoid_correction_other_splits();

// The channel part of the replay, for the load sequence (which recomputes
// the derived channels itself afterwards).
void apply_stored_ellipsoid_to_split();

// The magnetometer key points of the whole recording: between two key points
// (data-point numbers and centres in the key-point lists) their centres
// interpolated linearly, after the last one its centre, added (x 4096, as the
// centres are in units of 4096 counts) to channels 3 to 5 and 134 to 136 of
// the split whose first data point in the recording is `first_point`.
void add_magnetometer_key_points(std::int64_t first_point);

// "Apply ellipsoid values": the typed values (0 for what is not a number),
// applied to every split; the loaded split is loaded again (own .raw
// recordings are corrected in place).
void apply_ellipsoid_values_actual();

// "Undo magnetometer corrections" (asked first, text and caption alike): on
// Yes the offsets and the ellipsoid are cleared (ratios 1, both switches
// off), their eleven boxes show "0", no correction is applied to later
// splits, and the loaded split is loaded again as recorded. Returns the answer.
bool undo_magnetometer_corrections(UiPort& ui);

// The ellipsoid values into the magnetometer page's boxes.
void show_ellipsoid_values();

// The eight ellipsoid boxes (radii x, y, z, far end x, y, z, ratios xy, yz)
// mirrored into the 3D view's panel as mirror_string of the value x 4096 (the
// unit the .tdo file stores them in, so that a ratio keeps its fraction), and
// the panel's eight texts back into the boxes (/ 4096; "0" for a text that is
// not a mirrored number).
void copy_old_ellipsoid_values_to_new();
void copy_new_mag_ellipsoids_to_old();

// The readings coloured by radius: red = ((r - min) / (max - min) - subtract
// / 100) x amplify / 100 (the two hidden track bars), green and blue 0, alpha 1.
void ellipsoid_colourise_by_range();

// The wizard's synthetic sphere from its scale and centre.
void which_3d_mag_synth_go(double scale, const MagVec& centre);

}  // namespace zark
