/*
 * Polls a logger's serial line, turns its sample lines into live read-outs and a captured buffer
 * in graph_data, and later filters that buffer. Each call_serial_listen_routine reads the option
 * boxes and feeds the port's bytes to the line assembler. It writes each decoded sample into the
 * acc and mag rings at the shared slot realtime_average_position_counter and averages the first n
 * entries. While a capture runs, the poll's averages are gathered and passed once to
 * store_live_samples, which writes them from realtime_calibration_index on. toggle_live_capture
 * starts a capture by clearing the captured rows, and the two filters rewrite captured channels
 * over the first events_per_file points.
 */
#include "links/live_capture.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <cstring>
#include <vector>

#include "core/channel_catalogue.h"
#include "core/channel_matrix.h"
#include "core/control_store.h"
#include "core/notifications.h"
#include "core/state.h"
#include "core/text_number.h"
#include "links/state.h"
#include "orientation/heading.h"
#include "orientation/state.h"
#include "platform/serial_port.h"

namespace zark {
namespace {

// The channels a capture writes, cleared when it starts and moved when it slides.
constexpr int kCapturedChannels[] = {ch::acc_x,          ch::acc_y,          ch::acc_z,          ch::mag_x,
                                     ch::mag_y,          ch::mag_z,          ch::temperature,    ch::acc_smoothed_x,
                                     ch::acc_smoothed_y, ch::acc_smoothed_z, ch::acc_decoded_x,  ch::acc_decoded_y,
                                     ch::acc_decoded_z,  ch::mag_median_x,   ch::mag_median_y,   ch::mag_median_z,
                                     ch::mag_vector_sum, ch::acc_vector_sum_smoothed};

// Reads a number box through read_box_number (default 0, range plus or minus 1e9) and writes the
// text it returns back into the box.
double box_double(ControlStore& c, std::string_view name) {
    const BoxNumber b = read_box_number(c.text(name), 0.0, -1e9, 1e9);
    c.set_text(name, b.text);
    return b.value;
}

// The integer form, bounded to the int32 range short of its minimum; the box is rewritten the same
// way.
std::int32_t box_int(ControlStore& c, std::string_view name) {
    const BoxInteger b = read_box_integer(c.text(name), 0, -2147483647, 2147483647);
    c.set_text(name, b.text);
    return static_cast<std::int32_t>(b.value);
}

// A width in [minimum, 100], else `fallback`; the box shows the width used.
int box_width(ControlStore& c, std::string_view name, int minimum, int fallback) {
    // Unreadable text and values outside [minimum, 100] both give fallback, so 150 with fallback 3
    // writes 3 back.
    const auto v = parse_integer(c.text(name));
    const int w = v && *v >= minimum && *v <= 100 ? static_cast<int>(*v) : fallback;
    c.set_text(name, std::to_string(w));
    return w;
}

// The buffer length in points: the Set buffer value, never below 0 nor above the matrix's points,
// so a shorter matrix caps the capture.
std::int64_t buffer_points() {
    return std::min<std::int64_t>(std::max(realtime_set_events_buffer_tb_val, 0), graph_data.points());
}

std::int32_t counts(double v) { return static_cast<std::int32_t>(v * 4096.0); }

// Three decimals with a point whatever the user's locale.
std::string fixed3(double v) {
    char text[32];
    // std::to_chars ignores the locale; 32 characters easily hold the live values, which are
    // clamped to [-1, 1].
    const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 3);
    return std::string(text, r.ptr);
}

void ensure_rings() {
    // The rings are indexed as p + 100 * axis, so each needs 3 x kLiveRingAxis entries; new
    // entries start at 0, so the first means of a run include zeros.
    if (realtime_acc.size() < 3 * kLiveRingAxis) realtime_acc.resize(3 * kLiveRingAxis, 0.0);
    if (realtime_mag.size() < 3 * kLiveRingAxis) realtime_mag.resize(3 * kLiveRingAxis, 0.0);
}

// Tells listeners that the acc, mag and orientation channel groups changed, then asks for one
// redraw.
void announce_live_channels() {
    for (ChannelGroup g : {ChannelGroup::acc, ChannelGroup::mag, ChannelGroup::orientation})
        notifications().announce({Notice::group_channels_changed, static_cast<int>(g)});
    notifications().announce(Notice::redraw_wanted);
}

}  // namespace

