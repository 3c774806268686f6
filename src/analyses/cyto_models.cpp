/*
 * Reads the cytometry model library, one number per line in each grid position's file, into the
 * flat sample array of CytoModels, derives six shape features per model and renders them as CSV.
 * load_models goes through model_file and read_model_text for every position, records missing and
 * malformed paths in a LoadReport and then calls compute_features, whose maxima depend on the
 * whole library. load_models_and_export adds the folder check, the messages and the guarded CSV
 * write. The remaining functions are independent helpers for the tab's text boxes and its snippet
 * list.
 */
#include "analyses/cyto_models.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/binary_io.h"
#include "platform/export_prompts.h"
#include "platform/ui_port.h"

namespace zark::cytometry {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Only a whole trimmed line that is one finite number passes: a leading '+' is dropped because
// from_chars rejects it, "2.5x" fails, and "inf" or "nan", which from_chars accepts, are refused
// by isfinite.
bool parse_double(std::string_view s, double& out) {
    s = trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && end == s.data() + s.size() && std::isfinite(out);
}

// A quotient whose divisor is zero (or which overflows) counts as 0.
double ratio(double a, double b) {
    if (b == 0.0) return 0.0;
    const double q = a / b;
    return std::isfinite(q) ? q : 0.0;
}

double finite_or_zero(double v) { return std::isfinite(v) ? v : 0.0; }

// Truncates toward zero and saturates at the int32 limits, so 3e9 gives 2147483647. NaN gives 0,
// since v == v is false only for NaN.
std::int32_t truncate_to_int32(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

}  // namespace

// g = 2, i = 5 gives folder/z_2/5.dat, which load_models stores as model 67.
std::filesystem::path model_file(const std::filesystem::path& folder, int g, int i) {
    return folder / ("z_" + std::to_string(g)) / (std::to_string(i) + ".dat");
}

// Lines past the 31st are ignored, and a blank line counts as not a number. For "1.5\n2\nx" it
// stores 1.5 and 2, returns 2 and sets bad_line to 3.
int read_model_text(std::string_view text, std::span<double> model, int* bad_line) {
    if (bad_line) *bad_line = 0;
    int read = 0;
    std::size_t pos = 0;
    while (read < int(model.size()) && pos < text.size()) {
        const std::size_t end = text.find('\n', pos);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        const std::string_view line = text.substr(pos, stop - pos);
        pos = end == std::string_view::npos ? text.size() : end + 1;
        double v = 0;
        if (!parse_double(line, v)) {
            if (bad_line) *bad_line = read + 1;
            break;
        }
        model[std::size_t(read++)] = v;
    }
    return read;
}

LoadReport load_models(CytoModels& models, const std::filesystem::path& folder) {
    LoadReport report;
    models.loaded = true;
    for (int g = 0; g < kGridRows; ++g) {
        for (int i = 0; i < kGridPositions; ++i) {
            const int m = kGridPositions * g + i;
            const std::filesystem::path path = model_file(folder, g, i);
            FileBytes file = read_file(path, kMaxModelFileBytes);
            if (!file) {
                // No values for this model: it holds zeros, not a previous library's samples.
                std::fill(models.model(m).begin(), models.model(m).end(), 0.0);
                report.missing.push_back(path);
                continue;
            }
            const std::string_view text(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
            int bad = 0;
            // A malformed file still counts in files_read; only absent or unreadable files are
            // left out of that count.
            read_model_text(text, models.model(m), &bad);
            if (bad != 0) report.malformed.push_back(path);
            ++report.files_read;
        }
    }
    compute_features(models);
    return report;
}

void compute_features(CytoModels& models) {
    // Clearing first leaves f2 to f4 of the single-dip models, and all six features of models 186
    // to 216, at zero.
    std::fill(models.dip_peak_values.begin(), models.dip_peak_values.end(), 0.0);
    auto f = [&](int m) { return std::span<double>(models.dip_peak_values.data() + std::size_t(m) * kFeatures, kFeatures); };
    double max_ratio = 0.0;
    double max_peak_minus_base = 0.0;
    for (int m = 0; m < kTripleModels; ++m) {
        const auto s = models.model(m);
        const double min = *std::min_element(s.begin(), s.end());
        auto v = f(m);
        v[0] = min;
        v[1] = s[0];
        v[2] = s[15];
        // Sample 0 is the baseline and sample 15 the centre of the 31. With s[0] = 10, min = 4 and
        // s[15] = 16: f3 = 6 / 6 = 1, f4 = 12 before normalising, and f5 = 12 / 6 = 2.
        v[3] = ratio(std::fabs(s[15] - s[0]), std::fabs(s[0] - min));
        v[4] = finite_or_zero(std::fabs(s[15] - min));
        v[5] = ratio(std::fabs(s[15] - min), std::fabs(s[0] - min));
        max_ratio = std::max(max_ratio, v[4]);
        const double pmb = finite_or_zero(v[2] - v[1]);
        // The first model seeds this maximum even when its centre minus baseline is negative,
        // unlike max_ratio, which starts at 0.
        if (m == 0 || pmb > max_peak_minus_base) max_peak_minus_base = pmb;
    }
    models.max_triple_ratio = max_ratio;
    models.max_peak_minus_base = truncate_to_int32(max_peak_minus_base);
    // f4 becomes a fraction of the largest f4 among these models, so 12 against a maximum of 24
    // gives 0.5.
    for (int m = 0; m < kTripleModels; ++m) f(m)[4] = ratio(f(m)[4], max_ratio);

    double single_max = 0.0;
    for (int m = kTripleModels; m < kSingleDipEnd; ++m) {
        const auto s = models.model(m);
        const double min = *std::min_element(s.begin(), s.end());
        auto v = f(m);
        v[0] = finite_or_zero(std::fabs(min - s[0]));
        v[1] = s[0];
        // single_max is the largest |f0 - f1|, the divisor of f5 = f0 / single_max below.
        single_max = std::max(single_max, finite_or_zero(std::fabs(v[0] - v[1])));
    }
    models.single_dip_max = single_max;
    for (int m = kTripleModels; m < kSingleDipEnd; ++m) f(m)[5] = ratio(f(m)[0], single_max);
    // Models 186 to 216 keep six zeros.
}

std::string model_csv(const CytoModels& models) {
    std::string out = kModelCsvHeader;
    out += "\r\n";
    char buf[64];
    for (int m = 0; m < kModels; ++m) {
        // Model 40 is named "z1,9" (40 / 31 = 1, 40 % 31 = 9); every row ends in CRLF.
        out += "z" + std::to_string(m / kGridPositions) + "," + std::to_string(m % kGridPositions);
        for (int k = 0; k < kFeatures; ++k) {
            std::snprintf(buf, sizeof buf, ",%.8g", models.feature(m, k));
            out += buf;
        }
        out += "\r\n";
    }
    return out;
}

std::string overwrite_model_csv_question() {
    return std::string("Overwrite existing output file? (") + "/" + kModelCsvName + ", txt)";
}

bool load_models_and_export(UiPort& ui, CytoModels& models, const std::filesystem::path& models_folder,
                            const std::filesystem::path& output_folder, bool stay_on_top) {
    std::error_code ec;
    // Only an unreadable folder returns false. No files found, a declined overwrite and a failed
    // write all return true after their message.
    if (!std::filesystem::is_directory(models_folder, ec)) {
        ui.show_message("The model folder could not be read: " + models_folder.string());
        return false;
    }
    const LoadReport report = load_models(models, models_folder);
    if (report.files_read == 0) {
        ui.show_message("No model files were found in " + models_folder.string() +
                        " (expected z_0/0.dat to z_6/30.dat).");
    } else if (!report.missing.empty() || !report.malformed.empty()) {
        std::string text;
        if (!report.missing.empty())
            text += std::to_string(report.missing.size()) + " model file(s) could not be read (their models hold zeros), the first: " +
                    report.missing.front().string() + "\n";
        if (!report.malformed.empty())
            text += std::to_string(report.malformed.size()) + " model file(s) hold a line that is not a number (read up to it), the first: " +
                    report.malformed.front().string();
        ui.show_message(text);
    }
    const std::filesystem::path csv = output_folder / kModelCsvName;
    if (!may_overwrite(ui, csv, overwrite_model_csv_question(), stay_on_top)) return true;
    std::string error;
    if (!write_text_file(csv, model_csv(models), &error)) {
        ui.show_message(file_creation_error(error));
        return true;
    }
    announce_files_created(ui);
    return true;
}

// " +42 " gives 42; "12a", empty text or a value beyond the range of int gives 0.
int whole_number_or_zero(std::string_view text) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return 0;
    return v;
}

bool sweep(XcorrSlider& slider, std::string_view start_text, std::string_view stop_text, std::string_view slide_text) {
    // The difference is taken in 64 bits so extreme box values cannot overflow; start 1000 and
    // stop 3500 give 2500, which is above the minimum.
    const std::int64_t window = std::int64_t(whole_number_or_zero(stop_text)) - whole_number_or_zero(start_text);
    if (window <= kSweepMinimumWindow) return false;
    const std::int64_t maximum = 2 * std::int64_t(whole_number_or_zero(slide_text));
    slider.enabled = true;
    // A slide of 150 gives 300; a zero or negative slide clamps to 1.
    slider.maximum = int(std::clamp<std::int64_t>(maximum, 1, std::numeric_limits<int>::max()));
    slider.value = 1;
    return true;
}

bool delete_selected_snippet(SnippetList& list) {
    const int n = list.count();
    const int sel = list.selected;
    if (sel < 0 || sel >= n) return false;
    list.items.erase(list.items.begin() + sel);
    // Each snippet owns pair entries 2 sel and 2 sel + 1 and channel entry sel; each vector is
    // trimmed only when it is long enough.
    if (std::size_t(2 * sel + 1) < list.pairs.size())
        list.pairs.erase(list.pairs.begin() + 2 * sel, list.pairs.begin() + 2 * sel + 2);
    if (std::size_t(sel) < list.channels.size()) list.channels.erase(list.channels.begin() + sel);
    const int left = list.count();
    if (left == 0)
        list.selected = -1;
    else
        list.selected = sel == n - 1 ? sel - 1 : sel;
    return true;
}

std::optional<SnippetRange> selected_snippet_range(const SnippetList& list) {
    const int sel = list.selected;
    if (sel < 0 || sel >= list.count() || std::size_t(2 * sel + 1) >= list.pairs.size() ||
        std::size_t(sel) >= list.channels.size())
        return std::nullopt;
    // Channel index 2 with pairs 500, 900 gives channel 127 over 500 .. 899.
    return SnippetRange{kFirstCytoChannel + list.channels[std::size_t(sel)], list.pairs[std::size_t(2 * sel)],
                        list.pairs[std::size_t(2 * sel + 1)]};
}

}  // namespace zark::cytometry
