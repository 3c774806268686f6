// A serial port in memory for tests: the bytes the test queues are what the
// next read finds; opening can be made to fail.
#pragma once

#include <string>

#include "platform/serial_port.h"

namespace zark::test {

class FakeSerialPort : public SerialPort {
public:
    OpenResult open_result = OpenResult::opened;
    std::string opened_name;
    std::string incoming;     // bytes the next read takes
    bool read_fails = false;  // the device went away
    int discards = 0;

    OpenResult open(std::string_view name, std::string& error) override {
        if (open_result != OpenResult::opened) {
            error = "refused by the test";
            return open_result;
        }
        open_ = true;
        opened_name = std::string(name);
        return OpenResult::opened;
    }
    bool is_open() const override { return open_; }
    void close() override { open_ = false; }
    void discard_input() override {
        ++discards;
        incoming.clear();
    }
    bool read_available(std::string& out, std::size_t max) override {
        if (read_fails) return false;
        const std::size_t n = std::min(max, incoming.size());
        out.append(incoming, 0, n);
        incoming.erase(0, n);
        return true;
    }

private:
    bool open_ = false;
};

}  // namespace zark::test
