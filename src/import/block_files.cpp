/*
 * Analyses a block-based recording file before it is loaded. It checks the chosen format's header,
 * finds the offsets of the data blocks, and sizes the whole-recording time table and Marked Events
 * arrays; where the file carries times, it fills the table one data point at a time.
 * analyse_block_file wraps the format branch in an AnalysisResultsKeeper, so a refused or failed
 * file leaves the previous globals as they were. Allocation failures leave as
 * LabelledAllocationFailure and are reported by their label. Plausibility findings on bytes,
 * dates, rates and truncation are gathered in FileFindings and judged afterwards by
 * settle_analysis. The format flags, not the file's contents, choose the branch.
 */
#include "import/block_files.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "channels/state.h"
#include "core/text_number.h"
#include "import/file_cursor.h"
#include "import/allocation_labels.h"
#include "import/analysis_results.h"
#include "import/logger_header.h"
#include "import/plausibility.h"
#include "import/sector_layouts.h"
#include "import/state.h"
#include "import/zark_record.h"
#include "orientation/state.h"

namespace zark {

namespace {

// Shown when the version word is above kNewestZarkVersion.
constexpr const char* kNewerZark =
    "This data file requires the latest version of ZARK to load. Please update and try again.";
constexpr int kNewestZarkVersion = 10;
// These caps keep a corrupt count or length from driving a huge read loop or allocation;
// read_names refuses anything outside them.
constexpr int kMaxNames = 1000;          // labels or burst names a header may list
constexpr int kMaxNameBytes = 1 << 16;   // bytes of one name

// Gregorian rule: 2000 is a leap year and 2100 is not.
bool leap_year(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int month_length(int month, int year) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && leap_year(year)) return 29;
    // An out-of-range month is clamped rather than read outside the table, so month 0 reads as
    // January and 13 as December.
    return days[std::clamp(month, 1, 12) - 1];
}

// A calendar time that advances by minutes and days with full carry.
struct Clock {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    // When false, February always has 28 days; fill_zark_time turns this off for its counted
    // calendar.
    bool leap_years = true;
    void next_day() {
        // With leap years off, month lengths come from 2001, a common year.
        const int len = leap_years ? month_length(month, year) : month_length(month, 2001);
        if (++day > len) {
            day = 1;
            // December rolls over to January of the next year; the comma keeps both steps inside
            // the single if.
            if (++month > 12) month = 1, ++year;
        }
    }
    void next_minute() {
        // Carry stops at the first field that did not overflow. Seconds are not advanced here,
        // because callers set them from each record.
        if (++minute < 60) return;
        minute = 0;
        if (++hour < 24) return;
        hour = 0;
        next_day();
    }
};

// Writer of the time table: points are put in order; finish() gives the
// points never put the time 0 and makes it the recording's table.
struct Planes {
    // The number of data points the table must end with; allocate_tables sets it.
    std::int64_t n = 0;
    DayCounterTable::Builder out;
    void put(std::int64_t i, const Clock& c) {
        // Indices already written or at or beyond n are ignored, so a repeated or out-of-order
        // index can neither rewrite the table nor grow it past n.
        if (i < out.points() || i >= n) return;
        // Any gap since the last point is filled with zero times. For example, with 3 points
        // written, put(5, c) appends 2 zero points and then the value for point 5.
        out.append(i - out.points(), DayValues{});
        DayValues v;
        v[kPlaneDay] = static_cast<std::int16_t>(c.day);
        v[kPlaneHour] = static_cast<std::int16_t>(c.hour);
        v[kPlaneMinute] = static_cast<std::int16_t>(c.minute);
        v[kPlaneSecond] = static_cast<std::int16_t>(c.second);
        v[kPlaneMonth] = static_cast<std::int16_t>(c.month);
        // The year is stored as an offset from 2000 to fit the 16-bit plane.
        v[kPlaneYear] = static_cast<std::int16_t>(c.year - 2000);
        out.append(v);
    }
    void finish() {
        // Pads to exactly n points, covering blocks the loop never reached, and only then replaces
        // the global table.
        out.append(n - out.points(), DayValues{});
        day_counter_info = out.finish();
    }
};

// The whole-recording tables for n data points (the time table at 0).
bool allocate_tables(std::int64_t n, UiPort& ui, Planes& planes) {
    // The table is assigned first and the events second. If either throws, both are cleared, so
    // neither is left sized next to an empty partner.
    try {
        allocate_labelled("day counter", [&] { day_counter_info.assign(n); });
        allocate_labelled("marked_events_global", [&] { marked_events_global.assign(n); });
    } catch (const LabelledAllocationFailure& e) {
        day_counter_info.clear();
        marked_events_global.clear();
        ui.show_message(allocation_failure_message(e.label()), "", MessageIcon::error);
        return false;
    }
    // Set only after both allocations succeed, so max_number_of_events never counts an array that
    // failed.
    max_number_of_events = n;
    planes.n = n;
    return true;
}

// Record seconds of a block: a second lower than the one before advances the minute.
void time_block(const std::uint8_t* block, std::span<const int> seconds, Clock& c, Planes& planes,
                std::int64_t& i) {
    // i advances once per record, so a block with k second offsets fills k consecutive points;
    // Planes drops any points at or beyond n.
    for (const int off : seconds) {
        const int s = block[off];
        // A wrap such as 59 followed by 3 means a new minute. An equal second does not, so
        // repeated seconds stay in the same minute.
        if (s < c.second) c.next_minute();
        c.second = s;
        planes.put(i++, c);
    }
}

// Fills the start page's read-outs from n and the table: the point count, the estimated hours and,
// when the table holds exactly n points, the start and stop day, hour, minute and second.
void set_read_outs(std::int64_t n) {
    auto& a = analysis_controls;
    a.textBox4 = std::to_string(n);
    recalc_file_count();
    a.convertnow_enabled = n > 0;
    // The rate is read back from the rate text that each branch set. Without a positive rate the
    // hours read-out is 0; for example, 180000 points at 50 Hz give 1.00 hours.
    const double rate = read_box_number(a.freq_det_val, 0, 0, 1e9).value;
    a.hours_est = rate > 0 ? format_fixed(static_cast<double>(n) / rate / 3600.0, 2) : "0";
    // The point-count check keeps values() from reading outside a table shorter than n.
    if (n > 0 && day_counter_info.points() == n) {
        const DayValues first = day_counter_info.values(0), last = day_counter_info.values(n - 1);
        a.start_d = std::to_string(first[kPlaneDay]), a.start_h = std::to_string(first[kPlaneHour]);
        a.start_m = std::to_string(first[kPlaneMinute]), a.start_s = std::to_string(first[kPlaneSecond]);
        a.stop_d = std::to_string(last[kPlaneDay]), a.stop_h = std::to_string(last[kPlaneHour]);
        a.stop_m = std::to_string(last[kPlaneMinute]), a.stop_s = std::to_string(last[kPlaneSecond]);
    }
}

// Marks the file as having nothing to convert. An empty message suppresses the dialog, as for a
// .zark file of version 1 with no points.
AnalysisOutcome no_data(UiPort& ui, const std::string& message) {
    analysis_controls.textBox4.assign(1, '0');  // (a literal assignment here trips a false -Wrestrict in GCC 12)
    analysis_controls.convertnow_enabled = false;
    if (!message.empty()) ui.show_message(message, "Incompatible file", MessageIcon::warning);
    return AnalysisOutcome::no_data;
}

// The time of data point i of the table.
CalendarStamp table_stamp(std::int64_t i) {
    const DayValues v = day_counter_info.values(i);
    CalendarStamp t;
    t.day = v[kPlaneDay], t.hour = v[kPlaneHour], t.minute = v[kPlaneMinute], t.second = v[kPlaneSecond];
    // The year plane is stored minus 2000, so 2000 is added back here.
    t.month = v[kPlaneMonth], t.year = 2000 + v[kPlaneYear];
    return t;
}

// The dates of the first and last data point, and the time of the last one
// for a file cut short.
void check_table_dates(FileFindings& found) {
    const std::int64_t n = day_counter_info.points();
    if (n < 1) return;
    const CalendarStamp first = table_stamp(0), last = table_stamp(n - 1);
    // Only the first date problem is reported; the last point is checked only when the first one
    // passed.
    if (auto p = date_problem("the time of its first data point", first)) found.problems.push_back(*p);
    else if (auto q = date_problem("the time of its last data point", last)) found.problems.push_back(*q);
    // found.last is set even when there is no problem, so a notice for a file cut short can say
    // where it ends.
    found.last = last;
}

// ---- .cap and .cat ----
// Blocks read for the acceleration check: the first 64 (2560 records), enough
// for noise to show in every one, little to read in a file of any size.
constexpr std::int64_t kCheckedCapBlocks = 64;

// Blocks among the first ones holding a record with an axis beyond the widest
// accelerometer range (value / 32768 g, the format's scale). A sensor clips at
// its range, so a block of a real recording never does; random bytes spread
// over the whole 24-bit range (+-256 g) and nearly every record does.
std::int64_t implausible_cap_blocks(FileCursor& f, std::int64_t blocks) {
    // The limit in raw counts: the plausible bound in g times the format's 32768 counts per g.
    constexpr std::int32_t limit = static_cast<std::int32_t>(kMaxPlausibleAccelerationG * 32768.0);
    std::int64_t bad = 0;
    // A failed seek counts no bad blocks rather than flagging the file.
    if (!f.seek(0)) return 0;
    for (std::int64_t b = 0; b < blocks; ++b) {
        const std::uint8_t* block = f.take(512);
        if (!block) break;
        // Each 512-byte block holds 40 records of 12 bytes. Only the first 9 bytes of each record
        // are checked, read as three 24-bit little-endian values, and 40*12=480 leaves the block's
        // tail unread.
        for (int k = 0; k < 40 * 3; ++k) {
            const std::uint8_t* v = block + 12 * (k / 3) + 3 * (k % 3);
            std::int32_t a = v[0] | (v[1] << 8) | (v[2] << 16);
            // Sign-extends the 24-bit value, so 0xFFFFFF becomes -1.
            if (a & 0x800000) a -= 0x1000000;
            if (a > limit || a < -limit) {
                ++bad;
                // One out-of-range value marks the block and the rest of it is skipped, so bad
                // counts blocks rather than records.
                break;
            }
        }
    }
    return bad;
}

// True when no record varies over blocks sampled evenly through the whole
// body (the first and last among them): every 12-byte record the same. A
// logger's sensors never hold a value that still; a file of zero bytes or of
// one byte repeated does.
bool constant_cap_body(FileCursor& f, std::int64_t blocks) {
    constexpr std::int64_t kSampled = 64;
    const std::int64_t samples = std::min(kSampled, blocks);
    std::uint8_t first[12];
    for (std::int64_t k = 0; k < samples; ++k) {
        // Sample k maps evenly onto blocks 0 to blocks-1, so both the first and the last block are
        // read. For example, blocks=127 with 64 samples reads blocks 0, 2, 4 and so on up to 126.
        const std::int64_t b = samples > 1 ? k * (blocks - 1) / (samples - 1) : 0;
        // Any read failure answers false, so a file that cannot be read is not flagged as
        // constant.
        if (!f.seek(512 * b)) return false;
        const std::uint8_t* block = f.take(512);
        if (!block) return false;
        // The first record of the first sampled block is the reference that every record is
        // compared against.
        if (k == 0) std::memcpy(first, block, sizeof first);
        for (int r = 0; r < 40; ++r)
            if (std::memcmp(block + 12 * r, first, sizeof first) != 0) return false;
    }
    // With no blocks there is nothing to compare, so the answer is false.
    return samples > 0;
}

AnalysisOutcome analyse_cap_cat(FileCursor& f, UiPort& ui, FileFindings& found) {
    // Only whole 512-byte blocks count, at 40 points each. A 1,000,000-byte file has 1953 blocks
    // and 78,120 points, and its trailing 64 bytes mark it truncated below.
    const std::int64_t n = 40 * (f.size() / 512);
    // No rate is read from these files, so 50 Hz is set, and set_read_outs bases its hours
    // estimate on it.
    analysis_controls.freq_det_val = "50";
    if (n < 1) return no_data(ui, "The file holds no complete block of 40 records.");
    // n / 40 is the block count; at most the first kCheckedCapBlocks blocks are checked.
    const std::int64_t checked = std::min(kCheckedCapBlocks, n / 40);
    if (const std::int64_t bad = implausible_cap_blocks(f, checked); bad > 0)
        found.problems.push_back(std::to_string(bad) + " of its first " + std::to_string(checked) +
                                 " blocks hold acceleration beyond " +
                                 std::to_string(static_cast<int>(kMaxPlausibleAccelerationG)) +
                                 " g, more than its sensor measures");
    if (constant_cap_body(f, n / 40))
        found.problems.push_back("no sample varies in any of the blocks read across the file: every record holds the "
                                 "same bytes");
    found.truncated = f.size() % 512 != 0;
    Planes planes;
    if (!allocate_tables(n, ui, planes)) return AnalysisOutcome::allocation_failed;
    set_read_outs(n);  // the load gives these files their time (no time of their own)
    return AnalysisOutcome::analysed;
}

// ---- .qev ----
AnalysisOutcome analyse_qev(FileCursor& f, UiPort& ui, FileFindings& found) {
    // Cleared first, so an early no_data return leaves no offsets from an earlier file.
    block_file_data_blocks.clear();
    // The header is two 512-byte sectors, and the settings come from the second one.
    const std::uint8_t* settings = (f.seek(512) ? f.take(512) : nullptr);
    if (!settings) return no_data(ui, "The file ends inside its two header sectors.");
    // Byte 11 selects g_range_coeff; any other byte value leaves it as it was.
    switch (settings[11]) {
        case 16: g_range_coeff = 1.0 / 2048.0; break;
        case 8: g_range_coeff = 1.0 / 4096.0; break;
        case 4: g_range_coeff = 1.0 / 8192.0; break;
        case 2: g_range_coeff = 1.0 / 16384.0; break;
        default: break;
    }
    // A rate byte of 0 keeps the previous rate text and frequency, but rate_problem still judges
    // it.
    if (settings[13] > 0) {
        analysis_controls.freq_det_val = std::to_string(settings[13]);
        global_sampling_freq = settings[13];
    }
    if (auto p = rate_problem(settings[13])) found.problems.push_back(*p);
    // The scan starts after the two header sectors and sets found.truncated when a sector is cut.
    block_file_data_blocks = scan_data_blocks(f, false, nullptr, &found.truncated);
    // The last data sector is not counted.
    const std::int64_t n = std::max<std::int64_t>(0, static_cast<std::int64_t>(block_file_data_blocks.size()) - 1) * 52;
    // Every listed sector but the last gives 52 points, so 10 sectors give 468 points and a single
    // sector gives none.
    if (n < 1) return no_data(ui, "The file holds no complete data sector.");
    Planes planes;
    if (!allocate_tables(n, ui, planes)) return AnalysisOutcome::allocation_failed;
    const auto seconds = block_second_offsets(SectorKind::qev_52);
    std::int64_t i = 0;
    for (std::int64_t at : block_file_data_blocks) {
        // The loop stops once n points are written, which also skips the uncounted last sector.
        if (i >= n || !f.seek(at)) break;
        const std::uint8_t* s = f.take(512);
        if (!s) break;
        Clock c;  // each sector carries its own start time
        // The sector's start time is in bytes 1 to 6: hour, minute, second, day, month and the
        // year past 2000. The month is clamped so month_length stays in range.
        c.hour = s[1], c.minute = s[2], c.second = s[3], c.day = s[4], c.month = std::clamp<int>(s[5], 1, 12);
        c.year = 2000 + s[6];
        time_block(s, seconds, c, planes, i);
    }
    planes.finish();
    check_table_dates(found);
    set_read_outs(n);
    return AnalysisOutcome::analysed;
}

// ---- .obx ----
Dps310Coefficients obx_coefficients(const std::uint8_t* h) {
    // Unpacks coefficients from header bytes 11 to 28: two 12-bit and two 20-bit values packed
    // big-endian across nibbles, then five big-endian 16-bit values.
    Dps310Coefficients c;
    // For example, h[11]=0x12 and h[12]=0x34 give c0 the bits 0x123 and give c1 the high nibble 4.
    c.c0 = sign_extend((h[11] << 4) | (h[12] >> 4), 12);
    c.c1 = sign_extend(((h[12] & 0x0F) << 8) | h[13], 12);
    c.c00 = sign_extend((h[14] << 12) | (h[15] << 4) | (h[16] >> 4), 20);
    c.c10 = sign_extend(((h[16] & 0x0F) << 16) | (h[17] << 8) | h[18], 20);
    auto s16 = [&](int o) { return static_cast<std::int16_t>((h[o] << 8) | h[o + 1]); };
    c.c01 = s16(19), c.c11 = s16(21), c.c20 = s16(23), c.c21 = s16(25), c.c30 = s16(27);
    return c;
}

AnalysisOutcome analyse_obx(FileCursor& f, UiPort& ui, FileFindings& found) {
    block_file_data_blocks.clear();
    // The format flags and rate are reset before parsing, so an early return leaves none of them
    // set from an earlier file.
    ombrel2 = ombrel_magwheel = ombrel_remag = ombrel20_865Hz = ombrel20_acc_1000Hz = 0;
    obx_rate_hz = 0;
    const std::uint8_t* h = f.take(256);
    if (!h) return no_data(ui, "The file ends inside its header block.");
    // Byte 0 indexes the range coefficient; codes 4 and above leave it unchanged.
    static constexpr double ranges[] = {6.1e-05, 0.000732, 0.000122, 0.000244};
    if (h[0] < 4) g_range_coeff = ranges[h[0]];
    // Byte 1 indexes the rate. Code 3 maps to 0 and, like codes 7 and above, is reported as a
    // problem and leaves obx_rate_hz at 0.
    static constexpr int rates[] = {10, 20, 40, 0, 200, 865, 1000};
    if (h[1] < 7 && rates[h[1]] > 0) {
        obx_rate_hz = rates[h[1]];
        analysis_controls.freq_det_val = std::to_string(obx_rate_hz);
        global_sampling_freq = obx_rate_hz;
    } else {
        found.problems.push_back("its rate code " + std::to_string(h[1]) +
                                 " is not one the format defines (10, 20, 40, 200, 865 or 1000 Hz)");
    }
    // These two flags follow the raw rate code whatever the rate check found.
    if (h[1] == 5) ombrel20_865Hz = 1;
    if (h[1] == 6) ombrel20_acc_1000Hz = 1;
    if (h[4] == 'r') ombrel_remag = 1;
    obx_dps310 = obx_coefficients(h);
    Clock start;
    // The header's start time is in bytes 5 to 10, in the same field order as a .qev sector.
    start.hour = h[5], start.minute = h[6], start.second = h[7], start.day = h[8];
    start.month = std::clamp<int>(h[9], 1, 12), start.year = 2000 + h[10];
    std::uint8_t first_kind = 0;
    // The kind byte of the first data block sets ombrel2 or ombrel_magwheel before
    // selected_layout() is read just below.
    block_file_data_blocks = scan_data_blocks(f, true, &first_kind, &found.truncated);
    ombrel2 = first_kind == '<';
    ombrel_magwheel = first_kind == '=';
    const std::int64_t r = selected_layout().records_per_block;
    // As for .qev, the last listed block is not counted; the points per block come from the
    // selected layout.
    const std::int64_t n = std::max<std::int64_t>(0, static_cast<std::int64_t>(block_file_data_blocks.size()) - 1) * r;
    if (n < 1) return no_data(ui, "The file holds no complete data block.");
    Planes planes;
    if (!allocate_tables(n, ui, planes)) return AnalysisOutcome::allocation_failed;
    const auto seconds = block_second_offsets(selected_layout().kind);
    // Unlike .qev, one clock runs across all blocks from the header's start time and advances only
    // on second wrap-arounds.
    Clock c = start;
    std::int64_t i = 0;
    for (std::int64_t at : block_file_data_blocks) {
        if (i >= n || !f.seek(at)) break;
        // .obx blocks are 256 bytes, half the size of a .qev sector.
        const std::uint8_t* b = f.take(256);
        if (!b) break;
        time_block(b, seconds, c, planes, i);
    }
    planes.finish();
    check_table_dates(found);
    set_read_outs(n);
    return AnalysisOutcome::analysed;
}

// ---- .zark ----
bool read_i32(FileCursor& f, std::int32_t& v) {
    // memcpy reads the int32 in host byte order and needs no alignment.
    const std::uint8_t* p = f.take(4);
    if (!p) return false;
    std::memcpy(&v, p, 4);
    return true;
}

// A count, then per entry an int32 length and its bytes.
bool read_names(FileCursor& f, std::vector<std::string>& out, int count) {
    out.clear();
    // A count outside 0 to kMaxNames fails before any name is read.
    if (count < 0 || count > kMaxNames) return false;
    for (int k = 0; k < count; ++k) {
        std::int32_t len = 0;
        if (!read_i32(f, len) || len < 0 || len > kMaxNameBytes) return false;
        // A zero length takes no bytes and adds an empty name.
        const std::uint8_t* p = len > 0 ? f.take(static_cast<std::size_t>(len)) : nullptr;
        if (len > 0 && !p) return false;
        out.emplace_back(reinterpret_cast<const char*>(p), static_cast<std::size_t>(len));
    }
    return true;
}

// Codes 8 (date), 9 (time) and 10 (date and time) are the channels whose values sit in the timing
// area, as fill_zark_time reads them.
bool is_timing(std::int32_t code) { return code == 8 || code == 9 || code == 10; }

// Fields of a whole number that a double may not hold are 0.
std::int64_t whole(double v) {
    // Guards the cast: NaN, infinities and values beyond 9e17 would overflow or be undefined when
    // converted to int64.
    if (!std::isfinite(v) || std::fabs(v) > 9.0e17) return 0;
    // Uses floor, not truncation, so -1.5 becomes -2.
    return static_cast<std::int64_t>(std::floor(v));
}

void fill_zark_time(FileCursor& f, const ZarkHeader& h, Planes& planes) {
    // k counts only timing codes, so each *_at is an index among a point's timing values, not
    // among all channels.
    int date_at = -1, time_at = -1, both_at = -1, k = 0;
    for (std::int32_t c : h.codes) {
        if (!is_timing(c)) continue;
        if (c == 8) date_at = k;
        if (c == 9) time_at = k;
        if (c == 10) both_at = k;
        ++k;
    }
    // Sized whenever the tables were allocated, even without timing, so the decimals always match
    // the point count.
    allocate_labelled("day counter",
                      [&] { day_counter_info_decimals.assign(static_cast<std::size_t>(planes.n), 0); });
    // Without timing values, or when the seek fails, the table stays as allocate_tables sized it
    // and finish() is not called.
    if (h.timing_values == 0 || !f.seek(h.timing_start)) return;
    std::vector<double> v;
    // Holds one point's timing values; two timing channels read 16 bytes per point.
    allocate_labelled("timing_array", [&] { v.resize(static_cast<std::size_t>(h.timing_values)); });
    Clock counted;  // time-only files: the calendar starts on 1 January 2000
    counted.leap_years = false;
    // A prev_hour of -1 means there is no earlier point yet, so the first point never advances the
    // day.
    int prev_hour = -1;
    for (std::int64_t i = 0; i < planes.n; ++i) {
        // Reading stops at the first short read, and finish() gives every point never read the
        // time 0.
        const std::uint8_t* p = f.take(8 * v.size());
        if (!p) break;
        std::memcpy(v.data(), p, 8 * v.size());
        ZarkTime t;
        // A combined stamp takes precedence over separate date and time channels.
        if (both_at >= 0) {
            t = zark_date_and_time(v[both_at]);
        } else {
            if (time_at >= 0) t = zark_time(v[time_at]);
            if (date_at >= 0) {
                const ZarkTime d = zark_date(v[date_at]);
                t.year = d.year, t.month = d.month, t.day = d.day;
            } else {
                // With a time but no date, an hour lower than the previous one starts a new day;
                // for example, 23 followed by 0.
                if (prev_hour >= 0 && t.hour < prev_hour) counted.next_day();
                prev_hour = t.hour;
                t.year = counted.year, t.month = counted.month, t.day = counted.day;
            }
        }
        Clock c;
        c.year = t.year, c.month = t.month, c.day = t.day, c.hour = t.hour, c.minute = t.minute, c.second = t.second;
        planes.put(i, c);
        // Milliseconds go to a parallel array indexed like the table.
        day_counter_info_decimals[i] = static_cast<std::int16_t>(t.millisecond);
    }
    planes.finish();
}

AnalysisOutcome analyse_zark(FileCursor& f, UiPort& ui, FileFindings& found) {
    ZarkHeader h;
    std::string message;
    bool cut = false;
    // Header errors carry their own message: a version below 1, one too new, a bad channel count
    // or a cut header all end here.
    if (!read_zark_header(f, h, message, cut)) return no_data(ui, message);
    zark_header = h;
    zark_file_version = h.version;
    zark_cyph = h.check_value;
    allocate_labelled("zark_file_channels", [&] { zark_file_codes = h.codes; });
    zark_file_num_channels = h.channels;
    zark_file_record_size = 8 * h.channels;
    // The data start is capped at the int maximum to fit the narrower global.
    zark_file_data_start = static_cast<int>(std::min<std::int64_t>(h.data_start, 0x7fffffff));
    allocate_labelled("zark_file_preload_record",
                      [&] { zark_file_preload_record.assign(static_cast<std::size_t>(h.channels), 0.0); });
    // Fixed 50-entry channel lists, sized independently of the header.
    allocate_labelled("zark_array_channels_list", [&] { zark_array_channels_list.assign(50, 0); });
    allocate_labelled("zark_array_channels_div_list", [&] { zark_array_channels_div_list.assign(50, 0); });
    combined_analogue_local = h.analogue;
    num_burst_chans = static_cast<int>(h.burst_names.size());
    cyph_tested = cyph_fail = 0;
    const auto has = [&](std::int32_t c) { return std::find(h.codes.begin(), h.codes.end(), c) != h.codes.end(); };
    zark_file_date_time_present = has(10);
    zark_file_date_present = has(8);
    // A combined date-and-time stamp also counts as a time.
    zark_file_time_present = has(9) || has(10);
    zark_file_no_timing_present = !(has(8) || has(9) || has(10));
    if (has(15)) do_not_calc_heading = true;
    if (has(3) || has(4) || has(5) || has(15)) heading_or_magnetometry_present = true;
    if (h.rate > 0) {
        analysis_controls.freq_det_val = std::to_string(h.rate);
        global_sampling_freq = h.rate;
    }
    // Files before version 9 hold no rate, so their rate is not judged.
    if (h.version >= 9)
        if (auto p = rate_problem(h.rate)) found.problems.push_back(*p);
    const std::int64_t n = h.points;
    // Version-1 files carry no point count, so n is 0 and they end with no dialog.
    if (n < 1) return no_data(ui, h.version < 2 ? "" : "The file holds no data points.");
    Planes planes;
    if (!allocate_tables(n, ui, planes)) return AnalysisOutcome::allocation_failed;
    fill_zark_time(f, h, planes);
    // Marked Events are stored as one int32 per point but kept as one byte each, so only the low
    // byte survives; 257 is stored as 1.
    if (h.marked_events_start >= 0 && f.seek(h.marked_events_start)) {
        for (std::int64_t i = 0; i < n; ++i) {
            std::int32_t m = 0;
            if (!read_i32(f, m)) break;
            marked_events_global.set(i, static_cast<std::uint8_t>(m));
        }
    }
    if (h.timing_values > 0) check_table_dates(found);  // without timing the load gives the time
    // Truncation comes from the header's count of whole records present.
    found.truncated = cut;
    set_read_outs(n);
    return AnalysisOutcome::analysed;
}

}  // namespace

