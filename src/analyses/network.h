// The random spatial network of linked points shown in the 3D view, the
// capture overlay (a range of 3D points copied with one colour) and the
// "Find val" read-out.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/random15.h"

namespace zark {
class ChannelMatrix;
}

namespace zark::network {

inline constexpr int kMaxPoints = 100000;
inline constexpr int kMaxLinks = 100;
inline constexpr int kTries = 5;
inline constexpr int kDefaultAllowedFails = 25;
// The lower bound of a point's link count: counts are drawn until above it.
inline constexpr int kMinimumDrawnLinks = 3;

struct Settings {
    int points = 1000;          // opengl_brain_neurons (2 to 100,000)
    int links = 33;             // opengl_brain_links (2 to 100)
    int interdist = 500;        // opengl_brain_interdist: reach x 1000 (100 to 500)
    int allowed_fails = 100;    // opengl_brain_allowed_fails_tb
};

struct Network {
    int points = 0;                           // neurons
    int links = 0;                            // links per point (the stride of `connections`)
    std::vector<double> xyz;                  // brain_data
    std::vector<std::int32_t> connections;    // brain_data_connections: links x points
    std::vector<std::int32_t> amount;         // brain_data_connections_amount
    std::vector<double> weights;              // brain_data_weights, one per link place
    std::vector<double> thresholds;           // brain_data_thresholds
    std::vector<std::int32_t> link_age;       // brain_data_link_age
    std::int64_t made = 0, failed = 0;
    std::int64_t cycles = 0, millions = 0;    // picks: remainder below 1,000,000 and millions
    std::vector<std::string> console;         // "N: " i " Failed" lines
};

// A uniform pick among `n` from a 15-bit value: (r x n) >> 15, always below n.
inline int pick(int r, int n) { return int((std::int64_t(r) * n) >> 15); }

// Builds the network with `rng`. A link count is drawn until above 3; with
// 4 links or fewer no draw can be, and every point takes all its links.
Network generate(Random15& rng, const Settings& s);

// The allowed failures from its box: 25 when the text is not a whole number.
int allowed_fails_from_text(std::string_view text);

// The read-outs: failure share, the cycles as "millions remainder".
double failure_share(const Network& n);
std::string cycles_text(const Network& n);

// ---- capture overlay ----
struct Overlay {
    std::vector<double> xyz;     // nop_data
    std::vector<double> colour;  // nop_data_colour: r, g, b, alpha per point
    int size = 0;                // nop_size
};
// A colour box's value / 255: 255 when the text is not a whole number.
double colour_from_text(std::string_view text);
// Copies points first .. last (inclusive, held to the block) of a block of
// float triplets and colours them.
Overlay capture(std::span<const float> block, std::int64_t first, std::int64_t last, std::string_view red,
                std::string_view green, std::string_view blue);
void recolour(Overlay& o, std::string_view red, std::string_view green, std::string_view blue);

// ---- "Find val" ----
// "ii: " k, then channel 133 at k, channel 133 at k + 2 and channel 137 at
// k - 1, separated by " : "; a place outside the split shows "-".
std::string find_val_line(const ChannelMatrix& split, std::int64_t k);

}  // namespace zark::network
