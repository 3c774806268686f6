// The text files the 3D view writes from a visualisation instance: rose
// plots, 1D/2D and 3D histograms, the convex hull's levels, k-means node
// statistics, node-to-node sequences, centripetal tracks, and of a
// dead-reckoning instance its KML track, turning-point summaries, bearing and
// the 3D plot's points.
//
// Each `format_*` function makes the whole text (lines end with "\n", fields
// are separated by ","); each `export_*` / `which_3d_*` function names the
// file from the output boxes, asks before it replaces a file (No writes
// nothing and leaves the counter), writes beside the target and renames it
// over it when complete, advances `split_counter` and shows the tray balloon
// where the file has one. A write that fails shows "File creation error.
// Disk full?" and leaves any earlier file as it was.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/channel_matrix.h"
#include "vis/state.h"

namespace zark {

class ControlStore;
class UiPort;

// ---- Number forms ----
// General form with `precision` significant digits (the stream's default is 6).
void append_general(std::string& s, double value, int precision = 6);
// Fixed form with six decimals.
void append_fixed6(std::string& s, double value);

// ---- The shared run ----
enum class VisExportStatus { written, declined, failed };
struct VisExportOutcome {
    VisExportStatus status = VisExportStatus::written;
    std::filesystem::path path;
};
enum class VisNameForm { prefix, suffix };
struct VisExportFile {
    VisNameForm form = VisNameForm::prefix;
    std::string_view name;       // the prefix (prefix form) or the tag (suffix form)
    std::string_view extension;  // ".csv", ".kml"
    // The question's text before the name, and after it (empty: the usual
    // "Overwrite existing file? " + name).
    std::string_view question_before;
    std::string_view question_after;
    bool balloon = true;
};
std::filesystem::path vis_export_path(const ControlStore& c, const VisExportFile& f);
std::string vis_export_question(const VisExportFile& f, const std::filesystem::path& path);
// Asks, writes `text` (made only once the file may be written), advances
// the counter and announces.
VisExportOutcome run_vis_export(UiPort& ui, ControlStore& c, const VisExportFile& f,
                                const std::function<std::string()>& text);

// ---- Rose plot ----
// Sector i of n: i × w − w/2 (+360 when negative) " to " i × w + w/2, six decimals.
std::string rose_sector_label(int i, int sectors);
std::string format_rose_export(const Visualisation& v);

// ---- 1D/2D histograms ----
std::string format_hist_cumu_freq(const Visualisation& v);
std::string format_convex_hull(const Visualisation& v);
// Channel names of the histogram exports ("smooth" for "smoothed", 48
// "PPAM", 49 "PPAM Smoothed", for X 50 "Time" and 51 "Consecutiveness of nodes").
std::string hist_channel_name(int row, bool x_axis);
// The table of one histogram (`all_hist` is handled by the caller) and its 1D cut.
std::string format_2d_hist(const Visualisation& v);
std::string format_1d_cut(const Visualisation& v);
std::string format_3d_hist(const Visualisation& v);

// ---- Clusters and patterns ----
// The k-means statistics' names: the table's with 48 "Altitude", 49 "Climb rate".
std::string kmeans_channel_name(int row);
std::string format_kmeans_node_stats(const Visualisation& v);
std::string format_node_to_node(const Visualisation& v);

// ---- Centripetal tracks ----
// One stored track: its start and stop texts, the data points it spans and
// its values (speed², sampling rate, 5 per point, 7 summary values).
struct CentripetalTrackExport {
    std::string start, stop;
    std::int32_t count = 0;
    std::vector<float> values;
};
std::string format_centripetal(std::span<const CentripetalTrackExport> tracks);

// ---- Dead reckoning ----
struct KmlBadge {
    std::string name;  // the bookmark category's name
    double longitude = 0, latitude = 0, altitude = 0;
};
struct KmlTrack {
    std::span<const double> track;  // longitude, latitude, third coordinate per point
    bool three_d = true;
    bool clamp_to_ground = false;
    double pseudo_altitude = 0;
    std::vector<KmlBadge> badges;
};
// Every s-th point, s = 1 + point count ÷ 50,000.
std::int64_t kml_stride(std::int64_t points);
// "<", ">", "&", '"' and "'" as XML entities.
std::string xml_escaped(std::string_view text);
// An altitude in 12 significant digits, ".0" added only to a whole number.
std::string kml_altitude(double altitude);
std::string format_dr_kml(const KmlTrack& t);

struct TurningPointInputs {
    const ChannelMatrix* data = nullptr;
    std::int64_t left = 0, right = 0;  // data points left … right − 1
    std::int64_t points = 0;           // target_events
    std::span<const bool> detected;    // per data point
    std::span<const float> angle, r;   // per data point
    std::span<const double> dr_export; // longitude, latitude, altitude, flag per data point
    bool marked_only = false;
};
std::string format_turning_point_summaries(const TurningPointInputs& in);

// The bearing and range corrections of a GPS-corrected track; the fixes'
// second of the day and date (per fix index).
struct CorrectionFixTimes {
    std::span<const double> seconds_of_day;
    std::span<const int> day, month, year;
};
std::string format_dr_corrections(std::span<const DrCorrection> corrections, const CorrectionFixTimes& fixes);

// The 3D plot's points.
struct PlotPointInputs {
    std::span<const double> drawn;  // x, y, z per point as plotted
    double sphere_scale = 1;
    bool second_smoothing = false, force = false, depth_speed = false;
    double mass = 0.1;  // depth_speed_coefficient
    // With second smoothing: the raw values and the gravity (the
    // second-smoothed acceleration) of each point.
    std::span<const float> raw_x, raw_y, raw_z;
    std::span<const float> gravity_x, gravity_y, gravity_z;
    // With depth and speed: depth (m), its difference, the smoothed pitch (degrees).
    std::span<const float> depth, depth_diff, pitch;
};
std::string format_3d_plot(const PlotPointInputs& in);

// ---- Runs from the view (the engaged instance, the loaded split) ----
VisExportOutcome which_3d_export_roseplot_hist_data(UiPort& ui, ControlStore& c, const Visualisation& v);
VisExportOutcome which_3d_export_1d2d_hist_cumu_freq(UiPort& ui, ControlStore& c, const Visualisation& v);
VisExportOutcome which_3d_export_1d2d_hist_convex_hull(UiPort& ui, ControlStore& c, const Visualisation& v);
VisExportOutcome export_3d_dotplot_cluster_stats_fn(UiPort& ui, ControlStore& c, const Visualisation& v);
VisExportOutcome export_3d_hist_data_new_vis(UiPort& ui, ControlStore& c, const Visualisation& v);
VisExportOutcome export_node_to_node_pattern_data_new_vis(UiPort& ui, ControlStore& c, const Visualisation& v);
VisExportOutcome which_3d_centripetal_export(UiPort& ui, ControlStore& c, const Visualisation& v);
VisExportOutcome which_3d_2d_hist_export(UiPort& ui, ControlStore& c, std::span<const Visualisation> live, int vis,
                                         bool all_hist);
VisExportOutcome which_3d_1d_cut_export(UiPort& ui, ControlStore& c, const Visualisation& v);
VisExportOutcome export_dr_kml_data(UiPort& ui, ControlStore& c, const Visualisation& v, const KmlTrack& track);
VisExportOutcome export_dr_turning_point_summaries(UiPort& ui, ControlStore& c, const TurningPointInputs& in);
VisExportOutcome export_dr_correction_data(UiPort& ui, ControlStore& c, std::span<const DrCorrection> corrections,
                                           const CorrectionFixTimes& fixes);
VisExportOutcome which_3d_3d_export(UiPort& ui, ControlStore& c, const PlotPointInputs& in);

}  // namespace zark
