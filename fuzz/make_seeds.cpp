// Writes the seed corpus of the recording fuzzer from the test generator: a
// short recording of every sector layout and of several record-mode formats.
// Usage: make_seeds <folder>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/logger_generator.h"

using namespace zark::test;

namespace {

// Split control bytes 508-510: answer, split length (1 + 8 x b), split number.
void control(LoggerFile& f, bool yes, int length_byte, int split_byte) {
    f.command_sector[508] = yes ? 1 : 0;
    f.command_sector[509] = static_cast<std::uint8_t>(length_byte);
    f.command_sector[510] = static_cast<std::uint8_t>(split_byte);
}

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
    if (argc < 2) return 2;
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    const char* codes[] = {"ZVR", "ZVO", "ZVJ", "AAA", "BVO", "CVO", "ZBO", "ZOI", "ZVY",
                           "ZJO", "MVR", "JQR", "JQO", "FW2", "VBQ"};
    for (const char* code : codes) {
        for (bool yes : {false, true}) {
            if (yes && std::string(code) != "ZBO" && std::string(code) != "ZVO") continue;
            LoggerFile f;
            f.command(0, "AMTP").command(9, "20").command(86, "S").command(90, "R16");
            if (std::string(code) == "VBQ") f.command(5, "D");
            f.structure(code);
            const SectorFormat sf = sector_format(code);
            f.sectors(sf, 5, steady_time(23, 59, 58, 13), [](std::int64_t d) {
                SectorValues s;
                s.light = static_cast<std::int16_t>(d);
                s.byte511 = d == 2 ? 1 : 0;
                s.byte510 = d == 1 ? 1 : 0;
                return s;
            }, point);
            f.erased_sectors(1);
            control(f, yes, sf.records / 4, 2);
            f.write(dir / (std::string("seed_") + code + (yes ? "_yes" : "") + ".bin"));
        }
    }
    struct Rec {
        const char* name;
        RecordFormat format;
    };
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
        control(f, false, 12, 1);
        f.write(dir / (std::string("seed_record_") + r.name + ".bin"));
    }
    return 0;
}
