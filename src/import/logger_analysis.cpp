#include "import/logger_analysis.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "core/split_geometry.h"
#include "core/text_number.h"
#include "channels/state.h"
#include "gps/state.h"
#include "import/analysis_results.h"
#include "import/file_cursor.h"
#include "import/import_threads.h"
#include "import/logger_header.h"
#include "import/state.h"

namespace zark {

namespace {

constexpr int kPumpEvery = 50000;
constexpr int kGpsFixBytes = 36;
constexpr int kGpsFixesPerSector = 14;
constexpr int kGpsMaxFixes = 18432;
const char* const kAllocationMessage =
    "Please lower the number of events you are trying to load. Memory allocation error:  ";

// Second-byte offsets of the selected sector layout, rebuilt by each analysis.
std::vector<int> g_second_offsets;

void build_second_offsets() {
    g_second_offsets.clear();
    const int r = sector_records_per_block();
    if (r <= 1) return;
    int start = 12, base = 7, sec = 6;
    int (*extra_fn)(int) = [](int) { return 0; };
    if (calc_pressure_on_load) {
        base = 13, sec = 12;
        extra_fn = [](int k) { return (k == 5 || k == 24) ? 6 : 0; };
    } else if (dual_keller) {
        if (dual_keller_mag_acc) base = 21, sec = 6;
        else start = 13, base = 9, sec = 0;
    } else if (graphene_bendy_sensor) {
        extra_fn = [](int k) { return ((k + 1) % 4 == 0 && k < 51 ? 8 : 0) + ((k + 1) % 8 == 0 ? 6 : 0); };
    } else if (calc_pressure_mag_on_load || calc_mini_pressure_on_load || kobbin_acc_mag_temp_pressure_40130404) {
        extra_fn = [](int k) { return ((k + 1) % 4 == 0 ? 6 : 0) + ((k + 1) % 8 == 0 ? 6 : 0); };
    } else if (acc_mag_32gb) {
        base = 13, sec = 12;
    } else if (structure_type_ZOI) {
        base = 9;
        extra_fn = [](int k) { return (k % 4 == 0 && k <= 44) ? 6 : 0; };
    } else if (structure_type_ZVY) {
        base = 13;
    } else if (new_flywire_2) {
        base = 19;
        extra_fn = [](int k) { return k % 3 == 2 ? 6 : 0; };
    } else if (pravik) {
        extra_fn = [](int k) { return (k % 3 == 2 ? 12 : 0) + (k % 6 == 5 ? 4 : 0); };
    }
    int pos = start;
    for (int k = 0; k < r; ++k) {
        g_second_offsets.push_back(std::min(pos + sec, kSectorBytes - 1));
        pos += base + extra_fn(k);
    }
}

bool leap_year(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int month_length(int month, int year) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && leap_year(year)) return 29;
    return days[(month - 1 + 12) % 12];
}

std::string two(int v) { return std::to_string(v); }

// A point's values in the time table of the second pass.
DayValues time_values(int day, int h, int m, int s, int month, int year_since_2000) {
    DayValues v;
    v[kPlaneDay] = static_cast<std::int16_t>(day);
    v[kPlaneHour] = static_cast<std::int16_t>(h);
    v[kPlaneMinute] = static_cast<std::int16_t>(m);
    v[kPlaneSecond] = static_cast<std::int16_t>(s);
    v[kPlaneMonth] = static_cast<std::int16_t>(month);
    v[kPlaneYear] = static_cast<std::int16_t>(year_since_2000);
    return v;
}

// Layouts without a calendar hold February 2017 in every point.
constexpr int kNoCalendarMonth = 2, kNoCalendarYear = 17;

// Clears the time table and sizes the whole-recording marks for n data
// points (the second pass builds the time table); the marks start with none
// set and hold no memory until one is.
bool allocate_tables(std::int64_t n, UiPort& ui) {
    day_counter_info.clear();
    try {
        marked_events_global.assign(n);
    } catch (const std::bad_alloc&) {
        marked_events_global.clear();
        ui.show_message(std::string(kAllocationMessage) + "marked_events_global", "", MessageIcon::error);
        return false;
    }
    max_number_of_events = n;
    return true;
}

// First pass result.
struct Count {
    std::int64_t units = 0;         // valid records or sectors
    std::int64_t end_offset = -1;   // file offset of the unit that ended the data (-1: end of file)
    bool out_of_memory = false;
};

// Walks the records of record mode from byte 1024 a sector at a time (the
// records, then the tail), then record by record through a last sector that
// the file cuts short. `visit(record, file offset)` returns false to stop.
template <typename Visit>
void walk_records(FileCursor& f, int bl, Visit&& visit) {
    const int r = std::max(1, kSectorBytes / bl);
    f.seek(1024);
    while (true) {
        const std::int64_t at = f.position();
        if (const std::uint8_t* sec = f.take(kSectorBytes)) {
            for (int k = 0; k < r; ++k)
                if (!visit(sec + k * bl, at + k * bl)) return;
            continue;
        }
        f.seek(at);
        for (int k = 0; k < r; ++k) {
            const std::uint8_t* rec = f.take(bl);
            if (!rec || !visit(rec, at + k * bl)) return;
        }
        return;
    }
}

// Record mode, read by several threads at once: the records after the two
// header sectors are cut into chunks of whole sectors, one per thread.
class RecordScan {
public:
    static constexpr std::int64_t kBatchSectors = 512;  // 256 KiB read at a time per thread

