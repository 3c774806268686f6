// The differential traces' amplitudes (see diff_amplitudes.h).
#include "app/diff_amplitudes.h"

#include <string>

#include "core/control_store.h"
#include "core/state.h"
#include "core/text_number.h"
#include "display2d/state.h"

namespace zark {
namespace {

double amplitude_from(ControlStore& c, const char* box) {
    const auto v = parse_number(c.text(box));
    // Both bounds are inclusive, so "0" and "1000" are kept, while "1000.5" falls back to 1.
    if (v && *v >= 0.0 && *v <= 1000.0) return *v;
    c.set_text(box, "1");
    return 1.0;
}

}  // namespace

void set_diff_amp_value(ControlStore& c) {
    // Each box is checked on its own, so one bad box never resets the other.
    diff_amp_val = amplitude_from(c, "diff_amp");
    diff_amp_mag_val = amplitude_from(c, "diff_amp_mag");
    redraw_screen = true;
}

}  // namespace zark
