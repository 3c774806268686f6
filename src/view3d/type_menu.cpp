/*
 * Runs the type menu of the 3D view: opened by a right click to add an instance, or in change mode
 * to retype the engaged one. The layout is recomputed from the stored click point whenever it is
 * needed, so hover, presses and drawing all use the same rectangles. Opening and closing set the
 * shared menu globals. Hover moves the highlight, a modal press consumes presses while the menu is
 * shown and closes it on a press outside the plate, and type_change_click or type_menu_click then
 * acts on the highlighted entry. Both go through type_menu_type_available.
 */
#include "view3d/type_menu.h"

#include <algorithm>
#include <initializer_list>

#include "core/per_load_arrays.h"
#include "gps/state.h"
#include "platform/ui_port.h"
#include "view3d/control_places.h"
#include "view3d/input_actions.h"
#include "view3d/input_drag.h"
#include "view3d/input_services.h"
#include "view3d/settings_pending.h"
#include "view3d/state.h"
#include "view3d/trace_layout.h"
#include "vis/instances.h"
#include "vis/transitions.h"
#include "vis/state.h"
#include "vis/per_load_arrays.h"

namespace zark {

namespace {

// Indexed by type number; entry 0, "Removed", can be chosen only when changing a type.
constexpr std::array<std::string_view, kTypeMenuMaxEntries> kCaptions{
    "Removed",          "XY plot",       "XYZ plot",       "XYZ+Height plot",     "1D/2D hist plot",
    "Dubai plot",       "Orientation/pitch plot",          "Rose plot",           "3D hist plot",
    "GPS",              "Point compass", "Dead reckoning", "Rotation correction", "Device orientation",
    "Behavioural cascade",              "Full magnetometry",                      "Parallel coordinates",
    "Centripetal track",
};

// Glyph count × advance × entry size.
double glyph_run_width(std::size_t glyphs) { return static_cast<double>(glyphs) * kGlyphAdvance * kTypeMenuEntrySize; }

// Height of a glyph cell of the menu's captions.
constexpr double kCaptionCellHeight = kGlyphCellHeight * kTypeMenuEntrySize;

// Skips the index `except`; passing −1 skips none.
bool has_live_instance_of_type(int type, int except) {
    for (int i = 0; i < myVizCreated; ++i)
        if (i != except && myViz[static_cast<std::size_t>(i)].vis_type == type) return true;
    return false;
}

// A −1 entry clears the highlight but keeps the last selected entry.
void set_hover(int entry) {
    // A new highlight asks the next timer frame to show it.
    if (entry != which_3d_main_menu_hover_type) opengl_state_change = true;
    which_3d_main_menu_hover_type = entry;
    if (entry >= 0) which_3d_main_menu_selected = entry;
}

// The builder a type change runs, by the new type: the same builders as the
// rebuild by type, the Dubai plot's full computation over every sky-sphere
// patch, and the transition check of the types that animate into place.
void build_changed_instance(int index, int type) {
    // Types in this list get the generic builder; type 5 is handled above, and any other type gets
    // no builder call here.
    static constexpr std::initializer_list<int> kBuilt{1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 16, 17};
    if (type == 5) {
        PerLoadArena& arena = per_load_arena();
        // Every sky-sphere cell is marked selected before the Dubai computation, but only when the
        // arena is ready and holds that array.
        if (arena.ready() && arena.exists(vis_arrays::sky_sphere_selected)) {
            const std::span<bool> cells = arena.get<bool>(vis_arrays::sky_sphere_selected);
            std::fill(cells.begin(), cells.end(), true);
        }
        calculate_dubai_new_vis(index);
    } else if (std::find(kBuilt.begin(), kBuilt.end(), type) != kBuilt.end()) {
        input_services().build_instance(index);
    }
    static constexpr std::initializer_list<int> kTransitions{1, 2, 3, 4, 6, 8};
    if (std::find(kTransitions.begin(), kTransitions.end(), type) != kTransitions.end())
        check_3d_transitions();
}

// The channel rows a type change starts from.
void reset_instance_channels(Visualisation& v, int type) {
    // channel_x is 0 for types 3 and 5, 5 for types 1, 2, 4 and 8, and 1 otherwise; type 5 below
    // also sets channel_y to 0.
    v.channel_x = (type == 3 || type == 5) ? 0 : (type == 1 || type == 2 || type == 4 || type == 8) ? 5 : 1;
    v.channel_y = 7;
    v.channel_z = 9;
    v.channel_colour = 22;
    if (type == 5) v.channel_x = v.channel_y = 0;
}

// Acts on the last entry in myViz, whichever instance changed; it does nothing when no instance
// exists.
void newest_instance_kept() {
    if (myVizCreated < 1) return;
    Visualisation& v = myViz[static_cast<std::size_t>(myVizCreated - 1)];
    v.preview = v.preview_built = false;
}

}  // namespace

std::span<const std::string_view> type_menu_captions() { return kCaptions; }

// One more than the number of types, since index 0 is the Removed entry, kept within 1 …
// kTypeMenuMaxEntries.
int type_menu_entry_count() { return std::clamp(number_of_visualisation_types + 1, 1, kTypeMenuMaxEntries); }

TypeMenuLayout type_menu_layout(const ViewBox& box, double menu_x, double menu_y, int count) {
    TypeMenuLayout l;
    // Clamped so that the entries array and kCaptions stay within bounds.
    l.count = std::clamp(count, 0, kTypeMenuMaxEntries);
    std::size_t longest = 0;
    for (int i = 0; i < l.count; ++i) longest = std::max(longest, kCaptions[static_cast<std::size_t>(i)].size());
    // Every entry shares the half width of the longest caption shown.
    const double hw = glyph_run_width(longest) / 2 + kTypeMenuCaptionMargin;
    const double hh = kTypeMenuEntryHalfHeight;
    const double gap = kTypeMenuRowPitch - 2 * hh;  // between neighbouring entries
    // Rounds up. Example: with 10 rows per column, 18 entries give 2 columns and 10 rows.
    const int columns = (l.count + kTypeMenuRowsPerColumn - 1) / kTypeMenuRowsPerColumn;
    const int rows = std::min(l.count, kTypeMenuRowsPerColumn);
    const double title_hw =
        glyph_run_width(std::max(kTypeMenuAddTitle.size(), kTypeMenuChangeTitle.size())) / 2 + kTypeMenuCaptionMargin;

    const double columns_width = columns > 0 ? columns * 2 * hw + (columns - 1) * kTypeMenuColumnGap : 0.0;
    const double width = 2 * kTypeMenuPlateMargin + std::max(columns_width, 2 * title_hw);
    // Margins, the title row (2 × hh), then one row pitch per entry row; the added and removed gap
    // cancel.
    const double height = 2 * kTypeMenuPlateMargin + 2 * hh + (rows > 0 ? gap + rows * kTypeMenuRowPitch - gap : 0.0);

    // The plate's top-left corner at the click point, pushed back into the window.
    double left = box.view_x(menu_x), top = box.view_y(menu_y);
    // The window's edges less a margin that keeps the plate's border in view.
    const double edge_x = box.half_width() - kTypeMenuWindowMargin, edge_y = box.half_height() - kTypeMenuWindowMargin;
    // The right edge is checked before the left, and the bottom before the top, so on a window too
    // small for the plate the left and top edges win.
    if (left + width > edge_x) left = edge_x - width;
    if (left < -edge_x) left = -edge_x;
    if (top - height < -edge_y) top = -edge_y + height;
    if (top > edge_y) top = edge_y;

    l.plate = {left + width / 2, top - height / 2, width / 2, height / 2};
    l.title = {left + kTypeMenuPlateMargin + title_hw, top - kTypeMenuPlateMargin - hh, title_hw, hh};
    // The first row sits one gap below the title.
    const double first_row_y = l.title.bottom() - gap - hh;
    for (int i = 0; i < l.count; ++i) {
        const int column = i / kTypeMenuRowsPerColumn, row = i % kTypeMenuRowsPerColumn;
        l.entries[static_cast<std::size_t>(i)] = {left + kTypeMenuPlateMargin + hw + column * (2 * hw + kTypeMenuColumnGap),
                                                  first_row_y - row * kTypeMenuRowPitch, hw, hh};
    }
    return l;
}

TypeMenuLayout type_menu_layout_now(const ViewBox& box) {
    return type_menu_layout(box, which_3d_main_menu_x, which_3d_main_menu_y, type_menu_entry_count());
}

CaptionOrigin type_menu_caption_origin(const ViewRect& r) {
    return {r.left() + kTypeMenuCaptionMargin, r.cy - kCaptionCellHeight / 2};
}

bool type_menu_shown() {
    // Shown when the add menu is open and no selector menu is, or at any time in change mode.
    return (which_3d_main_menu != 0 && new_selector_menu == 0) || which_3d_change_vis_ready_enabled;
}

bool type_menu_changing() { return which_3d_change_vis_ready_enabled; }

std::string_view type_menu_title() { return type_menu_changing() ? kTypeMenuChangeTitle : kTypeMenuAddTitle; }

int type_menu_entry_at(const TypeMenuLayout& layout, const ViewBox& box, double px, double py) {
    // Returns the first entry containing the pixel, or −1 when none does.
    for (int i = 0; i < layout.count; ++i)
        if (pixel_rect(box, layout.entries[static_cast<std::size_t>(i)]).contains(px, py)) return i;
    return -1;
}

// Clears every other hover flag, so that only the menu is highlighted beneath the pointer.
void clear_hover_under_type_menu() {
    for (const ControlPlace& p : window_control_places()) p.flag.set(false);
    for (const ControlPlace& p : instance_menu_places()) p.flag.set(false);
    for (const ControlPlace& p : settings_menu_places()) p.flag.set(false);
    which_3d_2d_graphs_split_navigate_split_hit_ready = false;
    which_3d_selected = 0;
}

void type_menu_hover(const ViewBox& box, const PointerUnits& p) {
    if (!type_menu_shown()) {
        which_3d_main_menu_hover_type = -1;
        return;
    }
    clear_hover_under_type_menu();
    set_hover(type_menu_entry_at(type_menu_layout_now(box), box, p.px, p.py));
}

// The click point is truncated to int32 and is the point from which every later layout is
// computed.
void open_type_menu_for_adding(double x, double y) {
    which_3d_main_menu = 1;
    which_3d_main_menu_x = static_cast<std::int32_t>(x);
    which_3d_main_menu_y = static_cast<std::int32_t>(y);
    which_3d_main_menu_hover_type = -1;
    clear_hover_under_type_menu();
}

void open_type_menu_for_change(double x, double y) {
    open_type_menu_for_adding(x, y);
    // Change mode is the add opening plus this flag; type_menu_click ignores the highlight while
    // the flag is set.
    which_3d_change_vis_ready_enabled = true;
}

void close_type_menu() {
    which_3d_main_menu = 0;
    which_3d_change_vis_ready_enabled = false;
    which_3d_main_menu_hover_type = -1;
}

bool type_menu_right_press(const PressContext& c) {
    // Opens only with no modifier, nothing engaged, and no selector or magnetometer-correction
    // selection in progress.
    if (!c.m.none() || which_3d_engaged != 0 || new_selector_menu != 0 || which_3d_mag_corr_bm_selection != 0)
        return false;
    // The traces' own right clicks: the second white line, the view's right end.
    if (traces_take_pointer() && (on_trace_strip(c.p.xt, c.p.yt, _3d_2d_trace_width, _3d_2d_trace_left) ||
                                  below_trace_strip(c.p.xt, c.p.yt, _3d_2d_trace_width, _3d_2d_trace_left)))
        return false;
    open_type_menu_for_adding(c.ev.x, c.ev.y);
    return true;
}

bool type_menu_type_available(int type, bool adding, int changing) {
    // A highlight of −1 fails here.
    if (type < 0 || type >= type_menu_entry_count()) return false;
    if (which_3d_dubai_plot_processing != 0) return false;
    if (type == 0) return !adding;
    // The GPS type needs GPS coordinates.
    if (type == 9 && GPS_coords <= 0) return false;
    // At most one live instance of type 16; when changing, the instance being changed is not
    // counted.
    if (type == 16 && has_live_instance_of_type(16, adding ? -1 : changing)) return false;
    return true;
}

std::int32_t background_sphere_request() {
    // Returns 2 for the magnetometer sphere with Ctrl, 1 without, 3 for the accelerometer sphere
    // with Ctrl, and 0 otherwise.
    if (which_3d_bkgd_mag_sm_sphere_ready) return which_3d_bkgd_mag_sm_sphere_ctrl_ready ? 2 : 1;
    if (which_3d_bkgd_acc_sm_sphere_ready && which_3d_bkgd_acc_sm_sphere_ctrl_ready) return 3;
    return 0;
}

bool type_menu_modal_press(const PressContext& c) {
    if (!type_menu_shown()) return false;
    const TypeMenuLayout layout = type_menu_layout_now(c.box);
    const bool on_entry = type_menu_entry_at(layout, c.box, c.ev.x, c.ev.y) >= 0;
    // A left press on an entry is consumed and left for the click handlers; a press outside the
    // plate closes the menu. Every press while the menu is shown is consumed.
    if (c.ev.button == kLeftButton && on_entry) return true;
    if (!pixel_rect(c.box, layout.plate).contains(c.ev.x, c.ev.y)) {
        close_type_menu();
        opengl_state_change = true;
        input_services().draw_frame();
    }
    return true;
}

bool type_change_click() {
    if (!which_3d_change_vis_ready_enabled) return false;
    // which_3d_engaged is 1-based; when it no longer names an instance, the menu closes.
    if (which_3d_engaged < 1 || which_3d_engaged > myVizCreated) {
        close_type_menu();  // nothing left to change
        return false;
    }
    const int type = which_3d_main_menu_hover_type;
    const int index = which_3d_engaged - 1;
    // An unavailable entry leaves the menu open.
    if (!type_menu_type_available(type, false, index)) return false;
    Visualisation& v = myViz[static_cast<std::size_t>(index)];
    v.vis_type = type;
    reset_instance_channels(v, type);
    // The changed instance is the one rebuilt.
    build_changed_instance(index, type);
    close_type_menu();
    newest_instance_kept();
    input_services().draw_frame();
    return true;
}

bool type_menu_click(const PressContext& c) {
    const bool sphere = which_3d_bkgd_acc_sm_sphere_ready || which_3d_bkgd_mag_sm_sphere_ready;
    int type = -1;
    // In sphere mode the type is always 2, whatever is highlighted.
    if (sphere) type = 2;
    else if (which_3d_main_menu != 0 && !which_3d_change_vis_ready_enabled) type = which_3d_main_menu_hover_type;
    if (type < 0 || new_selector_menu != 0 || !type_menu_type_available(type, true)) return false;
    // Closes the menu and shows the message, and still counts the press as handled.
    if (!vis_type_drawn(type)) {
        // Its drawing is not part of this version: an instance would stay empty.
        close_type_menu();
        if (UiPort* ui = vis_ui_port()) ui->show_message(vis_type_not_drawn_message(type));
        input_services().draw_frame();
        return true;
    }
    if (which_3d_bkgd_mag_sm_sphere_ready) {
        // With the magnetometer sphere, the new instance is placed at the window's centre.
        which_3d_main_menu_x = c.box.width / 2;
        which_3d_main_menu_y = c.box.height / 2;
    }
    // With Ctrl held, the ready flags set here are what background_sphere_request reads just
    // below.
    if (sphere && ModPattern::only(kCtrlKey).matches(c.m)) {
        if (which_3d_bkgd_acc_sm_sphere_ready) which_3d_bkgd_acc_sm_sphere_ctrl_ready = true;
        if (which_3d_bkgd_mag_sm_sphere_ready) which_3d_bkgd_mag_sm_sphere_ctrl_ready = true;
    }
    CreateVisualisationArgs args;
    args.which_3d_main_menu_selected = type;
    CreationContext ctx = pointer_creation_context(which_3d_main_menu_x, which_3d_main_menu_y);
    ctx.sphere_request = background_sphere_request();
    const int index = create_new_visualisation(args, ctx);
    // The sphere request is used by this creation only.
    which_3d_bkgd_acc_sm_sphere_ctrl_ready = which_3d_bkgd_mag_sm_sphere_ctrl_ready = false;
    if (index < 0) return false;  // all instances in use: an open menu stays open
    close_type_menu();
    input_services().build_instance(index);
    // Built here: nothing is left for the release or the loop to build or make.
    my_viz_mouse_up_prepare = 0;
    input_services().draw_frame();
    return true;
}

}  // namespace zark
