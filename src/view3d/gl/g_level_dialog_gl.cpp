/*
 * Builds the dialog's lines from the shared at_g_horiz_lines state and draws them only when there
 * are any.
 */
#include "view3d/gl/g_level_dialog_gl.h"

#include "view3d/g_level_dialog.h"
#include "view3d/gl/panel_readouts_gl.h"
#include "view3d/state.h"

namespace zark {

void draw_g_level_dialog(const FrameInputs& in, GlyphDrawList& list) {
    const std::vector<ReadoutLine> lines = g_level_dialog_layout(at_g_horiz_lines);
    if (!lines.empty()) draw_readout_lines(lines, in, list);
}

}  // namespace zark