int live_smoothing_width(ControlStore& c, int minimum) {
    return box_width(c, "realtime_smoothing_tb", minimum, kLiveSmoothingDefault);
}

int live_median_width(ControlStore& c) { return box_width(c, "realtime_median_filter_tb", 2, kLiveMedianDefault); }

std::int64_t live_buffer_length(ControlStore& c) {
    const auto v = parse_integer(c.text("realtime_set_events_buffer_tb"));
    const std::int64_t n = v && *v >= 1 ? std::min(*v, kLiveBufferMax) : kLiveBufferDefault;
    c.set_text("realtime_set_events_buffer_tb", std::to_string(n));
    return n;
}

void LiveLine::discard(std::int64_t now_ms) {
    lines_.clear();
    last_byte_ms_ = now_ms;
}

LivePollReport LiveLine::call_serial_listen_routine(ControlStore& c, SerialPort& port, std::int64_t now_ms) {
    LivePollReport report;
    servicing_serial_port = 1;
    ensure_rings();
    // The width is read on every poll, so a change in the box takes effect from the next line.
    const int n = live_smoothing_width(c, 1);
    const std::array<double, 3> correction{box_double(c, "serial_live_acccorx_tb"),
                                           box_double(c, "serial_live_acccory_tb"),
                                           box_double(c, "serial_live_acccorz_tb")};
    // The magnetometer offsets are kept in the shared magxoff to magzoff for store_live_sample's
    // field sum, and scaled to field units here for the bars.
    magxoff = box_int(c, "serial_live_magcorx_tb");
    magyoff = box_int(c, "serial_live_magcory_tb");
    magzoff = box_int(c, "serial_live_magcorz_tb");
    const std::array<double, 3> offset{magxoff / 4096.0, magyoff / 4096.0, magzoff / 4096.0};
    const bool brevanta = c.checked("wireless_brevanta_cb");
    wireless_brevanta_cb_val = brevanta;
    const bool visuals = c.checked("wireless_update_visuals_cb");
    const bool slide = c.checked("realtime_wireless_slide_cb");
    const bool lock_rhs = c.checked("lock_rhs_white_line_cb");
    const auto every = parse_integer(c.text("realtime_graphs_update_tb"));
    // A redraw is due after every graphs_every captured samples: 1 to 1,000,000, else 5.
    const int graphs_every = every && *every >= 1 && *every <= 1000000 ? static_cast<int>(*every) : 5;

    // The boxes above are read and rewritten before this check, so they are normalised even when
    // the port is closed.
    if (!port.is_open()) {
        c.set_text("serial_received_realtime", "Port not opened");
        servicing_serial_port = 0;
        return report;
    }
    std::string bytes;
    // A failed read and a line left unfinished for longer than timeout_ms_ both count as
    // time-outs; an empty read with nothing pending just lets the poll go on with no lines.
    if (!port.read_available(bytes, kReadPerPoll)) {
        report.timed_out = true;
    } else if (!bytes.empty()) {
        last_byte_ms_ = now_ms;
        lines_.feed(bytes);
    } else if (lines_.pending() > 0 && now_ms - last_byte_ms_ > timeout_ms_) {
        // A line begun and silence since: the line read has timed out.
        report.timed_out = true;
    }
    if (report.timed_out) {
        // A time-out unticks the listen box and drops whatever the assembler holds. It then
        // returns before any line is decoded.
        ++serial_realtime_exception_counter;
        serial_listen_realtime_val = 0;
        c.set_checked("serial_listen_realtime", false);
        c.set_text("serial_received_realtime", "Timeout Exception");
        lines_.clear();
        servicing_serial_port = 0;
        return report;
    }

    std::string line;
    std::vector<LiveCaptured> batch;  // the samples of this poll to capture
    int& p = realtime_average_position_counter;
    while (lines_.next_line(line)) {
        ++report.lines;
        c.set_text("serial_received_realtime", line);
        const std::optional<LiveSample> s = decode_live_line(line, brevanta);
        if (!s) {
            ++report.rejected;
            continue;
        }
        // Resets the shared ring slot when a smaller width leaves it out of range, so p = 7 gives
        // 0 after the width drops to 5.
        if (p < 0 || p >= n) p = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            // The accelerometer correction is subtracted only from samples flagged acc_corrected;
            // the magnetometer values go in unchanged.
            realtime_acc[p + 100 * k] = s->acc[k] - (s->acc_corrected ? correction[k] : 0.0);
            realtime_mag[p + 100 * k] = s->mag[k];
        }
        live_status_digit = s->status;
        // The live values: the means of the first n ring entries of each axis.
        std::array<double, 3> acc{}, mag{};
        for (std::size_t k = 0; k < 3; ++k) {
            // The mean runs over the first n slots: with n = 3 and p cycling 0, 1, 2, this is the
            // last three samples once three have arrived.
            for (int j = 0; j < n; ++j) {
                acc[k] += realtime_acc[j + 100 * k];
                mag[k] += realtime_mag[j + 100 * k];
            }
            acc[k] /= n;
            mag[k] /= n;
        }
        if (realtime_calibration_running) {
            // Each line's average is queued rather than stored, so store_live_samples moves the
            // rows at most once per poll when sliding.
            batch.push_back({s->status, acc, mag});
            if (++realtime_2d_update_counter >= graphs_every) {
                realtime_2d_update_counter = 0;
                redraw_screen = true;
                report.redraw = true;
            }
        }
        if (visuals) {
            for (std::size_t k = 0; k < 3; ++k) {
                // Values are clamped to [-1, 1] so a bar stays within 31 pixels of its centre. Mag
                // bars are shifted by the offset in field units: mag 0.5 with offset 0.25 puts the
                // bar at 319 + 7.75.
                live_values[k] = std::clamp(acc[k], -1.0, 1.0);
                live_values[3 + k] = std::clamp(mag[k], -1.0, 1.0);
                live_bar_x[k] = 122 + 31 * live_values[k];
                live_bar_x[3 + k] = 319 + 31 * (live_values[3 + k] - offset[k]);
            }
            static constexpr const char* kBoxes[] = {"serial_live_accx_tb", "serial_live_accy_tb",
                                                     "serial_live_accz_tb", "serial_live_magx_tb",
                                                     "serial_live_magy_tb", "serial_live_magz_tb"};
            for (std::size_t k = 0; k < 6; ++k) c.set_text(kBoxes[k], fixed3(live_values[k]));
        }
        // Advances the ring slot for the next line, wrapping at n.
        p = (p + 1) % n;
    }
    if (!batch.empty()) report.captured = store_live_samples(batch, slide, lock_rhs, report.capture_finished);
    // The heading is recomputed once per poll that read any line, not once per line.
    if (report.lines > 0 && realtime_wireless && graph_data.points() > 0) calculate_magnetic_heading();
    // The traces of the captured channels follow at the redraw's pace.
    if (report.redraw || report.capture_finished) announce_live_channels();
    servicing_serial_port = 0;
    return report;
}

