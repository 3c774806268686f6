// The GPS colours: the track's colour per fix from its settings, the
// environment planes' colours, and the rebuild of both when the designer's
// map changes.
#include "gps/colours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/control_store.h"
#include "core/display_state.h"
#include "core/point_blocks.h"
#include "core/state.h"
#include "gps/state.h"
#include "import/state.h"
#include "ui/control_table.h"
#include "vis/colour_maps.h"
#include "vis/instances.h"
#include "vis/state.h"

namespace zark {
namespace {

// Two stored maps (map 1: red rising, green falling, blue 0.25) and a dynamic map.
struct Maps {
    // Two stored maps of 3000 doubles each, laid end to end, make up the bank. Map 0 stays all
    // zeros and map 1 starts at offset 3000, so a map index of 2 or more lies past the bank.
    std::vector<double> stored = std::vector<double>(2 * 3000, 0.0);
    std::vector<double> dynamic = std::vector<double>(3000, 0.0);
    // Each map holds 1000 RGB triples. Entry p of map 1 is (p/999, 1 − p/999, 0.25) and entry p of
    // the dynamic map is (0.5, p/999, 1 − p/999), so entry 0 and entry 999 differ in every channel
    // the tests look at.
    Maps() {
        for (int p = 0; p < 1000; ++p) {
            double* s = stored.data() + 3000 + 3 * p;
            s[0] = p / 999.0, s[1] = 1.0 - p / 999.0, s[2] = 0.25;
            double* d = dynamic.data() + 3 * p;
            d[0] = 0.5, d[1] = p / 999.0, d[2] = 1.0 - p / 999.0;
        }
    }
    // Hands the bank and the dynamic map to the colouring calls as views over the vectors, so a
    // Maps must outlive every call that uses its spans.
    GpsColourMaps spans() const { return {stored, dynamic}; }
};

// Reads the i-th RGBA quadruple of a flat float buffer. It does no bounds check, so each test
// first asserts the buffer's size.
std::array<float, 4> at(const std::vector<float>& rgba, std::size_t i) {
    return {rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]};
}

// Entry trunc(x × 999) of a map of 3000 doubles, with alpha a.
std::array<float, 4> entry(std::span<const double> map, double x, float a) {
    // x is expected in [0, 1]. For x = 0.625, trunc(624.375) = 624 gives k = 1872; x = 1 gives
    // entry 999, k = 2997, the last triple. The doubles are narrowed to float just as the
    // colouring code stores them.
    const auto k = 3 * static_cast<std::size_t>(std::trunc(x * 999.0));
    return {static_cast<float>(map[k]), static_cast<float>(map[k + 1]), static_cast<float>(map[k + 2]), a};
}

// Each case runs colour_gps_track on a fresh buffer and checks every fix's RGBA together with the
// reported extremes.
TEST(GpsColours, TrackColoursFollowTheirSettings) {
    const Maps m;
    const std::span<const double> map1 = std::span<const double>(m.stored).subspan(3000, 3000);
    const std::vector<double> values = {10, 20, 30, 0, 40};
    const std::array<float, 4> white{1, 1, 1, 1}, plain{0.2f, 0.4f, 0.6f, 0.7f};
    // The base colours by value over every fix with map 1 and opacity 0.9. The plain colour with
    // its own alpha is what fixes outside a chosen range take.
    GpsTrackColourSettings base;
    base.colour_by = true;
    base.link_extremes = true;
    base.full_range = true;
    base.map = 1;
    base.opacity = 0.9f;
    base.default_colour = {plain[0], plain[1], plain[2]};
    base.default_alpha = plain[3];
    struct Case {
        const char* what;
        GpsTrackColourSettings s;
        std::vector<double> values;
        std::vector<std::array<float, 4>> want;
        // min and max are the extremes the call must report back.
        double min, max;
    };
    std::vector<Case> cases;
    {
        GpsTrackColourSettings s = base;
        s.colour_by = false;
        // With colouring by value off, every fix is opaque white and both extremes are reported as
        // 0.
        cases.push_back({"without Col: white", s, values, {white, white, white, white, white}, 0, 0});
    }
    // Over every fix: min 0 (fix 4's value), max 40; a value of 0 takes entry 0.
    cases.push_back({"full range on map 1", base, values,
                     {entry(map1, 0.25, 0.9f), entry(map1, 0.5, 0.9f), entry(map1, 0.75, 0.9f), entry(map1, 0, 0.9f),
                      entry(map1, 1, 0.9f)},
                     0, 40});
    {
        GpsTrackColourSettings s = base;
        s.full_range = false;
        s.range_start = 2, s.range_stop = 3;  // fixes 2 and 3 (from 1): 20 and 30
        // With min 20 and max 30, fix index 1 (value 20) gives x = 0 and fix index 2 (value 30)
        // gives x = 1. The fixes outside the range take the plain default, not white.
        cases.push_back({"range of fixes 2 to 3", s, values,
                         {plain, entry(map1, 0, 0.9f), entry(map1, 1, 0.9f), plain, plain}, 20, 30});
    }
    {
        GpsTrackColourSettings s = base;
        // The same x values as the full-range case, looked up in the dynamic map instead of map 1.
        s.dynamic = true;
        cases.push_back({"dynamic map", s, values,
                         {entry(m.dynamic, 0.25, 0.9f), entry(m.dynamic, 0.5, 0.9f), entry(m.dynamic, 0.75, 0.9f),
                          entry(m.dynamic, 0, 0.9f), entry(m.dynamic, 1, 0.9f)},
                         0, 40});
    }
    // When max equals min the quotient would divide by zero, so every value takes the middle, x =
    // 0.5, which is entry 499.
    cases.push_back({"equal values: the middle", base, {25, 25},
                     {entry(map1, 0.5, 0.9f), entry(map1, 0.5, 0.9f)}, 25, 25});
    {
        GpsTrackColourSettings s = base;
        s.link_extremes = false;
        // Without linked extremes the values are not gathered and count as 0. So min = max = 0,
        // and a value of 0 takes entry 0 rather than the middle.
        cases.push_back({"no values gathered: entry 0", s, values,
                         std::vector<std::array<float, 4>>(5, entry(map1, 0, 0.9f)), 0, 0});
    }
    {
        GpsTrackColourSettings s = base;
        s.map = 7;  // past the bank
        // A map index past the bank gives black with the track opacity, while the extremes (1 and
        // 2) are still reported.
        cases.push_back({"a map past the bank: black", s, {1, 2},
                         {std::array<float, 4>{0, 0, 0, 0.9f}, std::array<float, 4>{0, 0, 0, 0.9f}}, 1, 2});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> rgba;
        // min and max start at −1 so each case shows the call wrote them, including the cases that
        // expect 0.
        double min = -1, max = -1;
        colour_gps_track(c.s, c.values, m.spans(), rgba, min, max);
        ASSERT_EQ(rgba.size(), 4 * c.values.size());
        for (std::size_t i = 0; i < c.want.size(); ++i) EXPECT_EQ(at(rgba, i), c.want[i]) << "fix " << i;
        EXPECT_EQ(min, c.min);
        EXPECT_EQ(max, c.max);
    }
}

// Each environment plane is coloured from its own stored range and its own choice of map.
TEST(GpsColours, EnvironmentPlanesTakeTheirOwnMaps) {
    const Maps m;
    GpsFixes f;
    f.resize(2);
    f.environ.assign(kGpsEnvironPlanes * 2, 0.0);
    f.environ[0] = 5, f.environ[1] = 10;   // plane 0 over 0 … 8: 0.625, and 10 held at 1
    f.environ[2] = 3, f.environ[3] = 3;    // plane 1 of range 0: 0.1
    f.environ_min_max[0] = 0, f.environ_min_max[1] = 8;
    f.environ_min_max[2] = 3, f.environ_min_max[3] = 3;
    // The planes left value-initialised are coloured too, since the output covers every plane.
    std::array<GpsEnvironPlaneColour, kGpsEnvironPlanes> planes{};
    planes[0] = {1, false};
    planes[1] = {0, true};
    std::vector<float> rgba;
    // The output is plane-major: quadruple plane × fixes + fix. Indices 0 and 1 are plane 0's two
    // fixes, and 2 and 3 are plane 1's, matching the layout of environ.
    colour_gps_environ(f, 2, planes, 0.5f, m.spans(), rgba);
    ASSERT_EQ(rgba.size(), 4u * kGpsEnvironPlanes * 2);
    const std::span<const double> map1 = std::span<const double>(m.stored).subspan(3000, 3000);
    EXPECT_EQ(at(rgba, 0), entry(map1, 0.625, 0.5f));
    // A value above the plane's maximum is held at the last entry here, whereas on the track a
    // value outside [0, 1] falls back to entry 0.
    EXPECT_EQ(at(rgba, 1), entry(map1, 1.0, 0.5f));
    // The second field of plane 1's setting selects the dynamic map rather than stored map 0.
    EXPECT_EQ(at(rgba, 2), entry(m.dynamic, 0.1, 0.5f));
    EXPECT_EQ(at(rgba, 3), entry(m.dynamic, 0.1, 0.5f));
}

// Without "Col" one file is white and opaque, and each of several files takes
// its own plain colour / 255 with the track opacity over its whole slab;
// with "Col" the fixes past the range (every other file's) take the default.
TEST(GpsColours, EachOfSeveralFilesTakesItsPlainColour) {
    const Maps m;
    const std::vector<std::array<int, 3>> two = {{255, 0, 51}, {0, 102, 255}}, one = {{10, 20, 30}};
    const std::array<float, 4> white{1, 1, 1, 1};
    // File colours are 0–255 integers divided by 255 (51 / 255 = 0.2), with the track opacity 0.6
    // as alpha.
    const std::array<float, 4> a{1.0f, 0.0f, static_cast<float>(51 / 255.0), 0.6f};
    const std::array<float, 4> b{0.0f, static_cast<float>(102 / 255.0), 1.0f, 0.6f};
    const std::array<float, 4> plain{0.2f, 0.4f, 0.6f, 0.7f};
    GpsTrackColourSettings s;
    s.opacity = 0.6f;
    s.default_colour = {plain[0], plain[1], plain[2]};
    s.default_alpha = plain[3];
    GpsTrackColourSettings by = s;
    by.colour_by = by.link_extremes = by.full_range = true;
    by.map = 1;
    const std::span<const double> map1 = std::span<const double>(m.stored).subspan(3000, 3000);
    struct Case {
        const char* what;
        GpsTrackColourSettings s;
        GpsFileColours files;
        std::vector<std::array<float, 4>> want;
    };
    // The file table is {slab, colours}. The output has slab × files quadruples whatever the
    // number of values: two files of slab 3 give six, from only two values.
    const std::vector<Case> cases = {
        {"no file table: white", s, {}, {white, white}},
        {"one file: white, not its colour", s, {2, one}, {white, white}},
        {"two files of slab 3", s, {3, two}, {a, a, a, b, b, b}},
        {"with Col: the first file's values, the rest plain", by, {3, two},
         {entry(map1, 0, 0.6f), entry(map1, 1, 0.6f), plain, plain, plain, plain}},
    };
    const std::vector<double> values = {4, 8};  // the first file's two fixes
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The buffer starts longer and filled with −1, so the call must resize it to the track and
        // overwrite every entry.
        std::vector<float> rgba(40, -1.0f);  // memory from a longer track before
        double min = -1, max = -1;
        colour_gps_track(c.s, values, c.files, m.spans(), rgba, min, max);
        ASSERT_EQ(rgba.size(), 4 * c.want.size());
        for (std::size_t i = 0; i < c.want.size(); ++i) EXPECT_EQ(at(rgba, i), c.want[i]) << "fix " << i;
    }

