#include "view3d/gl/window_controls_gl.h"

#include <GL/gl.h>

#include <algorithm>

#include "view3d/gl/text_gl.h"
#include "view3d/gl/widgets_gl.h"

namespace zark {

namespace {

constexpr double kHintSize = 0.4;
constexpr double kHintGap = 0.03;
constexpr double kHintLineSpacing = 1.3;

bool row_shown(const ControlPlace& row) { return row.shown == nullptr || row.shown(); }

}  // namespace

double control_caption_size(const ControlPlace& row, const ViewRect& r) {
    if (row.caption.empty()) return 0;
    return caption_size_to_fit(row.caption.size(), r, kControlCaptionSize);
}

HintPlacement control_hint_placement(const ControlPlace& row, const ViewRect& r, const ViewBox& box) {
    HintPlacement h;
    // Sized so the longest line fits.
    std::size_t longest = std::max<std::size_t>(row.caption.size(), 1);
    if (row.hint_lines)
        for (const std::string& line : row.hint_lines()) longest = std::max(longest, line.size());
    const double glyphs = static_cast<double>(longest);
    const double edge = box.half_width() - 0.02;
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
    const int style = in.background_mode == 3 ? kLightStyle : 0;
    const auto z = static_cast<float>(kTextDepth - 1);
    glPushMatrix();
    glLoadIdentity();
    for (const ControlPlace& row : window_control_places()) {
        if (!row_shown(row)) continue;
        const ViewRect r = control_place_rect(row, box, nullptr);
        ButtonFlags f;
        f.hover = row.flag.get();
        const auto cx = static_cast<float>(r.cx), cy = static_cast<float>(r.cy);
        const auto hw = static_cast<float>(r.hw), hh = static_cast<float>(r.hh);
        if (row.anchor == PlaceAnchor::TextCells) {
            hollow_button(0.8f, 0.8f, 0.8f, f, cx, cy, hw, hh, z);
            continue;
        }
        button(0.25f, 0.35f, 0.6f, f, cx, cy, hw, hh, z);
        if (row.caption.empty()) continue;
        if (row.hint) {
            if (!f.hover) continue;
            const HintPlacement h = control_hint_placement(row, r, box);
            write_text(style, 1.0f, row.caption, static_cast<float>(h.x), static_cast<float>(h.y),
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
        const double width = static_cast<double>(row.caption.size()) * kGlyphAdvance * size;
        const float shade = f.hover ? 0.0f : 1.0f;
        draw_button_label(row.caption, static_cast<float>(r.cx - width / 2),
                          static_cast<float>(r.cy - size * kGlyphCellHeight / 2), static_cast<float>(kTextDepth),
                          static_cast<float>(size), GlyphAxes{}, shade, shade, shade, 1.0f, 1.0f, list);
    }
    glPopMatrix();
}

}  // namespace zark
