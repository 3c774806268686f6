// The visualisation-type list menu of the 3D view: "Add new visualisation"
// (a new instance of the chosen type) or "Change to visualisation" (the
// engaged instance takes the chosen type). One entry per type, 0 "Removed"
// to 17 "Centripetal track", in columns of 10 on a plate hanging from the
// click point. One layout function places the title and every entry; the
// drawing and the hit test both take their rectangles from it, so an entry
// is hovered exactly where it is drawn.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "view3d/input_event.h"
#include "view3d/placement.h"

namespace zark {

struct PressContext;

// Captions of the entries, by type number.
inline constexpr int kTypeMenuMaxEntries = 18;
std::span<const std::string_view> type_menu_captions();
// Entries shown: `number_of_visualisation_types` + 1, kept within the captions.
int type_menu_entry_count();

inline constexpr std::string_view kTypeMenuAddTitle = "Add new visualisation";
inline constexpr std::string_view kTypeMenuChangeTitle = "Change to visualisation";

// Sizes of the menu in view units. Captions and title are written at glyph
// size 0.6 (a glyph cell 0.084 high, 0.072 wide: 14 pixels high in a view 500
// pixels high, as large as the text of the main window's labels); an entry is
// a button 0.12 high around its caption, entries 0.14 apart so that
// neighbours never share an edge, columns as wide as the longest caption and
// 0.02 apart.
inline constexpr double kTypeMenuEntrySize = 0.6;
inline constexpr int kTypeMenuRowsPerColumn = 10;
inline constexpr double kTypeMenuRowPitch = 0.14;
inline constexpr double kTypeMenuEntryHalfHeight = 0.06;
inline constexpr double kTypeMenuCaptionMargin = 0.03;  // caption to the entry's left edge
inline constexpr double kTypeMenuColumnGap = 0.02;
inline constexpr double kTypeMenuPlateMargin = 0.03;    // plate edge to title and entries
inline constexpr double kTypeMenuWindowMargin = 0.01;   // window edge to a pushed-back plate

struct TypeMenuLayout {
    ViewRect plate;  // the whole menu
    ViewRect title;  // the title's line (not a control)
    int count = 0;   // entries placed
    std::array<ViewRect, kTypeMenuMaxEntries> entries{};
};

// The menu opened at pixel (menu_x, menu_y) of the view: the plate's top-left
// corner at that point in view units. A plate that would leave the window
// (less a margin of 0.01) is pushed back in: left by its overflow on the
// right, up by its overflow at the bottom, then right and down for the left
// and top edges, so that a plate larger than the window keeps its top-left
// corner in view.
TypeMenuLayout type_menu_layout(const ViewBox& box, double menu_x, double menu_y, int count);
// The same for the menu as it stands (`which_3d_main_menu_x`, `_y`).
TypeMenuLayout type_menu_layout_now(const ViewBox& box);

// Where the caption of an entry (or the title) starts: its left-bottom glyph
// corner, the glyph cell centred on the rectangle's height.
struct CaptionOrigin {
    double x = 0, y = 0;
};
CaptionOrigin type_menu_caption_origin(const ViewRect& r);

// Whether the list menu is on screen: the type menu open without the radial
// menu (which is drawn instead), or the type change armed.
bool type_menu_shown();
// Whether the menu changes the engaged instance's type (else it adds one).
bool type_menu_changing();
std::string_view type_menu_title();

// The entry strictly inside which the pointer (pixels) lies, or −1; a
// pointer on an entry's edge is outside it.
int type_menu_entry_at(const TypeMenuLayout& layout, const ViewBox& box, double px, double py);

// The movement's hit test while the menu is shown: the entry under the
// pointer becomes `which_3d_main_menu_hover_type` and the highlighted entry
// `which_3d_main_menu_selected`; outside every entry the hover type is −1.
// While the menu is shown the other controls are not hovered: their flags are
// cleared, so a click on an entry acts on the menu alone. With the menu
// closed the hover type is −1.
void type_menu_hover(const ViewBox& box, const PointerUnits& p);

// Clears the hover flags of every placed control and the instance under the
// pointer (the controls covered by an open type menu).
void clear_hover_under_type_menu();

// Opens the menu at pixel (x, y): for adding, or for a type change of the
// engaged instance. Closing clears the menu state.
void open_type_menu_for_adding(double x, double y);
void open_type_menu_for_change(double x, double y);
void close_type_menu();

// A right press with no modifier on empty space, with no instance engaged,
// the radial menu and the magnetometer selection closed and the press not on
// or below the 2D trace strip while the traces take the pointer, opens the
// menu for adding at the pointer. Returns whether it opened.
bool type_menu_right_press(const PressContext& c);

// Whether a type can be chosen now. Adding: never "Removed" (0), GPS (9)
// only with GPS data, one parallel-coordinates instance (16). A type change follows the
// same rules except that "Removed" is allowed and the engaged instance
// (`changing`, its index) may keep type 16. Nothing is chosen while a Dubai
// plot is being computed.
bool type_menu_type_available(int type, bool adding, int changing = -1);

// Which sphere the background sphere buttons ask the new instance for (the
// creation's channel override): 1 smoothed geomagnetic, 2 raw geomagnetic
// (with Ctrl), 3 raw acceleration (acceleration button with Ctrl), 0 none.
std::int32_t background_sphere_request();

// The list is modal while it is shown: a press of any button belongs to it.
// A left press on an entry is left to type_change_click / type_menu_click; any
// other press inside the plate is swallowed, and a press outside the plate
// closes the list and is swallowed too, so no press reaches the traces or the
// controls under or beside it. Returns whether the press belonged to the list.
bool type_menu_modal_press(const PressContext& c);

// Left press, type change: with the change armed and an entry under the
// pointer, the engaged instance takes that type, its channel rows are reset
// and it is rebuilt by its type; the menu closes. Returns whether it changed.
bool type_change_click();
// Left press, type menu: an entry of the adding menu under the pointer, or a
// background sphere button (an XYZ plot; the geomagnetic one centred in the
// view), creates an instance of that type at the menu's place and builds it;
// the menu closes. Returns whether an instance was made.
bool type_menu_click(const PressContext& c);

}  // namespace zark
