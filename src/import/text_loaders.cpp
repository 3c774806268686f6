/*
 * Reads recordings that are not logger sectors into a TextReadResult. These are whitespace- or
 * comma-separated number text, accx/accy/accz CSV sets with optional slow channels, hexadecimal
 * text records, and fixed letter-coded old records. Each reader fills either xyz, with three
 * integers per data point, or channel rows through WholeFileRows, and sets points. ok is set only
 * on success; any failure returns early with message filled in. Problems that still allow loading
 * are added to notes. Values are scaled to integers through to_int, usually times 4096.
 */
#include "import/text_loaders.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#include "core/channel_catalogue.h"
#include "core/state.h"
#include "core/text_number.h"
#include "import/allocation_labels.h"
#include "import/analysis_results.h"
#include "import/state.h"

namespace zark {

namespace {

// NaN is the only value where v == v is false, so NaN gives 0. Other values are clamped to the
// int32 range before the cast truncates toward zero, so 1e12 gives 2147483647.
std::int32_t to_int(double v) {
    if (!(v == v)) return 0;
    return static_cast<std::int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

// The same characters as the C-locale whitespace set, tested without any locale.
bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Message text shows at most 40 characters of the bad word, followed by "..." when it was longer.
std::string shown_word(std::string_view w) {
    return std::string(w.substr(0, 40)) + (w.size() > 40 ? "..." : "");
}

}  // namespace

// A linear search over channels. A channel not yet present is added, and the last row is returned.
std::vector<std::int32_t>& WholeFileRows::row(int channel) {
    for (std::size_t k = 0; k < channels.size(); ++k)
        if (channels[k] == channel) return rows[k];
    add(channel);
    return rows.back();
}

// Splits text into words at whitespace, and at commas when commas is set. Each word must parse
// completely as a finite double. Empty text succeeds with out empty. On failure, message names the
// word and its 1-based position.
bool read_numbers(std::string_view text, bool commas, std::vector<double>& out, std::string& message) {
    out.clear();
    std::size_t i = 0;
    const auto separator = [commas](char c) { return space(c) || (commas && c == ','); };
    while (i < text.size()) {
        while (i < text.size() && separator(text[i])) ++i;
        if (i >= text.size()) break;
        std::size_t j = i;
        while (j < text.size() && !separator(text[j])) ++j;
        const std::string_view word = text.substr(i, j - i);
        double v = 0;
        const char* first = word.data();
        // from_chars does not accept a leading '+', so it is skipped here.
        if (!word.empty() && word[0] == '+') ++first;
        const auto [end, error] = std::from_chars(first, word.data() + word.size(), v);
        // The end check rejects words only partly numeric, such as "1.5x". isfinite rejects parsed
        // infinities and NaN.
        if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(v)) {
            message = "The file holds \"" + shown_word(word) + "\" where a number should be (number " +
                      std::to_string(out.size() + 1) + ").";
            return false;
        }
        out.push_back(v);
        i = j;
    }
    return true;
}

// Every three numbers make one x, y, z point, times 4096. Seven numbers give 2 points and a note
// that 1 number was left out.
TextReadResult read_column_text(std::string_view text) {
    TextReadResult r;
    std::vector<double> numbers;
    if (!read_numbers(text, false, numbers, r.message)) return r;
    r.points = static_cast<std::int64_t>(numbers.size() / 3);
    if (r.points < 1) {
        r.message = "The file holds no data point: three numbers (x, y, z) are needed for each.";
        return r;
    }
    if (numbers.size() % 3 != 0)
        r.notes.push_back("The last " + std::to_string(numbers.size() % 3) +
                          " number(s) of the file do not make a whole data point and are left out.");
    r.xyz.resize(static_cast<std::size_t>(r.points) * 3);
    for (std::size_t k = 0; k < r.xyz.size(); ++k) r.xyz[k] = to_int(numbers[k] * 4096.0);
    r.ok = true;
    return r;
}

// Swaps the "accx" prefix for part, so "accx_01.csv" with "accy" gives "accy_01.csv". Names
// without that prefix give an empty string.
std::string csv_sibling_name(std::string_view accx_name, std::string_view part) {
    if (!accx_name.starts_with("accx")) return {};
    return std::string(part) + std::string(accx_name.substr(4));
}

TextReadResult read_accelerometer_csv_set(std::string_view accx, const CsvSiblings& s, std::string_view accx_name) {
    TextReadResult r;
    std::vector<double> x, y, z;
    const auto read = [&](std::string_view text, std::string_view part, std::vector<double>& out) {
        std::string why;
        if (read_numbers(text, true, out, why)) return true;
        r.message = csv_sibling_name(accx_name, part) + ": " + why;
        return false;
    };
    if (!read(accx, "accx", x)) return r;
    if (x.empty()) {
        r.message = "The file holds no number.";
        return r;
    }
    // Both Y and Z files are checked for presence before either is parsed, so a missing file is
    // reported ahead of a parse error.
    for (const auto& [text, part] : {std::pair{s.accy, "accy"}, std::pair{s.accz, "accz"}}) {
        if (text == nullptr) {
            r.message = "The Y and Z acceleration files are read with the X file: \"" +
                        csv_sibling_name(accx_name, part) + "\" is not in its folder.";
            return r;
        }
    }
    if (!read(*s.accy, "accy", y) || !read(*s.accz, "accz", z)) return r;
    // Y and Z may be longer than X. Only their first x.size() numbers are used.
    if (y.size() < x.size() || z.size() < x.size()) {
        r.message = "The Y and Z acceleration files hold fewer numbers (" + std::to_string(y.size()) + ", " +
                    std::to_string(z.size()) + ") than the X file (" + std::to_string(x.size()) + ").";
        return r;
    }
    r.points = static_cast<std::int64_t>(x.size());
    r.xyz.resize(static_cast<std::size_t>(r.points) * 3);
    for (std::size_t i = 0; i < x.size(); ++i) {
        r.xyz[3 * i] = to_int(x[i] * 4096.0);
        r.xyz[3 * i + 1] = to_int(y[i] * 4096.0);
        r.xyz[3 * i + 2] = to_int(z[i] * 4096.0);
    }
    // The slow channels: each number held over 1800 data points.
    r.rows.points = r.points;
    struct Slow {
        const std::string* text;
        const char* part;
        int channel;
        double factor;
        const char* what;
    };
    // Heart rate is stored as read, temperature times 100, and altitude times 100000.
    const Slow slow[] = {{s.hrav, "hrav", ch::analogue, 1.0, "heart rate"},
                         {s.temp, "temp", ch::temperature, 100.0, "temperature"},
                         {s.alt, "alt", ch::pressure, 100000.0, "altitude"}};
    for (const Slow& c : slow) {
        if (c.text == nullptr) {
            r.notes.push_back("\"" + csv_sibling_name(accx_name, c.part) + "\" is not in the folder: the " + c.what +
                              " channel stays empty.");
            continue;
        }
        std::vector<double> v;
        if (!read(*c.text, c.part, v)) return r;
        std::vector<std::int32_t>& row = r.rows.row(c.channel);
        for (std::int64_t i = 0; i < r.points; ++i) {
            // Each slow number covers kCsvSlowChannelHold data points. With 1800, data point 3600
            // takes number 2.
            const std::size_t k = static_cast<std::size_t>(i / kCsvSlowChannelHold);
            // Once the slow file runs out of numbers, the remaining data points of that row are
            // not written.
            if (k >= v.size()) break;
            row[static_cast<std::size_t>(i)] = to_int(v[k] * c.factor);
        }
    }
    r.ok = true;
    return r;
}

// Only digits and uppercase A to F are read. Lowercase letters or any other character count as 0.
int HexCharToInt(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// Values below 32768 are positive and divided by 4. Others are negative, measured from 65536 and
// divided by 16. So 1024 gives 256, and 65280 gives -16.
std::int32_t hex_acceleration(std::uint32_t v) {
    if (v < 32768) return static_cast<std::int32_t>(v / 4);
    return -static_cast<std::int32_t>((65536 - std::min<std::uint32_t>(v, 65536)) / 16);
}

TextReadResult read_hex_dat(std::span<const std::uint8_t> b) {
    TextReadResult r;
    const std::int64_t size = static_cast<std::int64_t>(b.size());
    std::vector<std::int32_t> xyz;
    const auto at = [&](std::int64_t k) { return static_cast<char>(b[static_cast<std::size_t>(k)]); };
    const auto value = [&](std::int64_t p) {
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v = v * 16 + static_cast<std::uint32_t>(HexCharToInt(at(p + k)));
        return v;
    };
    // A record runs from its line end to the space after its third value;
    // the last one may end the file.
    constexpr std::int64_t kRecord = 17;
    std::int64_t p = 0;
    while (p + kRecord <= size) {
        // A record is CR LF at offsets 0 and 1, values at 2, 7 and 12, and spaces at 6, 11 and 16.
        // A mismatch moves on one byte, so the scan resynchronises after stray bytes.
        if (at(p) == '\r' && at(p + 1) == '\n' && at(p + 6) == ' ' && at(p + 11) == ' ' && at(p + 16) == ' ') {
            allocate_labelled("memblock - load finger data", [&] {
                for (std::int64_t q : {p + 2, p + 7, p + 12}) xyz.push_back(hex_acceleration(value(q)));
            });
            p += kRecord;
        } else {
            ++p;
        }
    }
    r.points = static_cast<std::int64_t>(xyz.size() / 3);
    if (r.points < 1) {
        r.message = "The file holds no record of three hexadecimal values (a line of \"XXXX XXXX XXXX \").";
        return r;
    }
    r.rows.points = r.points;
    // Rows 0 to 2 are the raw axes and rows 3 to 5 their decoded copies. The loop below relies on
    // this order of adding.
    allocate_labelled("memblock/2", [&] {
        for (int c : {ch::acc_x, ch::acc_y, ch::acc_z, ch::acc_decoded_x, ch::acc_decoded_y, ch::acc_decoded_z})
            r.rows.add(c);
    });
    // Each axis is taken from the interleaved xyz list and then duplicated into its decoded row.
    for (std::size_t axis = 0; axis < 3; ++axis) {
        std::vector<std::int32_t>& a = r.rows.rows[axis];
        for (std::int64_t i = 0; i < r.points; ++i)
            a[static_cast<std::size_t>(i)] = xyz[static_cast<std::size_t>(3 * i) + axis];
        std::copy(a.begin(), a.end(), r.rows.rows[axis + 3].begin());
    }
    r.ok = true;
    return r;
}

TextReadResult read_old(std::span<const std::uint8_t> b) {
    TextReadResult r;
    const std::int64_t size = static_cast<std::int64_t>(b.size());
    const std::int64_t whole = size / kOldSectorBytes;
    // A partial last sector still adds its whole records, at most one sector's worth.
    const std::int64_t rest = std::min<std::int64_t>((size % kOldSectorBytes) / kOldRecordBytes, kOldRecordsPerSector);
    r.points = whole * kOldRecordsPerSector + rest;
    if (r.points < 1) {
        r.message = "The file is " + std::to_string(size) + " bytes long, shorter than one record of " +
                    std::to_string(kOldRecordBytes) + " bytes.";
        return r;
    }
    if (size % kOldSectorBytes != 0)
        r.notes.push_back("The file ends inside a sector: its " + std::to_string(r.points) + " whole records are read.");
    r.rows.points = r.points;
    // Acceleration (and its decoded copies), magnetic field, temperature,
    // pressure, second, minute, hour; every row added before any is written.
    const int channels[] = {ch::acc_x, ch::acc_y, ch::acc_z, ch::acc_decoded_x, ch::acc_decoded_y, ch::acc_decoded_z,
                            3, 4, 5, ch::temperature, ch::pressure, ch::second, ch::minute, ch::hour};
    // All 14 rows are added before writing, so the indexes used by put follow the channels array
    // order.
    for (int c : channels) r.rows.add(c);
    const auto put = [&r](int k, std::int64_t i, std::int32_t v) { r.rows.rows[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)] = v; };
    for (std::int64_t i = 0; i < r.points; ++i) {
        const std::uint8_t* rec =
            b.data() + (i / kOldRecordsPerSector) * kOldSectorBytes + (i % kOldRecordsPerSector) * kOldRecordBytes;
        // Each byte is a letter digit, (byte - 65) & 15, so 'A' gives 0 and 'P' gives 15.
        const auto d = [rec](int k) { return static_cast<std::int32_t>((rec[k] - 65) & 15); };
        // Three digits times 16 give a 16-bit value. Values above 4095 become (-v) & 8191, so 4352
        // gives 3840.
        const auto acc = [&](int hi, int a, int b2) {
            std::int32_t v = ((d(hi) * 16 + d(a)) * 16 + d(b2)) * 16;
            if (v > 4095) v = (-v) & 8191;
            return v;
        };
        const auto word = [&](int from, int digits) {
            std::int64_t v = 0;
            for (int k = 0; k < digits; ++k) v = v * 16 + d(from + k);
            return v;
        };
        // Four digits. Values above 32767 become -((65536 - v) + 1), so 65535 gives -2. The result
        // is then scaled by 4096 / 1370, giving -5 after truncation.
        const auto mag = [&](int from) {
            std::int64_t v = word(from, 4);
            if (v > 32767) v = -((65536 - v) + 1);
            return to_int(static_cast<double>(v) / 1370.0 * 4096.0);
        };
        const std::int32_t a[3] = {acc(3, 0, 1), acc(7, 4, 5), acc(11, 8, 9)};
        for (int k = 0; k < 3; ++k) put(k, i, a[k]), put(3 + k, i, a[k]);
        put(6, i, mag(13)), put(7, i, mag(17)), put(8, i, mag(21));
        // Temperature is four digits times 10, and pressure six digits times 1000.
        put(9, i, to_int(static_cast<double>(word(26, 4)) * 10.0));
        put(10, i, to_int(static_cast<double>(word(31, 6)) * 1000.0));
        // Second, minute and hour are two decimal digits, tens then units, with the tens digit
        // masked. Digits 5 and 9 give 59.
        put(11, i, (d(38) & 7) * 10 + d(39));
        put(12, i, (d(40) & 7) * 10 + d(41));
        put(13, i, (d(42) & 3) * 10 + d(43));
    }
    r.ok = true;
    return r;
}

// Missing, zero or non-finite text falls back to 9.81. Otherwise the parsed value is returned.
double column_divisor(std::string_view text) {
    const auto v = parse_number(text);
    if (!v || *v == 0 || !std::isfinite(*v)) return 9.81;
    return *v;
}

}  // namespace zark