    RecordScan(int fd, std::int64_t file_size)
        : fd_(fd), bl_(byte_length), r_(std::max(1, kSectorBytes / byte_length)), t_(record_time_position()),
          bytes_(std::max<std::int64_t>(0, file_size - 1024)) {
        records_ = complete_records(bytes_);
    }
    std::int64_t records() const { return records_; }

    // First pass: the records up to the first whose markers differ from
    // `first` and `last`, with the day changes among them; their second,
    // minute and hour bytes are kept so the file is read once. Sets n, the offset
    // of the record that ended the data (-1: the file ended) and vl_day_counter.
    // False when the memory for the times cannot be had.
    bool count(std::uint8_t first, std::uint8_t last, UiPort& ui) {
        first_ = first, last_ = last;
        times_ = std::make_unique<LazyBytes>(static_cast<std::size_t>(3 * records_));
        if (!times_->data()) return false;
        split_into_chunks(records_);
        run(ui, true, [this](int c) { count_chunk(c); });
        int day = 1, prev_hour = -1;
        n_ = 0;
        end_offset_ = -1;
        for (Chunk& ch : chunks_) {
            ch.day_in = day, ch.prev_hour_in = prev_hour;
            if (ch.valid > 0) {
                if (ch.first_hour < prev_hour) ++day;
                day += static_cast<int>(ch.rollovers);
                prev_hour = ch.last_hour;
            }
            n_ += ch.valid;
            if (ch.changed) {
                end_offset_ = offset_of(ch.j0 + ch.valid);
                break;
            }
            if (ch.valid < ch.j1 - ch.j0) break;  // the file was cut while being read
        }
        vl_day_counter = day - 1;
        return true;
    }
    std::int64_t points() const { return n_; }
    std::int64_t end_offset() const { return end_offset_; }

    // Second pass: every record's time (kept by the first pass) into the table
    // of n points, the day counting on from where the first pass left each chunk.
    DayCounterTable time(UiPort& ui) {
        builders_.assign(chunks_.size(), DayCounterTable::Builder{});
        run(ui, false, [this](int c) { time_chunk(c); });
        DayCounterTable::Builder all;
        for (DayCounterTable::Builder& b : builders_) all.append(std::move(b));
        builders_.clear();
        return all.finish();
    }

private:
    struct Chunk {
        std::int64_t j0 = 0, j1 = 0;     // records [j0, j1)
        std::int64_t valid = 0;          // records before the first marker change
        bool changed = false;
        int first_hour = -1, last_hour = -1;
        std::int64_t rollovers = 0;      // hour lower than the record before, inside the chunk
        int day_in = 1, prev_hour_in = -1;  // day and hour of the record before the chunk
        std::vector<std::uint8_t> buffer;
    };

    std::int64_t complete_records(std::int64_t bytes) const {
        if (bytes <= 0) return 0;
        return bytes / kSectorBytes * r_ + std::min<std::int64_t>(r_, bytes % kSectorBytes / bl_);
    }
    std::int64_t offset_of(std::int64_t j) const { return 1024 + j / r_ * kSectorBytes + j % r_ * bl_; }

