// The live serial line of a logger: one text line per sample, a status digit
// and fields of four hexadecimal characters, assembled from the bytes as they
// arrive and decoded into acceleration (g) and magnetic field.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zark {

// Value of one hexadecimal digit ("0" to "9", "A" to "F", "a" to "f"), or -1.
int live_hex_digit(char c);

// Field k (characters 4k + 1 to 4k + 4) as a 16-bit two's-complement number:
// big-endian (c0 c1 c2 c3), or with the byte pairs swapped (c2 c3 the high
// byte, c0 c1 the low byte). The caller has checked the characters.
std::int16_t live_field_big_endian(std::string_view line, int k);
std::int16_t live_field_swapped(std::string_view line, int k);

// Characters a line needs: the status digit and 6 fields, or 12 fields in the
// long ("Brevanta") format; all of them hexadecimal.
constexpr std::size_t kLiveLineStandard = 25;
constexpr std::size_t kLiveLineBrevanta = 49;

struct LiveSample {
    int status = 0;                   // the status digit
    std::array<double, 3> acc{};      // X, Y, Z in g, before the axis corrections
    std::array<double, 3> mag{};      // X, Y, Z
    bool acc_corrected = true;        // the axis corrections apply (standard format)
};

// The sample of one line, or nothing when the line is too short or one of
// its first 25 (49) characters is not a hexadecimal digit.
std::optional<LiveSample> decode_live_line(std::string_view line, bool brevanta);

// Joins the bytes read from the line into whole lines, whatever pieces they
// arrive in. A line longer than kMaxLine is not a sample line: it is dropped
// up to its line end, so garbage without line ends never grows the buffer.
class LineAssembler {
public:
    static constexpr std::size_t kMaxLine = 1024;

    void feed(std::string_view bytes);
    // The next whole line without its line end ("\n", a "\r" before it
    // removed); false when no whole line waits.
    bool next_line(std::string& line);
    // Bytes of the line begun and not yet ended.
    std::size_t pending() const { return buffer_.size() - start_; }
    // Whole lines waiting.
    bool line_waiting() const { return buffer_.find('\n', start_) != std::string::npos; }
    std::uint64_t dropped_lines() const { return dropped_; }
    void clear();

private:
    void compact();
    std::string buffer_;
    std::size_t start_ = 0;       // first byte not yet handed out
    bool skipping_ = false;       // inside an over-long line, until its end
    std::uint64_t dropped_ = 0;
};

}  // namespace zark