    // The colours in use follow the loaded table: two files, then one (the
    // track opacity's box is not on a page here: opacity 1).
    ControlStore& ctl = main_controls();
    // Starts from the initial controls, so only the colour-by box set on the next line differs
    // from them.
    ctl.reset_to_start();
    ctl.set_checked("opengl_gps_colour_by_cb", false);
    GpsFixes f;
    f.resize(6);
    // The counts (2 and 3) differ from the slab, yet the colours follow the slab: fixes 0–2 take
    // the first file's colour and 3–5 the second's.
    f.file_counts = {2, 3};
    f.slab = 3;
    f.file_colour = two;
    f.file_enabled = {1, 1};
    install_gps_fixes(std::move(f));
    // Builds the colours in use from the controls and the installed fixes, and stores them where
    // gps_track_colours reads them.
    create_colour_channel_gps_data(ctl, m.spans());
    ASSERT_EQ(gps_track_colours().size(), 4u * 6);
    for (std::size_t i = 0; i < 6; ++i) {
        std::array<float, 4> want = i < 3 ? a : b;
        want[3] = 1.0f;
        EXPECT_EQ(at(gps_track_colours(), i), want) << "fix " << i;
    }
    GpsFixes single;
    single.resize(2);
    single.file_counts = {2};
    single.slab = 2;
    single.file_colour = one;
    single.file_enabled = {1};
    // Installing a one-file table replaces the two-file one. The rebuilt colours fall back to
    // white, the way one file gave white in the cases above.
    install_gps_fixes(std::move(single));
    create_colour_channel_gps_data(ctl, m.spans());
    ASSERT_EQ(gps_track_colours().size(), 4u * 2);
    for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(at(gps_track_colours(), i), white) << "fix " << i;
    // Clears the installed track and the controls, so the next test starts from the initial state.
    clear_gps_fixes();
    ctl.reset_to_start();
}