    void split_into_chunks(std::int64_t records) {
        const std::int64_t sectors = (records + r_ - 1) / r_;
        const int n = threads_for(sectors, 2048);
        chunks_.assign(static_cast<std::size_t>(n), Chunk{});
        for (int c = 0; c < n; ++c) {
            Chunk& ch = chunks_[static_cast<std::size_t>(c)];
            ch.j0 = std::min(records, chunk_begin(sectors, n, c) * r_);
            ch.j1 = std::min(records, chunk_begin(sectors, n, c + 1) * r_);
        }
        progress_.store(0);
    }

    template <typename Body>
    void run(UiPort& ui, bool counting, Body&& body) {
        if (counting)
            for (Chunk& ch : chunks_) ch.buffer.resize(kBatchSectors * kSectorBytes);
        run_chunks_waiting(static_cast<int>(chunks_.size()), std::chrono::milliseconds(50), body, [&] {
            if (counting) analysis_controls.textBox4 = std::to_string(progress_.load(std::memory_order_relaxed));
            ui.pump_events();
        });
        for (Chunk& ch : chunks_) std::vector<std::uint8_t>().swap(ch.buffer);
    }

    // Reads the sectors of records [ja, jb) of a chunk a batch at a time and
    // calls visit(record, j) for each record the file holds whole, until visit
    // returns false; false when the file ended first.
    template <typename Visit>
    bool each_record(Chunk& ch, std::int64_t ja, std::int64_t jb, Visit&& visit) {
        std::uint8_t* buf = ch.buffer.data();
        for (std::int64_t s = ja / r_; s * r_ < jb; s += kBatchSectors) {
            const std::int64_t want = std::min(kBatchSectors * kSectorBytes, bytes_ - s * kSectorBytes);
            const std::int64_t got = read_at(fd_, 1024 + s * kSectorBytes, buf, want);
            const std::int64_t a = std::max(ja, s * r_);
            const std::int64_t b = std::min({jb, (s + kBatchSectors) * r_, s * r_ + complete_records(got)});
            std::int64_t j = a;
            while (j < b) {
                const std::int64_t sector = j / r_;
                const std::int64_t end = std::min(b, (sector + 1) * r_);
                const std::uint8_t* rec = buf + (sector - s) * kSectorBytes + (j - sector * r_) * bl_;
                for (; j < end; ++j, rec += bl_)
                    if (!visit(rec, j)) return true;
            }
            progress_.fetch_add(b - a, std::memory_order_relaxed);
            if (b < std::min(jb, (s + kBatchSectors) * r_)) return false;
        }
        return true;
    }

    void count_chunk(int c) {
        Chunk& ch = chunks_[static_cast<std::size_t>(c)];
        const std::uint8_t first = first_, last = last_;
        const int lb = bl_ - 1, t = t_;
        int prev = -1;
        std::int64_t valid = 0, rollovers = 0;
        std::uint8_t *const sec = times_->data(), *const min = sec + records_, *const hr = min + records_;
        each_record(ch, ch.j0, ch.j1, [&](const std::uint8_t* rec, std::int64_t j) {
            if ((rec[0] != first) | (rec[lb] != last)) {
                ch.changed = true;
                return false;
            }
            const int hour = rec[t + 2];
            sec[j] = rec[t], min[j] = rec[t + 1], hr[j] = rec[t + 2];
            rollovers += hour < prev;
            if (prev < 0) ch.first_hour = hour;
            prev = hour;
            ++valid;
            return true;
        });
        ch.valid = valid, ch.rollovers = rollovers, ch.last_hour = prev;
    }

    void time_chunk(int c) {
        const Chunk& ch = chunks_[static_cast<std::size_t>(c)];
        const std::int64_t ja = std::min(ch.j0, n_), jb = std::min(ch.j1, n_);
        if (jb <= ja) return;
        const std::uint8_t *const sec = times_->data(), *const min = sec + records_, *const hr = min + records_;
        // Day: counting on at every hour lower than the one before.
        DayCounterTable::Builder& out = builders_[static_cast<std::size_t>(c)];
        int day = ch.day_in, prev = ch.prev_hour_in;
        for (std::int64_t j = ja; j < jb; ++j) {
            const int hour = hr[j];
            day += hour < prev;
            prev = hour;
            out.append(time_values(day, hour, min[j], sec[j], kNoCalendarMonth, kNoCalendarYear));
        }
        progress_.fetch_add(jb - ja, std::memory_order_relaxed);
    }

