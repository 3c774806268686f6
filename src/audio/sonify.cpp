/*
 * Turns one sound-channel entry's values over a span of data points into 16-bit sine samples,
 * which are either written to a file or handed out for playback. plan_sonification reads the
 * entry's values once into a SonifyPlan, fixes the bars, and works out the total sample count and
 * the playback rate. SonifySamples then walks that plan point by point: each point's step gives a
 * burst of sonify_sample values, cached by step, and next fills caller buffers in order.
 * sound_readouts and sound_check_range give the Hz figures the bars imply at a rate, and
 * write_sonify_file streams a plan's samples to disk big-endian. A SonifySamples keeps a reference
 * to its plan, so the plan must outlive it.
 */
#include "audio/sonify.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/binary_io.h"
#include "core/channel_catalogue.h"
#include "core/control_store.h"
#include "core/export_naming.h"
#include "core/state.h"
#include "core/text_number.h"

namespace zark {
namespace {

constexpr double kPi = 3.14159265358979323846;

constexpr auto& kList = kSoundChannelList;

// The entry's own divisor wins when positive; entries with divisor 0 take their channel's
// catalogue scale, and a non-positive scale falls back to 1 so the division is never by zero.
double divisor_of(const SoundChannelEntry& e) {
    if (e.divisor > 0) return e.divisor;
    const double scale = channel_info(e.channel).scale;
    return scale > 0 ? scale : 1.0;
}

// Bars below 1 become 1, which keeps every step at least 1, since a value minus the minimum is
// never negative.
int clamp_bar(int v) { return std::clamp(v, 1, 100); }

// Smallest and largest value of an entry over first … last (both included).
std::pair<double, double> value_range(const ChannelMatrix& m, int entry, std::int64_t first, std::int64_t last) {
    // Expects first <= last within the matrix; sound_readouts clamps and orders them before
    // calling.
    double lo = return_sound_channel_result(m, entry, first), hi = lo;
    for (std::int64_t i = first + 1; i <= last; ++i) {
        const double v = return_sound_channel_result(m, entry, i);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    return {lo, hi};
}

std::string number_text(double v) { return format_general(v, 6); }

}  // namespace

std::span<const SoundChannelEntry> sound_channel_list() { return kList; }

// Example: a vector entry with divisor 4096 and raw values 4096, 0, 0 gives sqrt(1 + 0 + 0) = 1.
double return_sound_channel_result(const ChannelMatrix& m, int entry, std::int64_t point) {
    // Both checks run on every call, so value_range can pass any index without reading outside the
    // matrix.
    if (entry < 0 || entry >= static_cast<int>(std::size(kList))) return 0;
    if (point < 0 || point >= m.points()) return 0;
    const SoundChannelEntry& e = kList[entry];
    const double d = divisor_of(e);
    if (!e.vector) return m.at(e.channel, point) / d;
    // A vector entry is the length of three consecutive channels, each scaled by the same divisor
    // before squaring.
    const double a = m.at(e.channel, point) / d, b = m.at(e.channel + 1, point) / d, c = m.at(e.channel + 2, point) / d;
    return std::sqrt(a * a + b * b + c * c);
}

SoundBars sound_bars(const ControlStore& c) {
    return {clamp_bar(c.value("sound_base_freq_slider")), clamp_bar(c.value("sound_range_freq_slider")),
            clamp_bar(c.value("sound_expand_freq_slider"))};
}

// The frequency of a step is step degrees per sample × rate samples per second / 360 degrees per
// cycle. Example: rate 7200 gives q = 20, so base 10 reads 200 Hz minimum; a value span of 2 with
// range 5 gives (2 × 5 + 10) × 20 = 400 Hz peak.
SoundReadouts sound_readouts(const ChannelMatrix& m, int entry, std::int64_t first, std::int64_t last, SoundBars bars,
                             double rate) {
    SoundReadouts r;
    const double q = rate / 360.0;
    r.minimum_frequency = bars.base * q;
    r.expansion = bars.expansion;
    // With no data, only the minimum frequency and the expansion are filled; the peak stays 0.
    if (m.points() <= 0) return r;
    first = std::clamp<std::int64_t>(first, 0, m.points() - 1);
    last = std::clamp<std::int64_t>(last, 0, m.points() - 1);
    // Swapping lets the white lines be given in either order.
    if (last < first) std::swap(first, last);
    const auto [lo, hi] = value_range(m, entry, first, last);
    r.peak_frequency = ((hi - lo) * bars.range + bars.base) * q;
    return r;
}

void sound_check_range(ControlStore& c, const ChannelMatrix& m, double rate) {
    // Both white-line positions are the value sliders offset by Left_extreme_value, so first and
    // last are absolute data points.
    const std::int64_t first = Left_extreme_value + values_slider_value;
    const std::int64_t last = Left_extreme_value + values2_slider_value;
    const SoundReadouts r = sound_readouts(m, c.value("sound_channel_combo"), first, last, sound_bars(c), rate);
    c.set_text("sound_base_freq_tb", number_text(r.minimum_frequency));
    c.set_text("sound_range_freq_tb", number_text(r.peak_frequency));
    c.set_text("sound_expand_freq_tb", std::to_string(r.expansion));
}

double sonify_step(double value, double v_min, SoundBars bars) { return (value - v_min) * bars.range + bars.base; }

// Each point plays whole cycles: 360 × expansion degrees at step degrees per sample, plus one
// sample. Example: expansion 2 and step 30 give 720 / 30 = 24, so 25 samples.
std::int64_t sonify_sample_count(double step, SoundBars bars) {
    // The step is at least the base (1 or more): at most 36,001 samples.
    return 1 + static_cast<std::int64_t>(std::trunc(360.0 * bars.expansion / step));
}

bool plan_sonification(const ChannelMatrix& m, int entry, std::int64_t L, std::int64_t R, SoundBars bars,
                       std::int64_t sampling_rate, SonifyPlan& plan, std::string& why) {
    // R is one past the last point, so R == L is an empty selection.
    if (R <= L) {
        why = "Nothing to play: the white lines select no data points.";
        return false;
    }
    if (L < 0 || R > m.points()) {
        why = "Nothing to play: the white lines lie outside the loaded data.";
        return false;
    }
    if (entry < 0 || entry >= static_cast<int>(std::size(kList))) {
        why = "Nothing to play: choose a channel to sonify.";
        return false;
    }
    // The plan is reset before filling, so values and total_samples from an earlier plan never
    // carry over.
    plan = {};
    plan.entry = entry;
    plan.first = L;
    plan.end = R;
    // Clamped again here, so a plan built from raw bars still has steps of at least 1 and bounded
    // sample counts.
    plan.bars = {clamp_bar(bars.base), clamp_bar(bars.range), clamp_bar(bars.expansion)};
    plan.values.resize(static_cast<std::size_t>(R - L));
    // The entry's rows read straight, as return_sound_channel_result reads them.
    const SoundChannelEntry& e = kList[entry];
    const double d = divisor_of(e);
    const std::int32_t* a = m.row(e.channel);
    if (e.vector) {
        const std::int32_t* b = m.row(e.channel + 1);
        const std::int32_t* c = m.row(e.channel + 2);
        for (std::int64_t i = L; i < R; ++i) {
            const double x = a[i] / d, y = b[i] / d, z = c[i] / d;
            plan.values[static_cast<std::size_t>(i - L)] = std::sqrt(x * x + y * y + z * z);
        }
    } else {
        for (std::int64_t i = L; i < R; ++i) plan.values[static_cast<std::size_t>(i - L)] = a[i] / d;
    }
    // values is non-empty because R > L was checked, so min_element never returns end.
    plan.v_min = *std::min_element(plan.values.begin(), plan.values.end());
    for (double v : plan.values) plan.total_samples += sonify_sample_count(sonify_step(v, plan.v_min, plan.bars), plan.bars);
    // Integer rate that makes N samples last as long as the points did. Example: 100 points at 20
    // Hz with 2500 samples gives 2500 × 20 / 100 = 500 samples per second, that is 5 s. Each point
    // has at least one sample, so a positive sampling_rate gives a rate of at least that rate.
    plan.rate = sampling_rate > 0 ? plan.total_samples * sampling_rate / (R - L) : 0;
    if (plan.rate < 1) {
        why = "Nothing to play: the sampling rate is not known (\"Sampling frequency\").";
        return false;
    }
    return true;
}

SonifySamples::SonifySamples(const SonifyPlan& plan) : plan_(plan) {
    // The 65536-slot table is only allocated when there is a point to play; an empty plan makes
    // next return 0 at once.
    if (point_ < plan_.values.size()) {
        short_.resize(std::size_t{1} << kShortSlotBits);
        start_point();
    }
}

std::int16_t sonify_sample(std::int64_t k, double step) {
    // k × step stays below 360 × expansion + step, so the phase keeps its precision.
    const double radians = static_cast<double>(k) * step * kPi / 180.0;
    // Amplitude stays within ±32767, so the int16 cast never overflows.
    return static_cast<std::int16_t>(std::trunc(std::sin(radians) * 32767.0));
}

void SonifySamples::start_point() {
    // At most 4 Mi samples (8 MiB) in long bursts whatever the selection.
    constexpr std::size_t kCacheSamples = std::size_t{1} << 22;
    // Each call prepares point_: its step, its sample count n_, and where its samples come from
    // (burst_), with k_ reset to the burst's start.
    step_ = sonify_step(plan_.values[point_], plan_.v_min, plan_.bars);
    k_ = 0;
    std::uint64_t key;
    static_assert(sizeof key == sizeof step_);
    // The step's exact bit pattern is the cache key, so only bit-identical steps share a burst.
    std::memcpy(&key, &step_, sizeof key);
    // The step is at least 1, so its bits are never those of a free slot.
    std::uint64_t h = key ^ (key >> 31);  // the step's low bits are mostly 0: mix the high ones down
    // Multiplying spreads the mixed bits so the top kShortSlotBits bits pick a slot.
    h *= 0x9E3779B97F4A7C15ull;
    ShortBurst& slot = short_[static_cast<std::size_t>(h >> (64 - kShortSlotBits))];
    // A matching slot already holds this step's samples and count, so nothing is recomputed.
    if (slot.key == key) {
        n_ = slot.count;
        burst_ = slot.samples;
        return;
    }
    n_ = sonify_sample_count(step_, plan_.bars);
    // A short burst overwrites whatever step held this slot before.
    if (n_ <= kShortBurst) {
        slot.key = key;
        slot.count = static_cast<std::int16_t>(n_);
        for (std::int64_t k = 0; k < n_; ++k) slot.samples[k] = sonify_sample(k, step_);
        burst_ = slot.samples;
        return;
    }
    // Long bursts: reuse a stored one, else store a new one while the cache has room.
    burst_ = nullptr;
    if (auto it = bursts_.find(key); it != bursts_.end()) {
        burst_ = it->second.data();
        return;
    }
    // When the cache would pass its limit, burst_ stays null and next computes this point's
    // samples one at a time.
    if (cached_samples_ + static_cast<std::size_t>(n_) > kCacheSamples) return;
    std::vector<std::int16_t> burst(static_cast<std::size_t>(n_));
    for (std::int64_t k = 0; k < n_; ++k) burst[static_cast<std::size_t>(k)] = sonify_sample(k, step_);
    cached_samples_ += burst.size();
    // Pointers into the map's vectors stay valid across later emplace calls, because rehashing
    // moves nodes, not the vectors' buffers.
    burst_ = bursts_.emplace(key, std::move(burst)).first->second.data();
}

std::size_t SonifySamples::next(std::span<std::int16_t> out) {
    std::size_t w = 0;
    const std::size_t points = plan_.values.size();
    // Stops when out is full or every point is played; a point cut off mid-burst resumes at k_ on
    // the next call.
    while (w < out.size() && point_ < points) {
        // A whole short burst: its slot copied at its full width whatever its
        // count, so the copy does not branch on the count (the samples past
        // the count are overwritten by the next burst or lie past the end).
        if (k_ == 0 && n_ <= kShortBurst && out.size() - w >= kShortWidth) {
            std::memcpy(out.data() + w, burst_, sizeof(std::int16_t) * kShortWidth);
            w += static_cast<std::size_t>(n_);
            if (++point_ < points) start_point();
            continue;
        }
        if (burst_ != nullptr) {
            // Copies as much of the current burst as out has room for.
            const std::size_t take = std::min(out.size() - w, static_cast<std::size_t>(n_ - k_));
            std::copy_n(burst_ + k_, take, out.data() + w);
            w += take;
            k_ += static_cast<std::int64_t>(take);
        } else {
            // Uncached long burst: one sample per pass, computed from k_ and the step.
            out[w++] = sonify_sample(k_, step_);
            ++k_;
        }
        // A finished burst moves to the next point; start_point is never called past the last one.
        if (k_ == n_) {
            ++point_;
            if (point_ < points) start_point();
        }
    }
    // produced_ counts every sample handed out across all calls.
    produced_ += static_cast<std::int64_t>(w);
    return w;
}

// An entry outside the list gives an empty name between "sound data " and " #".
std::filesystem::path sonify_file_path(std::string_view folder_text, int entry, int counter, std::int64_t rate) {
    const std::string_view name =
        entry >= 0 && entry < static_cast<int>(std::size(kList)) ? kList[entry].name : std::string_view{};
    return folder_path(folder_text) / ("sound data " + std::string(name) + " #" + std::to_string(counter) +
                                       " playback rate " + std::to_string(rate) + ".raw");
}

bool write_sonify_file(const std::filesystem::path& path, const SonifyPlan& plan, std::string& why) {
    AtomicFile file(path);
    SonifySamples samples(plan);
    // Chunks of 65536 samples, each written as 131072 bytes.
    std::vector<std::int16_t> chunk(1 << 16);
    std::vector<std::uint8_t> bytes(chunk.size() * 2);
    // Stops at the first write failure or when next reports the plan finished.
    for (std::size_t n; file.ok() && (n = samples.next(chunk)) > 0;) {
        for (std::size_t i = 0; i < n; ++i) {
            const auto u = static_cast<std::uint16_t>(chunk[i]);
            // High byte first: −2 (0xFFFE) becomes bytes 0xFF, 0xFE.
            bytes[2 * i] = static_cast<std::uint8_t>(u >> 8);
            bytes[2 * i + 1] = static_cast<std::uint8_t>(u & 0xff);
        }
        file.write({bytes.data(), 2 * n});
    }
    // The file is only committed when every write succeeded; otherwise the reason from AtomicFile
    // is returned.
    if (!file.ok() || !file.commit()) {
        why = file.error();
        return false;
    }
    return true;
}

}  // namespace zark
