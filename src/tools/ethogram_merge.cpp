/*
 * Merges several ethogram CSV files into one. The first file's header lines are copied to the
 * output and every input's header lines are skipped; each other line is parsed by
 * parse_ethogram_line and all entries are collected in memory. sort_and_keep_last then orders them
 * by start and drops duplicate starts before each is written as a "999,start,stop,category" line
 * with the first file's line ending. Unreadable inputs and malformed lines are counted in the
 * outcome without stopping the merge.
 */
#include "tools/ethogram_merge.h"

#include <algorithm>
#include <charconv>

#include "tools/line_reader.h"
#include "tools/text_tools.h"

namespace zark {
namespace {

bool integer(std::string_view& text, std::int64_t& value) {
    const char* end = text.data() + text.size();
    // from_chars accepts a leading minus but no plus or space, and refuses a value outside int64;
    // text is advanced past the digits read.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{}) return false;
    text.remove_prefix(static_cast<std::size_t>(ptr - text.data()));
    return true;
}

std::string describe(const EthogramEntry& e) {
    return std::to_string(e.start) + " --> " + std::to_string(e.stop) + " (" + std::to_string(e.category) + ")";
}

}  // namespace

std::optional<EthogramEntry> parse_ethogram_line(std::string_view line) {
    line = without_line_end(line);
    // Exactly one separator lies between numbers: "999,120,180,3" gives start 120, stop 180 and
    // category 3, the first value being read but not kept.
    std::int64_t values[4] = {};
    for (int k = 0; k < 4; ++k) {
        if (k > 0) {
            // One separating character, which cannot begin the next number.
            if (line.empty() || (line.front() >= '0' && line.front() <= '9') || line.front() == '-') return std::nullopt;
            line.remove_prefix(1);
        }
        if (!integer(line, values[k])) return std::nullopt;
    }
    // Only spaces, tabs and commas may follow the fourth number.
    for (char c : line)
        if (c != ' ' && c != '\t' && c != ',') return std::nullopt;
    return EthogramEntry{values[1], values[2], values[3]};
}

void sort_and_keep_last(std::vector<EthogramEntry>& entries) {
    // The sort is stable, so among equal starts the entry read last survives: starts 5a, 3, 5b
    // become 3, 5b.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const EthogramEntry& a, const EthogramEntry& b) { return a.start < b.start; });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The last of a run of equal starts stays.
        if (i + 1 < entries.size() && entries[i + 1].start == entries[i].start) continue;
        entries[kept++] = entries[i];
    }
    entries.resize(kept);
}

std::filesystem::path merged_ethogram_name(const std::filesystem::path& first) {
    return path_without_last(first, 4) + "_merged_ethogram.csv";
}

EthogramMergeOutcome merge_ethograms(std::span<const std::filesystem::path> inputs, const std::filesystem::path& output,
                                     const std::function<void(const std::string&)>& console) {
    const auto say = [&](const std::string& line) {
        if (console) console(line);
    };
    EthogramMergeOutcome outcome;
    // With no inputs nothing is opened or written and the outcome stays default.
    if (inputs.empty()) return outcome;
    say("Starting ethogram --> " + inputs.front().string());
    BlockWriter out(output);
    if (!out.ok()) {
        outcome.error = out.error();
        return outcome;
    }
    std::vector<EthogramEntry> entries;
    // CRLF unless the first file's first line ends in a bare LF; it also stays CRLF when the first
    // file cannot be opened.
    std::string line_end = "\r\n";
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        LineReader in(inputs[i]);
        if (!in.opened()) {
            outcome.unreadable.push_back(inputs[i]);
            continue;
        }
        std::string_view line;
        bool cut = false;
        std::int64_t number = 0;
        while (in.next_line(line, cut)) {
            ++number;
            if (number <= kEthogramHeaderLines) {
                if (i == 0 && !cut) {
                    // The first file's header begins the output; its line end is the output's.
                    out.put(line);
                    if (number == 1) line_end = line.ends_with("\r\n") ? "\r\n" : "\n";
                    // A header line without a line end, the file's last, gets one so the entries
                    // start on a new line.
                    if (!line.ends_with('\n')) out.put(line_end);
                }
                continue;
            }
            const std::optional<EthogramEntry> entry = cut ? std::nullopt : parse_ethogram_line(line);
            if (!entry) {
                if (!without_line_end(line).empty()) ++outcome.malformed;
                continue;
            }
            entries.push_back(*entry);
            say(std::to_string(number) + ": " + describe(*entry));
        }
        // A read error lists the file as unreadable but keeps the entries already read from it.
        if (!in.error().empty()) outcome.unreadable.push_back(inputs[i]);
        say("Total Bookmarks read so far --> " + std::to_string(entries.size()));
    }
    // read counts entries before duplicates are dropped, kept counts them after.
    outcome.read = entries.size();
    say("Sorting Bookmarks");
    say("Removing duplicates");
    sort_and_keep_last(entries);
    say("Removal of duplicates complete");
    for (const EthogramEntry& e : entries)
        out.put("999," + std::to_string(e.start) + "," + std::to_string(e.stop) + "," + std::to_string(e.category) +
                line_end);
    outcome.kept = entries.size();
    outcome.written = out.commit();
    if (!outcome.written) outcome.error = out.error();
    return outcome;
}

}  // namespace zark
