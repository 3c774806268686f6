/*
 * Builds the FFT scrape sweep as CSV text and writes it to a file. current_fft_scrape_sweep
 * gathers the loaded split's scrape rows, widths, sampling frequency, per-line VeDBA and integral
 * into one FftScrapeSweep. format_fft_scrape_csv turns that into text. The click handler names the
 * file from the control boxes, asks before replacing it, then writes it through the counted
 * export.
 */
#include "export/fft_scrape_file.h"

#include <cmath>
#include <cstdio>

#include "channels/per_load_arrays.h"
#include "channels/state.h"
#include "core/per_load_arrays.h"
#include "core/text_number.h"

#include "core/binary_io.h"
#include "export/counted_export.h"
#include "core/control_store.h"
#include "core/export_naming.h"
#include "platform/export_prompts.h"
#include "platform/ui_port.h"

namespace zark {
namespace {

std::string significant8(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.8g", v);
    return buffer;
}

}  // namespace

std::string format_fft_scrape_csv(const FftScrapeSweep& s) {
    const std::size_t width = s.width > 0 ? static_cast<std::size_t>(s.width) : 0;
    std::string out = "Frequency,";
    for (std::size_t col = 0; col < width; ++col) {
        // A column's frequency, e.g. column 25 at sweep width 100 and 800 Hz is 25 / 100 × 800 =
        // 200 Hz; a sweep width of 0 puts 0 in every column.
        const double f = s.sweep_width > 0 ? static_cast<double>(col) / s.sweep_width * s.sampling_frequency : 0.0;
        out += significant8(f);
        out += ',';
    }
    out += "VeDBA,FFT trace integral,\r\n";
    // Whole rows only: a partial last row is not a scrape line.
    const std::size_t lines = width == 0 ? 0 : s.scrape.size() / width;
    // E.g. 250 values at width 100 give 2 rows, and the last 50 values are dropped.
    for (std::size_t r = 0; r < lines; ++r) {
        // The leading comma leaves each row's first field empty, under the "Frequency" header
        // cell.
        out += ',';
        for (std::size_t col = 0; col < width; ++col) {
            out += significant8(s.scrape[r * width + col]);
            out += ',';
        }
        // The comma is written even when the value is missing, so the later fields stay in their
        // columns.
        if (r < s.line_vedba.size()) out += significant8(s.line_vedba[r]);
        out += ',';
        if (r < s.integral.size()) out += significant8(s.integral[r]);
        out += ",\r\n";
    }
    return out;
}

std::filesystem::path fft_scrape_file_path(const ControlStore& c) {
    const ExportNaming n{c.text("textBox3"), c.text("split_filename"), c.text("split_counter")};
    return export_path_prefixed(n, "fft_grid_", "_data_", ".csv");
}

bool export_fft_scrape_array_Click(UiPort& ui, ControlStore& c, const FftScrapeSweep& s) {
    const std::filesystem::path path = fft_scrape_file_path(c);
    const std::string question = "Overwrite existing frequency file? (" + path.filename().string() + ", txt, kml, raw)";
    // A declined overwrite returns false and writes nothing.
    if (!may_overwrite(ui, path, question, c.checked("stay_on_top"))) return false;
    return write_counted_export(ui, c, path, format_fft_scrape_csv(s));
}

FftScrapeSweep current_fft_scrape_sweep(const ControlStore& c) {
    FftScrapeSweep s;
    s.scrape = fft_scrape_array;
    s.width = fft_scrape_width_val;
    s.sweep_width = c.has("fft_scrape_sweep_width_slider") ? c.value("fft_scrape_sweep_width_slider") : 100;
    const auto f = c.has("freq_det_val") ? parse_number(c.text("freq_det_val")) : std::nullopt;
    s.sampling_frequency = f && *f > 0 && std::isfinite(*f) ? *f : 800.0;
    s.line_vedba = fft_scrape_line_vedba;
    auto& arena = per_load_arena();
    // With no integral array loaded, the span stays empty and every row's integral field is blank.
    if (arena.exists(channels_arrays::fft_integral)) s.integral = arena.get<double>(channels_arrays::fft_integral);
    return s;
}

bool export_fft_scrape_array_Click(UiPort& ui, ControlStore& c) {
    return export_fft_scrape_array_Click(ui, c, current_fft_scrape_sweep(c));
}

}  // namespace zark
