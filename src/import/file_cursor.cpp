/*
 * Implements the opening, seeking and refilling of FileCursor. open wraps a checked regular file's
 * descriptor in an unbuffered stdio stream, so the cursor's own buffer does all the batching. seek
 * stays inside the buffered window without I/O when it can, and otherwise moves the stream and
 * empties the buffer. take_slow slides the unread bytes to the front and reads until n bytes are
 * held.
 */
#include "import/file_cursor.h"

#include <cstring>

#include "core/binary_io.h"
#include <system_error>

namespace zark {

bool FileCursor::open(const std::filesystem::path& path, std::size_t buffer_bytes) {
    close();
    // The common regular-file check: a folder, a pipe or a device is refused
    // without blocking, and its reason kept for the caller's message.
    RegularFile file(path, kAnyFileSize);
    error_ = file.error;
    if (!file) return false;
    file_ = ::fdopen(file.descriptor(), "rb");
    if (!file_) return false;
    file.release();
    // Stdio buffering is off, so the bytes pass through the cursor's buffer alone.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    size_ = static_cast<std::int64_t>(file.size);
    // The buffer is never smaller than 4096 bytes, whatever the caller asks.
    buffer_.assign(buffer_bytes < 4096 ? 4096 : buffer_bytes, 0);
    pos_ = end_ = 0;
    buffer_offset_ = 0;
    return true;
}

void FileCursor::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    pos_ = end_ = 0;
    buffer_offset_ = 0;
    size_ = 0;
}

bool FileCursor::seek(std::int64_t offset) {
    if (!file_ || offset < 0 || offset > size_) return false;
    // An offset equal to the end of the buffered bytes still counts as inside; the next take then
    // refills. Example: buffer_offset_ 8192 and end_ 4096, so seek(12288) sets pos_ to 4096.
    if (offset >= buffer_offset_ && offset <= buffer_offset_ + static_cast<std::int64_t>(end_)) {
        pos_ = static_cast<std::size_t>(offset - buffer_offset_);
        return true;
    }
    if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) return false;
    buffer_offset_ = offset;
    pos_ = end_ = 0;
    return true;
}

const std::uint8_t* FileCursor::take_slow(std::size_t n) {
    if (!file_ || n > buffer_.size()) return nullptr;
    // Keep the unread bytes, refill behind them.
    const std::size_t left = end_ - pos_;
    if (left > 0 && pos_ > 0) std::memmove(buffer_.data(), buffer_.data() + pos_, left);
    buffer_offset_ += static_cast<std::int64_t>(pos_);
    pos_ = 0;
    end_ = left;
    // The stream is put just past the kept bytes, so the refill goes on exactly where the buffered
    // data ends.
    if (std::fseek(file_, static_cast<long>(buffer_offset_ + static_cast<std::int64_t>(end_)), SEEK_SET) != 0)
        return nullptr;
    while (end_ < n) {
        const std::size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
        if (got == 0) break;
        end_ += got;
    }
    // When the file ends first, the partial bytes stay buffered and the caller gets nullptr.
    if (end_ < n) return nullptr;
    const std::uint8_t* p = buffer_.data();
    pos_ = n;
    return p;
}

}  // namespace zark
