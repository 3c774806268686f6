// Reading a text file line by line with bounded memory, for the file tools
// that stream files of any size: the file is opened through the one
// regular-file helper and read in large blocks; a line longer than the most a
// piece may hold comes in several pieces.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/binary_io.h"

namespace zark {

class LineReader {
public:
    // The most one piece of a line holds; a longer line continues in the next piece.
    static constexpr std::size_t kLongestPiece = 16u << 20;

    explicit LineReader(const std::filesystem::path& path, std::size_t block = 1u << 20);

    // False when the file could not be opened; error() says why.
    bool opened() const { return static_cast<bool>(file_); }
    // Why the file could not be opened or read further (empty while all is well).
    const std::string& error() const { return error_; }

    // The next piece: a whole line with its line feed (the last line of a file
    // may lack one), or a part of a longer line. `ends_line` is false for a
    // piece that the next piece continues. False at the end of the file or
    // after a read error.
    bool next(std::string_view& piece, bool& ends_line);
    // The next whole line, as next() but a line longer than kLongestPiece is
    // returned cut (with `cut` set) and its rest skipped.
    bool next_line(std::string_view& line, bool& cut);

    // Bytes handed out so far, and the file's size.
    std::uint64_t consumed() const { return consumed_; }
    std::uint64_t size() const { return file_.size; }
    // Calls `report(consumed, size)` whenever another `step` bytes have been handed out.
    void report_progress(std::uint64_t step, std::function<void(std::uint64_t, std::uint64_t)> report) {
        progress_step_ = step;
        progress_ = std::move(report);
    }

private:
    bool fill();

    RegularFile file_;
    std::string error_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0, end_ = 0;
    bool at_end_ = false;
    std::uint64_t consumed_ = 0;
    std::string cut_line_;
    std::uint64_t progress_step_ = 0, progress_at_ = 0;
    std::function<void(std::uint64_t, std::uint64_t)> progress_;
};

// An output written in large blocks through an AtomicFile: nothing lies under
// the target's name until commit() succeeds.
class BlockWriter {
public:
    explicit BlockWriter(const std::filesystem::path& target, std::size_t block = 1u << 20);
    bool ok() const { return file_.ok(); }
    const std::string& error() const { return file_.error(); }
    void put(std::string_view bytes) {
        buffer_.append(bytes);
        if (buffer_.size() >= block_) flush();
    }
    void put(char c) {
        buffer_.push_back(c);
        if (buffer_.size() >= block_) flush();
    }
    bool flush();
    // Every byte put so far completes the file under its name.
    bool commit();
    void discard() { file_.discard(); }
    // Bytes put so far.
    std::uint64_t size() const { return flushed_ + buffer_.size(); }
    // Everything put after the first `size` bytes is taken back, bytes
    // already flushed included. The last step before commit(): nothing may be
    // put after it.
    bool take_back_to(std::uint64_t size);

private:
    AtomicFile file_;
    std::size_t block_;
    std::string buffer_;
    std::uint64_t flushed_ = 0;
};

// The line without its line end: a trailing line feed and, before it, a
// carriage return.
std::string_view without_line_end(std::string_view line);

}  // namespace zark
