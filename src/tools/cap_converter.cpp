/*
 * Converts a tab-separated acceleration and pressure text file into a .cap recording in two
 * streamed passes. Stage 1 parses each line with parse_cap_input_line, repeats the latest pressure
 * reading on the lines that follow it, and writes them through intermediate_line to the
 * intermediate file beside the input. Stage 2 reads that file back, turns each line into a
 * cap_record and packs 40 records into each 512-byte block. Stage 1 sets result.lines, which stage
 * 2 needs, so the stages must run in this order; a failing input or output ends the conversion
 * with result.error set.
 */
#include "tools/cap_converter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "tools/line_reader.h"

namespace zark {
namespace {

constexpr int kRecordsPerBlock = 40;
constexpr int kRecordBytes = 12;
constexpr int kBlockBytes = 512;
// Console lines of stage 1 come after this many pressure readings, and stage
// 2 shows its first lines packed.
constexpr std::uint64_t kSamplesPerReport = 20001;
constexpr std::uint64_t kLinesShown = 200;

// Only spaces and carriage returns are stripped; a tab stays, so fields must already have been
// split at tabs.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::optional<double> number(std::string_view s) {
    s = trim(s);
    // from_chars takes no leading plus sign, so one is dropped here; the whole field must be
    // consumed and infinities and NaN are refused, so "1.5x" or "inf" give nothing.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double v = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The low 24 bits of `value` truncated toward zero (out of range clamped first).
std::uint32_t low_24_bits(double value) {
    constexpr double kLimit = 9.0e18;
    // The clamp keeps the int64 conversion in range, a non-finite value counts as 0, and the cast
    // to uint64 keeps the two's complement bits: -0.5 g x 32768 = -16384 gives 0xFFC000.
    const double t = std::trunc(std::isfinite(value) ? std::clamp(value, -kLimit, kLimit) : 0.0);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(t)) & 0xFFFFFFu);
}

void put_24(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v & 0xFF);
    p[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    p[2] = static_cast<std::uint8_t>((v >> 16) & 0xFF);
}

void append_value(std::string& out, double v) {
    char text[32];
    // Six significant digits in general form: 999 stays "999" and 0.123456789 becomes "0.123457",
    // well within the 32-byte buffer.
    const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 6);
    out.append(text, r.ptr);
}

}  // namespace

std::optional<CapRow> parse_cap_input_line(std::string_view line) {
    line = without_line_end(line);
    std::string_view fields[4];
    int n = 0;
    // At most four fields are split off at tabs; anything after a fourth tab is ignored, and fewer
    // than three fields refuse the line.
    while (n < 4) {
        const std::size_t tab = line.find('\t');
        fields[n++] = line.substr(0, tab);
        if (tab == std::string_view::npos) break;
        line.remove_prefix(tab + 1);
    }
    if (n < 3) return std::nullopt;
    CapRow row;
    const auto x = number(fields[0]), y = number(fields[1]), z = number(fields[2]);
    if (!x || !y || !z) return std::nullopt;
    row.x = *x, row.y = *y, row.z = *z;
    // A pressure field that is missing, empty or begins with "n" ("nan") is no reading.
    const std::string_view p = n == 4 ? trim(fields[3]) : std::string_view();
    if (p.empty() || p.front() == 'n' || p.front() == 'N') return row;
    const auto pressure = number(p);
    // A pressure field that is present but is not a number refuses the whole line.
    if (!pressure) return std::nullopt;
    row.pressure = *pressure;
    return row;
}

std::string intermediate_line(const CapRow& row) {
    std::string out;
    out.reserve(64);
    append_value(out, row.x), out.push_back('\t');
    append_value(out, row.y), out.push_back('\t');
    append_value(out, row.z), out.push_back('\t');
    append_value(out, row.pressure), out.push_back('\n');
    return out;
}

std::array<std::uint8_t, 12> cap_record(const CapRow& row) {
    std::array<std::uint8_t, 12> r{};
    put_24(r.data(), low_24_bits(row.x * 32768.0));
    put_24(r.data() + 3, low_24_bits(row.y * 32768.0));
    put_24(r.data() + 6, low_24_bits(row.z * 32768.0));
    // A pressure of 12.5 gives 12500, 0x0030D4, stored as D4 30 00; kNoPressure gives 999000.
    put_24(r.data() + 9, low_24_bits(row.pressure * 1000.0));
    return r;
}

