/*
 * Decodes the fixed-layout blocks of logger files (512-byte sectors, or 256-byte blocks for the
 * .obx kinds) into the channel rows of a ChannelMatrix. decode_sector wraps the matrix in a Sink
 * that only writes data points inside [0, limit) and passes the block to the decoder of its kind.
 * Each decoder walks its records at a running byte offset. It writes acceleration for every
 * record, and it writes magnetometer and temperature/pressure samples at fixed record intervals,
 * holding each sample over its neighbouring records. selected_layout picks a LayoutDescriptor from
 * the import flags, first set flag wins, and split_layout_of turns it into the split geometry. The
 * translate_a_record_* entry points decode memblock into graph_data at ctr_1000000 and advance
 * that counter; some decoders also change globals (g_range_coeff, the card-restart count, the
 * flywire and dual-Keller vectors).
 */
#include "import/sector_layouts.h"

#include <array>
#include <cmath>
#include <vector>

#include "core/channel_catalogue.h"
#include "core/fixed_point.h"
#include "core/state.h"
#include "import/block_files.h"
#include "import/logger_header.h"
#include "import/pressure_formulas.h"
#include "import/sensor_formulas.h"
#include "import/state.h"
#include "orientation/state.h"

namespace zark {

namespace {

// Signed big-endian word: the cast to int16 carries the sign, so bytes FF FE give -2.
inline std::int32_t be16(const std::uint8_t* p) { return static_cast<std::int16_t>((p[0] << 8) | p[1]); }
inline std::uint16_t be16u(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
// Little-endian counterpart of be16, also signed through the int16 cast.
inline std::int32_t le16(const std::uint8_t* p) { return static_cast<std::int16_t>(p[0] | (p[1] << 8)); }

// Where a sector's data points go: record k is data point base + k, written
// only inside [0, limit). A row is taken from the matrix at its first write,
// so the matrix counts as written only the rows the layout fills (a split
// change then clears those alone).
struct Sink {
    // Not owned; decode_sector points it at the caller's matrix, which must have at least
    // kNumberOfChannels rows.
    ChannelMatrix* matrix = nullptr;
    // Row pointers cached on first use, mutable so that the const put can fill them; a null entry
    // means the channel has not been touched by this sector.
    mutable std::array<std::int32_t*, kNumberOfChannels> rows{};
    std::int64_t base = 0;
    std::int64_t limit = 0;
    // Maps record k to data point base + k. Example: base 100, limit 120 gives records 0..19
    // inside and record 25 outside, so it is dropped silently.
    bool inside(int k) const {
        const std::int64_t i = base + k;
        return i >= 0 && i < limit;
    }
    void put(int ch, int k, std::int32_t v) const {
        if (!inside(k)) return;
        // The row is fetched only when a value actually lands inside the range, so a sector whose
        // records all fall outside leaves the row untouched.
        std::int32_t*& row = rows[ch];
        if (!row) row = matrix->row(ch);
        row[base + k] = v;
    }
};

// Values of several channels taken from one record, written at that record
// and held over neighbouring records.
struct Sample {
    // Fixed capacity of eight with no bounds check; the largest sample built here (graphene's
    // magnetometer plus channel 8) uses seven slots.
    int n = 0;
    std::array<int, 8> ch{};
    std::array<std::int32_t, 8> v{};
    void add(int c, std::int32_t value) {
        ch[n] = c;
        v[n] = value;
        ++n;
    }
};
// Writes every channel of the sample at record k, each through Sink::put, so the range check
// applies per value.
void write(const Sink& s, const Sample& x, int k) {
    for (int j = 0; j < x.n; ++j) s.put(x.ch[j], k, x.v[j]);
}
// Copies of the sample at records k + from .. k + to (from <= to), in that order.
void hold(const Sink& s, const Sample& x, int k, int from, int to) {
    // Offset 0 is skipped because the caller has already written the sample at its own record.
    // Example: hold(s, x, 3, -3, -2) writes records 0 and 1.
    for (int o = from; o <= to; ++o)
        if (o != 0) write(s, x, k + o);
}

std::int32_t acc_12bit(const std::uint8_t* p, double coeff, double divisor) {
    // The arithmetic shift by 4 keeps the sign of the left-aligned 12-bit value. Example: word
    // 0x1000 gives 256; with coeff 0.012 and divisor 1 that is 3.072 g, about 12583 after the
    // x4096 scaling.
    return to_channel((le16(p) >> 4) * coeff / divisor * 4096.0);
}
// A scale of 0 is treated as 1 so the acceleration divisions never divide by zero.
double acc_divisor() { return scale_acc_to_use != 0.0 ? scale_acc_to_use : 1.0; }

void put_acc(const Sink& s, int k, std::int32_t x, std::int32_t y, std::int32_t z) {
    // Channels 49-51 and 0-2 receive the same three values.
    s.put(49, k, x), s.put(50, k, y), s.put(51, k, z);
    s.put(0, k, x), s.put(1, k, y), s.put(2, k, z);
}
// Three LE16, 12-bit, x coeff / divisor g.
void acc_12(const Sink& s, int k, const std::uint8_t* p, double coeff, double divisor) {
    put_acc(s, k, acc_12bit(p, coeff, divisor), acc_12bit(p + 2, coeff, divisor), acc_12bit(p + 4, coeff, divisor));
}
// Three LE16 x coeff / divisor g in the Kobbin axes: 49 = -y, 50 = -x, 51 = z.
void acc_kobbin(const Sink& s, int k, const std::uint8_t* p, double coeff, double divisor) {
    // Computed in doubles so that the negations of y and x below cannot overflow the 16-bit source
    // range.
    const double x = le16(p) * coeff / divisor, y = le16(p + 2) * coeff / divisor, z = le16(p + 4) * coeff / divisor;
    put_acc(s, k, to_channel(-y * 4096.0), to_channel(-x * 4096.0), to_channel(z * 4096.0));
}

// Magnetometer words first / 1100 -> 3, second / 980 -> 5, third / 1100 -> 4,
// x `scale`, with the copies 134-136.
Sample mag_standard(const std::uint8_t* p, double scale = 4096.0) {
    // The divisors differ per word (1100, 980, 1100). Example: a first word of 1100 gives 4096,
    // i.e. 1.0 in the x4096 fixed point.
    const std::int32_t a = to_channel(be16(p) / 1100.0 * scale);
    const std::int32_t b = to_channel(be16(p + 2) / 980.0 * scale);
    const std::int32_t c = to_channel(be16(p + 4) / 1100.0 * scale);
    Sample x;
    x.add(3, a), x.add(5, b), x.add(4, c);
    x.add(134, a), x.add(136, b), x.add(135, c);
    return x;
}
// Kobbin axes: first -> 4, -second -> 3, third -> 5, each / divisor x 4096
// (divisor 4096: raw counts).
Sample mag_kobbin(const std::uint8_t* p, double divisor) {
    const std::int32_t four = to_channel(be16(p) / divisor * 4096.0);
    // The word is negated as an int before dividing, so -32768 becomes +32768 without overflow.
    const std::int32_t three = to_channel(-be16(p + 2) / divisor * 4096.0);
    const std::int32_t five = to_channel(be16(p + 4) / divisor * 4096.0);
    Sample x;
    x.add(3, three), x.add(4, four), x.add(5, five);
    x.add(134, three), x.add(135, four), x.add(136, five);
    return x;
}

Sample tp_sample(const TemperaturePressure& tp) {
    Sample x;
    x.add(6, tp.temperature);
    x.add(7, tp.pressure);
    return x;
}
// Keller group: pressure bytes 0-1, temperature word 2-3.
TemperaturePressure keller_group(const std::uint8_t* g) {
    // Pressure comes from bytes 0 and 1 with the global keller_sensor_range; temperature comes
    // from the unsigned word at bytes 2-3.
    return {keller_temperature_centi(be16u(g + 2)), keller_pressure_channel(g[0], g[1], keller_sensor_range)};
}
// BMP085 group: temperature word 0-1, pressure word 2-3. `raw_when_invalid`:
// without a usable calibration the pressure is the word x 1000 (else 0).
TemperaturePressure bmp085_group(const std::uint8_t* g, bool raw_when_invalid) {
    // The calibration is rebuilt from the globals on every call, i.e. once per
    // temperature/pressure group.
    const Bmp085Calibration cal = bmp085_from_globals();
    const std::uint16_t up = be16u(g + 2);
    // Temperature is 0 on this path whatever raw_when_invalid says; only decode_pressure_37 passes
    // true.
    if (!cal.valid) return {0, raw_when_invalid ? to_channel(up * 1000.0) : 0};
    const Bmp085Result r = bmp085_compensate(cal, be16u(g), up);
    // Tenths of a degree x 10 gives hundredths, matching the other temperature sources; pascals x
    // 1000 gives the pressure channel's unit.
    return {r.temperature_tenths * 10, to_channel(static_cast<double>(r.pressure_pa) * 1000.0)};
}

// Light and battery of bytes 6-9 for every record of the sector.
void light_battery(const Sink& s, const std::uint8_t* sec, int r) {
    // One light and one battery word per sector, copied to every record so the channels stay flat
    // across the sector.
    const std::int32_t light = be16(sec + 6), battery = be16(sec + 8);
    for (int k = 0; k < r; ++k) s.put(38, k, light), s.put(39, k, battery);
}
// Illuminance from the two light-sensor channels in bytes 6-9: channel 39 =
// lux x 4096, channel 38 = 0.
void illuminance(const Sink& s, const std::uint8_t* sec, int r) {
    // The high byte is read as signed and its magnitude taken separately from the low byte.
    // Example: bytes 6-7 = 10, 0xFF give 10 + 256 = 266.
    const double c1 = std::abs(double(sec[6])) + std::abs(double(static_cast<std::int8_t>(sec[7])) * 256.0);
    const double c0 = std::abs(double(sec[8])) + std::abs(double(static_cast<std::int8_t>(sec[9])) * 256.0);
    const std::int32_t lux = to_channel(two_channel_lux(c0, c1) * 4096.0);
    for (int k = 0; k < r; ++k) s.put(38, k, 0), s.put(39, k, lux);
}
// Byte 511 = 1: the card restarted before this sector. Channel 129 for every
// record; the restart is counted unless the sector's first data point is the
// split's first and `skip_at_first` is set.
void restart_flag(const Sink& s, const std::uint8_t* sec, int r, bool skip_at_first) {
    // Only a byte value of exactly 1 counts as a restart; any other value clears the flag for the
    // sector's records.
    const bool restart = sec[511] == 1;
    for (int k = 0; k < r; ++k) s.put(ch::sector_flag, k, restart ? 1 : 0);
    // s.inside(0) limits counting to sectors whose first record lands in the split. Only decode_54
    // passes skip_at_first, so a restart marked on the split's opening sector is not counted for
    // those layouts.
    if (restart && s.inside(0) && !(skip_at_first && s.base == 0)) {
        sd_card_resets_detected = true;
        ++sd_card_resets_count;
    }
}

// Temperature and pressure group of the 54-record layouts by the first
// matching set: mini, BMP280 (without Keller), BMP085; Keller replaces both.
TemperaturePressure tp_54(const std::uint8_t* g) {
    TemperaturePressure tp;
    // The branches are tried in this order, so a mini calibration wins over BMP280 and BMP085.
    if (calc_mini_pressure_on_load) tp = mini_from_group(mini_from_globals(), g);
    else if (issue3f && keller != 1) tp = bmp280_from_group(bmp280_from_globals(), g);
    else tp = bmp085_group(g, false);
    // Keller overrides whichever result was computed above, so that computation is discarded when
    // keller is 1.
    if (keller == 1) tp = keller_group(g);
    return tp;
}

inline std::int32_t s24le(const std::uint8_t* p) {
    const std::int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
    // Sign extension from bit 23. Example: bytes FF FF FF give 0xFFFFFF, which becomes -1.
    return (v & 0x800000) ? v - 0x1000000 : v;
}
inline std::int32_t u24le(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16); }

// .cap and .cat: 40 records of 12 bytes from byte 0, x, y, z signed 24-bit
// little-endian (value / 32768 g), then pressure (unsigned) or temperature
// (signed), 24-bit little-endian, in thousandths.
void decode_bin(const Sink& s, const std::uint8_t* sec, bool temperature) {
    // Read once per sector; the acc_divisor fallback keeps a zero scale from dividing.
    const double div = acc_divisor();
    for (int k = 0; k < 40; ++k) {
        const std::uint8_t* r = sec + 12 * k;
        put_acc(s, k, to_channel(s24le(r) / 32768.0 / div * 4096.0), to_channel(s24le(r + 3) / 32768.0 / div * 4096.0),
                to_channel(s24le(r + 6) / 32768.0 / div * 4096.0));
        // Thousandths x 100 / 1000 gives hundredths of a degree. The pressure branch below turns
        // thousandths into the pressure channel's unit with x 100000 / 1000.
        if (temperature) s.put(6, k, to_channel(s24le(r + 9) / 1000.0 * 100.0));
        else s.put(7, k, to_channel(u24le(r + 9) / 1000.0 * 100000.0));
    }
}

// .qev sector: ":" first, records from byte 8 (acceleration BE16 / 2048 g with
// 49 = -x, 50 = -y, 51 = z; second), the magnetometer (LE16 / 2200) after
// records 0, 4, 8, ... held over the next 3, temperature (signed 24-bit LE,
// 1/65536 degC) and pressure (unsigned 24-bit LE / 64 Pa) after records 0, 8, ...
// The acceleration is stored in g: the load divides .qev, .obx and .zark
// acceleration by scale_acc_to_use once, after the split is decoded.
bool decode_qev(const Sink& s, const std::uint8_t* sec) {
    // A sector not starting with ':' decodes nothing and makes decode_into report 0 data points.
    if (sec[0] != ':') return false;
    constexpr int R = 52;
    // A global side effect: every later user of g_range_coeff sees 1/2048 once a .qev sector has
    // been decoded.
    g_range_coeff = 1.0 / 2048.0;
    const std::int32_t light = to_channel(be16(sec + 254) * 0.60606 * 3.3 / 2.2);
    for (int k = 0; k < R; ++k) s.put(38, k, light);
    // Offsets run 8 for record 0, 15 for its magnetometer, 21 for its temperature/pressure, then
    // 27 for record 1. The 7-byte record is six acceleration bytes plus the second byte listed by
    // second_offsets_of.
    int pos = 8;
    for (int k = 0; k < R; ++k) {
        const std::uint8_t* a = sec + pos;
        put_acc(s, k, to_channel(-be16(a) / 2048.0 * 4096.0), to_channel(-be16(a + 2) / 2048.0 * 4096.0),
                to_channel(be16(a + 4) / 2048.0 * 4096.0));
        pos += 7;
        if (k % 4 == 0) {
            const std::uint8_t* g = sec + pos;
            const std::int32_t four = to_channel(-le16(g) / 2200.0 * 4096.0);
            const std::int32_t three = to_channel(le16(g + 2) / 2200.0 * 4096.0);
            const std::int32_t five = to_channel(le16(g + 4) / 2200.0 * 4096.0);
            Sample m;
            m.add(3, three), m.add(4, four), m.add(5, five);
            m.add(134, three), m.add(135, four), m.add(136, five);
            write(s, m, k);
            // Samples at records 0, 4, ..., 48 each cover four records, so records 0..51 are
            // covered with no gap.
            hold(s, m, k, 1, 3);
            pos += 6;
        }
        if (k % 8 == 0) {
            const std::uint8_t* g = sec + pos;
            s.put(6, k, to_channel(s24le(g) / 65536.0 * 100.0));
            // Unsigned 24-bit counts / 64 give pascals; x 1000 gives the pressure channel's unit.
            s.put(7, k, to_channel(u24le(g + 3) / 64.0 * 1000.0));
            pos += 6;
        }
    }
    return true;
}


// ---- .obx blocks ----
// 256 bytes: a kind byte, one more byte, the records from byte 2, the footer
// words at 252-253 (channel 39) and 254-255 (channel 38).
struct ObxShape {
    // Record count of the variant; obx_shape sets 0 for kinds it does not know, which makes
    // decode_obx write nothing.
    int records = 30;
    enum Acc { le_xyz, be_zxy, be_zxy_2048, wheel, none } acc = le_xyz;
    // Example for obx_30: samples after records 0, 6, 12, 18, 24, each held over 5, cover all 30
    // records.
    int mag_every = 0;        // magnetometer after records k % mag_every == 0 (k <= 24), 1: every record
    bool mag_le = true;       // LE16 (else BE16) / 2200
    int mag_hold = 0;         // held over the next records
    // Records after which a 6-byte DPS310 group follows, with the number of later records each
    // group is held over. In obx2_28 the group at 0 held 15 and the group at 16 held 11 cover
    // records 0..27.
    int pressure_at[2] = {-1, -1};
    int pressure_hold[2] = {0, 0};
    bool footer39 = false;
};
ObxShape obx_shape(SectorKind kind) {
    ObxShape o;
    switch (kind) {
        case SectorKind::obx_30:
            o.records = 30, o.acc = ObxShape::le_xyz, o.mag_every = 6, o.mag_le = false, o.mag_hold = 5;
            o.footer39 = true;
            break;
        case SectorKind::obx_remag_18:
            o.records = 18, o.acc = ObxShape::be_zxy, o.mag_every = 1, o.footer39 = true;
            break;
        case SectorKind::obx_wheel_80: o.records = 80, o.acc = ObxShape::wheel; break;
        case SectorKind::obx2_28:
        case SectorKind::obx2_fast_28:
            o.records = 28, o.acc = ObxShape::be_zxy_2048, o.mag_every = 4, o.mag_hold = 3, o.footer39 = true;
            o.pressure_at[0] = 0;
            // The 80 Hz variant has a single pressure group, held over all 27 records after record
            // 0.
            if (kind == SectorKind::obx2_28) o.pressure_hold[0] = 15, o.pressure_at[1] = 16, o.pressure_hold[1] = 11;
            else o.pressure_hold[0] = 27;
            break;
        case SectorKind::obx2_1000_36: o.records = 36, o.acc = ObxShape::be_zxy_2048; break;
        case SectorKind::obx2_865_19: o.records = 19, o.acc = ObxShape::be_zxy_2048, o.mag_every = 1; break;
        default: o.records = 0, o.acc = ObxShape::none; break;
    }
    return o;
}
bool obx_mag_after(const ObxShape& o, int k) {
    if (o.mag_every == 1) return true;
    // The k <= 24 cut bounds the interval samples of every variant that uses one; mag_every 1 puts
    // a sample after every record.
    return o.mag_every > 1 && k % o.mag_every == 0 && k <= 24;
}
int obx_pressure_slot(const ObxShape& o, int k) {
    for (int j = 0; j < 2; ++j)
        if (o.pressure_at[j] == k) return j;
    return -1;
}
// Bytes of record k with the extras that follow it.
int obx_record_bytes(const ObxShape& o, int k) {
    if (o.acc == ObxShape::wheel) return 3;
    // Example for obx2_28: record 0 takes 7 + 6 + 6 = 19 bytes. All 28 records total 250 bytes, so
    // from byte 2 they end exactly at the footer at 252.
    return 7 + (obx_mag_after(o, k) ? 6 : 0) + (obx_pressure_slot(o, k) >= 0 ? 6 : 0);
}

void decode_obx(const Sink& s, const std::uint8_t* b, SectorKind kind) {
    const ObxShape o = obx_shape(kind);
    const double B = be16u(b + 254);
    // The battery comes from the unsigned footer word at 254-255 through a fixed linear formula
    // and is stored in channel 38 for every record.
    const std::int32_t battery = to_channel((((B * 5.0 / 6.6) - 39.5) / 611.5 * 4096.0) / 6.6);
    for (int k = 0; k < o.records; ++k) {
        s.put(38, k, battery);
        // The raw unsigned word at 252-253 goes to channel 39, and only for the variants with
        // footer39 set.
        if (o.footer39) s.put(39, k, be16u(b + 252));
    }
    int pos = 2;
    for (int k = 0; k < o.records; ++k) {
        const std::uint8_t* a = b + pos;
        // The offset advances before decoding, so the record's own extras are read relative to a,
        // not pos.
        pos += obx_record_bytes(o, k);
        if (o.acc == ObxShape::wheel) {
            // Wheel records carry one signed word stored in channel 8; their third byte is the
            // second listed by second_offsets_of.
            s.put(8, k, be16(a));
            continue;
        }
        if (o.acc == ObxShape::le_xyz) {
            put_acc(s, k, to_channel(le16(a) * g_range_coeff * 4096.0), to_channel(le16(a + 2) * g_range_coeff * 4096.0),
                    to_channel(le16(a + 4) * g_range_coeff * 4096.0));
        } else {
            // The re-magnetised variant scales by the global g_range_coeff; the 2.0 variants use a
            // fixed 1/2048 g.
            const double c = o.acc == ObxShape::be_zxy ? g_range_coeff : 1.0 / 2048.0;
            // In the BE layouts the first word is z, so x and y come from bytes 2-5.
            const std::int32_t z = to_channel(be16(a) * c * 4096.0);
            put_acc(s, k, to_channel(be16(a + 2) * c * 4096.0), to_channel(be16(a + 4) * c * 4096.0), z);
        }
        const std::uint8_t* extra = a + 7;
        if (obx_mag_after(o, k)) {
            auto word = [&](int i) { return o.mag_le ? le16(extra + 2 * i) : be16(extra + 2 * i); };
            Sample m;
            for (int i = 0; i < 3; ++i) {
                const std::int32_t v = to_channel(word(i) / 2200.0 * 4096.0);
                m.add(3 + i, v), m.add(134 + i, v);
            }
            write(s, m, k);
            hold(s, m, k, 1, o.mag_hold);
            extra += 6;
        }
        if (const int slot = obx_pressure_slot(o, k); slot >= 0) {
            // When a record has both extras, the pressure group follows the magnetometer, because
            // extra has already moved past its six bytes.
            const Sample t = tp_sample(dps310_from_group(obx_dps310, extra));
            write(s, t, k);
            hold(s, t, k, 1, o.pressure_hold[slot]);
        }
    }
}

// Second-byte offsets of the records of every .obx variant and of .qev.
std::vector<int> second_offsets_of(SectorKind kind) {
    std::vector<int> v;
    if (kind == SectorKind::qev_52) {
        int pos = 8;
        for (int k = 0; k < 52; ++k) {
            // Offset 6 within each 7-byte record; pos then skips the magnetometer and
            // temperature/pressure groups on the same schedule decode_qev reads them.
            v.push_back(pos + 6);
            pos += 7 + (k % 4 == 0 ? 6 : 0) + (k % 8 == 0 ? 6 : 0);
        }
        return v;
    }
    const ObxShape o = obx_shape(kind);
    int pos = 2;
    for (int k = 0; k < o.records; ++k) {
        // Wheel records hold the second at byte 2, the others after their six acceleration bytes.
        v.push_back(pos + (o.acc == ObxShape::wheel ? 2 : 6));
        pos += obx_record_bytes(o, k);
    }
    return v;
}

// Holds of the 54- and 52-record layouts: the magnetometer over k - 1, k + 1,
// k + 2 (the first sample also over k - 3, k - 2; `held_to_four`, the 52-record
// layout's record 47, over k + 1 .. k + 4).
void hold_mag_54(const Sink& s, const Sample& m, int k, int held_to_four) {
    // Only the first sample (record 3) reaches back to records 0 and 1. With samples every four
    // records, k-1..k+2 covers every record in turn. Example: the sample at 3 covers 0..5 and the
    // sample at 7 covers 6..9.
    if (k == 3) hold(s, m, k, -3, -2);
    // decode_54 passes -1, which matches no record; graphene passes 47, its last sample, so
    // records 48..51 are covered.
    hold(s, m, k, 1, k == held_to_four ? 4 : 2);
    hold(s, m, k, -1, -1);
}
void hold_tp_54(const Sink& s, const Sample& t, int k) {
    // Record 7 fills 0..6 together with the -4..-1 hold. Samples eight records apart each reach
    // four either way, so the shared record k+4 ends with the later sample's value, which is
    // written after.
    if (k == 7) hold(s, t, k, -7, -5);
    // The last sample, at 47, is held through k + 6.
    hold(s, t, k, 1, k == 47 ? 6 : 4);
    hold(s, t, k, -4, -1);
}

void decode_54(const Sink& s, const std::uint8_t* sec, bool kobbin_layout) {
    constexpr int R = 54;
    restart_flag(s, sec, R, true);
    // With graphene_sensor the raw byte 510 is stored; otherwise a value of 1 becomes 4096 (1.0 in
    // fixed point) and anything else becomes 0.
    const std::int32_t event = graphene_sensor ? sec[510] : (sec[510] == 1 ? 4096 : 0);
    for (int k = 0; k < R; ++k) s.put(8, k, event);
    if (digital_light_no_batt) illuminance(s, sec, R);
    else light_battery(s, sec, R);
    // Kobbin axes with divisor 4096 are used for the magnetometer on the Kobbin layout, or
    // whenever the global swap flag is set.
    const bool switched = kobbin_layout || kobbin_vantalog_dont_switch_mag_yz;
    int pos = 12;
    for (int k = 0; k < R; ++k) {
        const std::uint8_t* a = sec + pos;
        if (kobbin_layout) acc_kobbin(s, k, a, g_range_coeff, acc_divisor());
        else if (issue3b) {
            if (kobbin_vantalog_dont_switch_mag_yz) {
                const std::int32_t x = acc_12bit(a, g_range_coeff, acc_divisor());
                const std::int32_t y = acc_12bit(a + 2, g_range_coeff, acc_divisor());
                put_acc(s, k, -y, -x, acc_12bit(a + 4, g_range_coeff, acc_divisor()));
            } else {
                acc_12(s, k, a, g_range_coeff, acc_divisor());
            }
        } else {
            // Without the 12-bit flag the full 16-bit words are stored x 16, with no range
            // coefficient or divisor.
            put_acc(s, k, le16(a) * 16, le16(a + 2) * 16, le16(a + 4) * 16);
        }
        pos += 7;
        // The group layout is 7-byte records, a 6-byte magnetometer group after every fourth
        // record and a 6-byte temperature/pressure group after every eighth. The 54 records end at
        // byte 504.
        if ((k + 1) % 4 == 0) {
            const Sample m = switched ? mag_kobbin(sec + pos, 4096.0) : mag_standard(sec + pos);
            write(s, m, k);
            hold_mag_54(s, m, k, -1);  // no sample held further than k + 2
            pos += 6;
        }
        if ((k + 1) % 8 == 0) {
            const Sample t = tp_sample(kobbin_layout ? bmp280_from_group(bmp280_from_globals(), sec + pos)
                                                     : tp_54(sec + pos));
            write(s, t, k);
            hold_tp_54(s, t, k);
            pos += 6;
        }
    }
}

void decode_graphene_52(const Sink& s, const std::uint8_t* sec) {
    constexpr int R = 52;
    restart_flag(s, sec, R, false);
    light_battery(s, sec, R);
    int pos = 12;
    for (int k = 0; k < R; ++k) {
        acc_12(s, k, sec + pos, g_range_coeff, acc_divisor());
        pos += 7;
        // The k < 51 cut keeps the sample at 51 out, so the last magnetometer group is after
        // record 47; each group here is 8 bytes, with the channel 8 word at +6.
        if ((k + 1) % 4 == 0 && k < 51) {
            Sample m = mag_standard(sec + pos);
            m.add(8, be16(sec + pos + 6));
            write(s, m, k);
            hold_mag_54(s, m, k, 47);
            pos += 8;
        }
        if ((k + 1) % 8 == 0) {
            const Sample t = tp_sample(bmp280_from_group(bmp280_from_globals(), sec + pos));
            write(s, t, k);
            hold_tp_54(s, t, k);
            pos += 6;
        }
    }
}

void decode_pressure_37(const Sink& s, const std::uint8_t* sec) {
    constexpr int R = 37;
    restart_flag(s, sec, R, false);
    light_battery(s, sec, R);
    int pos = 12;
    for (int k = 0; k < R; ++k) {
        // A fixed 0.012 g coefficient and divisor 1 are used here, unlike the other 12-bit
        // layouts, which read g_range_coeff.
        acc_12(s, k, sec + pos, 0.012, 1.0);
        // Every 13-byte record carries its own magnetometer at +6, so no hold is needed.
        write(s, mag_standard(sec + pos + 6), k);
        pos += 13;
        if (k == 5 || k == 24) {
            const Sample t = tp_sample(keller == 1 ? keller_group(sec + pos) : bmp085_group(sec + pos, true));
            write(s, t, k);
            // The two groups cover the whole sector: the one at 5 covers 0..14 and the one at 24
            // covers 15..36.
            if (k == 5) hold(s, t, k, -5, -1), hold(s, t, k, 1, 9);
            else hold(s, t, k, -9, -1), hold(s, t, k, 1, 12);
            pos += 6;
        }
    }
}

// Two Keller sensors of one record: 1 -> 7, 6; 2 -> 173, 175.
void dual_keller_values(const Sink& s, int k, const std::uint8_t* g) {
    const TemperaturePressure one = {keller_temperature_centi(be16u(g + 2)),
                                     keller_pressure_channel(g[0], g[1], keller_sensor_range)};
    const TemperaturePressure two = {keller_temperature_centi(be16u(g + 6)),
                                     keller_pressure_channel(g[4], g[5], keller_sensor_range)};
    s.put(7, k, one.pressure), s.put(6, k, one.temperature);
    s.put(173, k, two.pressure), s.put(175, k, two.temperature);
    // The float vectors receive one entry per record inside the split, in decoding order. Units
    // are bar for pressure (channel / 100000) and degrees for temperature (hundredths / 100).
    if (s.inside(k)) {
        dual_keller_1.push_back(static_cast<float>(one.pressure / 100000.0));
        dual_kellerT_1.push_back(static_cast<float>(one.temperature / 100.0));
        dual_keller_2.push_back(static_cast<float>(two.pressure / 100000.0));
        dual_kellerT_2.push_back(static_cast<float>(two.temperature / 100.0));
    }
}

void decode_dual_keller(const Sink& s, const std::uint8_t* sec, bool with_acc) {
    // With acceleration: 23 records of 21 bytes from byte 12. Without: 55 records of 9 bytes from
    // byte 13, the Keller group starting one byte in.
    const int R = with_acc ? 23 : 55;
    restart_flag(s, sec, R, false);
    // These layouts have no light or battery, so both channels are zeroed for every record.
    for (int k = 0; k < R; ++k) s.put(38, k, 0), s.put(39, k, 0);
    int pos = with_acc ? 12 : 13;
    for (int k = 0; k < R; ++k) {
        if (with_acc) {
            acc_12(s, k, sec + pos, g_range_coeff, acc_divisor());
            write(s, mag_standard(sec + pos + 7), k);
            dual_keller_values(s, k, sec + pos + 13);
            pos += 21;
        } else {
            dual_keller_values(s, k, sec + pos + 1);
            pos += 9;
        }
    }
}

void decode_32gb(const Sink& s, const std::uint8_t* sec, bool kobbin_layout) {
    constexpr int R = 38;
    restart_flag(s, sec, R, false);
    light_battery(s, sec, R);
    int pos = 12;
    for (int k = 0; k < R; ++k) {
        if (kobbin_layout) {
            // This layout uses divisor 1 rather than acc_divisor, and the magnetometer divisor
            // 2200 instead of raw counts.
            acc_kobbin(s, k, sec + pos, g_range_coeff, 1.0);
            write(s, mag_kobbin(sec + pos + 6, 2200.0), k);
        } else {
            acc_12(s, k, sec + pos, g_range_coeff, 1.0);
            write(s, mag_standard(sec + pos + 6), k);
        }
        pos += 13;
    }
}

void decode_zoi(const Sink& s, const std::uint8_t* sec) {
    constexpr int R = 47;
    restart_flag(s, sec, R, false);
    light_battery(s, sec, R);
    int pos = 12;
    for (int k = 0; k < R; ++k) {
        acc_12(s, k, sec + pos, g_range_coeff, 1.0);
        s.put(8, k, be16(sec + pos + 7));
        // Temperature and pressure are forced to 0 for every record.
        s.put(6, k, 0), s.put(7, k, 0);
        pos += 9;
        // Samples at 0, 4, ..., 44 each cover four records, and the last covers 44..46; 512 is the
        // magnetometer scale instead of 4096.
        if (k % 4 == 0 && k <= 44) {
            const Sample m = mag_standard(sec + pos, 512.0);
            write(s, m, k);
            hold(s, m, k, 1, k == 44 ? 2 : 3);
            pos += 6;
        }
    }
}

void decode_zvy(const Sink& s, const std::uint8_t* sec) {
    constexpr int R = 38;
    restart_flag(s, sec, R, false);
    light_battery(s, sec, R);
    int pos = 12;
    for (int k = 0; k < R; ++k) {
        acc_12(s, k, sec + pos, g_range_coeff, 1.0);
        write(s, mag_standard(sec + pos + 7, 512.0), k);
        pos += 13;
    }
}

void decode_flywire2(const Sink& s, const std::uint8_t* sec) {
    constexpr int R = 23;
    // The flywire vectors are cleared on the split's first sector only, so later sectors append to
    // them.
    if (s.base == 0) flywire1.clear(), flywire2.clear();
    restart_flag(s, sec, R, false);
    light_battery(s, sec, R);
    int pos = 12;
    for (int k = 0; k < R; ++k) {
        acc_12(s, k, sec + pos, g_range_coeff, 1.0);
        s.put(6, k, 0), s.put(7, k, 0), s.put(8, k, 0);
        if (s.inside(k)) {
            // Two vectors of three signed BE16 words, at +7 and +13, each shifted to 12 bits and
            // divided by 256, appended only for records inside the split.
            for (int w = 0; w < 3; ++w) flywire1.push_back(static_cast<float>((be16(sec + pos + 7 + 2 * w) >> 4) / 256.0));
            for (int w = 0; w < 3; ++w) flywire2.push_back(static_cast<float>((be16(sec + pos + 13 + 2 * w) >> 4) / 256.0));
        }
        pos += 19;
        // Samples after records 2, 5, ..., 20 are each held over the next three records, and the
        // later sample overwrites the shared record. Records 0 and 1 get no magnetometer value
        // from this sector.
        if (k % 3 == 2) {
            const Sample m = mag_standard(sec + pos, 512.0);
            write(s, m, k);
            hold(s, m, k, 1, 3);
            pos += 6;
        }
    }
}

void decode_pravik(const Sink& s, const std::uint8_t* sec) {
    constexpr int R = 43;
    restart_flag(s, sec, R, false);
    light_battery(s, sec, R);
    int pos = 12;
    for (int k = 0; k < R; ++k) {
        acc_12(s, k, sec + pos, g_range_coeff, 1.0);
        pos += 7;
        if (k % 3 == 2) {
            const std::uint8_t* g = sec + pos;
            Sample m;
            m.add(3, to_channel(be16(g) / 1100.0 * 4096.0));
            m.add(5, to_channel(be16(g + 2) / 980.0 * 4096.0));
            m.add(4, to_channel(be16(g + 4) / 1100.0 * 4096.0));
            // The second triple of words goes to channels 134-136 as separate readings, not as
            // copies of the first.
            m.add(134, to_channel(be16(g + 6) / 1100.0 * 4096.0));
            m.add(136, to_channel(be16(g + 8) / 980.0 * 4096.0));
            m.add(135, to_channel(be16(g + 10) / 1100.0 * 4096.0));
            write(s, m, k);
            // The sample at 2 covers 0..4, and each later one covers k-1..k+2, overwriting the
            // previous sample's k+2.
            if (k == 2) hold(s, m, k, -2, -2);
            hold(s, m, k, 1, 2);
            hold(s, m, k, -1, -1);
            pos += 12;
        }
        if (k % 6 == 5) {
            const Sample t = tp_sample(keller_group(sec + pos));
            write(s, t, k);
            // Keller groups after records 5, 11, ..., 41 are 4 bytes long. The first reaches back
            // to record 0, the others four records back and four forward.
            hold(s, t, k, k == 5 ? -5 : -4, -1);
            hold(s, t, k, 1, 4);
            pos += 4;
        }
    }
}

// Data points the sector held (0: nothing decoded).
int decode_into(SectorKind kind, const std::uint8_t* sec, const Sink& s) {
    // The comma operator runs the decoder and then yields the record count, so the count is
    // returned even when every write fell outside the split.
    switch (kind) {
        case SectorKind::record_mode: return 0;
        case SectorKind::cap_40: return decode_bin(s, sec, false), 40;
        case SectorKind::cat_40: return decode_bin(s, sec, true), 40;
        case SectorKind::qev_52: return decode_qev(s, sec) ? 52 : 0;
        case SectorKind::pressure_mag_54: return decode_54(s, sec, false), 54;
        case SectorKind::kobbin_54: return decode_54(s, sec, true), 54;
        case SectorKind::graphene_52: return decode_graphene_52(s, sec), 52;
        case SectorKind::pressure_37: return decode_pressure_37(s, sec), 37;
        case SectorKind::dual_keller_55: return decode_dual_keller(s, sec, false), 55;
        case SectorKind::dual_keller_mag_acc_23: return decode_dual_keller(s, sec, true), 23;
        case SectorKind::acc_mag_32gb_38: return decode_32gb(s, sec, false), 38;
        case SectorKind::acc_mag_32gb_kobbin_38: return decode_32gb(s, sec, true), 38;
        case SectorKind::zoi_47: return decode_zoi(s, sec), 47;
        case SectorKind::zvy_38: return decode_zvy(s, sec), 38;
        case SectorKind::flywire2_23: return decode_flywire2(s, sec), 23;
        case SectorKind::pravik_43: return decode_pravik(s, sec), 43;
        case SectorKind::obx_30:
        case SectorKind::obx_remag_18:
        case SectorKind::obx_wheel_80:
        case SectorKind::obx2_28:
        case SectorKind::obx2_fast_28:
        case SectorKind::obx2_1000_36:
        case SectorKind::obx2_865_19: return decode_obx(s, sec, kind), obx_shape(kind).records;
        case SectorKind::zark_record: return 0;
    }
    return 0;
}

void translate(SectorKind kind) {
    // A memblock shorter than the layout's block is skipped, leaving ctr_1000000 unchanged.
    if (memblock.size() < static_cast<std::size_t>(layout_of(kind).block_bytes)) return;
    // The range check runs only while the first data point is decoded, and it acts only while
    // kobbin_auto_range_pending is set.
    if (kind == SectorKind::acc_mag_32gb_kobbin_38 && ctr_1000000 == 0) kobbin_auto_range_check(memblock.data());
    // The counter advances by the records the block holds, not by those written inside
    // target_events.
    ctr_1000000 += decode_sector(kind, memblock.data(), graph_data, ctr_1000000, target_events);
}

constexpr LayoutDescriptor kRecordMode{SectorKind::record_mode, "record mode", 0, 1, 0, true, nullptr};

// In the order the load tests the flags.
const LayoutDescriptor kTable[] = {
    {SectorKind::pressure_37, "MVR", 13, 37, 12, true, translate_a_record_calc_pressure_on_load_method},
    {SectorKind::dual_keller_mag_acc_23, "JQO", 21, 23, 12, false, translate_a_record_dual_keller_load_method},
    {SectorKind::dual_keller_55, "JQR", 9, 55, 13, false, translate_a_record_dual_keller_load_method},
    {SectorKind::graphene_52, "ZJO", 7, 52, 12, false, translate_a_record_graphene_bendy_calc_pressure_on_load_method},
    {SectorKind::kobbin_54, "CVO", 7, 54, 12, false, translate_a_record_kobbin_acc_mag_temp_pressure_40130404_method},
    {SectorKind::pressure_mag_54, "ZVR", 7, 54, 12, false, translate_a_record_calc_pressure_mag_on_load_method},
    {SectorKind::acc_mag_32gb_kobbin_38, "ZBO Kobbin", 13, 38, 12, false, translate_a_record_acc_mag_32gb_kobbin_method},
    {SectorKind::acc_mag_32gb_38, "ZBO", 13, 38, 12, false, translate_a_record_acc_mag_32gb_method},
    {SectorKind::zoi_47, "ZOI", 9, 47, 12, false, translate_a_record_structure_type_ZOI_method},
    {SectorKind::zvy_38, "ZVY", 13, 38, 12, false, translate_a_record_structure_type_ZVY_method},
    {SectorKind::flywire2_23, "FW2", 19, 23, 12, false, translate_a_record_structure_type_new_flywire_2_method},
    {SectorKind::pravik_43, "VBQ", 7, 43, 12, false, translate_a_record_pravik_method},
    {SectorKind::cap_40, ".cap", 12, 40, 0, false, translate_a_record_acc_pressure_bin_method},
    {SectorKind::cat_40, ".cat", 12, 40, 0, false, translate_a_record_acc_temperature_bin_method},
    {SectorKind::qev_52, ".qev", 7, 52, 8, false, translate_a_record_qevobx_file_method},
    {SectorKind::obx_30, ".obx", 7, 30, 2, false, translate_a_record_obx_file_method, 256},
    {SectorKind::obx_remag_18, ".obx re-magnetised", 13, 18, 2, false, translate_a_record_obx_file_method, 256},
    {SectorKind::obx_wheel_80, ".obx wheel", 3, 80, 2, false, translate_a_record_obx_file_method, 256},
    {SectorKind::obx2_28, ".obx 2.0", 7, 28, 2, false, translate_a_record_obx_file_method, 256},
    {SectorKind::obx2_fast_28, ".obx 2.0 80 Hz", 7, 28, 2, false, translate_a_record_obx_file_method, 256},
    {SectorKind::obx2_1000_36, ".obx 2.0 1000 Hz", 7, 36, 2, false, translate_a_record_obx_file_method, 256},
    {SectorKind::obx2_865_19, ".obx 2.0 865 Hz", 13, 19, 2, false, translate_a_record_obx_file_method, 256},
};

// One record of C doubles per data point; read and stored by the split loader
// (no record translation of its own).
constexpr LayoutDescriptor kZarkRecord{SectorKind::zark_record, ".zark", 8, 1, 0, true, nullptr, 0};

// The .obx variant the header and the first data block selected.
SectorKind obx_kind_selected() {
    // The tests run in precedence order: wheel first, then the two 2.0 rates, re-magnetised,
    // generic 2.0 (split at 80 Hz), and finally the original layout.
    if (ombrel_magwheel) return SectorKind::obx_wheel_80;
    if (ombrel20_acc_1000Hz) return SectorKind::obx2_1000_36;
    if (ombrel20_865Hz) return SectorKind::obx2_865_19;
    if (ombrel_remag) return SectorKind::obx_remag_18;
    if (ombrel2) return obx_rate_hz >= 80 ? SectorKind::obx2_fast_28 : SectorKind::obx2_28;
    return SectorKind::obx_30;
}

const LayoutDescriptor& find(SectorKind k) {
    // .zark is kept outside kTable, so it never appears in sector_layout_table or the
    // second-offset table.
    if (k == SectorKind::zark_record) return kZarkRecord;
    for (const auto& d : kTable)
        if (d.kind == k) return d;
    // Kinds not in the table, including record_mode itself, resolve to the record-mode descriptor.
    return kRecordMode;
}

}  // namespace

std::span<const LayoutDescriptor> sector_layout_table() { return kTable; }
const LayoutDescriptor& layout_of(SectorKind kind) { return find(kind); }

std::span<const int> block_second_offsets(SectorKind kind) {
    // Built once (a function-local static) with one slot per kind value below 64; only .qev and
    // the .obx kinds get offsets.
    static const auto table = [] {
        std::array<std::vector<int>, 64> t;
        for (const auto& d : kTable)
            if (d.kind == SectorKind::qev_52 || d.is_obx()) t[static_cast<int>(d.kind)] = second_offsets_of(d.kind);
        return t;
    }();
    const int i = static_cast<int>(kind);
    // Any other kind, or a value outside 0..63, gets an empty span.
    return i >= 0 && i < 64 ? std::span<const int>(table[i]) : std::span<const int>();
}

const LayoutDescriptor& selected_layout() {
    // The first set flag wins. Example: with both calc_pressure_on_load and dual_keller set, the
    // 37-record layout is chosen.
    if (calc_pressure_on_load) return find(SectorKind::pressure_37);
    if (dual_keller) return find(dual_keller_mag_acc ? SectorKind::dual_keller_mag_acc_23 : SectorKind::dual_keller_55);
    if (graphene_bendy_sensor) return find(SectorKind::graphene_52);
    if (kobbin_acc_mag_temp_pressure_40130404) return find(SectorKind::kobbin_54);
    if (calc_pressure_mag_on_load || calc_mini_pressure_on_load) return find(SectorKind::pressure_mag_54);
    if (acc_mag_32gb)
        return find(loading_kobbin_data_acc_mag ? SectorKind::acc_mag_32gb_kobbin_38 : SectorKind::acc_mag_32gb_38);
    if (structure_type_ZOI) return find(SectorKind::zoi_47);
    if (structure_type_ZVY) return find(SectorKind::zvy_38);
    if (new_flywire_2) return find(SectorKind::flywire2_23);
    if (pravik) return find(SectorKind::pravik_43);
    // Files of their own, by the kind the file dialog chose.
    if (cap_file) return find(SectorKind::cap_40);
    if (zark_file) return kZarkRecord;
    if (obx_file) return find(obx_kind_selected());
    if (qev_file) return find(SectorKind::qev_52);
    if (cat_file) return find(SectorKind::cat_40);
    return kRecordMode;
}

SplitLayout split_layout_of(const LayoutDescriptor& d) {
    if (d.kind == SectorKind::record_mode) return record_mode_layout(byte_length);
    if (d.kind == SectorKind::cap_40 || d.kind == SectorKind::cat_40) return block_layout(512, 40, 0);  // no header
    if (d.kind == SectorKind::zark_record) {
        // Each record is one double per channel, at least one channel. Example: 12 channels give
        // 96-byte records starting at zark_header.data_start.
        SplitLayout l = block_layout(std::max(1, zark_header.channels) * 8, 1, zark_header.data_start);
        l.drops_records = true, l.rounding_unit = 1;  // every record stands alone
        return l;
    }
    if (d.is_obx()) return block_layout(256, d.records_per_block, 256);  // after the header block
    if (d.kind == SectorKind::qev_52) return sector_layout(52);          // after two sectors
    // Only the descriptors with drops_records set use the dropping geometry.
    return d.drops_records ? dropping_sector_layout(d.records_per_block) : sector_layout(d.records_per_block);
}

int decode_sector(SectorKind kind, const std::uint8_t* sector, ChannelMatrix& m, std::int64_t first_point,
                  std::int64_t limit) {
    // Without a sector or with too few channels nothing is written, but the block's record count
    // is still returned, so callers advance as if the block had been decoded.
    if (!sector || m.channels() < kNumberOfChannels) return find(kind).records_per_block;
    Sink s;
    s.matrix = &m;
    s.base = first_point;
    // The limit is capped at the matrix size, so Sink::put never writes past the rows.
    s.limit = std::min(limit, m.points());
    return decode_into(kind, sector, s);
}

bool kobbin_auto_range_check(const std::uint8_t* sec) {
    // A one-shot check: the pending flag is cleared before testing, so later sectors never repeat
    // it.
    if (!kobbin_auto_range_pending) return false;
    kobbin_auto_range_pending = false;
    const std::uint8_t* a = sec + 12;
    const double x = le16(a) * g_range_coeff, y = le16(a + 2) * g_range_coeff, z = le16(a + 4) * g_range_coeff;
    // The first record's magnitude in g. Example: raw 2000 on each axis at coeff 0.012 gives 24 g
    // per axis, about 41.6 overall, which exceeds 12 and divides the coefficient by 15.8, to about
    // 0.00076.
    if (std::sqrt(x * x + y * y + z * z) <= 12.0) return false;
    g_range_coeff /= 15.8;
    return true;
}

void translate_a_record_calc_pressure_mag_on_load_method() { translate(SectorKind::pressure_mag_54); }
void translate_a_record_kobbin_acc_mag_temp_pressure_40130404_method() { translate(SectorKind::kobbin_54); }
void translate_a_record_graphene_bendy_calc_pressure_on_load_method() { translate(SectorKind::graphene_52); }
void translate_a_record_calc_pressure_on_load_method() { translate(SectorKind::pressure_37); }
void translate_a_record_dual_keller_load_method() {
    // The variant is chosen on every call from dual_keller_mag_acc, as selected_layout also does.
    if (dual_keller_mag_acc) translate(SectorKind::dual_keller_mag_acc_23);
    else translate(SectorKind::dual_keller_55);
}
void translate_a_record_acc_mag_32gb_method() { translate(SectorKind::acc_mag_32gb_38); }
void translate_a_record_acc_mag_32gb_kobbin_method() { translate(SectorKind::acc_mag_32gb_kobbin_38); }
void translate_a_record_structure_type_ZOI_method() { translate(SectorKind::zoi_47); }
void translate_a_record_structure_type_ZVY_method() { translate(SectorKind::zvy_38); }
void translate_a_record_structure_type_new_flywire_2_method() { translate(SectorKind::flywire2_23); }
void translate_a_record_pravik_method() { translate(SectorKind::pravik_43); }
void translate_a_record_acc_pressure_bin_method() { translate(SectorKind::cap_40); }
void translate_a_record_acc_temperature_bin_method() { translate(SectorKind::cat_40); }
void translate_a_record_qevobx_file_method() { translate(SectorKind::qev_52); }
// The .obx kind is recomputed from the flags on every call, through the same precedence as
// selected_layout.
void translate_a_record_obx_file_method() { translate(obx_kind_selected()); }

}  // namespace zark
