// Writes the seed corpus of the recording fuzzer from the test generator: a
// short recording of every sector layout and of several record-mode formats.
// Usage: make_seeds <folder> [select]
// With "select" the same files are written as seeds of the "Select data file"
// target: two bytes before each (the dialog filter of its kind, questions
// answered Yes).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/block_file_generator.h"
#include "support/logger_generator.h"

using namespace zark::test;

namespace {

// Split control bytes 508-510: answer, split length (1 + 8 x b), split number.
void control(LoggerFile& f, bool yes, int length_byte, int split_byte) {
    // Only bytes 508-510 are set; byte 511 keeps whatever the generator wrote there.
    f.command_sector[508] = yes ? 1 : 0;
    f.command_sector[509] = static_cast<std::uint8_t>(length_byte);
    f.command_sector[510] = static_cast<std::uint8_t>(split_byte);
}

// Builds each point's sensor values from its index so that neighbouring points differ.
// Acceleration x repeats every 100 points and y every 70; for example, p = 105 gives acc {80,
// -560, 4096}. The byte fields wrap modulo 256, so 3 * p at p = 100 is stored as 44.
SectorPoint point(std::int64_t p) {
    SectorPoint v;
    v.acc = {static_cast<std::int16_t>(16 * (p % 100)), static_cast<std::int16_t>(-16 * (p % 70)), 4096};
    v.mag = {static_cast<std::int16_t>(300 + p), static_cast<std::int16_t>(-200 - p), 100};
    v.speed_mag = {1, 2, 3};
    v.group = {0x65, static_cast<std::uint8_t>(p), 0x40, 0x7E, static_cast<std::uint8_t>(3 * p), 0x80};
    v.keller2 = {0x50, static_cast<std::uint8_t>(p), 0x1C, 0x20};
    v.bend = static_cast<std::int16_t>(p);
    v.anlg = static_cast<std::int16_t>(-p);
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    // Exits with 2 before writing anything when no folder is given.
    if (argc < 2) return 2;
    const bool select = argc > 2 && std::string(argv[2]) == "select";
    const std::filesystem::path target = argv[1];
    // In select mode, files are written first to a scratch subfolder. They are then copied into
    // `target` with their two-byte prefix, and the subfolder is removed.
    const std::filesystem::path dir = select ? target / ".recordings" : target;
    std::filesystem::create_directories(dir);
    const char* codes[] = {"ZVR", "ZVO", "ZVJ", "AAA", "BVO", "CVO", "ZBO", "ZOI", "ZVY",
                           "ZJO", "MVR", "JQR", "JQO", "FW2", "VBQ"};
    for (const char* code : codes) {
        for (bool yes : {false, true}) {
            // Only ZBO and ZVO also get a file with the Yes answer, so 17 recording seeds are
            // written in all.
            if (yes && std::string(code) != "ZBO" && std::string(code) != "ZVO") continue;
            LoggerFile f;
            f.command(0, "AMTP").command(9, "20").command(86, "S").command(90, "R16");
            if (std::string(code) == "VBQ") f.command(5, "D");
            f.structure(code);
            const SectorFormat sf = sector_format(code);
            // Light follows the index that the generator passes. Byte 510 is set only for index 1
            // and byte 511 only for index 2; for every other index both are 0.
            f.sectors(sf, 5, steady_time(23, 59, 58, 13), [](std::int64_t d) {
                SectorValues s;
                s.light = static_cast<std::int16_t>(d);
                s.byte511 = d == 2 ? 1 : 0;
                s.byte510 = d == 1 ? 1 : 0;
                return s;
            }, point);
            f.erased_sectors(1);
            // The length byte is a quarter of the layout's records. For example, 40 records give
            // byte 10, which means splits of 1 + 8 * 10 = 81 points, and split number 2 is chosen.
            control(f, yes, sf.records / 4, 2);
            f.write(dir / (std::string("seed_") + code + (yes ? "_yes" : "") + ".bin"));
        }
    }
    struct Rec {
        const char* name;
        RecordFormat format;
    };
    // `a` stays a default RecordFormat; the other three each switch on their own sensor flags.
    RecordFormat a, amtp, flywire, keller;
    amtp.mag = amtp.tmp = amtp.prs = true;
    flywire.rate = "WP";
    keller.tmp = keller.prs = keller.keller = true;
    const Rec recs[] = {{"acc", a}, {"amtp", amtp}, {"flywire", flywire}, {"keller", keller}};
    for (const auto& r : recs) {
        LoggerFile f;
        f.command_for(r.format).command(86, "S");
        f.records(r.format, 300, [](std::int64_t i) {
            PointValues v;
            v.acc = {static_cast<std::int16_t>(i), 2, 3};
            v.t = steady_time(10, 0, 0, 20)(i);
            return v;
        });
        f.erased_sectors(1);
        // Length byte 12 gives splits of 97 data points, and split 1 is chosen.
        control(f, false, 12, 1);
        f.write(dir / (std::string("seed_record_") + r.name + ".bin"));
    }
    // Files of their own: byte 511 names the kind (1 .cap, 2 .cat, 3 .qev, 4 .obx, 5 .zark).
    const auto bp = [](std::int64_t i) {
        BlockPoint p;
        p.acc = {static_cast<std::int32_t>(40 * (i % 50)), static_cast<std::int32_t>(-7 * (i % 30)), 2048};
        p.mag = {static_cast<std::int16_t>(100 + i), -50, static_cast<std::int16_t>(i % 7)};
        p.slow = static_cast<std::int32_t>(101325 + i);
        p.group = {0x10, static_cast<std::uint8_t>(i), 0, 0x00, 0x40, 0};
        p.wheel = static_cast<std::int16_t>(i);
        return p;
    };
    const auto t = steady_time(23, 59, 57, 10);
    // Pads to at least one 512-byte block so that bytes 508-511 exist. It then sets the No answer,
    // the length byte, split 2, and the file kind in byte 511.
    auto keep = [&](std::vector<std::uint8_t> b, int kind, int length_byte, const std::string& name) {
        if (b.size() < 512) b.resize(512, 0);
        b[508] = 0, b[509] = static_cast<std::uint8_t>(length_byte), b[510] = 2;
        b[511] = static_cast<std::uint8_t>(kind);
        write_bytes(dir / ("seed_block_" + name + ".bin"), b);
    };
    // The .cap and .cat seeds have the same body and differ only in byte 511.
    keep(cap_cat_bytes(40 * 6, bp), 1, 10, "cap");
    keep(cap_cat_bytes(40 * 6, bp), 2, 10, "cat");
    keep(qev_bytes(6, 16, 10, t, bp, 2), 3, 13, "qev");
    // Only the first 8 of the 18 coefficient bytes are given; the rest are zero.
    const std::array<std::uint8_t, 18> coeff = {0x03, 0x20, 0x00, 0x18, 0x6A, 0x00, 0x03, 0x20};
    const struct {
        ObxVariant v;
        const char* name;
    } obx[] = {{ObxVariant::standard, "obx"},     {ObxVariant::remag, "obx_remag"},   {ObxVariant::wheel, "obx_wheel"},
               {ObxVariant::v2, "obx2"},          {ObxVariant::v2_fast, "obx2_fast"}, {ObxVariant::v2_1000, "obx2_1000"},
               {ObxVariant::v2_865, "obx2_865"}};
    // Each variant's length byte is a quarter of its record count, as for the recordings.
    for (const auto& o : obx) keep(obx_bytes(o.v, 6, 0, t, bp, 2, coeff), 4, obx_records(o.v) / 4, o.name);
    ZarkFileSpec z;
    z.codes = {10, 0, 1, 2, 3, 7, 40};
    z.burst_names = {"b"};
    z.marked_event_labels = {"m"};
    z.analogue = 1;
    z.check_value = 40;  // channel 0 of points 0-2: (81 - 40 + 0) AND 3838
    // Channel c at point i holds 0.01 * (i + c); for example, point 5, channel 3 holds 0.08.
    keep(zark_bytes(z, 60, t, [](std::int64_t i, std::int32_t c) { return 0.01 * static_cast<double>(i + c); }), 5, 2,
         "zark");
    if (select) {
        // The dialog filter of each kind: logger recordings 2 (txt), .cap 11, .cat 12, .zark 14, .obx 15, .qev 17.
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            // Any file that matches no block prefix, which means every logger recording, keeps
            // filter 2.
            int filter = 2;
            if (name.rfind("seed_block_cap", 0) == 0) filter = 11;
            else if (name.rfind("seed_block_cat", 0) == 0) filter = 12;
            else if (name.rfind("seed_block_zark", 0) == 0) filter = 14;
            else if (name.rfind("seed_block_obx", 0) == 0) filter = 15;
            else if (name.rfind("seed_block_qev", 0) == 0) filter = 17;
            // Byte 0 holds the filter minus one (for example, .obx 15 is stored as 14), and byte 1
            // answers Yes.
            std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(filter - 1), 1};
            std::ifstream in(e.path(), std::ios::binary);
            const std::vector<std::uint8_t> body{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            bytes.insert(bytes.end(), body.begin(), body.end());
            // Dropping the five characters of "seed_" turns seed_ZVO_yes.bin into
            // seed_select_ZVO_yes.bin in the target folder.
            write_bytes(target / ("seed_select_" + name.substr(5)), bytes);
        }
        // Only the prefixed copies remain afterwards.
        std::filesystem::remove_all(dir);
    }
    return 0;
}
