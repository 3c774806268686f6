/*
 * Fills in magnetometer, temperature and pressure samples between the records that hold them, by
 * linear interpolation inside graph_data's rows. interpolate_loaded_split picks one routine from
 * the structure and file-type flags. Each routine builds a Split that confines every index to the
 * loaded points, holds edge values where needed, then walks the data in blocks of its layout's
 * record count. The 54, 52 and 47 routines also copy channels 3-5 into 134-136.
 */
#include "import/mag_interpolation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "channels/state.h"
#include "core/fixed_point.h"
#include "core/state.h"
#include "import/state.h"

namespace zark {

namespace {

// The loaded split's values, with every access checked against [0, te).
struct Split {
    // Limit for all indices: the smaller of target_events and the points graph_data holds, so a
    // short split never indexes past its rows.
    std::int64_t te = 0;
    Split() { te = std::min(target_events, graph_data.points()); }
    bool ok(std::int64_t i) const { return i >= 0 && i < te; }
    // Routines return at once when nothing is loaded or graph_data has fewer than
    // kNumberOfChannels rows.
    bool usable() const { return te > 0 && graph_data.channels() >= kNumberOfChannels; }
    std::int32_t* row(int ch) const { return graph_data.row(ch); }

    // target = value(base) - trunc((value(hi) - value(lo)) / -d x j).
    void blend(int ch, std::int64_t target, std::int64_t base, std::int64_t hi, std::int64_t lo, double j,
               double d) const {
        // Example with base = lo: value(lo)=10, value(hi)=30, d=5, j=2 gives 10 - trunc(20 / -5 x
        // 2) = 10 + 8 = 18. Any index outside [0, te) turns the call into a no-op, so block loops
        // may overrun the end.
        if (!ok(target) || !ok(base) || !ok(hi) || !ok(lo)) return;
        std::int32_t* r = row(ch);
        const double diff = static_cast<double>(r[hi]) - static_cast<double>(r[lo]);
        // Far from their anchors (base 17 of the 28-record blend) or between
        // extreme values a blend can leave the 32-bit range: it saturates.
        r[target] = to_channel(static_cast<double>(r[base]) - std::trunc(diff / -d * j));
    }
    // Segment (a, a2, d) at offset j.
    void seg(int ch, std::int64_t a, std::int64_t a2, int j, double d) const { blend(ch, a + j, a, a2, a, j, d); }
    // Copies one value when both indices are in range; used to hold edge records.
    void set_from(int ch, std::int64_t target, std::int64_t from) const {
        if (ok(target) && ok(from)) row(ch)[target] = row(ch)[from];
    }
    // The hold of the edges: positions 0 .. n-1 from n, te - n .. te - 1 from te - n - 1.
    void edges(std::initializer_list<int> chs, int n) const {
        // Example n = 3, te = 100: positions 0-2 take the value at 3, and 97-99 take the value at
        // 96.
        for (int c : chs)
            for (int k = 0; k < n; ++k) {
                set_from(c, k, n);
                set_from(c, te - n + k, te - n - 1);
            }
    }
};

// Copies channels 3-5 of records s to s+n-1 into channels 134-136, skipping indices outside the
// split.
void copy_3_5_to_134_136(const Split& sp, std::int64_t s, int n) {
    for (int k = 0; k < n; ++k) {
        const std::int64_t i = s + k;
        if (!sp.ok(i)) continue;
        for (int c = 0; c < 3; ++c) sp.row(134 + c)[i] = sp.row(3 + c)[i];
    }
}

// Temperature and pressure of the 54 and 52 layouts: segments (10, 18) to
// (42, 50), D = 9, then the boundary segment (50, 64), D = 14.
void tp_segments(const Split& sp, std::int64_t s, bool boundary) {
    // Anchors 8 apart with D = 9: records a+1..a+8 step from value(a) toward value(a+8).
    for (int j = 1; j <= 8; ++j)
        for (int ch : {6, 7})
            for (int a = 10; a <= 42; a += 8) sp.seg(ch, s + a, s + a + 8, j, 9);
    // The boundary segment fills s+51..s+63 from s+50 and s+64, the next block's anchor.
    if (boundary)
        for (int j = 1; j <= 13; ++j)
            for (int ch : {6, 7}) sp.seg(ch, s + 50, s + 64, j, 14);
}

}  // namespace

void interpolate_mag_data_by_54_per_sector() {
    const Split sp;
    if (!sp.usable()) return;
    const std::int64_t te = sp.te;
    sp.edges({3, 4, 5}, 3);
    sp.edges({6, 7}, 7);
    // Magnetometer anchors sit at s+6, s+10, ..., s+50, and D = 5 fills three records after each.
    // Example: 100 at s+6 and 150 at s+10 give 110, 120, 130 at s+7..s+9.
    for (std::int64_t s = 0; s < te - 53; s += 54) {
        for (int j = 1; j <= 3; ++j)
            for (int ch : {3, 4, 5})
                for (int a = 6; a <= 50; a += 4) sp.seg(ch, s + a, s + a + 4, j, 5);
        // The boundary passes (six steps from s+54 toward s+60 with D = 7, and the temperature and
        // pressure boundary) run only for blocks with s < te - 58.
        const bool boundary = s < te - 58;
        if (boundary)
            for (int j = 1; j <= 6; ++j)
                for (int ch : {3, 4, 5}) sp.seg(ch, s + 54, s + 60, j, 7);
        // Channels 3-5 are copied before and after the temperature and pressure pass, which writes
        // only channels 6 and 7.
        copy_3_5_to_134_136(sp, s, 54);
        tp_segments(sp, s, boundary);
        copy_3_5_to_134_136(sp, s, 54);
    }
}

void interpolate_mag_data_by_52_per_sector() {
    const Split sp;
    if (!sp.usable()) return;
    const std::int64_t te = sp.te;
    sp.edges({3, 4, 5}, 3);
    sp.edges({6, 7}, 7);
    // Same scheme in blocks of 52, with channel 8 interpolated alongside the magnetometer and a
    // last segment from s+50 to s+58 with D = 9.
    for (std::int64_t s = 0; s < te - 53; s += 52) {
        for (int j = 1; j <= 3; ++j)
            for (int ch : {3, 8, 4, 5}) {
                for (int a = 6; a <= 46; a += 4) sp.seg(ch, s + a, s + a + 4, j, 5);
                sp.seg(ch, s + 50, s + 58, j, 9);
            }
        const bool boundary = s < te - 56;
        // Seven steps over s+51..s+57 of channels 3-5, repeating the three records written above
        // with the same formula and extending past them.
        if (boundary)
            for (int j = 1; j <= 7; ++j)
                for (int ch : {3, 4, 5}) sp.seg(ch, s + 50, s + 58, j, 9);
        copy_3_5_to_134_136(sp, s, 52);
        tp_segments(sp, s, boundary);
        copy_3_5_to_134_136(sp, s, 52);
    }
}

void interpolate_mag_data_by_47_per_sector_zoi() {
    const Split sp;
    if (!sp.usable()) return;
    const std::int64_t te = sp.te;
    sp.edges({3, 4, 5}, 3);
    // Blocks of 47: anchors at 0..44 every 4 with D = 5, then s+45 and s+46 from s+44 and s+47
    // with D = 4. Temperature and pressure stay as loaded.
    for (std::int64_t s = 0; s < te - 50; s += 47) {
        for (int j = 1; j <= 3; ++j)
            for (int ch : {3, 4, 5}) {
                for (int a = 0; a <= 40; a += 4) sp.seg(ch, s + a, s + a + 4, j, 5);
                if (j <= 2) sp.seg(ch, s + 44, s + 47, j, 4);
            }
        copy_3_5_to_134_136(sp, s, 47);
    }
}

void interpolate_mag_data_by_30_per_sector_obx() {
    const Split sp;
    if (!sp.usable()) return;
    const std::int64_t te = sp.te;
    for (int ch : {3, 4, 5})
        for (std::int64_t i = te - 6; i <= te - 2; ++i) sp.set_from(ch, i, te - 7);
    for (std::int64_t s = 0; s < te - 13; s += 6)
        for (int j = 1; j <= 5; ++j)
            for (int ch : {3, 4, 5}) sp.seg(ch, s, s + 6, j, 6);
}

void interpolate_mag_data_by_28_per_sector_obx() {
    const Split sp;
    if (!sp.usable()) return;
    const std::int64_t te = sp.te;
    for (std::int64_t s = 0; s < te - 1; s += 4)
        for (int j = 1; j <= 3; ++j)
            for (int ch : {3, 4, 5}) sp.seg(ch, s, s + 4, j, 5);
    // Below 80, channels 6 and 7 fill s+1..s+15 from s and s+17 with D = 17, then s+17..s+27 step
    // from s+17 by the s+16 to s+29 difference with D = 13. At 80 or more, each 28-record block is
    // one segment.
    if (global_sampling_freq < 80) {
        for (std::int64_t s = 0; s < te - 12; s += 28) {
            for (int j = 1; j <= 15; ++j)
                for (int ch : {6, 7}) sp.seg(ch, s, s + 17, j, 17);
            for (int j = 1; j <= 11; ++j)
                for (int ch : {6, 7}) sp.blend(ch, s + 16 + j, s + 17, s + 29, s + 16, j, 13);
        }
    } else {
        for (std::int64_t s = 0; s < te - 28; s += 28)
            for (int j = 1; j <= 27; ++j)
                for (int ch : {6, 7}) sp.seg(ch, s, s + 28, j, 28);
    }
}

void interpolate_mag_data_by_52_per_sector_qevobx() {
    const Split sp;
    if (!sp.usable()) return;
    const std::int64_t te = sp.te;
    // The last record of channels 3-7 takes the one before it. Magnetometer anchors are listed
    // explicitly and D = 4 gives quarter steps: values 0 and 40 give 10, 20, 30.
    for (int ch = 3; ch <= 7; ++ch) sp.set_from(ch, te - 1, te - 2);
    for (std::int64_t s = 0; s < te - 2; s += 52) {
        for (int j = 1; j <= 3; ++j)
            for (int ch : {3, 4, 5})
                for (int a : {0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 42, 48}) sp.seg(ch, s + a, s + a + 4, j, 4);
        // s+51 is then redone two thirds of the way from s+50 to s+52, e.g. 30 and 60 give 50.
        for (int ch : {3, 4, 5}) sp.blend(ch, s + 51, s + 50, s + 52, s + 50, 2, 3);
        for (int j = 1; j <= 7; ++j)
            for (int ch : {6, 7})
                for (int a = 0; a <= 40; a += 8) sp.seg(ch, s + a, s + a + 8, j, 8);
        // s+49..s+51 step from s+48 toward s+52 in thirds, so m = 3 reaches the value at s+52;
        // this is skipped for s >= te - 22.
        if (s < te - 22)
            for (int m = 1; m <= 3; ++m)
                for (int ch : {6, 7}) sp.blend(ch, s + 48 + m, s + 48, s + 52, s + 48, m, 3);
    }
}

bool interpolate_loaded_split() {
    // True when a routine ran. False when interpolation is off or no layout matches; the first
    // matching flag decides.
    if (!interpolate_incoming_data) return false;
    if (calc_pressure_mag_on_load || calc_mini_pressure_on_load || kobbin_acc_mag_temp_pressure_40130404) {
        interpolate_mag_data_by_54_per_sector();
        return true;
    }
    if (graphene_bendy_sensor) {
        interpolate_mag_data_by_52_per_sector();
        return true;
    }
    if (structure_type_ZOI) {
        interpolate_mag_data_by_47_per_sector_zoi();
        return true;
    }
    // .obx files with a magnetometer held over records (the wheel has none).
    if (obx_file && !ombrel_remag && !ombrel_magwheel) {
        // The two ombrel20 variants return false without reaching the qev test; remag and magwheel
        // files fall through to it.
        if (!ombrel2) {
            interpolate_mag_data_by_30_per_sector_obx();
            return true;
        }
        if (!ombrel20_865Hz && !ombrel20_acc_1000Hz) {
            interpolate_mag_data_by_28_per_sector_obx();
            return true;
        }
        return false;
    }
    if (qev_file) {
        interpolate_mag_data_by_52_per_sector_qevobx();
        return true;
    }
    return false;
}

}  // namespace zark