namespace {

// One averaged sample into point i of the buffer.
void store_live_sample(std::int64_t i, const LiveCaptured& s) {
    // The status digit goes into the temperature channel, scaled by 100.
    graph_data.set(ch::temperature, i, s.status * 100);
    for (int k = 0; k < 3; ++k) {
        const std::int32_t a = counts(s.acc[static_cast<std::size_t>(k)]);
        graph_data.set(ch::acc_x + k, i, a);
        graph_data.set(ch::acc_smoothed_x + k, i, a);
        graph_data.set(ch::acc_decoded_x + k, i, a);
        const std::int32_t m = counts(s.mag[static_cast<std::size_t>(k)]);
        graph_data.set(ch::mag_x + k, i, m);
        graph_data.set(ch::mag_median_x + k, i, m);
    }
    // The smoothed vector sum is taken from the truncated counts just stored, converted back to g;
    // 0, 0, 1 g gives counts(1.0) = 4096.
    const double ax = graph_data.at(ch::acc_smoothed_x, i) / 4096.0, ay = graph_data.at(ch::acc_smoothed_y, i) / 4096.0,
                 az = graph_data.at(ch::acc_smoothed_z, i) / 4096.0;
    graph_data.set(ch::acc_vector_sum_smoothed, i, counts(std::sqrt(ax * ax + ay * ay + az * az)));
    // The field sum is in raw counts after the box offsets, truncated, with no 4096 scaling.
    const double mx = graph_data.at(ch::mag_x, i) - magxoff, my = graph_data.at(ch::mag_y, i) - magyoff,
                 mz = graph_data.at(ch::mag_z, i) - magzoff;
    graph_data.set(ch::mag_vector_sum, i, static_cast<std::int32_t>(std::sqrt(mx * mx + my * my + mz * mz)));
}

}  // namespace

