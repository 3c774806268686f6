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

std::array<std::uint8_t, 4> le_word(std::int32_t w) {
    const auto u = static_cast<std::uint32_t>(w);
    return {std::uint8_t(u), std::uint8_t(u >> 8), std::uint8_t(u >> 16), std::uint8_t(u >> 24)};
}

// 65 (and one word read back) until 67 comes.
ExchangeResult await_acknowledgement(LinkStream& s, int timeout_ms) {
    for (int i = 0; i < kWaitAttempts; ++i) {
        std::int32_t reply = 0;
        if (!write_word(s, kPipeWait, timeout_ms) || !read_word(s, reply, timeout_ms)) return ExchangeResult::no_peer;
        if (reply == kPipeAcknowledge) return ExchangeResult::sent;
    }
    return ExchangeResult::no_peer;
}

double channel_value(const ChannelMatrix& m, int channel, std::int64_t i, double divisor) {
    return m.at(channel, i) / divisor;
}

}  // namespace

std::string client_pipe_name(int client) { return std::string(kDataPipeName) + std::to_string(client); }

bool write_word(LinkStream& s, std::int32_t w, int timeout_ms) { return s.write_all(le_word(w), timeout_ms); }

bool read_word(LinkStream& s, std::int32_t& w, int timeout_ms) {
    std::array<std::uint8_t, 4> b{};
    if (!s.read_exact(b, timeout_ms)) return false;
    w = static_cast<std::int32_t>(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                                  std::uint32_t(b[3]) << 24);
    return true;
}

ExchangeResult transmit_view_limits(LinkStream& s, bool& acknowledged, std::array<std::int32_t, 2> limits,
                                    int timeout_ms) {
    if (!acknowledged) {
        const ExchangeResult r = await_acknowledgement(s, timeout_ms);
        if (r != ExchangeResult::sent) return r;
        acknowledged = true;
    }
    std::int32_t echo = 0;
    if (!write_word(s, kViewLimitWords, timeout_ms) || !read_word(s, echo, timeout_ms)) return ExchangeResult::failed;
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
    r.limits.resize(static_cast<std::size_t>(n));
    for (std::int32_t& w : r.limits)
        if (!read_word(s, w, timeout_ms)) return r;
    r.result = ExchangeResult::sent;
    return r;
}

std::pair<std::int64_t, std::int64_t> adopted_extremes(std::int32_t left, std::int32_t right,
                                                       std::int64_t target_events) {
    const std::int64_t l = left < target_events - 1 ? left : target_events - 2;
    const std::int64_t r = right < target_events - 1 ? right : target_events - 1;
    return {std::max<std::int64_t>(0, l), std::max<std::int64_t>(0, r)};
}

void fill_missing_ends(std::span<double> values) {
    const auto there = [](double v) { return v != kNoPosition; };
    const auto first = std::find_if(values.begin(), values.end(), there);
    if (first == values.end()) return;
    const auto last = std::find_if(values.rbegin(), values.rend(), there);
    std::fill(values.begin(), first, *first);
    std::fill(values.rbegin(), last, *last);
}

std::vector<double> data_pipe_records(const DataPipeSource& src, std::int64_t first, std::int64_t last) {
    const ChannelMatrix& m = *src.matrix;
    first = std::max<std::int64_t>(first, 0);
    last = std::min<std::int64_t>(last, m.points() - 1);
    if (last < first) return {};
    const auto n = static_cast<std::size_t>(last - first + 1);
    std::vector<double> lat(n, kNoPosition), lon(n, kNoPosition), alt(n, kNoPosition);
    const std::size_t dr_points = src.dead_reckoned.size() / 4;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = static_cast<std::size_t>(first) + k;
        if (i >= dr_points) break;
        lon[k] = src.dead_reckoned[4 * i];
        lat[k] = src.dead_reckoned[4 * i + 1];
        alt[k] = src.dead_reckoned[4 * i + 2];
    }
    fill_missing_ends(lat);
    fill_missing_ends(lon);
    fill_missing_ends(alt);
    std::vector<double> r(n * kRecordDoubles);
    for (std::size_t k = 0; k < n; ++k) {
        const std::int64_t i = first + static_cast<std::int64_t>(k);
        double* row = r.data() + k * kRecordDoubles;
        row[0] = lat[k];
        row[1] = lon[k];
        row[2] = alt[k];
        row[3] = channel_value(m, ch::pitch_smoothed, i, 500);
        row[4] = channel_value(m, ch::roll_smoothed, i, 500);
        row[5] = channel_value(m, ch::heading_smoothed, i, 4096);
        row[6] = channel_value(m, ch::vedba, i, 4096);
        row[7] = channel_value(m, ch::temperature, i, 10000);
        row[8] = channel_value(m, ch::pressure, i, 1000000);
        row[9] = static_cast<std::size_t>(i) < src.second_differential.size()
                     ? src.second_differential[static_cast<std::size_t>(i)]
                     : (src.second_differential.empty() ? m.at(ch::marked_events, i) : 0.0);
    }
    return r;
}

ExchangeResult transmit_data_records(LinkStream& s, const DataPipeHeader& h, std::span<const double> records,
                                     int timeout_ms) {
    const ExchangeResult ack = await_acknowledgement(s, timeout_ms);
    if (ack != ExchangeResult::sent) return ack;
    for (std::int32_t w : {h.count, h.left_white_line, h.differentials, h.white_line_only})
        if (!write_word(s, w, timeout_ms)) return ExchangeResult::failed;
    std::int32_t echo = 0;
    if (!read_word(s, echo, timeout_ms)) return ExchangeResult::failed;
    if (echo != h.count) return ExchangeResult::mismatch;
    if (!write_word(s, echo, timeout_ms)) return ExchangeResult::failed;
    static_assert(std::endian::native == std::endian::little, "records are sent in the machine's byte order");
    std::vector<std::uint8_t> bytes;
    if (h.white_line_only) {
        bytes.assign(kRecordDoubles * sizeof(double), 0);
    } else {
        bytes.resize(records.size() * sizeof(double));
        std::memcpy(bytes.data(), records.data(), bytes.size());
    }
    return s.write_all(bytes, timeout_ms) ? ExchangeResult::sent : ExchangeResult::failed;
}

std::array<std::uint8_t, 2> marked_event_message(int value) {
    return {static_cast<std::uint8_t>('0' + std::clamp(value, 0, 9)), 0};
}

}  // namespace zark
