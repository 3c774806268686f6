/*
 * Generates a random spatial network of linked points, copies a range of 3D points into a
 * single-colour overlay, and formats the "Find val" read-out. generate gives each point random
 * coordinates and a link count. It then fills each link slot by sampling candidates until one lies
 * within a reach that widens over a few tries, counting made links, failed links and every pick.
 * Text boxes are read through one whole-number parser that falls back to a default.
 */
#include "analyses/network.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "core/channel_matrix.h"

namespace zark::network {
namespace {

// Trims spaces only; empty text, trailing characters like "12a" or values beyond long long give
// nullopt.
std::optional<long long> whole_number(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    long long v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || r.ec != std::errc{} || r.ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

}  // namespace

int allowed_fails_from_text(std::string_view text) {
    const auto v = whole_number(text);
    if (!v) return kDefaultAllowedFails;
    // Clamped so the result fits an int: "-5" gives 0.
    return int(std::clamp<long long>(*v, 0, 1000000000));
}

Network generate(Random15& rng, const Settings& s) {
    Network n;
    n.points = std::clamp(s.points, 0, kMaxPoints);
    n.links = std::clamp(s.links, 0, kMaxLinks);
    const std::size_t P = std::size_t(n.points), L = std::size_t(n.links);
    n.xyz.resize(P * 3);
    // Slot k of point i sits at i * L + k; slots at or past the point's amount stay 0.
    n.connections.assign(P * L, 0);
    n.amount.assign(P, 0);
    n.weights.assign(P * L, 0.0);
    n.thresholds.assign(P, 0.0);
    n.link_age.assign(P * L, 0);
    // A draw r becomes r / 16384 - 1: r = 0 gives -1, r = 16384 gives 0.
    for (double& c : n.xyz) c = rng.next() / 16384.0 - 1.0;
    // Carries each full million of picks from cycles into millions.
    auto count_pick = [&n] {
        if (++n.cycles >= 1000000) {
            n.cycles -= 1000000;
            ++n.millions;
        }
    };
    const int allowed = std::max(s.allowed_fails, 0);
    for (int i = 0; i < n.points; ++i) {
        int count = n.links;
        // pick stays below links, so links = 33 gives counts of 4 to 32.
        if (n.links > kMinimumDrawnLinks + 1) {
            do count = pick(rng.next(), n.links);
            while (count <= kMinimumDrawnLinks);
        }
        n.amount[std::size_t(i)] = count;
        for (int k = 0; k < count; ++k) {
            const std::size_t place = std::size_t(i) * L + std::size_t(k);
            bool linked = false;
            // A lone point has nobody to link to.
            for (int t = 0; t < kTries && !linked && n.points > 1; ++t) {
                // Reach grows 1.2 times per try: interdist 500 gives 0.5, 0.6, 0.72, 0.864 and
                // 1.0368.
                const double reach = s.interdist / 1000.0 * std::pow(1.2, t);
                int fails = 0;
                while (fails <= allowed) {
                    const int j = pick(rng.next(), n.points);
                    count_pick();
                    // Self picks are redrawn without counting as failures.
                    if (j == i) continue;
                    const double dx = n.xyz[std::size_t(j) * 3] - n.xyz[std::size_t(i) * 3];
                    const double dy = n.xyz[std::size_t(j) * 3 + 1] - n.xyz[std::size_t(i) * 3 + 1];
                    const double dz = n.xyz[std::size_t(j) * 3 + 2] - n.xyz[std::size_t(i) * 3 + 2];
                    if (std::sqrt(dx * dx + dy * dy + dz * dz) < reach) {
                        n.connections[place] = j;
                        n.weights[place] = rng.next() / 32768.0;
                        linked = true;
                        break;
                    }
                    ++fails;
                }
            }
            if (linked) {
                ++n.made;
            } else {
                // A failed slot still gets a random target, possibly the point itself, with weight
                // 0.
                n.connections[place] = pick(rng.next(), std::max(n.points, 1));
                ++n.failed;
                n.console.push_back("N: " + std::to_string(i) + " Failed");
            }
        }
        n.thresholds[std::size_t(i)] = rng.next() / 32768.0;
        for (int k = 0; k < std::min<int>(3, n.links); ++k) n.link_age[std::size_t(i) * L + std::size_t(k)] = 0;
    }
    return n;
}

double failure_share(const Network& n) {
    const std::int64_t all = n.failed + n.made;
    // 1 failed against 3 made gives 0.25; nothing attempted gives 0.
    return all > 0 ? double(n.failed) / double(all) : 0.0;
}

std::string cycles_text(const Network& n) { return std::to_string(n.millions) + " " + std::to_string(n.cycles); }

double colour_from_text(std::string_view text) {
    const auto v = whole_number(text);
    // Not clamped: "510" gives 2.0.
    return double(v ? *v : 255) / 255.0;
}

void recolour(Overlay& o, std::string_view red, std::string_view green, std::string_view blue) {
    const double r = colour_from_text(red), g = colour_from_text(green), b = colour_from_text(blue);
    o.colour.resize(std::size_t(o.size) * 4);
    for (int i = 0; i < o.size; ++i) {
        double* c = &o.colour[std::size_t(i) * 4];
        c[0] = r;
        c[1] = g;
        c[2] = b;
        c[3] = 1.0;
    }
}

Overlay capture(std::span<const float> block, std::int64_t first, std::int64_t last, std::string_view red,
                std::string_view green, std::string_view blue) {
    Overlay o;
    const std::int64_t n = std::int64_t(block.size() / 3);
    if (first > last) std::swap(first, last);
    first = std::max<std::int64_t>(first, 0);
    // With 10 triplets, first 12 and last 8 become 8 .. 9; a range wholly outside the block leaves
    // the overlay empty.
    last = std::min<std::int64_t>(last, n - 1);
    for (std::int64_t i = first; i <= last; ++i)
        for (int k = 0; k < 3; ++k) o.xyz.push_back(block[std::size_t(i) * 3 + std::size_t(k)]);
    o.size = int(o.xyz.size() / 3);
    recolour(o, red, green, blue);
    return o;
}

std::string find_val_line(const ChannelMatrix& split, std::int64_t k) {
    auto value = [&split](int channel, std::int64_t i) -> std::string {
        // So k = 0 always shows "-" for channel 137 at k - 1.
        if (i < 0 || i >= split.points() || !split.row(channel)) return "-";
        return std::to_string(split.at(channel, i));
    };
    return "ii: " + std::to_string(k) + " : " + value(133, k) + " : " + value(133, k + 2) + " : " + value(137, k - 1);
}

}  // namespace zark::network
