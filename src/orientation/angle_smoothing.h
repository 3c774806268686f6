// Smoothed pitch, roll and heading (channels 67, 68, 69), the Kalman-filtered
// heading (160) and AAV (114), the combined rate of change of heading, pitch
// and roll.
//
// Angles are smoothed on the circle: the mean of the sines and cosines over
// the window, turned back into an angle, so a heading that alternates between
// 359 and 1 degrees smooths to about 0, never to 180. The window sums slide
// (one add and one subtract per point), so the cost does not grow with the
// width.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace zark {

class KalmanFilterRow;

// ---- Pure functions over rows ----

// Range an angle is wrapped into after circular smoothing.
enum class AngleRange { zero_to_360, minus_180_to_180 };

// Circular moving average of src[0, n) into dest[0, n). Values are degrees x
// `scale`; `to_radians` turns one count into radians. Window and edges as the
// integer moving average (core/smoothing.h): points closer than width/2 to an
// end are written 0; an even width with more than one pass becomes width + 1.
// Each later pass smooths the previous pass's whole row.
void smooth_angles_circular(const std::int32_t* src, std::int64_t n, int width, int passes, double scale,
                            double to_radians, AngleRange range, std::int32_t* dest);

// Points per block of a circular smoothing: its window sums are kept along
// the row at each block's start only, and worked out again, block by block,
// beside the block's angles, so that its working memory does not grow with
// the row.
inline constexpr std::int64_t kCircularSumBlock = 8192;

// The arguments of one circular smoothing, as smooth_angles_circular takes them.
struct CircularAngleRow {
    const std::int32_t* src;
    std::int64_t n;
    int width, passes;
    double scale, to_radians;
    AngleRange range;
    std::int32_t* dest;
};

// Two circular smoothings with the rows of smooth_angles_circular each;
// their four rows must be distinct. a's sliding sums run along its row on a
// thread of their own while b's row is worked out whole (its sums along the
// row, then its blocks on the pool), so that neither row's ordered sums wait
// for the other's. b's row is finished first: when second_done is given, it
// runs on the calling thread as soon as b's row is complete, while a's
// sliding sums go on beside it; second_done() must not touch
// a's rows (it may start work on b's result that runs on beyond the call).
// User-interface thread only.
void smooth_two_angle_rows_circular(const CircularAngleRow& a, const CircularAngleRow& b,
                                    const std::function<void()>& second_done = {});

// One circular smoothing whose sliding sums run along the row on a thread of
// their own while beside() runs on the calling thread (and the pool);
// beside() must touch none of the row's rows and may run no circular
// smoothing of two rows. User-interface thread only.
void smooth_angles_circular_beside(const CircularAngleRow& row, const std::function<void()>& beside);

// Shifts a smoothed heading row by a new heading offset: value / 4096 - old +
// new, wrapped into 0 ... 360, over the points width/2 ... n - width/2 - 1.
void shift_heading_offset(std::int32_t* heading, std::int64_t n, int width, double old_offset, double new_offset);

// One scalar Kalman filter with measurement noise 10.
struct ScalarKalman {
    double estimate = 0, gain = 0, p = 0, q = 0;
    double step(double measurement) {
        gain = p / (p + 10.0);
        estimate += gain * (measurement - estimate);
        p = (1.0 - gain) * p + q;
        return estimate;
    }
};

// The two-stage filters of the cosine and the sine of the heading.
struct HeadingKalman {
    ScalarKalman x{0, 0, 0, 0.005}, y{0, 0, 0, 0.005}, x2{0, 0, 0, 10.0}, y2{0, 0, 0, 10.0};
    double KALMANx(double m) { return x.step(m); }
    double KALMANy(double m) { return y.step(m); }
    double KALMANx2(double m) { return x2.step(m); }
    double KALMANy2(double m) { return y2.step(m); }
};

// Points the Kalman output is shifted back by (its lag).
inline constexpr std::int64_t kKalmanLag = 50;

// Points per block of the Kalman filter: its state is kept along the row at
// each block's start only, and the filter runs again, block by block, from
// there beside the block's angles, so that its working memory does not grow
// with the row.
inline constexpr std::int64_t kKalmanBlock = 8192;
// Blocks whose unit vectors the Kalman filter's pass along the row has
// worked out at a time (a stretch); the next stretch's are worked out while
// the filter steps through one.
inline constexpr std::int64_t kKalmanStretchBlocks = 8;

// Kalman-filtered heading of a smoothed heading row (degrees x 4096): dest at
// i - 50 = the filtered angle at i for every i above 50, degrees x 4096 in
// -180 ... 180. Point 0 and the last 50 points are 0. Each call starts from a
// fresh filter, so the same input always gives the same output, whatever
// the points per block (at least 1).
void kalman_heading(const std::int32_t* heading, std::int64_t n, std::int32_t* dest,
                    std::int64_t block = kKalmanBlock);
