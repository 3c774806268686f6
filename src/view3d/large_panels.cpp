/*
 * Lays out the controls and captions of six large on-screen panels and turns presses on them into
 * actions. Builder functions place each panel's rows with a Layout cursor and collect them in one
 * Tables value, which tables() builds once and then shares. Each row gets a unique name made from
 * its panel prefix and caption. The lookup tables further down key on those names to link a row to
 * a main-window button, a main-window check box or an action run here. large_panel_press scans the
 * rows in build order and handles the first one that is both hovered and shown. toggle_large_panel
 * keeps at most one panel's open flag set.
 */
#include "view3d/large_panels.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <set>

#include "core/control_store.h"
#include "core/controls_record.h"
#include "core/display_state.h"
#include "core/export_naming.h"
#include "markers/marked_events.h"
#include "markers/state.h"
#include "expressions/expression_builder.h"
#include "orientation/mag_calibration_steps.h"
#include "orientation/mag_offsets.h"
#include "settings/tdo_file.h"
#include "view3d/input_pending.h"
#include "view3d/input_services.h"
#include "vis/instances.h"
#include "view3d/state.h"
#include "vis/state.h"

namespace zark {

namespace {

// ---- which panel is drawn ----

template <LargePanel P, int Page>
bool shown_on() {
    // A row counts as shown only while its panel is the open one. A negative Page means the row
    // shows on every page of that panel; otherwise the panel's current page, as large_panel_page
    // works it out, must match.
    return open_large_panel() == P && (Page < 0 || large_panel_page(P) == Page);
}

// Gives the address of one instantiation of shown_on. This lets each row store a plain function
// pointer as its visibility test.
template <LargePanel P, int Page>
bool (*shown_fn())() {
    return &shown_on<P, Page>;
}

// ---- the layout ----

struct PanelLabel {
    // Says which panel and page the caption belongs to. large_panel_labels also shows a caption
    // with a negative page on every page of its panel.
    PanelPage at;
    PanelLine line;
};

// rows and pages are parallel, so pages[k] is the page of rows[k]. labels holds captions, which
// cannot be pressed. taken records every name given out, so no two rows share a name.
struct Tables {
    std::vector<ControlPlace> rows;
    std::vector<PanelPage> pages;
    std::vector<PanelLabel> labels;
    // name_for returns views into these strings. A deque's push_back leaves earlier elements where
    // they are, so those views stay valid as more names are added.
    std::deque<std::string> names;  // stable storage of the rows' names
    std::set<std::string> taken;
    // The index of the next unused entry of large_panel_hover. Every row built without its own
    // hover flag takes one entry, in build order.
    std::size_t next_hover = 0;
};

constexpr double kCell = 0.03;      // a field's character cell
constexpr double kGap = 0.025;      // between items of a line
// Fields and one-row lists are this tall too, so they line up with buttons and check boxes on the
// same line.
constexpr double kBox = 2 * kLargePanelRowHalf;  // a check box's tick square
// Every control and caption lies right of the panel-button column (which
// reaches 1.9 in from the left edge of a 4:3 view) and inside a 4:3 view.
constexpr double kLeft = -1.85, kRight = 1.97;

// This is a fixed-advance estimate: the character count times the glyph advance times the size. A
// newline inside a two-line caption counts as one character.
double glyphs_width(std::string_view text, double size) {
    return static_cast<double>(text.size()) * kGlyphAdvance * size;
}

// Places the controls and captions of one panel page, line by line from its
// top left; x runs along the current line.
struct Layout {
    // Every row and caption this Layout makes is stamped with at and shown. prefix starts every
    // row name it hands out.
    Tables& t;
    PanelPage at;
    bool (*shown)();
    std::string prefix;
    double left = 0, x = 0, y = 0;
    // When positive, faces that would reach past this x are narrowed so they end exactly at it. A
    // value of 0 turns the clipping off.
    double right_limit = 0;

    void start(double l, double top) {
        left = x = l;
        y = top;
    }
    // Moves down n line pitches and returns x to the left edge set by the last start(). For
    // example, line(2) drops y by 2 * kLargePanelPitch.
    void line(int n = 1) {
        y -= n * kLargePanelPitch;
        x = left;
    }
    void skip(double dx) { x += dx; }

    // Builds the name from prefix plus the lowercased letters and digits of the caption. Each run
    // of other characters becomes one '_', and trailing '_' are trimmed. Because every prefix ends
    // in '_', a leading symbol adds nothing. For example, "+ Datapoint, time/date of max value"
    // with prefix "bookmark_multisession_" gives
    // "bookmark_multisession_datapoint_time_date_of_max_value". A caption of only "<" under
    // "me_panel_" gives "me_panel".
    std::string_view name_for(std::string_view caption) {
        std::string base = prefix;
        for (char c : caption) {
            const auto u = static_cast<unsigned char>(c);
            if (std::isalnum(u)) {
                base += static_cast<char>(std::tolower(u));
            } else if (!base.empty() && base.back() != '_') {
                base += '_';
            }
        }
        while (!base.empty() && base.back() == '_') base.pop_back();
        std::string name = base;
        // Repeated bases get _2, _3 and so on. The mag panel's four "Apply" buttons become
        // mag_panel_apply, mag_panel_apply_2, _3 and _4. The "<", ">", "<", ">" of the Marked
        // Events panel become me_panel, me_panel_2, me_panel_3 and me_panel_4. kPageTwins and
        // kPanelActions rely on these exact names.
        for (int k = 2; t.taken.count(name) != 0; ++k) name = base + "_" + std::to_string(k);
        t.taken.insert(name);
        t.names.push_back(name);
        return t.names.back();
    }
    FlagRef own_hover() { return &large_panel_hover.at(t.next_hover++); }

    // The returned reference points into t.rows and is only good until the next row is added. The
    // builders therefore set any extra fields, such as .on or .hh, straight away.
    ControlPlace& add(ControlPlace p) {
        p.shown = shown;
        t.rows.push_back(p);
        t.pages.push_back(at);
        return t.rows.back();
    }

