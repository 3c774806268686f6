/*
 * Runs the keyboard dialog for the horizontal g-level lines as a small state machine on
 * At_g_horiz_lines. While `asking_count` is set, a digit picks how many levels there are and
 * starts entry. Digits and points then fill a bounded typed buffer, minus flips the current
 * level's sign, and Enter stores the value and moves on. After the last level the lines are shown.
 * Escape closes every state, and the layout and shown-lines functions only read the state.
 */
#include "view3d/g_level_dialog.h"

#include <algorithm>
#include <charconv>

#include "core/text_number.h"

namespace zark {

namespace {

using G = At_g_horiz_lines;

// Keeps a corrupt index from reaching the fixed-size arrays.
int current(const G& g) { return std::clamp(g.level_index, 0, G::kMaxLevels - 1); }

void append(G& g, std::int32_t code) {
    // The typed buffer is bounded: characters past its end are dropped.
    if (g.typed_count < 0) g.typed_count = 0;
    if (g.typed_count >= G::kMaxTyped) return;
    g.typed[static_cast<std::size_t>(g.typed_count++)] = code;
}

}  // namespace

bool g_level_dialog_open(const G& g) { return g.asking_count || g.entering_level; }

void g_level_digit(G& g, int digit) {
    if (digit < 0 || digit > 9) return;
    if (g.asking_count) {
        // Digit 0 and digits above kMaxLevels are ignored here, so the prompt stays open.
        if (digit < 1 || digit > G::kMaxLevels) return;
        g.count = digit;
        g.levels.fill(0.0f);
        g.negative.fill(false);
        g.level_done.fill(false);
        g.asking_count = false;
        g.entering_level = true;
        g.level_index = 0;
        g.typed_count = 0;
        // The old lines go until the new ones are entered.
        g.shown = false;
        return;
    }
    // Digits arriving while neither prompt is open are dropped.
    if (g.entering_level) append(g, digit);
}

void g_level_point(G& g) {
    if (g.entering_level) append(g, G::kTypedPoint);
}

void g_level_minus(G& g) {
    if (!g.entering_level) return;
    // The sign lives per level, outside the typed text, so it can be flipped before or after
    // typing and is not removed by delete or backspace.
    bool& sign = g.negative[static_cast<std::size_t>(current(g))];
    sign = !sign;
}

void g_level_delete(G& g) {
    if (g.entering_level) g.typed_count = 0;
}

void g_level_backspace(G& g) {
    if (g.entering_level && g.typed_count > 0) --g.typed_count;
}

// An empty buffer stores 0. With a count of 3, the third Enter (k = 2, 3 ≥ 3) ends entry and shows
// the lines; the earlier ones only advance `level_index`.
bool g_level_enter(G& g) {
    if (!g.entering_level) return false;
    const std::size_t k = static_cast<std::size_t>(current(g));
    const float v = g_level_typed_value(g);
    g.levels[k] = g.negative[k] ? -v : v;
    g.level_done[k] = true;
    g.typed_count = 0;
    const int count = std::clamp(g.count, 1, G::kMaxLevels);
    if (static_cast<int>(k) + 1 >= count) {
        g.entering_level = false;
        g.level_index = 0;
        g.shown = true;
    } else {
        g.level_index = static_cast<std::int32_t>(k) + 1;
    }
    return true;
}

void g_level_escape(G& g) {
    g.shown = false;
    // An open prompt would otherwise keep every digit typed over the view.
    g.asking_count = false;
    g.entering_level = false;
    g.typed_count = 0;
}

std::string g_level_typed_text(const G& g) {
    std::string text;
    const int n = std::clamp(g.typed_count, 0, G::kMaxTyped);
    for (int i = 0; i < n; ++i) {
        const std::int32_t c = g.typed[static_cast<std::size_t>(i)];
        // Codes other than the point and 0 to 9 are skipped.
        if (c == G::kTypedPoint) text.push_back('.');
        else if (c >= 0 && c <= 9) text.push_back(static_cast<char>('0' + c));
    }
    return text;
}

// Typed {1, point, 5} reads "1.5" → 1.5; empty text fails to parse and gives 0.
float g_level_typed_value(const G& g) {
    const std::string text = g_level_typed_text(g);
    float v = 0;
    // from_chars reads "." as the decimal point in every locale; a second
    // point ends the number ("1.2.3" reads 1.2).
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
    if (r.ec != std::errc{}) return 0.0f;
    return v;
}

// Lines run down from kGLineDialogY by kReadoutLineStep: the count prompt, then the title and
// every level (levels not yet entered show 0, from the fill at count time), then the value prompt
// with its sign.
std::vector<ReadoutLine> g_level_dialog_layout(const G& g) {
    std::vector<ReadoutLine> lines;
    double y = kGLineDialogY;
    auto add = [&](std::string text) {
        lines.push_back(ReadoutLine{std::move(text), kGLineDialogX, y, kReadoutWhite, false, {}});
        y -= kReadoutLineStep;
    };
    if (g.asking_count) add(kGLineCountPrompt);
    if (g.shown || g.entering_level) {
        add(kGLineLevelsTitle);
        const int count = std::clamp(g.count, 0, G::kMaxLevels);
        for (int k = 0; k < count; ++k)
            add(std::to_string(k + 1) + ": " + format_general(g.levels[static_cast<std::size_t>(k)]));
    }
    if (g.entering_level) {
        const bool minus = g.negative[static_cast<std::size_t>(current(g))];
        add(std::string(kGLineValuePrompt) + (minus ? "-" : "") + g_level_typed_text(g));
    }
    return lines;
}

std::vector<float> g_level_lines_shown(const G& g) {
    // Empty from the moment a count is picked until its last level is entered, since picking a
    // count clears `shown`.
    if (!g.shown) return {};
    const int count = std::clamp(g.count, 0, G::kMaxLevels);
    return {g.levels.begin(), g.levels.begin() + count};
}

}  // namespace zark