CapConversion convert_text_to_cap(const std::filesystem::path& input,
                                  const std::function<void(const std::string&)>& console,
                                  const std::function<void(std::uint64_t, std::uint64_t)>& progress) {
    const auto say = [&](const std::string& line) {
        if (console) console(line);
    };
    CapConversion result;
    const std::filesystem::path folder = input.parent_path();
    result.intermediate = folder / kIntermediatePressureFile;
    result.cap = std::filesystem::path(input.string() + ".cap");

    // ---- Stage 1: every pressure reading held forward to the next ----
    {
        LineReader in(input);
        if (!in.opened()) {
            result.error = in.error();
            return result;
        }
        // Progress is reported with a step of 4 << 20 bytes of input.
        if (progress) in.report_progress(4u << 20, progress);
        BlockWriter out(result.intermediate);
        if (!out.ok()) {
            result.error = out.error();
            return result;
        }
        say("Save to: " + result.intermediate.string());
        // The rows since the last reading are written at once, but count
        // only once the next reading ends their block: the rows after the
        // last reading are taken back at the end.
        std::uint64_t committed_bytes = 0, pending = 0, samples = 0;
        bool have_first = false;
        double held = kNoPressure;
        std::string_view line;
        bool cut = false;
        std::string text;
        while (in.next_line(line, cut)) {
            const std::optional<CapRow> row = cut ? std::nullopt : parse_cap_input_line(line);
            if (!row) {
                if (!without_line_end(line).empty()) ++result.unreadable_lines;
                continue;
            }
            // A row without a reading repeats the held pressure; the very first row always starts
            // a block, holding kNoPressure when it has no reading.
            if (have_first && row->pressure == kNoPressure) {
                out.put(intermediate_line({row->x, row->y, row->z, held}));
                ++pending;
                continue;
            }
            if (have_first) {
                // A reading: the block before it is complete.
                committed_bytes = out.size();
                result.lines += pending;
                // Only readings after the first are counted, so a console line follows every
                // 20001st of them.
                if (++samples % kSamplesPerReport == 0) say("Lines total " + std::to_string(result.lines));
            }
            have_first = true;
            held = row->pressure;
            out.put(intermediate_line(*row));
            pending = 1;
        }
        if (!in.error().empty()) {
            result.error = in.error();
            out.discard();
            return result;
        }
        // Cutting back to committed_bytes drops the rows after the last reading, which were never
        // counted in result.lines.
        if (!out.take_back_to(committed_bytes) || !out.commit()) {
            result.error = out.error().empty() ? "The intermediate file could not be completed." : out.error();
            return result;
        }
        // Only whole blocks are packed: 1234 lines become 1200, that is 30 blocks; up to 39 lines
        // past them stay in the intermediate file but are not read.
        result.lines -= result.lines % kRecordsPerBlock;
        say("Total lines written " + std::to_string(result.lines));
    }

    // ---- Stage 2: 40 intermediate lines per 512-byte block ----
    LineReader in(result.intermediate);
    if (!in.opened()) {
        result.error = in.error();
        return result;
    }
    BlockWriter out(result.cap);
    if (!out.ok()) {
        result.error = out.error();
        return result;
    }
    const std::uint64_t blocks = result.lines / kRecordsPerBlock;
    std::uint64_t number = 0;
    std::uint8_t block[kBlockBytes];
    for (std::uint64_t b = 0; b < blocks; ++b) {
        // Zeroing leaves the 32 bytes after the 480 bytes of 40 records zero, as well as the
        // unused records of a short block.
        std::fill(std::begin(block), std::end(block), std::uint8_t{0});
        int records = 0;
        std::string_view line;
        bool cut = false;
        for (; records < kRecordsPerBlock && in.next_line(line, cut); ++records) {
            // An intermediate line that is cut or no longer parses becomes a default row: zero
            // accelerations and kNoPressure.
            const CapRow row = cut ? CapRow{} : parse_cap_input_line(line).value_or(CapRow{});
            const auto record = cap_record(row);
            std::copy(record.begin(), record.end(), block + records * kRecordBytes);
            if (++number <= kLinesShown) {
                std::string shown = std::to_string(number);
                for (int axis = 0; axis < 3; ++axis) {
                    const double value = axis == 0 ? row.x : axis == 1 ? row.y : row.z;
                    const std::uint8_t* p = record.data() + 3 * axis;
                    // Each of the first 200 records shows its value beside the bytes decoded back
                    // as unsigned 24 bits times 1/32768, so a negative value appears as its
                    // unsigned reading, -0.5 as 511.5.
                    const std::uint32_t back = p[0] | (p[1] << 8) | (std::uint32_t(p[2]) << 16);
                    shown += " " + std::to_string(value) + " " + std::to_string(back * 3.0517578125e-05);
                }
                say(shown);
            }
        }
        // No empty block is written when the intermediate file ends on a block boundary.
        if (records == 0) break;
        out.put(std::string_view(reinterpret_cast<const char*>(block), kBlockBytes));
        if (records < kRecordsPerBlock) break;  // the intermediate file ended inside the block
    }
    if (!in.error().empty()) {
        result.error = in.error();
        out.discard();
        return result;
    }
    // written is true only when the output commits.
    result.written = out.commit();
    if (!result.written) result.error = out.error();
    return result;
}

}  // namespace zark
