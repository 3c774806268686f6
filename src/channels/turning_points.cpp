#include "channels/turning_points.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "core/fresh_pages.h"
#include "core/hypot_lanes.h"
#include "core/point_blocks.h"
#include "channels/heading_unit_vectors.h"

namespace zark {

SignChangeResult find_sign_change_turning_points(std::span<const float> d, std::int64_t a, std::int64_t b,
                                                 const SignChangeSettings& s, std::span<std::int32_t> marks,
                                                 std::vector<std::int32_t>& hist) {
    SignChangeResult r;
    const std::int64_t n = std::min<std::int64_t>(static_cast<std::int64_t>(d.size()),
                                                  static_cast<std::int64_t>(marks.size()));
    std::fill(marks.begin(), marks.end(), 0);
    const int bins = std::clamp(s.bins, 0, 1000);
    hist.assign(static_cast<std::size_t>(std::max(bins, 1)), 0);
    a = std::max<std::int64_t>(0, a);
    b = std::min<std::int64_t>(n - 1, b);
    if (n <= 0 || a > b) return r;

    if (s.fix_max) {
        r.max_abs = s.previous_max;
    } else {
        for (std::int64_t i = a; i <= b; ++i) r.max_abs = std::max(r.max_abs, static_cast<double>(std::fabs(d[i])));
    }
    r.threshold = s.deviation_percent / 100.0 * r.max_abs;

    // The walk: a point of the other sign arms a candidate (when its direction
    // is searched); the sign flips with a mark at the candidate once |d|
    // passes the threshold, or silently after `width` points below it.
    bool current_negative = d[a] < 0;
    bool armed = false;
    std::int64_t c = a;
    int count = 0;
    for (std::int64_t i = a; i <= b; ++i) {
        const bool negative = d[i] < 0;
        if (negative == current_negative) {
            armed = false;
            c = i;
            continue;
        }
        const bool towards_non_negative = !negative;
        if (!armed && ((towards_non_negative && s.negative) || (!towards_non_negative && s.positive))) {
            armed = true;
            c = i;
            count = 0;
        }
        if (std::fabs(d[i]) > r.threshold) {
            current_negative = negative;
            armed = false;
            marks[c] = towards_non_negative ? -2 : 2;
            ++i;  // one extra point skipped
        } else if (++count >= s.width) {
            current_negative = negative;
            count = 0;
        }
    }

    // Broaden: neighbours within broaden / 2 of each mark, the mark doubled.
    const std::int64_t half = std::max(0, s.broaden) / 2;
    for (std::int64_t i = a; i <= b; ++i) {
        const std::int32_t v = marks[i];
        if (v != 2 && v != -2) continue;
        const bool write = v < 0 ? s.negative : s.positive;
        if (write) {
            for (std::int64_t j = std::max<std::int64_t>(0, i - half); j <= std::min(n - 1, i + half); ++j)
                if (j != i) marks[j] = v < 0 ? -1 : 1;
        }
        marks[i] = v * 2;
    }
    for (std::int64_t i = a; i <= b; ++i)
        if ((marks[i] < 0 && !s.negative) || (marks[i] > 0 && !s.positive)) marks[i] = 0;

    // Gap statistics over the mark centres.
    std::vector<std::int64_t> centres;
    for (std::int64_t i = a; i <= b; ++i)
        if (std::abs(marks[i]) > 1) centres.push_back(i);
    r.marks = static_cast<int>(centres.size());
    if (centres.size() < 2 || bins < 2) return r;
    std::int64_t lo = centres[1] - centres[0], hi = lo;
    for (std::size_t k = 1; k < centres.size(); ++k) {
        lo = std::min(lo, centres[k] - centres[k - 1]);
        hi = std::max(hi, centres[k] - centres[k - 1]);
    }
    r.min_gap = static_cast<int>(lo);
    r.max_gap = static_cast<int>(hi);
    if (lo == hi) return r;
    const double span = static_cast<double>(hi - lo);
    for (std::size_t k = 1; k < centres.size(); ++k) {
        const double g = static_cast<double>(centres[k] - centres[k - 1]);
        const int bin = static_cast<int>(std::floor((g - static_cast<double>(lo)) / span * (bins - 1)));
        ++hist[static_cast<std::size_t>(std::clamp(bin, 0, bins - 1))];
    }
    r.histogram = true;
    for (int j = 0; j < bins; ++j) {
        if (hist[static_cast<std::size_t>(j)] > r.max_count) {
            r.max_count = hist[static_cast<std::size_t>(j)];
            r.peak_at = j;
        }
    }
    const double w = span / (bins - 1);
    double total = 0, sum = 0;
    for (int j = 0; j < bins; ++j) {
        const double cnt = hist[static_cast<std::size_t>(j)];
        total += cnt;
        sum += cnt * (s.frequency / (j * w + static_cast<double>(lo)));
    }
    r.mean = sum / total;
    double var = 0;
    for (int j = 0; j < bins; ++j) {
        const double rate = s.frequency / (j * w + static_cast<double>(lo));
        var += hist[static_cast<std::size_t>(j)] * (rate - r.mean) * (rate - r.mean);
    }
    r.stddev = std::sqrt(var / total);
    return r;
}

void convert_turning_points_to_marked_events(std::span<const std::int32_t> marks, int m, bool clear_first,
                                             std::span<std::int32_t> events) {
    m = std::clamp(m, 0, 8);
    const std::size_t n = std::min(marks.size(), events.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (clear_first) events[i] = 0;
        if (marks[i] < 0) events[i] = m;
        else if (marks[i] > 0) events[i] = m + 1;
    }
}

int keep_one_turning_point_per_second(std::span<bool> detected, std::span<const float> dispersion,
                                      const std::function<std::int64_t(std::int64_t)>& second_of_day) {
    const std::size_t n = std::min(detected.size(), dispersion.size());
    std::vector<std::size_t> group;  // the marks of the current second
    int removed = 0;
    const auto settle = [&] {
        if (group.size() < 2) return;
        std::size_t keep = group.front();
        for (const std::size_t i : group)
            if (dispersion[i] > dispersion[keep]) keep = i;
        for (const std::size_t i : group)
            if (i != keep) {
                detected[i] = false;
                ++removed;
            }
    };
    std::int64_t second = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!detected[i]) continue;
        const std::int64_t s = second_of_day(static_cast<std::int64_t>(i));
        if (!group.empty() && s != second) {
            settle();
            group.clear();
        }
        second = s;
        group.push_back(i);
    }
    return removed;  // the last group stays as it is
}

