// Live capture from a logger's serial line: the poll of the line (each tick
// of the 10 ms poll timer), the rings the live values are averaged over, the
// capture of the averaged samples into the channel matrix (stopping when the
// buffer is full, or sliding so the newest sample stays last), and the two
// filters run over the captured buffer.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "links/serial_lines.h"

namespace zark {

class ControlStore;
class SerialPort;

// Live-capture sizes: the rings hold 100 values per axis; smoothing widths
// run from 2 to 100 (3 otherwise); the median's work array holds 100 values;
// the capture buffer holds at most kLiveBufferMax data points (a 19200-baud
// line brings about 70 samples a second, so that is over 20 minutes).
constexpr int kLiveRingAxis = 100;
constexpr int kLiveSmoothingDefault = 3;
constexpr int kLiveMedianDefault = 5;
constexpr int kLiveMedianMax = 100;
constexpr std::int64_t kLiveBufferDefault = 10000;
constexpr std::int64_t kLiveBufferMax = 100000;

// What one poll did.
struct LivePollReport {
    int lines = 0;            // whole lines read
    int rejected = 0;         // of them, not sample lines
    int captured = 0;         // samples stored into the buffer
    bool timed_out = false;   // "Timeout Exception": the poll timer must stop
    bool capture_finished = false;  // the buffer filled without "Slide when full?"
    bool redraw = false;      // the 2D traces are due a redraw
};

// The six live bars: x positions of acceleration X, Y, Z and magnetometer X, Y, Z.
inline std::array<double, 6> live_bar_x{122, 122, 122, 319, 319, 319};
// The six live values shown in the read-out boxes (g and field units).
inline std::array<double, 6> live_values{};
// The status digit of the last sample line read.
inline int live_status_digit = 0;

class LiveLine {
public:
    // Bytes taken from the port in one poll at most (a 10 ms tick of 19200
    // baud brings about 20).
    static constexpr std::size_t kReadPerPoll = 1 << 16;

    // `call_serial_listen_routine`: reads the lines waiting on `port`,
    // decodes each into the rings, captures while a capture runs and shows
    // the live values. A line begun and not ended within the port's time-out
    // (silence mid-line), or a read error, is a "Timeout Exception".
    LivePollReport call_serial_listen_routine(ControlStore& c, SerialPort& port, std::int64_t now_ms);

    // Drops the bytes held (the port's input discarded, or the port closed).
    void discard(std::int64_t now_ms);
    // The read time-out (the port's; tests shorten it).
    void set_timeout_ms(int ms) { timeout_ms_ = ms; }
    const LineAssembler& assembler() const { return lines_; }

private:
    LineAssembler lines_;
    std::int64_t last_byte_ms_ = 0;
    int timeout_ms_ = 2000;
};

// An averaged sample to capture: the status digit, acceleration (g) and field.
struct LiveCaptured {
    int status = 0;
    std::array<double, 3> acc{};
    std::array<double, 3> mag{};
};

// Stores samples from `realtime_calibration_index` on and advances it. A full
// buffer stops the capture (`finished`), or with `slide` every captured row
// moves towards the start so the newest sample is last. Returns how many
// samples were stored.
int store_live_samples(std::span<const LiveCaptured> samples, bool slide, bool lock_rhs, bool& finished);

// "Capture data": starts a capture (index 0, the captured channels cleared
// over the buffer) when none runs, stops the running one otherwise. Returns
// whether a capture runs now.
bool toggle_live_capture();

// "Run smooth filter": channels 14 to 16 are the means of channels 0 to 2
// over 2h points (h = width div 2), the first and last h points 0.
void realtime_run_smooth_acc_only(ControlStore& c);
// "Run median filter": running medians of channels 49 to 51 into 0 to 2 and
// of 3 to 5 into 53 to 55.
void realtime_run_median_all_channels(ControlStore& c);

// The smoothing width from `realtime_smoothing_tb`: 3 when unreadable, below
// `minimum` or above 100 (box rewritten). The live values take a mean of at
// least 1 value; the smooth filter's window of 2 x (width div 2) needs 2.
int live_smoothing_width(ControlStore& c, int minimum);
// The median filter's width: `realtime_median_filter_tb`, 5 when unreadable,
// below 2 or above 100 (box rewritten).
int live_median_width(ControlStore& c);
// "Set buffer"'s length: `realtime_set_events_buffer_tb`, 10,000 when
// unreadable or below 1, at most kLiveBufferMax (box rewritten).
std::int64_t live_buffer_length(ControlStore& c);

}  // namespace zark
