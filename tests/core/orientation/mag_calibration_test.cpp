// The magnetometer calibration: the ellipsoid correction against known
// answers and an independent numpy model (tests/reference/mag_calibration_reference.py),
// the hard-iron offsets from a selected bookmark, the rebuilding of clipped
// axes, the normalised channels, the angle scan and the mirror strings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "../channels/channel_fixture.h"
#include "core/channel_catalogue.h"
#include "core/controls_record.h"
#include "core/state.h"
#include "core/text_number.h"
#include "markers/state.h"
#include "orientation/mag_calibration.h"
#include "orientation/mag_calibration_multi_sphere.h"
#include "orientation/mag_calibration_steps.h"
#include "orientation/mag_offsets.h"
#include "orientation/state.h"
#include "settings/state.h"
#include "support/scripted_ui.h"

namespace zark {
namespace {

using testing_support::load_empty_split;

// π to double precision, used by the degree conversion and by the angle limits in the scan test.
constexpr double kPi = 3.14159265358979323846;
// Radians to degrees; a turn of π/2 reads as 90, which the axis-aligned case checks against
// theta_xy.
double deg(double r) { return r * 180.0 / kPi; }
// Euclidean length of a vector. The tests use it to pick the far end and to check that corrected
// points have unit radius.
double length(const MagVec& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// An axis-aligned ellipsoid on a grid of 61 polar by 120 azimuth angles (the
// poles on X), turned about Z by a degrees and then about Y by b degrees.
std::vector<MagVec> ellipsoid(double rx, double ry, double rz, double a = 0, double b = 0, int polar = 61,
                              int azimuth = 120) {
    // Needs polar of at least 2, since the polar step divides by polar - 1.
    std::vector<MagVec> p;
    for (int i = 0; i < polar; ++i)
        for (int j = 0; j < azimuth; ++j) {
            // t runs from 0 to π inclusive, so both poles are sampled; with 61 rows that is
            // 3-degree steps. f stops one step short of 2π, so no meridian is sampled twice; 120
            // columns also give 3 degrees.
            const double t = i * kPi / (polar - 1), f = j * 2 * kPi / azimuth;
            // X is the polar axis with radius rx. At t = 0 and t = π every azimuth gives the same
            // point, so each pole appears azimuth times.
            const MagVec v{std::cos(t) * rx, std::sin(t) * std::cos(f) * ry, std::sin(t) * std::sin(f) * rz};
            // Every sample goes through the same turn_far_end the angle-scan test uses, so the
            // turned cloud and its longest point agree.
            p.push_back(turn_far_end(v, a, b));
        }
    return p;
}

// Returns the first point of greatest length, because the comparison is strict. r starts at -1, so
// an all-zero cloud still yields its first point. An empty cloud returns a default-constructed
// MagVec.
MagVec longest(const std::vector<MagVec>& p) {
    MagVec best;
    double r = -1;
    for (const MagVec& v : p)
        if (length(v) > r) r = length(v), best = v;
    return best;
}

// The thirteen values and corrected points the numpy model produces for one cloud. The head order
// matches the array named mine in the soft-iron test, with the two flags as separate entries.
struct Reference {
    std::vector<double> head;  // theta_xy, theta_yz, phi, squash, maxx, maxy, maxz, ratio_xy, ratio_yz, bools, mean, sd
    // One corrected point per input point, in input order, compared component by component with
    // the work buffer.
    std::vector<MagVec> points;
};

// Writes the cloud and its far end as raw native doubles, runs the Python model on them and reads
// its answer back. A failed run records a test failure and returns an empty Reference.
Reference run_reference(const std::vector<MagVec>& points, const MagVec& end) {
    // The process id in the directory name keeps concurrently running test binaries from sharing
    // files.
    const auto dir = std::filesystem::temp_directory_path() / ("zark_mag_reference_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto in = dir / "in.bin", out = dir / "out.bin";
    {
        // The stream lives in its own block so it is flushed and closed before the script opens
        // the file.
        std::ofstream f(in, std::ios::binary);
        // The header is the point count stored as a double, then the far end's x, y and z. Three
        // doubles per point follow.
        std::vector<double> d = {static_cast<double>(points.size()), end.x, end.y, end.z};
        for (const MagVec& v : points) d.insert(d.end(), {v.x, v.y, v.z});
        // The byte count assumes 8-byte doubles, matching what the script reads.
        f.write(reinterpret_cast<const char*>(d.data()), static_cast<std::streamsize>(d.size() * 8));
    }
    // ZARK_SOURCE_DIR is a compile-time macro giving the source root where the script lives.
    const std::string cmd = std::string("/usr/bin/python3 ") + ZARK_SOURCE_DIR +
                            "/tests/reference/mag_calibration_reference.py " + in.string() + " " + out.string();
    Reference r;
    // Any non-zero exit status counts as failure. The empty head this returns then stops the
    // caller at its size assertion.
    if (std::system(cmd.c_str()) != 0) {
        ADD_FAILURE() << "the numpy reference failed: " << cmd;
        return r;
    }
    std::ifstream f(out, std::ios::binary);
    r.head.resize(13);
    // Exactly thirteen doubles, in the order the Reference comment lists.
    f.read(reinterpret_cast<char*>(r.head.data()), 13 * 8);
    r.points.resize(points.size());
    // Each MagVec is filled from 24 raw bytes, so this relies on MagVec being exactly three
    // doubles with no padding.
    f.read(reinterpret_cast<char*>(r.points.data()), static_cast<std::streamsize>(points.size() * 24));
    // good() is false if the output was shorter than the head plus all points.
    EXPECT_TRUE(f.good());
    std::filesystem::remove_all(dir);
    return r;
}

// ---- Stage 2 ----

TEST(MagEllipsoid, SoftIronFoundAndCorrectedAsTheNumpyModelDoes) {
    struct Case {
        double a, b;
    };
    // Axis-aligned, turned both ways, and turned so that the far end lies at
    // negative x (the first turn must still bring it onto +Y).
    for (const Case c : {Case{0, 0}, Case{30, 20}, Case{-40, 15}, Case{60, -25}}) {
        // Labels each failure with the turn being checked, since all four cases share the
        // assertions.
        SCOPED_TRACE(testing::Message() << "turned by " << c.a << ", " << c.b);
        // Radii 1.2, 1.0 and 0.8 give a Y/Z ratio of 1.0 / 0.8 = 1.25, the squash ratio expected
        // below.
        const std::vector<MagVec> p = ellipsoid(1.2, 1.0, 0.8, c.a, c.b);
        // The far end is the first sampled pole after turning. Unturned, that is (1.2, 0, 0),
        // where t = 0.
        const MagVec end = longest(p);
        // Guards the premise of the fourth case: if the turn stopped placing the end at negative
        // x, the case would no longer test that branch.
        if (c.a == 60) {
            EXPECT_LT(end.x, 0) << "this case is meant to have its far end at negative x";
        }
        std::vector<MagVec> work;
        // The corrected points land in work, which must hold at least one entry per input point
        // for the comparison below.
        const Stage2Result r = update_second_ellipsoid(p, end, EllipsoidSteps{}, Ellipsoid{}, work);
        ASSERT_TRUE(r.complete);
        const Ellipsoid& e = r.ellipsoid;
        EXPECT_NEAR(e.squash_ratio, 1.25, 1e-6);
        EXPECT_NEAR(e.ratio_xy, 1.1857, 5e-4);
        EXPECT_FALSE(e.ratio_xy_bool) << "Y is divided";
        // After correction the cloud should sit on the unit sphere, the Y radius, with mean
        // distance from it under 0.001.
        EXPECT_LT(r.mean_mag_dist, 0.001);
        EXPECT_NEAR(r.mean_radius, 1.0, 0.001);
        // Unturned, a 90-degree turn about Z takes (1.2, 0, 0) onto +Y: x' = x·0 - y·1 = 0, y' =
        // x·1 + y·0 = 1.2. No Y/Z turn is needed, and the final correction angle is -90 degrees.
        if (c.a == 0) {
            EXPECT_NEAR(deg(e.theta_xy), 90, 1e-9);
            EXPECT_NEAR(deg(e.theta_yz), 0, 1e-9);
            EXPECT_NEAR(deg(e.correction_angle), -90, 1e-9);
        }

        const Reference ref = run_reference(p, end);
        ASSERT_EQ(ref.head.size(), 13u);
        // Same order as the model's head, with the two flags as 1.0 or 0.0.
        const double mine[] = {e.theta_xy, e.theta_yz, e.correction_angle, e.squash_ratio, e.maxx, e.maxy,
                               e.maxz, e.ratio_xy, e.ratio_yz, e.ratio_xy_bool ? 1.0 : 0.0,
                               e.ratio_yz_bool ? 1.0 : 0.0, r.mean_radius, r.mean_mag_dist};
        // Every fitted value must match the model to 1e-9, not just the ones with known answers.
        for (std::size_t k = 0; k < 13; ++k) EXPECT_NEAR(mine[k], ref.head[k], 1e-9) << "value " << k;
        double worst = 0;
        // The largest absolute component difference over all corrected points.
        for (std::size_t i = 0; i < p.size(); ++i)
            worst = std::max({worst, std::fabs(work[i].x - ref.points[i].x), std::fabs(work[i].y - ref.points[i].y),
                              std::fabs(work[i].z - ref.points[i].z)});
        EXPECT_LT(worst, 1e-9) << "corrected points differ from the model";
    }
}

TEST(MagEllipsoid, FirstTurnsBringAFarEndInAnyOctantOntoPlusY) {
    // The ends cover several octants, plus one with y exactly 0, so every sign combination for the
    // two turns is reached.
    for (const MagVec end : {MagVec{0.3, 1.0, 0.2}, MagVec{-0.5, -1.0, 0.3}, MagVec{-1.1, 0.2, -0.4},
                             MagVec{0.7, -0.6, -0.9}, MagVec{-0.2, 0.0, 1.0}}) {
        double txy = 0, tyz = 0;
        // Both angles are in/out parameters filled from the end vector.
        far_end_angles(end, txy, tyz);
        MagVec v = end;
        // The old x is kept aside because the new y needs it. This is a turn about Z by txy.
        const double x = v.x * std::cos(txy) - v.y * std::sin(txy);
        v.y = v.x * std::sin(txy) + v.y * std::cos(txy);
        v.x = x;
        // A turn about X by tyz, acting on the already turned y and z.
        const double y = v.y * std::cos(tyz) - v.z * std::sin(tyz);
        v.z = v.y * std::sin(tyz) + v.z * std::cos(tyz);
        v.y = y;
        // After both turns the end lies on +Y with its length unchanged, whatever octant it
        // started in.
        EXPECT_NEAR(v.x, 0, 1e-12) << end.x << " " << end.y << " " << end.z;
        EXPECT_NEAR(v.y, length(end), 1e-12);
        EXPECT_NEAR(v.z, 0, 1e-12);
    }
}

TEST(MagEllipsoid, ASphereStaysASphere) {
    // A unit sphere: every ratio should come out 1, and the points should stay on it.
    const std::vector<MagVec> p = ellipsoid(1, 1, 1);
    std::vector<MagVec> work;
    // (1, 0, 0) is the sphere's first sampled pole, so the far end is a real data point.
    const Stage2Result r = update_second_ellipsoid(p, MagVec{1, 0, 0}, EllipsoidSteps{}, Ellipsoid{}, work);
    ASSERT_TRUE(r.complete);
    EXPECT_LT(r.mean_mag_dist, 1e-5);
    EXPECT_NEAR(r.ellipsoid.squash_ratio, 1, 1e-9);
    EXPECT_NEAR(r.ellipsoid.ratio_xy, 1, 1e-9);
    EXPECT_NEAR(r.ellipsoid.ratio_yz, 1, 1e-9);
}

TEST(MagEllipsoid, WhatCannotBeComputedKeepsThePreviousValues) {
    Ellipsoid previous;
    previous.theta_xy = 0.25;
    previous.theta_yz = -0.5;
    // The angles start from the previous values because far_end_angles only overwrites them when
    // the end has a direction.
    double txy = previous.theta_xy, tyz = previous.theta_yz;
    // A zero vector has no direction, so both angles keep 0.25 and -0.5 exactly.
    far_end_angles(MagVec{0, 0, 0}, txy, tyz);
    EXPECT_EQ(txy, 0.25);
    EXPECT_EQ(tyz, -0.5);

    // Every reading at the origin: no axis group, the correction is refused
    // and nothing is a NaN.
    std::vector<MagVec> zeros(50), work;
    // Fifty value-initialised vectors and a zero far end; the previous ellipsoid is passed as the
    // fallback.
    const Stage2Result r = update_second_ellipsoid(zeros, MagVec{}, EllipsoidSteps{}, previous, work);
    EXPECT_FALSE(r.complete);
    EXPECT_FALSE(std::isnan(r.ellipsoid.squash_ratio));
    // A ratio of 0 divides nothing when applied.
    Ellipsoid none;
    // The default Ellipsoid's zero ratios leave each component as it was, to rounding.
    const MagVec v = correct_vector(MagVec{0.1, 0.2, 0.3}, none);
    EXPECT_NEAR(v.x, 0.1, 1e-15);
    EXPECT_NEAR(v.y, 0.2, 1e-15);
    EXPECT_NEAR(v.z, 0.3, 1e-15);
}

// ---- Over the channels ----

class MagChannels : public testing::Test {
protected:
    // Records every message the code under test shows; tests read ui.shown[i].text.
    test::ScriptedUi ui;
    // Added to each scaled reading on all three axes. The centroid test expects exactly these
    // back.
    static constexpr MagOffsets kHardIron{1000, -2000, 500};

    // The calibration state is global and survives between tests, so every flag and ellipsoid
    // value is reset before each one.
    void SetUp() override {
        bookmark_table.clear();
        tdo_loaded = false;
        mag_clip_correct_cb_val = false;
        ellipsoid_correction_required = apply_ellipsoid = false;
        max_ellipse_x = max_ellipse_y = max_ellipse_z = 0;
        ellipsoid_squash_ratio = 1.0;
        ellipsoid_correction_angle = 0;
        // Clears radii, colours and any stage a previous test reached.
        mag_calibration_work = MagCalibrationWork{};
    }
    void TearDown() override {
        bookmark_table.clear();
        mag_calibration_work = {};  // the ellipsoid stage a calibration reached ends with the test
    }

    // Readings of the points (g units x radius) plus the hard iron in both the
    // decoded and the working magnetometer, one bookmark chosen for the
    // correction over all of them.
    void load_readings(const std::vector<MagVec>& p, double radius) {
        // The split gets one point per sample.
        const auto n = static_cast<std::int64_t>(p.size());
        load_empty_split(n);
        for (std::int64_t i = 0; i < n; ++i) {
            const MagVec& v = p[static_cast<std::size_t>(i)];
            const double c[3] = {v.x, v.y, v.z};
            for (int k = 0; k < 3; ++k) {
                // Each component is scaled and rounded to the nearest count, then offset. For
                // example, the pole (1, 0, 0) at radius 20000 becomes (21000, -2000, 500).
                const auto value = static_cast<std::int32_t>(std::lround(c[k] * radius)) + kHardIron[static_cast<std::size_t>(k)];
                // The x, y and z channels are addressed as base + k, so each triple must be
                // consecutive channel numbers.
                graph_data.set(ch::mag_x + k, i, value);
                graph_data.set(ch::mag_decoded_x + k, i, value);
            }
        }
        // The narrowest magnetometer smoothing the page offers.
        magnetometer_smoothing_val = 2;
        // The smoothing is set both in the global and in the control, so code reading either sees
        // 2.
        main_controls().set_value("magnetometer_smoothing", 2);
        initial_events_per_file = n;
        total_events = n;
        current_split = 1;
        // One bookmark covering points 0 to n - 1 inclusive. selected_mag_correction = 1 marks it
        // for use in the correction.
        Bookmark b;
        b.start = 0;
        b.stop = n - 1;
        b.selected_mag_correction = 1;
        bookmark_table.push_back(b);
    }
};

TEST_F(MagChannels, HardIronFoundFromTheSelectedBookmark) {
    // A unit sphere at 20000 counts, so the centroid equals the hard iron to within a count of
    // rounding.
    load_readings(ellipsoid(1, 1, 1), 20000);
    ASSERT_TRUE(determine_mag_centroid(ui));
    EXPECT_NEAR(magxoff, 1000, 1);
    EXPECT_NEAR(magyoff, -2000, 1);
    EXPECT_NEAR(magzoff, 500, 1);
    // The Y box holds the offset written with std::to_string.
    EXPECT_EQ(tdo_controls.geomag_offset_y_tb.get(), std::to_string(magyoff)) << "the box shows the offset";
    for (int k = 0; k < 3; ++k) {
        // The corrected channels should have the offsets removed, putting each axis's range midway
        // at 0.
        const std::int32_t* r = graph_data.row(ch::mag_corrected_x + k);
        const auto [lo, hi] = std::minmax_element(r, r + graph_data.points());
        // The midpoint of minimum and maximum. Casting one side to double keeps the sum out of
        // 32-bit arithmetic.
        EXPECT_NEAR((*lo + static_cast<double>(*hi)) / 2, 0, 1) << "channel " << 83 + k << " is centred on 0";
    }
}

TEST_F(MagChannels, WithoutASelectedBookmarkNothingChanges) {
    load_readings(ellipsoid(1, 1, 1), 20000);
    // Deselecting the only bookmark leaves none to use.
    bookmark_table[0].selected_mag_correction = 0;
    magxoff = 7;
    // The find call refuses, leaves the offsets alone and shows exactly one message, matched
    // character for character.
    EXPECT_FALSE(opengl_mag_find_r_button_actual(ui));
    EXPECT_EQ(magxoff, 7);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text,
              "Please Select at least one boookmark woithin this split with which to use for the offset correction "
              "by using Left-Alt + Right mouse-click");
}

TEST_F(MagChannels, CalibrationMakesTheReadingsASphereAndASecondLoadIsCorrectedOnce) {
    // Soft iron turned so that its far end lies at negative x, and hard iron;
    // the logger turns by 1.5 degrees from one reading to the next.
    load_readings(ellipsoid(1.2, 1.0, 0.8, 60, -25, 121, 240), 16000);
    // Copies of the decoded rows, used later to stand for the split read again from the recording.
    std::vector<std::int32_t> decoded[3];
    for (int k = 0; k < 3; ++k) {
        const std::int32_t* r = graph_data.row(ch::mag_decoded_x + k);
        decoded[k].assign(r, r + graph_data.points());
    }
    // Finding the centre also fits the ellipsoid and sets apply_ellipsoid for the rotation step.
    ASSERT_TRUE(opengl_mag_find_r_button_actual(ui));
    ASSERT_TRUE(apply_ellipsoid);
    {
        // The readings coloured by radius: the longest full red at amplify
        // 100, the shortest black; with subtract 50 half of it.
        const MagCalibrationWork& w = mag_calibration_work;
        main_controls().set_value("opengl_mag_find_method_ellipsoid_colour_amplify_slider", 100);
        ellipsoid_colourise_by_range();
        // Indices of the longest and shortest readings, whose colours mark the ends of the scale.
        const auto far = static_cast<std::size_t>(std::max_element(w.radius.begin(), w.radius.end()) - w.radius.begin());
        const auto near = static_cast<std::size_t>(std::min_element(w.radius.begin(), w.radius.end()) - w.radius.begin());
        EXPECT_FLOAT_EQ(w.colour[far * 4], 1.0f);
        EXPECT_FLOAT_EQ(w.colour[near * 4], 0.0f);
        EXPECT_FLOAT_EQ(w.colour[far * 4 + 3], 1.0f);
        // Subtracting 50 halves the longest reading's red, from 1.0 to 0.5.
        main_controls().set_value("opengl_mag_find_method_ellipsoid_colour_subtract_slider", 50);
        ellipsoid_colourise_by_range();
        EXPECT_FLOAT_EQ(w.colour[far * 4], 0.5f);
        // The sliders go back to 0 and 300 before the rotation step.
        main_controls().set_value("opengl_mag_find_method_ellipsoid_colour_subtract_slider", 0);
        main_controls().set_value("opengl_mag_find_method_ellipsoid_colour_amplify_slider", 300);
    }
    // The rotation applies the fitted correction to the channels and flags later splits for
    // correction.
    opengl_mag_rotate_ellipse_button_actual(ui);
    EXPECT_EQ(ui.shown.back().text, "Magnetic correction complete");
    EXPECT_TRUE(ellipsoid_correction_required);

    // Coefficient of variation of the corrected radii: the sample standard deviation over n - 1,
    // divided by the mean. It needs at least two points.
    auto spread = [] {
        double sum = 0, squares = 0;
        const std::int64_t n = graph_data.points();
        std::vector<double> r(static_cast<std::size_t>(n));
        for (std::int64_t i = 0; i < n; ++i) {
            double s = 0;
            for (int k = 0; k < 3; ++k) {
                const double d = graph_data.at(ch::mag_corrected_x + k, i);
                s += d * d;
            }
            r[static_cast<std::size_t>(i)] = std::sqrt(s);
            sum += r[static_cast<std::size_t>(i)];
        }
        const double mean = sum / static_cast<double>(n);
        for (double v : r) squares += (v - mean) * (v - mean);
        return std::sqrt(squares / static_cast<double>(n - 1)) / mean;
    };
    // Radii spread under 0.2 percent of their mean means a sphere.
    EXPECT_LT(spread(), 0.002) << "the corrected readings lie on a sphere";
    // After the interactive correction the working and decoded magnetometers hold the same
    // corrected values. These become the target for later loads.
    std::vector<std::int32_t> once[3];
    for (int k = 0; k < 3; ++k) {
        const std::int32_t* r = graph_data.row(ch::mag_x + k);
        once[k].assign(r, r + graph_data.points());
        EXPECT_EQ(once[k], std::vector<std::int32_t>(graph_data.row(ch::mag_decoded_x + k),
                                                     graph_data.row(ch::mag_decoded_x + k) + graph_data.points()));
    }

    // The split read again from the recording, then corrected as every later
    // split is, twice over: the same channels as the interactive correction.
    for (int pass = 0; pass < 2; ++pass) {
        // Both rows go back to the raw decoded values before each pass. A second pass therefore
        // starts from uncorrected data rather than from the first pass's result.
        for (int k = 0; k < 3; ++k) {
            std::copy(decoded[k].begin(), decoded[k].end(), graph_data.row(ch::mag_decoded_x + k));
            std::copy(decoded[k].begin(), decoded[k].end(), graph_data.row(ch::mag_x + k));
        }
        // Applies the stored ellipsoid the way a later split would receive it.
        apply_stored_ellipsoid_to_split();
        for (int k = 0; k < 3; ++k) {
            const std::int32_t* r = graph_data.row(ch::mag_x + k);
            // Each pass must reproduce the interactive result exactly, so the correction is
            // applied once per load and matches the interactive path.
            EXPECT_EQ(std::vector<std::int32_t>(r, r + graph_data.points()), once[k]) << "axis " << k << " pass " << pass;
        }
    }
}

TEST_F(MagChannels, ClippedAxesRebuiltFromTheFieldStrength) {
    // F = 60000 counts: F^2 does not fit 32 bits. L = 66000.
    constexpr std::int64_t F = 60000;
    // The offsets are added to every reading and must be taken off before clipping is judged.
    const MagOffsets off{300, -700, 150};
    struct Case {
        std::int32_t d[3];   // readings minus offsets
        std::int64_t want[3];
    };
    // The floor of the square root of |v|, done in double. llabs keeps the argument non-negative.
    auto root = [](std::int64_t v) { return static_cast<std::int64_t>(std::sqrt(static_cast<double>(std::llabs(v)))); };
    // Case 0 worked through: 3.6e9 - 4e8 - 1e8 = 3.1e9, whose floor root is 55677, because 55678²
    // = 3,100,039,684 exceeds 3.1e9. In case 2, X and Z share the remainder (3.6e9 - 1e8) / 2 =
    // 1.75e9 equally, each keeping its own sign.
    const Case cases[] = {
        // X at the positive rail.
        {{70000, 20000, 10000}, {root(F * F - 20000LL * 20000 - 10000LL * 10000), 20000, 10000}},
        // Y at the negative rail: rebuilt on its own side.
        {{15000, -80000, 5000}, {15000, -root(F * F - 15000LL * 15000 - 5000LL * 5000), 5000}},
        // X and Z clipped, Y good.
        {{70000, 10000, -70000}, {root((F * F - 10000LL * 10000) / 2), 10000, -root((F * F - 10000LL * 10000) / 2)}},
        // All three clipped: unchanged.
        {{70000, 70000, 70000}, {70000, 70000, 70000}},
        // Nothing clipped and within range: unchanged.
        {{30000, 30000, 30000}, {30000, 30000, 30000}},
    };
    // Five points, one per case.
    load_empty_split(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        for (int k = 0; k < 3; ++k) {
            // The stored readings include the offsets, as a recording would.
            const std::int32_t v = cases[i].d[k] + off[static_cast<std::size_t>(k)];
            graph_data.set(ch::mag_x + k, static_cast<std::int64_t>(i), v);
            graph_data.set(ch::mag_decoded_x + k, static_cast<std::int64_t>(i), v);
        }
    // Through the offsets step, as a loaded time/offsets file with the box ticked runs it.
    tdo_controls.geomag_offset_x_tb = "300";
    tdo_controls.geomag_offset_y_tb = "-700";
    tdo_controls.geomag_offset_z_tb = "150";
    // Marks a time/offsets file as loaded, which do_geomag_offsets takes as reason to read the
    // three boxes.
    tdo_loaded = true;
    main_controls().set_checked("mag_clip_correct_cb", true);
    // The field strength is held in 4096ths, so 60000 / 4096 here stands for 60000 counts.
    magnetic_vec_sum_mean = static_cast<double>(F) / 4096.0;
    do_geomag_offsets();
    for (std::size_t i = 0; i < std::size(cases); ++i)
        for (int k = 0; k < 3; ++k) {
            const auto at = static_cast<std::int64_t>(i);
            // The decoded and working channels keep the offsets, while the corrected channel holds
            // the values with the offsets removed.
            const std::int64_t want = cases[i].want[k] + off[static_cast<std::size_t>(k)];
            EXPECT_EQ(graph_data.at(ch::mag_decoded_x + k, at), want) << "case " << i << " axis " << k;
            EXPECT_EQ(graph_data.at(ch::mag_x + k, at), want) << "case " << i << " axis " << k;
            EXPECT_EQ(graph_data.at(ch::mag_corrected_x + k, at), cases[i].want[k]) << "case " << i << " axis " << k;
        }
    // Unticked, nothing is rebuilt.
    load_empty_split(1);
    // Only X and Y are set; Z stays 0.
    graph_data.set(ch::mag_decoded_x, 0, 70000 + 300);
    graph_data.set(ch::mag_x, 0, 70000 + 300);
    graph_data.set(ch::mag_y, 0, 20000 - 700);
    graph_data.set(ch::mag_decoded_y, 0, 20000 - 700);
    tdo_controls.geomag_offset_x_tb = "300";
    tdo_controls.geomag_offset_y_tb = "-700";
    tdo_controls.geomag_offset_z_tb = "150";
    main_controls().set_checked("mag_clip_correct_cb", false);
    do_geomag_offsets();
    // With the box unticked, X keeps its railed reading of 70000 plus the 300 offset.
    EXPECT_EQ(graph_data.at(ch::mag_decoded_x, 0), 70300);
}

TEST_F(MagChannels, OffsetBoxesTakeWholeNumbersOnly) {
    load_empty_split(4);
    struct Case {
        const char* text;
        std::int32_t offset;
        const char* shown;
    };
    // Whole-number text, including exponent form such as 1e3, is taken. Text with a fraction,
    // letters or nothing at all becomes 0. The box is then rewritten with the number used.
    for (const Case c : {Case{"-123", -123, "-123"}, Case{"abc", 0, "0"}, Case{"12.5", 0, "0"}, Case{"1e3", 1000, "1000"},
                         Case{"", 0, "0"}}) {
        tdo_controls.geomag_offset_x_tb = c.text;
        do_geomag_offsets();
        EXPECT_EQ(magxoff, c.offset) << c.text;
        EXPECT_EQ(tdo_controls.geomag_offset_x_tb.get(), c.shown) << c.text;
        // The 3D view's offset text follows each change through mirror_string.
        EXPECT_EQ(controls.mag_offset_texts[0], mirror_string(c.offset)) << "the 3D view's panel mirrors the offset";
    }
}

TEST_F(MagChannels, NormalisedChannelsAreUnitVectorsAndAZeroVectorKeepsThePrevious) {
    load_empty_split(3);
    // Raw readings with the offsets (100, -50, 20) still in. Removed, they give (4096, 0, 0), (0,
    // 0, 0) and (3000, 4000, 0).
    const std::int32_t in[3][3] = {{4096 + 100, 0 - 50, 0 + 20}, {100, -50, 20}, {3000 + 100, 4000 - 50, 20}};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) graph_data.set(ch::mag_x + k, i, in[i][k]);
    // A marker in row 1's normalised channels shows whether the zero vector overwrites them.
    for (int k = 0; k < 3; ++k) graph_data.set(ch::mag_normalised_x + k, 1, 77);
    // Three points, read from the raw channels, with the given offsets subtracted first.
    normalise_into(graph_data, 3, NormSource::raw, {100, -50, 20});
    EXPECT_EQ(graph_data.at(ch::mag_normalised_x, 0), 4096);
    EXPECT_EQ(graph_data.at(ch::mag_normalised_y, 0), 0);
    EXPECT_EQ(graph_data.at(ch::mag_normalised_x, 1), 77) << "a zero vector has no direction";
    // (3000, 4000) has length 5000, so the unit vector is (0.6, 0.8). Scaled by 4096 and
    // truncated, that is 2457 and 3276.
    EXPECT_EQ(graph_data.at(ch::mag_normalised_x, 2), static_cast<std::int32_t>(0.6 * 4096));
    EXPECT_EQ(graph_data.at(ch::mag_normalised_y, 2), static_cast<std::int32_t>(0.8 * 4096));
}

TEST(MagMirror, OffsetsMirrorAsFivePaddedDigits) {
    struct Case {
        std::int64_t v;
        const char* text;
    };
    // Positive values keep their low five digits, zero-padded. Negative values get a "-" and their
    // low four digits. So 123456 gives "23456", and -2147483648 gives "-3648".
    for (const Case c : {Case{-123, "-0123"}, Case{42, "00042"}, Case{0, "00000"}, Case{123456, "23456"},
                         Case{-98765, "-8765"}, Case{-2147483648LL, "-3648"}})
        EXPECT_EQ(mirror_string(c.v), c.text) << c.v;
}

// The panel's texts read back: a leading "-" is the sign, the rest digits;
// anything else is not a mirrored number.
TEST(MagMirror, PanelTextsReadBackAndBadTextsAreRefused) {
    // An empty optional means the text is refused.
    struct Case {
        const char* text;
        std::optional<std::int64_t> v;
    };
    // Any number of digits, with one optional leading "-", is accepted; "7" reads as 7. A lone
    // "-", empty text, "+", a space, a doubled "-" and a nineteen-digit text are all refused.
    for (const Case c : {Case{"-0123", -123}, Case{"00042", 42}, Case{"00000", 0}, Case{"7", 7}, Case{"-", {}},
                         Case{"", {}}, Case{"12a45", {}}, Case{"+0042", {}}, Case{" 0042", {}}, Case{"--012", {}},
                         Case{"1234567890123456789", {}}})
        EXPECT_EQ(unmirror_string(c.text), c.v) << c.text;
}

// The offsets go to the panel and come back from it as the boxes had them;
// a panel text that is not a number sets its box to 0.
TEST(MagMirror, OffsetsRoundTripThroughThePanel) {
    GivenControlsScope given(main_controls());
    tdo_controls.geomag_offset_x_tb = "-123";
    tdo_controls.geomag_offset_y_tb = "4567";
    tdo_controls.geomag_offset_z_tb = "0";
    // Each box's number goes to the panel in mirror form, so "-123" becomes "-0123".
    copy_old_mag_offsets_to_new();
    EXPECT_EQ(controls.mag_offset_texts[0], "-0123");
    // The boxes are set to 1 so the copy back visibly overwrites them.
    tdo_controls.geomag_offset_x_tb = "1";
    tdo_controls.geomag_offset_y_tb = "1";
    tdo_controls.geomag_offset_z_tb = "1";
    // A Z panel text that is not a number must turn its box, now "1", into "0".
    controls.mag_offset_texts[2] = "x";
    copy_new_mag_offsets_to_old();
    EXPECT_EQ(tdo_controls.geomag_offset_x_tb.get(), "-123");
    EXPECT_EQ(tdo_controls.geomag_offset_y_tb.get(), "4567");
    EXPECT_EQ(tdo_controls.geomag_offset_z_tb.get(), "0");
    // The boxes go back to "0" because tdo_controls is global and read by later tests.
    for (auto* box : {&tdo_controls.geomag_offset_x_tb, &tdo_controls.geomag_offset_y_tb, &tdo_controls.geomag_offset_z_tb})
        *box = "0";
}

// The eight ellipsoid values travel to the panel in 4096ths, so a ratio keeps
// its fraction to the panel's resolution, and a negative end keeps its sign.
TEST(MagMirror, EllipsoidValuesRoundTripThroughThePanelIn4096ths) {
    GivenControlsScope given(main_controls());
    constexpr const char* kBoxes[8] = {"geomag_ellipsoid_maxx_tb", "geomag_ellipsoid_maxy_tb",
                                       "geomag_ellipsoid_maxz_tb", "geomag_max_ellipse_x_tb",
                                       "geomag_max_ellipse_y_tb",  "geomag_max_ellipse_z_tb",
                                       "geomag_ellipsoid_ratio_xy_tb", "geomag_ellipsoid_ratio_yz_tb"};
    // Written through std::to_string with six decimals. Each value then goes to the panel as
    // round(value × 4096).
    const double values[8] = {0.5, 1.25, 0.75, -0.3, 0.9, 0.0, 1.0625, 1.1};
    for (int k = 0; k < 8; ++k) main_controls().set_text(kBoxes[k], std::to_string(values[k]));
    copy_old_ellipsoid_values_to_new();
    // 0.5 × 4096 = 2048. -0.3 × 4096 = -1228.8, which rounds to -1229. 1.0625 × 4096 = 4352.
    EXPECT_EQ(controls.ellipse_texts[0], "02048");
    EXPECT_EQ(controls.ellipse_texts[3], "-1229");
    EXPECT_EQ(controls.ellipse_texts[6], "04352");
    // Every box is set to 9 so the copy back must overwrite each one.
    for (int k = 0; k < 8; ++k) main_controls().set_text(kBoxes[k], "9");
    copy_new_mag_ellipsoids_to_old();
    for (int k = 0; k < 8; ++k) {
        const auto v = parse_number(main_controls().text(kBoxes[k]));
        ASSERT_TRUE(v) << kBoxes[k];
        // Reading back through 4096ths loses at most half a step, 0.5 / 4096.
        EXPECT_NEAR(*v, values[k], 0.5 / 4096 + 1e-9) << kBoxes[k];
    }
    // A panel text that is not a number sets its box to "0".
    controls.ellipse_texts[1] = "abc";
    copy_new_mag_ellipsoids_to_old();
    EXPECT_EQ(main_controls().text(kBoxes[1]), "0");
    for (const char* box : kBoxes) main_controls().set_text(box, "0.0");
}

// ---- The angle scan ----

TEST(MagAngleScan, FindsTheTurnOfAMisplacedEndOnAnyNumberOfThreadsAndStops) {
    // A coarser 31 by 60 grid, in 6-degree steps, keeps the 5184 refits of the scan quick.
    const std::vector<MagVec> p = ellipsoid(1.2, 1.0, 0.8, 30, 20, 31, 60);
    const MagVec end = longest(p);
    // The end found is off by (-20, 10) degrees; the scan turns it back.
    const MagVec found = turn_far_end(end, -20, 10);
    AngleScanOptions one;
    one.step = 5;
    one.threads = 1;
    // Steps of 5 degrees give 72 values per angle, for 72 × 72 = 5184 runs.
    const AngleScan a = scan_correction_angles(p, found, EllipsoidSteps{}, one);
    AngleScanOptions many = one;
    many.threads = 4;
    const AngleScan b = scan_correction_angles(p, found, EllipsoidSteps{}, many);
    // The split across threads must not change any result or the chosen best angles.
    EXPECT_EQ(a.results, b.results) << "threads change nothing";
    EXPECT_EQ(a.best_xy, b.best_xy);
    EXPECT_EQ(a.best_xz, b.best_xz);
    // The absolute cosine accepts the end pointing either way along the true axis, within 6
    // degrees.
    const MagVec back = turn_far_end(found, a.best_xy, a.best_xz);
    const double cosine = (back.x * end.x + back.y * end.y + back.z * end.z) / (length(back) * length(end));
    EXPECT_GT(std::fabs(cosine), std::cos(6 * kPi / 180)) << "the best turn points the end back along the axis";
    std::vector<MagVec> work;
    // Fitting from the wrong end must be at least three times worse than the best the scan found,
    // or the scan has shown nothing.
    EXPECT_GT(update_second_ellipsoid(p, found, EllipsoidSteps{}, Ellipsoid{}, work).mean_mag_dist, 3 * a.best_spread);
    EXPECT_FALSE(a.cancelled);
    EXPECT_EQ(a.runs, 72 * 72);

    // A progress callback that says stop ends the scan early.
    AngleScanOptions stop = one;
    stop.threads = 2;
    int calls = 0;
    // The first progress call continues and the second returns false, so the scan is cancelled
    // after fewer than the full 5184 runs.
    stop.progress = [&](double) { return ++calls < 2; };
    const AngleScan c = scan_correction_angles(p, found, EllipsoidSteps{}, stop);
    EXPECT_TRUE(c.cancelled);
    EXPECT_LT(c.runs, 72 * 72);
}

TEST(MagSynthSphere, FiftyOneByOneHundredAndTwoPointsAroundTheCentre) {
    // The test expects 51 × 102 points lying on a unit sphere centred at (-0.1, 0.2, -0.3), the
    // negative of the given vector.
    const std::vector<MagVec> s = synthetic_sphere(2.0, MagVec{0.1, -0.2, 0.3});
    ASSERT_EQ(s.size(), 51u * 102u);
    for (const MagVec& v : s) EXPECT_NEAR(length(MagVec{v.x + 0.1, v.y - 0.2, v.z + 0.3}), 1.0, 1e-12);
    // The first point is the +X pole of that unit sphere, at x = 1 - 0.1.
    EXPECT_NEAR(s[0].x, 1.0 - 0.1, 1e-12);
}

}  // namespace
}  // namespace zark

namespace zark {
namespace {

TEST(MagMultiSphere, ChosenChunksListedAndCopiedOutWithTheirDisplacement) {
    WholeMagnetometer all;
    all.chunk_size = 10;
    // Twenty-five points in chunks of 10 make chunks 0, 1 and 2, the last holding points 20 to 24.
    all.point_count = 25;  // chunks of 10, 10 and 5 points
    // Point i is (i, 100 + i, 200 + i), so every copied point shows where it came from.
    for (int i = 0; i < 25; ++i) all.points.insert(all.points.end(), {float(i), float(100 + i), float(200 + i)});
    // Chunks 0 and 2 are chosen, chunk 1 is not.
    all.selected = {1, 0, 1};
    all.spacing = 1.5f;
    // The three synthesis lists each start with one entry. After each call they should hold that
    // entry plus one zero per chosen chunk.
    all_mag_loaded_select_short_list_which_3d_mag_synth_x = {7.0f};
    all_mag_loaded_select_short_list_which_3d_mag_synth_y = {8.0f};
    all_mag_loaded_select_short_list_which_3d_mag_synth_z = {9.0f};
    struct Case {
        int axis;
        double dx, dy, dz;
    };
    for (const Case c : {Case{0, 3, 0, 0}, Case{1, 0, 3, 0}, Case{2, 0, 0, 3}}) {
        SCOPED_TRACE(c.axis);
        all.displacement_axis = c.axis;
        // Shortened back to one entry before each call, since every call appends.
        all_mag_loaded_select_short_list_which_3d_mag_synth_x.resize(1);
        all_mag_loaded_select_short_list_which_3d_mag_synth_y.resize(1);
        all_mag_loaded_select_short_list_which_3d_mag_synth_z.resize(1);
        all_mag_send_to_offset_algorithm(all);
        EXPECT_EQ(multi_sphere_work.short_list, (std::vector<std::int32_t>{0, 2}));
        EXPECT_EQ(all_mag_loaded_select_short_list_which_3d_mag_synth_x, (std::vector<float>{7, 0, 0}));
        ASSERT_EQ(multi_sphere_work.single.size(), 10u);
        // The first chosen chunk, chunk 0, is copied undisplaced, so its point 4 keeps y = 104.
        EXPECT_EQ(multi_sphere_work.single[4].y, 104);
        // The last, shorter chunk, displaced by twice the spacing along the axis.
        multi_sphere_work.final_selected = 1;
        ASSERT_EQ(transfer_all_mag_to_single(all), 5u);
        const MagVec v = multi_sphere_work.single[0];
        // Chunk 2's first point (20, 120, 220), moved 3 = 2 × 1.5 along the chosen axis.
        EXPECT_DOUBLE_EQ(v.x, 20 + c.dx);
        EXPECT_DOUBLE_EQ(v.y, 120 + c.dy);
        EXPECT_DOUBLE_EQ(v.z, 220 + c.dz);
    }
    // The lists are global and are emptied for later tests.
    all_mag_loaded_select_short_list_which_3d_mag_synth_x.clear();
    all_mag_loaded_select_short_list_which_3d_mag_synth_y.clear();
    all_mag_loaded_select_short_list_which_3d_mag_synth_z.clear();
}

TEST(MagMultiSphere, ARecordingWithoutAWholeDecoderLoadsNothing) {
    test::ScriptedUi ui;
    WholeMagnetometer all;
    // A missing recording fails the load with one message, and the WholeMagnetometer keeps no
    // points.
    EXPECT_FALSE(load_all_channel_data(ui, "/nonexistent/recording.txt", 10, all));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_NE(ui.shown[0].text.find("Please send the file"), std::string::npos);
    EXPECT_EQ(all.point_count, 0);
}

}  // namespace
}  // namespace zark

namespace zark {
namespace {

TEST(MagSpeedSensor, CalibratedBetweenTheWhiteLinesAndItsLengthRecomputed) {
    load_empty_split(50);
    test::ScriptedUi ui;
    for (std::int64_t i = 0; i < 50; ++i) {
        // X climbs by one count per point, so any range of points gives a known midpoint.
        graph_data.set(ch::mag_speed_x, i, 100 + static_cast<std::int32_t>(i));  // 100 .. 149
        graph_data.set(ch::mag_speed_y, i, -40);
        graph_data.set(ch::mag_speed_z, i, i == 45 ? 9999 : 4096);  // a spike outside the lines
    }
    // With the left extreme at 0, the two slider values pick the points bounding the range.
    Left_extreme_value = 0;
    values_slider_value = values2_slider_value = 10;
    // Both lines on point 10 give no range, so the call refuses and asks for the white lines to be
    // set.
    EXPECT_FALSE(determine_mag_speed_centroid(ui));
    EXPECT_EQ(ui.shown.back().text,
              "Please set the white lines to the two extremes to define correction range and try again...");
    values2_slider_value = 30;
    // Points 10 to 30 give an X midpoint of 120. The Z spike at point 45 lies outside and is
    // ignored.
    ASSERT_TRUE(determine_mag_speed_centroid(ui));
    EXPECT_EQ(magspdxoff, 120);  // 110 + (130 - 110) / 2
    EXPECT_EQ(magspdyoff, -40);
    EXPECT_EQ(magspdzoff, 4096);
    EXPECT_EQ(tdo_controls.geomag_spd_offset_x_tb.get(), "120");
    // The length channel is recomputed from the offset readings: (130 - 120, 0, 0) has length 10.
    EXPECT_EQ(graph_data.at(ch::mag_speed_length, 30), 10);  // (130 - 120, 0, 0)
    // "Set" takes the boxes; text that is not a whole number counts as 0.
    tdo_controls.geomag_spd_offset_x_tb = "x";
    // Only X changes, to 0. Point 0's vector becomes (100, 0, 0), with length 100.
    do_spd_mag_offsets();
    EXPECT_EQ(magspdxoff, 0);
    EXPECT_EQ(graph_data.at(ch::mag_speed_length, 0), 100);
    // The slider globals are shared with other tests, so they are reset.
    Left_extreme_value = values_slider_value = values2_slider_value = 0;
}

TEST(MagLiveCapture, OffsetsFromTheMediansUpToTheWindowsEnd) {
    load_empty_split(100);
    test::ScriptedUi ui;
    // Live-capture mode, in which the offsets are written into the points after
    // realtime_calibration_index, up to events_per_file.
    realtime_wireless = true;
    realtime_calibration_index = 60;
    events_per_file = 80;
    for (std::int64_t i = 0; i < 100; ++i)
        for (int k = 0; k < 3; ++k) {
            // 0 .. 49 around 1000 * (k + 1), a wild value at point 50.
            const std::int32_t v = i == 50 ? 99999 : 1000 * (k + 1) + static_cast<std::int32_t>(i % 10) * 10;
            graph_data.set(ch::mag_median_x + k, i, v);
            graph_data.set(ch::mag_x + k, i, v);
        }
    Right_extreme_value = 0;
    // A right extreme of 0 gives no range, so the call refuses.
    EXPECT_FALSE(determine_mag_centroid(ui));
    EXPECT_EQ(ui.shown.back().text,
              "Please set the white lines to the two extremes to define correction range and try again...");
    Right_extreme_value = 51;  // up to point 49: the wild point 50 is left out
    ASSERT_TRUE(determine_mag_centroid(ui));
    // Points 0 to 49 hold each of 1000 to 1090 five times, so the middle of the sorted values
    // falls between 1040 and 1050, at 1045. Z is 2000 higher.
    EXPECT_EQ(magxoff, 1045);
    EXPECT_EQ(magzoff, 3045);
    // Point 59 is before the calibration index and keeps its reading, 1000 + 9 × 10.
    EXPECT_EQ(graph_data.at(ch::mag_x, 59), 1000 + 90);
    EXPECT_EQ(graph_data.at(ch::mag_x, 60), 1045) << "the points to come hold the offsets";
    EXPECT_EQ(graph_data.at(ch::mag_median_z, 79), 3045);
    // Point 80 equals events_per_file, so it keeps its own reading, 1000 + 0.
    EXPECT_EQ(graph_data.at(ch::mag_x, 80), 1000) << "from the split length on, nothing is filled";
    // The live-capture globals are reset for later tests.
    realtime_wireless = false;
    realtime_calibration_index = 0;
    events_per_file = 1000000;
    Right_extreme_value = 0;
}

TEST(MagEllipsoidValues, TypedValuesThatAreNoNumbersCountAsZero) {
    load_empty_split(10);
    struct Case {
        const char* text;
        double value;
    };
    // "nan" and "inf" are refused, and so is "-1e400", which overflows a double. Empty text is
    // refused too. Each of these counts as 0.
    for (const Case c : {Case{"1.25", 1.25}, Case{"abc", 0}, Case{"nan", 0}, Case{"inf", 0}, Case{"-1e400", 0}, Case{"", 0}}) {
        main_controls().set_text("geomag_ellipsoid_ratio_xy_tb", c.text);
        main_controls().set_text("geomag_max_ellipse_x_tb", c.text);
        // Every apply, whatever the text, asks for the ellipsoid correction and a reload of the
        // split.
        apply_ellipsoid_values_actual();
        EXPECT_EQ(ellipsoid_ratio_xy, c.value) << c.text;
        EXPECT_EQ(max_ellipse_x, c.value) << c.text;
        EXPECT_TRUE(ellipsoid_correction_required);
        EXPECT_TRUE(load_new_data) << "the split is loaded again";
    }
    // The flags and values are global, so they are cleared for later tests.
    load_new_data = false;
    ellipsoid_correction_required = false;
    max_ellipse_x = ellipsoid_ratio_xy = 0;
}

}  // namespace
}  // namespace zark
