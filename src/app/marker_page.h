// The main window's bookmark pages ("Bookmarks", "Catogory labels",
// "Autocreate Bookmarks") and the "Marked Events" page, with the two Marked
// Event file buttons of the load and save pages: what each button does, and
// how the pages' boxes reach the marker operations.
//
// The boxes live in the control store. The marker operations read and rewrite
// their texts in the markers' own records (markers/state.h); those records are
// kept in step with the store: a box the user types into reaches them at once
// (marker_box_changed), and after every action or loop pass what the
// operations rewrote (boxes, the bookmark list, captions) is shown in the
// store again (show_marker_state).
#pragma once

#include <span>
#include <string_view>

namespace zark {

class ControlStore;
class UiPort;

// The buttons of the marker pages that run an action, in table order.
std::span<const std::string_view> marker_page_buttons();

// Runs the action of one of those buttons on the loaded split and shows its
// outcome in the store. False for a button the marker pages do not hold.
bool marker_page_click(ControlStore& c, UiPort& ui, std::string_view button);

// Swatch k (1 to 20) of "Marked events colours" clicked: its colour entry is
// selected and the user picks its colour. Returns the entry changed, or 0.
int marker_swatch_click(ControlStore& c, UiPort& ui, int swatch);

// A control of the marker pages was changed by the user: its value reaches the
// marker operations. The three Marked Event value boxes take one value
// together (0 to 9, anything else "1"); the label boxes rebuild the labels.
// Controls of other pages are ignored. True when other boxes were rewritten
// (the window shows the store again).
bool marker_box_changed(ControlStore& c, std::string_view name);

// Shows the marker state in the store: the boxes the operations rewrote, the
// bookmark list with its selection and count, the category lists and the
// captions that follow the selected category and the band-clearing modes.
void show_marker_state(ControlStore& c);

// The pages as the window opens: the banding, colour and label panels hidden
// until their buttons show them, and the marker state shown.
void marker_pages_start(ControlStore& c);

}  // namespace zark
