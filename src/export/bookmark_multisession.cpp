/*
 * Writes the bookmark multisession export: a header file with one summary row per saved bookmark
 * range and, unless summaries only are chosen, a master file with the text writer's rows for each
 * range. initialise_bm_multisession_actual toggles the session. When none runs, it fixes the save
 * plan, the column layout and the per-channel divisors from the page's controls, opens the files
 * with their column lines and locks the controls that would change their columns; when one runs,
 * it stops it. append_bm_multisession_rows then adds rows from that fixed plan and layout, so each
 * row lines up with its file's column line. stop_bm_multisession commits with a message, while
 * keep_bm_multisession_files commits silently. The whole session lives in one function-local
 * static.
 */
#include "export/bookmark_multisession.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/binary_io.h"
#include "core/channel_catalogue.h"
#include "core/control_store.h"
#include "core/text_number.h"
#include "export/save.h"
#include "export/state.h"
#include "export/text_writer.h"
#include "import/state.h"
#include "markers/state.h"
#include "platform/export_prompts.h"
#include "platform/ui_port.h"

namespace zark {
namespace {

// Statistics keep ten significant digits: a standard deviation reads back
// to its sixth decimal.
std::string number(double v) {
    char buf[40];
    // %.10g switches to exponent form for large or small magnitudes; for example 1e12 is written
    // "1e+12" and 0.1234567891234 as "0.1234567891".
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

bool has_hr_maximum(const std::string& group) {
    // These three groups title their maximum column "/ HR Max"; every other group uses " Max".
    return group == "Analogue" || group == "Battery Voltage" || group == "Light Level";
}

}  // namespace

std::optional<BmStatistics> bm_statistics(std::span<const double> values) {
    // An empty range has no statistics; callers that dereference the result must pass at least one
    // value.
    if (values.empty()) return std::nullopt;
    BmStatistics s;
    const auto n = static_cast<double>(values.size());
    s.max = s.min = values[0];
    double sum = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double v = values[i];
        // The comparisons are strict, so at_max and at_min name the first point that reaches the
        // extreme, and they are set only when a later value beats values[0].
        if (v > s.max) s.max = v, s.at_max = static_cast<std::int64_t>(i);
        if (v < s.min) s.min = v, s.at_min = static_cast<std::int64_t>(i);
        sum += v;
    }
    s.mean = sum / n;
    double squares = 0;
    for (double v : values) squares += (v - s.mean) * (v - s.mean);
    // This is the population variance (divided by n, not n - 1); for {1, 3} the mean is 2, the
    // variance 1 and the sd 1.
    s.variance = squares / n;
    s.sd = std::sqrt(s.variance);
    std::vector<double> sorted(values.begin(), values.end());
    const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
    // nth_element at size / 2 picks the upper of the two middle values for an even count: {1, 2,
    // 3, 4} gives 3, not 2.5.
    std::nth_element(sorted.begin(), middle, sorted.end());
    s.median = *middle;
    return s;
}

// The order and count here must match bm_statistics_cells. The sd choice adds two columns, Std Dev
// and Variance.
std::vector<std::string> bm_statistics_headers(const std::string& group, const BmHeaderParameters& p) {
    std::vector<std::string> h;
    if (p.max) h.push_back(group + (has_hr_maximum(group) ? " / HR Max" : " Max"));
    if (p.min) h.push_back(group + " Min");
    if (p.mean) h.push_back(group + " Mean");
    if (p.median) h.push_back(group + " Median");
    if (p.sd) {
        h.push_back(group + " Std Dev");
        h.push_back(group + " Variance");
    }
    if (p.at_max) h.push_back(group + " Max at time date event");
    if (p.at_min) h.push_back(group + " Min at time date event");
    return h;
}

// time_of receives at_max or at_min, which are indices into the values passed to bm_statistics,
// not point numbers.
std::vector<std::string> bm_statistics_cells(const BmStatistics& s, const BmHeaderParameters& p,
                                             const std::function<std::string(std::int64_t)>& time_of) {
    std::vector<std::string> c;
    if (p.max) c.push_back(number(s.max));
    if (p.min) c.push_back(number(s.min));
    if (p.mean) c.push_back(number(s.mean));
    if (p.median) c.push_back(number(s.median));
    if (p.sd) {
        c.push_back(number(s.sd));
        c.push_back(number(s.variance));
    }
    if (p.at_max) c.push_back(time_of(s.at_max));
    if (p.at_min) c.push_back(time_of(s.at_min));
    return c;
}

// The order must match the row that append_bm_multisession_rows builds: 12 fixed columns, then 11
// start/stop and position columns unless wildboar, then the Marked Event pairs, the integral,
// ground pressure, the altitude columns, the range and the statistics groups.
std::vector<std::string> bm_header_file_columns(const BmHeaderLayout& l) {
    std::vector<std::string> c = {"Split no.",      "Bookmark number", "Category",          "Pointer",
                                  "Filename",       l.wildboar ? "Day#" : "Date (d/m/y)", "Time(hh:mm:ss)",
                                  "Decimal seconds", "Total Event start", "Event start",    "Number events",
                                  "Duration(s)"};
    if (!l.wildboar)
        for (const char* name : {"Start smoothed pressure", "Stop smoothed pressure", "Longitude", "Latitude", "Altitude",
                                 "Start smoothed heading", "Stop smoothed heading", "Start smoothed pitch",
                                 "Stop smoothed pitch", "Start smoothed roll", "Stop smoothed roll"})
            c.emplace_back(name);
    for (int v = 1; v <= 9; ++v)
        if (l.marked_events_present[static_cast<std::size_t>(v)]) {
            c.push_back("Marked Events " + std::to_string(v) + " total");
            c.push_back("Marked Events " + std::to_string(v) + " total VeDBA");
        }
    if (!l.integral_item.empty()) c.push_back("Integral of..." + l.integral_item);
    c.emplace_back(l.wildboar ? "Grd air press" : "Ground air press");
    for (const char* name : {"Altitude begin", "Altitude end", "Delta max/min altitude"}) c.emplace_back(name);
    if (l.range_column) c.emplace_back("Bookmark Range");
    for (const std::string& group : l.statistics_groups)
        for (std::string& h : bm_statistics_headers(group, l.parameters)) c.push_back(std::move(h));
    return c;
}

// Every field, including the last, is followed by a tab before the newline: {"a", "b"} gives
// "a\tb\t\n".
std::string bm_line(const std::vector<std::string>& fields) {
    std::string line;
    for (const std::string& f : fields) {
        line += f;
        line += '\t';
    }
    line += '\n';
    return line;
}

BmMultisessionFiles::BmMultisessionFiles() = default;
BmMultisessionFiles::~BmMultisessionFiles() = default;

bool BmMultisessionFiles::start(UiPort& ui, const ExportNaming& naming, bool summaries_only, bool stay_on_top,
                                const std::vector<std::string>& header_columns,
                                const std::vector<std::string>& master_columns) {
    // Anything left from an earlier start is dropped and the row counter restarts at zero.
    header_.reset();
    master_.reset();
    counter_ = 0;
    header_path_ = export_path(naming, "_bookmark_multi_header_", ".txt");
    // An empty master path stands for summaries only and is what append_bm_multisession_rows tests
    // before writing master rows.
    master_path_ = summaries_only ? std::filesystem::path{} : export_path(naming, "_bookmark_multi_master_", ".txt");
    // Only the header file's overwrite is asked about; the master file is opened without a
    // question.
    if (!may_overwrite(ui, header_path_, overwrite_question(header_path_), stay_on_top)) return false;
    auto header = std::make_unique<AtomicFile>(header_path_);
    std::unique_ptr<AtomicFile> master;
    if (!summaries_only) master = std::make_unique<AtomicFile>(master_path_);
    bool ok = header->write(bm_line(header_columns));
    // The master's column line is written even after the header's write failed, and `&& ok` keeps
    // the header's failure.
    if (master) ok = master->write(bm_line(master_columns)) && ok;
    if (!ok) {
        // The error shown is the header's if the header failed, otherwise the master's. Both files
        // are discarded and the members stay empty, so no session is open.
        ui.show_message(file_creation_error(!header->ok() ? header->error() : master->error()), "", MessageIcon::error);
        header->discard();
        if (master) master->discard();
        return false;
    }
    header_ = std::move(header);
    master_ = std::move(master);
    return true;
}

bool BmMultisessionFiles::append_header_row(const std::vector<std::string>& fields) {
    return header_ && header_->write(bm_line(fields));
}

bool BmMultisessionFiles::append_master_row(const std::vector<std::string>& fields) {
    if (!master_) return false;
    // counter_ counts the master rows appended, whether or not the write succeeds.
    ++counter_;
    return master_->write(bm_line(fields));
}

// Commits both files with no message; it returns false when no session was open.
bool BmMultisessionFiles::close() {
    if (!header_) return false;
    bool ok = header_->commit();
    if (master_) ok = master_->commit() && ok;
    header_.reset();
    master_.reset();
    return ok;
}

bool BmMultisessionFiles::stop(UiPort& ui) {
    if (!header_) return false;
    bool ok = header_->commit();
    // The reason shown is the first failure's: the header's, or else the master's.
    std::string why = ok ? std::string() : header_->error();
    if (master_ && !master_->commit()) {
        ok = false;
        if (why.empty()) why = master_->error();
    }
    header_.reset();
    master_.reset();
    if (!ok) {
        ui.show_message(file_creation_error(why), "", MessageIcon::error);
        return false;
    }
    announce_files_created(ui);
    return true;
}

}  // namespace zark