void mark_turning_point_events(std::span<const bool> detected, std::int32_t v, bool window_only, std::int64_t left,
                               std::int64_t right, std::span<std::int32_t> events) {
    const auto n = static_cast<std::int64_t>(std::min(detected.size(), events.size()));
    const std::int64_t a = std::max<std::int64_t>(0, left), b = std::min(n - 1, right);
    for (std::int64_t i = a; i <= b; ++i)
        if (events[static_cast<std::size_t>(i)] == v) events[static_cast<std::size_t>(i)] = 0;
    const std::int64_t from = window_only ? a : 0, to = window_only ? b : n - 1;
    for (std::int64_t i = from; i <= to; ++i)
        if (detected[static_cast<std::size_t>(i)]) events[static_cast<std::size_t>(i)] = v;
}

namespace {

// Slots of doubles kept from one computation to the next, so that a split
// change reuses their pages instead of faulting in fresh zeroed ones. Their
// user writes every value it reads, so they grow without a fill.
double* kept_slots(std::size_t n) {
    static KeptRow<double> row;
    if (row.size() < n) row_for_overwrite(row, n);
    return row.data();
}

// Working room of the threads of the dispersion pass, the same way; once
// the pass has ended, the change points' sums and directions go in it.
double* kept_room(std::size_t n) {
    static KeptRow<double> row;
    if (row.size() < n) row_for_overwrite(row, n);
    return row.data();
}

// A turn found at a change point: the point and the angle turned.
struct Turn {
    std::int32_t at;
    float angle;
};

// Room for the turns of one computation, the same way.
Turn* kept_turns(std::size_t n) {
    static KeptRow<Turn> row;
    if (row.size() < n) row_for_overwrite(row, n);
    return row.data();
}

// Points of one piece of the dispersion pass: small, so that the ring of
// slots its values go through stays small (its pages are first written once
// per process), large next to the cost of handing a piece over.
constexpr std::int64_t kPiecePoints = 4096;

// Doubles of working room per point of a piece: the running sums it reads,
// cosines and sines, at both ends of its windows.
constexpr std::int64_t kRoomPerPoint = 4;

// How the dispersion pass over `span` points is cut: the threads it runs
// on, its pieces, the longest piece, and the slots of the ring its values
// go through.
struct PassShape {
    int workers = 1;
    int pieces = 1;
    std::int64_t slot_points = 0;
    int slots = 1;
};
PassShape pass_shape(std::int64_t span) {
    PassShape p;
    p.workers = point_blocks_for(span, kPointsPerThread);
    p.pieces = static_cast<int>(std::clamp<std::int64_t>(span / kPiecePoints, p.workers, 1 << 16));
    p.slot_points = (span + p.pieces - 1) / p.pieces;
    p.slots = p.workers < 2 ? 1 : std::min(p.pieces, 4 * p.workers);
    return p;
}

// Sizing of the kept rows ahead of a first pass (see
// make_heading_change_point_rows_ready_beside).
WorkBeside& rows_work() {
    static WorkBeside w;
    return w;
}

// Runs fill(b, e, v, room) over pieces [b, e) of [from, to) on the pool,
// where fill writes the values of points [b, e) into v[0, e - b), and returns
// the values of [from, to) added one after the other from 0, in point order.
// room is kRoomPerPoint doubles per point of the longest piece, working
// room of the thread's own. The pool's threads take the pieces in point
// order, one at a time, so they are written roughly in order; the sum
// follows them on a thread of its own, each piece as soon as it is written,
// and ends soon after the last one. The pieces' values go through a ring of
// a few slots per thread, each taken again once the sum has read it,
// instead of a row of the split's length.
template <typename Fill>
double dispersions_and_total(std::int64_t from, std::int64_t to, const Fill& fill) {
    double total = 0.0;
    const std::int64_t span = to - from;
    if (span <= 0) return total;
    const PassShape shape = pass_shape(span);
    const int workers = shape.workers, pieces = shape.pieces, slots = shape.slots;
    const std::int64_t slot_points = shape.slot_points;  // the longest piece
    const auto begin = [&](int k) { return from + chunk_begin(span, pieces, k); };
    double* const ring = kept_slots(static_cast<std::size_t>(slots * slot_points));
    const auto slot = [&](int k) { return ring + static_cast<std::int64_t>(k % slots) * slot_points; };
    const std::int64_t room_points = kRoomPerPoint * slot_points;
    double* const rooms = kept_room(static_cast<std::size_t>(std::max(workers, 1) * room_points));
    const auto room = [&](int w) { return rooms + static_cast<std::int64_t>(w) * room_points; };
    const auto add = [&](int k) {
        const double* const v = slot(k);
        const std::int64_t count = begin(k + 1) - begin(k);
        for (std::int64_t i = 0; i < count; ++i) total += v[i];
    };
    const auto one_after_another = [&] {
        for (int k = 0; k < pieces; ++k) {
            fill(begin(k), begin(k + 1), slot(k), room(0));
            add(k);
        }
        return total;
    };
    if (workers < 2) return one_after_another();
    const std::unique_ptr<std::atomic<bool>[]> written(new std::atomic<bool>[static_cast<std::size_t>(pieces)]);
    const std::unique_ptr<std::atomic<bool>[]> read(new std::atomic<bool>[static_cast<std::size_t>(pieces)]);
    for (int k = 0; k < pieces; ++k) {
        written[static_cast<std::size_t>(k)].store(false, std::memory_order_relaxed);
        read[static_cast<std::size_t>(k)].store(false, std::memory_order_relaxed);
    }
    std::thread follower;
    try {
        follower = std::thread([&] {
            for (int k = 0; k < pieces; ++k) {
                written[static_cast<std::size_t>(k)].wait(false, std::memory_order_acquire);
                add(k);
                read[static_cast<std::size_t>(k)].store(true, std::memory_order_release);
                read[static_cast<std::size_t>(k)].notify_all();
            }
        });
    } catch (const std::system_error&) {
        // No thread for the sum: the pieces one after another here.
        return one_after_another();
    }
    // A piece waits for the sum to have read the piece before it in its slot;
    // that piece was taken earlier, so the sum gets to it.
    std::atomic<int> next{0};
    run_chunks(workers, [&](int w) {
        for (int k = next.fetch_add(1); k < pieces; k = next.fetch_add(1)) {
            if (k >= slots) read[static_cast<std::size_t>(k - slots)].wait(false, std::memory_order_acquire);
            fill(begin(k), begin(k + 1), slot(k), room(w));
            written[static_cast<std::size_t>(k)].store(true, std::memory_order_release);
            written[static_cast<std::size_t>(k)].notify_one();
        }
    });
    follower.join();
    return total;
}

// The largest float not above `a` (finite, not negative): for every float x,
// x > float_at_or_below(a) exactly when double(x) > a, so a row of floats is
// compared with a double without widening each value.
float float_at_or_below(double a) {
    float f = static_cast<float>(a);
    if (static_cast<double>(f) > a) f = std::nextafter(f, -std::numeric_limits<float>::infinity());
    return f;
}

// The change points of the stretches of points of d[from, to) above
// `average`: one in the middle of each stretch, (start + end) / 2 with end
// its first point not above (to - 1 for a stretch that runs to the end).
// The points where a stretch starts or ends (its edges; they alternate, a
// start first) are counted over point blocks, so the list is sized once;
// then each block writes the change points its ends close, the start before
// its first end taken from the blocks before it.
std::vector<std::int32_t> stretch_middles(std::span<const float> d, std::int64_t from, std::int64_t to,
                                          double average) {
    std::vector<std::int32_t> middles;
    const std::int64_t span = to - from;
    if (span <= 0) return middles;
    const float above_this = float_at_or_below(average);
    const float* const v = d.data();
    const int blocks = point_blocks_for(span, kPointsPerThread);
    const auto block_begin = [&](int k) { return from + chunk_begin(span, blocks, k); };
    // Whether the point before i (none before `from`) is above.
    const auto above_before = [&](std::int64_t i) { return i > from && v[i - 1] > above_this; };
    struct Edges {
        std::int64_t count = 0;
        std::int64_t last = -1;  // the block's last edge
    };
    std::vector<Edges> edges(static_cast<std::size_t>(blocks));
    run_chunks(blocks, [&](int k) {
        const std::int64_t b = block_begin(k), e = block_begin(k + 1);
        Edges& mine = edges[static_cast<std::size_t>(k)];
        std::int64_t count = (v[b] > above_this) != above_before(b);
        for (std::int64_t i = b + 1; i < e; ++i) count += (v[i] > above_this) != (v[i - 1] > above_this);
        mine.count = count;
        for (std::int64_t i = e - 1; count > 0 && i >= b; --i)
            if ((v[i] > above_this) != above_before(i)) {
                mine.last = i;
                break;
            }
    });
    // Edges before each block, and the last edge before it.
    std::vector<std::int64_t> first_index(static_cast<std::size_t>(blocks)), edge_before(static_cast<std::size_t>(blocks));
    std::int64_t total = 0, last = -1;
    for (int k = 0; k < blocks; ++k) {
        first_index[static_cast<std::size_t>(k)] = total;
        edge_before[static_cast<std::size_t>(k)] = last;
        total += edges[static_cast<std::size_t>(k)].count;
        if (edges[static_cast<std::size_t>(k)].count > 0) last = edges[static_cast<std::size_t>(k)].last;
    }
    middles.resize(static_cast<std::size_t>((total + 1) / 2));
    std::int32_t* const out = middles.data();
    run_chunks(blocks, [&](int k) {
        const std::int64_t b = block_begin(k), e = block_begin(k + 1);
        std::int64_t index = first_index[static_cast<std::size_t>(k)];
        std::int64_t start = edge_before[static_cast<std::size_t>(k)];
        bool was_above = above_before(b);
        for (std::int64_t i = b; i < e; ++i) {
            const bool now_above = v[i] > above_this;
            if (now_above == was_above) continue;
            was_above = now_above;
            if (index % 2 == 1) out[index / 2] = static_cast<std::int32_t>((start + i) / 2);
            start = i;
            ++index;
        }
    });
    if (total % 2 == 1) out[total / 2] = static_cast<std::int32_t>((last + to - 1) / 2);
    return middles;
}

}  // namespace

