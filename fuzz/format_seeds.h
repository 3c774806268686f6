// Seed inputs of the file-format fuzzers: Marked Events and time/offsets files
// written by the program's own writers, and display-size templates. The
// fuzzers start from them, and the corpus test requires each reader to accept
// them and give them back unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "markers/gme_file.h"
#include "orientation/mag_calibration_centroids.h"
#include "settings/tdo_file.h"

namespace zark::fuzzing {

using Seed = std::pair<std::string, std::vector<std::uint8_t>>;  // file name, bytes

inline std::vector<std::uint8_t> seed_bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The seeds of one format ("gme", "tdo" or "resolution"); none for another name.
inline std::vector<Seed> format_seeds(std::string_view format) {
    if (format == "gme") {
        return {{"seed_gme_default_labels", encode_gme({}, std::vector<std::uint8_t>{0, 1, 2, 9, 0})},
                {"seed_gme_own_labels", encode_gme({"walk", "rest", "", "dive"}, std::vector<std::uint8_t>(64, 4))}};
    }
    if (format == "tdo") {
        TdoValues corrected;
        corrected.full_timing_correction = true;
        corrected.points.point_count = 2;
        corrected.points.point_event[0] = 10, corrected.points.point_event[1] = 5000;
        corrected.points.point_day[0] = corrected.points.point_day[1] = 3;
        corrected.points.point_month[0] = corrected.points.point_month[1] = 4;
        corrected.points.point_year[0] = corrected.points.point_year[1] = 2021;
        corrected.points.point_hour[1] = 1;
        corrected.acc = {0.015625, -0.1, 1.0 / 3.0};
        corrected.compass_offset = -12.5;
        return {{"seed_tdo_default", seed_bytes(format_tdo(TdoValues{}))},
                {"seed_tdo_corrected", seed_bytes(format_tdo(corrected))}};
    }
    if (format == "centroids") {
        Centroid c;
        c.v = {0.26726124, -0.53452248, 0.80178373};
        c.when = {10, 5, 59, 101325, 11, 0, 3, 99000};
        return {{"seed_centroids_none", seed_bytes(format_centroids_csv({}))},
                {"seed_centroids_two", seed_bytes(format_centroids_csv(std::vector<Centroid>{c, Centroid{}}))}};
    }
    if (format == "resolution") {
        return {{"seed_resolution_lf", seed_bytes("1200\n700\n1300\n800\n1\n")},
                {"seed_resolution_crlf", seed_bytes("1580\r\n830\r\n1580\r\n910\r\n0\r\n")}};
    }
    return {};
}

}  // namespace zark::fuzzing