// Walks the blocks after the header and returns the offset of each data block. .obx starts at 256
// with 256-byte blocks; .qev starts at 1024 with 512-byte sectors.
std::vector<std::int64_t> scan_data_blocks(FileCursor& f, bool obx, std::uint8_t* first_kind, bool* cut_short) {
    std::vector<std::int64_t> list;
    const std::int64_t size = obx ? 256 : 512;
    if (!f.seek(obx ? 256 : 1024)) return list;
    // at tracks the offset of the block about to be taken; the 256 added for an .obx ';' block
    // keeps it aligned.
    for (std::int64_t at = f.position();; at += size) {
        const std::uint8_t* b = f.take(static_cast<std::size_t>(size));
        // A clean end, where take fails with no bytes left, does not count as a cut.
        if (!b) {
            // A piece of a block left at the end: the file was cut inside it.
            if (cut_short) *cut_short = f.position() < f.size();
            break;
        }
        const std::uint8_t k = b[0];
        // Data kinds are '9', '<' or '=' for .obx and ':' for .qev.
        if (obx ? (k == '9' || k == '<' || k == '=') : k == ':') {
            // Only the first data block's kind is reported.
            if (first_kind && list.empty()) *first_kind = k;
            list.push_back(at);
        } else if (k == ';') {
            // .obx: a time block, skipped with the block after it; .qev: a time sector.
            if (obx) {
                if (!f.take(256)) {
                    if (cut_short) *cut_short = f.position() < f.size();
                    break;
                }
                // Accounts for the extra block taken, so the next offset is right.
                at += 256;
            }
        } else if (!(k == 255 || (obx ? k == ':' : (k == '9' || k == '<')))) {
            // Bytes of 255 and the other format's data kinds are passed over without ending the
            // scan: '9' and '<' for .qev, and ':' for .obx.
            break;  // anything else ends the data
        }
    }
    return list;
}

