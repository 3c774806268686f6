// The keypad of the 3D view's limits dialogs: a key at a column and row of
// the pad appends to the typed text, and Enter writes the typed number into
// the open dialog's selected row of the engaged instance, closes the dialog
// and rebuilds the instance. Typed digits from the keyboard reach the same
// text.
#pragma once

#include <cstddef>

namespace zark {

// The typed text holds at most this many characters; further keys are ignored.
inline constexpr std::size_t kTypedNumberLimit = 24;

// Acts on the key at (`which_3d_numpad_col` 1 to 3, `which_3d_numpad_row`
// 1 to 5), or on Enter when either is below 1.
void set_numerical_value();

}  // namespace zark
