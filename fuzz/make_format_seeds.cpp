// Writes seed inputs of the file-format fuzzers: a few Marked Events and
// time/offsets files from the program's own writers, and display-size templates.
// Usage: make_format_seeds <gme|tdo|resolution> <folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "markers/gme_file.h"
#include "settings/tdo_file.h"

namespace {

void write(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string as_text(const std::vector<std::uint8_t>& b) { return std::string(b.begin(), b.end()); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_format_seeds <gme|tdo|resolution> <folder>\n");
        return 2;
    }
    const std::string format = argv[1];
    const std::filesystem::path folder = argv[2];
    std::filesystem::create_directories(folder);
    if (format == "gme") {
        write(folder / "seed_gme_default_labels", as_text(zark::encode_gme({}, std::vector<std::uint8_t>{0, 1, 2, 9, 0})));
        write(folder / "seed_gme_own_labels",
              as_text(zark::encode_gme({"walk", "rest", "", "dive"}, std::vector<std::uint8_t>(64, 4))));
    } else if (format == "tdo") {
        zark::TdoValues v;
        write(folder / "seed_tdo_default", zark::format_tdo(v));
        v.full_timing_correction = true;
        v.points.point_count = 2;
        v.points.point_event[0] = 10, v.points.point_event[1] = 5000;
        v.points.point_day[0] = v.points.point_day[1] = 3;
        v.points.point_month[0] = v.points.point_month[1] = 4;
        v.points.point_year[0] = v.points.point_year[1] = 2021;
        v.acc = {0.015625, -0.1, 1.0 / 3.0};
        write(folder / "seed_tdo_corrected", zark::format_tdo(v));
    } else if (format == "resolution") {
        write(folder / "seed_resolution_lf", "1200\n700\n1300\n800\n1\n");
        write(folder / "seed_resolution_crlf", "1580\r\n830\r\n1580\r\n910\r\n0\r\n");
    } else {
        std::fprintf(stderr, "make_format_seeds: no format \"%s\"\n", format.c_str());
        return 2;
    }
    return 0;
}