int store_live_samples(std::span<const LiveCaptured> samples, bool slide, bool lock_rhs, bool& finished) {
    finished = false;
    // A zero-length buffer ends the capture at once with nothing stored.
    const std::int64_t buffer = buffer_points();
    if (buffer < 1) {
        realtime_calibration_running = false;
        finished = true;
        return 0;
    }
    // The index is clamped to [0, buffer] because the buffer may have shrunk since the last poll.
    std::int64_t index = std::clamp<std::int64_t>(realtime_calibration_index, 0, buffer);
    std::int64_t count = static_cast<std::int64_t>(samples.size());
    if (slide) {
        // Only the newest `buffer` samples can stay; the rows move once for all
        // the samples of this poll that do not fit, which is what moving one
        // point per sample would leave.
        if (count > buffer) {
            samples = samples.subspan(static_cast<std::size_t>(count - buffer));
            count = buffer;
        }
        // With buffer 10, index 8 and 5 samples, overflow is 3: each captured row moves left 3
        // points, index becomes 5, and the samples fill points 5 to 9.
        const std::int64_t overflow = index + count - buffer;
        if (overflow > 0) {
            for (int channel : kCapturedChannels) {
                std::int32_t* row = graph_data.row(channel);
                // When overflow equals the buffer every point is overwritten, so nothing is moved.
                if (row && overflow < buffer)
                    std::memmove(row, row + overflow, static_cast<std::size_t>(buffer - overflow) * sizeof(std::int32_t));
            }
            index -= overflow;
        }
    } else {
        // Without sliding, samples beyond the buffer's end are dropped: at index 8 of 10, 2 of 5
        // samples are kept.
        count = std::min(count, buffer - index);
    }
    for (std::int64_t k = 0; k < count; ++k) store_live_sample(index + k, samples[static_cast<std::size_t>(k)]);
    index += count;
    realtime_calibration_index = static_cast<int>(index);
    if (count > 0) {
        // The window's right end follows the newest sample; locked, so does the right white line.
        Right_extreme_value = std::max<std::int64_t>(index - 1, Left_extreme_value + 1);
        if (lock_rhs) values2_slider_value = index - 1 - Left_extreme_value;
    }
    // A sliding capture never finishes by itself; only toggling or a zero buffer stops it.
    if (index >= buffer && !slide) {
        realtime_calibration_running = false;
        finished = true;
    }
    return static_cast<int>(count);
}

