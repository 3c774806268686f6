// The entry of the text-tools fuzzer and of its corpus test: the input's lines
// read as ethogram bookmark lines and as lines of the acceleration and
// pressure text that the .cap converter takes, and the whole input converted
// through the files the converter writes. A bookmark line accepted comes back
// the same when written and read again; the merged order is sorted with one
// entry per start, the last read; a converter line accepted has an
// intermediate form that reads back to itself, and the .cap file holds one
// 512-byte block per 40 lines packed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/binary_io.h"
#include "format_entries.h"
#include "tools/cap_converter.h"
#include "tools/ethogram_merge.h"

namespace zark::fuzzing {

inline std::vector<std::string_view> input_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        const std::size_t n = lf == std::string_view::npos ? text.size() : lf + 1;
        lines.push_back(text.substr(0, n));
        text.remove_prefix(n);
    }
    return lines;
}

inline RoundTrip run_ethogram(std::span<const std::uint8_t> data) {
    RoundTrip r;
    const auto fail = [&r](std::string what) {
        if (r.same) r.same = false, r.what = std::move(what);
    };
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    std::vector<EthogramEntry> entries;
    std::map<std::int64_t, EthogramEntry> last_of_start;
    for (std::string_view line : input_lines(text)) {
        const auto entry = parse_ethogram_line(line);
        if (!entry) continue;
        r.accepted = true;
        const std::string written = "999," + std::to_string(entry->start) + "," + std::to_string(entry->stop) + "," +
                                    std::to_string(entry->category) + "\r\n";
        const auto again = parse_ethogram_line(written);
        if (!again || !(*again == *entry)) fail("a bookmark line written and read again differs: " + written);
        entries.push_back(*entry);
        last_of_start[entry->start] = *entry;
    }
    sort_and_keep_last(entries);
    if (entries.size() != last_of_start.size()) fail("not one bookmark per start");
    std::size_t i = 0;
    for (const auto& [start, entry] : last_of_start) {
        if (i < entries.size() && !(entries[i] == entry)) fail("a start kept another bookmark than the last read");
        ++i;
    }
    return r;
}

inline RoundTrip run_cap_input(std::span<const std::uint8_t> data, const std::filesystem::path& folder) {
    RoundTrip r;
    const auto fail = [&r](std::string what) {
        if (r.same) r.same = false, r.what = std::move(what);
    };
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    for (std::string_view line : input_lines(text)) {
        const auto row = parse_cap_input_line(line);
        if (!row) continue;
        r.accepted = true;
        const std::string once = intermediate_line(*row);
        const auto again = parse_cap_input_line(once);
        if (!again) {
            fail("an intermediate line does not read back: " + once);
            continue;
        }
        if (intermediate_line(*again) != once) fail("an intermediate line changes when read again: " + once);
        (void)cap_record(*row);
    }
    // The whole input through the converter's files.
    const std::filesystem::path input = folder / "input.txt";
    if (!write_file(input, data)) return r;
    const CapConversion c = convert_text_to_cap(input);
    if (!c.written) {
        fail("the conversion stopped: " + c.error);
        return r;
    }
    std::error_code ec;
    const auto cap_size = std::filesystem::file_size(c.cap, ec);
    if (ec || cap_size != c.lines / 40 * 512) fail("the .cap file does not hold one block per 40 lines");
    if (c.lines % 40 != 0) fail("lines packed are not whole blocks");
    const FileBytes intermediate = read_file(c.intermediate, kAnyFileSize);
    std::uint64_t n = 0;
    for (std::string_view line :
         input_lines({reinterpret_cast<const char*>(intermediate.bytes.data()), intermediate.bytes.size()})) {
        ++n;
        if (!parse_cap_input_line(line)) fail("an intermediate line the converter cannot read");
    }
    if (n < c.lines || n >= c.lines + 40) fail("the lines packed are not the intermediate lines rounded down to 40");
    return r;
}

}  // namespace zark::fuzzing
