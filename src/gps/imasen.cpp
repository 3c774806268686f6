// IMASEN text files (see imasen.h).
#include "gps/imasen.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

#include "core/binary_io.h"
#include "core/control_store.h"
#include "core/text_number.h"
#include "gps/state.h"
#include "platform/ui_port.h"

namespace zark {
namespace {

// Surrounding spaces and carriage returns are trimmed; an empty column, text parse_number rejects,
// or an infinite or NaN value all give no number.
std::optional<double> number_of(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.remove_suffix(1);
    if (s.empty()) return std::nullopt;
    const auto v = parse_number(s);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

// A whole number at `at`, moving past it.
std::optional<long> integer_at(std::string_view s, std::size_t& at) {
    // std::from_chars accepts no leading space or plus sign; on failure `at` stays where it was
    // and nothing is returned.
    long v = 0;
    const auto [end, ec] = std::from_chars(s.data() + at, s.data() + s.size(), v);
    if (ec != std::errc{}) return std::nullopt;
    at = static_cast<std::size_t>(end - s.data());
    return v;
}

// Column 1: three numbers of the date separated by single characters, one
// character, then hours, minutes and seconds (with a fraction) likewise.
bool parse_date_time(std::string_view col, std::array<double, kImasenFields>& r) {
    // For the time, hours 5, minutes 6 and seconds 7.25 give field 3 = 5 × 3600 + 6 × 60 + 7 =
    // 18367 and field 4 = 0.25. Only hours, minutes and seconds are checked for sign; the date's
    // numbers are kept as written.
    std::size_t at = 0;
    long v[5];
    for (int i = 0; i < 5; ++i) {
        const auto n = integer_at(col, at);
        // Each of the five numbers must be followed by at least one more character, the separator
        // skipped below, so a column that ends right after the minutes fails.
        if (!n || at >= col.size()) return false;
        v[i] = *n;
        ++at;  // the separator
    }
    const auto seconds = number_of(col.substr(at));
    if (!seconds || *seconds < 0 || v[3] < 0 || v[4] < 0) return false;
    const double whole = std::floor(*seconds);
    r[0] = static_cast<double>(v[0]), r[1] = static_cast<double>(v[1]), r[2] = static_cast<double>(v[2]);
    r[3] = static_cast<double>(v[3]) * 3600.0 + static_cast<double>(v[4]) * 60.0 + whole;
    r[4] = *seconds - whole;
    return true;
}

}  // namespace

ImasenRead read_imasen(std::string_view text, const std::function<void(std::int64_t)>& progress) {
    ImasenRead r;
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // Splits on '\n' and drops one trailing '\r'; a text ending in '\n' adds no empty last line,
    // and a last line without one is still kept.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        ++r.lines;
        if (progress && r.lines % 50000 == 0) progress(r.lines);
        start = end + 1;
    }
    if (lines.size() < 2) {
        r.error = "The IMASEN file holds no data line after its header.";
        return r;
    }
    const std::string_view first = lines[1];
    if (first.size() < 4) {
        r.error = "The first data line of the IMASEN file is too short (line 2): \"" + std::string(first) + "\"";
        return r;
    }
    // The fourth character of the first data line is the mark every later line must share to count
    // as a record.
    const char reference = first[3];
    r.records.reserve(lines.size() - 1);
    std::int64_t matching = 0;
    for (std::size_t n = 1; n < lines.size(); ++n) {
        const std::string_view line = lines[n];
        if (line.size() < 4 || line[3] != reference) {
            ++r.skipped;
            continue;
        }
        std::array<double, kImasenFields> rec{};
        // The first kImasenUnreadLines matching lines are pushed as all-zero records; only later
        // ones are split and parsed.
        if (matching++ >= kImasenUnreadLines) {
            // Columns between tabs; the last one ends at the line's end.
            std::vector<std::string_view> cols;
            std::size_t s = 0;
            // At most 61 columns are split off; anything after the 61st tab is ignored.
            while (cols.size() < 61) {
                const std::size_t tab = line.find('\t', s);
                cols.push_back(line.substr(s, tab == std::string_view::npos ? std::string_view::npos : tab - s));
                if (tab == std::string_view::npos) break;
                s = tab + 1;
            }
            // Lines are reported counting from 1, so index n is line n + 1, and at most 80
            // characters of the line are quoted.
            const std::string where = " (line " + std::to_string(n + 1) + "): \"" + std::string(line.substr(0, 80)) + "\"";
            if (cols.size() < 10) {
                r.error = "An IMASEN data line holds " + std::to_string(cols.size()) +
                          " columns where 10 are needed" + where + ". Nothing was loaded.";
                // Any bad line clears the records already read: the file loads whole or not at
                // all.
                r.records.clear();
                return r;
            }
            if (!parse_date_time(cols[1], rec)) {
                r.error = "An IMASEN data line's second column is not a date and a time" + where + ". Nothing was loaded.";
                r.records.clear();
                return r;
            }
            // Columns 2 to 7 and 9 fill fields 5 to 11 in this order; column 8 is not read.
            const int from[7] = {2, 3, 4, 5, 6, 7, 9};
            for (int k = 0; k < 7; ++k) {
                const auto v = number_of(cols[static_cast<std::size_t>(from[k])]);
                if (!v) {
                    r.error = "Column " + std::to_string(from[k] + 1) + " of an IMASEN data line is not a number" +
                              where + ". Nothing was loaded.";
                    r.records.clear();
                    return r;
                }
                rec[static_cast<std::size_t>(5 + k)] = *v;
            }
            // Fields 8 to 10 come from columns 5 to 7; values 3, 4 and 0 give a magnitude of 5.
            rec[12] = std::sqrt(rec[8] * rec[8] + rec[9] * rec[9] + rec[10] * rec[10]);
        }
        r.records.push_back(rec);
    }
    return r;
}

bool preload_imasen_file_click(ControlStore& c, UiPort& ui) {
    FileDialogRequest request;
    request.filter = "IMASEN txt files (*.txt)|*.txt";
    const char* home = std::getenv("HOME");
    // Falls back to the working folder when HOME is not set.
    request.initial_folder = home ? std::filesystem::path(home) : std::filesystem::current_path();
    const auto chosen = ui.open_file(request);
    if (!chosen || chosen->paths.empty()) return false;
    // The file is read whole, bounded by kImasenFileMaxBytes; the read's own error text is shown
    // when it fails.
    const FileBytes bytes = read_file(chosen->paths.front(), kImasenFileMaxBytes);
    if (!bytes) {
        ui.show_message("Unable to open file\n" + bytes.error, "", MessageIcon::none);
        return false;
    }
    if (c.has("imasen_events_tb")) c.set_visible("imasen_events_tb", true);
    ImasenRead r;
    {
        const std::string_view text(reinterpret_cast<const char*>(bytes.bytes.data()), bytes.bytes.size());
        // Called every 50000 lines; it puts the count so far in the box and keeps the progress
        // shown.
        r = read_imasen(text, [&](std::int64_t lines) {
            if (c.has("imasen_events_tb")) c.set_text("imasen_events_tb", std::to_string(lines));
            ui.show_progress(0, 0, "Loading IMASEN file");
        });
        // Hidden right after the read, before any message, whether the read succeeded or not.
        ui.hide_progress();
    }
    if (!r.error.empty()) {
        ui.show_message(r.error, "", MessageIcon::none);
        // The count box goes back to 0, and the globals keep whatever the previous load left.
        if (c.has("imasen_events_tb")) c.set_text("imasen_events_tb", "0");
        return false;
    }
    // The count includes the zero records of the unread first lines but not the skipped lines.
    imasen_coords = static_cast<int>(r.records.size());
    // Records are flattened row by row: field k of record i is at i × kImasenFields + k.
    imasen_coords_data.assign(r.records.size() * kImasenFields, 0.0);
    for (std::size_t i = 0; i < r.records.size(); ++i)
        for (int k = 0; k < kImasenFields; ++k) imasen_coords_data[i * kImasenFields + k] = r.records[i][k];
    if (c.has("imasen_events_tb")) c.set_text("imasen_events_tb", std::to_string(imasen_coords));
    // Disabled only after a successful read; a failed read leaves the button usable for another
    // try.
    if (c.has("preload_imasen_file_button")) c.set_enabled("preload_imasen_file_button", false);
    return true;
}

}  // namespace zark
