// The urchin: a sphere of evenly spread directions (spines), each carrying a
// histogram of the acceleration magnitude of the data points whose smoothed
// acceleration points along it, for two ranges of the split, and their
// scaled difference; its CSV export and the turn of the second range.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zark {
class ChannelMatrix;
class UiPort;
struct ExportNaming;
}  // namespace zark

namespace zark::gsphere {

inline constexpr int kBinsPerSpine = 200;
inline constexpr int kMaxSpines = 6569;

// The presets: spine count, spacing track bar, acceptance track bar. The
// preset combo reaches the first seven rows.
struct FacetPreset {
    int spines;
    int spacing_position;
    int acceptance_position;
};
inline constexpr std::array<FacetPreset, 9> kFacetPresets{{{33, 136, 108},
                                                           {102, 78, 58},
                                                           {183, 58, 39},
                                                           {293, 46, 29},
                                                           {516, 35, 21},
                                                           {938, 26, 15},
                                                           {6569, 10, 6},
                                                           {1967, 18, 10},
                                                           {3852, 13, 7}}};
inline constexpr int kPresetComboRows = 7;
// The angle track bars count quarter degrees.
inline constexpr double kTrackBarDegrees = 0.25;

struct Spines {
    std::vector<double> xyz;            // gsphere_vectors: x, y, z per spine
    std::vector<int> band_first;        // first spine of each polar band (and one past the last)
    std::vector<double> band_polar;     // polar angle of each band, radians from +y
    int count() const { return int(xyz.size() / 3); }
};

// The spines for a spacing in degrees, laid out band by band from the +y pole
// (arithmetic in single-precision angles as the layout has always used, so
// the counts of the presets stay what they are).
Spines spine_layout(double spacing_degrees);

// ---- the magnitude source of "Search dataset" ----
// 0: |channels 0, 1, 2| / 4096 limited to 15; 1: channel 9; 2: channel 57;
// 3: channel 28; 4: channel 47 (each / 4096). Another source leaves
// `magnitude` as it was and returns false. `magnitude` is sized to the split.
bool calculate_acc_magnitude(const ChannelMatrix& split, int source, std::vector<double>& magnitude);
double largest(std::span<const double> values);

// ---- "Create urchin" ----
struct Range {
    std::int64_t start = 0;  // first data point
    std::int64_t stop = 0;   // one past the last
    // The length the scaling uses: stop - start + 1.
    std::int64_t length() const { return stop - start + 1; }
};

struct Settings {
    int bins = 200;                 // B: value of the bins bar x 10 (0 to 200)
    double amplitude_range = 0;     // A: magnitudes at or above it are claimed, not counted
    double acceptance_degrees = 7.25;
    Range range1, range2;
    bool subtract_range2 = true;    // urchins_select first entry: range 1 - range 2
};

struct Histograms {
    int spines = 0;
    int bins = 0;
    Range range1, range2;
    std::vector<double> hist1, hist2, diff;  // 200 per spine: gsphere_hist, gsphere_hist2, gsphere_hist3
    std::vector<std::int32_t> negative;      // gsphere_hist3_col
    std::vector<std::int32_t> max1, max2, max3;  // per-spine largest bin
    double at(const std::vector<double>& h, int spine, int bin) const {
        return h[std::size_t(spine) * kBinsPerSpine + std::size_t(bin)];
    }
};

// The spine that claims a direction: the earliest whose cosine with it
// exceeds `c` (cos of the acceptance half-angle); -1 when none does.
int claiming_spine_scan(const Spines& spines, double c, const std::array<double, 3>& direction);
// The same claim, looking only at the polar bands within reach.
int claiming_spine(const Spines& spines, double c, double half_angle, const std::array<double, 3>& direction);
double acceptance_cosine(double acceptance_degrees);

// Builds the histograms over the split: direction of point i from channels
// 14, 15, 16, magnitude from `magnitude`. Points outside the split are left
// out. `by_band` false scans every spine for every point.
Histograms create_urchin(const Spines& spines, const ChannelMatrix& split, std::span<const double> magnitude,
                         const Settings& s, bool by_band = true);

// ---- export ----
std::string export_text(const Spines& spines, const Histograms& h);
std::filesystem::path export_path(const ExportNaming& naming);
// Writes the file through a temporary file, asking before replacing one; the
// counter advances after a written file. False when nothing was written.
bool export_urchins(UiPort& ui, const Spines& spines, const Histograms& h, ExportNaming& naming, bool stay_on_top);

// ---- range "Set" ----
// Range 1 takes the white lines (smaller first), range 2 the same plus 1.
Range range_from_white_lines(std::int64_t left_extreme, std::int64_t slider1, std::int64_t slider2, bool second);

// ---- "Apply": turns acceleration 49 to 51 of start .. stop - 1 (held to the
// split) by the sequential rotation and copies it to 0 to 2.
void rotate_range2(ChannelMatrix& split, Range r, const std::array<double, 3>& angles_degrees);

}  // namespace zark::gsphere
