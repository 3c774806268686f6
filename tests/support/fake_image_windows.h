// ImageWindows for tests: keeps each open window's last picture (a packed
// copy), its size and how often it was shown, and lets a test click on it in
// the picture's own pixel places, as a user would on the real window.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/image_window.h"

namespace zark::test {

class FakeImageWindows : public ImageWindows {
public:
    struct Window {
        int width = 0, height = 0;            // the picture
        int area_width = 0, area_height = 0;  // the drawing area
        std::vector<std::uint8_t> bgr;        // packed, rows top first
        int shows = 0;
        // Blue, green and red of the picture's pixel (x, y).
        std::array<int, 3> pixel(int x, int y) const {
            const std::size_t at = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
            return {bgr[at], bgr[at + 1], bgr[at + 2]};
        }
    };

    bool show(const std::string& name, const BgrImage& image) override {
        if (!image.valid()) return false;
        auto [it, opened] = windows.try_emplace(name);
        Window& w = it->second;
        if (opened) {
            w.area_width = image.width;
            w.area_height = image.height;
        }
        w.width = image.width;
        w.height = image.height;
        w.bgr.resize(std::size_t(image.width) * std::size_t(image.height) * 3);
        for (int row = 0; row < image.height; ++row) {
            const std::uint8_t* from = image.pixels + std::size_t(row) * image.stride;
            std::copy(from, from + std::size_t(image.width) * 3, w.bgr.begin() + std::size_t(row) * image.width * 3);
        }
        ++w.shows;
        ++total_shows;
        return true;
    }
    bool resize(const std::string& name, int width, int height) override {
        auto it = windows.find(name);
        if (it == windows.end() || width <= 0 || height <= 0) return false;
        it->second.area_width = width;
        it->second.area_height = height;
        return true;
    }
    void close(const std::string& name) override {
        if (windows.erase(name) > 0) ++closes;
    }
    bool is_open(const std::string& name) const override { return windows.count(name) > 0; }
    void on_click(const std::string& name, ImageClickHandler handler) override {
        if (handler) handlers[name] = std::move(handler);
        else handlers.erase(name);
    }

    // A click on the open window `name` at the picture's pixel (x, y); false
    // (and nothing delivered) when the window is not open or nobody listens.
    bool click(const std::string& name, int x, int y, ClickButton button = ClickButton::left, bool ctrl = false,
               bool shift = false, bool alt = false) {
        if (!is_open(name)) return false;
        auto handler = handlers.find(name);
        if (handler == handlers.end()) return false;
        const ImageClickHandler copy = handler->second;  // it may replace itself
        copy(ImageClick{x, y, button, ctrl, shift, alt});
        return true;
    }
    // The user closes the window with its frame's button.
    void user_closes(const std::string& name) { windows.erase(name); }

    const Window* find(const std::string& name) const {
        auto it = windows.find(name);
        return it == windows.end() ? nullptr : &it->second;
    }

    std::map<std::string, Window> windows;
    std::map<std::string, ImageClickHandler> handlers;
    int total_shows = 0;
    int closes = 0;
};

}  // namespace zark::test