// The filtered unit vectors (cosines into xs, sines into ys, n each) whose
// angles kalman_heading writes, worked out in the same way.
void kalman_filtered_vectors(const std::int32_t* heading, std::int64_t n, double* xs, double* ys,
                             std::int64_t block = kKalmanBlock);

// AAV over rows of heading (x 4096), pitch and roll (x 500) into dest (x
// 4096): per point the root of the summed squares of half the heading change,
// the pitch change and the roll change (degrees) between the point pairs of
// each step. Heading and roll changes are taken the short way round the
// circle. Steps below 2 count as 2.
void aav_channel(const std::int32_t* heading, const std::int32_t* pitch, const std::int32_t* roll, std::int64_t n,
                 int heading_step, int pitch_step, int roll_step, std::int32_t* dest);

// ---- Handlers over the loaded split ----

// Widths of the three angle smoothings (2 to 200).
inline int pitch_smoothing_val = 7, roll_smoothing_val = 7, heading_smoothing_val = 7;

// Rows of _3d_2d_amp_offs_sliders whose passes these smoothings use; element 25
// of the roll row chooses circular (non-zero) or linear roll smoothing.
namespace passes_row {
inline constexpr int pitch_smoothed = 8, roll_smoothed = 9, heading_smoothed = 10;
}

// Whether the heading smoothing runs the Kalman channel (160) itself or
// leaves it to its caller, who then runs it (KalmanChannelBeside).
enum class KalmanRun { with_smoothing, by_caller };

// The heading pass's smoothing: pitch and roll, and the heading when `with_heading`.
void smooth_pitch_roll_heading(bool with_heading, KalmanRun kalman = KalmanRun::with_smoothing);
void calculate_pitch_smoothing();
void calculate_roll_smoothing();
void calculate_heading_smoothing(KalmanRun kalman = KalmanRun::with_smoothing);
void run_heading_kalman_filter_channel_160();
// The same Kalman channel: its filter runs point after point along the row
// on a thread of its own from construction (on the calling thread, at once,
// when the system refuses a thread), so the caller can work meanwhile on
// passes that neither write the smoothed heading nor read or write channel
// 160 (the angular velocities). finish() waits for the filter, throws what it
// threw, and writes channel 160 over point blocks, each block's filter run
// again from its state kept along the row (so the smoothed heading must be
// unchanged until then); until then the channel holds no result. The
// destructor waits for the filter.
class KalmanChannelBeside {
public:
    KalmanChannelBeside();
    ~KalmanChannelBeside();
    KalmanChannelBeside(const KalmanChannelBeside&) = delete;
    KalmanChannelBeside& operator=(const KalmanChannelBeside&) = delete;
    void finish();

private:
    std::thread thread_;
    std::exception_ptr error_;
    std::unique_ptr<KalmanFilterRow> row_;
};
// smooth_pitch_roll_heading(true, KalmanRun::by_caller) that starts the
// Kalman channel into `kalman` as soon as the smoothed heading is complete, so
// that its filter runs beside the rest of the smoothing (the roll's); the
// caller finishes it. Then `heading_and_pitch_done`, when given, runs there
// too, on the calling thread (the smoothed pitch is complete by then): work
// that reads only those two rows runs beside the roll's smoothing.
void smooth_pitch_roll_heading_kalman_beside(std::optional<KalmanChannelBeside>& kalman,
                                             const std::function<void()>& heading_and_pitch_done = {});
// "Set" of each width box: a whole number held to 2 ... 200 (2 otherwise) into
// box and slider; the smoothing, the orientation trace buffers and AAV.
void pitch_smoothing_set_Click();
// "Set" of the three AAV steps: AAV (the steps read as calculate_aav reads them) and a redraw.
void aav_stepping_set_button_Click();
void roll_smoothing_set_Click();
void heading_smoothing_set_Click();
void calculate_aav();

// The widest of the heading's and the roll's smoothing windows now.
int circular_smoothing_widest();
// Makes the angle smoothings' working rooms ready, their pages first written
// here: `count` rooms of the circular smoothings' blocks (as many as the pool
// works blocks at once) for windows of up to `width` points, which the
// Kalman filter's blocks borrow too, and the Kalman filter's two rooms for
// its pass along the row.
void make_angle_smoothing_rooms_ready(int count, int width);

// Builds the kept sine and cosine table of a whole circle of roll counts
// (degrees x 500, -180 to 180) that the roll's circular smoothing reads,
// ahead of the first load; safe beside a load, as the heading's tables.
void build_roll_sin_cos_table();

}  // namespace zark