// The track colours equal, bit for bit, the rule worked out plainly (every fix
// white, then the default, then the range's fixes from their values, the
// values outside the range or ungathered counting as 0), on random values with
// zeros among them, random ranges and settings, into reused memory.
TEST(GpsColours, TrackColoursMatchThePlainRuleOnRandomTracks) {
    const Maps m;
    std::mt19937_64 rng(52);
    std::uniform_real_distribution<double> value(-50, 400);
    std::uniform_int_distribution<int> coin(0, 1), pick(0, 2);
    std::vector<float> rgba;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        // n may be 0, so an empty track is covered too.
        const std::size_t n = std::uniform_int_distribution<std::size_t>(0, 700)(rng);
        std::vector<double> values(n);
        // About a third of the values are exactly 0, which always take entry 0 when coloured.
        for (double& v : values) v = pick(rng) == 0 ? 0.0 : value(rng);
        if (round % 7 == 3) std::fill(values.begin(), values.end(), 25.0);
        if (round % 9 == 4)  // extremes of 0 and -0: the first smallest and the last largest decide the sign
            for (double& v : values) v = std::array<double, 3>{0.0, -0.0, 0.0}[static_cast<std::size_t>(pick(rng))];
        if (round % 9 == 7)
            for (double& v : values) v = pick(rng) == 0 ? -0.0 : std::abs(v);
        if (round % 3 == 2 && n > 2) {
            // Values on and next to the map's entry edges: min + (max − min) k / 999.
            const double lo = value(rng), hi = lo + std::uniform_real_distribution<double>(1e-6, 500)(rng);
            values[0] = lo, values[1] = hi;
            for (std::size_t i = 2; i < n; ++i) {
                const double edge = lo + (hi - lo) * static_cast<double>(i % 1000) / 999.0;
                const int side = pick(rng);
                // Each value lies on an entry edge or one step of a double below or above it. This
                // checks that truncation to an entry index matches bit for bit.
                values[i] = side == 0 ? edge : std::nextafter(edge, side == 1 ? -1e300 : 1e300);
            }
        }
        GpsTrackColourSettings s;
        s.colour_by = round % 5 != 0;
        s.dynamic = coin(rng) == 1;
        // pick gives 0, 1 or 2, so a third of the rounds use a map past the bank (black).
        s.map = pick(rng);  // map 2 is past the bank
        s.link_extremes = round % 4 != 1;
        s.full_range = coin(rng) == 1;
        // The range bounds run from below 1 to past n and may be reversed, which covers clamping
        // and empty ranges.
        s.range_start = std::uniform_int_distribution<std::int64_t>(-3, static_cast<std::int64_t>(n) + 3)(rng);
        s.range_stop = std::uniform_int_distribution<std::int64_t>(-3, static_cast<std::int64_t>(n) + 3)(rng);
        s.opacity = 0.8f;
        s.default_colour = {0.1f, 0.2f, 0.3f};
        s.default_alpha = 0.4f;

        // The expected result is worked out plainly: every fix white first, overwritten below when
        // colouring by value.
        std::vector<float> want(4 * n, 1.0f);
        double want_min = 0, want_max = 0;
        if (s.colour_by) {
            for (std::size_t i = 0; i < n; ++i)
                std::copy_n(std::array<float, 4>{0.1f, 0.2f, 0.3f, 0.4f}.data(), 4, want.data() + 4 * i);
            std::int64_t first = 0, last = static_cast<std::int64_t>(n);
            if (!s.full_range) {
                // range_start counts from 1, so it is shifted to a 0-based first. last is clamped
                // to at least first. For example, with n = 5, start 0 and stop 7 give first 0 and
                // last 5, while start 4 and stop 2 give an empty range.
                first = std::clamp<std::int64_t>(s.range_start - 1, 0, static_cast<std::int64_t>(n));
                last = std::clamp<std::int64_t>(s.range_stop, first, static_cast<std::int64_t>(n));
            }
            // An empty range leaves both extremes 0 and every fix at the default colour.
            if (first < last) {
                std::vector<double> used(n, 0.0);
                // Without linked extremes, used stays all zeros, so every fix in the range takes
                // entry 0.
                for (std::int64_t i = first; i < last && s.link_extremes; ++i) used[i] = values[i];
                // The first smallest and the last largest value.
                want_min = used[first], want_max = used[first];
                for (std::int64_t i = first; i < last; ++i) {
                    if (used[i] < want_min) want_min = used[i];
                    // Taking a value that is not below the current maximum lets the last equal
                    // value win. With 0 and −0 this decides the sign of the reported maximum.
                    if (!(used[i] < want_max)) want_max = used[i];
                }
                std::span<const double> map;
                if (s.dynamic) map = m.dynamic;
                else if (s.map < 2) map = std::span<const double>(m.stored).subspan(3000 * s.map, 3000);
                for (std::int64_t i = first; i < last; ++i) {
                    // x is the value's place between the extremes, or 0.5 when they are equal, as
                    // in the equal-values case above.
                    double x = want_max > want_min ? (used[i] - want_min) / (want_max - want_min) : 0.5;
                    // A value of exactly 0 takes entry 0 even inside the range, as does any x
                    // outside [0, 1].
                    if (used[i] == 0.0 || x < 0.0 || x > 1.0) x = 0.0;
                    // An empty span means the chosen stored map is past the bank, so the fix is
                    // black with the opacity as alpha.
                    const std::array<float, 4> c = map.empty() ? std::array<float, 4>{0, 0, 0, 0.8f} : entry(map, x, 0.8f);
                    std::copy_n(c.data(), 4, want.data() + 4 * i);
                }
            }
        }
        double min = -1, max = -1;
        // The buffer is reused from the previous round, so a result left over from a longer track
        // would show up here.
        colour_gps_track(s, values, m.spans(), rgba, min, max);
        EXPECT_EQ(rgba, want);
        EXPECT_EQ(min, want_min);
        EXPECT_EQ(max, want_max);
        // 0.0 and −0.0 compare equal, so the sign bits are checked on their own.
        EXPECT_EQ(std::signbit(min), std::signbit(want_min));
        EXPECT_EQ(std::signbit(max), std::signbit(want_max));
    }
}

