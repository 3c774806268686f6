/*
 * Draws every shown window control from window_control_places each frame. An identity modelview is
 * pushed and popped, so positions are in view units whatever the scene transform. Each row's
 * rectangle comes from control_place_rect. The row then gets either a hollow text-cell frame with
 * its text, or a bevelled button followed by a knob line, a tick box, hover hints, value lines or
 * its face caption. The caption and hint helpers work out line splits, text sizes and hint
 * positions from that same rectangle, with depths ordered button, then knob and tick, then text.
 */
#include "view3d/gl/window_controls_gl.h"

#include <GL/gl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "view3d/gl/text_gl.h"
#include "view3d/gl/widgets_gl.h"

namespace zark {

namespace {

// Hints are at most text size 0.4 and sit 0.03 from the control.
constexpr double kHintSize = 0.4;
constexpr double kHintGap = 0.03;

// A row without a shown callback is always shown.
bool row_shown(const ControlPlace& row) { return row.shown == nullptr || row.shown(); }

constexpr double kCellsTextSize = 0.24;

// The text a field holds, or the items of a list one per row, written
// inside its frame and cut to the frame's width.
void draw_cells_text(const ControlPlace& row, const ViewRect& r, int style, GlyphDrawList& list) {
    const std::string text = row.value();
    // Text size is capped at 0.24 and at 70% of the frame's height per glyph cell. `fits` counts
    // the glyphs that fit in the width less a 0.03 margin.
    const double size = std::min(kCellsTextSize, (2 * r.hh * 0.7) / kGlyphCellHeight);
    const auto fits = static_cast<std::size_t>(std::max(0.0, (2 * r.hw - 0.03) / (kGlyphAdvance * size)));
    // A list writes one line per row, kLargeListPitch apart, until it passes the frame's bottom.
    // Any other field writes its first line only.
    const double pitch = row.kind == PlaceKind::List ? kLargeListPitch : 2 * r.hh;
    double y = r.top() - pitch / 2 - size * kGlyphCellHeight / 2;
    std::size_t from = 0;
    while (from <= text.size() && y >= r.bottom()) {
        std::size_t nl = text.find('\n', from);
        if (nl == std::string::npos) nl = text.size();
        std::string line = text.substr(from, nl - from);
        if (line.size() > fits) line.resize(fits);
        write_text_only(style, 1.0f, line, static_cast<float>(r.left() + 0.015), static_cast<float>(y),
                        static_cast<float>(kTextDepth), static_cast<float>(size), 1.0f, 1.0f, 1.0f, list);
        if (row.kind != PlaceKind::List) break;
        // After the last line, `from` becomes one past the end, which ends the loop.
        from = nl + 1;
        y -= pitch;
    }
}

}  // namespace

// Always returns at least one line: an empty caption gives one empty line, and "a\nb\n" gives "a",
// "b" and an empty third line.
std::vector<std::string_view> caption_lines(std::string_view caption) {
    std::vector<std::string_view> lines;
    std::size_t from = 0;
    while (true) {
        const std::size_t nl = caption.find('\n', from);
        lines.push_back(caption.substr(from, nl == std::string_view::npos ? std::string_view::npos : nl - from));
        if (nl == std::string_view::npos) break;
        from = nl + 1;
    }
    return lines;
}

ViewRect control_caption_area(const ControlPlace& row, const ViewRect& r) {
    if (row.kind != PlaceKind::Check) return r;
    // Right of the tick square.
    const double shift = 2 * r.hh + 0.01;
    return {r.cx + shift / 2, r.cy, std::max(r.hw - shift / 2, 0.0), r.hh};
}

double control_caption_size(const ControlPlace& row, const ViewRect& r) {
    if (row.caption.empty()) return 0;
    const std::vector<std::string_view> lines = caption_lines(row.caption);
    std::size_t longest = 0;
    for (std::string_view l : lines) longest = std::max(longest, l.size());
    const ViewRect area = control_caption_area(row, r);
    // Each line gets an equal share of the face's height.
    const ViewRect share{area.cx, area.cy, area.hw, area.hh / static_cast<double>(lines.size())};
    // The longest line is fitted into one line's share of the height, capped at
    // kControlCaptionSize.
    return caption_size_to_fit(longest, share, kControlCaptionSize);
}

HintPlacement control_hint_placement(const ControlPlace& row, const ViewRect& r, const ViewBox& box) {
    HintPlacement h;
    // Sized so the longest line fits.
    std::size_t longest = std::max<std::size_t>(row.caption.size(), 1);
    if (row.hint_lines)
        for (const std::string& line : row.hint_lines()) longest = std::max(longest, line.size());
    const double glyphs = static_cast<double>(longest);
    const double edge = box.half_width() - 0.02;
    // A control in the left half puts its hint to its right, vertically centred. One in the right
    // half puts it below, right-aligned with its right edge. The size is the lesser of kHintSize
    // and what the room to the box edge allows.
    if (r.cx < 0) {
        const double room = edge - (r.right() + kHintGap);
        h.size = std::min(kHintSize, room / (glyphs * kGlyphAdvance));
        h.x = r.right() + kHintGap;
        h.y = r.cy - h.size * kGlyphCellHeight / 2;
    } else {
        const double room = r.right() + edge;
        h.size = std::min(kHintSize, room / (glyphs * kGlyphAdvance));
        h.x = r.right() - glyphs * kGlyphAdvance * h.size;
        h.y = r.bottom() - kHintGap - h.size * kGlyphCellHeight;
    }
    return h;
}

void draw_window_controls(const FrameInputs& in, GlyphDrawList& list) {
    const ViewBox box = ViewBox::of(in.width, in.height);
    // Background mode 3 selects the light text style.
    const int style = in.background_mode == 3 ? kLightStyle : 0;
    // Buttons sit at one less than kTextDepth so their text and marks draw over them.
    const auto z = static_cast<float>(kTextDepth - 1);
    glPushMatrix();
    glLoadIdentity();
    for (const ControlPlace& row : window_control_places()) {
        if (!row_shown(row) || row.own_drawing) continue;
        const ViewRect r = control_place_rect(row, box, nullptr);
        ButtonFlags f;
        f.hover = row.flag.get();
        const auto cx = static_cast<float>(r.cx), cy = static_cast<float>(r.cy);
        const auto hw = static_cast<float>(r.hw), hh = static_cast<float>(r.hh);
        // Text-cell rows get only the grey hollow frame and their text, and none of the later
        // parts.
        if (row.anchor == PlaceAnchor::TextCells) {
            hollow_button(0.8f, 0.8f, 0.8f, f, cx, cy, hw, hh, z);
            if (row.value) draw_cells_text(row, r, style, list);
            continue;
        }
        // A tab is marked from its on callback when it has one, else from its stored state.
        if (row.kind == PlaceKind::Tab) f.marked = row.on != nullptr ? row.on() : row.state.get();
        button(0.25f, 0.35f, 0.6f, f, cx, cy, hw, hh, z);
        if (row.knob) {
            const double at = row.knob();
            // A negative knob position draws no line. Otherwise it is a fraction of the width:
            // 0.25 on a rectangle from −0.5 with hw 0.2 puts the line at −0.4.
            if (at >= 0) {
                const double x = r.left() + at * 2 * r.hw;
                glColor3f(1.0f, 1.0f, 1.0f);
                glLineWidth(3.0f);
                glBegin(GL_LINES);
                glVertex3d(x, r.bottom(), kTextDepth - 0.5);
                glVertex3d(x, r.top(), kTextDepth - 0.5);
                glEnd();
                glLineWidth(1.0f);
            }
        }
        if (row.kind == PlaceKind::Check) {
            // The tick box has half side 0.7·hh and is centred hh right of the left edge, inside
            // the square that control_caption_area skips.
            const auto side = static_cast<float>(r.hh * 0.7);
            button_check(1.0f, 1.0f, 1.0f, f.hover, static_cast<float>(r.left() + r.hh), cy, side, side,
                         row.on != nullptr ? row.on() : row.state.get(), static_cast<float>(kTextDepth - 0.5));
        }
        // A control with its caption on its face writes its hint lines beside
        // it while hovered.
        if (!row.hint && f.hover && row.hint_lines) {
            // Hint lines start at the placement and step down by the line spacing.
            const HintPlacement h = control_hint_placement(row, r, box);
            double y = h.y;
            for (const std::string& line : row.hint_lines()) {
                write_text(style, 1.0f, line, static_cast<float>(h.x), static_cast<float>(y),
                           static_cast<float>(kTextDepth), static_cast<float>(h.size), 1.0f, 1.0f, 0.0f, list);
                y -= h.size * kGlyphCellHeight * kHintLineSpacing;
            }
        }
        // Value boxes, and buttons with a value, show the value text instead of the caption. It is
        // centred line by line, in shade 0 when hovered and 1 otherwise.
        if (row.kind == PlaceKind::ValueBox || (row.kind == PlaceKind::Button && row.value)) {
            const std::string text = row.value ? row.value() : std::string();
            // One line per "\n", each with an equal share of the face's height.
            const std::vector<std::string_view> lines = caption_lines(text);
            std::size_t longest = 1;
            for (std::string_view l : lines) longest = std::max(longest, l.size());
            const double share = r.hh / static_cast<double>(std::max<std::size_t>(lines.size(), 1));
            const double size = caption_size_to_fit(longest, ViewRect{r.cx, r.cy, r.hw, share}, kControlCaptionSize);
            const float shade = f.hover ? 0.0f : 1.0f;
            for (std::size_t k = 0; k < lines.size(); ++k) {
                const double width = static_cast<double>(lines[k].size()) * kGlyphAdvance * size;
                // Line k is centred 2·share·(k + 0.5) below the top, so with hh 0.05 and two lines
                // they sit 0.025 and 0.075 below it.
                const double mid = r.top() - 2 * share * (static_cast<double>(k) + 0.5);
                draw_button_label(lines[k], static_cast<float>(r.cx - width / 2),
                                  static_cast<float>(mid - size * kGlyphCellHeight / 2), static_cast<float>(kTextDepth),
                                  static_cast<float>(size), GlyphAxes{}, shade, shade, shade, 1.0f, 1.0f, list);
            }
            continue;
        }
        if (row.caption.empty()) continue;
        if (row.hint) {
            // Hint rows draw only while hovered. They show the name from the value callback or the
            // caption, then each hint line one spacing lower.
            if (!f.hover) continue;
            // A hint whose name follows the state (the group toggles' third row).
            const std::string name = row.value ? row.value() : std::string(row.caption);
            if (name.empty()) continue;
            const HintPlacement h = control_hint_placement(row, r, box);
            write_text(style, 1.0f, name, static_cast<float>(h.x), static_cast<float>(h.y),
                       static_cast<float>(kTextDepth), static_cast<float>(h.size), 1.0f, 1.0f, 0.0f, list);
            if (row.hint_lines) {
                double y = h.y;
                for (const std::string& line : row.hint_lines()) {
                    y -= h.size * kGlyphCellHeight * kHintLineSpacing;
                    write_text(style, 1.0f, line, static_cast<float>(h.x), static_cast<float>(y),
                               static_cast<float>(kTextDepth), static_cast<float>(h.size), 1.0f, 1.0f, 0.0f, list);
                }
            }
            continue;
        }
        const double size = control_caption_size(row, r);
        const ViewRect area = control_caption_area(row, r);
        const std::vector<std::string_view> lines = caption_lines(row.caption);
        const double pitch = 2 * area.hh / static_cast<double>(lines.size());
        const float shade = f.hover ? 0.0f : 1.0f;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const double width = static_cast<double>(lines[k].size()) * kGlyphAdvance * size;
            // Check captions start 0.02 inside the caption area's left edge; others are centred on
            // it.
            const double x = row.kind == PlaceKind::Check ? area.left() + 0.02 : area.cx - width / 2;
            const double mid = area.top() - pitch * (static_cast<double>(k) + 0.5);
            draw_button_label(lines[k], static_cast<float>(x), static_cast<float>(mid - size * kGlyphCellHeight / 2),
                              static_cast<float>(kTextDepth), static_cast<float>(size), GlyphAxes{}, shade, shade, shade,
                              1.0f, 1.0f, list);
        }
    }
    glPopMatrix();
}

}  // namespace zark
