// The cytometry model library: 217 simulated passage traces of 31 samples, one
// per particle position in a 7 x 31 grid, read from a folder tree
// (folder/z_<row>/<position>.dat), reduced to six shape features per model
// and exported as "Cyto_model_data.csv". Also the tab's small tools that are
// pure state changes: the cross-correlation sweep and the snippet list.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zark {
class UiPort;
}

namespace zark::cytometry {

inline constexpr int kGridRows = 7;
inline constexpr int kGridPositions = 31;
inline constexpr int kModels = kGridRows * kGridPositions;  // 217
inline constexpr int kSamples = 31;
inline constexpr int kFeatures = 6;
inline constexpr int kTripleModels = 148;     // models 0 to 147: dip-peak-dip
inline constexpr int kSingleDipEnd = 186;     // models 148 to 185: single dip
inline constexpr std::uint64_t kMaxModelFileBytes = 1 << 20;
inline constexpr const char* kModelCsvName = "Cyto_model_data.csv";
inline constexpr const char* kModelCsvHeader =
    "Row,Lateral position,first peak or dip,baseline,central peak,ratio of central to side dip or dip to central max,"
    "(peak-dip) / max triple,triple peak or dip / max peak_minus_base";

// The library (`cyto_models_data` with its features and library maxima).
struct CytoModels {
    bool loaded = false;                                   // cyto_models_loaded
    std::vector<double> data = std::vector<double>(std::size_t(kModels) * kSamples, 0.0);      // model m at 31 m
    std::vector<double> data_3d = std::vector<double>(std::size_t(kModels) * kSamples, 0.0);
    std::vector<double> dip_peak_values = std::vector<double>(std::size_t(kModels) * kFeatures, 0.0);  // f0..f5 per model
    double max_triple_ratio = 0;        // cyto_models_max_triple_ratio
    std::int32_t max_peak_minus_base = 0;  // cyto_models_max_peak_minus_base
    double single_dip_max = 0;          // cyto_models_single_dip_max

    std::span<double> model(int m) { return {data.data() + std::size_t(m) * kSamples, std::size_t(kSamples)}; }
    std::span<const double> model(int m) const { return {data.data() + std::size_t(m) * kSamples, std::size_t(kSamples)}; }
    double feature(int m, int f) const { return dip_peak_values[std::size_t(m) * kFeatures + f]; }
};

// The file of model 31 g + i.
std::filesystem::path model_file(const std::filesystem::path& folder, int g, int i);

// Up to 31 lines of `text`, each one number, into `model`, sample by sample;
// the samples after the last line read keep their values. Returns the number
// of samples read; reading stops at a line that is not a number (`bad_line`
// then holds its 1-based number).
int read_model_text(std::string_view text, std::span<double> model, int* bad_line = nullptr);

struct LoadReport {
    int files_read = 0;
    std::vector<std::filesystem::path> missing;     // absent or not readable: the model holds zeros
    std::vector<std::filesystem::path> malformed;   // a line that is not a number: read up to it
};

// Reads the whole library from `folder` into `models` (a missing file leaves
// its model at zero) and computes the features.
LoadReport load_models(CytoModels& models, const std::filesystem::path& folder);

// The six features of every model and the library maxima. A zero divisor
// gives 0, never a non-number.
void compute_features(CytoModels& models);

// The CSV text: the header line, then one line per model.
std::string model_csv(const CytoModels& models);

// "Load models" after its folder dialog: reads the library, asks before
// replacing an existing "Cyto_model_data.csv" in `output_folder` and writes it
// through a temporary file. Messages go to `ui`. False when nothing was loaded.
bool load_models_and_export(UiPort& ui, CytoModels& models, const std::filesystem::path& models_folder,
                            const std::filesystem::path& output_folder, bool stay_on_top);
std::string overwrite_model_csv_question();

// A text box's whole number, 0 when it is not one (the offsets and the range boxes).
int whole_number_or_zero(std::string_view text);

// ---- "Sweep" ----
struct XcorrSlider {
    bool enabled = false;
    int value = 0;
    int maximum = 300;
};
inline constexpr int kSweepMinimumWindow = 2000;
// Enables the slider at 1 with maximum 2 x the slide-window box when the
// window (stop - start) exceeds 2000 data points; otherwise leaves it as it was.
// Returns whether it was enabled.
bool sweep(XcorrSlider& slider, std::string_view start_text, std::string_view stop_text, std::string_view slide_text);

// ---- the snippet list ----
struct SnippetList {
    std::vector<std::string> items;        // xcorr_snippet_list_combo
    std::vector<std::int32_t> pairs;       // xcorr_pairs: start, stop per snippet
    std::vector<std::int32_t> channels;    // xcorr_pair_channel: 0..3 per snippet
    int selected = -1;
    int count() const { return int(items.size()); }
};
inline constexpr int kFirstCytoChannel = 125;
// "Delete": removes the selected snippet (later entries move up) and selects
// the previous entry when the last was removed, else the same position; -1
// when none is left. False when nothing was selected.
bool delete_selected_snippet(SnippetList& list);
// The chart's source: channel 125 + the snippet's channel index over start ... stop - 1.
struct SnippetRange {
    int channel = 0;
    std::int64_t start = 0;
    std::int64_t stop = 0;
};
std::optional<SnippetRange> selected_snippet_range(const SnippetList& list);

}  // namespace zark::cytometry