// A track long enough to be cut into pieces for several threads: on one
// thread and on several, coloured by value it follows the map entry of
// (v − min) / (max − min) fix by fix, and every other setting gives the same
// bits on any number of threads (the pieces' ends fall inside the blocks).
TEST(GpsColours, ALongTrackColouredOnSeveralThreadsHasTheBitsOfOneLoop) {
    const Maps m;
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> value(-50, 400);
    std::uniform_int_distribution<int> pick(0, 9);
    // The odd length 100003 keeps the pieces for 3 or 8 threads from being equal in size.
    const std::size_t n = 100003;
    std::vector<double> values(n);
    for (double& v : values) v = pick(rng) == 0 ? 0.0 : value(rng);
    const std::array<std::array<int, 3>, 3> file_colours{{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}};
    struct Case {
        const char* name;
        bool colour_by, full_range;
        std::int64_t start, stop;
        std::size_t files;
    };
    for (const Case& c : {Case{"by value, every fix", true, true, 0, 0, 0},
                          Case{"by value, a range", true, false, 20000, 80001, 0},
                          Case{"white", false, true, 0, 0, 0},
                          Case{"three files' plain colours", false, true, 0, 0, 3}}) {
        SCOPED_TRACE(c.name);
        GpsTrackColourSettings s;
        s.colour_by = c.colour_by, s.link_extremes = true, s.dynamic = true;
        s.full_range = c.full_range, s.range_start = c.start, s.range_stop = c.stop;
        s.opacity = 0.7f, s.default_colour = {0.1f, 0.2f, 0.3f}, s.default_alpha = 0.4f;
        GpsFileColours files;
        // slab = 100003 / 3 + 1 = 33335, so the three slabs cover 100005 ≥ n fixes.
        if (c.files > 0) files.slab = n / c.files + 1, files.colours = std::span(file_colours).first(c.files);
        std::vector<float> one, several;
        double min = 0, max = 0;
        // One thread gives the baseline that the runs on several threads must match exactly.
        set_point_block_threads(1);
        colour_gps_track(s, values, files, m.spans(), one, min, max);
        if (c.colour_by) {
            // The range counts fixes from 1: start 20000 and stop 80001 cover indices 19999 to
            // 80000.
            const std::size_t first = c.full_range ? 0 : static_cast<std::size_t>(c.start - 1);
            const std::size_t last = c.full_range ? n : static_cast<std::size_t>(c.stop);
            const auto [lo, hi] = std::minmax_element(values.begin() + static_cast<std::ptrdiff_t>(first),
                                                      values.begin() + static_cast<std::ptrdiff_t>(last));
            ASSERT_EQ(min, *lo);
            ASSERT_EQ(max, *hi);
            std::size_t wrong = 0;
            for (std::size_t i = 0; i < n; ++i) {
                // A fix's value of 0 takes entry 0. Otherwise x uses the extremes the call
                // reported, which were checked above against minmax_element.
                const double x = values[i] == 0.0 ? 0.0 : (values[i] - min) / (max - min);
                const std::array<float, 4> want = i < first || i >= last ? std::array<float, 4>{0.1f, 0.2f, 0.3f, 0.4f}
                                                                         : entry(m.dynamic, x, 0.7f);
                // Counting mismatches rather than failing per fix keeps a failing run's output
                // short.
                wrong += at(one, i) != want;
            }
            EXPECT_EQ(wrong, 0u);
        }
        for (const int threads : {3, 8}) {
            SCOPED_TRACE(testing::Message() << threads << " threads");
            set_point_block_threads(threads);
            double min_t = 0, max_t = 0;
            colour_gps_track(s, values, files, m.spans(), several, min_t, max_t);
            // Compared with == so that the whole buffer must match bit for bit.
            EXPECT_TRUE(several == one);
            EXPECT_EQ(min_t, min);
            EXPECT_EQ(max_t, max);
        }
    }
    // Sets the thread count back to 0, so later tests do not run with the 8 threads set here.
    set_point_block_threads(0);
}