    void label(std::string text, double size = kLargePanelTextSize) {
        // The baseline is lowered by half a glyph cell so the text sits centred on the line's y. x
        // then moves past the text and one gap.
        t.labels.push_back({at, {text, x, y - size * kGlyphCellHeight / 2, size}});
        x += glyphs_width(text, size) + kGap;
    }
    // A face of `width` (0: wide enough for the caption at full size).
    ControlPlace& face(std::string_view caption, FlagRef hover, PlaceKind kind, double width) {
        // With no width given, the face is as wide as the caption at the full text size plus 0.06
        // of padding. A check box also adds its tick square and 0.02.
        if (width <= 0) width = glyphs_width(caption, kLargePanelTextSize) + 0.06 + (kind == PlaceKind::Check ? kBox + 0.02 : 0);
        // A face starting at or beyond right_limit gets zero or negative width. Nothing here
        // guards against that, so callers keep their lines short enough.
        if (right_limit > 0 && x + width > right_limit) width = right_limit - x;
        ControlPlace p;
        // Captionless faces, such as value boxes and the category-page check boxes, are named from
        // "box". In the Marked Events panel this gives me_panel_box, me_panel_box_2 and so on.
        p.name = name_for(caption.empty() ? std::string_view("box") : caption);
        p.flag = hover ? hover : own_hover();
        p.anchor = PlaceAnchor::Window;
        p.x = x + width / 2;
        p.y = y;
        p.hw = width / 2;
        p.hh = kLargePanelRowHalf;
        p.caption = caption;
        p.kind = kind;
        x += width + kGap;
        return add(p);
    }
    ControlPlace& button(std::string_view caption, FlagRef hover = {}, double width = 0) {
        return face(caption, hover, PlaceKind::Button, width);
    }
    ControlPlace& tab(std::string_view caption, FlagRef hover, FlagRef state, double width = 0) {
        ControlPlace& p = face(caption, hover, PlaceKind::Tab, width);
        p.state = state;
        return p;
    }
    ControlPlace& check(std::string_view caption, FlagRef hover = {}, FlagRef state = {}, double width = 0) {
        ControlPlace& p = face(caption, hover, PlaceKind::Check, width);
        p.state = state;
        return p;
    }
    ControlPlace& value_box(std::string (*value)(), FlagRef hover = {}, double width = 0.16) {
        ControlPlace& p = face("", hover, PlaceKind::ValueBox, width);
        p.value = value;
        return p;
    }
    // A text field (or a list) of `cells` cells on the current line.
    ControlPlace& cells(std::string (*value)(), FlagRef hover, int cells, PlaceKind kind, double height, std::string_view what) {
        ControlPlace p;
        p.name = name_for(what);
        p.flag = hover ? hover : own_hover();
        p.anchor = PlaceAnchor::TextCells;
        p.x = x;
        // p.x is the field's left edge, not its centre. p.y puts the box's top level with the top
        // of a button on the same line, so the box reaches `height` down from there.
        p.y = y + kLargePanelRowHalf - height;
        // Here hw holds one cell's width and cells the count. x advances by cells * kCell, so a
        // 6-cell field takes 0.18 plus the gap.
        p.hw = kCell;
        p.hh = height;
        p.cells = cells;
        p.kind = kind;
        p.value = value;
        x += cells * kCell + kGap;
        return add(p);
    }
    ControlPlace& field(std::string (*value)(), FlagRef hover = {}, int n = 6, std::string_view what = "field") {
        return cells(value, hover, n, PlaceKind::Field, kBox, what);
    }
    ControlPlace& list(std::string (*value)(), FlagRef hover, int n, int rows, std::string_view what) {
        // The height covers `rows` line pitches minus one inter-row gap. The list's top then meets
        // the first line's box top, and its bottom meets the last line's box bottom. With rows = 1
        // this reduces to kBox, the same as a field.
        return cells(value, hover, n, PlaceKind::List, rows * kLargePanelPitch - (kLargePanelPitch - kBox), what);
    }
};

// ---- values shown ----

std::string joined_from(const std::vector<std::string>& items, std::int32_t first) {
    std::string out;
    // A negative `first` is treated as 0. A `first` at or past the end gives an empty string. The
    // items are joined with newlines, one per list line.
    for (std::size_t k = static_cast<std::size_t>(std::max(first, 0)); k < items.size(); ++k) {
        if (!out.empty()) out += '\n';
        out += items[k];
    }
    return out;
}
std::string number(std::int32_t v) { return std::to_string(v); }

template <int K> std::string mag_offset_text() { return controls.mag_offset_texts[K]; }
template <int K> std::string ellipse_text() { return controls.ellipse_texts[K]; }
// An orientation selector: the chosen axis and its sign.
template <int K> std::string axis_choice() {
    // Selectors 0–2 pick from the mag axis names and 3–4 from the accel axis names. An
    // out-of-range choice, such as -1, leaves the axis empty. A nonzero sign still puts "-" in
    // front, so the text can be just "-".
    const auto& names = K < 3 ? controls.mag_axis_names : controls.acc_axis_names;
    const std::int32_t c = controls.heading_axis_choice[K];
    const std::string axis = c >= 0 && static_cast<std::size_t>(c) < names.size() ? names[static_cast<std::size_t>(c)] : "";
    return (controls.compass_axis_signs[K] != 0 ? "-" : "") + axis;
}
template <int K> std::string category_name() {
    // Slots past the end of the category list show an empty name, so the 14 fields of the category
    // page are safe with a shorter list.
    return K < static_cast<int>(controls.bookmark_category_list.size()) ? controls.bookmark_category_list[K] : std::string();
}
template <int K> std::string slider_text() { return controls.differential_sliders[K].text; }

MarkedEventsPanel& me() { return controls.marked_events_panel; }

// ---- the panels ----

// A tick kept by a check box of the main window's pages: the panel shows it
// and a press flips it there (the loop then does what the page's box does).
template <const char* Box>
bool page_check() {
    // The tick reads false when there is no main-window store or it has no box of that name, so
    // the panel box just shows unticked.
    const ControlStore* c = given_controls();
    return c != nullptr && c->has(Box) && c->checked(Box);
}
// These are the main-window store's box names, used as they stand. page_check reads them to draw
// the tick, and page_check_box maps panel rows to them for presses.
constexpr char kTurningNegative[] = "diffs_turning_points_pos_cb";  // the page's "Identify -ve turning points"
constexpr char kTurningPositive[] = "diffs_turning_points_neg_cb";  // and its "Identify +ve turning points"
constexpr char kTurningMarks[] = "diffs_turning_points_mark_events_cb";
constexpr char kTurningFixMax[] = "diffs_turning_points_fix_max_cb";
constexpr char kHeaveCorrection[] = "heading_heave_1g_correction_cb";
constexpr char kEllipsoidRatioXY[] = "geomag_ellipsoid_ratio_xy_bool_cb";
constexpr char kEllipsoidRatioYZ[] = "geomag_ellipsoid_ratio_yz_bool_cb";
constexpr char kAbsolute[] = "differential_channels_absolute_cb";
constexpr char kSummariesOnly[] = "bookmark_export_summaries_to_multisession_header_cb";
constexpr char kHeaderMax[] = "bookmark_header_parameters_max_cb";
constexpr char kHeaderMin[] = "bookmark_header_parameters_min_cb";
constexpr char kHeaderMean[] = "bookmark_header_parameters_mean_cb";
constexpr char kHeaderMedian[] = "bookmark_header_parameters_median_cb";
constexpr char kHeaderAtMax[] = "bookmark_header_parameters_at_max_cb";
constexpr char kHeaderAtMin[] = "bookmark_header_parameters_at_min_cb";
constexpr char kHeaderSd[] = "bookmark_header_parameters_sd_cb";
constexpr char kHeaderRange[] = "bookmarks_header_paramaters_range_cb";

void mag_panel(Tables& t) {
    // All rows are stamped page 0 but shown on any page, since this panel has only one page.
    Layout l{t, {LargePanel::Mag, 0}, shown_fn<LargePanel::Mag, -1>(), "mag_panel_"};
    // Faces on this panel are cut off at x = 1.8.
    l.right_limit = 1.8;
    l.start(kLeft, 1.22);
    l.label("Mag offsets");
    l.label("X");
    l.field(&mag_offset_text<0>, {}, 7, "offset x");
    l.label("Y");
    l.field(&mag_offset_text<1>, {}, 7, "offset y");
    l.label("Z");
    l.field(&mag_offset_text<2>, {}, 7, "offset z");
    l.button("Apply");
    l.line();
    l.label("Elliptical correction values");
    l.line();
    static constexpr std::string_view kDigits[] = {"1", "2", "3", "4", "5", "6", "7", "8"};
    static std::string (*const kEllipse[])() = {&ellipse_text<0>, &ellipse_text<1>, &ellipse_text<2>, &ellipse_text<3>,
                                                &ellipse_text<4>, &ellipse_text<5>, &ellipse_text<6>, &ellipse_text<7>};
    for (int k = 0; k < 8; ++k) {
        l.label(std::string(kDigits[k]));
        l.field(kEllipse[k], {}, 8, "ellipse");
    }
    l.line();
    // A check box with `on` and no state has no tick of its own. It mirrors the main-window box,
    // and large_panel_press flips that box when it is pressed.
    l.check("Ellipsoid ratio XY?").on = &page_check<kEllipsoidRatioXY>;
    l.check("Ellipsoid ratio YZ?").on = &page_check<kEllipsoidRatioYZ>;
    l.button("Apply");
    l.line();
    l.label("Set orientation using known parameters");
    l.line();
    l.label("Mag heading V1");
    l.value_box(&axis_choice<0>, {}, 0.2);
    l.label("Mag heading V2");
    l.value_box(&axis_choice<1>, {}, 0.2);
    l.label("Mag heading V3");
    l.value_box(&axis_choice<2>, {}, 0.2);
    l.line();
    l.label("Pitch");
    l.value_box(&axis_choice<3>, {}, 0.2);
    l.label("Roll");
    l.value_box(&axis_choice<4>, {}, 0.2);
    // These check boxes carry their own state, and a press flips it directly.
    l.check("Final pitch invert?", {}, &controls.final_pitch_invert);
    l.check("Final roll intert?", {}, &controls.final_roll_invert);
    l.line();
    l.label("Compass offset");
    l.field(+[] { return controls.compass_offset_text; }, {}, 6, "compass offset");
    l.button("Apply");
    l.line();
    l.label("Override imported heading and recalculate");
    l.button("Apply");
    l.line();
    l.check("Correct heading by heave reduction (g)").on = &page_check<kHeaveCorrection>;
    l.field(+[] { return controls.heave_g_text; }, {}, 6, "heave g");
}

void differentials_panel(Tables& t) {
    Layout l{t, {LargePanel::Differentials, 0}, shown_fn<LargePanel::Differentials, -1>(), "differential_panel_"};
    // Titles and the three lists along the top.
    l.start(kLeft, 1.16);
    l.label("Adjust differential params", 0.2);
    l.start(-1.2, 1.22);
    l.label("Available channels", 0.22);
    l.start(-0.425, 1.22);
    l.label("Selected channels", 0.22);
    l.start(0.35, 1.22);
    l.label("Processed differentials", 0.22);
    l.start(-1.2, 1.16);
    // Each 25-cell list takes 25 * 0.03 + 0.025 = 0.775 of width. Starting at -1.2 they begin at
    // -1.2, -0.425 and 0.35, the same x values used for the three titles above.
    l.list(+[] { return joined_from(controls.differential_available_items, controls.differential_available_first); },
           &controls.differential_available_hover, 25, 3, "available channels");
    l.list(+[] { return joined_from(controls.differential_selected_items, controls.differential_selected_first); },
           &controls.differential_selected_hover, 25, 3, "selected channels");
    l.list(+[] { return joined_from(controls.differential_processed_items, controls.differential_processed_first); },
           &controls.differential_processed_hover, 25, 3, "processed differentials");
    // Left strip, beside the sliders.
    l.right_limit = -1.26;
    // Faces in the strip left of the sliders are clipped at x = -1.26.
    l.start(kLeft, 0.98);
    l.field(nullptr, {}, 5, "amplitude");
    l.button("Set amplitude");
    l.line();
    l.field(nullptr, {}, 5, "range");
    l.button("Adjust range");
    l.line();
    l.check("Absolute?").on = &page_check<kAbsolute>;
    l.line();
    l.button("Set colour");
    l.line();
    l.button("Turning points");
    l.start(kLeft, 0.61);
    l.label("Calculated over range:", 0.22);
    // The sliders' read-outs, right of the sliders.
    l.right_limit = 0;
    static std::string (*const kSliderText[])() = {&slider_text<0>, &slider_text<1>, &slider_text<2>, &slider_text<3>};
    for (int k = 0; k < 4; ++k) {
        l.start(0.03, 0.94 - k * 0.09);
        l.field(kSliderText[k], {}, 5, std::string_view("slider value"));
    }
    // Right strip.
    l.right_limit = kRight;
    l.start(0.95, 0.98);
    // Both captions reduce to the same base name. The "+ve" row therefore becomes
    // differential_panel_identify_ve_turning_points_2, which page_check_box maps to
    // kTurningPositive.
    l.check("Identify -ve turning points").on = &page_check<kTurningNegative>;
    l.line();
    l.check("Identify +ve turning points").on = &page_check<kTurningPositive>;
    l.line();
    l.check("Dynamic clear/Mark datapoints").on = &page_check<kTurningMarks>;
    l.line();
    l.button("Mark Events current Bookmark category");
    l.line();
    l.label("Channel select:", 0.22);
    l.list(+[] { return number(controls.turning_point_channel_selected); }, &controls.turning_point_channel_hover, 6, 1,
           "channel select");
    l.line();
    l.button("Convert to Mark Events");
    l.line();
    l.check("Fix absolute max diff").on = &page_check<kTurningFixMax>;
    l.line();
    l.check("Histogram");
    l.label("Max value", 0.22);
    l.field(nullptr, {}, 5, "max value");
}

void builder_panel(Tables& t) {
    // This panel has a caption only and no rows, so nothing on it can be pressed.
    Layout l{t, {LargePanel::Builder, 0}, shown_fn<LargePanel::Builder, -1>(), "builder_panel_"};
    l.start(kLeft, 0.9);
    l.label("These controls are not yet implemented", 0.35);
}

void bookmarks_panel(Tables& t) {
    // Page 0: "Bookmarks".
    {
        // The Bookmarks pages each build their own Layout, stamped with that page's number, so
        // each row shows only on its own page.
        Layout l{t, {LargePanel::Bookmarks, 0}, shown_fn<LargePanel::Bookmarks, 0>(), "bookmark_panel_"};
        l.start(kLeft, 1.2);
        l.list(+[] { return joined_from(controls.bookmark_list_items, controls.bookmark_list_selection); },
               {}, 30, 6, "bookmark list");
        l.start(kLeft, 1.2 - 6 * kLargePanelPitch);
        l.label("Range", 0.22);
        l.field(+[] { return controls.bookmark_export_start_text; }, {}, 6, "range from");
        l.label("to", 0.22);
        l.field(+[] { return controls.bookmark_export_stop_text; }, {}, 6, "range to");
        l.label("Total:", 0.22);
        l.value_box(+[] { return number(controls.bookmark_list_count); }, {}, 0.2);
        // The two action choosers, left of their "Do action" buttons.
        l.start(kLeft, 0.4);
        l.list(+[] {
            const auto& a = controls.bookmark_actions_items;
            const auto k = static_cast<std::size_t>(std::max(controls.bookmark_action_selected, 0));
            return k < a.size() ? a[k] : std::string();
        }, &controls.bookmark_actions_hover, 25, 1, "bookmark actions");
        l.start(kLeft, 0.3);
        l.list(+[] {
            const auto& a = controls.bookmark_file_actions_items;
            const auto k = static_cast<std::size_t>(std::max(controls.bookmark_file_action_selected, 0));
            return k < a.size() ? a[k] : std::string();
        }, &controls.bookmark_file_actions_hover, 25, 1, "bookmark file actions");
        // Categories.
        l.start(-0.75, 1.2);
        l.list(+[] { return joined_from(controls.bookmark_category_list, controls.category_list_selection); },
               &controls.bookmark_category_hover, 24, 6, "category list");
        l.start(-0.75, 1.2 - 6 * kLargePanelPitch);
        l.button("Set category");
        l.line();
        l.check("Colour by Bookmark category", {}, &colour_2D_by_category_cb_val);
        l.line();
        l.button("Set category colour");
        l.line();
        l.button("Go to Bookmark split");
        // Conversion and creation buttons, two lines each.
        l.right_limit = kRight;
        l.start(0.3, 1.2);
        for (std::string_view caption :
             {"Convert this category / range\ndata to Marked Events", "Marked Events for first 9 enabled\ncategories to Marked Events",
              "Copy Marked Events labels across\nto Bookmark categories 1-9", "Auto-Bookmarks for all Marked\nEvents bands between white lines",
              "Auto-Bookmarks in split for\nbands of Marked Events 1-9", "Auto-Bookmarks in whole file\nfor bands of Marked Events 1-9"}) {
            // Two-line buttons are given a taller face (hh 0.05) and lowered by 0.024. line(2)
            // followed by y += 0.014 then steps down two pitches less 0.014 for the next one.
            ControlPlace& b = l.button(caption, {}, 1.2);
            b.hh = 0.05;
            b.y -= 0.024;
            l.line(2);
            l.y += 0.014;
            l.x = l.left;
        }
        for (std::string_view caption : {"AutoBookmark for Marked Events\nbands between white lines val ",
                                         "Create Bookmarks from next integer\nminute at left white line, duration"}) {
            ControlPlace& b = l.button(caption, {}, 1.2);
            b.hh = 0.05;
            b.y -= 0.024;
            // y is dropped while the value field is placed so it lines up with the lowered button,
            // then restored before the line step.
            l.y -= 0.024;
            l.field(nullptr, {}, 5, "value");
            l.y += 0.024;
            l.line(2);
            l.y += 0.014;
            l.x = l.left;
        }
        l.button("Convert selected category to Marked Event value --> ", {}, 1.4);
        l.field(nullptr, {}, 5, "value");
    }
    // Page 1: "Category labels".
    {
        Layout l{t, {LargePanel::Bookmarks, 1}, shown_fn<LargePanel::Bookmarks, 1>(), "bookmark_categories_"};
        static std::string (*const kNames[])() = {
            &category_name<0>, &category_name<1>, &category_name<2>,  &category_name<3>,  &category_name<4>,
            &category_name<5>, &category_name<6>, &category_name<7>,  &category_name<8>,  &category_name<9>,
            &category_name<10>, &category_name<11>, &category_name<12>, &category_name<13>};
        for (int k = 0; k < kBookmarkCategories && k < 14; ++k) {
            // Category names go in two columns of seven. Column k / 7 is shifted 1.3 right, and
            // row k % 7 steps down 1.5 pitches. The loop stops at 14 or at kBookmarkCategories,
            // whichever is smaller.
            l.start(kLeft + (k / 7) * 1.3, 1.2 - (k % 7) * kLargePanelPitch * 1.5);
            l.field(kNames[k], {}, 24, "name");
            // The empty caption names these boxes bookmark_categories_box, _box_2 and so on. Each
            // press flips bookmark_categ_2d_enabled[k].
            l.check("", {}, &bookmark_categ_2d_enabled[static_cast<std::size_t>(k)], 0.12);
        }
    }
    // Page 2: "Multisession".
    {
        Layout l{t, {LargePanel::Bookmarks, 2}, shown_fn<LargePanel::Bookmarks, 2>(), "bookmark_multisession_"};
        l.right_limit = kRight;
        l.start(kLeft, 1.2);
        // The caption follows the multisession's state.
        l.button("Initialise BM multisession (text/column output)", {}, 1.6).value = +[] {
            return std::string(bookmark_multisession_activated != 0 ? "Stop Bookmark multisession"
                                                                    : "Initialise BM multisession (text/column output)");
        };
        l.line();
        l.button("Save Bookmarks in selected range to file(s)", {}, 1.6);
        l.line();
        l.button("Save Bookmarks in selected range and category to file(s)", {}, 1.6);
        l.line();
        l.check("Header summaries only? (no master file)").on = &page_check<kSummariesOnly>;
        l.start(-0.1, 1.2);
        l.label("Header file parameters");
        l.line();
        // A leading "+ " is dropped from the name, so the fifth and sixth entries become
        // ..._datapoint_time_date_of_max_value and ..._datapoint_time_date_of_max_value_min_value.
        // page_check_box lists both.
        static constexpr std::pair<std::string_view, bool (*)()> kParameters[] = {
            {"Max value", &page_check<kHeaderMax>},
            {"Min value", &page_check<kHeaderMin>},
            {"Mean value", &page_check<kHeaderMean>},
            {"Median value", &page_check<kHeaderMedian>},
            {"+ Datapoint, time/date of max value", &page_check<kHeaderAtMax>},
            {"+ Datapoint, time/date of max value min value", &page_check<kHeaderAtMin>},
            {"Standard deviation / variance of variable in bookmark", &page_check<kHeaderSd>},
            {"Range of variable in bookmark", &page_check<kHeaderRange>}};
        for (const auto& [caption, on] : kParameters) {
            l.check(caption).on = on;
            l.line();
        }
    }
}

void marked_events_panel(Tables& t) {
    Layout l{t, {LargePanel::MarkedEvents, 0}, shown_fn<LargePanel::MarkedEvents, -1>(), "me_panel_"};
    l.right_limit = kRight;
    // Each value box uses its wheel box's own hover flag, so the box and the wheel state refer to
    // the same flag.
    auto value = [&](WheelBoxState& w, std::string (*text)()) { l.value_box(text, &w.hover); };
    l.start(kLeft, 1.25);
    l.button("Clear whole data file Marked Events with value (1-9):", &me().buttons[0].hover);
    value(me().clear_whole_file, +[] { return number(me().clear_whole_file.value); });
    l.line();
    l.button("Clear between white lines Marked Events with value (1-9):", &me().buttons[1].hover);
    value(me().clear_between_white_lines, +[] { return number(me().clear_between_white_lines.value); });
    l.line();
    l.button("Clear Marked Events between white lines", &me().buttons[2].hover);
    l.line();
    l.button("Clear Marked Events between white lines with bandwidth less / greater than X of ME value Y:",
             &me().buttons[3].hover, 2.6);
    // The "<" tab and ">" button get the names me_panel and me_panel_2 (me_panel_3 and _4 on the
    // next line). kPanelActions sets bandwidth_lines_less from them, and that runs before the
    // generic tab toggle in large_panel_press.
    l.tab("<", {}, &me().bandwidth_lines_less, 0.08);
    l.button(">", {}, 0.08);
    l.field(+[] { return me().bandwidth_lines_text.text; }, &me().bandwidth_lines_text.hover, 6, "bandwidth lines");
    value(me().bandwidth_lines_value, +[] { return number(me().bandwidth_lines_value.value); });
    l.line();
    l.button("Clear Marked Events whole file with bandwidth less / greater than X of ME value Y:",
             &me().buttons[4].hover, 2.6);
    l.tab("<", {}, &me().bandwidth_file_less, 0.08);
    l.button(">", {}, 0.08);
    l.field(+[] { return me().bandwidth_file_text.text; }, &me().bandwidth_file_text.hover, 6, "bandwidth file");
    value(me().bandwidth_file_value, +[] { return number(me().bandwidth_file_value.value); });
    l.line();
    l.button("Mark Global Events X to Y with ME value Z:");
    l.field(+[] { return me().global_mark_from_text.text; }, &me().global_mark_from_text.hover, 10, "global from");
    l.field(+[] { return me().global_mark_to_text.text; }, &me().global_mark_to_text.hover, 10, "global to");
    value(me().global_mark_value, +[] { return number(me().global_mark_value.value); });
    l.line();
    l.button("Merge Marked Events with proximity of datapoints matching Marked Events value (1-9):");
    l.field(+[] { return me().merge_proximity_text.text; }, &me().merge_proximity_text.hover, 6, "merge proximity");
    value(me().merge_proximity_value, +[] { return number(me().merge_proximity_value.value); });
    l.line();
    l.button("Copy Marked Events to Bitwise Channel:");
    l.label("ME val:");
    value(me().bitwise_from_value, +[] { return number(me().bitwise_from_value.value); });
    l.label("BW ch:");
    value(me().bitwise_to_value, +[] { return number(me().bitwise_to_value.value); });
    l.check("Merge?", &me().bitwise_merge.hover, &me().bitwise_merge.state);
    l.line();
    l.button("Change default Marked Events colours", {}, 1.6);
    l.button("Adjust Marked Events labels", {}, 1.6);
    l.line();
    l.button("Clear all Marked Events whole file", {}, 1.6);
    l.button("Marked Events banding controls", {}, 1.6);
}

void io_panel(Tables& t) {
    // Page 0: "Input".
    {
        // Each input button is 1.0 wide on its own line. Their names, io_input_load_tdo_file and
        // so on, map to main-window buttons in kPageTwins.
        Layout l{t, {LargePanel::InputOutput, 0}, shown_fn<LargePanel::InputOutput, 0>(), "io_input_"};
        l.start(kLeft, 1.15);
        for (std::string_view caption : {"Load TDO file", "Load audio file", "View logging params", "Load Global Marked Evs",
                                         "Load Global Rotation Mx", "Load Global Bitwise Mx"}) {
            l.button(caption, {}, 1.0);
            l.line();
        }
    }
    // Page 1: "Output".
    {
        Layout l{t, {LargePanel::InputOutput, 1}, shown_fn<LargePanel::InputOutput, 1>(), "io_output_"};
        SaveOptions& o = controls.save_options;
        // The output page has three columns, each with its own right limit (-0.6, 0.6 and 1.8) so
        // faces stay out of the next column. Its four "Set" buttons become io_output_set, _set_2,
        // _set_3 and _set_4. Only _2 and _3 have twins, so the others end up queued as pending
        // presses.
        l.right_limit = -0.6;
        l.start(kLeft, 1.15);
        l.button("Set working directory");
        l.line();
        l.field(+[] { return controls.working_directory; }, {}, 40, "working directory");
        l.line();
        l.label("Suffix", 0.22);
        l.field(+[] { return controls.save_options.suffix.text; }, &o.suffix.hover, 8, "suffix");
        l.button("Set");
        l.line();
        l.check("Filter data output by Marked Events only", &o.filter_by_marked_events.hover, &o.filter_by_marked_events.state);
        l.line();
        l.check("Omit column header labels from ASCII file", &o.omit_column_headers.hover, &o.omit_column_headers.state);
        l.line();
        l.check("Undersample exported data (ASCII text file)", &o.undersample.hover, &o.undersample.state);
        l.line();
        l.label("Export data every n seconds:", 0.22);
        l.field(+[] { return controls.save_options.export_every_seconds.text; }, &o.export_every_seconds.hover, 6, "every n seconds");
        l.line();
        l.check("Half-sample exported data (ASCII text file)", {}, &controls.save_halfsampled);
        l.line();
        l.label("I want to:", 0.22);
        l.value_box(+[] { return number(controls.save_mode); }, {}, 0.16);
        l.button("File information control panel");

        l.right_limit = 0.6;
        l.start(-0.55, 1.15);
        l.button("Export Global Marked Events");
        l.line();
        l.check("Include .csv", &o.include_csv.hover, &o.include_csv.state);
        l.line();
        l.button("Export Time/Date/Offsets (.tdo)");
        l.line();
        l.button("Export Global Rotation Matrix");
        l.line();
        l.button("Export Global Bitwise channel data");
        l.line();
        l.button("Export per minute stats whole file");
        l.line();
        l.label("up to split #", 0.22);
        l.field(+[] { return controls.save_options.up_to_split.text; }, &o.up_to_split.hover, 6, "up to split");
        l.line();
        l.check("Full split (all data in memory)", {}, &controls.save_range_split);
        l.line();
        l.check("Extremes (all data currently visible)", {}, &controls.save_range_extremes);
        l.line();
        l.check("Selection (data between white lines)", {}, &controls.save_range_white_lines);
        l.line();
        l.check("Raw data (allows the file to be reloaded)", &o.raw_data.hover, &o.raw_data.state);

        l.right_limit = 1.8;
        l.start(0.65, 1.15);
        l.button("Save data (current split)");
        l.line();
        l.label("Progress", 0.22);
        l.value_box(+[] {
            // Progress is clamped to 0–1 and rounded to the nearest percent. For example, 0.456
            // becomes 45.6 + 0.5 = 46.1, which truncates to "46 %".
            const int pc = static_cast<int>(std::clamp(controls.save_progress, 0.0f, 1.0f) * 100.0f + 0.5f);
            return std::to_string(pc) + " %";
        }, {}, 0.5);
        l.line();
        l.label("Split", 0.22);
        l.field(+[] { return controls.io_split_texts[0]; }, {}, 5, "split");
        l.label("of", 0.22);
        l.field(+[] { return controls.io_split_texts[1]; }, {}, 5, "split of");
        l.line();
        l.label("Total event start", 0.22);
        l.field(+[] { return controls.save_options.total_event_start.text; }, &o.total_event_start.hover, 9, "event start");
        l.button("Set");
        l.line();
        l.label("Total event stop", 0.22);
        l.field(+[] { return controls.save_options.total_event_stop.text; }, &o.total_event_stop.hover, 9, "event stop");
        l.button("Set");
        l.line();
        l.button("Export data");
        l.line();
        l.label("Split list:", 0.22);
        l.field(+[] { return controls.save_options.split_list.text; }, &o.split_list.hover, 10, "split list");
        l.button("Set");
        l.line();
        l.button("Export splits list");
    }
    // Page 2: "What to save", in columns each as wide as its longest caption.
    {
        Layout l{t, {LargePanel::InputOutput, 2}, shown_fn<LargePanel::InputOutput, 2>(), "what_to_save_"};
        // Rows here use their own tighter pitch and half-height rather than the panel's, so 15
        // rows fit in a column.
        constexpr int kRowsPerColumn = 15;
        constexpr double kPitch = 0.044, kHalf = 0.0205, kSize = 0.2;
        const auto& captions = what_to_save_captions();
        double column_left = kLeft, last_left = column_left;
        // The 61 captions split into columns starting at 0, 15, 30, 45 and 60. That makes five
        // columns, the last holding only index 60.
        for (int first = 0; first < 61; first += kRowsPerColumn) {
            const int last = std::min(61, first + kRowsPerColumn);
            double width = 0;
            for (int k = first; k < last; ++k)
                width = std::max(width, glyphs_width(captions[static_cast<std::size_t>(k)], kSize * 1.02) + 2 * kHalf + 0.06);
            width = std::max(width, 0.42);
            for (int k = first; k < last; ++k) {
                l.start(column_left, 1.16 - (k - first) * kPitch);
                // Flag k is the tick of caption k, and flag 63 + k is its hover. Flags 61 and 62
                // are the hovers of "Select all" and "Deselect all", so the flag array spans at
                // least 124 entries.
                ControlPlace& c = l.check(captions[static_cast<std::size_t>(k)], &what_to_save_selection.flag[static_cast<std::size_t>(63 + k)],
                                          &what_to_save_selection.flag[static_cast<std::size_t>(k)], width);
                c.hh = kHalf;
                // Index 55 is the "Filename" caption. A file-name field sits just right of it,
                // taller than a row, and the column widens by the field's 8 cells plus 0.01.
                if (k == 55) {
                    l.x = column_left + width + 0.01;
                    ControlPlace& f = l.field(+[] { return controls.panel_file_name; }, {}, 8, "file name");
                    f.y = l.y - kHalf;
                    f.hh = 2 * kHalf;
                    width += 8 * kCell + 0.01;
                }
            }
            last_left = column_left;
            column_left += width + 0.02;
        }
        // Under the last column's items.
        l.start(last_left, 1.16 - 2 * kPitch);
        ControlPlace& all = l.button("Select all", &what_to_save_selection.flag[61], 0.42);
        all.hh = kHalf;
        l.start(last_left, 1.16 - 3 * kPitch);
        ControlPlace& none = l.button("Deselect all", &what_to_save_selection.flag[62], 0.42);
        none.hh = kHalf;
    }
}

// The page tabs of the two paged panels.
void page_tabs(Tables& t) {
    // The tabs are stamped page -1, so they show on every page of the Input/Output panel.
    // large_panel_press turns a press on any of them into a one-hot io_panel_page.
    Layout l{t, {LargePanel::InputOutput, -1}, shown_fn<LargePanel::InputOutput, -1>(), "io_page_"};
    l.start(kLeft, 1.22);
    l.tab("Input", {}, &controls.io_panel_page[0], 0.5);
    l.tab("Output", {}, &controls.io_panel_page[1], 0.5);
    l.tab("What to save", {}, &controls.io_panel_page[2], 0.7);
}

const Tables& tables() {
    // The tables are built once, on first use. The call order fixes the row order, which
    // large_panel_press scans in. It also fixes which large_panel_hover entry each row takes.
    static const Tables t = [] {
        Tables t;
        t.rows.reserve(400);
        mag_panel(t);
        differentials_panel(t);
        builder_panel(t);
        bookmarks_panel(t);
        marked_events_panel(t);
        page_tabs(t);
        io_panel(t);
        return t;
    }();
    return t;
}

// ---- what the panels' buttons do ----

// The panel's values that the page's action reads, written where the action
// reads them before the page's button is pressed.
MarkedEventControls& me_boxes() { return marked_event_controls; }
// Nothing is written when there is no main-window store or it lacks the named box.
void set_store_text(std::string_view name, std::string text) {
    if (ControlStore* c = given_controls(); c != nullptr && c->has(name)) c->set_text(name, std::move(text));
}

void prepare_clear_whole_file() {
    // Each prepare_ function copies the panel's wheel and text values into the
    // marked_event_controls fields that the twin main-window action reads. It must run before that
    // button is pressed.
    me_boxes().expression_build_clear_all_marked_events_value_tb = number(me().clear_whole_file.value);
}
void prepare_clear_between_white_lines() {
    me_boxes().expression_build_clear_marked_events_value_tb = number(me().clear_between_white_lines.value);
}
void prepare_band_clear_white_lines() {
    // The "<"/">" choice sets the less-or-greater mode before the two band-clear values are
    // copied.
    set_band_clear_mode_white_lines(me().bandwidth_lines_less);
    me_boxes().clear_me_white_lines_proximity_tb = me().bandwidth_lines_text.text;
    me_boxes().clear_me_white_lines_proximity_me_val_tb = number(me().bandwidth_lines_value.value);
}
void prepare_band_clear_whole_file() {
    set_band_clear_mode_whole_file(me().bandwidth_file_less);
    me_boxes().clear_me_whole_file_proximity_tb = me().bandwidth_file_text.text;
    me_boxes().clear_me_whole_file_proximity_me_val_tb = number(me().bandwidth_file_value.value);
}
void prepare_mark_global() {
    me_boxes().mark_global_events_xyz_tbx = me().global_mark_from_text.text;
    me_boxes().mark_global_events_xyz_tby = me().global_mark_to_text.text;
    me_boxes().mark_global_events_xyz_tbz = number(me().global_mark_value.value);
}
void prepare_merge() { me_boxes().expression_build_marked_events_merge_tb = me().merge_proximity_text.text; }
void prepare_bitwise() {
    // The bitwise action reads the main-window store itself, so the values go there rather than
    // into marked_event_controls.
    set_store_text("bitwise_marked_event_tb", number(me().bitwise_from_value.value));
    set_store_text("bitwise_send_val_tb", number(me().bitwise_to_value.value));
    if (ControlStore* c = given_controls(); c != nullptr && c->has("bitwise_send_merge_cb"))
        c->set_checked("bitwise_send_merge_cb", me().bitwise_merge.state);
}

// A panel button that is the twin of a page's button: the panel's values go
// where the page's action reads them, then the page's button is pressed.
struct PageTwin {
    // row is a panel row name and page_button is the main-window button pressed in its place.
    // prepare, when set, runs first.
    std::string_view row;
    std::string_view page_button;
    void (*prepare)() = nullptr;
};

// Rows without a prepare rely on values the main-window action already reads from its own boxes.
constexpr PageTwin kPageTwins[] = {
    // Magnetometer offsets and orientation.
    {"mag_panel_apply", "geomag_offset_set_button", &copy_new_mag_offsets_to_old},
    {"mag_panel_apply_2", "apply_ellipsoid_values_button", &copy_new_mag_ellipsoids_to_old},
    {"mag_panel_apply_3", "Compass_offset_set_button"},
    {"mag_panel_apply_4", "override_imported_heading_button"},
    // Differentials (the amplitude and range from the page's boxes).
    {"differential_panel_set_amplitude", "differential_channels_coeffs_button"},
    {"differential_panel_adjust_range", "differentials_live_range_set_button"},
    {"differential_panel_set_colour", "differential_channels_colour_select_button"},
    {"differential_panel_turning_points", "turning_points_find_button"},
    {"differential_panel_mark_events_current_bookmark_category", "diffs_turning_points_mark_events_bookmark_button"},
    {"differential_panel_convert_to_mark_events", "turning_points_convert_to_marked_events_button"},
    // Bookmarks.
    {"bookmark_panel_set_category", "bookmark_category_set"},
    {"bookmark_panel_set_category_colour", "bookmark_categ_colour_set_button"},
    {"bookmark_panel_go_to_bookmark_split", "go_to_bookmark_split"},
    {"bookmark_panel_convert_this_category_range_data_to_marked_events",
     "bookmarks_mark_events_between_markers_as_mark_value_button"},
    {"bookmark_panel_marked_events_for_first_9_enabled_categories_to_marked_events",
     "bookmarks_mark_events_between_markers_button"},
    {"bookmark_panel_copy_marked_events_labels_across_to_bookmark_categories_1_9",
     "transfer_marked_events_labels_to_bookmark_category_labels_button"},
    {"bookmark_panel_auto_bookmarks_for_all_marked_events_bands_between_white_lines",
     "bookmarks_create_for_all_marked_events_btw_white_lines_button"},
    {"bookmark_panel_auto_bookmarks_in_split_for_bands_of_marked_events_1_9",
     "bookmarks_create_for_marked_events_1_9_button"},
    {"bookmark_panel_auto_bookmarks_in_whole_file_for_bands_of_marked_events_1_9",
     "bookmarks_create_in_range_for_marked_events_1_9_button"},
    {"bookmark_panel_autobookmark_for_marked_events_bands_between_white_lines_val",
     "bookmarks_create_for_marked_events_n_btw_white_lines_button"},
    {"bookmark_panel_create_bookmarks_from_next_integer_minute_at_left_white_line_duration",
     "bookmarks_autocreate_go_button"},
    {"bookmark_panel_convert_selected_category_to_marked_event_value", "bookmarks_to_me_value_button"},
    {"bookmark_multisession_initialise_bm_multisession_text_column_output", "initialise_bm_multisession_button"},
    {"bookmark_multisession_save_bookmarks_in_selected_range_to_file_s",
     "save_bookmarks_in_range_to_multisession_button"},
    {"bookmark_multisession_save_bookmarks_in_selected_range_and_category_to_file_s",
     "save_bookmarks_in_range_and_categ_to_multisession_button"},
    // Marked Events.
    {"me_panel_clear_whole_data_file_marked_events_with_value_1_9",
     "expression_build_clear_all_marked_events_value_button", &prepare_clear_whole_file},
    {"me_panel_clear_between_white_lines_marked_events_with_value_1_9",
     "expression_build_clear_marked_events_value_button", &prepare_clear_between_white_lines},
    {"me_panel_clear_marked_events_between_white_lines_with_bandwidth_less_greater_than_x_of_me_value_y",
     "clear_me_white_lines_proximity_button", &prepare_band_clear_white_lines},
    {"me_panel_clear_marked_events_whole_file_with_bandwidth_less_greater_than_x_of_me_value_y",
     "clear_me_whole_file_proximity_button", &prepare_band_clear_whole_file},
    {"me_panel_mark_global_events_x_to_y_with_me_value_z", "mark_global_events_xyz_button", &prepare_mark_global},
    {"me_panel_merge_marked_events_with_proximity_of_datapoints_matching_marked_events_value_1_9",
     "expression_build_marked_events_merge_button", &prepare_merge},
    {"me_panel_copy_marked_events_to_bitwise_channel", "bitwise_send_me_button", &prepare_bitwise},
    {"me_panel_change_default_marked_events_colours", "expression_build_marked_events_colours_button"},
    {"me_panel_adjust_marked_events_labels", "show_marked_events_names_button"},
    {"me_panel_marked_events_banding_controls", "button36"},
    // Input.
    {"io_input_load_tdo_file", "load_tdo_data_button"},
    {"io_input_load_audio_file", "load_audio_file_button"},
    {"io_input_view_logging_params", "view_command_string_button"},
    {"io_input_load_global_marked_evs", "load_global_marked_events_button"},
    {"io_input_load_global_rotation_mx", "load_global_rotation_button"},
    {"io_input_load_global_bitwise_mx", "load_global_bitwise_button"},
    // Output.
    {"io_output_set_working_directory", "set_working_directory_button"},
    {"io_output_export_global_marked_events", "global_marked_events_export_button"},
    {"io_output_export_global_rotation_matrix", "export_global_rotation_matrix_button"},
    {"io_output_export_global_bitwise_channel_data", "export_global_bitwise_button"},
    {"io_output_export_per_minute_stats_whole_file", "all_file_stats"},
    {"io_output_save_data_current_split", "save_data_button"},
    {"io_output_set_2", "save_total_set_start"},
    {"io_output_set_3", "save_total_set_stop"},
    {"io_output_export_data", "save_total_event_button"},
    {"io_output_export_splits_list", "export_all_data"},
};

// Linear search; the first entry with this row name wins, and nullptr means the row has no twin.
const PageTwin* page_twin(std::string_view row) {
    for (const PageTwin& t : kPageTwins)
        if (t.row == row) return &t;
    return nullptr;
}

// "Export Time/Date/Offsets (.tdo)": no page holds this button; the file is
// written here with the save page's folder, name and suffix.
void export_tdo_from_panel() {
    // The export needs the store, the UI port and textBox3. If any is missing, nothing happens.
    ControlStore* c = given_controls();
    UiPort* ui = vis_ui_port();
    if (c == nullptr || ui == nullptr || !c->has("textBox3")) return;
    ExportNaming naming{c->text("textBox3"), c->text("split_filename"), c->text("split_counter")};
    // When the store has no stay_on_top box, true is passed. The counter held in naming is then
    // copied back into split_counter.
    export_tdo_file_actual(*ui, naming, c->has("stay_on_top") ? c->checked("stay_on_top") : true);
    c->set_text("split_counter", naming.counter);
}

// Buttons that act on the view's own record.
struct PanelAction {
    std::string_view row;
    void (*run)();
};
// These run here without touching the main window. large_panel_press checks them before tab
// toggles and twins.
constexpr PanelAction kPanelActions[] = {
    {"me_panel_clear_marked_events_between_white_lines", &expression_build_clear_marked_events_button_actual},
    {"me_panel_clear_all_marked_events_whole_file", &expression_build_clear_all_marked_events_button_actual},
    // "<" and ">" of the two bandwidth clears choose less or greater.
    {"me_panel", +[] { me().bandwidth_lines_less = true; }},
    {"me_panel_2", +[] { me().bandwidth_lines_less = false; }},
    {"me_panel_3", +[] { me().bandwidth_file_less = true; }},
    {"me_panel_4", +[] { me().bandwidth_file_less = false; }},
    {"io_output_export_time_date_offsets_tdo", &export_tdo_from_panel},
};

}  // namespace

const std::array<std::string_view, 61>& what_to_save_captions() {
    // There are 61 captions, in the order the what-to-save flags use: caption k's tick is flag k.
    static constexpr std::array<std::string_view, 61> kCaptions{
        "Counter", "Local D'point num", "Total D'point num", "Behaviour", "Accel (raw) X,Y,Z", "Mag (raw) X,Y,Z",
        "Temperature", "Pressure", "Date (DD/MM/YYYY)", "Time (HH:MM:SS)", "Time (HH:MM:SS.ddd)", "Total time",
        "Decimal seconds", "Analogue", "Light level", "Battery voltage", "Time (HH MM SS)", "Gyro",
        "Euler angles (eObs)", "Date Time (DD/MM/YYYY HH:MM:SS.ddd)", "Accel (Sm) X,Y,Z", "Accel vec-sum/sum+",
        "Accel (Sm) vec-sum/sum+", "Accel (Dyn) X,Y,Z", "Accel (Sub-mean) X,Y,Z", "Pressue (Sm)", "Pressue (Median)",
        "Pressue (Changed)", "Altitude (Sm)", "Altitude (Changed)", "VeDBA", "VeDBA (Sm)", "VeSBA", "VeSBA+", "ODBA",
        "Analogue (Sm)", "Activity", "PPAM / PPAM (Sm)", "Mag (Sm)", "Mag vec-sum", "Mag vec-sum (Sm)",
        "Mag (Median) X,Y,Z", "Angular velocity", "Mag (Normalised)", "Mag Heading", "Pitch / Roll (deg)",
        "Cumulative heading", "Dead Reckoning Long/Lat/Alt", "AAV", "GPS Long/Lat/Alt", "Speed Mag", "Speed Mag vec-sum",
        "Speed Mag vec-sum (Sm)", "Velocity m/s", "Velocity/VeDBA", "Filename", "Marked Events", "Separate DD MM YYYY",
        "Bitwise (expanded)", "Detected turning points", "Differentials"};
    return kCaptions;
}

bool* large_panel_open_flag(LargePanel p) {
    // Returns the open flag for each real panel and nullptr for None. Callers that loop over the
    // six real panels can dereference it without a check.
    switch (p) {
        case LargePanel::Mag: return &buttons.mag_panel_open;
        case LargePanel::Differentials: return &buttons.diff_panel_open;
        case LargePanel::Builder: return &buttons.builder_panel_open;
        case LargePanel::Bookmarks: return &buttons.bookmark_panel_open;
        case LargePanel::MarkedEvents: return &buttons.me_panel_open;
        case LargePanel::InputOutput: return &buttons.io_panel_open;
        case LargePanel::None: break;
    }
    return nullptr;
}

LargePanel open_large_panel() {
    // No panel counts as open unless the 2D trace is shown, the graphs are controllable and the
    // date-time controls are hidden. After that, the first set flag in this fixed order wins.
    if (which_3d_show_2d_trace == 0 || _2d_graphs_controllable == 0 || which_3d_show_date_time_controls != 0)
        return LargePanel::None;
    for (LargePanel p : {LargePanel::Mag, LargePanel::Differentials, LargePanel::Builder, LargePanel::Bookmarks,
                         LargePanel::MarkedEvents, LargePanel::InputOutput})
        if (*large_panel_open_flag(p)) return p;
    return LargePanel::None;
}

ViewRect large_panel_rect(LargePanel p) {
    const auto from = [](double x0, double y0, double x1, double y1) {
        // Turns corners (left, top, right, bottom) into centre and half-extents. For example,
        // Mag's (-2.03, 1.27, 1.83, 0.5) gives centre (-0.1, 0.885) and half sizes (1.93, 0.385).
        return ViewRect{(x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y0 - y1) / 2};
    };
    switch (p) {
        case LargePanel::Differentials: return from(-2.03, 1.27, 2.1, 0.5);
        case LargePanel::Bookmarks: return from(-2.53, 1.37, 2.33, 0.17);
        case LargePanel::MarkedEvents: return from(-2.43, 1.3, 2.43, 0.47);
        case LargePanel::Mag:
        case LargePanel::Builder:
        case LargePanel::InputOutput: return from(-2.03, 1.27, 1.83, 0.5);
        case LargePanel::None: break;
    }
    return {};
}

std::array<float, 3> large_panel_fill(LargePanel p) {
    // Marked Events is drawn on a lighter grey than the other panels.
    if (p == LargePanel::MarkedEvents) return {0.25f, 0.25f, 0.25f};
    return {0.05f, 0.05f, 0.05f};
}

int large_panel_page(LargePanel p) {
    // The page is the first set flag of the three. With none set it is 0, and panels without pages
    // are always on page 0.
    const auto first_set = [](const std::array<bool, 3>& pages) {
        for (int k = 0; k < 3; ++k)
            if (pages[static_cast<std::size_t>(k)]) return k;
        return 0;
    };
    if (p == LargePanel::Bookmarks) return first_set(controls.bookmark_panel_page);
    if (p == LargePanel::InputOutput) return first_set(controls.io_panel_page);
    return 0;
}

std::vector<PanelLine> large_panel_labels(LargePanel p, int page) {
    std::vector<PanelLine> out;
    // A panel's captions for the given page, plus any stamped page -1, in build order.
    for (const PanelLabel& l : tables().labels)
        if (l.at.panel == p && (l.at.page == page || l.at.page < 0)) out.push_back(l.line);
    return out;
}

std::span<const ControlPlace> large_panel_places() { return tables().rows; }

PanelPage large_panel_place_page(const ControlPlace& row) {
    const Tables& t = tables();
    // Names are unique, so the first match is the row's own entry. A name not in the tables gives
    // a default-constructed PanelPage.
    for (std::size_t k = 0; k < t.rows.size(); ++k)
        if (t.rows[k].name == row.name) return t.pages[k];
    return {};
}

std::string_view page_check_box(std::string_view row) {
    // Maps each mirroring panel check box to its main-window box. An empty result means the row
    // does not mirror one.
    static constexpr std::pair<std::string_view, std::string_view> kBoxes[] = {
        {"differential_panel_identify_ve_turning_points", kTurningNegative},
        {"differential_panel_identify_ve_turning_points_2", kTurningPositive},
        {"differential_panel_dynamic_clear_mark_datapoints", kTurningMarks},
        {"differential_panel_fix_absolute_max_diff", kTurningFixMax},
        {"mag_panel_correct_heading_by_heave_reduction_g", kHeaveCorrection},
        {"mag_panel_ellipsoid_ratio_xy", kEllipsoidRatioXY},
        {"mag_panel_ellipsoid_ratio_yz", kEllipsoidRatioYZ},
        {"differential_panel_absolute", kAbsolute},
        {"bookmark_multisession_header_summaries_only_no_master_file", kSummariesOnly},
        {"bookmark_multisession_max_value", kHeaderMax},
        {"bookmark_multisession_min_value", kHeaderMin},
        {"bookmark_multisession_mean_value", kHeaderMean},
        {"bookmark_multisession_median_value", kHeaderMedian},
        {"bookmark_multisession_datapoint_time_date_of_max_value", kHeaderAtMax},
        {"bookmark_multisession_datapoint_time_date_of_max_value_min_value", kHeaderAtMin},
        {"bookmark_multisession_standard_deviation_variance_of_variable_in_bookmark", kHeaderSd},
        {"bookmark_multisession_range_of_variable_in_bookmark", kHeaderRange},
    };
    for (const auto& [r, box] : kBoxes)
        if (r == row) return box;
    return {};
}

std::string_view large_panel_page_twin(std::string_view row) {
    // Gives an empty view when the row has no main-window twin.
    const PageTwin* t = page_twin(row);
    return t != nullptr ? t->page_button : std::string_view();
}

bool large_panel_acts_itself(std::string_view row) {
    // True only for rows listed in kPanelActions.
    return std::any_of(std::begin(kPanelActions), std::end(kPanelActions),
                       [&](const PanelAction& a) { return a.row == row; });
}

bool large_panel_press() {
    // Returns true when the press was handled here or by a main-window button. Only the first
    // hovered, shown row in build order is looked at. Every branch below returns, so no later row
    // is tried.
    const LargePanel open = open_large_panel();
    if (open == LargePanel::None) return false;
    for (const ControlPlace& row : tables().rows) {
        // Rows of closed panels or other pages may still have a set hover flag, so shown() filters
        // them out.
        if (!row.flag.get() || !row.shown()) continue;
        const std::string_view name = row.name;
        // The Input/Output page tabs are checked before the generic tab toggle. This way a press
        // picks exactly one page rather than flipping one flag.
        if (row.kind == PlaceKind::Tab && name.starts_with("io_page_")) {
            controls.io_panel_page = {name == "io_page_input", name == "io_page_output", name == "io_page_what_to_save"};
            return true;
        }
        // Panel actions come before the toggles, so "<" (me_panel) sets bandwidth_lines_less to
        // true instead of flipping it.
        for (const PanelAction& a : kPanelActions)
            if (a.row == name) {
                a.run();
                return true;
            }
        // Tabs and check boxes that keep their own state are flipped in place.
        if (row.kind == PlaceKind::Tab && row.state) {
            row.state.set(!row.state.get());
            return true;
        }
        if (row.kind == PlaceKind::Check && row.state) {
            row.state.set(!row.state.get());
            return true;
        }
        // A mirroring check box flips its main-window box, and the panel tick follows through
        // page_check. If the box or store is missing, the press is reported as not handled.
        if (row.kind == PlaceKind::Check && row.on != nullptr) {
            if (const std::string_view box = page_check_box(name); !box.empty())
                if (ControlStore* c = given_controls(); c != nullptr && c->has(box)) {
                    c->set_checked(box, !c->checked(box));
                    return true;
                }
            return false;
        }
        // "Select all" and "Deselect all" are recognised by their hover flag's address, entries 61
        // and 62. They set every one of the 61 ticks to on or off.
        if (row.flag.b == &what_to_save_selection.flag[61] || row.flag.b == &what_to_save_selection.flag[62]) {
            const bool tick = row.flag.b == &what_to_save_selection.flag[61];
            for (int k = 0; k < 61; ++k) what_to_save_selection.flag[static_cast<std::size_t>(k)] = tick;
            return true;
        }
        // The panel's values are written where the main-window action reads them, then that button
        // is pressed. The result is false when no press service is set or the press fails.
        if (const PageTwin* twin = page_twin(name)) {
            if (twin->prepare != nullptr) twin->prepare();
            const auto& press = input_services().press_page_button;
            return press && press(twin->page_button);
        }
        // A button or check box with no handler here is queued by name for a later pass, and false
        // is returned.
        if (row.kind == PlaceKind::Button || row.kind == PlaceKind::Check) {
            large_panel_button_pending(name);
            return false;
        }
        return false;
    }
    return false;
}

void toggle_large_panel(LargePanel p) {
    bool* flag = large_panel_open_flag(p);
    if (flag == nullptr) return;
    // Every panel is closed, then the chosen one is set to the opposite of its old state. Toggling
    // the open panel closes it, and toggling another switches to it.
    const bool open = !*flag;
    for (LargePanel q : {LargePanel::Mag, LargePanel::Differentials, LargePanel::Builder, LargePanel::Bookmarks,
                         LargePanel::MarkedEvents, LargePanel::InputOutput})
        *large_panel_open_flag(q) = false;
    *flag = open;
    // open_large_panel reports None while the date-time controls show, so opening a panel hides
    // them.
    if (open) which_3d_show_date_time_controls = 0;
}

}  // namespace zark
