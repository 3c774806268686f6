// Sonification: one channel between the white lines turned into a tone
// sequence. Every data point becomes a burst of whole cycles of a sine tone
// whose phase step (degrees per sample) follows the point's value; the
// playback rate is chosen so that the sound lasts as long as the data took.
// The samples go to a big-endian 16-bit mono sample file and to the sound
// output, both generated chunk by chunk, so memory does not grow with the
// number of samples (hundreds of millions for a long selection).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "audio/sound_channels.h"
#include "core/channel_matrix.h"

namespace zark {

class ControlStore;

std::span<const SoundChannelEntry> sound_channel_list();

// The value of list entry `entry` at a data point of the split (0 for an
// entry outside the list or a point outside the matrix).
double return_sound_channel_result(const ChannelMatrix& m, int entry, std::int64_t point);

// The Sound page's three bars (each 1 … 100).
struct SoundBars {
    int base = 1;       // sound_base_freq_slider: phase step of the smallest value
    int range = 1;      // sound_range_freq_slider: added step per unit of value
    int expansion = 1;  // sound_expand_freq_slider: tone cycles per data point
};
SoundBars sound_bars(const ControlStore& c);

// The read-outs at playback rate `rate` for the points first … last (both
// included): "Minimum frequency", "Peak frequency" (Hz) and the expansion.
struct SoundReadouts {
    double minimum_frequency = 0;
    double peak_frequency = 0;
    int expansion = 1;
};
SoundReadouts sound_readouts(const ChannelMatrix& m, int entry, std::int64_t first, std::int64_t last, SoundBars bars,
                             double rate);
// sound_check_range(rate): the read-outs over the white lines written into
// the Sound page's boxes. The loop calls it with 7200 while "Enable sound" is
// ticked; Sonify with its playback rate.
void sound_check_range(ControlStore& c, const ChannelMatrix& m, double rate);
inline constexpr double kLiveSoundRate = 7200;

// What a sonification of the points first … end − 1 plays. It holds the
// entry's values of those points, so it can be played and written beside the
// window while the split changes.
struct SonifyPlan {
    int entry = 0;
    std::int64_t first = 0, end = 0;
    std::vector<double> values;  // of first … end − 1
    double v_min = 0;
    SoundBars bars;
    std::int64_t total_samples = 0;  // N
    std::int64_t rate = 0;           // P, samples per second
};

// Plans the sonification of entry `entry` over the points L … R − 1 at the
// whole-number sampling rate `sampling_rate`. False with `why` when there is
// nothing to play: an empty or reversed selection, a selection outside the
// split, or no sampling rate (a playback rate below one sample per second).
bool plan_sonification(const ChannelMatrix& m, int entry, std::int64_t L, std::int64_t R, SoundBars bars,
                       std::int64_t sampling_rate, SonifyPlan& plan, std::string& why);

// The phase step (degrees per sample) and sample count of one point.
double sonify_step(double value, double v_min, SoundBars bars);
std::int64_t sonify_sample_count(double step, SoundBars bars);

// The samples of a plan in playing order, handed out chunk by chunk. A burst
// depends only on its step, so each step's burst is worked out once and
// copied for every further point with that step: short bursts (most points at
// high steps hold one to a few samples) in a fixed table indexed by the bits
// of their step, where a step evicts the one before it in its slot; longer
// bursts in a map within a bounded number of samples. A cached burst holds
// exactly the samples sonify_sample gives.
class SonifySamples {
public:
    explicit SonifySamples(const SonifyPlan& plan);
    // Fills `out` from where the last call stopped; the count written (0 at the end).
    std::size_t next(std::span<std::int16_t> out);
    std::int64_t produced() const { return produced_; }

    static constexpr int kShortBurst = 15;  // the longest burst kept in the table
    static constexpr std::size_t kShortWidth = 16;  // samples a slot holds

private:
    struct ShortBurst {
        std::uint64_t key = 0;  // the step's bits; 0 (a step of +0, never used) marks a free slot
        std::int16_t count = 0;
        std::int16_t samples[kShortWidth] = {};
    };
    static constexpr int kShortSlotBits = 16;

    void start_point();
    const SonifyPlan& plan_;
    std::size_t point_ = 0;
    std::int64_t k_ = 0, n_ = 0;
    double step_ = 0;
    std::int64_t produced_ = 0;
    std::vector<ShortBurst> short_;
    std::unordered_map<std::uint64_t, std::vector<std::int16_t>> bursts_;
    std::size_t cached_samples_ = 0;
    // The current point's samples, or null when the long-burst cache is full
    // and they are worked out as they go.
    const std::int16_t* burst_ = nullptr;
};

// One sample of a burst: trunc(sin(k × step degrees) × 32767).
std::int16_t sonify_sample(std::int64_t k, double step);

// The sample file: folder + "sound data " + list name + " #" + counter +
// " playback rate " + P + ".raw".
std::filesystem::path sonify_file_path(std::string_view folder_text, int entry, int counter, std::int64_t rate);

// Writes the plan's samples big-endian (high byte first) as `path`, through
// a temporary file renamed when complete. False with the system's reason.
bool write_sonify_file(const std::filesystem::path& path, const SonifyPlan& plan, std::string& why);

}  // namespace zark
