/*
 * Implements the merge, delimiter conversion and cut text tools. Merge and cut stream each input
 * through LineReader in pieces and write them with BlockWriter. When a piece closes a line that
 * lacks a line end, end_last_line adds one matching the ends seen earlier. The conversion reads
 * raw 1 MiB blocks, rewrites one byte value as another and writes the result through an
 * AtomicFile. Each output is finished by commit, and discard is called on outputs left behind when
 * an input fails.
 */
#include "tools/text_tools.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "core/binary_io.h"
#include "core/text_number.h"
#include "tools/line_reader.h"

namespace zark {
namespace {

// The line end of a last line that has none: that of the file's earlier lines.
void end_last_line(BlockWriter& out, std::string_view piece, bool crlf_seen) {
    // A piece already ending in '\n' keeps its own end, and a lone '\r' is completed to "\r\n".
    // Any other piece gets "\r\n" when an earlier piece ended so, else "\n".
    if (!piece.empty() && piece.back() == '\n') return;
    if (!piece.empty() && piece.back() == '\r') out.put('\n');
    else out.put(crlf_seen ? "\r\n" : "\n");
}

bool ends_crlf(std::string_view piece) { return piece.size() >= 2 && piece.substr(piece.size() - 2) == "\r\n"; }

}  // namespace

std::string path_without_last(const std::filesystem::path& file, std::size_t characters) {
    const std::string whole = file.string();
    const std::string name = file.filename().string();
    // Example with 4: "/d/a.csv" gives "/d/a", while "/d/abc" stays whole because its name has
    // only three characters.
    if (name.size() <= characters) return whole;
    return whole.substr(0, whole.size() - characters);
}

std::filesystem::path merged_text_name(const std::filesystem::path& first) {
    const std::string whole = first.string();
    // Only the path's last character is tested: /d/x.csv gives /d/x_merged_1.csv, and anything not
    // ending in v gets .txt.
    const bool csv = !whole.empty() && whole.back() == 'v';
    return path_without_last(first, 4) + (csv ? "_merged_1.csv" : "_merged_1.txt");
}

TextToolOutcome merge_text_files(std::span<const std::filesystem::path> inputs, const std::filesystem::path& output,
                                 bool omit_headers, const std::function<void(std::size_t, std::size_t)>& progress) {
    TextToolOutcome outcome;
    BlockWriter out(output);
    if (!out.ok()) {
        outcome.error = out.error();
        return outcome;
    }
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (progress) progress(i + 1, inputs.size());
        LineReader in(inputs[i]);
        if (!in.opened()) {
            outcome.unreadable.push_back(inputs[i]);
            continue;
        }
        std::string_view piece;
        // `skipping` is set only for the second and later inputs when headers are omitted. It is
        // cleared once the first line has ended, so one line is dropped per such input; `crlf`
        // starts afresh for each input.
        bool ends = false, crlf = false, first_line = true, skipping = omit_headers && i > 0;
        while (in.next(piece, ends)) {
            crlf = crlf || ends_crlf(piece);
            if (!skipping) {
                out.put(piece);
                if (ends) {
                    end_last_line(out, piece, crlf);
                    // Only lines actually written are counted, so skipped headers are not.
                    ++outcome.lines;
                }
            }
            if (ends && first_line) {
                first_line = false;
                skipping = false;
            }
        }
        // When a read fails partway, the lines already read stay in the output while the input is
        // still listed as unreadable.
        if (!in.error().empty()) outcome.unreadable.push_back(inputs[i]);
    }
    outcome.written = out.commit();
    if (!outcome.written) outcome.error = out.error();
    return outcome;
}

std::filesystem::path converted_name(const std::filesystem::path& input, DelimiterConversion how) {
    const std::string ext = how == DelimiterConversion::comma_to_tab ? "txt" : "csv";
    const std::string name = input.filename().string();
    // Example: "a.txt" for tab to comma gives "a.csv", while the name "ab" becomes "ab.csv".
    if (name.size() <= 3) return std::filesystem::path(input.string() + "." + ext);
    return std::filesystem::path(path_without_last(input, 3) + ext);
}