void make_heading_change_point_rows_ready_beside(std::int64_t n) {
    if (n <= 0) return;
    rows_work().start([n] {
        // The rows of the pass over the whole row, a few points a piece to
        // spare: a window takes a few points off the span, which may
        // lengthen the longest piece by a point or two.
        const PassShape p = pass_shape(n);
        const std::int64_t slot_points = p.slot_points + 64;
        kept_slots(static_cast<std::size_t>(p.slots * slot_points));
        kept_room(static_cast<std::size_t>(std::max(p.workers, 1) * kRoomPerPoint * slot_points));
    });
}

void wait_for_heading_change_point_rows_ready() { rows_work().wait(); }

HeadingChangePoints calculate_heading_change_points(std::span<const std::int32_t> heading, int window,
                                                    double angle_threshold, std::span<float> dispersion,
                                                    std::span<bool> detected, std::span<float> detected_angle,
                                                    TurningMarkPositions* marks_at) {
    HeadingChangePoints out;
    wait_for_heading_change_point_rows_ready();
    const bool clear_marks = marks_at == nullptr;
    const std::int64_t n = static_cast<std::int64_t>(
        std::min({heading.size(), dispersion.size(), detected.size(), detected_angle.size()}));
    if (marks_at) {
        // The marks of the last run cleared where they lie, those past the
        // rows' end kept in the list for a longer row.
        const std::size_t rows = std::min(detected.size(), detected_angle.size());
        std::erase_if(*marks_at, [&](std::int32_t at) {
            const auto i = static_cast<std::size_t>(at);
            if (i >= rows) return false;
            detected[i] = false;
            detected_angle[i] = 0.0f;
            return true;
        });
    }
    const std::int64_t h = window / 2;
    if (h < 1 || n < 2 * h + 1) {
        std::fill(dispersion.begin(), dispersion.end(), 0.0f);
        if (clear_marks) {
            std::fill(detected.begin(), detected.end(), false);
            std::fill(detected_angle.begin(), detected_angle.end(), 0.0f);
        }
        return out;
    }
    // Every point outside [h, n - h) is cleared here, those inside by the
    // dispersion pass.
    const auto clear_outside = [h, n](auto row, auto zero) {
        std::fill(row.begin(), row.begin() + h, zero);
        std::fill(row.begin() + (n - h), row.end(), zero);
    };
    clear_outside(dispersion, 0.0f);
    if (clear_marks) {
        clear_outside(detected, false);
        clear_outside(detected_angle, 0.0f);
    }

    // Running sums of the unit heading vectors, before each point (double, so
    // long splits keep their precision), kept every so many points with the
    // Kalman-filtered heading of the same row, which adds them as it goes
    // along the row; each piece adds again the stretch of them it reads.
    constexpr double kRad = std::numbers::pi / 180.0;
    HeadingSums sums(heading.data(), n);
    const double width = 2.0 * static_cast<double>(h);
    // A piece of p points reads the sums p points long at i - h and at i + h:
    // as one stretch from i - h where those overlap or meet, else as two
    // (kRoomPerPoint doubles a point either way).
    const auto dispersions = [&](std::int64_t b, std::int64_t e, double* values, double* room) {
        const std::int64_t p = e - b;
        double* const cs = room;
        double* const sn = room + 2 * p;
        const double *cs_from = cs, *sn_from = sn, *cs_to = cs + 2 * h, *sn_to = sn + 2 * h;
        if (2 * h <= p) {
            sums.over(b - h, e + h, cs, sn);
        } else {
            sums.over(b - h, e - h, cs, sn);
            sums.over(b + h, e + h, cs + p, sn + p);
            cs_to = cs + p;
            sn_to = sn + p;
        }
        // The length of each window's sum of unit vectors first, several
        // windows at a time, then its dispersion.
        hypots_of_differences(cs_to, cs_from, sn_to, sn_from, p, values);
        for (std::int64_t i = b; i < e; ++i) {
            // rho of 0 (opposite headings cancelling) is kept finite.
            const double rho = std::max(values[i - b] / width, 1e-12);
            const double v = std::max(0.0, -2.0 * std::log(rho));
            dispersion[static_cast<std::size_t>(i)] = static_cast<float>(v);
            values[i - b] = v;
        }
        if (clear_marks) {
            std::fill(detected.begin() + b, detected.begin() + e, false);
            std::fill(detected_angle.begin() + b, detected_angle.begin() + e, 0.0f);
        }
    };
    // The total, whose rounding depends on its order, goes along the row,
    // following the dispersions as they are written. Sums kept from a row
    // other than this one show on the way: the pass is then done again over
    // sums added along this row.
    double total = dispersions_and_total(h, n - h, dispersions);
    if (!sums.confirmed()) {
        sums.add_along();
        total = dispersions_and_total(h, n - h, dispersions);
    }
    out.average = total / static_cast<double>(n);

    // A change point in the middle of each stretch of points above the average.
    out.change_points = stretch_middles(dispersion.first(static_cast<std::size_t>(n)), h, n - h, out.average);
    const std::size_t cp = out.change_points.size();
    if (cp < 3) return out;

    // The running sums at the change points, added again over pieces of the
    // list, then the direction of every segment between neighbouring change
    // points (over point blocks), then the turns along the row. They go in
    // the working room of the dispersion pass, which has ended (each row is
    // written whole before it is read): its pages are mapped already.
    double* const cs = kept_room(3 * cp);
    double* const sn = cs + cp;
    double* const directions = sn + cp;
    // A piece of the list adds the sums again over the points its change
    // points span (some tens a change point): pieces of a few hundred change
    // points keep every thread busy.
    constexpr std::int64_t kChangePointsPerPiece = 512;
    for_point_pieces(0, static_cast<std::int64_t>(cp), kChangePointsPerPiece, [&](std::int64_t b, std::int64_t e) {
        sums.at(out.change_points.data() + b, e - b, cs + b, sn + b);
    });
    for_point_pieces(0, static_cast<std::int64_t>(cp - 1), kChangePointsPerPiece, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t k = b; k < e; ++k)
            directions[static_cast<std::size_t>(k)] = std::atan2(sn[k + 1] - sn[k], cs[k + 1] - cs[k]) / kRad;
    });
    double accepted = directions[0];
    // Marks on rows handed over cleared but where listed are gathered and
    // written over point pieces afterwards: their pages are first touched
    // there, side by side, and only where a turn lies. Change points rise
    // along the row, so each piece of the list writes its own stretch of the
    // rows.
    Turn* const turns = clear_marks ? nullptr : kept_turns(cp);
    std::int64_t turn_count = 0;
    // Segments that start at the second up to the third-last change point.
    for (std::size_t k = 1; k + 2 < cp; ++k) {
        const double dir = directions[k];
        double turn = std::fabs(dir - accepted);
        if (turn > 180.0) turn = 360.0 - turn;
        if (turn > angle_threshold) {
            const auto at = static_cast<std::size_t>(out.change_points[k]);
            if (clear_marks) {
                detected[at] = true;
                detected_angle[at] = static_cast<float>(turn);
            } else {
                turns[turn_count++] = {out.change_points[k], static_cast<float>(turn)};
            }
            accepted = dir;
            ++out.detected;
        }
    }
    for_point_pieces(0, turn_count, 16, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t t = b; t < e; ++t) {
            const auto at = static_cast<std::size_t>(turns[t].at);
            detected[at] = true;
            detected_angle[at] = turns[t].angle;
        }
    });
    if (marks_at) {
        marks_at->reserve(marks_at->size() + static_cast<std::size_t>(turn_count));
        for (std::int64_t t = 0; t < turn_count; ++t) marks_at->push_back(turns[t].at);
    }
    return out;
}

}  // namespace zark
