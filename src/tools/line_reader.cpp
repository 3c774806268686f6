#include "tools/line_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace zark {

LineReader::LineReader(const std::filesystem::path& path, std::size_t block)
    : file_(path, kAnyFileSize), buffer_(std::min(std::max<std::size_t>(block, 4096), kLongestPiece)) {
    if (!file_) error_ = file_.error;
}

bool LineReader::fill() {
    if (at_end_ || !file_) return false;
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (end_ == buffer_.size()) {
        // A line longer than the buffer: it grows up to the longest piece.
        if (buffer_.size() >= kLongestPiece) return false;
        buffer_.resize(std::min(buffer_.size() * 2, kLongestPiece));
    }
    for (;;) {
        const ssize_t n = ::read(file_.descriptor(), buffer_.data() + end_, buffer_.size() - end_);
        if (n > 0) {
            end_ += static_cast<std::size_t>(n);
            return true;
        }
        if (n == 0) {
            at_end_ = true;
            return false;
        }
        if (errno == EINTR) continue;
        error_ = "The file could not be read to its end (" + std::string(std::strerror(errno)) + ").";
        at_end_ = true;
        return false;
    }
}

bool LineReader::next(std::string_view& piece, bool& ends_line) {
    if (progress_ && consumed_ - progress_at_ >= progress_step_) {
        progress_at_ = consumed_;
        progress_(consumed_, file_.size);
    }
    for (;;) {
        const char* start = buffer_.data() + begin_;
        const std::size_t held = end_ - begin_;
        if (const void* lf = std::memchr(start, '\n', std::min(held, kLongestPiece))) {
            const std::size_t n = static_cast<std::size_t>(static_cast<const char*>(lf) - start) + 1;
            piece = {start, n};
            ends_line = true;
            begin_ += n;
            consumed_ += n;
            return true;
        }
        if (held >= kLongestPiece) {
            // A very long line: handed out in pieces. A carriage return at the
            // piece's end stays with the next piece, so that a reader that
            // strips the line's end sees it beside its line feed.
            std::size_t n = kLongestPiece;
            if (start[n - 1] == '\r') --n;
            piece = {start, n};
            ends_line = false;
            begin_ += n;
            consumed_ += n;
            return true;
        }
        if (!fill()) {
            if (end_ == begin_) return false;
            piece = {buffer_.data() + begin_, end_ - begin_};
            ends_line = true;
            consumed_ += piece.size();
            begin_ = end_;
            return true;
        }
    }
}

bool LineReader::next_line(std::string_view& line, bool& cut) {
    bool ends = false;
    if (!next(line, ends)) return false;
    cut = !ends;
    if (!cut) return true;
    // Reading the rest of the line moves the buffer: the piece kept is a copy.
    cut_line_.assign(line);
    std::string_view rest;
    while (!ends && next(rest, ends)) {
    }
    line = cut_line_;
    return true;
}

BlockWriter::BlockWriter(const std::filesystem::path& target, std::size_t block) : file_(target), block_(block) {
    buffer_.reserve(block_ + 4096);
}

bool BlockWriter::flush() {
    if (buffer_.empty()) return file_.ok();
    const bool done = file_.write(buffer_);
    flushed_ += buffer_.size();
    buffer_.clear();
    return done;
}

bool BlockWriter::take_back_to(std::uint64_t size) {
    if (size >= this->size()) return true;
    if (size >= flushed_) {
        buffer_.resize(static_cast<std::size_t>(size - flushed_));
        return true;
    }
    // Part of it is in the temporary file already: the file is cut there and
    // written on from its end.
    buffer_.clear();
    if (!file_.ok() || ::truncate(file_.temporary().c_str(), static_cast<off_t>(size)) != 0) return false;
    flushed_ = size;
    return true;
}

bool BlockWriter::commit() {
    if (!flush()) {
        file_.discard();
        return false;
    }
    return file_.commit();
}

std::string_view without_line_end(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

}  // namespace zark
