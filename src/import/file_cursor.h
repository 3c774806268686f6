// Sequential reading of a recording in large blocks: callers take a few bytes
// at a time without a system call per record. A take past the end of the file
// gives nullptr, so a truncated file can never yield half a record.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace zark {

class FileCursor {
public:
    FileCursor() = default;
    ~FileCursor() { close(); }
    FileCursor(const FileCursor&) = delete;
    FileCursor& operator=(const FileCursor&) = delete;

    bool open(const std::filesystem::path& path, std::size_t buffer_bytes = 4u << 20);
    // Why the last open failed ("It is a folder, not a file." ...); empty when it did not.
    const std::string& open_error() const { return error_; }
    void close();
    bool is_open() const { return file_ != nullptr; }
    std::int64_t size() const { return size_; }
    // Descriptor of the open file for positioned reads (pread) beside the
    // cursor, which they do not move; -1 when closed.
    int descriptor() const { return file_ ? fileno(file_) : -1; }
    // File offset of the next byte a take would return.
    std::int64_t position() const { return buffer_offset_ + static_cast<std::int64_t>(pos_); }
    bool seek(std::int64_t offset);

    // The next n bytes (n at most the buffer size), or nullptr when the file
    // ends first; the pointer stays valid until the next call.
    const std::uint8_t* take(std::size_t n) {
        if (n <= end_ - pos_) {
            const std::uint8_t* p = buffer_.data() + pos_;
            pos_ += n;
            return p;
        }
        return take_slow(n);
    }
    bool skip(std::int64_t n) { return seek(position() + n); }

private:
    const std::uint8_t* take_slow(std::size_t n);

    std::FILE* file_ = nullptr;
    std::vector<std::uint8_t> buffer_;
    std::size_t pos_ = 0, end_ = 0;
    std::int64_t buffer_offset_ = 0;  // file offset of buffer_[0]
    std::int64_t size_ = 0;
    std::string error_;
};

}  // namespace zark
