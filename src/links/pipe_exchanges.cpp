/*
 * Carries the data-pipe exchanges with a peer over a LinkStream, using 32-bit little-endian words
 * for the handshake and counts and raw doubles for records. A sender repeats 65 until the peer
 * answers 67, then each count or header is echoed back and compared before anything depends on it.
 * A mismatch or a failed read or write ends the exchange with a result that says which.
 * DataPipeRecords builds kRecordDoubles values per point from the channel matrix and the
 * dead-reckoned track, either all at once for data_pipe_records or in chunks that the streaming
 * transmit_data_records writes as they are made.
 */
#include "links/pipe_exchanges.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/channel_catalogue.h"

namespace zark {
namespace {

// How many 65s a server sends before it gives up on a peer that reads but
// never answers 67.
constexpr int kWaitAttempts = 50;

// Lowest byte first: 0x01020304 becomes 04 03 02 01, and negative words go through their unsigned
// two's-complement form.
std::array<std::uint8_t, 4> le_word(std::int32_t w) {
    const auto u = static_cast<std::uint32_t>(w);
    return {std::uint8_t(u), std::uint8_t(u >> 8), std::uint8_t(u >> 16), std::uint8_t(u >> 24)};
}

// 65 (and one word read back) until 67 comes.
ExchangeResult await_acknowledgement(LinkStream& s, int timeout_ms) {
    // Each round writes 65 and reads one word. Any word other than 67 starts another round, and
    // any read or write failure gives no_peer at once.
    for (int i = 0; i < kWaitAttempts; ++i) {
        std::int32_t reply = 0;
        if (!write_word(s, kPipeWait, timeout_ms) || !read_word(s, reply, timeout_ms)) return ExchangeResult::no_peer;
        if (reply == kPipeAcknowledge) return ExchangeResult::sent;
    }
    return ExchangeResult::no_peer;
}

}  // namespace

std::string client_pipe_name(int client) { return std::string(kDataPipeName) + std::to_string(client); }

bool write_word(LinkStream& s, std::int32_t w, int timeout_ms) { return s.write_all(le_word(w), timeout_ms); }

// Assembles the four bytes lowest first, the inverse of le_word; w is left as it was if the read
// fails.
bool read_word(LinkStream& s, std::int32_t& w, int timeout_ms) {
    std::array<std::uint8_t, 4> b{};
    if (!s.read_exact(b, timeout_ms)) return false;
    w = static_cast<std::int32_t>(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                                  std::uint32_t(b[3]) << 24);
    return true;
}

ExchangeResult transmit_view_limits(LinkStream& s, bool& acknowledged, std::array<std::int32_t, 2> limits,
                                    int timeout_ms) {
    // The handshake is skipped while a previous call left acknowledged set. A full send or a
    // mismatch clears the flag, so only a failure after the handshake carries it over to the next
    // call.
    if (!acknowledged) {
        const ExchangeResult r = await_acknowledgement(s, timeout_ms);
        if (r != ExchangeResult::sent) return r;
        acknowledged = true;
    }
    std::int32_t echo = 0;
    if (!write_word(s, kViewLimitWords, timeout_ms) || !read_word(s, echo, timeout_ms)) return ExchangeResult::failed;
    // The peer must echo the count back; the sender then repeats it before the two limits, which
    // matches what receive_view_limits reads.
    if (echo != kViewLimitWords) {
        acknowledged = false;
        return ExchangeResult::mismatch;
    }
    if (!write_word(s, echo, timeout_ms) || !write_word(s, limits[0], timeout_ms) ||
        !write_word(s, limits[1], timeout_ms))
        return ExchangeResult::failed;
    acknowledged = false;
    return ExchangeResult::sent;
}

ReceivedLimits receive_view_limits(LinkStream& s, int timeout_ms) {
    ReceivedLimits r;
    std::int32_t n = 0, ack = 0;
    // Failures before the count is checked return r with its result as constructed.
    if (!write_word(s, kPipeAcknowledge, timeout_ms) || !read_word(s, n, timeout_ms)) return r;
    // The count sizes what is read next: only the two extremes are ever sent.
    if (n < 1 || n > kViewLimitWords) {
        r.result = ExchangeResult::mismatch;
        return r;
    }
    if (!write_word(s, n, timeout_ms) || !read_word(s, ack, timeout_ms)) return r;
    if (ack != n) {
        r.result = ExchangeResult::mismatch;
        return r;
    }
    // The limits are sized from the checked count, so at most kViewLimitWords words are read. A
    // failed read partway returns them partly filled, with the result unchanged.
    r.limits.resize(static_cast<std::size_t>(n));
    for (std::int32_t& w : r.limits)
        if (!read_word(s, w, timeout_ms)) return r;
    r.result = ExchangeResult::sent;
    return r;
}

std::pair<std::int64_t, std::int64_t> adopted_extremes(std::int32_t left, std::int32_t right,
                                                       std::int64_t target_events) {
    // Left is capped at two below target_events and right at one below, and both are then kept at
    // least 0. With 100 events, 150 and 150 become 98 and 99; with 1 event both become 0.
    const std::int64_t l = left < target_events - 1 ? left : target_events - 2;
    const std::int64_t r = right < target_events - 1 ? right : target_events - 1;
    return {std::max<std::int64_t>(0, l), std::max<std::int64_t>(0, r)};
}

void fill_missing_ends(std::span<double> values) {
    // kNoPosition marks a missing value. Only the leading and trailing runs are filled, gaps in
    // the middle stay missing, and an all-missing span is untouched.
    const auto there = [](double v) { return v != kNoPosition; };
    const auto first = std::find_if(values.begin(), values.end(), there);
    if (first == values.end()) return;
    const auto last = std::find_if(values.rbegin(), values.rend(), there);
    std::fill(values.begin(), first, *first);
    // Filling through reverse iterators covers the tail after the last present value: with x
    // missing, x, 5, x, 7, x becomes 5, 5, x, 7, 7.
    std::fill(values.rbegin(), last, *last);
}

namespace {
// The dead-reckoned value of `field` (0 latitude, 1 longitude, 2 altitude) at point i, or 999.
double dead_reckoned(const DataPipeSource& src, int field, std::int64_t i) {
    static constexpr int kOffset[3] = {1, 0, 2};  // the array holds longitude, latitude, altitude, flag
    // Each point takes four doubles, so the latitude of point 2 is at index 9; an index past the
    // array's end reads as missing.
    const auto at = static_cast<std::size_t>(i) * 4 + static_cast<std::size_t>(kOffset[field]);
    return i >= 0 && at < src.dead_reckoned.size() ? src.dead_reckoned[at] : kNoPosition;
}
}  // namespace

DataPipeRecords::DataPipeRecords(const DataPipeSource& src, std::int64_t first, std::int64_t last) : src_(src) {
    first_ = std::max<std::int64_t>(first, 0);
    // end_ is one past the last point, clamped to the matrix; a last below first gives an empty
    // range.
    end_ = std::max(first_, std::min<std::int64_t>(last, src.matrix->points() - 1) + 1);
    at_ = first_;
    for (int f = 0; f < 3; ++f) {
        // Each field's first and last present points in the range are found once here, so next
        // need not rescan. A field with none leaves next reading point i itself, which is missing.
        for (std::int64_t i = first_; i < end_ && valid_first_[f] < 0; ++i)
            if (dead_reckoned(src_, f, i) != kNoPosition) valid_first_[f] = i;
        for (std::int64_t i = end_ - 1; i >= first_ && valid_last_[f] < 0; --i)
            if (dead_reckoned(src_, f, i) != kNoPosition) valid_last_[f] = i;
    }
}

std::size_t DataPipeRecords::next(std::span<double> out) {
    const ChannelMatrix& m = *src_.matrix;
    // At most as many whole records as out can hold are written; a partial tail of out is left
    // unwritten.
    const std::int64_t n = std::min<std::int64_t>(end_ - at_, static_cast<std::int64_t>(out.size() / kRecordDoubles));
    const std::int32_t* pitch = m.row(ch::pitch_smoothed);
    const std::int32_t* roll = m.row(ch::roll_smoothed);
    const std::int32_t* heading = m.row(ch::heading_smoothed);
    const std::int32_t* vedba = m.row(ch::vedba);
    const std::int32_t* temperature = m.row(ch::temperature);
    const std::int32_t* pressure = m.row(ch::pressure);
    const std::int32_t* marked = m.row(ch::marked_events);
    for (std::int64_t k = 0; k < n; ++k) {
        const std::int64_t i = at_ + k;
        double* row = out.data() + k * kRecordDoubles;
        for (int f = 0; f < 3; ++f) {
            // Before the first value and after the last the nearest one is repeated.
            const std::int64_t from = valid_first_[f] < 0 ? i : std::clamp(i, valid_first_[f], valid_last_[f]);
            row[f] = dead_reckoned(src_, f, from);
        }
        // Channel counts become record units by fixed divisors: 500 for pitch and roll, 4096 for
        // heading and vedba, 10,000 for temperature and 1,000,000 for pressure.
        row[3] = pitch[i] / 500.0;
        row[4] = roll[i] / 500.0;
        row[5] = heading[i] / 4096.0;
        row[6] = vedba[i] / 4096.0;
        row[7] = temperature[i] / 10000.0;
        row[8] = pressure[i] / 1000000.0;
        // Column 9 takes the second differential when it covers i. When that array is empty the
        // marked-events channel is used instead, and points past a shorter array get 0.
        row[9] = static_cast<std::size_t>(i) < src_.second_differential.size()
                     ? src_.second_differential[static_cast<std::size_t>(i)]
                     : (src_.second_differential.empty() ? marked[i] : 0.0);
    }
    at_ += n;
    // Returns the doubles written, which is 0 once the range is used up; that 0 ends the streaming
    // loop below.
    return static_cast<std::size_t>(n) * kRecordDoubles;
}

std::vector<double> data_pipe_records(const DataPipeSource& src, std::int64_t first, std::int64_t last) {
    DataPipeRecords records(src, first, last);
    std::vector<double> r(static_cast<std::size_t>(records.points()) * kRecordDoubles);
    records.next(r);
    return r;
}

namespace {
// The exchange up to the records: 65 until 67, the header, C read and echoed.
ExchangeResult data_pipe_header(LinkStream& s, const DataPipeHeader& h, int timeout_ms) {
    // Only after 67 is the 16-byte header sent, as four little-endian words in one write. The peer
    // must then echo the count, which is written back to confirm it.
    const ExchangeResult ack = await_acknowledgement(s, timeout_ms);
    if (ack != ExchangeResult::sent) return ack;
    std::array<std::uint8_t, 16> header{};
    const std::int32_t words[4] = {h.count, h.left_white_line, h.differentials, h.white_line_only};
    for (int k = 0; k < 4; ++k) {
        const auto w = le_word(words[k]);
        std::copy(w.begin(), w.end(), header.begin() + 4 * k);
    }
    if (!s.write_all(header, timeout_ms)) return ExchangeResult::failed;
    std::int32_t echo = 0;
    if (!read_word(s, echo, timeout_ms)) return ExchangeResult::failed;
    if (echo != h.count) return ExchangeResult::mismatch;
    return write_word(s, echo, timeout_ms) ? ExchangeResult::sent : ExchangeResult::failed;
}

bool write_doubles(LinkStream& s, std::span<const double> values, int timeout_ms) {
    // The doubles are sent as their in-memory bytes, so the build is limited to little-endian
    // machines.
    static_assert(std::endian::native == std::endian::little, "records are sent in the machine's byte order");
    return s.write_all({reinterpret_cast<const std::uint8_t*>(values.data()), values.size() * sizeof(double)},
                       timeout_ms);
}
}  // namespace

ExchangeResult transmit_data_records(LinkStream& s, const DataPipeHeader& h, std::span<const double> records,
                                     int timeout_ms) {
    const ExchangeResult r = data_pipe_header(s, h, timeout_ms);
    if (r != ExchangeResult::sent) return r;
    // White-line-only sends one zeroed record in place of the data.
    const std::array<double, kRecordDoubles> empty{};
    return write_doubles(s, h.white_line_only ? std::span<const double>(empty) : records, timeout_ms)
               ? ExchangeResult::sent
               : ExchangeResult::failed;
}

ExchangeResult transmit_data_records(LinkStream& s, const DataPipeHeader& h, DataPipeRecords& records,
                                     int timeout_ms) {
    const ExchangeResult r = data_pipe_header(s, h, timeout_ms);
    if (r != ExchangeResult::sent) return r;
    if (h.white_line_only) {
        const std::array<double, kRecordDoubles> empty{};
        return write_doubles(s, empty, timeout_ms) ? ExchangeResult::sent : ExchangeResult::failed;
    }
    // Records are built and sent 4,096 points at a time, so the whole range is never held in
    // memory at once.
    std::vector<double> chunk(4096 * kRecordDoubles);
    for (std::size_t n; (n = records.next(chunk)) > 0;)
        if (!write_doubles(s, {chunk.data(), n}, timeout_ms)) return ExchangeResult::failed;
    return ExchangeResult::sent;
}

std::array<std::uint8_t, 2> marked_event_message(int value) {
    // Sends one ASCII digit and a terminating zero byte; values outside 0 to 9 are clamped, so 12
    // sends '9'.
    return {static_cast<std::uint8_t>('0' + std::clamp(value, 0, 9)), 0};
}

}  // namespace zark
