/*
 * Turns the logger's live serial bytes into samples. LineAssembler holds the bytes in one string
 * with a start index: feed appends them and drops an unfinished line once it grows past kMaxLine,
 * and next_line hands out each complete line, compacting the buffer when none is left.
 * decode_live_line checks that all the characters a line needs are hex digits, then reads its
 * four-character fields as signed 16-bit numbers and scales them.
 */
#include "links/serial_lines.h"

#include <algorithm>

namespace zark {

int live_hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

namespace {

// Two hex characters, the first as the high nibble: "7F" gives 7 × 16 + 15 = 127.
int byte_at(std::string_view line, std::size_t at) {
    return live_hex_digit(line[at]) * 16 + live_hex_digit(line[at + 1]);
}

std::int16_t signed16(int value) {
    return static_cast<std::int16_t>(value >= 32768 ? value - 65536 : value);
}

}  // namespace

std::int16_t live_field_big_endian(std::string_view line, int k) {
    // Character 0 is the status digit, so field k starts at 4k + 1; the last standard field (k =
    // 5) ends at character 24 and the last long one (k = 11) at 48, hence 25 and 49.
    const std::size_t at = 4 * static_cast<std::size_t>(k) + 1;
    return signed16(byte_at(line, at) * 256 + byte_at(line, at + 2));
}

std::int16_t live_field_swapped(std::string_view line, int k) {
    const std::size_t at = 4 * static_cast<std::size_t>(k) + 1;
    // For "3412" the high byte is 0x12 and the low 0x34, giving 0x1234 = 4660.
    return signed16(byte_at(line, at + 2) * 256 + byte_at(line, at));
}

std::optional<LiveSample> decode_live_line(std::string_view line, bool brevanta) {
    const std::size_t need = brevanta ? kLiveLineBrevanta : kLiveLineStandard;
    if (line.size() < need) return std::nullopt;
    for (std::size_t i = 0; i < need; ++i)
        if (live_hex_digit(line[i]) < 0) return std::nullopt;
    LiveSample s;
    s.status = live_hex_digit(line[0]);
    // Acceleration: counts of 1/16, 0.012 g each (the division truncates toward zero).
    for (int k = 0; k < 3; ++k) s.acc[static_cast<std::size_t>(k)] = (live_field_swapped(line, k) / 16) * 0.012;
    s.mag[0] = live_field_big_endian(line, 3) / 1100.0;
    s.mag[2] = live_field_big_endian(line, 4) / 980.0;
    s.mag[1] = live_field_big_endian(line, 5) / 1100.0;
    // The long format overwrites both vectors just read from fields 0 to 5 with fields 6 to 11:
    // 16384 counts give 1 g.
    if (brevanta) {
        for (int k = 0; k < 3; ++k) {
            s.acc[static_cast<std::size_t>(k)] = live_field_big_endian(line, 6 + k) / 16384.0;
            s.mag[static_cast<std::size_t>(k)] = live_field_big_endian(line, 9 + k) / 1638.4;
        }
        s.acc_corrected = false;
    }
    return s;
}

void LineAssembler::feed(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        // With no line end in this piece, the whole piece is discarded and skipping carries over
        // to the next feed.
        if (skipping_) {
            const std::size_t end = bytes.find('\n', at);
            if (end == std::string_view::npos) return;
            skipping_ = false;
            at = end + 1;
            continue;
        }
        const std::size_t end = bytes.find('\n', at);
        const std::size_t stop = end == std::string_view::npos ? bytes.size() : end + 1;
        buffer_.append(bytes.substr(at, stop - at));
        at = stop;
        // The line begun so far: too long to be a sample, it is dropped to its end.
        const std::size_t last_end = buffer_.rfind('\n');
        // Only the unfinished line is measured: it starts after the last line end, but never
        // before start_. A complete line just appended leaves nothing open, so it is checked in
        // next_line instead.
        const std::size_t open_from = last_end == std::string::npos ? start_ : std::max(start_, last_end + 1);
        if (buffer_.size() - open_from > kMaxLine) {
            buffer_.resize(open_from);
            skipping_ = true;
            ++dropped_;
        }
    }
}

bool LineAssembler::next_line(std::string& line) {
    for (;;) {
        const std::size_t end = buffer_.find('\n', start_);
        if (end == std::string::npos) {
            compact();
            return false;
        }
        std::size_t stop = end;
        if (stop > start_ && buffer_[stop - 1] == '\r') --stop;
        const std::size_t length = stop - start_;
        const std::size_t from = start_;
        // start_ moves past the line before the length check, so an over-long line is skipped
        // rather than returned again.
        start_ = end + 1;
        if (length > kMaxLine) {  // a complete line fed in one piece
            ++dropped_;
            continue;
        }
        line.assign(buffer_, from, length);
        return true;
    }
}

void LineAssembler::compact() {
    if (start_ == 0) return;
    buffer_.erase(0, start_);
    start_ = 0;
}

// dropped_ is kept, so its count runs across clears.
void LineAssembler::clear() {
    buffer_.clear();
    start_ = 0;
    skipping_ = false;
}

}  // namespace zark
