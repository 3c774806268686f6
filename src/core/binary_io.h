// Little-endian binary reading and writing with bounds checks. A read past the
// end fails (and every read after it): callers check ok() before they use what
// they read, so a truncated file never yields half a record.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <type_traits>
#include <vector>

namespace zark {

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }
    std::size_t position() const { return pos_; }
    std::size_t size() const { return bytes_.size(); }
    std::size_t remaining() const { return ok_ ? bytes_.size() - pos_ : 0; }
    bool has(std::size_t n) const { return ok_ && n <= bytes_.size() - pos_; }

    bool seek(std::size_t pos) {
        if (pos > bytes_.size()) return ok_ = false;
        pos_ = pos;
        return ok_;
    }
    bool skip(std::size_t n) { return has(n) ? (pos_ += n, true) : (ok_ = false); }

    std::uint8_t u8() { return get<std::uint8_t>(); }
    std::int8_t i8() { return get<std::int8_t>(); }
    std::uint16_t u16() { return get<std::uint16_t>(); }
    std::int16_t i16() { return get<std::int16_t>(); }
    std::uint32_t u32() { return get<std::uint32_t>(); }
    std::int32_t i32() { return get<std::int32_t>(); }
    std::int64_t i64() { return get<std::int64_t>(); }
    float f32() { return get<float>(); }
    double f64() { return get<double>(); }
    // Unsigned 24-bit little-endian value.
    std::uint32_t u24() {
        if (!has(3)) return fail<std::uint32_t>();
        const std::uint32_t v = bytes_[pos_] | (bytes_[pos_ + 1] << 8) | (std::uint32_t(bytes_[pos_ + 2]) << 16);
        pos_ += 3;
        return v;
    }
    std::uint16_t u16_be() {
        if (!has(2)) return fail<std::uint16_t>();
        const std::uint16_t v = std::uint16_t((bytes_[pos_] << 8) | bytes_[pos_ + 1]);
        pos_ += 2;
        return v;
    }
    std::string text(std::size_t n) {
        if (!has(n)) return fail<std::string>();
        std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
        pos_ += n;
        return s;
    }
    std::span<const std::uint8_t> bytes(std::size_t n) {
        if (!has(n)) return fail<std::span<const std::uint8_t>>();
        auto s = bytes_.subspan(pos_, n);
        pos_ += n;
        return s;
    }

private:
    template <typename T>
    T fail() {
        ok_ = false;
        return T{};
    }
    template <typename T>
    T get() {
        static_assert(std::is_trivially_copyable_v<T>);
        if (!has(sizeof(T))) return fail<T>();
        T v;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&v, bytes_.data() + pos_, sizeof(T));
        } else {
            std::uint8_t tmp[sizeof(T)];
            for (std::size_t k = 0; k < sizeof(T); ++k) tmp[k] = bytes_[pos_ + sizeof(T) - 1 - k];
            std::memcpy(&v, tmp, sizeof(T));
        }
        pos_ += sizeof(T);
        return v;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

class ByteWriter {
public:
    const std::vector<std::uint8_t>& bytes() const { return out_; }
    std::vector<std::uint8_t>& bytes() { return out_; }

    template <typename T>
    ByteWriter& put(T v) {
        static_assert(std::is_trivially_copyable_v<T>);
        std::uint8_t tmp[sizeof(T)];
        std::memcpy(tmp, &v, sizeof(T));
        if constexpr (std::endian::native != std::endian::little) std::reverse(tmp, tmp + sizeof(T));
        out_.insert(out_.end(), tmp, tmp + sizeof(T));
        return *this;
    }
    ByteWriter& u8(std::uint8_t v) { return put(v); }
    ByteWriter& i16(std::int16_t v) { return put(v); }
    ByteWriter& u16(std::uint16_t v) { return put(v); }
    ByteWriter& i32(std::int32_t v) { return put(v); }
    ByteWriter& u32(std::uint32_t v) { return put(v); }
    ByteWriter& i64(std::int64_t v) { return put(v); }
    ByteWriter& f32(float v) { return put(v); }
    ByteWriter& f64(double v) { return put(v); }
    ByteWriter& i16_be(std::int16_t v) {
        const auto u = static_cast<std::uint16_t>(v);
        out_.push_back(std::uint8_t(u >> 8));
        out_.push_back(std::uint8_t(u & 0xff));
        return *this;
    }
    ByteWriter& text(std::string_view s) {
        out_.insert(out_.end(), s.begin(), s.end());
        return *this;
    }
    ByteWriter& fill(std::size_t n, std::uint8_t value = 0) {
        out_.insert(out_.end(), n, value);
        return *this;
    }

private:
    std::vector<std::uint8_t> out_;
};

