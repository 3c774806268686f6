/*
 * Analyses a logger recording for the split tool and writes the parts of a split or a cut.
 * split_file_analyse_textfile reads the two header sectors and takes the points per sector from
 * the structure code. It then counts the data sectors that carry the first data sector's two
 * marker bytes, noting each day rollover on the way. plan_split or plan_cut turn that count, or a
 * typed sector number, into SplitPart ranges, and split_head or read_split_head supply the header
 * bytes. write_split_parts copies each range after those header bytes into its own file. Every
 * read goes through read_some, which uses pread at an explicit offset and so never moves the
 * descriptor's position.
 */
#include "tools/recording_split.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>

#include "core/binary_io.h"

namespace zark {
namespace {

// Sectors read or written at a time: 2 MiB, whatever the recording's size.
constexpr std::int64_t kBlockSectors = 4096;

// Reads up to n bytes at `offset`; the bytes actually read (fewer at the end of the file).
std::int64_t read_some(int fd, std::int64_t offset, std::uint8_t* to, std::int64_t n) {
    std::int64_t got = 0;
    while (got < n) {
        const ssize_t r = ::pread(fd, to + got, static_cast<std::size_t>(n - got), offset + got);
        // A zero return is the end of the file and a negative one an error; both end the loop, so
        // the caller sees a short count either way and takes it as the end of the data.
        if (r <= 0) break;
        got += r;
    }
    return got;
}

// Puts the reason the RegularFile kept in its `error` after the fixed first line shown to the
// user.
std::string open_error(const RegularFile& f) { return "Unable to open file\n" + f.error; }

// A whole number typed in a box, or `fallback` when the text is not one at least `minimum`.
std::int64_t box_number(std::string_view text, std::int64_t fallback, std::int64_t minimum) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    std::int64_t v = 0;
    // from_chars must use up the whole trimmed text: "  12 " gives 12, while "12a", "" and "+5"
    // fall back, and so does "-3" when the minimum is 1.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < minimum) return fallback;
    return v;
}

}  // namespace

SplitAnalysis split_file_analyse_textfile(const std::filesystem::path& file, const SplitCountReport& running) {
    SplitAnalysis a;
    RegularFile f(file, kAnyFileSize);
    if (!f) {
        a.outcome = SplitAnalysisOutcome::unable_to_open;
        a.message = open_error(f);
        return a;
    }
    const int fd = f.descriptor();
    // The copy in `a.head` is later the source of split_head, so a file shorter than 1024 bytes is
    // refused before any data sector is looked at.
    if (read_some(fd, 0, a.head.data(), kSplitHeaderBytes) < kSplitHeaderBytes) {
        a.outcome = SplitAnalysisOutcome::too_short;
        a.message = "The file is shorter than its two header sectors: it cannot be split.";
        return a;
    }
    a.code.assign(reinterpret_cast<const char*>(a.head.data() + kSplitCodeByte), 3);
    // Only these four codes are accepted; the points per sector they set becomes the unit of every
    // split size.
    if (a.code == "ZVR" || a.code == "ZVO") a.points_per_sector = 54;
    else if (a.code == "ZJO") a.points_per_sector = 52;
    else if (a.code == "ZBO") a.points_per_sector = 38, a.acc_mag_32gb = true;
    else {
        a.outcome = SplitAnalysisOutcome::not_splittable;
        a.message = kSplitUnknownCode;
        return a;
    }

    std::vector<std::uint8_t> block(static_cast<std::size_t>(kBlockSectors * kSplitSectorBytes));
    std::uint8_t marker10 = 0, marker11 = 0;
    int previous_hour = -1;
    std::int64_t days = 0, last_day_sector = 0;
    bool ended = false;
    // Scanning starts at data sector 0, just after the headers, and ends at the first sector whose
    // markers differ or at a short read.
    for (std::int64_t at = kSplitHeaderBytes; !ended;) {
        const std::int64_t got = read_some(fd, at, block.data(), static_cast<std::int64_t>(block.size()));
        // Bytes past the last whole sector of a read are ignored, so a trailing partial sector is
        // never counted.
        const std::int64_t whole = got / kSplitSectorBytes;
        for (std::int64_t k = 0; k < whole; ++k) {
            const std::uint8_t* s = block.data() + k * kSplitSectorBytes;
            // The first data sector's bytes 10 and 11 become the recording's markers, and later
            // sectors count only while they match them; both zero on the first sector marks a dud.
            if (a.sectors == 0) {
                if (s[10] == 0 && s[11] == 0) {
                    a.outcome = SplitAnalysisOutcome::dud_file;
                    a.message = "The file is a dud: its first data sector carries no markers.";
                    return a;
                }
                marker10 = s[10], marker11 = s[11];
            } else if (s[10] != marker10 || s[11] != marker11) {
                ended = true;
                break;
            }
            // Byte 2 is read as an hour, and a value below the previous sector's starts a new day.
            // Example: hour 0 at sector 7200 after hour 23, with the last rollover at 1000, gives
            // "Day counter [7200 6200] : d".
            if (previous_hour >= 0 && s[2] < previous_hour) {
                ++days;
                a.day_lines.push_back("Day counter [" + std::to_string(a.sectors) + " " +
                                      std::to_string(a.sectors - last_day_sector) + "] : " + std::to_string(days));
                last_day_sector = a.sectors;
            }
            previous_hour = s[2];
            ++a.sectors;
            // The callback runs once per 50,001 counted sectors, not once per block.
            if (running && a.sectors % 50001 == 0) running(a.sectors);
        }
        // A read shorter than the buffer means the file ended; a full one continues at the next
        // offset.
        if (got < static_cast<std::int64_t>(block.size())) break;
        at += got;
    }
    // Example: 10000 ZVR sectors give 540000 points.
    a.points = a.sectors * a.points_per_sector;
    // A dud first sector has already returned, so zero here means less than one whole sector
    // followed the headers.
    if (a.sectors == 0) {
        a.outcome = SplitAnalysisOutcome::dud_file;
        a.message = "The file holds no whole data sector after its two header sectors.";
        return a;
    }
    a.outcome = SplitAnalysisOutcome::analysed;
    return a;
}