    int fd_;
    int bl_, r_, t_;
    std::int64_t bytes_, records_ = 0;
    std::uint8_t first_ = 0, last_ = 0;
    std::vector<Chunk> chunks_;
    std::atomic<std::int64_t> progress_{0};
    std::int64_t n_ = 0, end_offset_ = -1;
    std::vector<DayCounterTable::Builder> builders_;  // one per chunk, joined in order
    std::unique_ptr<LazyBytes> times_;  // second, minute and hour planes of the records
};

// Data points within the first whole second (the second after the first
// record's): counted record by record from the start until the second changes again.
void detect_record_rate(FileCursor& f, std::int64_t n) {
    const int t = record_time_position();
    int first_second = -1, counting_second = -1;
    bool rate_done = false;
    std::int64_t i = 0;
    freq_ctr = 0;
    walk_records(f, byte_length, [&](const std::uint8_t* rec, std::int64_t) {
        if (i++ >= n) return false;
        const int sec = rec[t];
        if (first_second < 0) {
            first_second = sec;
        } else if (counting_second < 0) {
            if (sec != first_second) counting_second = sec, freq_ctr = 1;
        } else if (sec == counting_second) {
            ++freq_ctr;
        } else {
            rate_done = true;
            return false;
        }
        return true;
    });
    if (!rate_done && counting_second < 0) freq_ctr = 0;
}

// First pass of record mode: the dud test and the start time from the first
// record, then the count of valid records. The scan is kept for the second pass.
Count count_records(FileCursor& f, RecordScan& scan, UiPort& ui) {
    Count c;
    const int bl = byte_length;
    const int t = record_time_position();
    freq_ctr = 0;
    vl_day_counter = 0;
    if (scan.records() == 0) return c;
    f.seek(1024);
    const std::uint8_t* rec = f.take(static_cast<std::size_t>(bl));
    if (!rec) return c;
    const std::uint8_t first = rec[0], last = rec[bl - 1];
    if (first == 0 && last == 0) {
        dud_file = 1;
        return c;
    }
    start_sval = rec[t], start_mval = rec[t + 1], start_hval = rec[t + 2], start_dval = 0;
    if (!scan.count(first, last, ui)) {
        c.out_of_memory = true;
        return c;
    }
    c.units = scan.points();
    c.end_offset = scan.end_offset();
    detect_record_rate(f, c.units);
    return c;
}

Count count_sectors(FileCursor& f, UiPort& ui, int records_per_sector) {
    Count c;
    f.seek(1024);
    std::uint8_t m10 = 0, m11 = 0;
    int prev_hour = -1;
    bool triggers_on = true;
    int prev_511 = -1;
    vl_day_counter = 0;
    while (true) {
        const std::int64_t at = f.position();
        const std::uint8_t* s = f.take(kSectorBytes);
        if (!s) break;
        if (c.units == 0) {
            m10 = s[10], m11 = s[11];
            if (m10 == 0 && m11 == 0) {
                dud_file = 1;
                return c;
            }
            start_sval = s[0], start_mval = s[1], start_hval = s[2], start_dval = 0;
        } else if (s[10] != m10 || s[11] != m11) {
            c.end_offset = at;
            break;
        }
        if (c.units > 0 && s[2] < prev_hour) ++vl_day_counter;
        prev_hour = s[2];
        if (triggers_on) {
            const int b = s[511];
            if (b == 32 && prev_511 == 32) {
                triggers_on = false;
                audio_triggers.clear();
                audio_triggers_present = false;
            } else if (b > 1) {
                audio_triggers.push_back(static_cast<int>(c.units * records_per_sector));
                audio_triggers_present = true;
            }
            prev_511 = b;
        }
        ++c.units;
        if (c.units % kPumpEvery == 0) {
            analysis_controls.textBox4 = std::to_string(c.units * records_per_sector);
            ui.pump_events();
        }
    }
    return c;
}

// Second pass over a sector layout: the header's time for the first record,
// then each record's second, carrying into minute, hour and day.
DayCounterTable time_sectors(FileCursor& f, std::int64_t n, std::int64_t sectors, UiPort& ui) {
    const auto offsets = sector_second_offsets();
    const int r = static_cast<int>(offsets.size());
    const bool calendar = acc_mag_32gb || new_flywire_2;
    int day = 1, month = 2, year = 2017;
    int hour = 0, minute = 0, running = 0, prev_hour = -1, pump = kPumpEvery;
    auto advance_day = [&] {
        ++day;
        if (calendar && day > month_length(month, year)) {
            day = 1;
            if (++month > 12) month = 1, ++year;
        }
    };
    f.seek(1024);
    DayCounterTable::Builder out;
    std::int64_t i = 0;
    for (std::int64_t d = 0; d < sectors; ++d) {
        const std::uint8_t* s = f.take(kSectorBytes);
        if (!s) break;
        hour = s[2], minute = s[1], running = s[0];
        if (prev_hour == 23 && hour == 0) advance_day();
        for (int k = 0; k < r; ++k, ++i) {
            int sec = running;
            if (k > 0) {
                sec = s[offsets[k]];
                if (sec < running) {
                    if (++minute >= 60) {
                        minute = 0;
                        if (++hour >= 24) hour = 0, advance_day();
                    }
                    running = 0;
                } else {
                    running = sec;
                }
            }
            out.append(calendar ? time_values(day, hour, minute, sec, month, year - 2000)
                                : time_values(day, hour, minute, sec, kNoCalendarMonth, kNoCalendarYear));
            prev_hour = hour;
        }
        if ((pump -= r) <= 0) {
            pump = kPumpEvery;
            ui.pump_events();
        }
    }
    // Points the file did not hold: time 0.
    out.append(n - i, time_values(0, 0, 0, 0, kNoCalendarMonth, kNoCalendarYear));
    return out.finish();
}

// Reads the logger's GPS fixes from `start`: 14 fixes and 8 padding bytes per
// sector, at most 18432 fixes; a fix beginning "69" ends the list, and so does
// the end of the file.
void read_gps_area(FileCursor& f, std::int64_t start) {
    gps_array.clear();
    gpsblock.assign(kGpsFixBytes, 0);
    if (!f.seek(start)) return;
    for (int n = 0; n < kGpsMaxFixes; ++n) {
        const std::uint8_t* fix = f.take(kGpsFixBytes);
        if (!fix) break;
        if (fix[0] == '6' && fix[1] == '9') break;
        std::memcpy(gpsblock.data(), fix, kGpsFixBytes);
        std::array<std::uint8_t, kGpsFixBytes> a;
        std::memcpy(a.data(), fix, kGpsFixBytes);
        gps_array.push_back(a);
        if (n % kGpsFixesPerSector == kGpsFixesPerSector - 1 && !f.take(kSectorBytes - kGpsFixesPerSector * kGpsFixBytes))
            break;
    }
}

void set_date_offsets(int d, int m, int y) {
    analysis_controls.day_offset = std::to_string(d);
    analysis_controls.month_offset = std::to_string(m);
    analysis_controls.year_offset = std::to_string(y + 2000);
}

void final_steps() {
    if (gps_data_preloaded) gps = 1;
    if (keller) analysis_controls.keller_depth_choice_panel_visible = true;
    analysis_controls.convertnow_enabled = true;
    analysis_controls.interpolate_cb_visible = calc_pressure_mag_on_load || calc_mini_pressure_on_load ||
                                               structure_type_ZOI || graphene_bendy_sensor ||
                                               kobbin_acc_mag_temp_pressure_40130404 || new_flywire_2;
}

}  // namespace

