/*
 * Keeps the table of default 2D colours and connects it to colourscheme_2d_array and the
 * colour-editing controls. create_2d_colourscheme_array fills the array from the table and copies
 * the colours in use into colourscheme_2d_array_defaults, which reset later restores from. Colour
 * k occupies slots 3k (blue), 3k+1 (green) and 3k+2 (red). The list selection picks k, the track
 * bars mirror those three slots, and reset, save and load act only on the first
 * colourscheme_2d_array_limit colours, clamped to 0..113.
 */
#include "display2d/colour_scheme.h"

#include <algorithm>

#include "core/control_store.h"
#include "core/display_state.h"
#include "core/state.h"
#include "display2d/state.h"
#include "export/colour_scheme_file.h"

namespace zark {
namespace {

// The fields are in blue, green, red order, the same order the colours take in
// colourscheme_2d_array.
struct DefaultColour {
    std::string_view name;  // the name in the colour list, empty where the colour has none
    int blue, green, red;
};

// The 113 default colours, colour 0 first.
constexpr DefaultColour kDefaults[kColourScheme2dColours] = {
    {"Acc X", 0, 0, 200},
    {"Acc Y", 0, 200, 0},
    {"Acc Z", 200, 0, 0},
    {"Acc smoothed X", 75, 75, 200},
    {"Acc smoothed Y", 180, 200, 75},
    {"Acc smoothed Z", 200, 75, 75},
    {"Mag X", 50, 100, 150},
    {"Mag Y", 150, 50, 100},
    {"Mag Z", 100, 50, 150},
    {"Mag smoothed X", 80, 0, 200},
    {"Mag smoothed Y", 0, 80, 200},
    {"Mag smoothed Z", 200, 0, 80},
    {"Mag Norm X", 50, 100, 150},
    {"Mag Norm Y", 150, 50, 100},
    {"Mag Norm Z", 100, 50, 150},
    {"Mag Median X", 50, 100, 150},
    {"Mag Median Y", 150, 50, 100},
    {"Mag Median Z", 100, 50, 150},
    {"Temperature white bkgd", 255, 0, 150},
    {"Temperature", 0, 255, 255},
    {"Pressure", 50, 0, 250},
    {"Pressure smoothed", 75, 75, 250},
    {"Pressure median", 0, 75, 250},
    {"Analogue", 50, 100, 250},
    {"Analogue smoothed", 50, 100, 200},
    {"VeDBA", 100, 0, 150},
    {"VeDBA smoothed", 150, 250, 100},
    {"VeSBA", 0, 150, 150},
    {"VeSBA+", 130, 150, 5},
    {"ODBA", 130, 150, 75},
    {"GPS Vel", 200, 200, 75},
    {"GPS no-fix", 0, 0, 75},
    {"GPS fix", 200, 200, 75},
    {"GPS Red dot", 0, 0, 255},
    {"Vel/VeDBA", 100, 0, 150},
    {"FFT on the fly", 0, 200, 255},
    {"Light", 0, 200, 255},
    {"Battery", 80, 0, 200},
    {"Event saved", 0, 255, 0},
    {"Event not saved", 0, 0, 255},
    {"Tagged marker", 30, 120, 50},
    {"Tortuosity", 120, 244, 200},
    {"Tort acc X", 50, 50, 200},
    {"Tort acc Y", 50, 200, 50},
    {"Tort acc Z", 200, 50, 50},
    {"Pitch angle", 30, 80, 200},
    {"Acc dyn X", 50, 25, 200},
    {"Acc dyn Y", 50, 200, 25},
    {"Acc dyn Z", 200, 50, 25},
    {"Speed mag X", 50, 20, 150},
    {"Speed mag Y", 150, 50, 20},
    {"Speed mag Z", 150, 20, 50},
    {"Speed mag vec_sum", 200, 200, 200},
    {"Mag vec_sum", 200, 50, 200},
    {"Mag vec_sum smoothed", 160, 25, 75},
    {"Mag vec_sum - vec_sum smoothed", 160, 200, 75},
    {"Bookmark enh non-white bkgd rect", 80, 80, 60},
    {"Bookmark enh white bkgd rect", 175, 175, 160},
    {"Bookmark non-enh non-white bkgd rect", 80, 80, 80},
    {"Bookmark non-enh white bkgd rect", 200, 200, 215},
    {"White lines rect", 255, 50, 0},
    {"Acc X differential", 0, 0, 200},
    {"Acc Y differential", 0, 200, 0},
    {"Acc Z differential", 200, 0, 0},
    {"Mag X differential", 75, 75, 200},
    {"Mag Y differential", 75, 200, 75},
    {"Mag Z differential", 200, 75, 75},
    {"Behaviour build marked events", 250, 0, 250},
    {"Acc vectorial sum", 250, 250, 250},
    {"2D Backdrop", 0, 0, 0},
    {"Bookmark tag", 128, 255, 255},
    {"Activity", 20, 110, 110},
    {"Speed mag av X", 90, 20, 150},
    {"Speed mag av Y", 150, 90, 20},
    {"Speed mag av Z", 150, 20, 90},
    {"Left horizontal line", 170, 210, 90},
    {"Right horizontal line", 90, 255, 170},
    {"Accel X Smoothed for compass heading", 140, 20, 250},
    {"Accel Y Smoothed for compass heading", 20, 250, 140},
    {"Accel Z Smoothed for compass heading", 250, 140, 20},
    {"Variance", 75, 140, 20},
    {"Mag heading", 75, 200, 20},
    {"Roll", 75, 200, 80},
    {"AAV", 180, 200, 20},
    {"cumulative heading", 25, 200, 20},
    {"Pitch smoothed", 80, 200, 20},
    {"Roll smoothed", 90, 155, 20},
    {"Mag heading smoothed", 173, 55, 20},
    {"Cumulative (smoothed) heading", 50, 80, 200},
    {"Variance", 50, 220, 200},
    {"GPS Gnd speed (doppler)", 200, 50, 200},
    {"Acceleration vectorial sum+", 55, 50, 90},
    {"Acceleration smoothed vectorial sum+", 55, 50, 90},
    {"PPAM - Power Above Minimum VeDBA", 255, 50, 90},
    {"Gyro X", 128, 50, 45},
    {"Gyro Y", 50, 128, 45},
    {"Gyro Z", 50, 45, 128},
    {"Euler Orientation X", 50, 150, 45},
    {"Euler Orientation Y", 150, 50, 45},
    {"Euler Orientation Z", 128, 96, 50},
    {"PPAM Sm - Power Above Minimum VeDBA", 40, 96, 180},
    {"VeSBA smoothed", 60, 50, 180},
    {"VeSBA+ smoothed", 20, 50, 180},
    {"ODBA smoothed", 60, 50, 20},
    {"Acc smoothed vectorial sum", 0, 180, 180},
    {"Variance smoothed", 130, 50, 160},
    {"Turning points", 130, 220, 160},
    {"", 130, 20, 160},
    {"", 130, 160, 20},
    {"", 255, 160, 20},
    {"", 255, 50, 20},
    {"", 255, 120, 20},
    {"", 255, 255, 255},
};

}  // namespace

void create_2d_colourscheme_array() {
    // Every one of the 113 colours is written, replacing any edits already in the array. Colour 2
    // ("Acc Z"), for example, becomes blue 200, green 0, red 0 at indices 6, 7 and 8.
    for (int c = 0; c < kColourScheme2dColours; ++c) {
        colourscheme_2d_array[3 * c] = kDefaults[c].blue;
        colourscheme_2d_array[3 * c + 1] = kDefaults[c].green;
        colourscheme_2d_array[3 * c + 2] = kDefaults[c].red;
    }
    // The limit is clamped so the copy stays inside both arrays; a limit of 0 copies nothing and
    // leaves the defaults array untouched.
    const int limit = std::clamp(colourscheme_2d_array_limit, 0, kColourScheme2dColours);
    std::copy(colourscheme_2d_array.begin(), colourscheme_2d_array.begin() + 3 * limit,
              colourscheme_2d_array_defaults.begin());
    colourscheme_2d_created = true;
}

namespace {

// The list items are taken from the first 107 table entries in table order, so item k always names
// colour k.
constexpr std::array<std::string_view, kColourScheme2dListed> list_names() {
    std::array<std::string_view, kColourScheme2dListed> names{};
    for (int c = 0; c < kColourScheme2dListed; ++c) names[static_cast<std::size_t>(c)] = kDefaults[c].name;
    return names;
}

// This is the same clamp create_2d_colourscheme_array uses, so reset, save and load cover exactly
// the colours that have defaults.
int colours_in_use() { return std::clamp(colourscheme_2d_array_limit, 0, kColourScheme2dColours); }

// The loop redraws the 2D traces in full at its next update block and then clears the flag.
void redraw() { redraw_screen = true; }

}  // namespace

const std::array<std::string_view, kColourScheme2dListed> kColourScheme2dListNames = list_names();

int colour_scheme_selected(const ControlStore& c) {
    if (!c.has("colourscheme_2d")) return -1;
    const int k = c.value("colourscheme_2d");
    // A missing list or a value outside 0..106 gives -1, so callers index the array only for
    // listed colours.
    return k >= 0 && k < kColourScheme2dListed ? k : -1;
}

void colour_scheme_show_selected(ControlStore& c) {
    const int k = colour_scheme_selected(c);
    if (k < 0) return;
    // Red is the third slot of a colour. For k = 5 the bars read red from index 17, green from 16
    // and blue from 15.
    const auto at = static_cast<std::size_t>(3 * k);
    const std::pair<const char*, std::size_t> bars[] = {
        {"colourscheme_2d_red", at + 2}, {"colourscheme_2d_green", at + 1}, {"colourscheme_2d_blue", at}};
    for (const auto& [name, i] : bars)
        if (c.has(name)) c.set_value_and_snapshot(name, std::clamp(colourscheme_2d_array[i], 0, 255));
}

void colour_scheme_bars_changed(ControlStore& c) {
    const int k = colour_scheme_selected(c);
    if (k < 0) return;
    const auto at = static_cast<std::size_t>(3 * k);
    const std::pair<const char*, std::size_t> bars[] = {
        {"colourscheme_2d_red", at + 2}, {"colourscheme_2d_green", at + 1}, {"colourscheme_2d_blue", at}};
    for (const auto& [name, i] : bars)
        if (c.has(name)) colourscheme_2d_array[i] = std::clamp(c.value(name), 0, 255);
    redraw();
}

void colour_scheme_reset_defaults_Click(ControlStore& c) {
    // Only the colours in use are restored: with a limit of 50, 150 values are copied, and colours
    // past the limit keep their edits. This relies on create_2d_colourscheme_array having filled
    // the defaults.
    const int n = 3 * colours_in_use();
    std::copy(colourscheme_2d_array_defaults.begin(), colourscheme_2d_array_defaults.begin() + n,
              colourscheme_2d_array.begin());
    colour_scheme_show_selected(c);
    redraw();
}

bool colour_scheme_save_Click(UiPort& ui, ControlStore& c) {
    return save_colour_scheme_file(
        ui, c, std::span<const std::int32_t>(colourscheme_2d_array.data(), static_cast<std::size_t>(3 * colours_in_use())));
}

bool colour_scheme_load_Click(UiPort& ui, ControlStore& c) {
    // If the load fails, the function returns false at once, with no bar update and no redraw.
    if (!load_colour_scheme_file(
            ui, std::span<std::int32_t>(colourscheme_2d_array.data(), static_cast<std::size_t>(3 * colours_in_use()))))
        return false;
    colour_scheme_show_selected(c);
    redraw();
    return true;
}

std::string_view colour_scheme_2d_name(int colour) {
    // Indices out of range give an empty view, the same as the six unnamed colours from 107 to
    // 112.
    if (colour < 0 || colour >= kColourScheme2dColours) return {};
    return kDefaults[colour].name;
}

}  // namespace zark