namespace zark {
namespace {

struct BmSession {
    // files holds the open files, while plan and layout below fix the columns every appended row
    // must follow.
    BmMultisessionFiles files;
    bool wildboar = false;
    // Fixed at the start: every row has the columns of the files' header lines.
    SavePlan plan;
    BmHeaderLayout layout;
    // The divisor of each channel's text column (channel 0 .. 255; 0: written whole).
    std::array<double, 256> divisors{};
    SaveNumberStream master_stream;
};
BmSession& bm_session() {
    static BmSession s;
    return s;
}

bool checked_if_held(const ControlStore& c, std::string_view name, bool fallback = false) {
    // A control the store does not hold reads as `fallback`.
    return c.has(name) ? c.checked(name) : fallback;
}

// The page's controls a running session disables (they would change what its
// files hold), and the two it enables.
constexpr std::string_view kLockedWhileRunning[] = {
    "bookmark_export_summaries_to_multisession_header_cb", "wildboar_format_cb",
    "bookmarks_header_paramaters_range_cb", "bookmark_header_parameters_max_cb",
    "bookmark_header_parameters_min_cb", "bookmark_header_parameters_mean_cb",
    "bookmark_header_parameters_median_cb", "bookmark_header_parameters_sd_cb",
    "bookmark_header_parameters_at_max_cb", "bookmark_header_parameters_at_min_cb",
    "initialise_multi_session_button", "output_raw_cb",
};

constexpr std::string_view kSaveButtons[] = {"save_bookmarks_in_range_to_multisession_button",
                                             "save_bookmarks_in_range_and_categ_to_multisession_button"};

// Locking disables the column-changing controls and the "What to save" boxes and enables the two
// save buttons; unlocking reverses this and offers the save items again. The start button's
// caption follows.
void set_locked(ControlStore& c, bool locked) {
    for (std::string_view name : kLockedWhileRunning)
        if (c.has(name)) c.set_enabled(name, !locked);
    for (std::string_view name : kSaveButtons)
        if (c.has(name)) c.set_enabled(name, locked);
    // The "What to save" choice is fixed while the files' columns are.
    if (locked) {
        for (const SaveItemInfo& info : save_item_table())
            if (c.has(info.check_box)) c.set_enabled(info.check_box, false);
    } else {
        offer_save_items(c);
    }
    if (c.has("initialise_bm_multisession_button"))
        c.set_text("initialise_bm_multisession_button",
                   locked ? kBmMultisessionStopCaption : kBmMultisessionStartCaption);
}

// The save's range choice back on "Selection" with "Raw data" unticked.
void range_back_to_selection(ControlStore& c) {
    for (std::string_view box : {"save_split_cb", "extremes_cb", "output_raw_cb"})
        if (c.has(box)) c.set_checked(box, false);
    // Only the selection box is ticked, so saving falls back to the range between the white lines.
    if (c.has("save_between_white_lines_cb")) c.set_checked("save_between_white_lines_cb", true);
}

// The value a numeric column writes for a point, scaled like its text column;
// nothing for columns that are not one channel's number.
std::optional<double> cell_value(const SaveCell& cell, const ChannelMatrix& m, std::int64_t i) {
    switch (cell.kind) {
        case SaveCell::Kind::channel_int: return static_cast<double>(m.at(cell.channel, i));
        case SaveCell::Kind::channel_scaled:
            return (static_cast<double>(m.at(cell.channel, i)) - cell.offset) / cell.divisor;
        // Battery is raw / 4096 * 6.6; for example 2048 gives 3.3.
        case SaveCell::Kind::battery: return static_cast<double>(m.at(ch::battery, i)) / 4096.0 * 6.6;
        default: return std::nullopt;
    }
}
// This must accept exactly the kinds for which cell_value returns a number, because
// append_bm_multisession_rows dereferences that result unchecked.
bool statistics_cell(const SaveCell& cell) {
    return cell.kind == SaveCell::Kind::channel_int || cell.kind == SaveCell::Kind::channel_scaled ||
           cell.kind == SaveCell::Kind::battery;
}

// Zero-padded to two digits: 7 becomes "07".
std::string two(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}
std::string whole(std::int64_t v) { return std::to_string(v); }

// "hh:mm:ss." + decimal seconds + " " + day "/" month "/" year of point i.
std::string time_and_date(const ChannelMatrix& m, std::int64_t i) {
    // Only hours, minutes and seconds are padded; decimal seconds, day, month and year are written
    // as plain integers.
    return two(m.at(ch::hour, i)) + ":" + two(m.at(ch::minute, i)) + ":" + two(m.at(ch::second, i)) + "." +
           whole(m.at(ch::decimal_seconds, i)) + " " + whole(m.at(ch::day, i)) + "/" + whole(m.at(ch::month, i)) +
           "/" + whole(m.at(ch::year, i));
}

}  // namespace

bool bm_multisession_running() { return bm_session().files.running(); }

void show_bm_multisession_state(ControlStore& c) { set_locked(c, bm_multisession_running()); }

BmHeaderLayout bm_header_layout(const ControlStore& c, const SavePlan& plan) {
    BmHeaderLayout l;
    l.wildboar = checked_if_held(c, "wildboar_format_cb");
    l.range_column = checked_if_held(c, "bookmarks_header_paramaters_range_cb");
    l.parameters.max = checked_if_held(c, "bookmark_header_parameters_max_cb");
    l.parameters.min = checked_if_held(c, "bookmark_header_parameters_min_cb");
    l.parameters.mean = checked_if_held(c, "bookmark_header_parameters_mean_cb");
    l.parameters.median = checked_if_held(c, "bookmark_header_parameters_median_cb");
    l.parameters.sd = checked_if_held(c, "bookmark_header_parameters_sd_cb");
    l.parameters.at_max = checked_if_held(c, "bookmark_header_parameters_at_max_cb");
    l.parameters.at_min = checked_if_held(c, "bookmark_header_parameters_at_min_cb");
    // Headers pair with cells by index, and only up to the shorter of the two lists.
    for (std::size_t k = 0; k < plan.cells.size() && k < plan.headers.size(); ++k)
        if (statistics_cell(plan.cells[k])) l.statistics_groups.push_back(plan.headers[k]);
    return l;
}

std::vector<std::string> bm_master_columns(bool wildboar, const SavePlan& plan) {
    // This order matches the fields each master row is given: counter, category, bookmark number
    // unless wildboar, then the writer's own columns.
    std::vector<std::string> c = {"Counter", "Category"};
    if (!wildboar) c.emplace_back("Bookmark number");
    c.insert(c.end(), plan.headers.begin(), plan.headers.end());
    return c;
}

bool initialise_bm_multisession_actual(UiPort& ui, ControlStore& c) {
    BmSession& s = bm_session();
    // A second press while running stops the session and reports no new start.
    if (s.files.running()) {
        stop_bm_multisession(ui, c);
        return false;
    }
    sync_save_params(c);
    const SaveColumnContext ctx = save_column_context(read_save_controls(c), c);
    const SavePlan plan = build_save_plan(save_item_vals, ctx);
    BmHeaderLayout layout = bm_header_layout(c, plan);
    ExportNaming naming{c.has("textBox3") ? c.text("textBox3") : "", c.has("split_filename") ? c.text("split_filename") : "",
                        c.has("split_counter") ? c.text("split_counter") : ""};
    const bool summaries_only = checked_if_held(c, "bookmark_export_summaries_to_multisession_header_cb");
    // A pair of Marked Event columns for each value the recording holds.
    for (int v = 1; v <= 9; ++v)
        layout.marked_events_present[static_cast<std::size_t>(v)] =
            marked_events_global.count(static_cast<std::uint8_t>(v)) > 0;
    s.wildboar = layout.wildboar;
    s.plan = plan;
    // The fields of the header's fixed part are scaled like their text columns.
    {
        // Every item is chosen, and GPS and extended columns are forced on, so each channel that
        // has a scaled text column is seen. The first divisor found for a channel is kept.
        SaveChoice every{};
        every.fill(true);
        SaveColumnContext all = ctx;
        all.gps = true;
        all.extended = true;
        s.divisors.fill(0);
        for (const SaveCell& cell : build_save_plan(every, all).cells) {
            const bool scaled = cell.kind == SaveCell::Kind::channel_scaled || cell.kind == SaveCell::Kind::gps_scaled;
            if (scaled && cell.channel >= 0 && cell.channel < 256 && s.divisors[static_cast<std::size_t>(cell.channel)] == 0)
                s.divisors[static_cast<std::size_t>(cell.channel)] = cell.divisor;
        }
    }
    s.layout = layout;
    s.master_stream = {};
    // stay_on_top defaults to true when the page has no such control.
    if (!s.files.start(ui, naming, summaries_only, checked_if_held(c, "stay_on_top", true),
                       bm_header_file_columns(layout), bm_master_columns(layout.wildboar, plan))) {
        // Refused or not made: the range choice goes back to the selection.
        range_back_to_selection(c);
        if (c.has("save_undersample_cb")) c.set_checked("save_undersample_cb", false);
        return false;
    }
    // The flag and the lock are set only once both files are open with their column lines.
    bookmark_multisession_activated = 1;
    if (c.has("output_raw_cb")) c.set_checked("output_raw_cb", false);
    set_locked(c, true);
    return true;
}

void stop_bm_multisession(UiPort& ui, ControlStore& c) {
    BmSession& s = bm_session();
    if (!s.files.running()) return;
    // The flag is cleared before the files are committed and the error or success message is
    // shown.
    bookmark_multisession_activated = 0;
    s.files.stop(ui);
    set_locked(c, false);
    range_back_to_selection(c);
}

// Unlike stop_bm_multisession, this commits without any message and leaves the page's controls and
// range choice as they are.
void keep_bm_multisession_files() {
    BmSession& s = bm_session();
    if (!s.files.running()) return;
    bookmark_multisession_activated = 0;
    s.files.close();
}

bool append_bm_multisession_rows(UiPort& ui, const SaveRowSources& src, const SaveRowRules& rules,
                                 const BmSaveRows& what) {
    BmSession& s = bm_session();
    const SavePlan& plan = s.plan;
    const BmHeaderLayout& layout = s.layout;
    if (!s.files.running() || src.matrix == nullptr) return false;
    const ChannelMatrix& m = *src.matrix;
    // The requested range is clamped to the matrix; an empty or reversed range writes nothing and
    // returns false.
    const std::int64_t first = std::max<std::int64_t>(0, rules.first);
    const std::int64_t end = std::min<std::int64_t>(m.points(), rules.end);
    if (end <= first) return false;
    const std::int64_t last = end - 1;

    // A negative or out-of-table bookmark writes number "0" and an empty category. A held one is
    // written one-based, with its category clamped to the name table.
    const bool has_bookmark = what.bookmark >= 0 && what.bookmark < static_cast<std::int64_t>(bookmark_table.size());
    const std::string bm_number = has_bookmark ? whole(what.bookmark + 1) : "0";
    const std::string category =
        has_bookmark ? bookmark_category_names[static_cast<std::size_t>(
                           std::clamp(bookmark_table[static_cast<std::size_t>(what.bookmark)].category, 0,
                                      kBookmarkCategories - 1))]
                     : std::string();

    // Duration: the total-seconds channel between the ends (a day added when
    // it turns negative) with both ends' decimal seconds applied.
    double duration = static_cast<double>(m.at(ch::accumulated_seconds, last)) - m.at(ch::accumulated_seconds, first);
    // Example: accumulated seconds 86390 at the first point and 10 at the last give -86380 + 86400
    // = 20. Decimal seconds of 500 and 250 then make 20 + (250 - 500) / 1000 = 19.75.
    if (duration < 0) duration += 86400;
    duration += (m.at(ch::decimal_seconds, last) - m.at(ch::decimal_seconds, first)) / 1000.0;

    // Writes a channel's value divided by its session divisor, or the raw integer when the channel
    // has no scaled column.
    const auto scaled = [&](int channel, std::int64_t i) {
        const double d = s.divisors[static_cast<std::size_t>(channel)];
        return d != 0 ? number(m.at(channel, i) / d) : whole(m.at(channel, i));
    };
    // The Pointer column takes the master row counter. Total Event start is one-based within the
    // whole recording, and Event start one-based within this split.
    std::vector<std::string> row = {
        whole(what.split_number), bm_number, category, whole(s.files.multi_counter()), what.file_name,
        layout.wildboar ? whole(m.at(ch::day, first))
                        : whole(m.at(ch::day, first)) + "/" + whole(m.at(ch::month, first)) + "/" +
                              whole(m.at(ch::year, first)),
        two(m.at(ch::hour, first)) + ":" + two(m.at(ch::minute, first)) + ":" + two(m.at(ch::second, first)),
        whole(m.at(ch::decimal_seconds, first)), whole(src.split_first_point + first + 1), whole(first + 1),
        whole(end - first), number(duration)};
    if (!layout.wildboar) {
        // Start/stop pairs read the first and the last point; the position the first.
        struct Field {
            int channel;
            bool at_stop;
        };
        for (const Field f : {Field{ch::pressure_smoothed, false}, Field{ch::pressure_smoothed, true},
                              Field{ch::gps_longitude, false}, Field{ch::gps_latitude, false},
                              Field{ch::gps_altitude, false}, Field{ch::heading_smoothed, false},
                              Field{ch::heading_smoothed, true}, Field{ch::pitch_smoothed, false},
                              Field{ch::pitch_smoothed, true}, Field{ch::roll_smoothed, false},
                              Field{ch::roll_smoothed, true}})
            row.push_back(scaled(f.channel, f.at_stop ? last : first));
    }
    // Points of each present Marked Event value and their summed VeDBA (g).
    for (int v = 1; v <= 9; ++v) {
        if (!layout.marked_events_present[static_cast<std::size_t>(v)]) continue;
        std::int64_t points = 0;
        double vedba = 0;
        for (std::int64_t i = first; i < end; ++i)
            if (m.at(ch::marked_events, i) == v) {
                ++points;
                // Each matching point adds its raw VeDBA / 4096, so 4096 adds 1.0.
                vedba += m.at(ch::vedba, i) / 4096.0;
            }
        row.push_back(whole(points));
        row.push_back(number(vedba));
    }
    row.push_back(whole(what.ground_pressure));
    // The minimum and maximum altitude cover every point in the range, not only its ends.
    std::int32_t alt_lo = m.at(ch::altitude_cm, first), alt_hi = alt_lo;
    for (std::int64_t i = first; i < end; ++i) {
        alt_lo = std::min(alt_lo, m.at(ch::altitude_cm, i));
        alt_hi = std::max(alt_hi, m.at(ch::altitude_cm, i));
    }
    row.push_back(scaled(ch::altitude_cm, first));
    row.push_back(scaled(ch::altitude_cm, last));
    {
        const double d = s.divisors[ch::altitude_cm];
        // The difference is taken in double or int64, so extremes of opposite sign cannot overflow
        // int32.
        row.push_back(d != 0 ? number((static_cast<double>(alt_hi) - alt_lo) / d)
                             : whole(static_cast<std::int64_t>(alt_hi) - alt_lo));
    }
    // One-based and inclusive: first 0 and end 100 give "1 to 100".
    if (layout.range_column) row.push_back(whole(first + 1) + " to " + whole(end));
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(end - first));
    for (std::size_t k = 0; k < plan.cells.size() && k < plan.headers.size(); ++k) {
        if (!statistics_cell(plan.cells[k])) continue;
        values.clear();
        // The dereference relies on statistics_cell passing only kinds that cell_value turns into
        // numbers. The range is non-empty here, so bm_statistics returns a value.
        for (std::int64_t i = first; i < end; ++i) values.push_back(*cell_value(plan.cells[k], m, i));
        const std::optional<BmStatistics> st = bm_statistics(values);
        for (std::string& cell : bm_statistics_cells(*st, layout.parameters, [&](std::int64_t at) {
                 // The statistics' index counts from the range's first point, so first is added
                 // back to reach the matrix point.
                 return time_and_date(m, first + at);
             }))
            row.push_back(std::move(cell));
    }
    bool ok = s.files.append_header_row(row);