// A colouring value or environment value that is not a number takes entry 0
// of the map, never an index computed from it.
TEST(GpsColours, AValueThatIsNotANumberTakesTheFirstEntry) {
    // A value that is not a number must not reach the index computation, where trunc of NaN times
    // 999 would give no valid entry.
    const Maps m;
    const std::span<const double> map1 = std::span<const double>(m.stored).subspan(3000, 3000);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    GpsTrackColourSettings s;
    s.colour_by = s.link_extremes = true;
    s.full_range = false;
    s.range_start = 1, s.range_stop = 3;
    s.map = 1;
    s.opacity = 0.5f;
    std::vector<float> rgba;
    double min = 0, max = 0;
    // NaN is put first, in the middle and last. First matters because the first value in the range
    // starts the extremes.
    for (const std::vector<double>& values : {std::vector<double>{10, nan, 30}, std::vector<double>{nan, 10, 30},
                                              std::vector<double>{10, 30, nan}}) {
        colour_gps_track(s, values, m.spans(), rgba, min, max);
        ASSERT_EQ(rgba.size(), 12u);
        for (std::size_t i = 0; i < 3; ++i)
            if (std::isnan(values[i])) {
                EXPECT_EQ(at(rgba, i), entry(map1, 0, 0.5f)) << "fix " << i;
            }
    }
    GpsFixes f;
    f.resize(1);
    // Every plane of the single fix is NaN. Plane 0 has the range 0 to 8 and uses map 1.
    f.environ.assign(kGpsEnvironPlanes, nan);
    f.environ_min_max.fill(0.0);
    f.environ_min_max[1] = 8;
    std::array<GpsEnvironPlaneColour, kGpsEnvironPlanes> planes{};
    planes[0] = {1, false};
    colour_gps_environ(f, 1, planes, 0.5f, m.spans(), rgba);
    EXPECT_EQ(at(rgba, 0), entry(map1, 0, 0.5f));
}

