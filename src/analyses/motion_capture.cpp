/*
 * Implements the motion-capture viewer: the synchronisation of frames with logger points, the
 * clamping of the frame window, the clicks on the picture and the painting of the traces. Each
 * Sync setter recomputes one difference and the ratio, and frame_to_point uses both differences
 * for the click console and the logger overlay. handle_click edits the Viewer and calls
 * keep_in_range after window changes. paint_trace then reads the Viewer, the Sync and the split
 * matrix into a BGR buffer, which display_vicon_trace shows as "vicon".
 */
#include "analyses/motion_capture.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "core/channel_matrix.h"
#include "platform/image_window.h"

namespace zark::vicon {

const std::array<std::string_view, kMarkers> kMarkerNames{
    "LFHD", "RFHD", "LBHD", "RBHD", "C7",   "T10",  "CLAV", "STRN", "RBAK", "LSHO", "LELB", "LWRA", "LWRB",
    "LFIN", "RSHO", "RELB", "RWRA", "RWRB", "RFIN", "LASI", "RASI", "LPSI", "RPSI", "LTHI", "LKNE", "LTIB",
    "LANK", "LHEE", "LTOE", "RTHI", "RKNE", "RTIB", "RANK", "RHEE", "RTOE", "COM",  "COMfloor"};

// Bar value 1 gives "LFHD" and 37 gives "COMfloor"; 0 or 38 gives an empty view.
std::string_view marker_name(int value) {
    return value >= 1 && value <= kMarkers ? kMarkerNames[std::size_t(value - 1)] : std::string_view{};
}

namespace {

void update_ratio(Sync& s, bool logger_button) {
    // The pressed button's own difference must be positive and the other difference above 3.
    // Logger 1000 to 6000 with frames 100 to 600 gives 5000 / 500 = 10. A frame difference of 2
    // gives 0 from a logger button but 2500 from a frame button.
    const bool ok = logger_button ? (s.logger_diff > 0 && s.frame_diff > 3) : (s.frame_diff > 0 && s.logger_diff > 3);
    s.ratio = ok ? double(s.logger_diff) / double(s.frame_diff) : 0.0;
}

}  // namespace

void set_logger_start(Sync& s, std::int64_t point) {
    s.logger_start = point;
    s.logger_diff = s.logger_stop - s.logger_start;
    update_ratio(s, true);
}
void set_logger_stop(Sync& s, std::int64_t point) {
    s.logger_stop = point;
    s.logger_diff = s.logger_stop - s.logger_start;
    update_ratio(s, true);
}
void set_frame_start(Sync& s, std::int64_t frame) {
    s.frame_start = frame;
    s.frame_diff = s.frame_stop - s.frame_start;
    update_ratio(s, false);
}
void set_frame_stop(Sync& s, std::int64_t frame) {
    s.frame_stop = frame;
    s.frame_diff = s.frame_stop - s.frame_start;
    update_ratio(s, false);
}

std::string ratio_text(const Sync& s) {
    char buf[64];
    // to_chars without a format gives the shortest text that reads back exactly, so 10 gives "10".
    auto r = std::to_chars(buf, buf + sizeof buf, s.ratio);
    return std::string(buf, r.ptr);
}

std::int64_t frame_to_point(const Sync& s, std::int64_t frame) {
    if (s.frame_diff == 0) return s.logger_start;
    // Integer arithmetic multiplies before dividing and truncates toward zero. With the
    // synchronisation above, frame 150 gives 1000 + 5000 x 50 / 500 = 1500.
    return s.logger_start + s.logger_diff * (frame - s.frame_start) / s.frame_diff;
}

void Viewer::keep_in_range() {
    if (frames <= 0) {
        window = window_start = frame = 0;
        return;
    }
    // The window is clamped first so that the start's bound, frames - window, is never negative,
    // and the frame last so it lands inside the final window. Frames 100, window 150 and start 30
    // give window 100 and start 0.
    window = std::clamp<std::int64_t>(window, 1, frames);
    window_start = std::clamp<std::int64_t>(window_start, 0, frames - window);
    frame = std::clamp<std::int64_t>(frame, window_start, window_start + window - 1);
    marker = std::clamp(marker, 1, kMarkers);
    trace_scale = std::clamp(trace_scale, 1, 100);
}

// The window's share of a 145-pixel track that starts at x 70. Frames 1000, start 250 and window
// 100 give x 106 and width 14.
std::array<int, 4> indicator_rect(const Viewer& v) {
    if (v.frames <= 0) return {70, 129, 0, 23};
    return {70 + int(double(v.window_start) / double(v.frames) * 145), 129,
            int(double(v.window) / double(v.frames) * 145), 23};
}

std::string handle_click(Viewer& v, const Sync& s, int code, int x, int y) {
    if (v.width <= 0 || v.height <= 0) return {};
    x = std::clamp(x, 0, v.width - 1);
    y = std::clamp(y, 0, v.height - 1);
    const double fx = double(x) / double(v.width);
    std::string console;
    switch (code) {
        // Codes 702 to 705 only store pixel positions, offsets measured up from the bottom, and
        // skip keep_in_range because they leave the window unchanged.
        case 702: v.full_offset = v.height - y; break;
        case 703: v.sub_offset = v.height - y; break;
        case 704: v.whiteline_left = x; break;
        case 705: v.whiteline_right = x; break;
        case 706: {
            const int a = std::min(v.whiteline_left, v.whiteline_right);
            const int b = std::max(v.whiteline_left, v.whiteline_right);
            // The white lines' columns map linearly through the window. Width 800, a window of 400
            // from 100, and lines at 200 and 600 give frames 200 and 400, so the new window is 200
            // frames from 200.
            const std::int64_t first = v.window_start + std::int64_t(double(a) / v.width * double(v.window));
            const std::int64_t last = v.window_start + std::int64_t(double(b) / v.width * double(v.window));
            v.window_start = first;
            v.window = std::max<std::int64_t>(last - first, 1);
            v.keep_in_range();
            break;
        }
        case 707: {
            // Centres the window on the clicked share of all frames; near either end keep_in_range
            // pulls it back inside.
            const std::int64_t f = std::int64_t(fx * double(v.frames));
            v.window_start = f - v.window / 2;
            v.keep_in_range();
            break;
        }
        case 700:
        case 701: {
            // Above the band the column picks a frame in the window. Code 700 also moves the
            // current frame and reports its logger point; 701 only sets cursor2.
            if (y < v.height - kBandHeight) {
                const std::int64_t f = v.window_start + std::int64_t(fx * double(v.window));
                if (code == 700) {
                    v.cursor1 = f;
                    v.frame = f;
                    v.keep_in_range();
                    console = "RE: " + std::to_string(frame_to_point(s, f));
                } else {
                    v.cursor2 = f;
                }
                break;
            }
            // The band: one end of the window over all frames, or over the
            // synchronised frames when linked; the other end stays.
            std::int64_t f;
            if (v.link && s.frame_diff > 0) f = s.frame_start + std::int64_t(fx * double(s.frame_diff));
            else f = std::int64_t(fx * double(v.frames));
            const std::int64_t end = v.window_start + v.window;
            // A left click moves the start and keeps the end, but no further than end - 1, so the
            // window stays at least one frame long. A right click moves the end, but no lower than
            // start + 1.
            if (code == 700) {
                f = std::min(f, end - 1);
                v.window_start = f;
                v.window = end - f;
            } else {
                f = std::max(f, v.window_start + 1);
                v.window = f - v.window_start;
            }
            v.keep_in_range();
            break;
        }
        default: return {};
    }
    return console;
}

std::vector<std::uint8_t> paint_trace(const Viewer& v, const Sync& s, const ChannelMatrix* split) {
    const int w = std::max(v.width, 1), h = std::max(v.height, kBandHeight + 1);
    std::vector<std::uint8_t> pixels(std::size_t(w) * std::size_t(h) * 3, 0);
    // The Mat wraps the vector's bytes without copying, so drawing fills pixels directly. Colours
    // are BGR: x red, y green, z blue.
    cv::Mat img(h, w, CV_8UC3, pixels.data());
    const cv::Scalar colour[3] = {cv::Scalar(0, 0, 255), cv::Scalar(0, 255, 0), cv::Scalar(255, 0, 0)};
    const std::int64_t frames =
        std::min<std::int64_t>(v.frames, std::int64_t(v.data.size() / (std::size_t(kMarkers) * 3)));
    const int m = std::clamp(v.marker, 1, kMarkers) - 1;
    if (frames > 0) {
        // Full trace: every frame across the width, each axis within its range.
        for (int axis = 0; axis < 3; ++axis) {
            if (!v.axes[axis]) continue;
            float hi = v.ranges[std::size_t(axis) * 2], lo = v.ranges[std::size_t(axis) * 2 + 1];
            // Unset ranges (both 0, or a maximum not above the minimum) fall back to the marker's
            // own extremes over all frames.
            if (!(hi > lo)) {
                hi = lo = v.at(0, m, axis);
                for (std::int64_t f = 1; f < frames; ++f) {
                    hi = std::max(hi, v.at(f, m, axis));
                    lo = std::min(lo, v.at(f, m, axis));
                }
            }
            const double span = hi > lo ? double(hi) - lo : 1.0;
            cv::Point last;
            for (int x = 0; x < w; ++x) {
                const std::int64_t f = std::min<std::int64_t>(std::int64_t(double(x) / w * double(frames)), frames - 1);
                // Each full trace spans a quarter of the height above h - full_offset.
                const int y = h - v.full_offset - int((v.at(f, m, axis) - lo) / span * (h / 4));
                const cv::Point p(x, y);
                if (x > 0) cv::line(img, last, p, colour[axis]);
                last = p;
            }
        }
        // Sub trace over the window; a scale of 100 draws as 99 would.
        const double divisor = double(std::max(100 - std::clamp(v.trace_scale, 1, 100), 1)) / 100.0;
        const std::int64_t start = std::clamp<std::int64_t>(v.window_start, 0, frames - 1);
        const std::int64_t len = std::clamp<std::int64_t>(v.window, 1, frames - start);
        for (int axis = 0; axis < 3; ++axis) {
            if (!v.axes[axis]) continue;
            cv::Point last;
            for (int x = 0; x < w; ++x) {
                const std::int64_t f = start + std::min<std::int64_t>(std::int64_t(double(x) / w * double(len)), len - 1);
                const double up = v.at(f, m, axis) / divisor;
                const int y = int(std::clamp(double(h - v.sub_offset) - up, -1e6, 1e6));
                const cv::Point p(x, y);
                if (x > 0) cv::line(img, last, p, colour[axis]);
                last = p;
            }
        }
        // The logger's smoothed acceleration over the data points the window maps to.
        if (v.link && split && s.frame_diff != 0) {
            const cv::Scalar c(v.logger_colour[2], v.logger_colour[1], v.logger_colour[0]);
            for (int axis = 0; axis < 3; ++axis) {
                const std::int32_t* row = split->row(14 + axis);
                if (!v.logger_axes[axis] || !row) continue;
                cv::Point last;
                bool have = false;
                for (int x = 0; x < w; ++x) {
                    const std::int64_t f = start + std::int64_t(double(x) / w * double(len));
                    const std::int64_t i = frame_to_point(s, f);
                    // Columns whose data point falls outside the split matrix break the line
                    // instead of joining across the gap.
                    if (i < 0 || i >= split->points()) {
                        have = false;
                        continue;
                    }
                    // A raw value of 4096 at logger scale 1 rises 50 pixels.
                    const int y = h - v.sub_offset - int(double(row[i]) / 4096.0 * 50.0 * std::max(v.logger_scale, 1));
                    const cv::Point p(x, y);
                    if (have) cv::line(img, last, p, c);
                    last = p;
                    have = true;
                }
            }
        }
        // The band marking the window over all frames, or the synchronised ones.
        double a0 = double(v.window_start), a1 = double(v.window_start + v.window), total = double(frames), base = 0;
        if (v.link && s.frame_diff > 0) {
            base = double(s.frame_start);
            total = double(s.frame_diff);
        }
        // Frames 1000, a window from 250 to 500 and width 800 give columns 200 to 400.
        const int x0 = std::clamp(int((a0 - base) / total * w), 0, w - 1);
        const int x1 = std::clamp(int((a1 - base) / total * w), 0, w - 1);
        if (x1 >= x0) cv::rectangle(img, cv::Point(x0, h - kBandHeight), cv::Point(x1, h - 1), cv::Scalar(0, 255, 0), cv::FILLED);
    }
    return pixels;
}

bool display_vicon_trace(ImageWindows& windows, const Viewer& v, const Sync& s, const ChannelMatrix* split) {
    const std::vector<std::uint8_t> pixels = paint_trace(v, s, split);
    // Recomputes the size exactly as paint_trace does, so the image matches the buffer; returns
    // what show returns.
    const int w = std::max(v.width, 1), h = std::max(v.height, kBandHeight + 1);
    return windows.show(kWindowName, bgr_image_of(pixels, w, h));
}

}  // namespace zark::vicon