std::int64_t split_file_count(std::string_view k_text) { return box_number(k_text, 1, 1); }

std::int64_t cut_sector_value(std::string_view s_text) { return box_number(s_text, 0, 0); }

std::int64_t split_points_per_file(std::int64_t points, std::int64_t k, int points_per_sector) {
    // No points per sector, as for an unanalysed recording, gives 0 instead of a division by zero.
    if (points_per_sector <= 0) return 0;
    k = std::max<std::int64_t>(k, 1);
    const std::int64_t r = points_per_sector;
    // Points are turned back into whole sectors, rounded up. Example: 540 points at 54 per sector
    // with K 3 gives 10 sectors, 4 per file, so 216 points are returned.
    const std::int64_t sectors = (points + r - 1) / r;
    // Sectors per file: the sectors / K rounded up, so that K files hold them all.
    return std::max<std::int64_t>((sectors + k - 1) / k, 1) * r;
}

std::vector<SplitPart> plan_split(const SplitAnalysis& a, std::int64_t k, const std::filesystem::path& folder,
                                  const std::string& simple_name) {
    std::vector<SplitPart> parts;
    // Only a fully analysed recording is planned; any other outcome gives no parts.
    if (a.outcome != SplitAnalysisOutcome::analysed || a.points_per_sector <= 0) return parts;
    k = std::max<std::int64_t>(k, 1);
    // Dividing P back by the points per sector gives sectors per file. Example: 10 sectors with K
    // 3 gives parts of 4, 4 and 2; with K 20 it gives 1 each, and the loop stops after 10 parts
    // when `first` reaches the count.
    const std::int64_t per_file = split_points_per_file(a.points, k, a.points_per_sector) / a.points_per_sector;
    std::int64_t first = 0;
    for (std::int64_t i = 0; i < k && first < a.sectors; ++i) {
        const std::int64_t n = std::min(per_file, a.sectors - first);
        parts.push_back({folder / (simple_name + "_" + std::to_string(i) + ".txt"), first, n, false});
        first += n;
    }
    return parts;
}

std::vector<SplitPart> plan_cut(const std::filesystem::path& recording, std::int64_t s) {
    s = std::max<std::int64_t>(s, 0);
    const std::string base = recording.string();
    // The names extend the whole path, extension included: /d/rec.txt gives /d/rec.txt_0.txt and
    // /d/rec.txt_1.txt. S 0 leaves the first part header-only, and write_split_parts resolves the
    // second's -1 against the file size.
    return {{base + "_0.txt", 0, s, false}, {base + "_1.txt", s, -1, false}};
}

std::array<std::uint8_t, kSplitHeaderBytes> split_head(const SplitAnalysis& a, std::int64_t files) {
    std::array<std::uint8_t, kSplitHeaderBytes> head = a.head;
    // A single-file split keeps the header unchanged; only a real division sets the mark.
    if (files > 1) head[kSplitCutMarkByte] = 'C';
    return head;
}

