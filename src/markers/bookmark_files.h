// The bookmark files: the binary .bmk file with its readable .txt companion,
// and the two files read through the same dialog, a behaviour ethogram (.csv)
// made into bookmarks and a heart-rate file (.hra) read onto the analogue
// channel.
//
// .bmk, little-endian:
//   int32 B (bookmarks), int32 split size when written,
//   B x (int32 start, int32 stop),
//   B x (int32 enabled, int32 category, int32 order)   one triple per bookmark,
//   B x 4 doubles (red, green, blue, fourth value),
//   14 bytes: the length of each category name A to N,
//   the 14 names' bytes, one byte per character, no terminators,
//   14 x 3 bytes: red, green, blue of categories A to N.
// Its size is therefore 64 + 52 B + the names' lengths.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/calendar.h"
#include "core/export_naming.h"
#include "markers/split_window.h"
#include "markers/state.h"

namespace zark {

class UiPort;
class DayCounterTable;

// The longest category name a .bmk file holds (its length is one byte).
inline constexpr std::size_t kBmkMaxNameLength = 255;

struct BmkContents {
    std::int32_t split_size = 0;
    std::vector<Bookmark> bookmarks;  // start, stop, enabled, category, order and colour are stored
    std::array<std::string, kBookmarkCategories> names;
    std::array<std::array<std::uint8_t, 3>, kBookmarkCategories> category_colours{};
};

// File size of `bookmarks` bookmarks with names of `name_bytes` bytes in all.
constexpr std::uint64_t bmk_size(std::uint64_t bookmarks, std::uint64_t name_bytes) {
    return 64 + 52 * bookmarks + name_bytes;
}

// Names longer than 255 bytes are cut to 255 bytes.
std::vector<std::uint8_t> encode_bmk(const BmkContents& contents);

// Reads a .bmk image. `room` is how many bookmarks the table can still take.
// The count, the categories and the exact size of the file are checked before
// anything is used; on failure `error` says why.
struct BmkDecodeResult {
    std::optional<BmkContents> contents;
    std::string error;
};
BmkDecodeResult decode_bmk(std::span<const std::uint8_t> bytes, std::int64_t room);

// The companion text: a header line, then per bookmark its number (from 1),
// start, stop (as stored, from 0) and category name, tab-separated.
std::string bookmark_text_companion(const std::vector<Bookmark>& bookmarks,
                                    const std::array<std::string, kBookmarkCategories>& names);

// True when [start, stop] lies wholly inside one split window: windows start
// at 0, E, 2E, ... and at E/2, E/2 + E, ..., each ending at the smaller of
// start + E and the last data point.
bool inside_one_split_window(std::int64_t start, std::int64_t stop, std::int64_t events_per_file,
                             std::int64_t last_point);

// "Save bookmarks (*.bmk)": writes <folder>/<partial>_bookmarks_<counter>.bmk
// and its .txt after asking before replacing either; nothing without bookmarks
// or when a replacement is refused. Raises the counter by one. Returns the
// .bmk written.
std::optional<std::filesystem::path> save_bookmarks(UiPort& ui, ExportNaming& naming, bool stay_on_top,
                                                    bool confirmations);

// ---- The text files read through the same dialog ----

// A date and time as a line of a text file gives it.
struct Stamp {
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    calendar::DateTime as_date_time() const { return {year, month, day, hour, minute, second}; }
};

// One behaviour of an ethogram.
struct EthogramLine {
    std::size_t line_number = 0;  // from 1, as in the file
    bool by_points = false;       // "999", start, stop, category (points from 1)
    std::int64_t start = 0, stop = 0;
    Stamp stamp;                  // otherwise: the start's date and time,
    double duration = 0;          // the duration in seconds (>= 0),
    std::int64_t category = 0;    // the category (checked when taken in),
    double decimal = 0;           // the decimal part of the start second (0 <= d < 1)
    std::int64_t width = 0;       // and the width in points (0: the duration decides)
};
struct EthogramFile {
    std::array<std::string, kBookmarkCategories> names;
    std::array<std::array<std::int32_t, 3>, kBookmarkCategories> colours{};  // 0..255
    std::vector<EthogramLine> lines;
    std::string error;  // why the file is refused; empty when read
};
// Reads a whole ethogram before anything is changed: a title line (its comma
// makes "," the separator, else ";"), fourteen category lines (name, an
// unused field, red, green, blue), two skipped lines, then one behaviour per
// line. A line of neither form refuses the file.
EthogramFile parse_ethogram(std::string_view text);

struct HeartRateLine {
    std::size_t line_number = 0;
    Stamp stamp;
    std::int64_t rate = 0;  // checked when taken in
};
struct HeartRateFile {
    std::vector<HeartRateLine> lines;
    std::string error;
};
// A title line, then day, month, year, hour, minute, second, an unused field
// and the heart rate per line, separated by "," (or ";" in a line without a
// comma). A line of another form refuses the file.
HeartRateFile parse_heart_rate(std::string_view text);

// The filters of the load dialog; the chosen filter decides the reader.
enum class BookmarkFileKind { bmk = 1, ethogram = 2, heart_rate = 3 };
inline constexpr const char* kBookmarkLoadFilter =
    "Bookmark files (*.bmk)|*.bmk|Behaviour ethogram files (*.csv)|*.csv|HRAE files (*.hra)|*.hra";

// What a load did, for the page to show: the heart-rate reader asks for the
// analogue trace and its scale.
struct BookmarkLoadOutcome {
    bool read = false;             // the file was taken in (all of it or up to a stopping line)
    std::int64_t added = 0;        // bookmarks added, or heart-rate seconds written
    bool heart_rate = false;       // channel 8 holds a heart rate now
};

// "Load bookmarks (*.bmk) / behaviour ethogram (*.csv)": asks for a file and
// reads it with the reader of the chosen filter.
BookmarkLoadOutcome load_bookmarks(UiPort& ui, const SplitWindow& loaded, const DayCounterTable& times);
BookmarkLoadOutcome load_bookmarks_file(UiPort& ui, const SplitWindow& loaded, const DayCounterTable& times,
                                        const std::filesystem::path& path, BookmarkFileKind kind);

}  // namespace zark
