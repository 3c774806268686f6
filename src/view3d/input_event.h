// Mouse and keyboard input of the 3D view as plain data, free of any
// toolkit: the pointer in window pixels, the button that changed, the buttons
// held, the modifier keys and the wheel. Button and modifier codes are the
// bit values the handlers have always compared against, so a modifier
// pattern reads the same in every table.
#pragma once

#include <cstdint>

#include "view3d/placement.h"

namespace zark {

enum MouseButton : std::uint32_t {
    kNoButton = 0,
    kLeftButton = 0x100000,
    kRightButton = 0x200000,
    kMiddleButton = 0x400000,
};

enum ModifierKey : std::uint32_t {
    kShiftKey = 0x10000,
    kCtrlKey = 0x20000,
    kAltKey = 0x40000,
    kModifierMask = kShiftKey | kCtrlKey | kAltKey,
};

// The one modifier decoder of every handler: each flag is set when its key
// is held, whatever else is held with it (Ctrl + Alt sets ctrl and alt,
// all three set all three). "Alone" questions go through ModPattern.
struct Modifiers {
    std::uint32_t raw = 0;  // the held keys, kModifierMask bits only
    bool ctrl = false, shift = false, alt = false;
    bool none() const { return raw == 0; }
};
Modifiers decode_modifiers(std::uint32_t raw);

// A modifier condition of a table row: the held keys, masked by `care`, must
// equal `want`. "Ctrl alone" is (all, Ctrl); "Ctrl held" is (Ctrl, Ctrl);
// "no modifier" is (all, 0); "any" is (0, 0).
struct ModPattern {
    std::uint32_t care = 0;
    std::uint32_t want = 0;
    bool matches(std::uint32_t raw) const { return (raw & care) == want; }
    bool matches(const Modifiers& m) const { return matches(m.raw); }

    static constexpr ModPattern any() { return {0, 0}; }
    static constexpr ModPattern none() { return {kModifierMask, 0}; }
    // Exactly these keys, no others.
    static constexpr ModPattern only(std::uint32_t keys) { return {kModifierMask, keys & kModifierMask}; }
    // These keys held, the others free.
    static constexpr ModPattern held(std::uint32_t keys) { return {keys & kModifierMask, keys & kModifierMask}; }
    // These keys held and `absent` not held.
    static constexpr ModPattern held_without(std::uint32_t keys, std::uint32_t absent) {
        return {(keys | absent) & kModifierMask, keys & kModifierMask};
    }
    // None of these keys held.
    static constexpr ModPattern without(std::uint32_t absent) { return {absent & kModifierMask, 0}; }
};

// One input event in window pixels (origin top left).
struct InputEvent {
    double x = 0, y = 0;
    std::uint32_t button = kNoButton;    // the button pressed or released
    std::uint32_t buttons = kNoButton;   // the buttons held (after a press, with it)
    std::uint32_t modifiers = 0;         // kModifierMask bits
    int wheel_delta = 0;                 // eighths of a degree (120 per notch)
    int key = 0;                         // key code of a key event
};

// Where the pointer is, in every unit the handlers use.
struct PointerUnits {
    double px = 0, py = 0;  // pixels
    double xv = 0, yv = 0;  // view units (y up)
    double xt = 0, yt = 0;  // trace units: xv over the aspect ratio, yv
};
PointerUnits pointer_units(const ViewBox& box, double px, double py);

}  // namespace zark
