/*
 * Moves bookmarks between the shared bookmark table and files: a binary bmk file with a
 * tab-separated text companion, plus two text imports, behaviour ethograms and heart rates.
 * Loading goes through load_bookmarks (a file dialog) or load_bookmarks_file, which reads the file
 * and checks it with decode_bmk, parse_ethogram or parse_heart_rate. Only a file that passes this
 * check reaches an apply step that changes shared state. The apply steps append to bookmark_table
 * or write the analogue channel, replace the category names and colours where the file holds them,
 * and end in after_load. Dated lines are placed by searching the day-counter table forward for
 * their second.
 */
#include "markers/bookmark_files.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "analyses/state.h"
#include "core/binary_io.h"
#include "core/calendar.h"
#include "core/channel_catalogue.h"
#include "core/day_counter_table.h"
#include "core/state.h"
#include "core/text_number.h"
#include "markers/bookmark_lookup.h"
#include "markers/bookmarks.h"
#include "markers/marker_channels.h"
#include "markers/pending_hooks.h"
#include "platform/export_prompts.h"
#include "platform/ui_port.h"

namespace zark {
namespace {

constexpr int kNames = kBookmarkCategories;
// The most bytes a text file read through the bookmark dialog may hold.
constexpr std::uint64_t kMaxTextFileBytes = std::uint64_t{1} << 30;

// Category colours are kept as ints; values outside 0 to 255 are held to the nearer end before
// becoming one byte each.
std::uint8_t colour_byte(std::int32_t v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

// The length byte and the written text both use this cut, so they always agree.
std::string cut_name(const std::string& name) {
    return name.size() > kBmkMaxNameLength ? name.substr(0, kBmkMaxNameLength) : name;
}

}  // namespace

// Written as arrays, field by field: count and split size, then every start/stop pair, then every
// enabled/category/order triple, then every bookmark's colour doubles. After those come one length
// byte per category name, the names' text, and three colour bytes per category. Start and stop go
// out as 32-bit integers.
std::vector<std::uint8_t> encode_bmk(const BmkContents& c) {
    ByteWriter w;
    w.i32(static_cast<std::int32_t>(c.bookmarks.size()));
    w.i32(c.split_size);
    for (const Bookmark& b : c.bookmarks) {
        w.i32(static_cast<std::int32_t>(b.start));
        w.i32(static_cast<std::int32_t>(b.stop));
    }
    for (const Bookmark& b : c.bookmarks) {
        w.i32(b.enabled);
        w.i32(b.category);
        w.i32(b.order);
    }
    for (const Bookmark& b : c.bookmarks)
        for (double v : b.colour) w.f64(v);
    for (const std::string& n : c.names) w.u8(static_cast<std::uint8_t>(cut_name(n).size()));
    for (const std::string& n : c.names) w.text(cut_name(n));
    for (const auto& rgb : c.category_colours)
        for (std::uint8_t v : rgb) w.u8(v);
    return std::move(w.bytes());
}

// Checks everything before reading any bookmark: the header is present, the count is from 0 to
// room, and the file reaches the name lengths and category colours. Then the exact size is checked
// once the name lengths are known. Only then are the fields read in the order encode_bmk wrote
// them. r.contents stays empty on every error.
BmkDecodeResult decode_bmk(std::span<const std::uint8_t> bytes, std::int64_t room) {
    BmkDecodeResult r;
    ByteReader in(bytes);
    const std::int32_t count = in.i32();
    const std::int32_t split_size = in.i32();
    if (!in.ok()) {
        r.error = "Bookmarks file is too short to hold its bookmark count";
        return r;
    }
    if (count < 0) {
        r.error = "Bookmarks file holds a negative bookmark count (" + std::to_string(count) + ")";
        return r;
    }
    if (count > room) {
        r.error = "Bookmarks file holds " + std::to_string(count) + " bookmarks; the table has room for " +
                  std::to_string(std::max<std::int64_t>(room, 0)) + " more";
        return r;
    }
    const auto b = static_cast<std::uint64_t>(count);
    // The names' lengths sit after the bookmarks: the file must reach them
    // and its categories' colours before its exact size can be known.
    if (bytes.size() < bmk_size(b, 0)) {
        r.error = "Bookmarks file is truncated: " + std::to_string(bytes.size()) + " bytes, at least " +
                  std::to_string(bmk_size(b, 0)) + " expected for " + std::to_string(count) + " bookmarks";
        return r;
    }
    // Each bookmark takes 52 bytes before the name lengths: 8 for start and stop, 12 for the three
    // integers and 32 for its colour doubles. E.g. 2 bookmarks put the lengths at byte 112.
    const std::size_t lengths_at = static_cast<std::size_t>(8 + 52 * b);
    std::uint64_t name_bytes = 0;
    // The lengths are read straight from the buffer, ahead of the reader's position; the
    // minimum-size check above guarantees they are there.
    for (int k = 0; k < kNames; ++k) name_bytes += bytes[lengths_at + static_cast<std::size_t>(k)];
    if (bytes.size() != bmk_size(b, name_bytes)) {
        r.error = "Bookmarks file has " + std::to_string(bytes.size()) + " bytes where its " + std::to_string(count) +
                  " bookmarks and names need " + std::to_string(bmk_size(b, name_bytes));
        return r;
    }
    BmkContents c;
    c.split_size = split_size;
    c.bookmarks.resize(b);
    for (Bookmark& bm : c.bookmarks) {
        bm.start = in.i32();
        bm.stop = in.i32();
    }
    for (std::size_t k = 0; k < b; ++k) {
        Bookmark& bm = c.bookmarks[k];
        bm.enabled = in.i32();
        bm.category = in.i32();
        bm.order = in.i32();
        // Categories are 0-based in the file; one outside 0 to kNames - 1 rejects the whole file.
        if (bm.category < 0 || bm.category >= kNames) {
            r.error = "Bookmarks file holds a category outside A to N (" + std::to_string(bm.category) +
                      ") at bookmark " + std::to_string(k + 1);
            return r;
        }
    }
    for (Bookmark& bm : c.bookmarks)
        for (double& v : bm.colour) v = in.f64();
    std::array<std::uint8_t, kNames> lengths{};
    for (auto& l : lengths) l = in.u8();
    for (int k = 0; k < kNames; ++k) c.names[k] = in.text(lengths[k]);
    for (auto& rgb : c.category_colours)
        for (std::uint8_t& v : rgb) v = in.u8();
    if (!in.ok() || in.remaining() != 0) {  // cannot happen once the size matched; kept as the last guard
        r.error = "Bookmarks file could not be read to its end";
        return r;
    }
    r.contents = std::move(c);
    return r;
}

std::string bookmark_text_companion(const std::vector<Bookmark>& bookmarks,
                                    const std::array<std::string, kBookmarkCategories>& names) {
    // Bookmarks are numbered from 1 in the text; a category outside the names array gives an empty
    // name column.
    std::string out = "BM number\tBM start\tBM stop\tCategory\n";
    for (std::size_t k = 0; k < bookmarks.size(); ++k) {
        const Bookmark& b = bookmarks[k];
        const std::string name = b.category >= 0 && b.category < kNames ? names[b.category] : std::string();
        out += std::to_string(k + 1) + '\t' + std::to_string(b.start) + '\t' + std::to_string(b.stop) + '\t' + name +
               '\n';
    }
    return out;
}

// True when [start, stop] lies inside a single split window. Windows of e points start at
// multiples of e and also at e/2 plus multiples of e, and each is cut at last_point.
bool inside_one_split_window(std::int64_t start, std::int64_t stop, std::int64_t e, std::int64_t last_point) {
    if (start < 0 || stop < start || stop > last_point) return false;
    if (e <= 0) return true;  // one window over the whole recording
    // Of the windows starting at or before `start`, the one starting last ends
    // last: the latest full-split window and the latest half-shifted one.
    const std::int64_t half = e / 2;
    const auto fits = [&](std::int64_t ws) { return ws >= 0 && ws <= start && stop <= std::min(ws + e, last_point); };
    // E.g. e = 1000: start 1200, stop 1800 fits window 1000..2000. Start 1800, stop 2300 fails
    // that window but fits the shifted 1500..2500. Start 1400, stop 2600 fits neither, so the
    // result is false.
    const std::int64_t full = (start / e) * e;
    if (fits(full)) return true;
    // No shifted window has started before e/2.
    if (start >= half) {
        const std::int64_t shifted = half + ((start - half) / e) * e;
        if (fits(shifted)) return true;
    }
    return false;
}

std::optional<std::filesystem::path> save_bookmarks(UiPort& ui, ExportNaming& naming, bool stay_on_top,
                                                    bool confirmations) {
    // An empty table writes nothing. Every early return gives nullopt and leaves the naming
    // counter as it was.
    if (bookmark_table.empty()) return std::nullopt;
    const std::filesystem::path bmk = export_path(naming, "_bookmarks_", ".bmk");
    std::filesystem::path txt = bmk;
    txt.replace_extension(".txt");
    // Both overwrites are confirmed before either file is written, so refusing either one writes
    // nothing.
    if (!may_overwrite(ui, bmk, "Overwrite existing bookmarks file? " + bmk.string(), stay_on_top))
        return std::nullopt;
    if (!may_overwrite(ui, txt, "Overwrite existing bookmarks txt file? " + txt.string(), stay_on_top))
        return std::nullopt;
    BmkContents c;
    // The split size is held to the 32-bit range the file stores.
    c.split_size = static_cast<std::int32_t>(std::clamp<std::int64_t>(initial_events_per_file, 0,
                                                                      std::numeric_limits<std::int32_t>::max()));
    c.bookmarks = bookmark_table;
    c.names = bookmark_category_names;
    for (int k = 0; k < kNames; ++k)
        for (int i = 0; i < 3; ++i) c.category_colours[k][i] = colour_byte(bookmark_categ_colour_array[k][i]);
    std::string why;
    // The text companion is written first; if the bmk write then fails, the text file stays on
    // disk.
    if (!write_text_file(txt, bookmark_text_companion(c.bookmarks, c.names), &why)) {
        ui.show_message(file_creation_error(why), "", MessageIcon::error);
        return std::nullopt;
    }
    if (!write_file(bmk, encode_bmk(c), &why)) {
        ui.show_message(file_creation_error(why), "", MessageIcon::error);
        return std::nullopt;
    }
    if (confirmations) ui.show_message("Bookmark (bmk) file saved");
    announce_files_created(ui);
    // Only a save that writes both files advances the export counter and sets the saved
    // notification.
    naming.counter = next_counter(naming.counter);
    saving_bookmarks_notification = 1;
    return bmk;
}

namespace {

// What every reader does at its end: the count shown, the first entry
// selected, the export range over every bookmark, a redraw.
void after_load(const SplitWindow& w) {
    clear_and_regenerate_channel78_with_sorted_bookmarks(w);
    fill_bookmarker_channel_with_markers(w.split_number, w);
    bookmark_controls.number_of_bookmarks_tb = std::to_string(bookmark_table.size());
    // -1 selects nothing when the table is empty.
    bookmark_combo_val_changed(bookmark_table.empty() ? -1 : 0);
    bookmark_controls.bookmark_export_start = "1";
    bookmark_controls.bookmark_export_stop = std::to_string(bookmark_table.size());
    request_marker_redraw();
}

BookmarkLoadOutcome apply_bmk(UiPort& ui, const SplitWindow& w, const BmkContents& c) {
    // The bookmark number channel is emptied first. Loaded bookmarks are then added after any
    // already in the table, not in place of them.
    zero_channel(ch::bookmark_number, w);
    const std::int64_t last = w.total_events - 1;
    std::int64_t dropped = 0, added = 0;
    for (const Bookmark& in : c.bookmarks) {
        // Bookmarks that would cross a split window are dropped and counted for the message below.
        if (!inside_one_split_window(in.start, in.stop, w.events_per_file, last)) {
            ++dropped;
            continue;
        }
        Bookmark b = in;
        // The magnetic correction selection is reset for every loaded bookmark.
        b.selected_mag_correction = 0;
        bookmark_table.push_back(b);
        ++added;
    }
    bookmark_table_changed();
    if (dropped > 0)
        ui.show_message(std::to_string(dropped) +
                        " bookmarks removed as this/these spanned across split boundaries. To mitigate this, please "
                        "reload your datafile defining a much larger split size");
    // The file's category names and colours replace the current ones.
    update_bookmark_categories_list_function(std::vector<std::string>(c.names.begin(), c.names.end()));
    for (int k = 0; k < kNames; ++k)
        for (int i = 0; i < 3; ++i) bookmark_categ_colour_array[k][i] = c.category_colours[k][i];
    after_load(w);
    return {true, added, false};
}

// ---- Text files: lines and fields ----

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        // Lines may end in "\r\n" or "\n", and a final newline adds no empty line: "a\r\n\nb\n"
        // gives "a", "" and "b". Empty text gives no lines.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Each separator starts a new field, and each field is trimmed of spaces and tabs. "a, b,,c" with
// ',' gives "a", "b", "" and "c"; an empty line gives one empty field.
std::vector<std::string_view> split_fields(std::string_view line, char sep) {
    std::vector<std::string_view> f;
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = line.find(sep, at);
        f.push_back(trim(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at)));
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
    return f;
}

bool blank(std::string_view line) { return trim(line).empty(); }

// A field read as a number; nothing when it is not one.
std::optional<double> number(std::string_view field) {
    const auto v = parse_number(field);
    // Infinite and NaN results count as unreadable.
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}
// A field read as a whole number within the 32-bit range.
std::optional<std::int64_t> whole(std::string_view field) {
    const auto v = number(field);
    // Fractions are refused, not cut: "3.0" gives 3, "3.5" gives nothing, and anything beyond
    // ±2147483647 gives nothing.
    if (!v || *v != std::trunc(*v) || std::fabs(*v) > 2147483647.0) return std::nullopt;
    return static_cast<std::int64_t>(*v);
}

struct TextFile {
    std::string text;
    std::string error;
};
TextFile read_text(const std::filesystem::path& path, const char* what) {
    TextFile t;
    // Files are read up to kMaxTextFileBytes, and the read's own error text is passed on in the
    // message.
    const FileBytes f = read_file(path, kMaxTextFileBytes);
    if (!f) {
        t.error = std::string(what) + " could not be read: " + path.string() + "\n" + f.error;
        return t;
    }
    t.text.assign(f.bytes.begin(), f.bytes.end());
    return t;
}

// ---- Locating a date and time in the recording ----


bool plausible(const Stamp& s) {
    // Second 60 is let through; the year must lie between 1900 and 2200.
    return s.day >= 1 && s.day <= 31 && s.month >= 1 && s.month <= 12 && s.year >= 1900 && s.year <= 2200 &&
           s.hour >= 0 && s.hour <= 23 && s.minute >= 0 && s.minute <= 59 && s.second >= 0 && s.second <= 60;
}

// The points [begin, end) of the first run at or after `from` whose values
// equal the stamp; nothing when the recording holds no such second from there.
struct Found {
    std::int64_t begin = 0, end = 0;
};
std::optional<Found> locate(const DayCounterTable& t, std::int64_t from, std::int64_t points, const Stamp& s) {
    // The search never goes past the table's own points. A start below 0 is moved to 0, and a
    // start at or past the end finds nothing.
    points = std::min(points, t.points());
    if (from < 0) from = 0;
    if (from >= points) return std::nullopt;
    DayValues want;
    want[kPlaneDay] = static_cast<std::int16_t>(s.day);
    want[kPlaneHour] = static_cast<std::int16_t>(s.hour);
    want[kPlaneMinute] = static_cast<std::int16_t>(s.minute);
    want[kPlaneSecond] = static_cast<std::int16_t>(s.second);
    want[kPlaneMonth] = static_cast<std::int16_t>(s.month);
    // The year plane holds years after 2000, so 2021 is searched as 21.
    want[kPlaneYear] = static_cast<std::int16_t>(s.year - 2000);
    // Runs are visited in order from the one holding `from`, and the first whose values all match
    // wins. When that match is the run `from` lies in, its begin is raised to `from`.
    for (std::int64_t r = t.run_of(from); r < t.runs() && t.run_begin(r) < points; ++r) {
        if (!(t.run_values(r) == want)) continue;
        const std::int64_t b = std::max(from, t.run_begin(r));
        return Found{b, std::min(t.run_end(r), points)};
    }
    return std::nullopt;
}

std::optional<Stamp> read_stamp(const std::vector<std::string_view>& f) {
    Stamp s;
    // Fields 0 to 5 are day, month, year, hour, minute and second; the callers check that enough
    // fields exist.
    int* parts[6] = {&s.day, &s.month, &s.year, &s.hour, &s.minute, &s.second};
    for (int i = 0; i < 6; ++i) {
        const auto v = whole(f[static_cast<std::size_t>(i)]);
        if (!v) return std::nullopt;
        *parts[i] = static_cast<int>(*v);
    }
    if (!plausible(s)) return std::nullopt;
    return s;
}

// ---- Behaviour ethogram ----

constexpr int kEthogramHeaderLines = 1 + kNames + 2;

}  // namespace

// The whole file is read before anything is applied. The first unreadable line sets e.error and
// stops the read, keeping the lines read so far. Category bounds are left to the apply step.
EthogramFile parse_ethogram(std::string_view text) {
    EthogramFile e;
    const auto lines = split_lines(text);
    if (lines.size() < static_cast<std::size_t>(kEthogramHeaderLines)) {
        e.error = "Behaviour ethogram file is too short: it needs a title line, " + std::to_string(kNames) +
                  " category lines and two further lines before the behaviours";
        return e;
    }
    // The title line picks the separator for the whole file: a comma if it holds one, otherwise a
    // semicolon.
    const char sep = lines[0].find(',') != std::string_view::npos ? ',' : ';';
    for (int k = 0; k < kNames; ++k) {
        const auto f = split_fields(lines[1 + k], sep);
        std::optional<std::int64_t> rgb[3];
        if (f.size() >= 5)
            for (int i = 0; i < 3; ++i) rgb[i] = whole(f[2 + i]);
        if (f.size() < 5 || !rgb[0] || !rgb[1] || !rgb[2]) {
            e.error = "Behaviour ethogram category line unreadable at line " + std::to_string(k + 2) +
                      ": name, an unused field, red, green and blue expected";
            return e;
        }
        e.names[k] = std::string(f[0]);
        for (int i = 0; i < 3; ++i) e.colours[k][i] = static_cast<std::int32_t>(std::clamp<std::int64_t>(*rgb[i], 0, 255));
    }
    // The two lines after the category lines are skipped, and so are blank lines among the
    // behaviours.
    for (std::size_t n = kEthogramHeaderLines; n < lines.size(); ++n) {
        if (blank(lines[n])) continue;
        const auto f = split_fields(lines[n], sep);
        EthogramLine l;
        l.line_number = n + 1;
        bool ok = false;
        // "999" in the first field marks a line given by point numbers: start, stop, category.
        if (!f.empty() && f[0] == "999") {
            l.by_points = true;
            if (f.size() >= 4) {
                const auto a = whole(f[1]), b = whole(f[2]), c = whole(f[3]);
                ok = a && b && c;
                if (ok) l.start = *a, l.stop = *b, l.category = *c;
            }
        } else if (f.size() >= 10) {
            const auto s = read_stamp(f);
            const auto d = number(f[6]);
            const auto c = whole(f[7]);
            const auto dec = number(f[8]);
            const auto width = whole(f[9]);
            // A dated line needs a plausible stamp, a duration of 0 or more, a decimal part in [0,
            // 1) and a width of 0 or more.
            ok = s && d && *d >= 0 && c && dec && *dec >= 0 && *dec < 1 && width && *width >= 0;
            if (ok) l.stamp = *s, l.duration = *d, l.category = *c, l.decimal = *dec, l.width = *width;
        }
        if (!ok) {
            e.error = "Behaviour ethogram line unreadable at line " + std::to_string(n + 1) +
                      ": \"999\", start, stop, category or day, month, year, hour, minute, second, duration, "
                      "category, decimal part, width expected";
            return e;
        }
        e.lines.push_back(l);
    }
    return e;
}

namespace {

BookmarkLoadOutcome apply_ethogram(UiPort& ui, const SplitWindow& w, const DayCounterTable& times,
                                   const EthogramFile& e) {
    // Names and colours are replaced before any line is checked, so they change even when no line
    // is added.
    update_bookmark_categories_list_function(std::vector<std::string>(e.names.begin(), e.names.end()));
    bookmark_categ_colour_array = e.colours;
    marker_console("Importing. Please wait");
    const std::int64_t points = w.total_events;
    std::int64_t added = 0;
    bool full = false;
    std::int64_t hit = 0;                 // where the next dated search starts
    std::optional<std::int64_t> previous;  // the last dated line's time, in seconds
    // A bad category, a point out of range, or a dated line earlier than the one before it ends
    // the import at that line; bookmarks added before it stay.
    for (const EthogramLine& l : e.lines) {
        const std::string at_line = std::to_string(l.line_number);
        if (l.category < 1 || l.category > kNames) {
            ui.show_message("Behaviour category value out of bounds; should be between 1 and 14: " +
                            std::to_string(l.category) + " at line " + at_line);
            break;
        }
        std::int64_t start = 0, stop = 0;
        if (l.by_points) {
            // Point numbers in the file count from 1.
            start = l.start - 1;
            stop = l.stop - 1;
            if (start < 0 || start >= points || stop < 0 || stop >= points) {
                ui.show_message("Event value (start or stop) out of bounds for the entire file; at line " + at_line);
                break;
            }
            if (stop < start) continue;  // an empty range: not accounted for
        } else {
            const std::int64_t t = calendar::to_seconds(l.stamp.as_date_time());
            // Only dated lines set `previous`; lines given by points are not checked for order.
            if (previous && t < *previous) {
                ui.show_message("You have behaviour ethogram out of chronological order at line " + at_line +
                                ". Please address this and reload ethogram");
                break;
            }
            previous = t;
            // The search starts at the last match, so dated lines are found only forward in the
            // recording, and the same second can match again.
            const auto found = locate(times, hit, points, l.stamp);
            if (!found) continue;  // the second is not in the recording: not accounted for
            hit = found->begin;
            const std::int64_t in_second = found->end - found->begin;
            // The decimal part picks a point inside the second: 25 points in the second and
            // decimal 0.5 give shift 12. The 1e-9 lifts products that land just under a whole
            // number, and the clamp keeps the start inside the second.
            const auto shift = static_cast<std::int64_t>(std::floor(l.decimal * static_cast<double>(in_second) + 1e-9));
            start = found->begin + std::clamp<std::int64_t>(shift, 0, std::max<std::int64_t>(in_second - 1, 0));
            if (l.width > 0) {
                // A width counts points from the start and is cut at the last point.
                stop = std::min(start + l.width, points - 1);
            } else {
                // The duration's fractional part is dropped when it is added to the stamp.
                const calendar::DateTime end_time = calendar::add_seconds(l.stamp.as_date_time(), static_cast<std::int64_t>(l.duration));
                const Stamp end{end_time.day, end_time.month, end_time.year, end_time.hour, end_time.minute,
                                end_time.second};
                const auto end_found = locate(times, found->begin, points, end);
                if (!end_found) continue;  // the end lies past the recording: not accounted for
                // The stop is the first point of the end second, never before the start.
                stop = std::max(start, end_found->begin);
            }
        }
        Bookmark b;
        b.start = start;
        b.stop = stop;
        b.enabled = 1;
        b.category = static_cast<std::int32_t>(l.category - 1);
        b.order = static_cast<std::int32_t>(bookmark_table.size());
        b.colour = {1.0, 1.0, 1.0, 1.0};
        // The full test runs after the line is placed, so the line that meets a full table is
        // neither added nor counted.
        if (static_cast<std::int64_t>(bookmark_table.size()) >= number_of_bookmarks) {
            full = true;
            break;
        }
        bookmark_table.push_back(b);
        ++added;
    }
    bookmark_table_changed();
    if (full) ui.show_message(kBookmarkLimitMessage);
    // After an ethogram, the 2D view is coloured by category, and the bookmark line limit and
    // bookmark colouring are unticked where those controls exist.
    colour_2D_by_category_cb_val = true;
    if (given_controls()) {
        ControlStore& c = *given_controls();
        if (c.has("colour_2D_by_category_cb")) c.set_checked("colour_2D_by_category_cb", true);
        if (c.has("bookmark_limit_lines_cb")) c.set_checked("bookmark_limit_lines_cb", false);
        if (c.has("colour_2D_by_bookmark_cb")) c.set_checked("colour_2D_by_bookmark_cb", false);
    }
    after_load(w);
    ui.show_message(std::to_string(added) + " behavioural ethograms loaded as bookmarks\r\n" +
                    std::to_string(static_cast<std::int64_t>(e.lines.size()) - added) + " not accounted for");
    return {true, added, false};
}

// ---- Heart rate ----



}  // namespace

HeartRateFile parse_heart_rate(std::string_view text) {
    HeartRateFile h;
    const auto lines = split_lines(text);
    for (std::size_t n = 1; n < lines.size(); ++n) {
        if (blank(lines[n])) continue;
        const char sep = lines[n].find(',') != std::string_view::npos ? ',' : ';';
        const auto f = split_fields(lines[n], sep);
        HeartRateLine l;
        l.line_number = n + 1;
        std::optional<Stamp> s;
        std::optional<std::int64_t> rate;
        // Fields 0 to 5 are the stamp, field 6 is not read and field 7 is the rate; a line with
        // fewer than eight fields is an error.
        if (f.size() >= 8) {
            s = read_stamp(f);
            rate = whole(f[7]);
        }
        if (!s || !rate) {
            h.error = "Heartrate file line unreadable at line " + std::to_string(n + 1) +
                      ": day, month, year, hour, minute, second, an unused field and the heart rate expected";
            return h;
        }
        l.stamp = *s;
        l.rate = *rate;
        h.lines.push_back(l);
    }
    return h;
}

namespace {

BookmarkLoadOutcome apply_heart_rate(UiPort& ui, const SplitWindow& w, const DayCounterTable& times,
                                     const HeartRateFile& h) {
    // The analogue channel is emptied over the split before any rate is written.
    zero_channel(ch::analogue, w);
    const std::int64_t points = w.total_events;
    // The split end is the nearer of the window's end and the end of the loaded points, so nothing
    // is written past the loaded data.
    const std::int64_t split_end = std::min(w.end_point(), w.first_point + graph_data.points());
    std::int64_t written = 0, hit = 0;
    std::optional<std::int64_t> previous;
    for (const HeartRateLine& l : h.lines) {
        const std::string at_line = std::to_string(l.line_number);
        const std::int64_t t = calendar::to_seconds(l.stamp.as_date_time());
        if (previous && t < *previous) {
            ui.show_message("You have behaviour ethograms out of chronological order at line " + at_line);
            break;
        }
        previous = t;
        // A rate outside 1 to 500 ends the import, as does a line out of order; rates already
        // written stay.
        if (l.rate < 1 || l.rate > 500) {
            ui.show_message("heartrate value out of bounds; should be between 1 and 500: " + std::to_string(l.rate) +
                            " at line " + at_line);
            break;
        }
        const auto found = locate(times, hit, points, l.stamp);
        if (!found) continue;
        hit = found->begin;
        // Only the loaded split holds channel 8.
        const std::int64_t a = std::max(found->begin, w.first_point), z = std::min(found->end, split_end);
        // Every point of the matched second that lies inside the split takes the rate; the graph
        // index counts from the split's first point.
        for (std::int64_t p = a; p < z; ++p) graph_data.set(ch::analogue, p - w.first_point, static_cast<std::int32_t>(l.rate));
        // A line counts as written once its second is found, even when none of its points lie in
        // the split.
        ++written;
    }
    // Set even when the import ended early.
    heart_rate_file_loaded = true;
    ui.show_message(std::to_string(written) + " heartrate points loaded");
    after_load(w);
    return {true, written, true};
}

}  // namespace

BookmarkLoadOutcome load_bookmarks(UiPort& ui, const SplitWindow& w, const DayCounterTable& times) {
    FileDialogRequest request;
    request.title = "Load bookmarks";
    request.filter = kBookmarkLoadFilter;
    // The dialog opens in HOME when that variable is set.
    if (const char* home = std::getenv("HOME")) request.initial_folder = home;
    const auto chosen = ui.open_file(request);
    if (!chosen || chosen->paths.empty()) return {};
    // The filter index is clamped to 1..3 and cast straight to BookmarkFileKind, so the dialog's
    // filter order must match the enum's values.
    const int index = std::clamp(chosen->filter_index, 1, 3);
    return load_bookmarks_file(ui, w, times, chosen->paths.front(), static_cast<BookmarkFileKind>(index));
}

BookmarkLoadOutcome load_bookmarks_file(UiPort& ui, const SplitWindow& w, const DayCounterTable& times,
                                        const std::filesystem::path& path, BookmarkFileKind kind) {
    switch (kind) {
        case BookmarkFileKind::bmk: {
            // Room is negative when the table holds more than number_of_bookmarks; the read limit
            // then uses 0.
            const std::int64_t room = number_of_bookmarks - static_cast<std::int64_t>(bookmark_table.size());
            // The read is capped at the largest file that room bookmarks with the longest names
            // could make, so an oversized file is refused before decoding.
            const FileBytes f = read_file(path, bmk_size(static_cast<std::uint64_t>(std::max<std::int64_t>(room, 0)),
                                                         kNames * kBmkMaxNameLength));
            if (f.status == FileReadStatus::too_large) {
                ui.show_message("Bookmarks file holds more bookmarks than the table has room for: " + path.string(), "",
                                MessageIcon::error);
                return {};
            }
            if (!f) {
                ui.show_message("Bookmarks file could not be read: " + path.string() + "\n" + f.error, "",
                                MessageIcon::error);
                return {};
            }
            BmkDecodeResult r = decode_bmk(f.bytes, room);
            // decode_bmk checks the count against room again, along with the exact file size.
            if (!r.contents) {
                ui.show_message(r.error, "", MessageIcon::error);
                return {};
            }
            return apply_bmk(ui, w, *r.contents);
        }
        case BookmarkFileKind::ethogram: {
            const TextFile t = read_text(path, "Behaviour ethogram file");
            if (!t.error.empty()) {
                ui.show_message(t.error, "", MessageIcon::error);
                return {};
            }
            const EthogramFile e = parse_ethogram(t.text);
            if (!e.error.empty()) {
                ui.show_message(e.error, "", MessageIcon::error);
                return {};
            }
            return apply_ethogram(ui, w, times, e);
        }
        case BookmarkFileKind::heart_rate: {
            const TextFile t = read_text(path, "Heartrate file");
            if (!t.error.empty()) {
                ui.show_message(t.error, "", MessageIcon::error);
                return {};
            }
            const HeartRateFile h = parse_heart_rate(t.text);
            if (!h.error.empty()) {
                ui.show_message(h.error, "", MessageIcon::error);
                return {};
            }
            return apply_heart_rate(ui, w, times, h);
        }
    }
    // Reached only for a kind outside the three cases, giving the default outcome.
    return {};
}

}  // namespace zark