    // Master rows are written only if the header row succeeded and the session was not started
    // with summaries only.
    if (ok && s.files.master_path() != std::filesystem::path{}) {
        // The text writer's rows for the range, each led by the running
        // counter, the category and the bookmark number.
        SaveRowRules master_rules = rules;
        master_rules.header = false;
        master_rules.rows = true;
        // master_stream persists across calls within one session, so the writer continues its
        // state from the previous range.
        const std::string text = save_text(plan, src, master_rules, s.master_stream);
        std::size_t at = 0;
        while (ok && at < text.size()) {
            std::size_t eol = text.find('\n', at);
            if (eol == std::string::npos) eol = text.size();
            std::string line = text.substr(at, eol - at);
            at = eol + 1;
            // A trailing carriage return is dropped so CRLF output splits like LF output.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::vector<std::string> fields = {whole(s.files.multi_counter()), category};
            if (!s.wildboar) fields.push_back(bm_number);
            // The writer's fields each end with a tab.
            std::size_t f = 0;
            // Because each field ends with a tab, "1\t2\t" yields "1" and "2", with no empty field
            // after the last tab.
            while (f < line.size()) {
                std::size_t tab = line.find('\t', f);
                if (tab == std::string::npos) tab = line.size();
                fields.push_back(line.substr(f, tab - f));
                f = tab + 1;
            }
            // The first failed write stops the loop, and the message below is shown.
            ok = s.files.append_master_row(fields);
        }
    }
    // One message covers a failure in either file.
    if (!ok) ui.show_message(file_creation_error("the bookmark multisession files could not be written"), "",
                             MessageIcon::error);
    return ok;
}

}  // namespace zark