bool block_file_kind_selected() { return cap_file || cat_file || qev_file || obx_file || zark_file; }

ZarkTime zark_date(double date) {
    ZarkTime t;
    // The whole number is read as years since 1960 times 10000, plus the month times 100, plus the
    // day, each clamped: years 1960 to 2255, months 1 to 12, days 1 to 31.
    const std::int64_t d = whole(date);
    t.year = static_cast<int>(std::clamp<std::int64_t>(d / 10000 + 1960, 1960, 2255));
    t.month = static_cast<int>(std::clamp<std::int64_t>((d / 100) % 100, 1, 12));
    t.day = static_cast<int>(std::clamp<std::int64_t>(d % 100, 1, 31));
    return t;
}

ZarkTime zark_time(double time) {
    ZarkTime t;
    // The value is milliseconds plus 1000 times HHMMSS, with each pair stored 10 higher. For
    // example, 203040123 gives hour 10, minute 20, second 30 and 123 ms.
    const std::int64_t v = whole(time);
    t.millisecond = static_cast<int>(std::clamp<std::int64_t>(v % 1000, 0, 999));
    const std::int64_t rest = v / 1000;
    t.hour = static_cast<int>(std::clamp<std::int64_t>(rest / 10000 - 10, 0, 23));
    t.minute = static_cast<int>(std::clamp<std::int64_t>((rest / 100) % 100 - 10, 0, 59));
    t.second = static_cast<int>(std::clamp<std::int64_t>(rest % 100 - 10, 0, 59));
    return t;
}

