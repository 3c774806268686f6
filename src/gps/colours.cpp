#include "gps/colours.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <utility>

#include "core/control_store.h"
#include "core/point_blocks.h"
#include "core/state.h"
#include "core/streamed_stores.h"
#include "core/text_number.h"
#include "gps/state.h"

namespace zark {
namespace {

std::vector<float>& track_store() {
    static std::vector<float> v;
    return v;
}
std::vector<float>& environ_store() {
    static std::vector<float> v;
    return v;
}
std::int64_t track_rebuilds = 0, environ_rebuilds = 0;

bool checked_if_there(const ControlStore& c, std::string_view name) { return c.has(name) && c.checked(name); }
int value_if_there(const ControlStore& c, std::string_view name) { return c.has(name) ? c.value(name) : 0; }
double number_or(const ControlStore& c, std::string_view name, double fallback) {
    if (!c.has(name)) return fallback;
    const std::optional<double> v = parse_number(c.text(name));
    return v && std::isfinite(*v) ? *v : fallback;
}

// The entry of x: trunc(x × 999), held to 0 … 999 (a value that is not a
// number takes entry 0).
std::size_t map_entry(double x) {
    const double t = std::trunc(x * 999.0);
    if (!(t >= 0.0)) return 0;
    return t > 999.0 ? 999 : static_cast<std::size_t>(t);
}

// Entry trunc(x × 999) of a map; black past the end of a short bank.
void map_colour(std::span<const double> map, double x, float* out) {
    const std::size_t k = 3 * map_entry(x);
    for (std::size_t c = 0; c < 3; ++c) out[c] = k + c < map.size() ? static_cast<float>(map[k + c]) : 0.0f;
}

// A map's 1000 entries as the floats the colours hold (black past the end of
// a short bank), so that each fix's colour is three loads.
using FloatMap = std::array<float, 3000>;
void float_map(std::span<const double> map, FloatMap& out) {
    for (std::size_t k = 0; k < out.size(); ++k) out[k] = k < map.size() ? static_cast<float>(map[k]) : 0.0f;
}

std::span<const double> chosen_map(const GpsColourMaps& maps, bool dynamic, int map) {
    if (dynamic) return maps.dynamic;
    const std::size_t at = static_cast<std::size_t>(std::max(map, 0)) * 3000;
    if (at >= maps.stored.size()) return {};
    return maps.stored.subspan(at, std::min<std::size_t>(3000, maps.stored.size() - at));
}

// Fixes per block of the track colours: 16 KiB of colours.
constexpr std::size_t kColourBlock = 1024;

// Runs body(b, e) over pieces [b, e) of the fixes from `from` to `to` (one
// past) on the point-block threads: the colours are written at the rate one
// core writes to memory, and each fix's colour depends on that fix alone, so
// the pieces give the bits of one loop. Each piece's streamed stores are
// ordered before it counts as done.
template <typename Body>
void for_fix_pieces(std::size_t from, std::size_t to, Body&& body) {
    for_point_pieces(static_cast<std::int64_t>(from), static_cast<std::int64_t>(to), kPointsPerThread,
                     [&](std::int64_t b, std::int64_t e) {
                         body(static_cast<std::size_t>(b), static_cast<std::size_t>(e));
                         finish_streaming();
                     });
}

// Fixes from `from` to `to` (one past) all in colour `c` (4 floats).
void fill_colour(float* out, std::size_t from, std::size_t to, const float* c) {
    for_fix_pieces(from, to, [&](std::size_t piece_begin, std::size_t piece_end) {
        std::array<float, 4 * kColourBlock> block;
        for (std::size_t k = 0; k < kColourBlock; ++k) std::copy_n(c, 4, block.data() + 4 * k);
        for (std::size_t b = piece_begin; b < piece_end; b += kColourBlock)
            stream_copy(out + 4 * b, block.data(), 4 * std::min(piece_end - b, kColourBlock));
    });
}

// The values of the first smallest and the last largest element (those of
// std::minmax_element), in four independent lanes. Equal non-zero values have
// the same bits, so the lanes' extremes are those elements' values unless an
// extreme is zero (0 and -0 compare equal; which comes first decides) or a
// value is not a number (comparisons are not an order): then the elements are
// found one by one.
std::pair<double, double> value_extremes(std::span<const double> v) {
    const std::size_t n = v.size();
    if (n == 0) return {0.0, 0.0};
    double lo[4] = {v[0], v[0], v[0], v[0]}, hi[4] = {v[0], v[0], v[0], v[0]};
    bool unordered = false;
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4)
        for (std::size_t k = 0; k < 4; ++k) {
            const double x = v[i + k];
            lo[k] = x < lo[k] ? x : lo[k];
            hi[k] = hi[k] < x ? x : hi[k];
            unordered |= x != x;
        }
    for (; i < n; ++i) {
        const double x = v[i];
        lo[0] = x < lo[0] ? x : lo[0];
        hi[0] = hi[0] < x ? x : hi[0];
        unordered |= x != x;
    }
    const double a = std::min({lo[0], lo[1], lo[2], lo[3]}), b = std::max({hi[0], hi[1], hi[2], hi[3]});
    if (unordered || a == 0.0 || b == 0.0) {
        const auto [l, h] = std::minmax_element(v.begin(), v.end());
        return {*l, *h};
    }
    return {a, b};
}

}  // namespace