bool read_split_head(const std::filesystem::path& recording, std::array<std::uint8_t, kSplitHeaderBytes>& head,
                     std::string& message) {
    RegularFile f(recording, kAnyFileSize);
    // Each comma expression sets `message` and then returns false.
    if (!f) return message = open_error(f), false;
    if (read_some(f.descriptor(), 0, head.data(), kSplitHeaderBytes) < kSplitHeaderBytes)
        return message = "The file is shorter than its two header sectors: it cannot be cut.", false;
    return true;
}

SplitRunResult write_split_parts(const std::filesystem::path& recording,
                                 std::span<const std::uint8_t, kSplitHeaderBytes> head, std::span<const SplitPart> parts,
                                 const SplitProgressReport& progress) {
    SplitRunResult result;
    RegularFile f(recording, kAnyFileSize);
    if (!f) {
        result.message = open_error(f);
        return result;
    }
    const int fd = f.descriptor();
    // Available sectors come from the file size, not from the analysis. Example: 1024 + 5*512 +
    // 100 bytes gives 5.
    const std::int64_t available =
        std::max<std::int64_t>(0, (static_cast<std::int64_t>(f.size) - kSplitHeaderBytes) / kSplitSectorBytes);
    // Sectors each part asks for, held to what the recording has.
    std::vector<std::int64_t> wanted;
    std::int64_t total = 0;
    for (const SplitPart& p : parts) {
        // A start past the end is moved to the end and gets 0 sectors, and -1 takes everything
        // from `from` on. Example: 5 available, first 3, sectors -1 gives 2. Skipped parts add 0
        // to `total`.
        const std::int64_t from = std::min(std::max<std::int64_t>(p.first_sector, 0), available);
        const std::int64_t n = p.sectors < 0 ? available - from : std::min(p.sectors, available - from);
        wanted.push_back(p.skip ? 0 : n);
        total += wanted.back();
    }
    std::vector<std::uint8_t> block(static_cast<std::size_t>(kBlockSectors * kSplitSectorBytes));
    SplitProgress report;
    report.files = static_cast<int>(parts.size());
    std::int64_t done = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].skip) continue;
        report.file = static_cast<int>(i);
        AtomicFile out(parts[i].file);
        // Any failed write or commit ends the whole run, so `written` lists only the parts
        // finished before it.
        if (!out.write(std::span<const std::uint8_t>(head.data(), head.size()))) {
            result.message = file_creation_error(out.error());
            return result;
        }
        const std::int64_t n = wanted[i];
        const std::int64_t first = std::min(std::max<std::int64_t>(parts[i].first_sector, 0), available);
        std::int64_t copied = 0;
        std::int64_t next_report = 5000;
        while (copied < n) {
            const std::int64_t ask = std::min(kBlockSectors, n - copied);
            // The offset skips the header sectors: data sector 3 starts at 1024 + 3*512 = 2560.
            const std::int64_t got =
                read_some(fd, kSplitHeaderBytes + (first + copied) * kSplitSectorBytes, block.data(),
                          ask * kSplitSectorBytes) /
                kSplitSectorBytes;
            if (got > 0 && !out.write(std::span<const std::uint8_t>(block.data(),
                                                                    static_cast<std::size_t>(got * kSplitSectorBytes)))) {
                result.message = file_creation_error(out.error());
                return result;
            }
            copied += got;
            done += got;
            report.sectors_read += got;
            if (progress && (copied >= next_report || copied == n)) {
                // Reports come each time `copied` passes a multiple of 5000, and at the part's
                // last sector. With 4096-sector reads there is none at 4096, one at 8192, and the
                // next threshold is then 10000.
                next_report = (copied / 5000 + 1) * 5000;
                report.file_fraction = n > 0 ? static_cast<double>(copied) / static_cast<double>(n) : 1.0;
                report.whole_fraction = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
                progress(report);
            }
            if (got < ask) break;  // the recording ended: only whole sectors read are written
        }
        if (!out.commit()) {
            result.message = file_creation_error(out.error());
            return result;
        }
        if (progress) {
            report.file_fraction = 1.0;
            report.whole_fraction = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
            progress(report);
        }
        result.written.push_back(parts[i].file);
        // `copied` is what was written, which falls short of `wanted` when the recording ended
        // early.
        result.sectors_written.push_back(copied);
    }
    result.ok = true;
    return result;
}

}  // namespace zark