ZarkTime zark_date_and_time(double stamp) {
    // The whole billions are the date, and the remainder is read as a time by zark_time.
    const std::int64_t date = whole(stamp / 1e9);
    ZarkTime t = zark_time(stamp - static_cast<double>(date) * 1e9);
    const ZarkTime d = zark_date(static_cast<double>(date));
    t.year = d.year, t.month = d.month, t.day = d.day;
    return t;
}

bool read_zark_header(FileCursor& f, ZarkHeader& h, std::string& message, bool& points_cut) {
    // h is reset first, so a failed read never leaves fields of an earlier header.
    h = ZarkHeader{};
    points_cut = false;
    const auto cut_short = [&] {
        message = "The file ends inside its header.";
        return false;
    };
    if (!f.seek(0)) return cut_short();
    std::int32_t v = 0, n = 0, check = 0, c = 0;
    if (!read_i32(f, v)) return cut_short();
    // The version is checked before anything else is read, so a too-new file gets the update
    // message even when it is cut short.
    if (v > kNewestZarkVersion) {
        message = kNewerZark;
        return false;
    }
    if (v < 1) {
        message = "The file is not a .zark recording (version " + std::to_string(v) + ").";
        return false;
    }
    h.version = v;
    // The point count and check value exist from version 2; older files leave both at 0.
    if (v >= 2 && (!read_i32(f, n) || !read_i32(f, check))) return cut_short();
    if (!read_i32(f, c)) return cut_short();
    h.check_value = check;
    std::int32_t a = 0, rate = 0, names = 0;
    if (v >= 6 && !read_i32(f, a)) return cut_short();
    if (v >= 9 && !read_i32(f, rate)) return cut_short();
    // Burst names exist from version 10, and read_names bounds their count and lengths.
    if (v >= 10 && (!read_i32(f, names) || !read_names(f, h.burst_names, names))) {
        message = "The file's list of burst channel names runs past its end or is not a list.";
        return false;
    }
    // The channel count is checked only after the optional fields are read, so a header cut among
    // those fields is reported as cut.
    if (c < 1 || c > kZarkMaxChannels) {
        message = "This file lists " + std::to_string(c) + " channels; a .zark file holds 1 to " +
                  std::to_string(kZarkMaxChannels) + ".";
        return false;
    }
    for (std::int32_t k = 0; k < c; ++k) {
        std::int32_t code = 0;
        if (!read_i32(f, code)) return cut_short();
        h.codes.push_back(code);
    }
    if (!zark_codes_acceptable(h.codes, static_cast<int>(h.burst_names.size()), message)) return false;
    h.channels = c;
    // The analogue count is clamped to 0 to 16 before it drives the label list.
    h.analogue = std::clamp<std::int32_t>(a, 0, 16);
    h.rate = std::max<std::int32_t>(0, rate);
    h.points = std::max<std::int32_t>(0, n);
    h.timing_values = static_cast<int>(std::count_if(h.codes.begin(), h.codes.end(), is_timing));
    h.timing_start = f.position();
    const std::int64_t size = f.size();
    // The timing area holds 8 bytes per timing value per point; 1000 points with 2 timing values
    // span 16,000 bytes.
    std::int64_t at = h.timing_start + h.points * 8 * h.timing_values;
    if (v >= 3) {
        h.marked_events_start = at;
        // From version 3, 4 bytes of Marked Events per point follow the timing.
        at += 4 * h.points;
    }
    // Timing and events must fit in full, even when the records are cut; otherwise the header
    // counts as cut.
    if (at > size) return cut_short();
    if (v >= 5) {
        std::int32_t count = 0;
        if (!f.seek(at) || !read_i32(f, count) || !read_names(f, h.marked_event_labels, count)) return cut_short();
        at = f.position();
    }
    if (v >= 6) {
        if (!f.seek(at) || !read_names(f, h.analogue_labels, h.analogue)) return cut_short();
        at = f.position();
    }
    h.data_start = at;
    const std::int64_t record = 8 * static_cast<std::int64_t>(h.channels);
    // Whole records present after the data start; 4 channels make 32-byte records, so 100 bytes
    // hold 3 of them.
    const std::int64_t present = (size - h.data_start) / record;
    if (present < h.points) {
        // A cut file: the timing and Marked Events already cover all N points,
        // the records only those present.
        h.points = present;
        points_cut = true;
    }
    return true;
}

