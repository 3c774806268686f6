/*
 * Decodes raw modifier bits into flags and converts a pointer's pixel position into view and trace
 * units.
 */
#include "view3d/input_event.h"

namespace zark {

Modifiers decode_modifiers(std::uint32_t raw) {
    Modifiers m;
    // The mask drops button bits.
    m.raw = raw & kModifierMask;
    m.ctrl = (m.raw & kCtrlKey) != 0;
    m.shift = (m.raw & kShiftKey) != 0;
    m.alt = (m.raw & kAltKey) != 0;
    return m;
}

PointerUnits pointer_units(const ViewBox& box, double px, double py) {
    PointerUnits p;
    p.px = px;
    p.py = py;
    p.xv = box.view_x(px);
    p.yv = box.view_y(py);
    p.xt = p.xv / box.aspect();
    p.yt = p.yv;
    return p;
}

}  // namespace zark
