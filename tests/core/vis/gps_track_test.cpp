// The GPS track: the ±1 box with the aspect kept, heights, flattening,
// sub-tracks, centring and the shadow.
#include <gtest/gtest.h>

#include <vector>

#include "vis/gps_track.h"

namespace zark {
namespace {

// Five fixes whose longitude range (0.4) is twice their latitude range (0.2), so keeping the
// aspect puts latitude on half the unit; heights 5 … 25 peak at the middle fix.
class GpsTrack : public ::testing::Test {
protected:
    // Five fixes: longitude 0 … 0.4 (range 0.4), latitude 10 … 10.2 (range 0.2).
    std::vector<double> lon{0.0, 0.1, 0.2, 0.3, 0.4}, lat{10.0, 10.05, 10.1, 10.15, 10.2}, alt{5, 15, 25, 15, 5};
    // first_fix and last_fix count from 1, so 2 … 4 selects fixes 1 … 3 counted from 0.
    GpsTrackInputs in() const {
        GpsTrackInputs i;
        i.longitude = lon, i.latitude = lat, i.altitude = alt;
        i.first_fix = 2, i.last_fix = 4;
        return i;
    }
    Visualisation v = [] {
        Visualisation x;
        x.vis_type = 9;
        x.vis_active = true;
        return x;
    }();
    // Points hold three values per fix (x, then y, then height), so axis a of fix p sits at 3p +
    // a.
    double at(int p, int axis) const { return v.buffers.points[static_cast<std::size_t>(3 * p + axis)]; }
};

TEST_F(GpsTrack, WholeTrackKeepsTheAspectAndHeights) {
    v.gps_whole_track = true;
    create_gps_graph_arrays_new_vis(v, in());
    ASSERT_EQ(v.gps_count, 5);
    EXPECT_EQ(v.gps_stride, 5);
    EXPECT_DOUBLE_EQ(gps_long_fact, 1.0);
    EXPECT_NEAR(gps_lat_fact, 0.5, 1e-9);
    // Longitude 0 … 0.4 fills -1 … 1, and latitude keeps the aspect with factor 0.5: 10 maps to
    // -0.5 and 10.2 to 0.5.
    EXPECT_NEAR(at(0, 0), -1, 1e-12); EXPECT_NEAR(at(4, 0), 1, 1e-12);
    EXPECT_NEAR(at(0, 1), -0.5, 1e-9); EXPECT_NEAR(at(4, 1), 0.5, 1e-9);
    // Heights scale as (alt − 5) / 20 × 0.6, so fix 2 at 25 gives 0.6 and fix 0 at 5 gives 0.
    EXPECT_NEAR(at(2, 2), 0.6, 1e-12) << "the highest fix at 60 % of the unit";
    EXPECT_NEAR(at(0, 2), 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(longitude_min, 0.0); EXPECT_DOUBLE_EQ(latitude_max, 10.2); EXPECT_DOUBLE_EQ(altitude_max, 25);
    EXPECT_EQ(v.gps_start, 1) << "the range's first fix, from 0";
    EXPECT_EQ(v.gps_stop, 3);
    // The shadow repeats each fix's x at zero height, three values per fix. Colours take four
    // values per fix, so five fixes need 20.
    ASSERT_EQ(v.buffers.shadow.size(), 15u);
    for (int p = 0; p < 5; ++p) {
        EXPECT_EQ(v.buffers.shadow[static_cast<std::size_t>(3 * p)], at(p, 0));
        EXPECT_EQ(v.buffers.shadow[static_cast<std::size_t>(3 * p + 2)], 0.0);
    }
    ASSERT_EQ(v.buffers.colours.size(), 20u);
    EXPECT_EQ(v.buffers.colours[7], 1.0f);
}

TEST_F(GpsTrack, OneAltitudeOrFlattenGivesHeightZero) {
    v.gps_whole_track = true;
    // A constant altitude has no range, so every height must come out 0 rather than a division by
    // zero.
    alt.assign(5, 42.0);
    create_gps_graph_arrays_new_vis(v, in());
    for (int p = 0; p < 5; ++p) EXPECT_EQ(at(p, 2), 0.0) << p;
    alt = {5, 15, 25, 15, 5};
    v.gps_flatten = true;
    create_gps_graph_arrays_new_vis(v, in());
    for (int p = 0; p < 5; ++p) EXPECT_EQ(at(p, 2), 0.0) << p;
    // One fix: no range anywhere, no division by zero.
    lon.resize(1), lat.resize(1), alt.resize(1);
    v.gps_flatten = false;
    create_gps_graph_arrays_new_vis(v, in());
    ASSERT_EQ(v.gps_count, 1);
    EXPECT_EQ(at(0, 0), -1.0);
}

TEST_F(GpsTrack, SubTrackFramingAndCentring) {
    // The range's fixes 2 … 4 (from 1) on the whole track's extent.
    create_gps_graph_arrays_new_vis(v, in());
    ASSERT_EQ(v.gps_count, 3) << "the first and the last fix of the range both drawn";
    // Without gps_whole_track only fixes 1 … 3 are drawn, but they are still scaled on the whole
    // track: 0.1 maps to -1 + 0.1 / 0.4 × 2 = -0.5.
    EXPECT_NEAR(at(0, 0), -0.5, 1e-12);
    EXPECT_NEAR(at(2, 0), 0.5, 1e-12);
    // Centralised: the sub-track's own middle at 0 and its lowest at height 0.
    v.gps_centralise = true;
    create_gps_graph_arrays_new_vis(v, in());
    // Centring shifts by the sub-track's middle (0.2, 10.1) but keeps the whole-track scale, so
    // 0.1 stays at -0.5. The sub-track's lowest altitude, 15, becomes height 0.
    EXPECT_NEAR(at(0, 0), -0.5, 1e-12);
    EXPECT_NEAR(at(1, 0), 0.0, 1e-12);
    EXPECT_NEAR(at(1, 1), 0.0, 1e-9);
    EXPECT_NEAR(at(0, 2), 0.0, 1e-12);
    // Scaled as well: framed on its own extent (0.1 … 0.3 by 10.05 … 10.15).
    v.gps_auto_scale = true;
    create_gps_graph_arrays_new_vis(v, in());
    // Auto scale frames the sub-track's own 0.2 by 0.1 extent: 0.1 maps to -1, 0.3 to 1, latitude
    // 10.15 to 0.5, and altitude 25 of 15 … 25 to 0.6.
    EXPECT_NEAR(at(0, 0), -1, 1e-9);
    EXPECT_NEAR(at(2, 0), 1, 1e-9);
    EXPECT_NEAR(at(2, 1), 0.5, 1e-9);
    EXPECT_NEAR(at(1, 2), 0.6, 1e-12);
    // Single point: fix 3 (from 0) at the origin.
    v.gps_centralise = v.gps_auto_scale = false;
    v.gps_single_point = true;
    v.gps_centre_point = 3;
    create_gps_graph_arrays_new_vis(v, in());
    // Fix 3 (counted from 0) is the sub-track's third point. With the whole-track scale, fix 1 at
    // 0.1 lands (0.1 − 0.3) / 0.4 × 2 = -1 from it.
    EXPECT_NEAR(at(2, 0), 0.0, 1e-12);
    EXPECT_NEAR(at(2, 1), 0.0, 1e-12);
    EXPECT_NEAR(at(0, 0), -1.0, 1e-12);
    v.gps_centre_point = 99;  // kept inside the range
    create_gps_graph_arrays_new_vis(v, in());
    // An out-of-range centre point is clamped to the range's last fix, 3 counted from 0.
    EXPECT_EQ(v.gps_centre_point, 3);
}

TEST_F(GpsTrack, ARangeWithoutFixesDrawsNothing) {
    GpsTrackInputs i = in();
    // Setting first_fix = last_fix = 0 selects no fix, so the points buffer must stay empty.
    i.first_fix = i.last_fix = 0;
    create_gps_graph_arrays_new_vis(v, i);
    EXPECT_EQ(v.gps_count, 0);
    EXPECT_TRUE(v.buffers.points.empty());
    // Default-constructed inputs hold no fixes at all, and gps_stride also drops to 0.
    create_gps_graph_arrays_new_vis(v, GpsTrackInputs{});
    EXPECT_EQ(v.gps_count, 0);
    EXPECT_EQ(v.gps_stride, 0);
}

}  // namespace
}  // namespace zark