GpsTrackColourSettings gps_track_colour_settings(const ControlStore& c) {
    GpsTrackColourSettings s;
    s.colour_by = checked_if_there(c, "opengl_gps_colour_by_cb");
    s.dynamic = checked_if_there(c, "opengl_gps_dyn_colourmap_cb");
    s.map = value_if_there(c, "opengl_gps_colourmap");
    s.source = value_if_there(c, "opengl_gps_colour");
    s.link_extremes = gps_link_extremes != 0;
    s.full_range = checked_if_there(c, "opengl_gps_colour_full_range");
    s.range_start = static_cast<std::int64_t>(number_or(c, "gps_3dwindow_range_start", 0));
    s.range_stop = static_cast<std::int64_t>(number_or(c, "gps_3dwindow_range_stop", 0));
    s.opacity = static_cast<float>(number_or(c, "gps_v_col_opacity_tb", 1.0));
    s.default_colour = {static_cast<float>(number_or(c, "gps_nv_col_rgb_r_tb", 0) / 255.0),
                        static_cast<float>(number_or(c, "gps_nv_col_rgb_g_tb", 0) / 255.0),
                        static_cast<float>(number_or(c, "gps_nv_col_rgb_b_tb", 0) / 255.0)};
    s.default_alpha = static_cast<float>(number_or(c, "gps_nv_col_opacity_tb", 1.0));
    return s;
}

std::vector<double> gps_colouring_values(int source, const GpsFixes& f, std::size_t fixes, const ChannelMatrix& m) {
    std::vector<double> v(fixes, 0.0);
    fixes = std::min(fixes, f.size());
    if (source == 3) {
        for (std::size_t i = 0; i < fixes; ++i) v[i] = f.altitude[i];
        return v;
    }
    if (source >= 4) {
        const auto plane = static_cast<std::size_t>(source - 4);
        if (plane < kGpsEnvironPlanes && f.environ.size() >= (plane + 1) * f.size())
            for (std::size_t i = 0; i < fixes; ++i) v[i] = f.environ[plane * f.size() + i];
        return v;
    }
    static constexpr struct {
        int channel;
        double divisor;
    } kSources[] = {{6, 100.0}, {7, 100000.0}, {111, 4096.0}};
    if (source < 0) return v;
    const auto& src = kSources[source];
    const std::int32_t* fix_no = m.row(19);
    const std::int32_t* row = m.row(src.channel);
    if (fix_no == nullptr || row == nullptr) return v;
    for (std::int64_t p = 0; p < m.points(); ++p) {
        const std::int64_t n = fix_no[p];
        if (n >= 1 && static_cast<std::size_t>(n) <= fixes) v[static_cast<std::size_t>(n - 1)] = row[p] / src.divisor;
    }
    return v;
}

