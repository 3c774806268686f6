// "Save GPS" on the GPS page: the fixes in use written as four files in the
// output folder, each named "GPS_" + partial name + middle part + counter:
//   "_data_" .txt  tab text of the 36-byte records (empty for other sources)
//   "_data_" .csv  date, time, latitude, longitude, height
//   "_data_" .kml  the track as one KML 2.1 line string
//   "_raw_"  .raw  "GS", int32 LE count, the records (record sources only)
// Every file is written to a temporary file; none replaces its target until
// all of them were written in full.
#pragma once

#include <filesystem>
#include <string>

#include "gps/fixes.h"

namespace zark {

class ControlStore;
class UiPort;

inline constexpr double kKilometresPerMile = 1.609344;
inline constexpr const char* kGpsFilesSavedMessage = "GPS files saved. Please check.";
inline constexpr const char* kKml21Namespace = "http://earth.google.com/kml/2.1";

// The file texts for the first `count` fixes of `f` (count is clamped to the
// fixes held). The .txt and .raw texts are empty unless `f` holds records.
std::string gps_export_txt(const GpsFixes& f, int count);
std::string gps_export_csv(const GpsFixes& f, int count);
std::string gps_export_kml(const GpsFixes& f, int count);
std::string gps_export_raw(const GpsFixes& f, int count);

// The number of fixes exported: the text of the fix-count box, unreadable as
// 0, limited to 0 .. the fixes in use.
int gps_export_count(const std::string& number_text, int fixes_in_use);

enum class GpsFilesStatus { written, declined, creation_failed };
struct GpsFilesOutcome {
    GpsFilesStatus status = GpsFilesStatus::written;
    std::filesystem::path txt, csv, kml, raw;  // raw is empty when not written
    int fixes = 0;
};

// Writes the four files of the fixes in use from the page's boxes. With
// `increment_suffix` the counter box rises by one after a save.
GpsFilesOutcome export_gps_datafiles(UiPort& ui, ControlStore& c, bool increment_suffix);

}  // namespace zark
