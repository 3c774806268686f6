// The .raw load on the program's state: analysis at file choice, whole load
// (every type but W) and split load (W).
#include <algorithm>
#include <string>

#include "core/control_store.h"
#include "core/geometry.h"
#include "core/state.h"
#include "core/text_number.h"
#include "export/state.h"
#include "import/allocation_labels.h"
#include "import/raw_reader.h"
#include "import/state.h"
#include "orientation/state.h"
#include "platform/ui_port.h"

namespace zark {
namespace {

RawHeader g_header;

// The channels every .raw load derives, and the state both loads share. A
// file that names its sources shows "Raw identifier" ticked.
void finish_split(ControlStore& c, const RawHeader& h, std::int64_t first, std::int64_t points) {
    // Derived channels are built from the points just read, so this call must follow
    // read_raw_points on graph_data.
    derive_raw_channels(graph_data, points, h.fly_wire);
    // The identifier array is emptied on every split and refilled only for V and W, with the
    // source number of each of `points` data points counted from `first`.
    raw_ident_array.clear();
    if (h.type == raw_v || h.type == raw_w) {
        const std::vector<int> ids = raw_source_numbers(h, first, points);
        raw_ident_array.assign(ids.begin(), ids.end());
    }
    // V gives one name and W every merged source name; any other type leaves the list empty.
    merged_raw_file_filename_strings.clear();
    if (h.type == raw_v) merged_raw_file_filename_strings.push_back(h.name);
    if (h.type == raw_w) merged_raw_file_filename_strings = h.sources;
    merged_raw_file_sizes = h.source_sizes;
    fly_wire_loaded = h.fly_wire ? 1 : 0;
    // `named` is true only when some name is non-empty, so a V file with an empty name leaves the
    // checkbox hidden.
    const bool named = std::any_of(merged_raw_file_filename_strings.begin(), merged_raw_file_filename_strings.end(),
                                   [](const std::string& name) { return !name.empty(); });
    if (c.has("disp_raw_ident")) {
        c.set_visible("disp_raw_ident", named);
        // The box is only ever ticked here, never unticked: a hidden box keeps the tick it had
        // before.
        if (named) c.set_checked("disp_raw_ident", true);
    }
}

}  // namespace

const RawHeader& analysed_raw_header() { return g_header; }

// W is the only type read split by split; analyse_raw_file sets one split (xfiles = 1) for every
// other type.
bool raw_file_loaded_whole() { return g_header.type != raw_w; }

bool analyse_raw_file(UiPort& ui) {
    std::string message;
    RawHeader h;
    if (!read_raw_header(std::filesystem::path(analysis_controls.textBox2), h, message)) {
        ui.show_message(message, "Incompatible file", MessageIcon::warning);
        // After a failed analysis the header is reset, so the loads that follow see no points.
        g_header = RawHeader{};
        analysis_controls.textBox4 = "0";
        return false;
    }
    g_header = std::move(h);
    raw_type = g_header.type;
    // rawpartial is 1 only for W, matching raw_file_loaded_whole.
    rawpartial = g_header.type == raw_w ? 1 : 0;
    analysis_controls.textBox4 = std::to_string(g_header.points);
    if (g_header.type == raw_w) {
        // A missing or non-positive events-per-file count falls back to 1000000. The split count
        // rounds up: 2500000 points at 1000000 per split give 3, and a file of 0 points gives 0.
        std::int64_t e = parse_integer(analysis_controls.eventsperfile).value_or(0);
        if (e < 1) e = 1000000;
        analysis_controls.xfiles = std::to_string(g_header.points <= 0 ? 0 : (g_header.points + e - 1) / e);
    } else {
        // Held whole: one split of N points.
        analysis_controls.xfiles = "1";
    }
    return true;
}

bool load_raw_data_into_array(UiPort& ui, ControlStore& c) {
    const RawHeader& h = g_header;
    // n is capped by the matrix size read before the clear, so a file longer than graph_data loads
    // only its first n points.
    const std::int64_t n = std::min(h.points, graph_data.points());
    std::string message;
    graph_data.clear();
    // No day table is read here; it is rebuilt afterwards from the time channels of the loaded
    // points.
    if (!read_raw_points(std::filesystem::path(c.text("textBox2")), h, 0, n, graph_data, nullptr, message)) {
        // Nothing of the file stays half-loaded.
        graph_data.clear();
        ui.show_message(message, "Incompatible file", MessageIcon::warning);
        return false;
    }
    try {
        allocate_labelled("abs raw type", [&] { finish_split(c, h, 0, n); });
        allocate_labelled("abs raw type", [&] { day_counter_info = raw_day_table(graph_data, n); });
        allocate_labelled("marked_events_global", [&] {
            // A mark table already holding n entries is left as it is.
            if (marked_events_global.size() != n) marked_events_global.assign(n);
        });
    } catch (const LabelledAllocationFailure& e) {
        // Nothing of the file stays half-loaded.
        graph_data.clear();
        ui.show_message(allocation_failure_message(e.label()), "", MessageIcon::error);
        return false;
    }
    max_number_of_events = n;
    undersampled_raw = 0;
    // Only a U file asks the question, and answering no sets undersampled_raw.
    if (h.type == raw_u && !ui.ask_yes_no(kRawSmoothedMagQuestion, kRawSmoothedMagCaption, MessageIcon::question))
        undersampled_raw = 1;
    // No smoothed magnetometer is made for it: the normalised magnetometer is
    // taken from the raw magnetometer instead.
    if (undersampled_raw && c.has("combo_data_set_norm_raw_or_smooth"))
        c.set_value("combo_data_set_norm_raw_or_smooth", static_cast<int>(NormSource::raw));
    if (c.has("offset_set")) c.set_enabled("offset_set", true);
    return true;
}

bool load_raw_data_into_array_partial_initial(UiPort& ui, ControlStore& c, std::int64_t v, std::int64_t split_length) {
    const RawHeader& h = g_header;
    // The split length and split number are both held at 1 or more.
    const std::int64_t e = std::max<std::int64_t>(1, split_length);
    const std::int64_t first = split_start(std::max<std::int64_t>(1, v), e);
    // count is the smaller of the split length and the points left, clamped to 0 and the matrix
    // size. For example, with first = 2000000 of 2500000 points and e = 1000000, count is 500000;
    // a split past the end gives 0.
    const std::int64_t count = std::clamp<std::int64_t>(std::min(h.points - first, e), 0, graph_data.points());
    std::string message;
    graph_data.clear();
    const std::filesystem::path path(c.text("textBox2"));
    DayCounterTable days;
    // The points are read without a day table; the second call reads the whole file's day planes,
    // not just this split's.
    if (!read_raw_points(path, h, first, count, graph_data, nullptr, message) ||
        !read_raw_merged_days(path, h, days, message)) {
        graph_data.clear();
        ui.show_message(message, "Incompatible file", MessageIcon::warning);
        return false;
    }
    finish_split(c, h, first, count);
    day_counter_info = std::move(days);
    // max_number_of_events keeps the whole file's N, while target_events holds this split's count.
    max_number_of_events = h.points;
    target_events = count;
    if (c.has("offset_set")) c.set_enabled("offset_set", true);
    return true;
}

}  // namespace zark