void colour_gps_track(const GpsTrackColourSettings& s, std::span<const double> values, const GpsColourMaps& maps,
                      std::vector<float>& rgba, double& min, double& max) {
    colour_gps_track(s, values, GpsFileColours{}, maps, rgba, min, max);
}

void colour_gps_track(const GpsTrackColourSettings& s, std::span<const double> values, const GpsFileColours& files,
                      const GpsColourMaps& maps, std::vector<float>& rgba, double& min, double& max) {
    const bool several = files.colours.size() > 1;
    const std::size_t fixes = values.size();
    const std::size_t total = several ? std::max(fixes, files.slab * files.colours.size()) : fixes;
    // Each element below is written once: the array keeps its memory and is
    // resized without being filled first.
    rgba.resize(4 * total);
    float* const out = rgba.data();
    min = max = 0;
    if (!s.colour_by) {
        if (!several) {
            const float white[4] = {1, 1, 1, 1};
            fill_colour(out, 0, total, white);
            return;
        }
        // Each file's slab in the file's plain colour; fixes past the last slab
        // (none in a table of several files) in the last file's.
        for (std::size_t k = 0; k < files.colours.size(); ++k) {
            const std::size_t from = std::min(total, k * files.slab);
            const std::size_t to = k + 1 == files.colours.size() ? total : std::min(total, (k + 1) * files.slab);
            const std::array<int, 3>& rgb = files.colours[k];
            const float c[4] = {static_cast<float>(rgb[0] / 255.0), static_cast<float>(rgb[1] / 255.0),
                                static_cast<float>(rgb[2] / 255.0), s.opacity};
            fill_colour(out, from, to, c);
        }
        return;
    }
    const float plain[4] = {s.default_colour[0], s.default_colour[1], s.default_colour[2], s.default_alpha};
    const auto fill_plain = [&](std::size_t from, std::size_t to) { fill_colour(out, from, to, plain); };
    // The range: every fix, or the fixes from the range start to its stop (fix numbers from 1).
    std::size_t first = 0, last = fixes;  // last is one past
    if (!s.full_range) {
        first = static_cast<std::size_t>(std::clamp<std::int64_t>(s.range_start - 1, 0, static_cast<std::int64_t>(fixes)));
        last = static_cast<std::size_t>(std::clamp<std::int64_t>(s.range_stop, static_cast<std::int64_t>(first),
                                                                 static_cast<std::int64_t>(fixes)));
    }
    if (first >= last) {
        fill_plain(0, total);
        return;
    }
    fill_plain(0, first);
    fill_plain(last, total);
    // Without "Link extremes?" no value is gathered: every value of the range
    // counts as 0, so the range is 0 to 0 and each fix takes entry 0.
    const std::span<const double> map = chosen_map(maps, s.dynamic, s.map);
    if (!s.link_extremes) {
        for (std::size_t i = first; i < last; ++i) {
            map_colour(map, 0.0, out + 4 * i);
            out[4 * i + 3] = s.opacity;
        }
        return;
    }
    std::tie(min, max) = value_extremes(values.subspan(first, last - first));
    const double span = max - min;
    const bool spread = max > min;
    // The entry trunc(x × 999) of x = (v − min) / span is found without the
    // division where that cannot change it: y = (v − min) × (999 / span) and
    // x × 999 both lie within 2.3e-13 of the exact quotient (two roundings
    // each, y at most 999), so where y is further than 1e-9 from a whole
    // number both truncate alike. Near a whole number, and for anything not
    // finite, the division decides.
    const double scale = 999.0 / span;
    const bool quick = spread && std::isfinite(span) && std::isfinite(scale) && std::isfinite(min);
    const auto entry_of = [&](double v) -> std::size_t {
        if (v == 0.0) return 0;
        if (quick) {
            const double y = (v - min) * scale;
            const double t = std::trunc(y), f = y - t;
            if (f > 1e-9 && f < 1.0 - 1e-9 && t >= 0.0 && t < 999.0) return static_cast<std::size_t>(t);
        }
        double x = spread ? (v - min) / span : 0.5;
        if (std::isnan(v) || x < 0.0 || x > 1.0) x = 0.0;
        return map_entry(x);
    };
    // In blocks worked out in the first-level cache, then streamed out.
    FloatMap table;
    float_map(map, table);
    for_fix_pieces(first, last, [&](std::size_t piece_begin, std::size_t piece_end) {
        std::array<float, 4 * kColourBlock> block;
        for (std::size_t b = piece_begin; b < piece_end; b += kColourBlock) {
            const std::size_t m = std::min(piece_end - b, kColourBlock);
            for (std::size_t k = 0; k < m; ++k) {
                const float* e = table.data() + 3 * entry_of(values[b + k]);
                float* c = block.data() + 4 * k;
                c[0] = e[0], c[1] = e[1], c[2] = e[2], c[3] = s.opacity;
            }
            stream_copy(out + 4 * b, block.data(), 4 * m);
        }
    });
}