// Whole-file reading for every reader of a file it takes in at once. Only a
// regular file is read, and only when its size (known before anything is
// allocated) is at most `max_bytes`, the most its format can hold: a folder,
// a device, a pipe or a file far larger than its format never costs memory.
enum class FileReadStatus { read, missing, not_a_file, too_large, unreadable };
struct FileBytes {
    FileReadStatus status = FileReadStatus::unreadable;
    std::vector<std::uint8_t> bytes;  // the whole file when status is read
    std::uint64_t size = 0;           // the file's size when it is a regular file
    // Why the file was not read, one sentence that a reader's own message
    // ("... could not be read: <path>") carries on its next line.
    std::string error;
    explicit operator bool() const { return status == FileReadStatus::read; }
};
FileBytes read_file(const std::filesystem::path& path, std::uint64_t max_bytes);
// The first `max_bytes` bytes of a regular file (all of a shorter one), for a
// format whose reader never looks further; `size` is the whole file's.
FileBytes read_file_head(const std::filesystem::path& path, std::uint64_t max_bytes);

// An open regular file for the readers that stream it. The open never waits
// (a pipe or a device would block), and the descriptor is judged by what it
// is: a folder, a pipe or a device is refused, as is a file larger than
// `max_bytes`. `fd` is -1 unless status is read; the file is closed with the
// object unless release() hands the descriptor on.
class RegularFile {
public:
    RegularFile() = default;
    RegularFile(const std::filesystem::path& path, std::uint64_t max_bytes);
    ~RegularFile();
    RegularFile(RegularFile&& o) noexcept;
    RegularFile& operator=(RegularFile&& o) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    explicit operator bool() const { return status == FileReadStatus::read; }
    int descriptor() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

    FileReadStatus status = FileReadStatus::unreadable;
    std::uint64_t size = 0;
    std::string error;  // as FileBytes::error

private:
    int fd_ = -1;
};
// No bound on the size: for the readers that stream with bounded memory.
inline constexpr std::uint64_t kAnyFileSize = ~std::uint64_t{0};

// Writing a file so that nothing is lost and nothing half-written lies under
// its name: the bytes go to a temporary file beside the target, which is
// flushed, synced and renamed over the target only when every byte is written.
// When anything fails the temporary file is removed and an old file of that
// name stays as it was; error() then gives the system's reason.
class AtomicFile {
public:
    explicit AtomicFile(const std::filesystem::path& target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const std::filesystem::path& target() const { return target_; }
    const std::filesystem::path& temporary() const { return temporary_; }

    bool write(std::span<const std::uint8_t> bytes);
    bool write(std::string_view text) {
        return write({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    }
    // A buffered stream over the temporary file for writers that print;
    // nullptr when the file could not be created. Closed by commit().
    std::FILE* stream();
    // Completes the file under its name; false (and no file left but the old
    // one) when any write, the sync or the rename failed.
    bool commit();
    // Gives up: the temporary file is removed, the target untouched.
    void discard();

private:
    void fail(int error_number);
    static ssize_t stream_write(void* cookie, const char* data, std::size_t n);

    std::filesystem::path target_, temporary_;
    int fd_ = -1;
    std::FILE* stream_ = nullptr;
    bool done_ = false;
    std::string error_;
};

// The whole of `bytes` as the file `path`, through an AtomicFile; `error`
// receives the system's reason when it fails.
bool write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string* error = nullptr);
bool write_text_file(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr);

// The message of a file that could not be written: the common first line and
// the system's reason (a read-only folder is not a full disk).
std::string file_creation_error(const std::string& reason);
inline constexpr const char* kFileCreationErrorMessage = "File creation error. Disk full?";

// For tests: after `bytes` more bytes every write of an AtomicFile fails with
// `error_number`, as on a disk that fills; a negative count lifts the limit.
void set_file_write_limit_for_tests(std::int64_t bytes, int error_number);

}  // namespace zark
