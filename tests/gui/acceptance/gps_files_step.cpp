// The acceptance run's GPS files: "Save GPS" on the GPS page writes the .csv
// and .kml of the fixes the run loaded; Python's csv module reads the fixes
// back to 8 significant digits and Python's xml.etree finds as many
// coordinates in the .kml, each in longitude, latitude, altitude order.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QProcess>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"

namespace zark::test {
namespace {

// Returns the text of a line edit, or an empty string when the control is missing or is not a
// QLineEdit, so the file names built from it below still form.
std::string line_text(QWidget* w) {
    auto* e = qobject_cast<QLineEdit*>(w);
    return e ? e->text().toStdString() : std::string();
}

// Runs the given Python script on the file, with any extra arguments after it, and returns its
// standard output split into lines; on a timeout after 60 s or a non-zero exit it puts stderr and
// stdout into error and returns an empty list.
QStringList python_lines(const QString& script, const std::filesystem::path& file, const QStringList& extra,
                         std::string& error) {
    QProcess python;
    python.start("/usr/bin/python3", QStringList{script, QString::fromStdString(file.string())} + extra);
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        error = "python3 failed: " + python.readAllStandardError().toStdString() +
                python.readAllStandardOutput().toStdString();
        return {};
    }
    QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split('\n');
    // Output ending in a newline leaves one empty last element after the split, which is dropped
    // so the row counts below match the fixes.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
    return lines;
}

// Allows a relative error of 5e-8 with a floor of 1e-12, about half a unit in the 8th significant
// digit; for want 51.5 that is about 2.6e-6.
bool near8(double got, double want) { return std::abs(got - want) <= std::max(1e-12, std::abs(want) * 5e-8); }

}  // namespace

bool AcceptanceRun::gps_files_saved_and_read_back() {
    const std::string step = "gps_files_saved_and_read_back";
    // Needs an earlier step that loaded and synchronised GPS fixes; fixes_ is the list compared
    // against.
    if (!gps_synced_ || fixes_.empty()) {
        ADD_FAILURE() << step << ": skipped, no GPS data were synchronised";
        return false;
    }
    // Counter and name are read before the save, because the counter box goes up by one once the
    // files are written, as checked below.
    const std::string counter = line_text(control("split_counter", step));
    const std::string partial = line_text(control("split_filename", step));
    const auto csv = dir_ / ("GPS_" + partial + "_data_" + counter + ".csv");
    const auto kml = dir_ / ("GPS_" + partial + "_data_" + counter + ".kml");
    const auto txt = dir_ / ("GPS_" + partial + "_data_" + counter + ".txt");
    if (!click("export_GPS", step)) return false;
    // Waits for the .kml and for no modal dialog to be open before the other files and controls
    // are checked.
    if (!wait_until([&] { return std::filesystem::exists(kml) && !QApplication::activeModalWidget(); },
                    "the GPS files written", std::chrono::seconds(30))) {
        ADD_FAILURE() << step << ": no file " << kml;
        return false;
    }
    screenshot("gps_files");
    bool ok = std::filesystem::exists(csv) && std::filesystem::exists(txt);
    EXPECT_TRUE(ok) << step << ": the .csv or .txt is missing beside " << kml;
    // The counter box rises after the save.
    EXPECT_EQ(line_text(control("split_counter", step)), std::to_string(std::stoi(counter) + 1)) << step;

    std::string error;
    const QStringList rows = python_lines(ZARK_SOURCE_DIR "/tests/reference/csv_rows.py", csv, {"comma"}, error);
    EXPECT_TRUE(error.empty()) << step << ": " << error;
    // One header row plus one row per fix.
    EXPECT_EQ(rows.size(), static_cast<qsizetype>(fixes_.size() + 1)) << step << ": rows of the .csv";
    ok = ok && error.empty() && rows.size() == static_cast<qsizetype>(fixes_.size() + 1);
    if (!rows.isEmpty()) {
        EXPECT_EQ(rows.front().toStdString(), "Date\x1f" "Day:Hr:Min:Sec\x1fLatitude\x1fLongitude\x1fHeight m") << step;
    }
    // Bounded by both the rows and fixes_, so a .csv with extra rows never indexes past the fixes.
    for (qsizetype r = 1; r < rows.size() && static_cast<std::size_t>(r) <= fixes_.size(); ++r) {
        const Fix& f = fixes_[static_cast<std::size_t>(r - 1)];
        // The rows come back with their fields joined by the 0x1f character; fields 2 to 4 are
        // latitude, longitude and height, and the date and time fields are not compared.
        const QStringList fields = rows[r].split(QChar(0x1f));
        const bool good = fields.size() == 5 && near8(fields[2].toDouble(), f.lat) && near8(fields[3].toDouble(), f.lon) &&
                          near8(fields[4].toDouble(), f.alt);
        EXPECT_TRUE(good) << step << ": .csv row " << r << " \"" << rows[r].toStdString() << "\" against " << f.lat << ","
                          << f.lon << "," << f.alt;
        ok = ok && good;
    }

    const QStringList parsed = python_lines(ZARK_SOURCE_DIR "/tests/reference/kml_coords.py", kml, {}, error);
    EXPECT_TRUE(error.empty()) << step << ": " << error;
    QStringList coords;
    // Only output lines that start with "c " carry a coordinate, and the prefix is cut off.
    for (const QString& l : parsed)
        if (l.startsWith("c ")) coords.push_back(l.mid(2));
    EXPECT_EQ(coords.size(), static_cast<qsizetype>(fixes_.size())) << step << ": coordinates in the .kml";
    ok = ok && coords.size() == static_cast<qsizetype>(fixes_.size());
    for (qsizetype k = 0; k < coords.size() && static_cast<std::size_t>(k) < fixes_.size(); ++k) {
        const Fix& f = fixes_[static_cast<std::size_t>(k)];
        const QStringList v = coords[k].split(',');
        // KML gives longitude first, so v[0] is compared with lon and v[1] with lat.
        const bool good = v.size() == 3 && near8(v[0].toDouble(), f.lon) && near8(v[1].toDouble(), f.lat) &&
                          near8(v[2].toDouble(), f.alt);
        EXPECT_TRUE(good) << step << ": .kml coordinate " << k << " \"" << coords[k].toStdString() << "\"";
        ok = ok && good;
    }
    return ok;
}

}  // namespace zark::test
