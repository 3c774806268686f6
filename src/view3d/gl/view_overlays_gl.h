// Draws the values overlay, the audio box and the loop-escape square
// (view3d/view_overlays.h).
#pragma once

#include <span>
#include <vector>

#include "view3d/frame_call.h"
#include "view3d/stroke_font.h"
#include "view3d/view_overlays.h"

namespace zark {

// The overlay's glyphs laid out once: every line's strokes in one vertex
// array, in runs of consecutive lines of one colour (a colour swatch between
// them ends a run), each run drawn by one multi-draw call of its line strips.
// Drawn in the lines' order, so the pixels are those of writing each line
// with write_text_only after its swatch.
class ValuesOverlayGlyphs {
public:
    void build(const ValuesOverlayLayout& layout);
    void draw() const;
    std::size_t runs() const { return runs_.size(); }

private:
    struct Run {
        bool swatch = false;
        ViewRect rect;  // the swatch
        ReadoutColour colour;
        std::size_t first = 0, count = 0;  // the run's strips in firsts_ / counts_
    };
    bool append(const ValuesOverlayLayout& layout);
    GlyphDrawList list_{0, 0};
    std::vector<std::int32_t> firsts_, counts_;
    std::vector<Run> runs_;
    bool backing_ = false;
    ViewRect backing_rect_;
};

// The overlay's colours are final (background 3 already chosen by the layout).
void draw_values_overlay(const ValuesOverlayLayout& layout);
// The frame's overlay from its inputs: the layout and its glyphs kept while
// the inputs stay the same.
void draw_values_overlay_cached(const ValuesOverlayInputs& in);
void draw_audio_box(const AudioBoxLayout& layout, const FrameInputs& in, GlyphDrawList& list);
// Lines in their own colours (no inversion on background 3).
void draw_plain_lines(std::span<const ReadoutLine> lines, double size, GlyphDrawList& list);
// The overlay chooser's tick boxes (filled green while ticked) and names.
void draw_overlay_chooser(std::span<const ChooserRow> rows, const FrameInputs& in, GlyphDrawList& list);
void draw_loop_escape(const LoopEscapeLayout& layout, const FrameInputs& in, GlyphDrawList& list);

}  // namespace zark