void colour_gps_environ(const GpsFixes& f, std::size_t fixes, std::span<const GpsEnvironPlaneColour> planes,
                        float opacity, const GpsColourMaps& maps, std::vector<float>& rgba) {
    fixes = std::min(fixes, f.size());
    rgba.assign(4 * kGpsEnvironPlanes * fixes, 0.0f);
    if (f.environ.size() < kGpsEnvironPlanes * f.size()) return;
    for (std::size_t p = 0; p < kGpsEnvironPlanes && p < planes.size(); ++p) {
        const double lo = f.environ_min_max[2 * p], hi = f.environ_min_max[2 * p + 1];
        const std::span<const double> map = chosen_map(maps, planes[p].dynamic, planes[p].map);
        for (std::size_t i = 0; i < fixes; ++i) {
            const double x = hi > lo ? std::min((f.environ[p * f.size() + i] - lo) / (hi - lo), 1.0) : 0.1;
            float* c = rgba.data() + 4 * (p * fixes + i);
            map_colour(map, x, c);
            c[3] = opacity;
        }
    }
}

const std::vector<float>& gps_track_colours() { return track_store(); }
const std::vector<float>& gps_environ_colours() { return environ_store(); }
std::array<GpsEnvironPlaneColour, kGpsEnvironPlanes>& gps_environ_plane_colours() {
    static std::array<GpsEnvironPlaneColour, kGpsEnvironPlanes> planes{};
    return planes;
}
void clear_gps_colours() {
    track_store().clear();
    environ_store().clear();
}
std::int64_t gps_colour_rebuilds() { return track_rebuilds; }
std::int64_t gps_environ_colour_rebuilds() { return environ_rebuilds; }

void create_colour_channel_gps_data(const ControlStore& c, const GpsColourMaps& maps) {
    const GpsFixes& f = gps_fixes();
    const auto fixes = static_cast<std::size_t>(std::clamp<std::int64_t>(GPS_coords, 0, static_cast<std::int64_t>(f.size())));
    const GpsTrackColourSettings s = gps_track_colour_settings(c);
    // Several files: every file's slab in its plain colour (without "Col").
    GpsFileColours files;
    if (f.file_counts.size() > 1 && f.file_colour.size() == f.file_counts.size()) {
        files.slab = static_cast<std::size_t>(std::max(f.slab, 0));
        files.colours = f.file_colour;
        if (files.slab * files.colours.size() > f.size()) files = {};  // a table not laid out in slabs
    }
    double min = 0, max = 0;
    colour_gps_track(s, gps_colouring_values(s.source, f, fixes, graph_data), files, maps, track_store(), min, max);
    ++track_rebuilds;
}

void create_environ_colourmaps(const ControlStore& c, const GpsColourMaps& maps) {
    const GpsFixes& f = gps_fixes();
    const auto fixes = static_cast<std::size_t>(std::clamp<std::int64_t>(GPS_coords, 0, static_cast<std::int64_t>(f.size())));
    colour_gps_environ(f, fixes, gps_environ_plane_colours(), static_cast<float>(number_or(c, "gps_v_col_opacity_tb", 1.0)),
                       maps, environ_store());
    ++environ_rebuilds;
}

}  // namespace zark
