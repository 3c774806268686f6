// The FFT scrape's sweep as a CSV file: a header of the width columns'
// frequencies, then one row per scrape line with its column values, the
// line's smoothed VeDBA and its integral.
#pragma once

#include <filesystem>
#include <span>
#include <string>

namespace zark {

class ControlStore;
class UiPort;

struct FftScrapeSweep {
    std::span<const double> scrape;     // rows of `width` values, one per scrape line
    int width = 0;                      // columns per row
    int sweep_width = 100;              // the sweep width track bar
    double sampling_frequency = 800;    // Hz
    std::span<const double> line_vedba; // smoothed VeDBA per line (may be shorter or empty)
    std::span<const double> integral;   // integral per line (may be shorter or empty)
};

// The file's text. First line: "Frequency," then every column's frequency
// (column / sweep width x sampling frequency) followed by ",", then
// "VeDBA,FFT trace integral,". Then for every whole row of the scrape: ","
// and each column value (8 significant digits) followed by ",", the line's
// VeDBA and its integral each followed by ",". A line beyond the VeDBA or
// integral list leaves that field empty. Lines end with "\r\n".
std::string format_fft_scrape_csv(const FftScrapeSweep& s);

// Folder `textBox3`, "fft_grid_" + `split_filename` + "_data_" +
// `split_counter` + ".csv".
std::filesystem::path fft_scrape_file_path(const ControlStore& c);

// "Export sweep": asks before replacing a file, writes it whole or not at all,
// shows the tray balloon and advances `split_counter`. Returns whether the
// file was written.
bool export_fft_scrape_array_Click(UiPort& ui, ControlStore& c, const FftScrapeSweep& s);

// The loaded split's sweep: the scrape data, the scrape width, the sweep width
// track bar, the sampling-frequency box (800 when it holds no positive
// number), the lines' VeDBA and `fft_integral`.
FftScrapeSweep current_fft_scrape_sweep(const ControlStore& c);
// The button's action over the loaded split's sweep.
bool export_fft_scrape_array_Click(UiPort& ui, ControlStore& c);

}  // namespace zark
