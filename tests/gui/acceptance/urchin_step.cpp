// The acceptance step of the urchin: on the run's recording "Search dataset",
// the two halves of the split as the ranges, "Create urchin" at the 11.5
// degree spacing and "Export urchins 1, 2, and diff"; the exported counts
// equal the test's own assignment of the recording's acceleration vectors to
// the exported spines (the earliest spine within 7.25 degrees, the bin of
// the magnitude below the range).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/state.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"

namespace zark::test {
namespace {

// Splits one CSV line on commas into its cells, keeping empty cells between commas.
std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream s(line);
    for (std::string c; std::getline(s, c, ',');) out.push_back(c);
    // std::getline yields nothing after a final comma, so the empty last cell is added here;
    // "a,b," gives three cells, not two.
    if (!line.empty() && line.back() == ',') out.emplace_back();
    return out;
}

}  // namespace

bool AcceptanceRun::urchin_created_and_exported() {
    const std::string step = "urchin_created_and_exported";
    // Only points both in the split and stored in graph_data are used; fewer than 4 would leave
    // the two halves too small to compare.
    const std::int64_t n = std::min<std::int64_t>(target_events, graph_data.points());
    if (n < 4) {
        ADD_FAILURE() << step << ": no split loaded";
        return false;
    }
    const auto out = dir_ / "urchin_out";
    std::filesystem::create_directories(out);
    // The split is cut into two ranges at its middle: with n = 2000, range 1 is points 0 to 1000
    // and range 2 is points 1000 to 2000.
    const std::int64_t half = n / 2;
    if (!type_into("textBox3", QString::fromStdString(out.string()), step)) return false;
    // The counter 9 becomes the "_urchin_9" suffix of the exported file's name.
    if (!type_into("split_counter", "9", step)) return false;
    if (!click("gsphere_go", step)) return false;
    if (!type_into("urchin1_start", "0", step) || !type_into("urchin1_stop", QString::number(half), step) ||
        !type_into("urchin2_start", QString::number(half), step) ||
        !type_into("urchin2_stop", QString::number(n), step))
        return false;
    auto* range = qobject_cast<QLineEdit*>(control("opengl_urchin_max_amplitude_set_tb", step));
    auto* spines = control("opengl_facets", step);
    if (!range || !spines) return false;
    // The range is read before "Create urchin", so the test bins with the same amplitude limit as
    // the export.
    const double A = range->text().toDouble();
    if (!click("gsphere_create_urchin", step)) return false;
    auto* exporter = qobject_cast<QAbstractButton*>(control("urchin_export", step));
    if (!wait_until([&] { return exporter && exporter->isEnabled(); }, "the urchin created")) {
        ADD_FAILURE() << step << ": \"Create urchin\" left the export disabled";
        return false;
    }
    screenshot("urchin_created");
    auto* name_box = qobject_cast<QLineEdit*>(control("split_filename", step));
    if (!name_box) return false;
    const auto csv = out / (name_box->text().toStdString() + "_urchin_9.csv");
    // Removing any earlier file means only a fresh export can end the wait below.
    std::filesystem::remove(csv);
    if (!click("urchin_export", step)) return false;
    if (!wait_until([&] { return std::filesystem::exists(csv); }, "the urchin CSV written")) {
        ADD_FAILURE() << step << ": no " << csv.filename().string();
        return false;
    }

    std::ifstream in(csv);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // At least the header lines plus 200 bin rows are needed before any row is indexed.
    if (lines.size() < 6 + 200) {
        ADD_FAILURE() << step << ": the CSV holds " << lines.size() << " lines";
        return false;
    }
    // Rows X, Y, Z (after the two range lines; the ratio line only when the lengths differ).
    std::size_t at = 2;
    if (lines[at].rfind("Urchin", 0) == 0) ++at;
    const auto xs = cells(lines[at]), ys = cells(lines[at + 1]), zs = cells(lines[at + 2]);
    // Each row has one label cell and then four cells per spine, so 4 × 293 + 1 cells give 293
    // spines.
    const int count = int((xs.size() - 1) / 4);
    EXPECT_EQ(count, 293) << step;
    std::vector<std::array<double, 3>> sp(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
        sp[std::size_t(k)] = {std::stod(xs[1 + 4 * std::size_t(k)]), std::stod(ys[1 + 4 * std::size_t(k)]),
                              std::stod(zs[1 + 4 * std::size_t(k)])};
    // 0.7853975 is close to a quarter turn in radians divided by two, so this is the cosine of
    // 7.25 degrees.
    const double c = std::cos(7.25 / 45.0 * 0.7853975);
    std::vector<std::vector<double>> expected(2, std::vector<double>(std::size_t(count) * 200, 0));
    int counted = 0;
    for (int r = 0; r < 2; ++r)
        for (std::int64_t i = r == 0 ? 0 : half; i < (r == 0 ? half : n); ++i) {
            // Channels 14 to 16 give the direction and channels 0 to 2 the magnitude, each divided
            // by 4096.
            const double dx = graph_data.at(14, i) / 4096.0, dy = graph_data.at(15, i) / 4096.0,
                         dz = graph_data.at(16, i) / 4096.0;
            const double ax = graph_data.at(0, i) / 4096.0, ay = graph_data.at(1, i) / 4096.0,
                         az = graph_data.at(2, i) / 4096.0;
            // Magnitudes are capped at 15 before binning.
            const double m = std::min(15.0, std::sqrt(ax * ax + ay * ay + az * az));
            const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
            // A zero or NaN direction cannot be matched to a spine, so it is skipped.
            if (!(len > 0)) continue;
            for (int k = 0; k < count; ++k) {
                const auto& v = sp[std::size_t(k)];
                const double vl = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
                // The first spine within 7.25 degrees takes the vector, and the search stops there
                // even when the magnitude is out of range and nothing is counted.
                if ((dx * v[0] + dy * v[1] + dz * v[2]) / (len * vl) > c) {
                    if (m < A) {
                        // The bin is the floor of m / A × 199: with A = 2 and m = 1, bin 99.
                        // Because m < A, the bin is at most 198.
                        expected[std::size_t(r)][std::size_t(k) * 200 + std::size_t(m / A * 199)] += 1;
                        ++counted;
                    }
                    break;
                }
            }
        }
    EXPECT_GT(counted, n / 2) << step << ": most vectors should fall on a spine";
    int wrong = 0;
    for (int b = 0; b < 200; ++b) {
        // Bin rows follow the X, Y and Z rows and one further line.
        const auto row = cells(lines[at + 4 + std::size_t(b)]);
        for (int k = 0; k < count; ++k)
            for (int r = 0; r < 2; ++r) {
                // For spine k, range r's count sits at cell 1 + 4k + r.
                const double got = std::stod(row[1 + 4 * std::size_t(k) + std::size_t(r)]);
                // Every mismatch is counted, but only the first five are reported.
                if (got != expected[std::size_t(r)][std::size_t(k) * 200 + std::size_t(b)] && ++wrong <= 5)
                    ADD_FAILURE() << step << ": spine " << k + 1 << " bin " << b << " range " << r + 1 << " exported "
                                  << got << ", the test counts "
                                  << expected[std::size_t(r)][std::size_t(k) * 200 + std::size_t(b)];
            }
    }
    return wrong == 0;
}

}  // namespace zark::test
