// Windows that show a picture the program painted itself (8-bit BGR pixels,
// rows top first) and hand the clicks on it back, in the picture's own pixel
// places. A window is known by its name: showing under a name opens the window
// the first time and replaces its picture afterwards. The program implements
// it with Qt top-level windows; tests use a fake that records what was shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zark {

// A picture to show: `height` rows of `width` BGR pixels, each row starting
// `stride` bytes after the one before (at least 3 * width). The window copies
// the pixels, so the buffer may go once `show` returns.
struct BgrImage {
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
    const std::uint8_t* pixels = nullptr;

    // Fit to be shown: a positive size, a buffer and rows long enough.
    bool valid() const {
        return width > 0 && height > 0 && pixels != nullptr && stride >= std::size_t(width) * 3;
    }
};

// A view of an image object with `cols`, `rows`, `step` and `data` members
// (as the matrices the drawing code paints into); 3 channels of 8 bits each
// are taken for granted, the caller checks that.
template <class Matrix>
BgrImage bgr_image_of(const Matrix& m) {
    return BgrImage{m.cols, m.rows, std::size_t(m.step), reinterpret_cast<const std::uint8_t*>(m.data)};
}

// A tightly packed buffer of `width` * `height` BGR pixels.
inline BgrImage bgr_image_of(const std::vector<std::uint8_t>& packed, int width, int height) {
    if (width <= 0 || height <= 0 || packed.size() < std::size_t(width) * std::size_t(height) * 3) return {};
    return BgrImage{width, height, std::size_t(width) * 3, packed.data()};
}

enum class ClickButton { left, right, middle };

// A click on a shown picture: the pixel under the pointer in the picture's own
// places (0..width-1, 0..height-1), whatever size the window has, and the
// modifier keys held at the press.
struct ImageClick {
    int x = 0;
    int y = 0;
    ClickButton button = ClickButton::left;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

using ImageClickHandler = std::function<void(const ImageClick&)>;

class ImageWindows {
public:
    virtual ~ImageWindows() = default;
    // Opens the window `name` (its title) showing `image`, or shows `image`
    // in it when it is open already. False, and nothing changes, when the
    // picture is not valid.
    virtual bool show(const std::string& name, const BgrImage& image) = 0;
    // Sets the size of the window's drawing area in pixels; the picture is
    // scaled to fill it. False when no window of that name is open or the
    // size is not positive.
    virtual bool resize(const std::string& name, int width, int height) = 0;
    // Closes the window; nothing happens when it is not open.
    virtual void close(const std::string& name) = 0;
    // The window is open (the user may have closed it).
    virtual bool is_open(const std::string& name) const = 0;
    // Clicks on the window `name` go to `handler` from now on (also across a
    // close and a later show); an empty handler stops them.
    virtual void on_click(const std::string& name, ImageClickHandler handler) = 0;
};

}  // namespace zark
