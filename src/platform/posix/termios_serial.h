// The serial line on a POSIX terminal device (termios): 19200 baud, 8N1, raw,
// no modem control; the port is locked while open, so a second program (or a
// second open) is refused as access denied.
#pragma once

#include "platform/serial_port.h"

namespace zark {

class TermiosSerialPort final : public SerialPort {
public:
    TermiosSerialPort() = default;
    ~TermiosSerialPort() override;
    TermiosSerialPort(const TermiosSerialPort&) = delete;
    TermiosSerialPort& operator=(const TermiosSerialPort&) = delete;

    OpenResult open(std::string_view name, std::string& error) override;
    bool is_open() const override { return fd_ >= 0; }
    void close() override;
    void discard_input() override;
    bool read_available(std::string& out, std::size_t max) override;

private:
    int fd_ = -1;
};

}  // namespace zark