TextToolOutcome convert_delimiters(const std::filesystem::path& input, const std::filesystem::path& output,
                                   DelimiterConversion how) {
    TextToolOutcome outcome;
    RegularFile in(input, kAnyFileSize);
    if (!in) {
        outcome.error = in.error;
        return outcome;
    }
    // Tab to comma is the default, and the two ifs set the other choices.
    char from = '\t', to = ',';
    if (how == DelimiterConversion::comma_to_tab) from = ',', to = '\t';
    if (how == DelimiterConversion::semicolon_to_comma) from = ';', to = ',';
    AtomicFile out(output);
    // Whole 512-byte blocks at a time (2048 of them per read), the last one shorter.
    std::vector<char> block(512u * 2048u);
    for (;;) {
        const ssize_t n = ::read(in.descriptor(), block.data(), block.size());
        // An interrupted read is retried; any other error discards the partial output.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            outcome.error = "The file could not be read to its end (" + std::string(std::strerror(errno)) + ").";
            out.discard();
            return outcome;
        }
        if (n == 0) break;
        // Every byte equal to `from` is replaced, wherever it stands in the line.
        std::replace(block.begin(), block.begin() + n, from, to);
        // A failed write ends the loop, and the outcome then comes from commit.
        if (!out.write({reinterpret_cast<const std::uint8_t*>(block.data()), static_cast<std::size_t>(n)})) break;
    }
    outcome.written = out.commit();
    if (!outcome.written) outcome.error = out.error();
    return outcome;
}

CutNames cut_names(const std::filesystem::path& input, bool csv) {
    const std::string stem = path_without_last(input, 4);
    return {stem + (csv ? "_cut.csv" : "_cut.txt"), stem + (csv ? "_cut2.csv" : "_cut2.txt")};
}

std::int64_t cut_line_from_text(const std::string& text) {
    const auto value = parse_integer(text);
    // Text that parse_integer rejects gives 5, and a negative number gives 0.
    if (!value) return 5;
    return std::max<std::int64_t>(*value, 0);
}

TextToolOutcome cut_text_file(const std::filesystem::path& input, std::int64_t line, const CutNames& names,
                              const std::function<void(const std::string&)>& console,
                              const std::function<void(std::uint64_t, std::uint64_t)>& progress) {
    TextToolOutcome outcome;
    LineReader in(input);
    if (progress) in.report_progress(4u << 20, progress);
    if (!in.opened()) {
        outcome.error = in.error();
        return outcome;
    }
    BlockWriter first(names.first), second(names.second);
    if (!first.ok() || !second.ok()) {
        outcome.error = first.ok() ? second.error() : first.error();
        return outcome;
    }
    std::string_view piece;
    bool ends = false, crlf = false;
    std::int64_t number = 0;  // 0: the header
    while (in.next(piece, ends)) {
        crlf = crlf || ends_crlf(piece);
        if (number == 0) {
            first.put(piece), second.put(piece);
            if (ends) end_last_line(first, piece, crlf), end_last_line(second, piece, crlf);
        } else {
            BlockWriter& out = number <= line ? first : second;
            out.put(piece);
            if (ends) {
                end_last_line(out, piece, crlf);
                ++(number <= line ? outcome.lines : outcome.second_lines);
            }
        }
        if (ends) {
            ++number;
            // `number` counts the header too, so the first message comes after 999,999 data lines.
            if (number % 1000000 == 0 && console) console("Currently processing line --> " + std::to_string(number));
        }
    }
    if (!in.error().empty()) {
        outcome.error = in.error();
        first.discard(), second.discard();
        return outcome;
    }
    // The second output is committed only once the first has been, and it is discarded when either
    // commit fails. The error reported is that of the output that failed.
    const bool one = first.commit();
    const bool two = one && second.commit();
    if (!two) second.discard();
    outcome.written = one && two;
    if (!outcome.written) outcome.error = one ? second.error() : first.error();
    return outcome;
}

}  // namespace zark
