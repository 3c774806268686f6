// The entry of the serial fuzzer and of its corpus test: whatever bytes a
// logger's serial line brings, the line assembler gives the same lines fed
// whole or in pieces (none longer than its limit, none holding a line end),
// and a line the decoder takes decodes again to the same sample when its
// fields are written back as upper-case hexadecimal.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "format_entries.h"
#include "links/serial_lines.h"

namespace zark::fuzzing {

inline std::vector<std::string> assembled_lines(std::string_view bytes, std::size_t piece) {
    LineAssembler a;
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        a.feed(bytes.substr(at, piece));
        while (a.next_line(line)) lines.push_back(line);
    }
    return lines;
}

// The line with its fields written back in upper case (the status digit and
// every field of the format, each in the byte order it is read in).
inline std::string rewritten_line(std::string_view line, bool brevanta) {
    const int fields = brevanta ? 12 : 6;
    std::string out(1, "0123456789ABCDEF"[live_hex_digit(line[0])]);
    for (int k = 0; k < fields; ++k) {
        char text[8];
        std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(static_cast<std::uint16_t>(live_field_big_endian(line, k))));
        out += text;
    }
    return out;
}

inline RoundTrip run_serial(std::span<const std::uint8_t> data) {
    RoundTrip r;
    const auto fail = [&r](std::string what) {
        r.same = false;
        r.what = std::move(what);
        return r;
    };
    const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
    const std::vector<std::string> whole = assembled_lines(bytes, bytes.size() + 1);
    const std::size_t piece = data.empty() ? 1 : 1 + data[0] % 29;
    if (assembled_lines(bytes, piece) != whole) return fail("lines differ when fed in pieces");
    for (const std::string& line : whole) {
        if (line.size() > LineAssembler::kMaxLine) return fail("a line over the limit");
        if (line.find('\n') != std::string::npos) return fail("a line holding a line end");
        for (bool brevanta : {false, true}) {
            const auto s = decode_live_line(line, brevanta);
            if (!s) continue;
            r.accepted = true;
            const std::size_t need = brevanta ? kLiveLineBrevanta : kLiveLineStandard;
            for (std::size_t i = 0; i < need; ++i)
                if (live_hex_digit(line[i]) < 0) return fail("a line with a non-hex digit taken");
            for (int k = 0; k < 3; ++k)
                if (!(std::fabs(s->acc[static_cast<std::size_t>(k)]) <= 2048 * 0.012) ||
                    !(std::fabs(s->mag[static_cast<std::size_t>(k)]) <= 32768 / 980.0))
                    return fail("a value outside the field's range");
            const auto again = decode_live_line(rewritten_line(line, brevanta), brevanta);
            if (!again || again->status != s->status || again->acc != s->acc || again->mag != s->mag)
                return fail("the line written back decodes differently");
        }
    }
    return r;
}

}  // namespace zark::fuzzing
