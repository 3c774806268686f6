// The entry of the "Select data file" fuzzer and of its corpus test: byte 0
// chooses the dialog's filter (1 to 17, which also names the file's
// extension), bit 0 of byte 1 answers the analysis's questions, the rest is
// the file. The file goes through the program's own choice of a recording:
// the kind of file, its analysis (logger recordings, files of their own block
// formats, whole-file formats, own .raw files) and the start page. A file that
// is not taken leaves the start page as it was; one that is taken can be loaded.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "core/control_store.h"
#include "core/text_number.h"
#include "format_entries.h"
#include "import/text_loaders.h"
#include "loop/select_file.h"
#include "platform/silent_ui.h"
#include "raw_load_entry.h"
#include "recording_entry.h"
#include "ui/control_table.h"

namespace zark::fuzzing {

inline constexpr std::size_t kSelectHeaderBytes = 2;

// Answers the file dialog with one file.
class ChosenFileUi : public SilentUi {
public:
    ChosenFileUi(bool yes, std::filesystem::path path, int filter) : SilentUi(yes), path_(std::move(path)), filter_(filter) {}
    std::optional<FileDialogResult> open_file(const FileDialogRequest&) override {
        FileDialogResult r;
        r.paths = {path_};
        r.filter_index = filter_;
        return r;
    }

private:
    std::filesystem::path path_;
    int filter_;
};

// The file name a filter's pattern gives ("*.raw": "input.raw"; the
// accelerometer CSV set's first file is named "accx ...").
inline std::string select_file_name(int filter) {
    const std::string_view pattern = data_file_filters()[static_cast<std::size_t>(filter - 1)].pattern;
    const std::string ext(pattern.substr(pattern.find('.')));
    return filter == 8 ? "accx 001" + ext : "input" + ext;
}

inline RoundTrip run_select_file(std::span<const std::uint8_t> data, const std::filesystem::path& folder) {
    RoundTrip r;
    if (data.size() < kSelectHeaderBytes) return r;
    const int filter = 1 + data[0] % 17;
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / select_file_name(filter);
    {
        std::FILE* f = std::fopen(path.string().c_str(), "wb");
        if (!f) return r;
        if (data.size() > kSelectHeaderBytes)
            std::fwrite(data.data() + kSelectHeaderBytes, 1, data.size() - kSelectHeaderBytes, f);
        std::fclose(f);
    }
    static ControlStore controls{control_table(), polled_controls()};
    controls.reset_to_start();
    reset_recording_globals();
    reset_raw_load_state();
    col_store.clear();
    whole_file_rows = WholeFileRows{};
    lidar_cloud = LidarCloud{};
    reset_file_type_state(controls);
    const std::string before = controls.text("textBox2") + "|" + controls.text("textBox4") + "|" +
                               controls.text("save_file_name_tb") + "|" + controls.text("xfiles");
    ChosenFileUi ui((data[1] & 1) != 0, path, filter);
    const SelectResult s = select_data_file_actual(ui, controls);
    r.accepted = s.outcome == SelectOutcome::analysed;
    const std::string after = controls.text("textBox2") + "|" + controls.text("textBox4") + "|" +
                              controls.text("save_file_name_tb") + "|" + controls.text("xfiles");
    const auto fail = [&r](std::string what) {
        if (r.same) r.same = false, r.what = std::move(what);
    };
    if (r.accepted) {
        if (s.window_title.empty()) fail("a taken file gave no window title");
        if (parse_integer(controls.text("textBox4")).value_or(0) < 1) fail("a taken file shows no data point");
        if (controls.text("textBox2") != path.string()) fail("a taken file is not the file shown");
    } else {
        if (!s.window_title.empty()) fail("a file not taken set the window title");
        if (s.outcome != SelectOutcome::empty_file && after != before)
            fail("a file not taken changed the start page: " + after);
        if (controls.at("convertnow").enabled) fail("a file not taken can be loaded");
    }
    reset_recording_globals();
    reset_raw_load_state();
    col_store.clear();
    whole_file_rows = WholeFileRows{};
    lidar_cloud = LidarCloud{};
    return r;
}

// Seeds of the formats this header knows: the whole-file formats and the own
// .raw files behind their filters (make_seeds writes the logger recordings
// and block files behind theirs).
inline std::vector<std::pair<std::string, std::vector<std::uint8_t>>> select_file_seeds(
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& whole_file,
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& raw) {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> seeds;
    const auto add = [&seeds](const std::string& name, int filter, std::uint8_t answers, std::span<const std::uint8_t> body) {
        std::vector<std::uint8_t> b = {static_cast<std::uint8_t>(filter - 1), answers};
        b.insert(b.end(), body.begin(), body.end());
        seeds.push_back({"seed_select_" + name.substr(5), std::move(b)});
    };
    // The whole-file seeds' first byte is the format: 0 column text, 2 .dat, 3 .old, 4 .ldat.
    const int filter_of_format[5] = {7, 0, 1, 4, 16};
    for (const auto& [name, bytes] : whole_file) {
        if (bytes.empty() || bytes[0] >= 5 || filter_of_format[bytes[0]] == 0) continue;
        add(name, filter_of_format[bytes[0]], 1, std::span(bytes).subspan(1));
    }
    for (const auto& [name, bytes] : raw) add(name, 3, 1, bytes);
    return seeds;
}

}  // namespace zark::fuzzing
