// Record-mode recordings written for the benchmarks and the memory driver:
// 23-byte records (acceleration, magnetometer, temperature and pressure as
// noise, then the time of day at 20 points a second), 22 to a 512-byte
// sector, after a 1 KiB header, then two erased sectors. Written a chunk of
// sectors at a time, so a recording of gigabytes is never held in memory.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace zark::bench {

inline constexpr int kRecordBytes = 23;
inline constexpr int kRecordsPerSector = 512 / kRecordBytes;

// Bytes of the sectors that hold `points` points.
inline std::int64_t sector_bytes_of(std::int64_t points) {
    return (points + kRecordsPerSector - 1) / kRecordsPerSector * 512;
}

// Writes a recording of `points` points to `file`; false when it cannot.
inline bool write_record_mode_recording(const std::filesystem::path& file, std::int64_t points) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return false;
    std::vector<std::uint8_t> header(1024, 0);
    const char* command = "AMTP";
    std::copy(command, command + 4, header.begin());
    header[9] = '2', header[10] = '0';
    bool ok = std::fwrite(header.data(), 1, header.size(), f) == header.size();
    constexpr int kSectorsPerChunk = 2048;
    std::vector<std::uint8_t> chunk(512 * kSectorsPerChunk);
    std::uint32_t noise = 7;
    const std::int64_t sectors = (points + kRecordsPerSector - 1) / kRecordsPerSector;
    for (std::int64_t s0 = 0; ok && s0 < sectors; s0 += kSectorsPerChunk) {
        std::fill(chunk.begin(), chunk.end(), 0xFF);
        const std::int64_t in_chunk = std::min<std::int64_t>(kSectorsPerChunk, sectors - s0);
        for (std::int64_t s = 0; s < in_chunk; ++s) {
            for (int k = 0; k < kRecordsPerSector; ++k) {
                const std::int64_t i = (s0 + s) * kRecordsPerSector + k;
                if (i >= points) break;
                std::uint8_t* r = chunk.data() + s * 512 + k * kRecordBytes;
                r[0] = 0xAA;
                for (int j = 1; j < 19; ++j) {
                    noise = noise * 1664525u + 1013904223u;
                    r[j] = static_cast<std::uint8_t>(noise >> 24);
                }
                const std::int64_t t = 8 * 3600 + i / 20;
                r[19] = static_cast<std::uint8_t>(t % 60);
                r[20] = static_cast<std::uint8_t>(t / 60 % 60);
                r[21] = static_cast<std::uint8_t>(t / 3600 % 24);
                r[22] = 0x55;
            }
        }
        const auto n = static_cast<std::size_t>(512 * in_chunk);
        ok = std::fwrite(chunk.data(), 1, n, f) == n;
    }
    std::vector<std::uint8_t> erased(1024, 0xFF);
    ok = ok && std::fwrite(erased.data(), 1, erased.size(), f) == erased.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace zark::bench
