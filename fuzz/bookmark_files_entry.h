// The entry of the bookmark-files fuzzer and of its corpus regression test:
// the first byte chooses the reader of the rest (0 .bmk, 1 .gbw, 2 behaviour
// ethogram, 3 heart-rate file). What the binary readers accept is written
// again by the program's writer and must come back byte for byte; a refused
// input must say why; what the text readers accept must hold their limits.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "format_entries.h"
#include "markers/bookmark_files.h"
#include "markers/global_bitwise.h"

namespace zark::fuzzing {

// The table room and recording length the inputs are read against: larger
// than any input the fuzzer makes (64 KiB).
inline constexpr std::int64_t kBookmarkRoom = 1 << 20;
inline constexpr std::int64_t kBitwiseRecordingPoints = 1 << 20;

// Checks each clock field against its calendar range, but the day is allowed up to 31 whatever the
// month and the year is not checked; a second of 60 passes so a leap second is taken.
inline bool stamp_in_range(const Stamp& s) {
    return s.day >= 1 && s.day <= 31 && s.month >= 1 && s.month <= 12 && s.hour >= 0 && s.hour <= 23 &&
           s.minute >= 0 && s.minute <= 59 && s.second >= 0 && s.second <= 60;
}

// An empty input has no byte to choose a reader with, so it returns unaccepted and unfailed.
inline RoundTrip run_bookmark_files(std::span<const std::uint8_t> data) {
    RoundTrip r;
    if (data.empty()) return r;
    const std::uint8_t kind = data[0];
    const auto body = data.subspan(1);
    const std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
    // Only the .bmk case goes through this: a refusal counts as a failure just when it carries no
    // error text; the other readers' refusals return without that check.
    const auto refused = [&r](const std::string& error) {
        if (error.empty()) {
            r.same = false;
            r.what = "an input was refused without a reason";
        }
        return r;
    };
    // Every byte value picks a reader, for example 6 gives 2 (ethogram) and 255 gives 3 (heart
    // rate).
    switch (kind % 4) {
        case 0: {
            const BmkDecodeResult first = decode_bmk(body, kBookmarkRoom);
            if (!first.contents) return refused(first.error);
            r.accepted = true;
            const auto written = encode_bmk(*first.contents);
            // The four-iterator form also compares lengths, so a write that is one byte longer or
            // shorter than the input fails as surely as a changed byte.
            if (!std::equal(written.begin(), written.end(), body.begin(), body.end())) {
                r.same = false;
                r.what = "the .bmk written again differs from the one read";
            }
            return r;
        }
        case 1: {
            const GbwDecodeResult first = decode_gbw(body, kBitwiseRecordingPoints);
            // A non-empty error is the refusal here; unlike .bmk, an empty reason is not flagged.
            if (!first.error.empty()) return r;
            r.accepted = true;
            // The decoded values are narrowed into 16-bit words because that is what the writer
            // takes; the round trip then shows whether they survived.
            const std::vector<std::int16_t> words(first.values.begin(), first.values.end());
            const auto written = encode_gbw(words);
            if (!std::equal(written.begin(), written.end(), body.begin(), body.end())) {
                r.same = false;
                r.what = "the .gbw written again differs from the one read";
            }
            return r;
        }
        case 2: {
            const EthogramFile e = parse_ethogram(text);
            if (!e.error.empty()) return r;
            r.accepted = true;
            // Each of a category's components is checked on its own; one bad value marks the run,
            // and later lines only overwrite the message.
            for (const auto& rgb : e.colours)
                for (std::int32_t v : rgb)
                    if (v < 0 || v > 255) r.same = false, r.what = "a category colour outside 0 to 255";
            for (const EthogramLine& l : e.lines) {
                // Lines given by points carry no stamp, decimal or duration to check, so only
                // time-stamped lines are held to the limits.
                if (l.by_points) continue;
                // The negated comparison also catches NaN, which would pass a plain duration < 0
                // test.
                if (!stamp_in_range(l.stamp) || !(l.decimal >= 0 && l.decimal < 1) || l.width < 0 ||
                    !(l.duration >= 0) || !std::isfinite(l.duration))
                    r.same = false, r.what = "a behaviour line outside its limits was taken";
            }
            return r;
        }
        default: {
            const HeartRateFile h = parse_heart_rate(text);
            if (!h.error.empty()) return r;
            r.accepted = true;
            for (const HeartRateLine& l : h.lines)
                if (!stamp_in_range(l.stamp)) r.same = false, r.what = "a heart-rate line outside its limits was taken";
            return r;
        }
    }
}

// Seeds: the files of the tests' golden cases, behind their reader's byte.
inline std::vector<std::pair<std::string, std::vector<std::uint8_t>>> bookmark_files_seeds() {
    // Puts the reader byte in front, so the seed reaches the same case of the switch as its name
    // says.
    const auto behind = [](std::uint8_t kind, std::vector<std::uint8_t> bytes) {
        bytes.insert(bytes.begin(), kind);
        return bytes;
    };
    const auto text = [&](std::uint8_t kind, const std::string& t) {
        return behind(kind, std::vector<std::uint8_t>(t.begin(), t.end()));
    };
    BmkContents two;
    two.split_size = 1000;
    two.bookmarks.resize(2);
    two.bookmarks[0].start = 10, two.bookmarks[0].stop = 20, two.bookmarks[0].colour = {1.0, 0.5, 0.0, 0.5};
    two.bookmarks[1].start = 300, two.bookmarks[1].stop = 450, two.bookmarks[1].category = 2;
    two.bookmarks[1].order = 1, two.bookmarks[1].colour = {0.0, 0.0, 1.0, 0.5};
    two.names = {"Run", "Rest", "Dive", "", "", "", "", "", "", "", "", "", "", ""};
    for (int k = 0; k < kBookmarkCategories; ++k)
        two.category_colours[k] = {static_cast<std::uint8_t>(18 * k), 128, static_cast<std::uint8_t>(255 - 18 * k)};
    std::string ethogram = "Seal ethogram\n";
    for (int k = 0; k < kBookmarkCategories; ++k)
        ethogram += "Beh" + std::to_string(k + 1) + ";x;" + std::to_string(10 * k) + ";1;2\n";
    ethogram += "skipped\nskipped\n999;1;100;3\n14;12;2026;10;0;3;2;2;0.5;0\n14;12;2026;10;0;7;0;1;0;20\n";
    // The words include the 16-bit minimum, -32768, so the seed reaches the sign's bit as well as
    // small values.
    const std::vector<std::int16_t> words = {1, 0x0102, 0xFF, -32768, 0, 0x0180};
    // The kinds 0 to 3 match the switch above, one seed per reader.
    return {{"seed_bmk_two_bookmarks", behind(0, encode_bmk(two))},
            {"seed_gbw_six_points", behind(1, encode_gbw(words))},
            {"seed_ethogram", text(2, ethogram)},
            {"seed_hra", text(3, "Heart rate\n14,12,2026,10,0,3,x,80\n14,12,2026,10,0,5,x,95\n")}};
}

}  // namespace zark::fuzzing
