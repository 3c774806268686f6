#include "core/binary_io.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace zark {

namespace {

FileBytes refused(FileReadStatus status, std::string error, std::uint64_t size = 0) {
    FileBytes r;
    r.status = status;
    r.error = std::move(error);
    r.size = size;
    return r;
}

}  // namespace

FileBytes read_file(const std::filesystem::path& path, std::uint64_t max_bytes) {
    // Opened without waiting (a pipe or a device would otherwise block here),
    // then judged by what the open descriptor is, so the file checked is the
    // file read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return refused(FileReadStatus::missing, "The file does not exist.");
        return refused(FileReadStatus::unreadable, "The file cannot be opened.");
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return refused(FileReadStatus::unreadable, "The file cannot be opened.");
    if (S_ISDIR(st.st_mode)) return refused(FileReadStatus::not_a_file, "It is a folder, not a file.");
    if (!S_ISREG(st.st_mode)) return refused(FileReadStatus::not_a_file, "It is not a regular file.");
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > max_bytes)
        return refused(FileReadStatus::too_large,
                       "It holds " + std::to_string(size) + " bytes; a file of this kind holds at most " +
                           std::to_string(max_bytes) + ".",
                       size);
    FileBytes r;
    r.size = size;
    r.bytes.resize(static_cast<std::size_t>(size));
    std::size_t got = 0;
    while (got < r.bytes.size()) {
        const ssize_t n = ::read(fd, r.bytes.data() + got, r.bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got != r.bytes.size())
        return refused(FileReadStatus::unreadable, "It could not be read to its end.", size);
    r.status = FileReadStatus::read;
    return r;
}

bool write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

}  // namespace zark
