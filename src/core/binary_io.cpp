/*
 * Reads whole files or their heads into memory and writes files so that a failure leaves any old
 * file of that name as it was. Reading opens through RegularFile, which judges the open descriptor
 * with fstat and refuses before allocating; read_opened then sizes its buffer from that size and
 * fills it through read_up_to. Writing goes through AtomicFile: bytes from write() or the printing
 * stream() reach an exclusively created temporary file beside the target through write_all, and
 * commit() flushes, syncs, closes and renames it over the target, discarding it on any failure.
 * The write limit for tests and the counter behind temporary names are shared by every AtomicFile
 * in the process.
 */
#include "core/binary_io.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zark {

namespace {

// A refusal carries no bytes, only the status, the one-sentence reason and the size where it is
// known (0 otherwise).
FileBytes refused(FileReadStatus status, std::string error, std::uint64_t size = 0) {
    FileBytes r;
    r.status = status;
    r.error = std::move(error);
    r.size = size;
    return r;
}

std::string system_reason(int error_number) { return std::strerror(error_number); }

// Reads up to `n` bytes into `out`; the count read.
std::size_t read_up_to(int fd, std::uint8_t* out, std::size_t n) {
    std::size_t got = 0;
    // read() may return fewer bytes than asked for, so it is repeated; an interrupted call is
    // retried, while end of file or an error stops the loop and the caller compares the count.
    while (got < n) {
        const ssize_t r = ::read(fd, out + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += static_cast<std::size_t>(r);
    }
    return got;
}

FileBytes read_opened(const std::filesystem::path& path, std::uint64_t max_bytes, bool head) {
    // A head read opens with no size bound, so a file larger than `max_bytes` is not refused; it
    // reads min(size, max_bytes) bytes instead, e.g. 4096 of a 10 MB file, with `size` still the
    // 10 MB.
    RegularFile file(path, head ? kAnyFileSize : max_bytes);
    if (!file) return refused(file.status, file.error, file.size);
    FileBytes r;
    r.size = file.size;
    const std::uint64_t wanted = head ? std::min(file.size, max_bytes) : file.size;
    r.bytes.resize(static_cast<std::size_t>(wanted));
    // A file that yields fewer bytes than fstat reported is refused rather than returned short.
    if (read_up_to(file.descriptor(), r.bytes.data(), r.bytes.size()) != r.bytes.size())
        return refused(FileReadStatus::unreadable, "It could not be read to its end.", file.size);
    r.status = FileReadStatus::read;
    return r;
}

// -1 means no limit; otherwise the bytes every AtomicFile may still write before writes fail with
// g_write_limit_error.
std::atomic<std::int64_t> g_write_limit{-1};
std::atomic<int> g_write_limit_error{ENOSPC};

// write() of the whole buffer, or false with errno set; honours the test limit.
bool write_all(int fd, const std::uint8_t* data, std::size_t n) {
    while (n > 0) {
        std::size_t chunk = n;
        std::int64_t left = g_write_limit.load();
        // The chunk is cut to what the limit has left and taken from it before writing: with 10
        // left and 25 to write, 10 are written and the next pass fails with the set error.
        if (left >= 0) {
            if (left == 0) {
                errno = g_write_limit_error.load();
                return false;
            }
            chunk = std::min<std::size_t>(chunk, static_cast<std::size_t>(left));
            g_write_limit.fetch_sub(static_cast<std::int64_t>(chunk));
        }
        const ssize_t w = ::write(fd, data, chunk);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            // A write of nothing is reported as a full disk so that errno always holds a reason.
            if (w == 0) errno = ENOSPC;
            return false;
        }
        data += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// With the process id, gives each temporary name in this process a distinct suffix.
std::atomic<unsigned> g_temporary_counter{0};

}  // namespace

RegularFile::RegularFile(const std::filesystem::path& path, std::uint64_t max_bytes) {
    // Opened without waiting (a pipe or a device would otherwise block here),
    // then judged by what the open descriptor is, so the file checked is the
    // file read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Only a missing file or path component counts as missing; every other failure is
        // unreadable with the system's reason.
        if (errno == ENOENT || errno == ENOTDIR) {
            status = FileReadStatus::missing;
            error = "The file does not exist.";
        } else {
            status = FileReadStatus::unreadable;
            error = "The file cannot be opened (" + system_reason(errno) + ").";
        }
        return;
    }
    fd_ = fd;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        status = FileReadStatus::unreadable;
        error = "The file cannot be opened (" + system_reason(errno) + ").";
    } else if (S_ISDIR(st.st_mode)) {
        status = FileReadStatus::not_a_file;
        error = "It is a folder, not a file.";
    } else if (!S_ISREG(st.st_mode)) {
        status = FileReadStatus::not_a_file;
        error = "It is not a regular file.";
    } else {
        size = static_cast<std::uint64_t>(st.st_size);
        // The size is checked on the open descriptor before any memory is asked for.
        if (size > max_bytes) {
            status = FileReadStatus::too_large;
            error = "It holds " + std::to_string(size) + " bytes; a file of this kind holds at most " +
                    std::to_string(max_bytes) + ".";
        } else {
            // A regular file never blocks; later reads wait as usual.
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            status = FileReadStatus::read;
            return;
        }
    }
    ::close(fd_);
    fd_ = -1;
}

RegularFile::~RegularFile() {
    if (fd_ >= 0) ::close(fd_);
}

// The descriptor is taken with release(), so the moved-from object holds -1 and never closes it.
RegularFile::RegularFile(RegularFile&& o) noexcept
    : status(o.status), size(o.size), error(std::move(o.error)), fd_(o.release()) {}

