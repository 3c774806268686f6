// The rows of markers/per_load_arrays.h in allocation order, and their start contents.
#include "markers/per_load_arrays.h"

#include <algorithm>
#include <array>

namespace zark::markers_arrays {
namespace {

// Points to all twenty ArraySpec rows of the header. part() returns them together with kStart;
// each row's allocation place comes from its own first field, not from its position here.
constexpr const ArraySpec* kRows[] = {
    &bookmark_mark_bookmarked_data, &bookmarked_values, &bookmarked_values_temp, &bookmarked_values_sorted,
    &bookmarked_values_spare, &bookmark_selected_mag_correction, &bookmark_export_all_raw_done,
    &bookmarked_values_order, &bookmarked_values_order_sorted, &bookmark_enabled_yesno, &bookmark_category,
    &bookmark_enabled_yesno_sorted, &bookmark_category_sorted, &bookmark_colour, &bookmark_colour_sorted,
    &bookmark_categ_2d_enabled, &bookmark_category_enable, &marked_events_colours_array,
    &bookmark_header_parameters, &bookmark_categ_colour_array,
};

using Rgb3 = std::array<std::int32_t, 3>;

// Marked Event colours 1 to 20 (red, green, blue).
constexpr Rgb3 kMarkedEventColours[20] = {
    {255, 0, 0},   {0, 255, 0},   {0, 0, 255},    {255, 255, 0},  {255, 0, 255}, {0, 255, 255},  {255, 128, 0},
    {255, 0, 128}, {0, 128, 255}, {255, 0, 50},   {0, 80, 128},   {50, 0, 128},  {80, 255, 80},  {255, 80, 128},
    {0, 50, 25},   {255, 30, 120}, {220, 0, 128}, {70, 128, 0},   {50, 0, 220},  {0, 70, 255}};

// Bookmark category colours A to N.
constexpr Rgb3 kCategoryColours[14] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},    {255, 255, 0}, {255, 0, 255},
                                       {0, 255, 255}, {255, 128, 0}, {255, 0, 128},  {0, 128, 255}, {90, 128, 0},
                                       {255, 90, 128}, {90, 128, 80}, {80, 128, 255}, {128, 80, 255}};

// Writes colour k as three ints at 3k, 3k + 1 and 3k + 2. The loop stops at the last whole triple
// that fits, so ints beyond the written triples are left as they were. For example, the 42-int
// category array takes all 14 colours exactly (14 × 3 = 42), while the 10000-int Marked Event
// array gets colours 1 to 20 in its first 60 ints.
void write_triples(std::span<std::int32_t> out, std::span<const Rgb3> colours) {
    for (std::size_t k = 0; k < colours.size() && 3 * k + 2 < out.size(); ++k) {
        std::copy(colours[k].begin(), colours[k].end(), out.begin() + static_cast<std::ptrdiff_t>(3 * k));
    }
}

// Start contents: every category shown in 2D, the Marked Event and category colours.
constexpr StartContents kStart[] = {
    {&bookmark_categ_2d_enabled, [](PerLoadArena& a, const ArraySpec& s) { a.fill<bool>(s, true); }},
    {&marked_events_colours_array,
     [](PerLoadArena& a, const ArraySpec& s) { write_triples(a.get<std::int32_t>(s), kMarkedEventColours); }},
    {&bookmark_categ_colour_array,
     [](PerLoadArena& a, const ArraySpec& s) { write_triples(a.get<std::int32_t>(s), kCategoryColours); }},
};

}  // namespace

// A function-local constexpr static, so every call returns a reference to the same PerLoadPart
// built from kRows and kStart.
const PerLoadPart& part() {
    static constexpr PerLoadPart kPart{kRows, kStart};
    return kPart;
}

}  // namespace zark::markers_arrays
