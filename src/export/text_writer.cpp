/*
 * Writes a save as tab-separated text: an optional header line, then one line per chosen data
 * point with one cell per plan cell, each cell followed by a tab. Output formats into a 1 MiB
 * buffer and hands full chunks to a sink; write_save_text points that sink at a FILE and save_text
 * at a string, and both share write_all. write_all picks the points from an explicit list or by
 * stepping, applies the filter and the single-fix rule, and lets write_cell format each cell. Some
 * cells change the caller's SaveNumberStream, and the change carries on to every later number.
 */
#include "export/text_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

namespace zark {
namespace {

using K = SaveCell::Kind;

#ifdef _WIN32
constexpr std::string_view kNewline = "\r\n";
#else
constexpr std::string_view kNewline = "\n";
#endif

constexpr std::size_t kBufferBytes = std::size_t{1} << 20;
constexpr std::size_t kRoomPerValue = 400;  // the longest fixed-notation double fits

// Formats into a large buffer and hands full buffers to a sink.
class Output {
public:
    using Sink = std::function<bool(const char*, std::size_t)>;
    explicit Output(Sink sink) : sink_(std::move(sink)), buf_(new char[kBufferBytes]) {}

    // Called before each cell and each newline. ch and padded write without checking the buffer
    // end, and integer and real may fill up to it, so all four rely on the kRoomPerValue bytes
    // this leaves free.
    void room() {
        if (pos_ + kRoomPerValue > kBufferBytes) flush();
    }
    bool flush() {
        // Once the sink fails, ok_ stays false and later buffers are dropped without calling the
        // sink again; pos_ is reset either way.
        if (pos_ > 0 && ok_) ok_ = sink_(buf_.get(), pos_);
        pos_ = 0;
        return ok_;
    }
    bool ok() const { return ok_; }

