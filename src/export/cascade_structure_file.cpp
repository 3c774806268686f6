/*
 * Writes the shared `behavioural_cascade` as a structure CSV named from the export boxes, and
 * reads such a file back into it. The export first stores the split's cascade bits so the
 * formatted text includes them. It then asks before replacing an existing file and hands the text
 * to the counted export. The import goes from the file dialog to read_bh_structure_file, which
 * replaces the shared cascade only when the whole parse succeeds.
 */
#include "export/cascade_structure_file.h"

#include <cstdlib>

#include "core/binary_io.h"
#include "export/counted_export.h"
#include "core/console_sink.h"
#include "core/control_store.h"
#include "core/export_naming.h"
#include "platform/export_prompts.h"
#include "platform/ui_port.h"
#include "vis/behavioural_cascade.h"

namespace zark {

namespace {

// 1,000 records of 90,300 cells at two bytes each, with their settings and
// the lists, stay far below this.
constexpr std::uint64_t kMaxStructureFileBytes = std::uint64_t{400} << 20;

}  // namespace

std::filesystem::path bh_structure_file_path(const ControlStore& c) {
    const ExportNaming n{c.text("textBox3"), c.text("split_filename"), c.text("split_counter")};
    return export_path_prefixed(n, "behavioural_cascade_structure_", "_data_", ".csv");
}

bool export_bh_structure_data_new_vis(UiPort& ui, ControlStore& c, int vis) {
    // Runs before formatting so that the whole-recording array holds the current split's bits when
    // the structure is written.
    behav_cascade_store_split_bits();
    // The console numbers instances from 1, so vis 0 prints as viz #1.
    console_out("Export behavioural cascade structure data from viz #" + std::to_string(vis + 1));
    const std::filesystem::path path = bh_structure_file_path(c);
    const std::string question = "Overwrite existing node pattern file? (" + path.string() + ", csv)";
    if (!may_overwrite(ui, path, question, c.checked("stay_on_top"))) return false;
    return write_counted_export(ui, c, path, format_bh_structure(behavioural_cascade));
}

std::string read_bh_structure_file(const std::filesystem::path& path) {
    const FileBytes bytes = read_file(path, kMaxStructureFileBytes);
    if (!bytes) return bytes.error;
    BehaviouralCascade read;
    // Parsing goes into a fresh local cascade, so a file that fails partway leaves
    // `behavioural_cascade` as it was; only the move below replaces it.
    std::string why =
        parse_bh_structure({reinterpret_cast<const char*>(bytes.bytes.data()), bytes.bytes.size()}, read);
    if (!why.empty()) return why;
    behavioural_cascade = std::move(read);
    return {};
}

bool import_bh_structure_data_new_vis(UiPort& ui, int) {
    FileDialogRequest request;
    request.filter = "Behav Cascade files (*.csv)|*.csv";
    request.filter_index = 1;
    // The dialog starts in the home folder only when HOME is set; otherwise the request keeps its
    // default folder.
    if (const char* home = std::getenv("HOME")) request.initial_folder = home;
    const auto chosen = ui.open_file(request);
    if (!chosen || chosen->paths.empty()) return false;
    const std::filesystem::path& path = chosen->paths.front();
    const std::string why = read_bh_structure_file(path);
    if (!why.empty()) {
        ui.show_message("The behavioural cascade structure file could not be read: " + path.string() + "\n" + why);
        return false;
    }
    return true;
}

}  // namespace zark