RegularFile& RegularFile::operator=(RegularFile&& o) noexcept {
    if (this != &o) {
        // The descriptor held before the assignment is closed first, so none is left open.
        if (fd_ >= 0) ::close(fd_);
        status = o.status;
        size = o.size;
        error = std::move(o.error);
        fd_ = o.release();
    }
    return *this;
}

FileBytes read_file(const std::filesystem::path& path, std::uint64_t max_bytes) {
    return read_opened(path, max_bytes, false);
}

FileBytes read_file_head(const std::filesystem::path& path, std::uint64_t max_bytes) {
    return read_opened(path, max_bytes, true);
}

AtomicFile::AtomicFile(const std::filesystem::path& target) : target_(target) {
    // A link is followed: the file it names is the one replaced.
    std::error_code ec;
    if (std::filesystem::is_symlink(target_, ec)) {
        const auto resolved = std::filesystem::weakly_canonical(target_, ec);
        if (!ec) target_ = resolved;
    }
    struct stat old {};
    // stat follows links, so a link to a folder is refused here too.
    const bool has_old = ::stat(target_.c_str(), &old) == 0;
    if (has_old && S_ISDIR(old.st_mode)) {
        error_ = "A folder has that name.";
        return;
    }
    const std::filesystem::path folder = target_.parent_path().empty() ? "." : target_.parent_path();
    // O_EXCL means an existing file is never written into; on EEXIST the next counter value is
    // tried, up to 100 names, and any other error stops at once.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = folder / ("." + target_.filename().string() + ".part-" + std::to_string(::getpid()) + "-" +
                               std::to_string(g_temporary_counter.fetch_add(1)));
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        // errno is kept before clear(), which may change it.
        const int e = errno;
        temporary_.clear();
        fail(e);
        return;
    }
    // The new file keeps the permissions of the one it replaces.
    if (has_old && S_ISREG(old.st_mode)) ::fchmod(fd_, old.st_mode & 07777);
}

AtomicFile::~AtomicFile() {
    // An object neither committed nor discarded removes its temporary file when it goes.
    if (!done_) discard();
}

void AtomicFile::fail(int error_number) {
    // The first failure's reason is kept; later ones do not replace it.
    if (error_.empty()) error_ = system_reason(error_number);
}

bool AtomicFile::write(std::span<const std::uint8_t> bytes) {
    if (!ok() || fd_ < 0 || done_) return false;
    // Bytes already printed to the stream are flushed first so they land before these.
    if (stream_ && std::fflush(stream_) != 0) return false;
    if (!write_all(fd_, bytes.data(), bytes.size())) {
        fail(errno);
        return false;
    }
    return true;
}

ssize_t AtomicFile::stream_write(void* cookie, const char* data, std::size_t n) {
    auto* self = static_cast<AtomicFile*>(cookie);
    // Once a failure is recorded, further stream writes are refused.
    if (!self->ok()) return 0;
    if (!write_all(self->fd_, reinterpret_cast<const std::uint8_t*>(data), n)) {
        self->fail(errno);
        return 0;  // a stream's write reports a failure as nothing written
    }
    return static_cast<ssize_t>(n);
}

std::FILE* AtomicFile::stream() {
    // After commit() or discard() no stream is opened again; the one already open is returned as
    // it is.
    if (stream_ || fd_ < 0 || done_) return stream_;
    cookie_io_functions_t io{};
    io.write = &AtomicFile::stream_write;
    stream_ = ::fopencookie(this, "wb", io);
    if (!stream_) fail(errno);
    return stream_;
}

bool AtomicFile::commit() {
    // A second commit only reports the outcome of the first.
    if (done_) return ok();
    if (stream_) {
        // errno may not say why the stream failed, so EIO stands in as the reason.
        if (std::fflush(stream_) != 0 || std::ferror(stream_)) fail(errno ? errno : EIO);
        std::fclose(stream_);
        stream_ = nullptr;
    }
    if (ok() && fd_ >= 0 && ::fsync(fd_) != 0) fail(errno);
    if (fd_ >= 0 && ::close(fd_) != 0) fail(errno);
    fd_ = -1;
    // The rename happens only when every write, the sync and the close succeeded; the temporary
    // file lies in the target's folder, so the rename replaces the target in one step.
    if (ok() && ::rename(temporary_.c_str(), target_.c_str()) != 0) fail(errno);
    if (!ok()) {
        discard();
        return false;
    }
    done_ = true;
    // The rename itself made lasting.
    const std::filesystem::path folder = target_.parent_path().empty() ? "." : target_.parent_path();
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failure to sync the folder is not reported; the file is already in place.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void AtomicFile::discard() {
    if (stream_) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // A second call finds nothing open and unlinks a name already gone.
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    done_ = true;
    // A reason is set so that ok() is false afterwards even when nothing failed.
    if (error_.empty()) error_ = "The file was not completed.";
}

bool write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string* error) {
    AtomicFile file(path);
    // commit() runs only after the whole write succeeded.
    const bool written = file.write(bytes) && file.commit();
    if (!written) file.discard();
    if (!written && error) *error = file.error();
    return written;
}

bool write_text_file(const std::filesystem::path& path, std::string_view text, std::string* error) {
    return write_file(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, error);
}

std::string file_creation_error(const std::string& reason) {
    return reason.empty() ? std::string(kFileCreationErrorMessage)
                          : std::string(kFileCreationErrorMessage) + "\n" + reason;
}

void set_file_write_limit_for_tests(std::int64_t bytes, int error_number) {
    // The error number is stored before the limit, so a write that sees the new limit also sees
    // its error.
    g_write_limit_error.store(error_number);
    g_write_limit.store(bytes < 0 ? -1 : bytes);
}

}  // namespace zark
