// The colour-map generator page on the real window: the designer's bars laid
// out by stop, the curves of the red, green and blue values between the stops
// with the stop positions as lines, and the "Store current map", "Export
// colour maps" and "Import colour maps" buttons.
#pragma once

#include <functional>

class QWidget;

namespace zark {

class ControlWidgets;
class UiPort;

// `after` runs after every button (the window shows the store, a pass draws).
void wire_colour_map_page(ControlWidgets& widgets, UiPort& ui, std::function<void()> after);

// The y of a curve end for a colour value and the x of a stop position in the
// curve widget (pixels): 152 - v / 255 x 63 and position + 7, each a whole pixel.
int colour_curve_y(int value);
int colour_curve_x(int position);

}  // namespace zark
