/*
 * Works out what the split navigator draws and keeps its presence histograms current.
 * split_navigator_inputs gathers the program's globals into one input record, and
 * split_navigator_layout turns that record into boxes, presence rows and texts without touching
 * GL; presence_runs reduces each histogram to runs of equal presence. The histograms are refilled
 * by refresh_split_navigator_histograms, called directly or through
 * refresh_split_navigator_histograms_when_stale, which compares a key of the current state with
 * the key stored at the last refresh.
 */
#include "view3d/split_navigator.h"

#include <algorithm>
#include <string_view>
#include <tuple>

#include "audio/state.h"
#include "audio/wave_file.h"
#include "core/geometry.h"
#include "core/state.h"
#include "gps/load.h"
#include "gps/state.h"
#include "gps/sync.h"
#include "import/state.h"
#include "markers/bookmarks.h"
#include "markers/marked_events.h"
#include "markers/split_window.h"
#include "markers/state.h"
#include "view3d/control_places.h"
#include "view3d/input_pending.h"
#include "view3d/state.h"

namespace zark {

// Neighbouring bins of equal presence share one run: bins 0 to 4 holding 0, 0, 3, 5, 0 give {0, 1,
// absent}, {2, 3, present} and a run from 4 on, absent, that grows through any further empty bins.
std::vector<PresenceRun> presence_runs(const PresenceHistogram& h) {
    std::vector<PresenceRun> runs;
    for (int i = 0; i < kPresenceBins; ++i) {
        const bool present = h[static_cast<std::size_t>(i)] != 0;
        if (!runs.empty() && runs.back().present == present)
            runs.back().last = i;
        else
            runs.push_back({i, i, present});
    }
    return runs;
}

SplitNavigatorLayout split_navigator_layout(const SplitNavigatorInputs& in) {
    SplitNavigatorLayout out;
    // No recording (or no split length): nothing to navigate, and no box
    // width 2 / n to work out.
    if (in.n < 1) return out;
    // The half splits run from 0 to 2n − 2, so there are 2n − 1 boxes; n = 3 gives s = 0 to 4.
    const int last = static_cast<int>(2 * in.n - 2);
    for (int s = 0; s <= last; ++s) {
        const ViewRect r = split_navigator_box(s, in.n, in.total_points, in.split_length);
        if (r.hw <= 0) continue;  // no data in this half split
        // Later assignments win, so the current split outranks the pick and the pick outranks the
        // hover. `current` counts from 1 and s from 0, which is why s + 1 is compared.
        NavigatorColour fill = kNavigatorOther;
        if (s == in.hovered) fill = kNavigatorHovered;
        if (s == in.picked) fill = kNavigatorPicked;
        if (s + 1 == in.current) fill = kNavigatorCurrent;
        out.boxes.push_back({s, r, fill});
    }

    double y = kPresenceTop;
    // A row is added only for a non-null histogram, and y moves down only then, so a missing row
    // lets the rows after it move up.
    auto add_row = [&](std::string_view label, const PresenceHistogram* h) {
        if (h == nullptr) return;
        PresenceRow row;
        row.label = label;
        row.rect = {0.0, y - kPresenceHeight / 2, 1.0, kPresenceHeight / 2};
        row.runs = presence_runs(*h);
        out.rows.push_back(std::move(row));
        y -= kPresencePitch;
    };
    add_row("GPS", in.gps_file);
    add_row("GPS", in.gps_split);
    add_row("ME", in.marked_events);
    add_row("BM", in.bookmarks);
    add_row("Aud", in.audio);

    // Above the strip: the recording's length, the pick, and the numbers of
    // the first and last split over the strip's ends.
    const double size = kNavigatorTextSize;
    const double advance = kGlyphAdvance * size;
    out.total = {"Total Datapoints in file: " + std::to_string(in.total_points), -1.0, 0.70, size};
    out.picked = {"Split #" + std::to_string(in.picked + 1) + "  /  " + in.picked_start, -1.0, 0.64, size};
    out.first_label = {"1", -1.0, 0.58, size};
    out.last_label.text = std::to_string(2 * in.n - 1);
    // Right-aligns the last split's number by starting it one text width, measured in glyph
    // advances, left of the strip's right end.
    out.last_label.x = 1.0 - static_cast<double>(out.last_label.text.size()) * advance;
    out.last_label.y = 0.58;
    out.last_label.size = size;

    // Down to the "Load split" and "Cancel" buttons under the rows.
    out.panel = {0.0, (0.78 + 0.05) / 2, 1.3, (0.78 - 0.05) / 2};
    return out;
}

SplitNavigatorInputs split_navigator_inputs() {
    SplitNavigatorInputs in;
    in.n = number_of_files;
    in.total_points = total_events;
    in.split_length = initial_events_per_file;
    in.current = current_split;
    in.picked = which_3d_2d_graphs_split_navigate_split_hit_val_sel;
    // The hover counts only while the hit flag is set; otherwise it is −1.
    in.hovered = which_3d_2d_graphs_split_navigate_split_hit_ready ? which_3d_2d_graphs_split_navigate_split_hit_val : -1;
    constexpr std::string_view kStart = "Start: ";
    // Keeps only the date and time, dropping the "Start: " prefix when the label has one.
    in.picked_start = split_navigation_label.starts_with(kStart) ? split_navigation_label.substr(kStart.size())
                                                                 : split_navigation_label;
    if (gps_full_sync_done) {
        in.gps_file = &gps_full_sync().hist;
        in.gps_split = &gps_full_sync().hist_split;
    }
    in.marked_events = &hist_of_marked_events_split;
    in.bookmarks = &hist_of_bookmarks_split;
    if (audio_triggers_present) in.audio = &hist_of_audio_triggers_split;
    return in;
}

namespace {

// Starting out stale makes the first refresh_split_navigator_histograms_when_stale call always
// refill.
bool g_stale = true;
std::int64_t g_refreshes = 0;
// What the histograms were last filled for.
// (A bookmark added or removed is seen by the table's length even without a notice.)
using RefreshKey = std::tuple<std::int64_t, std::int64_t, std::int64_t, int, std::size_t, bool>;
// The −1 entries differ from any real state, so the first comparison cannot match.
RefreshKey g_key{-1, -1, -1, -1, 0, false};

RefreshKey current_key() {
    return {total_events, events_per_file, current_split, which_3d_2d_graphs_split_navigate_split_hit_val_sel,
            bookmark_table.size(), gps_full_sync_done};
}

}  // namespace

void refresh_split_navigator_histograms() {
    // The picked half split s is split s + 1, up to a split length on, at
    // most the recording's last point.
    const std::int64_t length = std::max<std::int64_t>(events_per_file, 1);
    const int s = std::max(which_3d_2d_graphs_split_navigate_split_hit_val_sel, 0);
    const std::int64_t first = std::max<std::int64_t>(split_start(s + 1, length), 0);
    // Clamps the end to the last point but never below `first`; with a length of 1000 and 2500
    // points, a first point of 2000 gives min(3000, 2499) = 2499.
    const std::int64_t last = std::max(first, std::min<std::int64_t>(first + length, total_events - 1));
    hist_of_marked_events(loaded_split_window(current_split), first, last);
    hist_of_bookmarks(first, last);
    if (gps_full_sync_done) sync_total_gps_split(first, last);
    if (audio_triggers_present) hist_of_audio_triggers(first, last);
    g_stale = false;
    // The key is stored after filling, so a later change to any of its values triggers the next
    // refresh.
    g_key = current_key();
    ++g_refreshes;
}

void mark_split_navigator_stale() { g_stale = true; }

bool refresh_split_navigator_histograms_when_stale() {
    // Skips only when the histograms are not marked stale and no part of the key has changed.
    if (!g_stale && g_key == current_key()) return false;
    refresh_split_navigator_histograms();
    return true;
}

std::int64_t split_navigator_refresh_count() { return g_refreshes; }

}  // namespace zark