    void text(std::string_view s) {
        // Text that would leave less than kRoomPerValue free forces a flush, and text too big even
        // for an empty buffer goes straight to the sink. After any call, at least kRoomPerValue
        // bytes therefore stay free for the tab after a long cell.
        if (s.size() + kRoomPerValue > kBufferBytes - pos_) {
            flush();
            if (s.size() + kRoomPerValue > kBufferBytes) {
                if (ok_) ok_ = sink_(s.data(), s.size());
                return;
            }
        }
        std::memcpy(buf_.get() + pos_, s.data(), s.size());
        pos_ += s.size();
    }
    void ch(char c) { buf_[pos_++] = c; }
    void integer(std::int64_t v) {
        auto r = std::to_chars(buf_.get() + pos_, buf_.get() + kBufferBytes, v);
        pos_ = static_cast<std::size_t>(r.ptr - buf_.get());
    }
    // Zero-filled to `width` digits, as a stream with a fill of '0' and a width.
    void padded(std::int64_t v, int width) {
        char tmp[24];
        auto r = std::to_chars(tmp, tmp + sizeof tmp, v);
        const auto len = static_cast<int>(r.ptr - tmp);
        // There is no truncation: 7 at width 2 gives 07, 123 gives 123, and -5 at width 4 gives
        // 00-5.
        for (int k = len; k < width; ++k) ch('0');
        std::memcpy(buf_.get() + pos_, tmp, static_cast<std::size_t>(len));
        pos_ += static_cast<std::size_t>(len);
    }
    void real(double v, const SaveNumberStream& s) {
        // General format with a precision acts like %g with that many significant digits; fixed
        // format gives that many decimals.
        auto r = std::to_chars(buf_.get() + pos_, buf_.get() + kBufferBytes, v,
                               s.fixed ? std::chars_format::fixed : std::chars_format::general, s.precision);
        pos_ = static_cast<std::size_t>(r.ptr - buf_.get());
    }
    // Milliseconds as written after the seconds: ms / 1000 with three
    // decimals, the leading "0." removed.
    void millis(std::int32_t ms) {
        // The common range gives three zero-filled digits, so 50 writes 050. Outside it, 1500
        // writes 1.500 and -20 writes -0.020, since only a leading "0." is removed.
        if (ms >= 0 && ms <= 999) {
            padded(ms, 3);
            return;
        }
        char tmp[64];
        auto r = std::to_chars(tmp, tmp + sizeof tmp, ms / 1000.0, std::chars_format::fixed, 3);
        std::string_view t(tmp, static_cast<std::size_t>(r.ptr - tmp));
        if (t.substr(0, 2) == "0.") t.remove_prefix(2);
        text(t);
    }

private:
    Sink sink_;
    std::unique_ptr<char[]> buf_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

struct RowContext {
    const SaveRowSources& src;
    const ChannelMatrix& m;
    SaveNumberStream& stream;
    bool single_fix_na = false;
    std::int64_t counter = 0;
};

// A negative or out-of-range k gives 0, so a short or empty source writes zeros.
template <class T> double element_or_zero(std::span<const T> s, std::int64_t k) {
    return (k >= 0 && static_cast<std::uint64_t>(k) < s.size()) ? static_cast<double>(s[static_cast<std::size_t>(k)]) : 0.0;
}

// The whole-file fix number at a whole-recording data point: a binary search
// of the matched points, 0 where none was matched.
std::int64_t full_sync_number(const SaveRowSources& src, std::int64_t total_point) {
    // gps_fix_points must be in ascending order for lower_bound; gps_fix_numbers is read at the
    // same position.
    const auto at = std::lower_bound(src.gps_fix_points.begin(), src.gps_fix_points.end(), total_point);
    if (at == src.gps_fix_points.end() || *at != total_point) return 0;
    const auto k = static_cast<std::size_t>(at - src.gps_fix_points.begin());
    return k < src.gps_fix_numbers.size() ? src.gps_fix_numbers[k] : 0;
}

void write_date(Output& o, const ChannelMatrix& m, std::int64_t i) {
    o.padded(m.at(17, i), 2);
    o.ch('/');
    o.padded(m.at(58, i), 2);
    o.ch('/');
    o.padded(m.at(59, i), 4);
}

void write_time(Output& o, const ChannelMatrix& m, std::int64_t i) {
    o.padded(m.at(12, i), 2);
    o.ch(':');
    o.padded(m.at(11, i), 2);
    o.ch(':');
    o.padded(m.at(10, i), 2);
}

double vector_sum(const ChannelMatrix& m, int first, std::int64_t i) {
    // Euclidean length of three consecutive channels, each divided by 4096.
    const double x = m.at(first, i) / 4096.0, y = m.at(first + 1, i) / 4096.0, z = m.at(first + 2, i) / 4096.0;
    return std::sqrt(x * x + y * y + z * z);
}

void write_cell(Output& o, const SaveCell& c, RowContext& r, std::int64_t i) {
    const ChannelMatrix& m = r.m;
    SaveNumberStream& s = r.stream;
    o.room();
    switch (c.kind) {
        case K::counter: o.integer(r.counter); break;
        case K::total_point: o.integer(r.src.split_first_point + i + 1); break;
        case K::local_point: o.integer(i + 1); break;
        case K::channel_int: o.integer(m.at(c.channel, i)); break;
        case K::channel_scaled:
            o.real((static_cast<double>(m.at(c.channel, i)) - c.offset) / c.divisor, s);
            break;
        case K::battery: o.real(m.at(c.channel, i) / 4096.0 * 6.6, s); break;
        case K::vec_sum: o.real(vector_sum(m, c.channel, i), s); break;
        case K::vec_sum_plus: {
            const double v = vector_sum(m, c.channel, i);
            // Values below 1 are mirrored about 1, so 0.8 writes 1.2.
            o.real(v < 1.0 ? 2.0 - v : v, s);
            break;
        }
        case K::file_name_text: o.text(r.src.file_name_text); break;
        case K::raw_ident: {
            // An index outside the merged names writes nothing, which leaves an empty cell before
            // the tab.
            const double k = element_or_zero(r.src.raw_ident, i);
            const auto idx = static_cast<std::int64_t>(k);
            if (idx >= 0 && static_cast<std::uint64_t>(idx) < r.src.merged_names.size())
                o.text(r.src.merged_names[static_cast<std::size_t>(idx)]);
            break;
        }
        case K::flywire: {
            // Indices 0 to 2 read the first fly-wire and higher ones the second, at three floats
            // per point: index 4 at point 10 reads flywire2[31].
            const auto& v = c.index < 3 ? r.src.flywire1 : r.src.flywire2;
            if (v.empty())
                o.ch('0');
            else
                o.real(element_or_zero(v, 3 * i + c.index % 3), s);
            break;
        }
        case K::date_time:
            write_date(o, m, i);
            o.ch(' ');
            write_time(o, m, i);
            o.ch('.');
            o.millis(m.at(40, i));
            // Switches the shared stream to fixed notation after writing, so every later real in
            // this row and in later rows uses it.
            s.fixed = true;
            break;
        case K::date: write_date(o, m, i); break;
        case K::day: o.padded(m.at(17, i), 2); break;
        case K::month: o.padded(m.at(58, i), 2); break;
        case K::year: o.padded(m.at(59, i), 4); break;
        case K::time: write_time(o, m, i); break;
        case K::time_ms:
            write_time(o, m, i);
            o.ch('.');
            o.millis(m.at(40, i));
            s.fixed = true;
            break;
        case K::two_digits: o.padded(m.at(c.channel, i), 2); break;
        case K::bit: o.ch(((static_cast<std::uint32_t>(m.at(c.channel, i)) >> c.index) & 1u) ? '1' : '0'); break;
        case K::gps_fix_present: o.ch(m.at(19, i) > 0 ? '1' : '0'); break;
        // Looked up at the zero-based whole-recording point, unlike total_point, which adds 1.
        case K::gps_fix_number: o.integer(full_sync_number(r.src, r.src.split_first_point + i)); break;
        case K::gps_scaled:
            // The precision comes from the cell's index and stays in force for later cells.
            s.precision = c.index;
            o.real(m.at(c.channel, i) / c.divisor, s);
            break;
        case K::single_fix:
            if (r.single_fix_na) {
                o.text("NA");
            } else {
                s.precision = 8;
                o.real(m.at(c.channel, i) / c.divisor, s);
            }
            break;
        case K::turning_detected: o.ch(element_or_zero(r.src.turning_detected, i) != 0.0 ? '1' : '0'); break;
        case K::turning_r: o.real(element_or_zero(r.src.turning_r, i), s); break;
        case K::turning_angle: o.real(element_or_zero(r.src.turning_angle, i), s); break;
        case K::dead_reckoned:
            s.precision = 16;
            o.real(element_or_zero(r.src.dead_reckoned, 4 * i + c.index), s);
            break;
        case K::differential: {
            const auto k = static_cast<std::size_t>(c.index);
            o.real(k < r.src.differentials.size() ? element_or_zero(r.src.differentials[k], i) : 0.0, s);
            break;
        }
        case K::behaviour_value:
            // The index wraps at 10, so index 13 reads element 3.
            o.real(r.src.behaviour_values[static_cast<std::size_t>(c.index) % 10], s);
            break;
    }
    // Every cell, the last one included, ends with a tab.
    o.ch('\t');
}

SaveWriteResult write_all(Output& out, const SavePlan& plan, const SaveRowSources& sources, const SaveRowRules& rules,
                          SaveNumberStream& stream, const std::function<void(double)>& progress) {
    SaveWriteResult result;
    // Without a matrix, cells read from an empty one and no row is marked.
    static const ChannelMatrix kEmpty;
    ChannelMatrix* writable = sources.matrix;
    const ChannelMatrix& m = writable ? *writable : kEmpty;

    if (rules.header) {
        for (const auto& h : plan.headers) {
            out.text(h);
            out.text("\t");
        }
        out.text(kNewline);
    }
    if (rules.rows) {
        RowContext ctx{sources, m, stream};
        ctx.counter = sources.counter;
        // A step below 1 writes every point.
        const std::int64_t every = rules.every < 1 ? 1 : rules.every;
        const std::int64_t span = rules.end - rules.first;
        std::int64_t count = 0;
        bool have_previous_second = false;
        std::int32_t previous_second = 0;
        std::size_t listed = 0;
        for (std::int64_t i = rules.first; i < rules.end; ++i) {
            if (progress && span > 0 && (i - rules.first) % 10000 == 0)
                progress(static_cast<double>(i - rules.first) / static_cast<double>(span));
            // The point list must be ascending: listed only moves forward, points not on the list
            // are skipped, and the loop ends once the list is used up.
            if (rules.points) {
                while (listed < rules.points->size() && (*rules.points)[listed] < i) ++listed;
                if (listed == rules.points->size()) break;
                if ((*rules.points)[listed] != i) continue;
            } else if (every > 1) {
                // Writes every every-th point, so from first = 0 with a step of 3, points 2, 5 and
                // 8 are written. The step is counted before the filter, so a filtered point still
                // uses one up.
                if (++count < every) continue;
                count = 0;
            }
            if (rules.filter == SaveRowRules::Filter::marked) {
                if (m.at(86, i) == 0 && m.at(87, i) == 0) continue;
            } else if (rules.filter == SaveRowRules::Filter::not_bookmarked) {
                if (element_or_zero(rules.bookmarked, i) != 0.0) continue;
            }
            // Under any filter, every written row gets channel 46 set to 255 in the caller's
            // matrix.
            if (rules.filter != SaveRowRules::Filter::none && writable) writable->set(46, i, 255);
            if (plan.single_fix) {
                const std::int32_t second = m.at(10, i);
                // NA for a row that shares its second with the previous written row, or whose
                // channel 18 is not 4095. Only written rows update the previous second.
                ctx.single_fix_na = (have_previous_second && second == previous_second) || m.at(18, i) != 4095;
                have_previous_second = true;
                previous_second = second;
            }
            for (const auto& cell : plan.cells) write_cell(out, cell, ctx, i);
            out.room();
            out.text(kNewline);
            ++result.rows;
            if (rules.counter_counts_rows) ++ctx.counter;
            if (!out.ok()) break;
        }
    }
    // The result is ok only if every sink call, this last flush included, succeeded.
    result.ok = out.flush();
    return result;
}

}  // namespace

SaveWriteResult write_save_text(std::FILE* file, const SavePlan& plan, const SaveRowSources& sources,
                                const SaveRowRules& rules, SaveNumberStream& stream,
                                const std::function<void(double)>& progress) {
    // The sink succeeds only when fwrite takes every byte.
    Output out([file](const char* p, std::size_t n) { return std::fwrite(p, 1, n, file) == n; });
    return write_all(out, plan, sources, rules, stream, progress);
}

std::string save_text(const SavePlan& plan, const SaveRowSources& sources, const SaveRowRules& rules,
                      SaveNumberStream& stream) {
    std::string text;
    // The string sink never fails, and no progress is reported.
    Output out([&text](const char* p, std::size_t n) {
        text.append(p, n);
        return true;
    });
    write_all(out, plan, sources, rules, stream, {});
    return text;
}

}  // namespace zark
