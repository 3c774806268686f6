// The keyboard of the main window as the 3D view sees it. Every key pressed
// anywhere in the window passes panel1_KeyDown first (the window previews its
// keys): the function keys act at once (F2 the engaged instance's quaternion
// orientation, Shift + F2 the quaternion heading of the recording with the
// split read again, F4 the first instance's GPS overlay, Esc hides the g
// lines), Enter makes the typed g level or finishes the limits dialogs' typed
// number, and the other keys are only noted. The interactive loop applies a
// noted key on its next pass, and only while the pointer is over the view
// (keyboard_entry): the g-level dialog, typed numbers and fields, the engaged
// instance's single-key commands (S, V, C, O, Q, W, 2, 3) and, with nothing
// engaged, H, I, 2, 3 and the letters that make new instances.
#pragma once

#include <cstdint>
#include <optional>

namespace zark {

// Key codes the handler reads, free of any toolkit: digits are their
// characters '0' to '9', letters 'A' to 'Z' (either case), space 32, "-" 45,
// "." 46; the rest have codes of their own above any character.
enum KeyCode : int {
    kKeySpace = 32,
    kKeyMinus = 45,
    kKeyPeriod = 46,
    kKeyBackspace = 0x1000,
    kKeyDelete,
    kKeyEnter,
    kKeyEscape,
    kKeyCapsLock,
    kKeyControl,
    kKeyF1,
    kKeyF2,
    kKeyF3,
    kKeyF4,
    kKeyF5,
};

// What the window does after a key, beyond the state the handler sets.
struct KeyDownOutcome {
    bool open_console = false;             // F5
    bool animate_left_white_line = false;  // F1: the loop's white-line animation starts
    bool toggle_cycle_animation = false;   // Shift + F3
};

// Modifiers are the bits of view3d/input_event.h.
KeyDownOutcome panel1_KeyDown(int key, std::uint32_t modifiers);

// The interactive loop's step for a noted key: the key is consumed and
// applied only while the pointer is over the view (`opengl_window_enter`);
// the four key flags are cleared either way.
void apply_noted_key();
// Applies the noted key (apply_noted_key has cleared `keypressed`).
void keyboard_entry();

// The single-key command letters and the instance type each creates with no
// instance engaged; nothing for other keys.
std::optional<int> key_instance_type(int letter);

}  // namespace zark
