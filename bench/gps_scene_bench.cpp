// The GPS view's scene track over 1,000,000 fixes (the ±1 box with the aspect
// kept and the seven flat layers), alone and with the track colours (by
// altitude over a colour map), against a baseline measured in the same run:
// one plain pass over the fixes writing x, y and z once. Goal: the scene and
// its colours within 5x of the baseline (the scene writes eight points per
// fix, the baseline one). The scene and its colours are built on the
// point-block threads, as in the program, the baseline on one thread: on one
// thread, one core's rate of writing to memory holds the scene to about eight
// times the baseline.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "gps/colours.h"
#include "gps/scene.h"
#include "paired.h"

namespace {

constexpr std::size_t kFixes = 1000000;

struct Track {
    std::vector<double> lon, lat, alt;
    Track() : lon(kFixes), lat(kFixes), alt(kFixes) {
        // A local 15-bit generator: the same track on every machine.
        std::uint32_t s = 3;
        const auto next = [&s] {
            s = s * 214013u + 2531011u;
            return static_cast<double>((s >> 16) & 0x7fff) / 32767.0;
        };
        double x = -3.25, y = 51.5;
        for (std::size_t i = 0; i < kFixes; ++i) {
            x += (next() - 0.5) * 1e-4, y += (next() - 0.5) * 1e-4;
            lon[i] = x, lat[i] = y, alt[i] = 10 + 50 * next();
        }
    }
};

const Track& track() {
    static Track t;
    return t;
}

// One pass over the fixes: each mapped into a preallocated x, y, z array.
double plain_pass(std::vector<double>& out) {
    const Track& t = track();
    const auto t0 = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < kFixes; ++i) {
        out[3 * i] = t.lon[i] * 2 - 1;
        out[3 * i + 1] = t.lat[i] * 2 - 1;
        out[3 * i + 2] = t.alt[i];
    }
    benchmark::DoNotOptimize(out.data());
    return zark::bench::seconds_since(t0);
}

// The scene rebuilt in place, as the scene in use is on every change.
double scene_pass(zark::GpsScene& s) {
    const Track& t = track();
    zark::GpsSceneInputs in;
    in.longitude = t.lon, in.latitude = t.lat, in.altitude = t.alt;
    const auto t0 = std::chrono::steady_clock::now();
    zark::build_gps_scene(in, s);
    const double seconds = zark::bench::seconds_since(t0);
    benchmark::DoNotOptimize(s.gps_3d_array_flat.data());
    return seconds;
}

void BM_GpsScene_MillionFixesVsPlainPass(benchmark::State& state) {
    std::vector<double> out(3 * kFixes);
    zark::GpsScene scene;
    scene_pass(scene);  // the scene's memory taken once, as after the first load
    for (auto _ : state) {
        const auto p =
            zark::bench::paired_ratio(7, [&scene] { return scene_pass(scene); }, [&out] { return plain_pass(out); });
        zark::bench::put_ratio(state, "scene_vs_plain", p);
    }
}
BENCHMARK(BM_GpsScene_MillionFixesVsPlainPass)->Iterations(1)->Unit(benchmark::kMillisecond);

// The scene and its track colours, as a change of the fixes or the window
// rebuilds them.
double scene_and_colours_pass(zark::GpsScene& s, std::vector<float>& rgba, const std::vector<double>& map) {
    const Track& t = track();
    zark::GpsSceneInputs in;
    in.longitude = t.lon, in.latitude = t.lat, in.altitude = t.alt;
    zark::GpsTrackColourSettings colour;
    colour.colour_by = true;
    colour.link_extremes = true;
    colour.full_range = true;
    colour.source = 3;  // altitude
    const zark::GpsColourMaps maps{map, {}};
    double min = 0, max = 0;
    const auto t0 = std::chrono::steady_clock::now();
    zark::build_gps_scene(in, s);
    zark::colour_gps_track(colour, t.alt, maps, rgba, min, max);
    const double seconds = zark::bench::seconds_since(t0);
    benchmark::DoNotOptimize(s.gps_3d_array_flat.data());
    benchmark::DoNotOptimize(rgba.data());
    return seconds;
}

void BM_GpsSceneAndColours_MillionFixesVsPlainPass(benchmark::State& state) {
    std::vector<double> out(3 * kFixes);
    std::vector<double> map(3000);
    for (std::size_t e = 0; e < 1000; ++e) map[3 * e] = static_cast<double>(e) / 999, map[3 * e + 2] = 1 - map[3 * e];
    zark::GpsScene scene;
    std::vector<float> colours;
    scene_and_colours_pass(scene, colours, map);  // memory taken once, as after the first load
    for (auto _ : state) {
        const auto p = zark::bench::paired_ratio(
            7, [&] { return scene_and_colours_pass(scene, colours, map); }, [&out] { return plain_pass(out); });
        zark::bench::put_ratio(state, "scene_and_colours_vs_plain", p);
    }
}
BENCHMARK(BM_GpsSceneAndColours_MillionFixesVsPlainPass)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