bool toggle_live_capture() {
    if (realtime_calibration_running) {
        realtime_calibration_running = false;
        return false;
    }
    // Only the first buffer points of each captured row are zeroed; points beyond keep their data.
    realtime_calibration_index = 0;
    realtime_calibration_running = true;
    const std::int64_t buffer = buffer_points();
    for (int channel : kCapturedChannels) {
        std::int32_t* row = graph_data.row(channel);
        if (row && buffer > 0) std::fill(row, row + buffer, 0);
    }
    announce_live_channels();
    return true;
}

void realtime_run_smooth_acc_only(ControlStore& c) {
    // The minimum width of 2 keeps h at least 1, so the divisor 2h is never 0.
    const int w = live_smoothing_width(c, 2);
    const std::int64_t h = w / 2;
    const std::int64_t e = std::min<std::int64_t>(events_per_file, graph_data.points());
    for (int k = 0; k < 3; ++k) {
        std::int32_t* out = graph_data.row(ch::acc_smoothed_x + k);
        const std::int32_t* in = graph_data.row(ch::acc_x + k);
        if (!out || !in || e < 1) continue;
        std::fill(out, out + e, 0);
        // The window is i - h to i + h - 1, which is 2h points, so odd widths lose one point.
        // Width 5 gives h = 2 and out[2] = (in[0] + ... + in[3]) / 4, truncated. Points below h
        // and from e - h on stay 0.
        for (std::int64_t i = h; i < e - h; ++i) {
            std::int64_t sum = 0;
            for (std::int64_t j = i - h; j < i + h; ++j) sum += in[j];
            out[i] = static_cast<std::int32_t>(sum / (2 * h));
        }
    }
    announce_live_channels();
    redraw_screen = true;
}

void realtime_run_median_all_channels(ControlStore& c) {
    const int w = live_median_width(c);
    // For width w the window is i - h to i - h + w - 1, and the median is element w / 2 of the
    // sorted copy. w = 5 gives h = 2, points i - 2 to i + 2, element 2. An even w = 4 gives h = 1,
    // points i - 1 to i + 2, and takes the upper middle value.
    const std::int64_t h = (w - 1) / 2;
    const std::int64_t e = std::min<std::int64_t>(events_per_file, graph_data.points());
    std::array<std::int32_t, kLiveMedianMax> median_array{};
    const std::pair<int, int> pairs[] = {{ch::acc_decoded_x, ch::acc_x}, {ch::acc_decoded_y, ch::acc_y},
                                         {ch::acc_decoded_z, ch::acc_z}, {ch::mag_x, ch::mag_median_x},
                                         {ch::mag_y, ch::mag_median_y},  {ch::mag_z, ch::mag_median_z}};
    for (const auto& [from, to] : pairs) {
        // The source row is read whole before the target is written (3 to 5
        // are not written here, but 0 to 2 are read by nothing else).
        const std::int32_t* in_row = graph_data.row(from);
        std::int32_t* out = graph_data.row(to);
        if (!in_row || !out || e < 1) continue;
        // The copy lets the target be written while every window still reads unchanged source
        // data.
        const std::vector<std::int32_t> in(in_row, in_row + e);
        // Points before h and the last w - h - 1 points keep their previous values; with w = 5
        // that is the first 2 and the last 2.
        for (std::int64_t i = h; i + (w - h) <= e; ++i) {
            std::copy(in.begin() + (i - h), in.begin() + (i - h + w), median_array.begin());
            // median_array has kLiveMedianMax slots, and live_median_width keeps w at most 100.
            std::sort(median_array.begin(), median_array.begin() + w);
            out[i] = median_array[static_cast<std::size_t>(w / 2)];
        }
    }
    announce_live_channels();
    redraw_screen = true;
}

}  // namespace zark
