// The size of the display the program's windows open on.
#pragma once

namespace zark {

struct DisplaySize {
    int width = 0;   // pixels
    int height = 0;  // pixels
};

class DisplayInfo {
public:
    virtual ~DisplayInfo() = default;
    // The primary display's resolution in pixels.
    virtual DisplaySize primary_display() const = 0;
};

// A display of a fixed size, for tests and for running without a screen.
class FixedDisplay : public DisplayInfo {
public:
    explicit FixedDisplay(DisplaySize size) : size_(size) {}
    DisplaySize primary_display() const override { return size_; }

private:
    DisplaySize size_;
};

}  // namespace zark
