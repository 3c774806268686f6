// Which layers a dead-reckoning instance draws this frame, in their drawing
// order, and the small rules the drawing follows: the backing faces on the
// far side of the view's turn, the label sector, the GPS overlay's count, the
// fix the white-line mark joins, and the floor mosaic (one fixed pattern,
// made once, never re-randomised per frame).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zark {

struct Visualisation;

enum class DrLayer {
    overview,       // the whole-file magnetometer overview (alone)
    track,
    scale_bar,
    hairs,
    terrain,        // the elevation mesh (when one is built)
    shadow,
    badges,
    turning_points, // the turning-point markers and, interrogated, the selected one's box
    curtain,        // the curtain of a 3D track
    stalks,         // grey stalks of a 3D track of more than 500 points
    wind,
    speed_graph,
    error_graph,
    height_graph,
    grid,
    overlay,        // the GPS fixes over the track
    ring,
    backing,
    solid_floor,
    ground_grid,
};

// The layers of `v` this frame; none for a hidden instance or another type.
// `whole_file_loaded`: the whole-file arrays are there to show.
std::vector<DrLayer> dr_layers(const Visualisation& v, bool whole_file_loaded);

// The instance is drawn without its turn (seen from above) while its turning
// points are shown and interrogated, so the markers lie where the pointer
// finds them.
bool dr_seen_from_above(const Visualisation& v);

// The lines of the selected turning point's information box, in order:
// "Turn point " and its number, "Datapoint ", "Long ", "Lat  ", "Date ",
// "Time ", "Angle ", "Pre heading " (when there is a turning point before),
// "Heading at TP ", "Post heading " (when there is one after).
struct DrTurningPointInfo {
    int number = 0;                // from 1
    std::int64_t data_point = 0;
    double longitude = 0, latitude = 0;
    std::string date, time;
    double angle = 0;
    bool pre_known = false, post_known = false;
    double pre_heading = 0, heading = 0, post_heading = 0;
};
std::vector<std::string> dr_turning_point_info_lines(const DrTurningPointInfo& info);
// The information of `v`'s selected turning point from the markers, the
// loaded split (smoothed heading, turn angle) and the instance's build; none
// while nothing is selected or the selection is past the markers.
std::optional<DrTurningPointInfo> dr_selected_turning_point(const Visualisation& v);

// Backing faces: the faces at y = +1, y = −1, x = +1 and x = −1.
struct DrBackingFaces {
    bool y_plus = false, y_minus = false, x_plus = false, x_minus = false;
    bool operator==(const DrBackingFaces&) const = default;
};
// The two faces on the far side for the view's turn about z (degrees, any
// value: taken into 0 … 360): y = +1 below 90° or from 270°, y = −1 between;
// x = −1 below 180°, x = +1 from 180°.
DrBackingFaces dr_backing_faces(double view_angle_z);

// The 45° sector (0 … 7) of the turn about z, and whether the view looks from
// below (the turn about x below −90°): which box edges carry the labels.
struct DrLabelSector {
    int sector = 0;
    bool from_below = false;
};
DrLabelSector dr_label_sector(double view_angle_z, double view_angle_x);

// Overlay fixes drawn from `fixes` linked fixes taking every `undersample`-th:
// fixes / u, plus one when that leaves a remainder (u below 1 counts as 1).
int dr_overlay_count(int fixes, int undersample);

// The fix the white-line fix's orange line runs to: the next one shown
// (`fix` + u), or −1 when that is past the last fix (no line is drawn).
int dr_white_line_next_fix(int fix, int fixes, int undersample);

// The triangles of a strip of two vertices per point (the height graph: x
// and height, 2 values a vertex; the curtain: x, y, z, 3 values a vertex;
// point k's vertices at 2k and 2k + 1) that can reach a pixel centre under
// the column-major `modelview` and `projection` and the `viewport`: indices
// of whole triangles (6 per kept segment), each with the strip's own vertex
// order. A segment whose window span holds no pixel centre's column or no
// pixel centre's row gives no fragment and is left out; one with a vertex at
// or behind the eye is kept.
std::vector<std::uint32_t> dr_strip_triangles_covering_pixels(std::span<const double> strip, int values_per_vertex,
                                                              std::size_t points,
                                                              const std::array<double, 16>& modelview,
                                                              const std::array<double, 16>& projection,
                                                              const std::array<int, 4>& viewport);

// The vertices of a line strip drawn with its runs shortened: vertex i at
// the strip's point point[i] in the colour of its point colour[i].
struct DrStripVertices {
    std::vector<std::uint32_t> point, colour;
};
// The vertices that draw a line strip (x, y, z per point; `n` points) under
// the column-major `modelview` and `projection` and the `viewport` with its
// runs shortened: a run is a stretch of points inside one window pixel whose
// colours (r, g, b, a per point in `colours`; none given: the strip is drawn
// in one colour) stay within one level of 255 of the run's first point's. A
// run becomes its first point and its last point in the first one's colour
// (in colours, the last point once more in its own), so every vertex stands
// where a point of the strip does and the segment between two runs is the
// strip's own. A point at or behind the eye is a pixel of its own. Vertices
// in strip order.
DrStripVertices dr_line_strip_points_by_pixel(std::span<const double> points, std::span<const float> colours,
                                             std::size_t n, const std::array<double, 16>& modelview,
                                             const std::array<double, 16>& projection,
                                             const std::array<int, 4>& viewport);

// The floor mosaic: 240 × 240 squares of 0.01 from −1.2 to 1.2, each with
// its green level (random integer mod 100 + 1) × 0.001 × intensity from a
// 15-bit generator started at 3, the same pattern in every frame, drawn at
// alpha 0.5 with no red or blue. Square (i, j) spans x from
// dr_floor_square_edge(i) and y from dr_floor_square_edge(j), each by kStep;
// the generator's values go to the squares in the order i, then j.
struct DrFloorMosaic {
    static constexpr int kSide = 240;
    static constexpr float kLow = -1.2f;
    static constexpr float kStep = 0.01f;
    int intensity = -1;
    std::vector<float> greens;  // square (i, j) at i × kSide + j
};
const DrFloorMosaic& dr_floor_mosaic(int intensity);

// The low edge of the mosaic's square column or row `i` (0 … 239).
constexpr float dr_floor_square_edge(int i) {
    return DrFloorMosaic::kLow + static_cast<float>(i) * DrFloorMosaic::kStep;
}

// The 15-bit generator of the mosaic (values 0 … 32767), from `seed`.
class Rand15 {
public:
    explicit Rand15(std::uint32_t seed) : state_(seed) {}
    int next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7fff);
    }

private:
    std::uint32_t state_;
};

}  // namespace zark
