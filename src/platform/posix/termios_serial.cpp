/*
 * Opens a terminal device as a raw serial line with non-blocking reads and an exclusive flock held
 * while it stays open. open checks the path, device type, lock and line settings in turn; each
 * failure closes the descriptor it made. fd_ is set only after every step succeeds, so is_open
 * means a fully configured port.
 */
#include "platform/posix/termios_serial.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zark {

TermiosSerialPort::~TermiosSerialPort() { close(); }

SerialPort::OpenResult TermiosSerialPort::open(std::string_view name, std::string& error) {
    // A second open on the same object is reported as access_denied, not failed.
    if (fd_ >= 0) {
        error = "the port is open already";
        return OpenResult::access_denied;
    }
    if (name.empty()) {
        error = "no port chosen";
        return OpenResult::failed;
    }
    const std::string path(name);
    // O_NOCTTY keeps the device from becoming the process's controlling terminal; O_NONBLOCK keeps
    // open and reads from waiting.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        error = path + ": " + std::strerror(e);
        // Permission and busy errors count as access_denied; every other errno counts as failed.
        return e == EACCES || e == EPERM || e == EBUSY ? OpenResult::access_denied : OpenResult::failed;
    }
    struct stat st{};
    // Regular files and character devices that are not terminals are refused before any lock or
    // setting.
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode) || !::isatty(fd)) {
        ::close(fd);
        error = path + ": not a serial port";
        return OpenResult::failed;
    }
    // One user at a time: a port another program holds is refused.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        error = path + ": in use by another program";
        return OpenResult::access_denied;
    }
    termios t{};
    if (::tcgetattr(fd, &t) != 0) {
        const int e = errno;
        ::close(fd);
        error = path + ": " + std::strerror(e);
        return OpenResult::failed;
    }
    ::cfmakeraw(&t);
    // Clears the data-size bits, parity, two stop bits and hardware flow control, then sets 8
    // bits, ignores the modem lines and enables the receiver.
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // With VMIN and VTIME at zero, a read returns at once with whatever is buffered.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    ::cfsetispeed(&t, B19200);
    ::cfsetospeed(&t, B19200);
    if (::tcsetattr(fd, TCSANOW, &t) != 0) {
        const int e = errno;
        ::close(fd);
        error = path + ": " + std::strerror(e);
        return OpenResult::failed;
    }
    fd_ = fd;
    return OpenResult::opened;
}

void TermiosSerialPort::close() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    // Setting -1 makes a second close, or the destructor after close, do nothing.
    fd_ = -1;
}

void TermiosSerialPort::discard_input() {
    if (fd_ >= 0) ::tcflush(fd_, TCIFLUSH);
}

// Appends up to max bytes in chunks of at most 4096. With max 5000 and 6000 waiting, it reads
// 4096, then 904, and returns true with the rest left. It returns false only on a closed port or a
// read error; max 0 returns true at once.
bool TermiosSerialPort::read_available(std::string& out, std::size_t max) {
    if (fd_ < 0) return false;
    char buffer[4096];
    while (max > 0) {
        const ssize_t n = ::read(fd_, buffer, std::min(sizeof buffer, max));
        if (n > 0) {
            out.append(buffer, static_cast<std::size_t>(n));
            max -= static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0) return true;  // nothing waiting (VMIN 0)
        // A read cut short by a signal is retried.
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
        return false;
    }
    return true;
}

}  // namespace zark
