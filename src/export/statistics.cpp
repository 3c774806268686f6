/*
 * Reduces each complete hour or minute block of a loaded split to per-channel statistics, keeps
 * them in a StatisticsStore across the splits of a batch run, and writes the store as one CSV.
 * all_file_stats_data_collection finds block starts in the time channels and logs each in
 * starts_seen. For blocks not yet stored, it runs get_channel_data for each table channel and
 * differential row on parallel units. The store must be cleared with its block size before the
 * first split; missed_blocks, statistics_csv_text and export_all_file_stats read it afterwards.
 */
#include "export/statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <numbers>

#include "core/angle_tables.h"
#include "core/binary_io.h"
#include "core/channel_catalogue.h"
#include "core/channel_matrix.h"
#include "core/control_store.h"
#include "core/count_range.h"
#include "core/export_naming.h"
#include "core/point_blocks.h"
#include "platform/export_prompts.h"
#include "platform/ui_port.h"

namespace zark {

namespace {

// Divisor of most rows in the table below, the headings included: a value of 4096 counts reads as
// 1.
constexpr double kAcc = 4096.0;
constexpr double kTilt = 500.0;  // pitch and roll hold degrees x 500
// The battery's divisor: 4096 / 6.6 as a single-precision number.
const double kBattery = static_cast<double>(static_cast<float>(4096.0 / 6.6));

// A function-local static built on the first call. Its order is both the CSV column order and the
// unit number each channel gets in all_file_stats_data_collection.
const std::array<StatisticsChannel, 36>& table() {
    using A = AngleKind;
    static const std::array<StatisticsChannel, 36> t = {{
        {"Acc X", 0, kAcc, A::none, false},
        {"Acc Y", 1, kAcc, A::none, false},
        {"Acc Z", 2, kAcc, A::none, false},
        {"Acc X Smoothed", 14, kAcc, A::none, false},
        {"Acc Y Smoothed", 15, kAcc, A::none, false},
        {"Acc Z Smoothed", 16, kAcc, A::none, false},
        {"Mag X", 3, kAcc, A::none, false},
        {"Mag Y", 4, kAcc, A::none, false},
        {"Mag Z", 5, kAcc, A::none, false},
        {"Mag X Smoothed", 108, kAcc, A::none, false},
        {"Mag Y Smoothed", 109, kAcc, A::none, false},
        {"Mag Z Smoothed", 110, kAcc, A::none, false},
        {"Temperature", 6, 100.0, A::none, false},
        {"Pressure", 7, 100000.0, A::none, false},
        {"Pressure Smoothed", 32, 100000.0, A::none, false},
        {"VeDBA", 9, kAcc, A::none, false},
        {"VeDBA Smoothed", 111, kAcc, A::none, false},
        {"VeSBA", 28, kAcc, A::none, false},
        {"VeSBA Smoothed", 65, kAcc, A::none, false},
        {"ODBA", 57, kAcc, A::none, false},
        {"ODBA Smoothed", 128, kAcc, A::none, false},
        {"VeSBA+", 47, kAcc, A::none, false},
        {"VeSBA+ Smoothed", 66, kAcc, A::none, false},
        {"Heading", 133, kAcc, A::heading, true},
        {"Heading Smoothed", 69, kAcc, A::heading, true},
        {"Pitch", 140, kTilt, A::tilt, false},
        {"Pitch Smoothed", 67, kTilt, A::tilt, false},
        {"Roll", 61, kTilt, A::tilt, false},
        {"Roll Smoothed", 68, kTilt, A::tilt, false},
        {"Acc Vectorial Sum", 145, kAcc, A::none, false},
        {"Acc Smoothed Vectorial Sum", 143, kAcc, A::none, false},
        {"Analogue", 8, 1.0, A::none, false},
        {"Analogue Smoothed", 141, 1.0, A::none, false},
        {"Battery Voltage", 38, kBattery, A::none, false},
        // Light keeps the acceleration scale: earlier statistics files were
        // written with it, and comparisons between them must stay valid.
        {"Light Level", 39, 4096.0, A::none, false},
        {"Variance", 156, kAcc, A::none, false},
    }};
    return t;
}

// d wrapped into (-180, 180].
double wrap_half_turn(double d) {
    // std::fmod keeps the sign of d, so a single step brings (-360, 360) into range: 540 gives 180
    // and stays, and -190 becomes 170.
    d = std::fmod(d, 360.0);
    if (d > 180.0) d -= 360.0;
    else if (d <= -180.0) d += 360.0;
    return d;
}

// Sum of the sines and cosines of the counts (degrees x divisor), in point
// order, from the process's kept table where it has one.
void sum_sines_cosines(std::span<const std::int32_t> v, CountRange range, double divisor, double& s, double& c) {
    // A count x stands for x / divisor degrees. Without a kept table, each value's sine and cosine
    // are computed directly; both branches add in point order.
    const double per_count = std::numbers::pi / 180.0 / divisor;
    const auto n = static_cast<std::int64_t>(v.size());
    const std::shared_ptr<const SinCosTable> t = kept_sin_cos_table(per_count, range, n);
    s = 0, c = 0;
    if (t) {
        for (const std::int32_t x : v) {
            s += t->sin_of(x);
            c += t->cos_of(x);
        }
    } else {
        for (const std::int32_t x : v) {
            const double r = static_cast<double>(x) * per_count;
            s += std::sin(r);
            c += std::cos(r);
        }
    }
}

// Works on a copy in scratch so the caller's values keep their order. For an even count, the
// element at size / 2 is the upper of the two middle values: {4, 1, 3, 2} gives 3.
template <typename T> double median_of(std::span<const T> v, std::vector<T>& scratch) {
    scratch.assign(v.begin(), v.end());
    const auto mid = scratch.begin() + static_cast<std::ptrdiff_t>(scratch.size() / 2);
    std::nth_element(scratch.begin(), mid, scratch.end());
    return static_cast<double>(*mid);
}

// %g keeps six significant digits, so 1234567.0 is written as 1.23457e+06.
std::string number_text(double v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

int time_field_count(bool per_minute) { return per_minute ? 5 : 4; }

}  // namespace

std::span<const StatisticsChannel> statistics_channels() { return table(); }

// Empty input gives all zeros. Sum, min and max stay in counts, the sum in 64 bits so an int32
// total cannot overflow, and are divided by the rule's divisor only at the end. The SD divides by
// n, not n - 1.
ChannelStatistics get_channel_data(std::span<const std::int32_t> values, const StatisticsChannel& rule, bool medians,
                                   std::vector<std::int32_t>& scratch) {
    ChannelStatistics out;
    if (values.empty()) return out;
    const auto n = static_cast<double>(values.size());
    const double d = rule.divisor;
    std::int64_t sum = 0;
    std::int32_t lo = std::numeric_limits<std::int32_t>::max(), hi = std::numeric_limits<std::int32_t>::min();
    for (const std::int32_t x : values) {
        sum += x;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    out.min = static_cast<double>(lo) / d;
    out.max = static_cast<double>(hi) / d;
    if (medians) out.median = median_of(values, scratch) / d;

    if (rule.angle == AngleKind::none) {
        // Differences from the mean in counts, so the sum of squares keeps
        // its precision whatever the size of the values.
        const double mean_counts = static_cast<double>(sum) / n;
        double squares = 0;
        for (const std::int32_t x : values) {
            const double e = static_cast<double>(x) - mean_counts;
            squares += e * e;
        }
        out.mean = mean_counts / d;
        out.sd = std::sqrt(squares / n) / d;
        return out;
    }
    double s = 0, c = 0;
    sum_sines_cosines(values, CountRange{lo, hi}, d, s, c);
    s /= n;
    c /= n;
    double m = std::atan2(s, c) * 180.0 / std::numbers::pi;  // (-180, 180]
    // Heading moves atan2's result into [0, 360). A tiny negative plus 360 can round to exactly
    // 360.0, which the next line turns into 0. Tilt keeps (-180, 180].
    if (rule.angle == AngleKind::heading && m < 0) m += 360.0;
    if (m >= 360.0) m -= 360.0;
    // Differences from the mean direction in counts, wrapped into half a
    // turn either side; a value beyond a turn from it takes the slow way.
    const double mean_counts = m * d, half = 180.0 * d, turn = 360.0 * d;
    double squares = 0;
    for (const std::int32_t x : values) {
        double e = static_cast<double>(x) - mean_counts;
        // With d = 4096 and a mean of 350 degrees, a value of 10 degrees differs by -340 degrees
        // in counts. That is below -half, so a turn is added and it counts as 20 degrees.
        if (e > half) e -= turn;
        else if (e <= -half) e += turn;
        if (e > half || e <= -half) e = wrap_half_turn(e / d) * d;
        squares += e * e;
    }
    out.mean = m;
    out.sd = std::sqrt(squares / n) / d;
    // Length of the mean unit vector: 1 when every value points the same way, near 0 when they
    // spread. Rows without r_value keep 0.
    if (rule.r_value) out.r = std::sqrt(s * s + c * c);
    return out;
}

// Float rows are already in their unit, so there is no divisor and no angle handling; the SD again
// divides by n.
ChannelStatistics get_channel_data(std::span<const float> values, bool medians, std::vector<float>& scratch) {
    ChannelStatistics out;
    if (values.empty()) return out;
    const auto n = static_cast<double>(values.size());
    double sum = 0;
    float lo = values[0], hi = values[0];
    for (const float x : values) {
        sum += x;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    out.mean = sum / n;
    out.min = lo;
    out.max = hi;
    double squares = 0;
    for (const float x : values) {
        const double e = static_cast<double>(x) - out.mean;
        squares += e * e;
    }
    out.sd = std::sqrt(squares / n);
    if (medians) out.median = median_of(values, scratch);
    return out;
}

// Run this before the first split. The collection reads per_minute to pick the block size, and
// stored is what keeps a block seen by two splits from being added twice.
void StatisticsStore::clear(bool minute_blocks) {
    per_minute = minute_blocks;
    entries.clear();
    starts_seen.clear();
    differential_names.clear();
    stored.clear();
}

bool StatisticsStore::holds(std::span<const int> time) const {
    return stored.contains(std::vector<int>(time.begin(), time.end()));
}

// Sorts the starts by whole-recording point and keeps each time once, at its first place. It then
// checks every block but the last, whose closing start lies beyond the recording.
std::vector<std::vector<int>> StatisticsStore::missed_blocks() const {
    std::vector<std::pair<std::int64_t, std::vector<int>>> seen = starts_seen;
    std::sort(seen.begin(), seen.end());
    // Distinct blocks in recording order; the last one's end lies beyond the recording.
    std::vector<std::vector<int>> blocks;
    std::set<std::vector<int>> listed;
    for (const auto& [point, time] : seen)
        if (listed.insert(time).second) blocks.push_back(time);
    std::vector<std::vector<int>> missed;
    for (std::size_t k = 0; k + 1 < blocks.size(); ++k)
        if (!holds(blocks[k])) missed.push_back(blocks[k]);
    return missed;
}

int all_file_stats_data_collection(const ChannelMatrix& m, std::int64_t points, std::int64_t first_point,
                                   const DifferentialRows& differentials, bool medians, StatisticsStore& store) {
    points = std::min(points, m.points());
    if (points <= 0) return 0;
    const bool per_minute = store.per_minute;
    const std::int32_t* ms = m.row(ch::decimal_seconds);
    const std::int32_t* sec = m.row(ch::second);
    const std::int32_t* min = m.row(ch::minute);
    const std::int32_t* hour = m.row(ch::hour);
    const std::int32_t* day = m.row(ch::day);
    const std::int32_t* month = m.row(ch::month);
    const std::int32_t* year = m.row(ch::year);
    const auto starts_block = [&](std::int64_t j) {
        return ms[j] == 0 && sec[j] == 0 && (per_minute || min[j] == 0);
    };
    const auto time_at = [&](std::int64_t j) {
        std::vector<int> t;
        if (per_minute) t.push_back(min[j]);
        t.insert(t.end(), {hour[j], day[j], month[j], year[j]});
        return t;
    };
    // Names are fixed by the first collection of a run. Taking the smaller count keeps the entry
    // width equal to the CSV header's when a later split lists a different number of rows.
    if (store.differential_names.empty()) store.differential_names = differentials.names;
    const std::size_t diffs = std::min(differentials.rows.size(), store.differential_names.size());

    // The sines of every angle the split holds, kept for the blocks to come:
    // a minute's block alone is too short to be worth a table of its own.
    for (const StatisticsChannel& rule : table())
        if (rule.angle != AngleKind::none)
            kept_sin_cos_table(std::numbers::pi / 180.0 / rule.divisor, count_range(m.row(rule.channel), points), points);

    // The complete blocks of the split not stored yet, in order.
    struct Block {
        std::int64_t a, b;  // first and last point, both included
        std::vector<int> time;
    };
    std::vector<Block> blocks;
    std::set<std::vector<int>> taken;
    std::int64_t start = -1;
    std::vector<int> open;
    // Every start goes into starts_seen, even one that closes nothing, so that missed_blocks can
    // name gaps; the first start only opens a block.
    for (std::int64_t j = 0; j < points; ++j) {
        if (!starts_block(j)) continue;
        std::vector<int> t = time_at(j);
        store.starts_seen.emplace_back(first_point + j, t);
        if (start < 0) {
            start = j;
            open = std::move(t);
            continue;
        }
        // The field that counts the blocks: the minute per minute, else the hour.
        const int now = t[0], was = open[0];
        const int last = per_minute ? 59 : 23;
        // Closes the open block only at the next value of the counting field, with 59 or 23
        // wrapping to 0. An open block at hour 10 closes at the first point of hour 11, and that
        // point both ends that block and begins the next. Any other start leaves the open block as
        // it is.
        if (now == was + 1 || (now == 0 && was == last)) {
            // Skipped when an earlier split stored this time or this split already took it.
            if (!store.holds(open) && taken.insert(open).second) blocks.push_back({start, j, open});
            start = j;
            open = std::move(t);
        }
    }
    if (blocks.empty()) return 0;

    // Each channel over every block on a thread of its own: a channel's sums
    // run in point order on one thread, so the values do not depend on the
    // number of threads.
    const std::size_t channels = table().size();
    // Six values per table channel and five per differential: 36 channels and 2 differentials give
    // 216 + 10 = 226.
    const std::size_t width = channels * 6 + diffs * 5;
    std::vector<StatisticsEntry> added(blocks.size());
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        added[k].time = blocks[k].time;
        added[k].values.assign(width, 0.0);
    }
    // Each unit writes only its own slice of every entry and owns its scratch vectors, so the
    // units share no written data.
    run_chunks(static_cast<int>(channels + diffs), [&](int unit) {
        const auto u = static_cast<std::size_t>(unit);
        std::vector<std::int32_t> scratch;
        std::vector<float> float_scratch;
        for (std::size_t k = 0; k < blocks.size(); ++k) {
            const std::int64_t a = blocks[k].a, b = blocks[k].b;
            const auto count = static_cast<std::size_t>(b - a + 1);
            double* out = added[k].values.data();
            if (u < channels) {
                const StatisticsChannel& rule = table()[u];
                const ChannelStatistics s = get_channel_data({m.row(rule.channel) + a, count}, rule, medians, scratch);
                const double v[6] = {s.mean, s.median, s.min, s.max, s.sd, s.r};
                std::copy(v, v + 6, out + u * 6);
            } else {
                const std::span<const float> row = differentials.rows[u - channels];
                ChannelStatistics s;
                // A row that ends before the block's last point leaves the block's values at 0.
                if (static_cast<std::int64_t>(row.size()) > b)
                    s = get_channel_data(row.subspan(static_cast<std::size_t>(a), count), medians, float_scratch);
                const double v[5] = {s.mean, s.median, s.min, s.max, s.sd};
                std::copy(v, v + 5, out + channels * 6 + (u - channels) * 5);
            }
        }
    });
    // Entries are added in block order once every unit has finished, and marked stored so that
    // later splits skip them.
    for (StatisticsEntry& e : added) {
        store.stored.insert(e.time);
        store.entries.push_back(std::move(e));
    }
    return static_cast<int>(blocks.size());
}

std::string block_time_text(std::span<const int> time, bool per_minute) {
    // Too few fields gives an empty string. Hourly times have no minute field, so the minute
    // prints as 00.
    if (static_cast<int>(time.size()) < time_field_count(per_minute)) return {};
    const int minute = per_minute ? time[0] : 0;
    const std::span<const int> t = per_minute ? time.subspan(1) : time;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d:%02d %02d/%02d/%04d", t[0], minute, t[1], t[2], t[3]);
    return buf;
}

std::string statistics_csv_text(const StatisticsStore& store) {
    // Six header columns per table channel, r_value included, to match the six values of each
    // entry.
    std::string text = store.per_minute ? "Minute,Hour,Day,Month,Year," : "Hour,Day,Month,Year,";
    for (const StatisticsChannel& ch : table())
        for (const char* part : {" Mean", " Median", " Min", " Max", " SD", " r_value (Heading only)"})
            text.append(ch.name).append(part).append(",");
    for (const std::string& name : store.differential_names)
        for (const char* part : {" Mean", " Median", " Min", " Max", " SD"})
            text.append(name).append(part).append(",");
    text += "\n";
    // Every field is followed by a comma, so each line ends with one before its newline.
    for (const StatisticsEntry& e : store.entries) {
        for (const int t : e.time) text.append(std::to_string(t)).append(",");
        for (const double v : e.values) text.append(number_text(v)).append(",");
        text += "\n";
    }
    return text;
}

// A declined overwrite returns before writing, and a failed write shows the error. In both cases
// the suffix stays as it was, so only a written file moves split_counter on.
StatisticsCsvOutcome export_all_file_stats(UiPort& ui, ControlStore& c, const StatisticsStore& store) {
    StatisticsCsvOutcome outcome;
    ExportNaming naming;
    naming.folder = c.text("textBox3");
    naming.partial_name = c.text("split_filename");
    naming.counter = c.text("split_counter");
    outcome.path = export_path(naming, store.per_minute ? "_all_file_per_minute_stats_" : "_all_file_hourly_stats_",
                               ".csv");
    if (!may_overwrite(ui, outcome.path, std::string(kStatisticsOverwriteQuestion) + outcome.path.string(),
                       c.checked("stay_on_top"))) {
        outcome.status = StatisticsCsvStatus::declined;
        return outcome;
    }
    std::string error;
    if (!write_text_file(outcome.path, statistics_csv_text(store), &error)) {
        ui.show_message(file_creation_error(error));
        outcome.status = StatisticsCsvStatus::failed;
        return outcome;
    }
    announce_files_created(ui);
    c.set_text("split_counter", next_counter(naming.counter));
    outcome.status = StatisticsCsvStatus::written;
    return outcome;
}

}  // namespace zark
