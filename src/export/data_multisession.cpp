/*
 * One process-wide session owns the two multisession files and moves only forward: none, then
 * running, then stopped. initialise_multi_session opens both files, writes their column lines and
 * locks the controls that shape them. append_data_multisession_rows then adds one summary row and
 * the master rows for each save, with multi_counter as the running row number. stop_multi_session
 * commits both files and reports the result, and keep_data_multisession_files commits without
 * reporting. Only abandon_data_multisession returns the session to none, so a stopped session
 * cannot be initialised again.
 */
#include "export/data_multisession.h"
#include "export/gps_windows.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <sstream>

#include "channels/state.h"
#include "core/binary_io.h"
#include "core/control_store.h"
#include "core/export_naming.h"
#include "core/state.h"
#include "core/text_number.h"
#include "export/save.h"
#include "export/state.h"
#include "platform/export_prompts.h"
#include "platform/ui_port.h"

namespace zark {
namespace {

#ifdef _WIN32
// Line end of the summary header and rows: CR LF on Windows, LF elsewhere.
constexpr std::string_view kNewline = "\r\n";
#else
constexpr std::string_view kNewline = "\n";
#endif

// Label k is used when box "beh" + (k + 1) does not exist.
constexpr const char* kBehaviourDefaults[10] = {"Walking", "Running", "Jumping", "Diving",    "Type 5",
                                                "Fighting", "Searching", "Climbing", "Swimming", "Resting"};

// The dominant frequency read-out of the frequency analysis, which is not
// built yet: its column reads 0 until that read-out exists.
double fft_peak_readout_pending() { return 0.0; }

// No transition leads back to none except abandon_data_multisession, which resets the whole
// Session.
enum class SessionState { none, running, stopped };

struct Session {
    SessionState state = SessionState::none;
    // True when no master file was made, so only summary rows are written.
    bool header_only = false;
    std::unique_ptr<AtomicFile> header, master;
    SaveNumberStream master_stream;  // carries over from save to save
};
// A function-local static: one session per process, built on first use.
Session& session() {
    static Session s;
    return s;
}

// Maps the 0-based index to the box name; k = 2 gives "beh3".
std::string behaviour_box(std::size_t k) { return "beh" + std::to_string(k + 1); }

// At initialise, only the between-white-lines box is left checked, and all five are disabled for
// the session.
constexpr std::string_view kRangeAndRawBoxes[] = {"save_between_white_lines_cb", "save_undersample_cb", "save_split_cb",
                                                  "extremes_cb", "output_raw_cb"};

// Applies `f` only to controls that exist, so a form without that control is left untouched.
void set_if_present(ControlStore& c, std::string_view name, void (*f)(ControlStore&, std::string_view)) {
    if (c.has(name)) f(c, name);
}

}  // namespace

// The two paths share folder, partial name and counter and differ only in their infix.
MultisessionPaths multisession_paths(const std::string& folder, const std::string& partial, const std::string& suffix) {
    ExportNaming naming;
    naming.folder = folder;
    naming.partial_name = partial;
    naming.counter = suffix;
    return {export_path(naming, "_multi_header_", ".txt"), export_path(naming, "_multi_master_", ".txt")};
}

double range_duration_seconds(const ChannelMatrix& m, std::int64_t first, std::int64_t last) {
    if (last <= first || first < 0 || last >= m.points()) return 0.0;
    double seconds = static_cast<double>(m.at(13, last)) - m.at(13, first);
    if (seconds < 0) seconds += 86400.0;
    return seconds + (static_cast<double>(m.at(40, last)) - m.at(40, first)) / 1000.0;
}

// Gives 9 fixed, 10 label and 30 statistic columns, 49 in all. multisession_summary_row writes its
// fields in the same order, one for one.
std::string multisession_summary_header(const std::array<std::string, 10>& labels) {
    std::string line;
    const auto field = [&line](std::string_view f) {
        line.append(f);
        line.push_back('\t');
    };
    for (const char* f : {"Description ", "Filename", "Pointer", "Day#", "Time(hh:mm:ss)", "Total Event start",
                          "Event start", "Number events", "Duration(s)"})
        field(f);
    for (const std::string& l : labels) field(l);
    for (const char* f :
         {"Sum VeDBA", "Mean VeDBA", "Mean Dyn AccX", "Mean Dyn AccY", "Mean Dyn AccZ", "Sum VeSBA", "Mean VeSBA",
          "Mean smth AccX", "Mean smth AccY", "Mean smth AccZ", "VeDBA_Var", "VeDBA_SD", "VeSBA_Var", "VeSBA_SD",
          "Mean VeSBA+", "Sum VeSBA+", "VeSBA+_Var", "VeSBA+_SD", "Acc_x_Var", "Acc_x_SD", "Acc_y_Var", "Acc_y_SD",
          "Acc_z_Var", "Acc_z_SD", "Predominant freq Hz", "Smth press val", "Gnd air press", "Altitude begin",
          "Altitude end", "Delta max/min altitude"})
        field(f);
    line.append(kNewline);
    return line;
}

// `any` holds only for a non-empty range inside the matrix. `first` is clamped so that day and
// time always read a real point: with 100 points and s.first = 150, they come from point 99.
std::string multisession_summary_row(const ChannelMatrix& m, const MultisessionSummary& s) {
    // General format, six significant digits, as the header file's stream keeps.
    std::ostringstream o;
    const auto f = [&o](const auto& v) { o << v << '\t'; };
    const bool any = s.end > s.first && s.first >= 0 && s.end <= m.points();
    const std::int64_t first = std::clamp<std::int64_t>(s.first, 0, std::max<std::int64_t>(0, m.points() - 1));
    f(s.description);
    f(s.file_name);
    f(s.pointer);
    if (m.points() > 0) {
        // Channel 17 fills Day#. Channels 12, 11 and 10 are joined by colons as hours, minutes and
        // seconds, printed unpadded, so 7:05:03 appears as 7:5:3.
        f(m.at(17, first));
        o << m.at(12, first) << ':' << m.at(11, first) << ':' << m.at(10, first) << '\t';
    } else {
        f("NA");
        f("NA");
    }
    // The range's 1-based position in the whole recording: split_first_point 5000 and first 20
    // give 5021.
    f(s.split_first_point + s.first + 1);
    f(s.first + 1);
    f(s.end - s.first);
    // The duration runs to the last point of the range, end - 1.
    f(any ? range_duration_seconds(m, s.first, s.end - 1) : 0.0);
    for (double b : s.behaviours) f(b);
    // These statistics are read from the global read-outs as they stand when the row is built.
    for (double v : {vedba_sum_Text, mean_vedba_tb_Text, mean_accx_tb_Text, mean_accy_tb_Text, mean_accz_tb_Text,
                     vesba_sum_Text, mean_vesba_tb_Text, mean_accxs_tb_Text, mean_accys_tb_Text, mean_acczs_tb_Text,
                     var_vedba, stan_dev_vedba, var_vesba, stan_dev_vesba, animal_stat_mean_tb_Text,
                     animal_stat_sum_Text, var_animal_stat, stan_dev_animal_stat, var_accx, stan_dev_accx, var_accy,
                     stan_dev_accy, var_accz, stan_dev_accz})
        f(v);
    f(s.fft_peak);
    f(s.pressure_smoothing);
    f(s.ground_pressure);
    if (any) {
        // Channel 33 holds altitude in hundredths. For example, 12050 at the start, 11800 at the
        // end and those two as extremes give 120.5, 118 and 2.5.
        std::int32_t lo = std::numeric_limits<std::int32_t>::max(), hi = std::numeric_limits<std::int32_t>::min();
        for (std::int64_t i = s.first; i < s.end; ++i) {
            lo = std::min(lo, m.at(33, i));
            hi = std::max(hi, m.at(33, i));
        }
        f(m.at(33, s.first) / 100.0);
        f(m.at(33, s.end - 1) / 100.0);
        f((static_cast<double>(hi) - lo) / 100.0);
    } else {
        // No point in the range: no altitude to report.
        f("NA");
        f("NA");
        f("NA");
    }
    o << kNewline;
    return o.str();
}

// The text of an existing box is used even when it is empty.
std::array<std::string, 10> behaviour_labels(const ControlStore& c) {
    std::array<std::string, 10> labels;
    for (std::size_t k = 0; k < 10; ++k)
        labels[k] = c.has(behaviour_box(k)) ? c.text(behaviour_box(k)) : std::string(kBehaviourDefaults[k]);
    return labels;
}

// A missing box counts as 1, and a box whose text is not a whole number counts as 0.
std::array<double, 10> behaviour_multipliers(const ControlStore& c) {
    std::array<double, 10> m{};
    for (std::size_t k = 0; k < 10; ++k) {
        const std::string box = behaviour_box(k) + "_sub";
        m[k] = c.has(box) ? static_cast<double>(parse_integer(c.text(box)).value_or(0)) : 1.0;
    }
    return m;
}

std::vector<std::int64_t> master_undersampled_points(const ChannelMatrix& m, std::int64_t first, std::int64_t end,
                                                     int step, double sampling_rate) {
    std::vector<std::int64_t> points;
    const int s = std::max(1, step);
    // Steps 1, 2 and 3 use divisors of 10, 5 and 2. A step of 0 or less is treated as 1.
    const double divisor = s == 1 ? 10.0 : (s == 2 ? 5.0 : 2.0);
    // A rate under the divisor would make q 0: one point per row at least.
    const auto q = std::max<std::int64_t>(1, static_cast<std::int64_t>(sampling_rate / divisor));
    // With rate 100 and step 1: q = 10 and rows_per_second = 10. The second's first point plus the
    // rows at 10, 20 … 90 points after it give 10 rows.
    const auto rows_per_second = static_cast<std::int64_t>(sampling_rate) / q;
    bool started = false;
    std::int64_t seconds = 0, point_count = 0, row_count = 0;
    for (std::int64_t i = std::max<std::int64_t>(0, first); i < std::min(end, m.points()); ++i) {
        if (m.at(40, i) == 0) {
            started = true;
            ++seconds;
            point_count = row_count = 0;
            // Seconds are counted from the first new second inside the range. At step 5 (s - 3 =
            // 2), only every second new second gives a row.
            if (s <= 3 || seconds % (s - 3) == 0) points.push_back(i);
            continue;
        }
        // Once row_count reaches rows_per_second, point_count is no longer reset, so no further
        // point of that second is picked.
        if (!started || s > 3) continue;
        if (++point_count >= q) {
            ++row_count;
            if (row_count < rows_per_second) {
                points.push_back(i);
                point_count = 0;
            }
        }
    }
    return points;
}

bool data_multisession_running() { return session().state == SessionState::running; }

// Refuses unless the state is none, so a stopped session blocks any further one.
bool initialise_multi_session(UiPort& ui, ControlStore& c) {
    Session& s = session();
    if (s.state != SessionState::none) return false;
    const std::string partial = c.text("split_filename"), suffix = c.text("split_counter");
    const MultisessionPaths paths = multisession_paths(c.text("textBox3"), partial, suffix);
    const std::string question =
        "Overwrite existing file? " + partial + "_multi_master_" + suffix + ".txt ( +multi_header)";
    // Only the header path is checked for overwriting. On No, the header-only box is disabled and
    // no file is made.
    if (!may_overwrite(ui, paths.header, question, c.checked("stay_on_top"))) {
        c.set_enabled("multisession_header_file_only_cb", false);
        return false;
    }
    const bool header_only = c.checked("multisession_header_file_only_cb");
    auto header = std::make_unique<AtomicFile>(paths.header);
    std::unique_ptr<AtomicFile> master;
    if (!header_only) master = std::make_unique<AtomicFile>(paths.master);
    // A null master is skipped. If either stream failed to open, both files are discarded before
    // anything is written.
    for (AtomicFile* f : {header.get(), master.get()}) {
        if (f != nullptr && f->stream() == nullptr) {
            ui.show_message(file_creation_error(f->error()));
            header->discard();
            if (master) master->discard();
            return false;
        }
    }

    c.set_visible("close_program_button", false);
    c.set_checked("multi_header_cb", true);
    c.set_visible("multi_button", true);
    c.set_enabled("multi_button", true);
    c.set_checked("output_raw_cb", false);
    c.set_enabled("initialise_multi_session_button", false);
    c.set_enabled("save_extended_cb", false);
    // Called after the checkbox changes above, so the save parameters see them.
    sync_save_params(c);

    s.state = SessionState::running;  // the master columns now carry the behaviour labels
    s.header_only = header_only;
    // Row numbering restarts, so the first summary row's pointer is 0.
    s.master_stream = {};
    multi_counter = 0;
    const std::array<std::string, 10> labels = behaviour_labels(c);
    header->write(multisession_summary_header(labels));
    if (master) {
        // The master header is fixed here: a column choice changed later
        // changes the rows, not this line.
        const SaveColumnContext ctx = save_column_context(read_save_controls(c), c);
        SavePlan plan = build_save_plan(save_item_vals, ctx);
        plan.headers = multisession_master_headers(save_item_vals, ctx);
        SaveRowRules rules;
        rules.rows = false;
        // With rows off and no sources, this write is for the master's column line alone.
        write_save_text(master->stream(), plan, SaveRowSources{}, rules, s.master_stream);
    }
    // The session takes ownership only after both column lines are written.
    s.header = std::move(header);
    s.master = std::move(master);

    // Labels are locked so that later summary rows stay under the header written above.
    for (std::size_t k = 0; k < 10; ++k)
        if (c.has(behaviour_box(k))) c.set_enabled(behaviour_box(k), false);
    for (std::string_view box : kRangeAndRawBoxes) {
        c.set_checked(box, box == "save_between_white_lines_cb");
        c.set_enabled(box, false);
    }
    check_for_save_request_checkboxes(c);
    ui.show_message(kMultisessionInitialised);
    ui.show_message(kMultisessionCloseHint);
    // The counter is stepped at once, so the next export does not take this session's suffix.
    c.set_text("split_counter", next_counter(suffix));
    c.set_enabled("multisession_header_file_only_cb", false);
    return true;
}

// Returns false silently when no session is running. Only write failures are reported.
bool append_data_multisession_rows(UiPort& ui, const SavePlan& plan, SaveRowSources sources, SaveRowRules rules,
                                   const MultisessionSummary& summary) {
    Session& s = session();
    if (s.state != SessionState::running || !s.header) return false;
    static const ChannelMatrix kEmpty;
    // Without a matrix in the sources, the loaded graph_data is summarised.
    const ChannelMatrix& m = sources.matrix ? *sources.matrix : graph_data;
    MultisessionSummary row = summary;
    // The pointer is always replaced by multi_counter, whatever the caller set.
    row.pointer = multi_counter;
    row.fft_peak = fft_peak_readout_pending();
    bool ok = s.header->write(multisession_summary_row(m.points() > 0 ? m : kEmpty, row));
    if (ok && s.master) {
        sources.counter = multi_counter;
        // The master's column line was written at initialise and is not repeated.
        rules.header = false;
        std::vector<std::int64_t> picked;
        if (summary.undersample_step > 0) {
            picked = master_undersampled_points(m, rules.first, rules.end, summary.undersample_step,
                                                summary.sampling_rate);
            // `picked` lives until write_save_text returns, which rules.points needs.
            rules.points = &picked;
        }
        rules.counter_counts_rows = true;
        const SaveWriteResult written = write_save_text(s.master->stream(), plan, sources, rules, s.master_stream);
        // If the first save writes 300 master rows, its summary pointer is 0 and the next save's
        // pointer is 300.
        multi_counter += static_cast<int>(written.rows);
        ok = written.ok;
    }
    // The header's error is reported if the header failed, otherwise the master's, or empty text
    // when there is no master.
    if (!ok) ui.show_message(file_creation_error(s.header->ok() ? (s.master ? s.master->error() : "") : s.header->error()));
    return ok;
}

void stop_multi_session(UiPort& ui, ControlStore& c) {
    Session& s = session();
    // Runs only from running, so a second call does nothing.
    if (s.state != SessionState::running) return;
    s.state = SessionState::stopped;
    c.set_checked("multi_header_cb", false);
    bool ok = s.header->commit();
    std::string error = s.header->error();
    if (s.master) {
        const bool master_ok = s.master->commit();
        // When both commits fail, the header's error is kept.
        if (!master_ok && ok) error = s.master->error();
        ok = ok && master_ok;
    }
    // The files are released whether or not their commits succeeded.
    s.header.reset();
    s.master.reset();
    if (ok) announce_files_created(ui);
    else ui.show_message(file_creation_error(error));
    set_if_present(c, "output_progress_groupbox", [](ControlStore& cs, std::string_view n) { cs.set_enabled(n, false); });
    ui.show_message(kMultisessionStopped);
    c.set_visible("close_program_button", true);
    c.set_enabled("multi_button", false);
    // The page tabs go; "Close application" (on the load page) stays reachable.
    set_if_present(c, "tabControl_input_out", [](ControlStore& cs, std::string_view n) { cs.set_enabled(n, false); });
}

// Commit results are not checked and nothing is shown.
void keep_data_multisession_files() {
    Session& s = session();
    if (s.state != SessionState::running) return;
    s.state = SessionState::stopped;
    if (s.header) s.header->commit();
    if (s.master) s.master->commit();
    s.header.reset();
    s.master.reset();
}

// Works in any state. It discards open files and resets the session to none, so a new session can
// be initialised.
void abandon_data_multisession() {
    Session& s = session();
    if (s.header) s.header->discard();
    if (s.master) s.master->discard();
    s = Session{};
    multi_counter = 0;
}

}  // namespace zark