// A changed user map in the designer recolours the GPS track that follows the
// dynamic map, once per redraw, and its instance shows the new colours; the
// environment colours follow with an environment file loaded.
TEST(GpsColours, AChangedUserMapChangesTheGpsColours) {
    ControlStore& c = main_controls();
    c.reset_to_start();
    // The global vis state and the GPS flags are saved here and restored at the end, since the
    // redraw reads and changes them.
    const ControlStore* saved_controls = vis_controls();
    const auto saved_viz = myViz;
    const int saved_created = myVizCreated;
    const int saved_gps = gps;
    const bool saved_environ = gps_environ_loaded;
    const int saved_link = gps_link_extremes;
    // The redraw reads the controls through vis_controls, so it is pointed at the store set up
    // here.
    vis_controls() = &c;

    // Four fixes; the split's temperatures 12, 14, 16, 18 °C at fixes 1 to 4.
    GpsFixes f;
    f.resize(4);
    f.file_counts = {4};
    f.slab = 4;
    for (std::size_t i = 0; i < 4; ++i) f.longitude[i] = 0.001 * i, f.latitude[i] = 0.002 * i, f.altitude[i] = 5;
    f.environ.assign(kGpsEnvironPlanes * 4, 1.0);
    f.environ_min_max = {};
    install_gps_fixes(std::move(f));
    ASSERT_TRUE(graph_data.allocate(8));
    // Two points per fix: column 19 holds the fix number 1 to 4, and column 6 holds 1200 to 1800.
    // This gives x = (1400 − 1200) / (1800 − 1200) = 1/3 for fix 2.
    for (std::int64_t p = 0; p < 8; ++p) {
        graph_data.set(19, p, static_cast<std::int32_t>(p / 2 + 1));
        graph_data.set(6, p, static_cast<std::int32_t>(1200 + 200 * (p / 2)));
    }
    c.set_checked("opengl_gps_colour_by_cb", true);
    c.set_checked("opengl_gps_dyn_colourmap_cb", true);
    c.set_text("gps_3dwindow_range_start", "1");
    c.set_text("gps_3dwindow_range_stop", "4");
    gps_link_extremes = 1;
    gps = 1;
    gps_environ_loaded = true;
    myVizCreated = 1;
    myViz[0] = Visualisation{};
    // Instance 0 is active, built and shows the whole track, with 16 floats of colour for its four
    // fixes.
    myViz[0].vis_type = 9;
    myViz[0].vis_active = true;
    myViz[0].built = true;
    myViz[0].gps_whole_track = true;
    myViz[0].buffers.colours.assign(16, 1.0f);

    ColourMapBlock a{}, b{};
    // The two designer blocks differ only in their first 21 values, so the maps they build differ,
    // while entries 21 to 25 are shared.
    for (std::size_t k = 0; k < 21; ++k) a[k] = 30, b[k] = 220;
    a[0] = 255, b[20] = 0;
    for (std::size_t k = 0; k < 5; ++k) a[21 + k] = b[21 + k] = static_cast<int>(150 * (k + 1));
    // Builds the map a block gives and reads the entries for x = 0, 1/3, 2/3 and 1 with alpha 1,
    // the four fixes' expected colours.
    const auto expected = [](const ColourMapBlock& block) {
        std::vector<double> map(3000);
        build_user_colour_map(block, map);
        std::vector<float> out;
        for (double x : {0.0, 1.0 / 3, 2.0 / 3, 1.0})
            for (float v : entry(map, x, 1.0f)) out.push_back(v);
        return out;
    };
    // The counters are read before the redraws, so each check counts only the rebuilds done by
    // this test.
    const std::int64_t rebuilds = gps_colour_rebuilds(), environ_rebuilds = gps_environ_colour_rebuilds();
    colour_map_designer() = a;
    redraw_colourmap_bands_assign_to_colourmap();
    EXPECT_EQ(gps_colour_rebuilds(), rebuilds + 1) << "once per redraw";
    EXPECT_EQ(gps_environ_colour_rebuilds(), environ_rebuilds + 1);
    const std::vector<float> with_a = gps_track_colours();
    EXPECT_EQ(with_a, expected(a));
    // After the rebuild the instance's buffer must hold the new colours. The message names the
    // failure where it still holds the old ones.
    EXPECT_EQ(myViz[0].buffers.colours, with_a) << "the instance keeps the old colours";

    colour_map_designer() = b;
    redraw_colourmap_bands_assign_to_colourmap();
    EXPECT_NE(gps_track_colours(), with_a);
    EXPECT_EQ(gps_track_colours(), expected(b));
    EXPECT_EQ(myViz[0].buffers.colours, gps_track_colours());

    // Without the dynamic map the track keeps its colours.
    c.set_checked("opengl_gps_dyn_colourmap_cb", false);
    colour_map_designer() = a;
    redraw_colourmap_bands_assign_to_colourmap();
    // The redraw still counts one more rebuild, yet the colours stay those built from block b.
    EXPECT_EQ(gps_colour_rebuilds(), rebuilds + 2);
    EXPECT_EQ(gps_track_colours(), expected(b));

    // A new track: the old colours do not match its fixes and are dropped.
    GpsFixes other;
    other.resize(2);
    other.file_counts = {2};
    other.slab = 2;
    install_gps_fixes(std::move(other));
    // Installing fixes of another length drops both the track and environment colours rather than
    // keeping buffers of the wrong size.
    EXPECT_TRUE(gps_track_colours().empty());
    EXPECT_TRUE(gps_environ_colours().empty());

    // Releases the graph data, the fixes and the colour-map bank, then restores the saved globals,
    // so later tests see the state from before this one.
    graph_data.release();
    clear_gps_fixes();
    reset_colour_map_bank();
    c.reset_to_start();
    vis_controls() = saved_controls;
    myViz = saved_viz;
    myVizCreated = saved_created;
    gps = saved_gps;
    gps_environ_loaded = saved_environ;
    gps_link_extremes = saved_link;
}

}  // namespace
}  // namespace zark
