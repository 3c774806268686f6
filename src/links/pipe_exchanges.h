// The exchanges on the links between instances: the view-sync exchange that
// hands the 2D view's extremes to a follower, the data pipe that streams the
// range's points as records of ten doubles, and the Marked Events stream.
// Words are 32-bit little-endian integers, records 64-bit little-endian
// doubles. Each exchange reads exactly the lengths it expects, within a
// time-out, and ends on anything unexpected without sending more.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/channel_matrix.h"
#include "platform/local_links.h"

namespace zark {

inline constexpr std::int32_t kPipeWait = 65;         // "are you there?"
inline constexpr std::int32_t kPipeAcknowledge = 67;  // "here"
inline constexpr std::int32_t kViewLimitWords = 2;    // the left and right extremes
inline constexpr int kRecordDoubles = 10;
inline constexpr int kDataPipeMinimumPoints = 11;     // ranges of 10 points or fewer are not sent
inline constexpr double kNoPosition = 999.0;          // a dead-reckoned value that is not there

inline constexpr const char* kPrimaryPipeName = "PRIMARYNAMEDPIPE";
inline constexpr const char* kDataPipeName = "MYNAMEDPIPE";
std::string client_pipe_name(int client);  // "MYNAMEDPIPE1" … "MYNAMEDPIPE4"

bool write_word(LinkStream& s, std::int32_t w, int timeout_ms);
bool read_word(LinkStream& s, std::int32_t& w, int timeout_ms);

enum class ExchangeResult {
    sent,      // the whole exchange went through
    no_peer,   // the peer never acknowledged (or was not there)
    mismatch,  // an echo differed: nothing more was sent
    failed,    // the link broke
};

// Server side of the view-sync exchange (`transmit_data`): 65 until 67 comes
// back (unless `acknowledged` says the last exchange ended with it), N = 2,
// the echo checked and sent back, then the two limits. `acknowledged` is
// cleared after the limits were sent.
ExchangeResult transmit_view_limits(LinkStream& s, bool& acknowledged, std::array<std::int32_t, 2> limits,
                                    int timeout_ms);

// Client side, once the reader saw 65: 67, N read and echoed, the
// acknowledgement read, N limit words read. A count other than 1 … 2 is
// refused (nothing more is read).
struct ReceivedLimits {
    ExchangeResult result = ExchangeResult::failed;
    std::vector<std::int32_t> limits;
};
ReceivedLimits receive_view_limits(LinkStream& s, int timeout_ms);

// The extremes a follower adopts from received limits, kept inside the split
// of `target_events` points: left below T − 1 or T − 2, right below T − 1 or T − 1.
std::pair<std::int64_t, std::int64_t> adopted_extremes(std::int32_t left, std::int32_t right, std::int64_t target_events);

// Replaces the no-value mark at the start and end of `values` by the first
// and last values that are there: [999, 999, a, b, 999] gives [a, a, a, b, b].
// All 999 stays all 999.
void fill_missing_ends(std::span<double> values);

// What the data pipe sends for the points first … last (inclusive).
struct DataPipeSource {
    const ChannelMatrix* matrix = nullptr;
    // Dead-reckoned longitude, latitude, altitude and flag per data point of
    // the split (empty: no track, fields 0 to 2 stay 999).
    std::span<const double> dead_reckoned;
    // The second differential channel's row (empty: the Marked Event is sent).
    std::span<const float> second_differential;
};
// The records of the points first … last (inclusive), made a chunk at a time.
class DataPipeRecords {
public:
    DataPipeRecords(const DataPipeSource& src, std::int64_t first, std::int64_t last);
    std::int64_t points() const { return end_ - first_; }
    // Fills `out` with the next whole records (10 doubles each); the number of doubles written.
    std::size_t next(std::span<double> out);

private:
    DataPipeSource src_;
    std::int64_t first_ = 0, end_ = 0, at_ = 0;
    // Per dead-reckoned field (latitude, longitude, altitude): the first and
    // last points of the range that have a value (−1: none).
    std::array<std::int64_t, 3> valid_first_{-1, -1, -1}, valid_last_{-1, -1, -1};
};
std::vector<double> data_pipe_records(const DataPipeSource& src, std::int64_t first, std::int64_t last);

struct DataPipeHeader {
    std::int32_t count = 0;             // C
    std::int32_t left_white_line = 0;   // values_slider_value
    std::int32_t differentials = 0;     // 1 when the differential list has items
    std::int32_t white_line_only = 0;   // values_slider_change
};
// The data-pipe exchange: 65 until 67, the header, C read back and echoed,
// then the records (C × 80 bytes, or one zero record when only the white line moved).
ExchangeResult transmit_data_records(LinkStream& s, const DataPipeHeader& h, std::span<const double> records,
                                     int timeout_ms);
// The same, with the records made and sent a chunk at a time.
ExchangeResult transmit_data_records(LinkStream& s, const DataPipeHeader& h, DataPipeRecords& records,
                                     int timeout_ms);

// The Marked Events stream's message: the digit of the value, then a zero byte.
std::array<std::uint8_t, 2> marked_event_message(int value);

}  // namespace zark