namespace {

AnalysisOutcome analyse_block_file_as_named(UiPort& ui, FileFindings& found) {
    // Flags and the count read-out are reset before opening, so a failed open shows 0 points.
    reset_logger_flags();
    dud_file = 0;
    block_file_data_blocks.clear();
    analysis_controls.textBox4 = "0";
    FileCursor f;
    if (!f.open(analysis_controls.textBox2, kBlockFileBuffer)) {
        ui.show_message("Unable to open file\n" + f.open_error(), "", MessageIcon::none);
        return AnalysisOutcome::unable_to_open;
    }
    memblock.assign(512, 0);
    try {
        // Branch order settles which flag wins when several are set: cap/cat, then .zark, then
        // .obx, with .qev taking any other case.
        if (cap_file || cat_file) return analyse_cap_cat(f, ui, found);
        if (zark_file) return analyse_zark(f, ui, found);
        if (obx_file) return analyse_obx(f, ui, found);
        return analyse_qev(f, ui, found);
    } catch (const LabelledAllocationFailure& e) {
        ui.show_message(allocation_failure_message(e.label()), "", MessageIcon::error);
        return AnalysisOutcome::allocation_failed;
    }
}

}  // namespace

AnalysisOutcome analyse_block_file(UiPort& ui) {
    // Declared before the analysis runs, so its snapshot comes before any write. settle_analysis
    // settles it on every path, including caught allocation failures.
    AnalysisResultsKeeper keeper;
    FileFindings found;
    const AnalysisOutcome outcome = analyse_block_file_as_named(ui, found);
    return settle_analysis(ui, keeper, outcome, found);
}

}  // namespace zark