int record_time_position() {
    if (fly_wire_loaded) return fire_wire_tp ? 33 : 25;
    int t = acc ? 7 : 1;
    if (mag) t += 6;
    if (tmp) t += 2;
    if (prs) t += 4;
    if (anlg) t += 2;
    if (mag_speed_sensor) t += keller ? 2 : 4;
    // Never past the record's own last time byte.
    return std::clamp(t, 1, std::max(1, byte_length - 4));
}

std::span<const int> sector_second_offsets() { return g_second_offsets; }

std::int64_t events_per_file_value() {
    const auto v = parse_integer(analysis_controls.eventsperfile);
    return (v && *v > 0) ? *v : 1000000;
}

void recalc_file_count() {
    const auto n = parse_integer(analysis_controls.textBox4);
    const std::int64_t points = (n && *n > 0) ? *n : 0;
    analysis_controls.xfiles = std::to_string(split_count(points, events_per_file_value()));
}

namespace {

AnalysisOutcome analyse_logger_file(UiPort& ui, FileFindings& found) {
    auto& c = analysis_controls;
    reset_logger_flags();
    audio_triggers.clear();
    audio_triggers_present = false;
    freq_ctr = 0;
    start_dval = start_hval = start_mval = start_sval = 0;
    stop_dval = stop_hval = stop_mval = stop_sval = 0;
    FileCursor f;
    if (!f.open(c.textBox2)) {
        ui.show_message("Unable to open file\n" + f.open_error(), "", MessageIcon::none);
        final_steps();
        return AnalysisOutcome::unable_to_open;
    }
    if (f.size() < 2 * kSectorBytes) {
        ui.show_message("The file is too short to be a logger recording: it ends inside its two header sectors.",
                        "Incompatible file", MessageIcon::warning);
        return AnalysisOutcome::too_short;
    }
    memblock.assign(kSectorBytes, 0);
    gpsblock.assign(kGpsFixBytes, 0);

    // Sector 0: the command sector.
    std::memcpy(memblock.data(), f.take(kSectorBytes), kSectorBytes);
    // The rate box as the window holds it: what an unknown rate code leaves in use.
    const std::string kept_rate = channel_controls.freq_det_val.get();
    const std::string range_digits = evaluate_command_sector(memblock);
    if (auto p = rate_code_problem(memblock, kept_rate)) found.problems.push_back(*p);
    const bool gps_byte = memblock[94] == 'T';
    if (!gps_data_preloaded) {
        if ((gps_byte || GPS_recovery == 1) && gps == 1) {
            gps_transfer = 1;
            c.export_GPS_enabled = true;
            c.GPS_yes_no = "Yes";
        } else {
            gps_transfer = 0;
            c.export_GPS_enabled = false;
            c.GPS_yes_no = "No";
        }
        c.number_GPS = "0";
    }
    if (daily_duty_cycle) {
        daily_duty_cycle_jump_points.fill(0);
        daily_duty_cycle_jump_points_ctr = 0;
    }

    // Sector 1: structure code and calibration.
    std::memcpy(memblock.data(), f.take(kSectorBytes), kSectorBytes);
    evaluate_structure_code(memblock, range_digits, ui);
    read_calibration_sets(memblock);
    build_second_offsets();
    kobbin_auto_range_pending = true;  // the first decode of split 1 checks the range once
    const bool read_085 = calc_pressure_on_load || (calc_pressure_mag_on_load && !issue3f);
    const bool read_280 = issue3f || kobbin_acc_mag_temp_pressure_40130404;
    if (f.size() >= 3 * kSectorBytes) {
        f.seek(1024);
        const std::uint8_t* s2 = f.take(kSectorBytes);
        const auto recorded_date = [&](int d, int m, int y) {
            set_date_offsets(d, m, y);
            if (auto p = date_problem("the start date it records", {2000 + y, m, d, 0, 0, 0}, false))
                found.problems.push_back(*p);
        };
        if (read_085 || read_280 || pravik) recorded_date(s2[3], s2[4], s2[5]);
        if (thirty_two_gb_card && !sector_mode_selected() && !calc_mini_pressure_on_load && !dual_keller)
            recorded_date(s2[505], s2[506], s2[507]);
    }
    f.seek(1024);

    std::int64_t n = 0;
    Count count;
    if (GPS_recovery) {
        read_gps_area(f, 1024);
    } else {
        const int r = sector_records_per_block();
        const bool sector_mode = r > 1;
        RecordScan scan(f.descriptor(), f.size());
        if (sector_mode) count = count_sectors(f, ui, r);
        else if (byte_length > 5) count = count_records(f, scan, ui);
        if (count.out_of_memory) {
            ui.show_message(std::string(kAllocationMessage) + "day counter", "", MessageIcon::error);
            final_steps();
            return AnalysisOutcome::allocation_failed;
        }
        if (dud_file) {
            c.textBox4 = "0";
            final_steps();
            return AnalysisOutcome::dud_file;
        }
        if (count.units == 0) {
            c.textBox4 = "0";
            ui.show_message("The file holds no complete data record after its header sectors.", "Incompatible file",
                            MessageIcon::warning);
            final_steps();
            return AnalysisOutcome::no_data;
        }
        // Every record of a recording repeats the marker bytes of the first.
        // A first record that the next one does not repeat is no record of a
        // recording: the body holds none.
        if (!sector_mode && count.units == 1 && count.end_offset >= 0) {
            c.textBox4 = "0";
            ui.show_message("The file holds no valid data record after its header sectors: the record after the "
                            "first does not repeat its marker bytes.",
                            "Incompatible file", MessageIcon::warning);
            final_steps();
            return AnalysisOutcome::no_data;
        }
        n = count.units * (sector_mode ? r : 1);
        if (!allocate_tables(n, ui)) {
            final_steps();
            return AnalysisOutcome::allocation_failed;
        }
        c.select_file_to_convert_button = "Analysing Stage 2/2";
        day_counter_info = sector_mode ? time_sectors(f, n, count.units, ui) : scan.time(ui);
        ctr = static_cast<int>(std::min<std::int64_t>(n, 0x7fffffff));

        c.textBox4 = std::to_string(n);
        // Hours: record mode counts its own rate; sector layouts use the logged rate.
        double rate = freq_ctr;
        if (rate <= 0) rate = read_box_number(c.freq_det_val, 0, 0, 1e9).value;
        c.hours_est = rate > 0 ? format_fixed(static_cast<double>(n) / rate / 3600.0, 2) : "0";
        recalc_file_count();
        const DayValues last = day_counter_info.values(n - 1);
        stop_dval = last[kPlaneDay] - 1;
        stop_hval = last[kPlaneHour];
        stop_mval = last[kPlaneMinute];
        stop_sval = last[kPlaneSecond];
        if (gps_transfer == 1 && !gps_data_preloaded && count.end_offset >= 0) read_gps_area(f, count.end_offset);
        // The logger writes whole sectors: data running to an end of file
        // that is not a sector boundary was cut.
        found.truncated = count.end_offset < 0 && (f.size() - 1024) % kSectorBytes != 0;
        if (auto p = time_of_day_problem("the time of its first data point", start_hval, start_mval, start_sval))
            found.problems.push_back(*p);
        else if (auto q = time_of_day_problem("the time of its last data point", stop_hval, stop_mval, stop_sval))
            found.problems.push_back(*q);
    }
    if (gps_transfer == 1 && !gps_data_preloaded) {
        GPS_coords = static_cast<int>(gps_array.size());
        c.number_GPS = std::to_string(GPS_coords);
    }
    f.close();
    c.start_d = two(start_dval), c.start_h = two(start_hval), c.start_m = two(start_mval), c.start_s = two(start_sval);
    c.stop_d = two(stop_dval), c.stop_h = two(stop_hval), c.stop_m = two(stop_mval), c.stop_s = two(stop_sval);
    final_steps();
    if (GPS_recovery) {
        ui.show_message(
            "GPS Recovery initiated. Please select destination directory and click \"Export GPS files\" to save "
            "these to disk.",
            "", MessageIcon::none);
        return AnalysisOutcome::gps_recovery;
    }
    return AnalysisOutcome::analysed;
}

}  // namespace

AnalysisOutcome analyse_textfile(UiPort& ui) {
    AnalysisResultsKeeper keeper;
    FileFindings found;
    const AnalysisOutcome outcome = analyse_logger_file(ui, found);
    return settle_analysis(ui, keeper, outcome, found);
}

}  // namespace zark

namespace zark {

bool set_acc_sampled_frequency() {
    // The frequency box as the window holds it now (the analysis handed its rate over when the file was chosen).
    const auto v = parse_integer(channel_controls.freq_det_val.get());
    if (!v || *v <= 0 || *v > 0x7fffffff) return false;
    global_sampling_freq = static_cast<int>(*v);
    return true;
}

void keller_depth_choice_set(bool choice_100, bool choice_30, bool choice_10) {
    keller_sensor_range = 30;
    if (choice_100) keller_sensor_range = 100;
    if (choice_30) keller_sensor_range = 30;
    if (choice_10) keller_sensor_range = 10;
    analysis_controls.keller_depth_choice_panel_visible = false;
}

}  // namespace zark
