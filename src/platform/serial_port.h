// A serial line to a logger streaming live samples: opened at 19200 baud, 8
// data bits, no parity, one stop bit, raw bytes. Reading never waits: the
// caller takes what has arrived and assembles lines itself, so a silent or
// slow logger never holds the window.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zark {

class SerialPort {
public:
    enum class OpenResult {
        opened,
        access_denied,  // in use by another program, or not ours to open
        failed,         // any other reason (no such port, not a terminal...)
    };
    static constexpr int kBaud = 19200;
    // The read and write time-outs of the line.
    static constexpr int kTimeoutMs = 2000;

    virtual ~SerialPort() = default;
    // Opens `name`; on failure `error` says why.
    virtual OpenResult open(std::string_view name, std::string& error) = 0;
    virtual bool is_open() const = 0;
    virtual void close() = 0;
    // Drops whatever has arrived and not been read.
    virtual void discard_input() = 0;
    // Appends to `out` the bytes that have arrived, at most `max`, without
    // waiting; false on a read error (the device went away).
    virtual bool read_available(std::string& out, std::size_t max) = 0;
};

}  // namespace zark
