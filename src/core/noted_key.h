// The key the main window noted last, waiting for the interactive loop: the
// key handler of the 3D view sets it, the loop consumes it on its next pass
// (and applies it only while the pointer is over the view), and entering the
// view drops one noted elsewhere.
#pragma once

namespace zark {

inline int keypressed = 0;          // a key is waiting
inline int keypressed_value = 0;    // 0 to 9 for digits, 65 to 90 for letters, 32 for space
inline int keypressed_control = 0;  // Ctrl was held with the letter (or pressed alone)
inline int keypressed_caps_on = 0;  // Caps Lock is on, tracked from its key
inline int keypressed_del = 0;
inline int keypressed_dec = 0;
inline int keypressed_sub = 0;
inline int keypressed_back = 0;

}  // namespace zark
