/*
 * Keeps the bank of colour maps: the built-in maps, and user maps built from stored blocks of
 * seven stop colours and five stop positions. It also holds a preview map and the block the
 * designer edits. Each map remembers what it was built from, so hold rebuilds a map only when its
 * source changes and zeroes only maps that held something. The slider and list controls feed the
 * designer block, store it as a new user map or load a stored one back.
 * redraw_colourmap_bands_assign_to_colourmap then pushes the designer preview out to instances,
 * the marked-event pie and the GPS colours.
 */
#include "vis/colour_maps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "core/control_store.h"
#include "core/display_state.h"
#include "gps/colours.h"
#include "gps/state.h"
#include "import/state.h"
#include "vis/gps_track.h"
#include "vis/instances.h"
#include "vis/marked_event_pie.h"
#include "vis/state.h"

namespace zark {
namespace {

// What a map of the bank holds: zeros, its built-in rule, or the user map
// of `block`.
struct MapSource {
    // zeros is the default, so a fresh MapSource matches a map that has only ever been zero.
    enum Kind : unsigned char { zeros, built_in, user } kind = zeros;
    ColourMapBlock block{};
    bool operator==(const MapSource&) const = default;
};

struct FreeBlock {
    void operator()(double* p) const { std::free(p); }
};

struct Bank {
    // Taken zeroed from the system: the pages of maps never built are never
    // touched (the bank is 1.2 MB, most of it the maps nobody stored).
    std::unique_ptr<double[], FreeBlock> maps_store{
        static_cast<double*>(std::calloc(kColourMapDoubles * kColourMapCount, sizeof(double)))};
    std::span<double> maps;
    std::vector<double> preview = std::vector<double>(kColourMapDoubles, 0.0);
    // Each map's block keeps the colours of stops 1 to 7 (three each) at entries 0 to 20 and the
    // five stop positions at 21 to 25, the layout build_user_colour_map reads.
    std::vector<std::int32_t> blocks = std::vector<std::int32_t>(kColourMapBlockSize * kColourMapCount, 0);
    ColourMapBlock designer{};
    // Counts instance rebuilds done for the designer map over the whole run.
    std::int64_t rebuilt = 0;
    // What each map holds, so that a map is built again only when what it
    // is built from has changed.
    std::array<MapSource, kColourMapCount> held{};
    Bank();
    std::span<double> map(int m) {
        return maps.subspan(static_cast<std::size_t>(m) * kColourMapDoubles, kColourMapDoubles);
    }
    // Map m as `source` gives it (the same values as zeroing the map and
    // building it afresh); nothing is written when it holds that already.
    void hold(int m, const MapSource& source) {
        MapSource& now = held[static_cast<std::size_t>(m)];
        // An unchanged source writes nothing, so regenerating many maps rebuilds only those whose
        // block or kind changed.
        if (now == source) return;
        const std::span<double> out = map(m);
        if (source.kind == MapSource::built_in) {
            build_builtin_colour_map(m, out);  // writes every entry
        } else {
            // A user map writes only the segments whose stops rise, so the map is zeroed first. A
            // map already at zeros is left alone, which keeps unused pages of the calloc'd store
            // unwritten.
            if (now.kind != MapSource::zeros) std::fill(out.begin(), out.end(), 0.0);
            if (source.kind == MapSource::user) build_user_colour_map(source.block, out);
        }
        now = source;
    }
};

// Made on first use (at start-up, by the first lookup) and kept to exit.
Bank& bank() {
    static Bank b;
    return b;
}

constexpr std::array<std::string_view, 14> kMapLists = {
    "opengl_colourmap_combo",          "opengl_1d2d_dotplot_colourmap",  "opengl_dubai_colourmap",
    "opengl_ball_colourmap",           "opengl_osphere_col_map_combo",   "opengl_2dhist_colourmap_select",
    "opengl_3dhist_colourmap_select",  "opengl_3d_dotplot_colourmap",    "opengl_dubai_toppad_colourmap",
    "opengl_gps_colourmap",            "opengl_gps_elevation_colourmap_combo", "gps_environ_col_combo",
    "opengl_tort_colourmap",           "opengl_urchin_colourmap_select"};
constexpr std::size_t kListsAnImportResets = 12;  // all but the last two

}  // namespace

// The built-in maps are there from the start, before any recording is read.
Bank::Bank() {
    // calloc returns null on failure rather than throwing, so the failure is raised here before a
    // span is made over the store.
    if (!maps_store) throw std::bad_alloc();
    maps = {maps_store.get(), kColourMapDoubles * kColourMapCount};
    for (int m = 0; m < kBuiltInColourMaps; ++m) hold(m, {MapSource::built_in, {}});
}

std::span<const double> colourmap_bank_array() { return bank().maps; }
std::span<double> colourmap_bank() { return bank().preview; }
std::span<std::int32_t> colourmap_gen_values() { return bank().blocks; }
ColourMapBlock& colour_map_designer() { return bank().designer; }
std::int64_t designer_rebuild_count() { return bank().rebuilt; }

ColourMapBlock colourmap_block(int map) {
    ColourMapBlock b{};
    // An index outside the bank gives a zeroed block.
    if (map < 0 || map >= kColourMapCount) return b;
    std::copy_n(bank().blocks.begin() + map * kColourMapBlockSize, kColourMapBlockSize, b.begin());
    return b;
}

void set_colourmap_block(int map, const ColourMapBlock& block) {
    // This stores the block only; the map itself is rebuilt from it by
    // colourmap_generate_main_array.
    if (map < 0 || map >= kColourMapCount) return;
    std::copy(block.begin(), block.end(), bank().blocks.begin() + map * kColourMapBlockSize);
}

void reset_colour_map_bank() {
    Bank& b = bank();
    // An empty source zeroes each map not already at zeros; the built-ins are then laid down
    // again, so after a reset only they hold colours.
    for (int m = 0; m < kColourMapCount; ++m) b.hold(m, {});
    std::fill(b.preview.begin(), b.preview.end(), 0.0);
    std::fill(b.blocks.begin(), b.blocks.end(), 0);
    b.designer = {};
    build_builtin_colour_maps();
}

void build_builtin_colour_map(int map, std::span<double> out) {
    if (out.size() < kColourMapDoubles || map < 0 || map >= kBuiltInColourMaps) return;
    for (int p = 0; p < kColourMapEntries; ++p) {
        // Entry p sits at t = p / 1000 of the way along the map.
        const double t = p / 1000.0;
        double r = 0, g = 0, b = 0;
        if (map == 0) {
            // Map 0 runs blue, cyan, green, yellow, red over four equal quarters; at t = 0.3 it is
            // (0, 1, 0.8).
            if (t < 0.25) { r = 0; g = 4 * t; b = 1; }
            else if (t < 0.5) { r = 0; g = 1; b = 2 - 4 * t; }
            else if (t < 0.75) { r = 4 * t - 2; g = 1; b = 0; }
            else { r = 1; g = 4 - 4 * t; b = 0; }
        } else if (map == 1) {
            // Map 1 is a grey ramp from 0.2 upward; every other built-in runs the grey from 1
            // downward.
            r = g = b = 0.2 + 0.8 * t;
        } else {
            r = g = b = 1 - 0.8 * t;
        }
        double* e = out.data() + 3 * static_cast<std::size_t>(p);
        e[0] = r;
        e[1] = g;
        e[2] = b;
    }
}

void build_user_colour_map(const ColourMapBlock& block, std::span<double> out) {
    if (out.size() < kColourMapDoubles) return;
    // Stop positions S[0] = 0, S[1..5] from the block, S[6] = 1000; a stored
    // block out of range is held inside the map rather than written past it.
    std::array<int, 7> s{};
    s[6] = kColourMapEntries;
    // Stop colour k is block entries 3(k−1) to 3(k−1)+2, clamped to 0–255 and scaled to 0–1.
    // Segment k runs from position S[k−1] to S[k], blending stop k into stop k+1.
    for (int k = 1; k <= 5; ++k) s[static_cast<std::size_t>(k)] = std::clamp(block[20 + static_cast<std::size_t>(k)], 0, kColourMapEntries);
    auto stop = [&](int k, int c) { return std::clamp(block[static_cast<std::size_t>(3 * (k - 1) + c)], 0, 255) / 255.0; };
    for (int k = 1; k <= 6; ++k) {
        const int from = s[static_cast<std::size_t>(k - 1)], to = s[static_cast<std::size_t>(k)];
        // A stop at or before the one behind it drops its segment, and those entries keep what the
        // map already held, which is why callers zero first.
        if (to <= from) continue;
        // The last segment spans to entry 999, so that entry is stop 7 exactly.
        const int d = k < 6 ? to - from : (kColourMapEntries - 1) - from;
        // With block[21] = 200, segment 1 spans entries 0 to 199, and entry 100 is halfway between
        // stops 1 and 2.
        for (int p = from; p < to; ++p) {
            double* e = out.data() + 3 * static_cast<std::size_t>(p);
            for (int c = 0; c < 3; ++c) {
                const double a = stop(k, c), b = stop(k + 1, c);
                // A last segment of one entry (stop 5 at 999) is stop 7 itself.
                // std::lerp is exact at both ends: entry 999 is stop 7 to the bit.
                e[c] = d > 0 ? std::lerp(a, b, static_cast<double>(p - from) / d) : b;
            }
        }
    }
}

void build_builtin_colour_maps() {
    for (int m = 0; m < kBuiltInColourMaps; ++m) bank().hold(m, {MapSource::built_in, {}});
}

void colourmap_generate_main_array(int entries) {
    Bank& b = bank();
    build_builtin_colour_maps();
    // entries counts the maps in use, built-ins included, and is held between the built-in count
    // and the bank size. Maps from there on are zeroed, so a dropped map loses its colours.
    const int last = std::clamp(entries, kBuiltInColourMaps, kColourMapCount);
    // Because hold skips unchanged blocks, storing one new map rebuilds only that map.
    for (int m = kBuiltInColourMaps; m < last; ++m) b.hold(m, {MapSource::user, colourmap_block(m)});
    for (int m = last; m < kColourMapCount; ++m) b.hold(m, {});
}

void build_designer_preview(const ColourMapBlock& designer) {
    std::span<double> preview = colourmap_bank();
    // The preview is zeroed first because the user build leaves skipped segments untouched.
    std::fill(preview.begin(), preview.end(), 0.0);
    build_user_colour_map(designer, preview);
}

int redraw_colourmap_bands_assign_to_colourmap() {
    build_designer_preview(colour_map_designer());
    int rebuilt = 0;
    if (opengl_new_system_enable) {
        const int n = std::clamp(myVizCreated, 0, kMaxVisualisations);
        for (int i = 0; i < n; ++i) {
            const Visualisation& v = myViz[static_cast<std::size_t>(i)];
            if (!v.vis_active || !v.use_designer_map) continue;
            // Only active instances that follow the designer map are rebuilt, and only rebuilds
            // that report success are counted.
            if (rebuild_instance_by_type(i, kRebuildDesignerMap)) ++rebuilt;
        }
        // The pie tallies the split, not an instance: one count serves them all.
        if (n > 0) create_marked_events_new_vis();
        // which_3d_engaged is 1-based, with 0 for none. An engaged instance with a type flags
        // every instance for rebuild.
        if (which_3d_engaged > 0 && which_3d_engaged <= n &&
            myViz[static_cast<std::size_t>(which_3d_engaged - 1)].vis_type >= 0) {
            for (int i = 0; i < n; ++i) myViz[static_cast<std::size_t>(i)].vis_rebuild = true;
        }
    }
    // The GPS track's colours while it follows the dynamic map, and the
    // environment planes' colours of a loaded environment file.
    if (const ControlStore* c = vis_controls()) {
        const GpsColourMaps maps{colourmap_bank_array(), colourmap_bank()};
        if (c->has("opengl_gps_dyn_colourmap_cb") && c->checked("opengl_gps_dyn_colourmap_cb")) {
            create_colour_channel_gps_data(*c, maps);
            recolour_gps_tracks();
        }
        if (gps == 1 && gps_environ_loaded) create_environ_colourmaps(*c, maps);
    }
    // This call's count is added to the bank's running total and also returned.
    bank().rebuilt += rebuilt;
    return rebuilt;
}

const std::array<std::string, 21>& colour_bar_names() {
    // Names run stop by stop, with red, green and blue within each stop, so name k matches block
    // entry k.
    static const std::array<std::string, 21> names = [] {
        std::array<std::string, 21> n;
        const char* colours[3] = {"red", "green", "blue"};
        for (int stop = 1; stop <= 7; ++stop)
            for (int c = 0; c < 3; ++c)
                n[static_cast<std::size_t>(3 * (stop - 1) + c)] =
                    std::string("opengl_colourmap_") + colours[c] + "_slider_" + std::to_string(stop);
        return n;
    }();
    return names;
}

const std::array<std::string, 5>& stop_bar_names() {
    static const std::array<std::string, 5> names = {"opengl_colourmap_horiz_track1", "opengl_colourmap_horiz_track2",
                                                     "opengl_colourmap_horiz_track3", "opengl_colourmap_horiz_track4",
                                                     "opengl_colourmap_horiz_track5"};
    return names;
}

const std::array<std::string_view, 14>& colour_map_list_names() { return kMapLists; }

ColourMapBlock designer_block_from_bars(const ControlStore& c) {
    ColourMapBlock b{};
    for (std::size_t k = 0; k < 21; ++k) b[k] = c.value(colour_bar_names()[k]);
    for (std::size_t k = 0; k < 5; ++k) b[21 + k] = c.value(stop_bar_names()[k]);
    return b;
}

void set_bars_from_block(ControlStore& c, const ColourMapBlock& block) {
    // Values are clamped to the bars' ranges: colours 0–255, stop positions 0–999.
    for (std::size_t k = 0; k < 21; ++k) c.set_value(colour_bar_names()[k], std::clamp(block[k], 0, 255));
    for (std::size_t k = 0; k < 5; ++k) c.set_value(stop_bar_names()[k], std::clamp(block[21 + k], 0, 999));
}

// Only the moved stops are corrected, in order from the first. Each is pushed strictly between its
// neighbours, the first kept at 1 or more and the last at 998 or less. With positions {100, 200,
// 200, 400, 500} and the third changed, it becomes 201. When both limits clash, the upper rule
// runs last and wins.
std::array<int, 5> apply_stop_position_rules(std::array<int, 5> p, const std::array<bool, 5>& changed) {
    for (std::size_t k = 0; k < 5; ++k) {
        if (!changed[k]) continue;
        if (k == 0) {
            if (p[0] < 1) p[0] = 1;
            if (p[0] >= p[1]) p[0] = p[1] - 1;
        } else if (k < 4) {
            if (p[k] <= p[k - 1]) p[k] = p[k - 1] + 1;
            if (p[k] >= p[k + 1]) p[k] = p[k + 1] - 1;
        } else {
            if (p[4] <= p[3]) p[4] = p[3] + 1;
            if (p[4] > 998) p[4] = 998;
        }
    }
    return p;
}

void take_moved_bars_into_designer(const ControlStore& c) {
    ColourMapBlock& d = colour_map_designer();
    // One moved bar in a group copies the whole group, so the designer never mixes fresh and stale
    // values within the colours or within the stops.
    const auto moved = [&c](const auto& names) {
        return std::any_of(names.begin(), names.end(), [&c](const std::string& n) { return c.has(n) && c.changed(n); });
    };
    if (moved(colour_bar_names()))
        for (std::size_t k = 0; k < 21; ++k) d[k] = c.value(colour_bar_names()[k]);
    if (moved(stop_bar_names()))
        for (std::size_t k = 0; k < 5; ++k) d[21 + k] = c.value(stop_bar_names()[k]);
}

std::vector<std::string> colour_map_names(const ControlStore& c) { return c.at(kMapLists[0]).items; }

int store_colour_map(ControlStore& c, const std::string& name, const ColourMapBlock& designer) {
    // The first list's item count is the next map index, since the lists hold the built-in names
    // first and then the user maps in order.
    const int n = static_cast<int>(c.at(kMapLists[0]).items.size());
    // A full bank stores nothing and returns the count unchanged.
    if (n >= kColourMapCount) return n;
    for (std::string_view list : kMapLists)
        if (c.has(list)) c.at(list).items.push_back(name);
    set_colourmap_block(n, designer);
    // The new map is built at once, and its name appears in every list that exists.
    colourmap_generate_main_array(n + 1);
    return n + 1;
}

void colourmap_adjust_sliders_to_selected_colourmap(ControlStore& c, int index) {
    ColourMapBlock& d = colour_map_designer();
    const int n = static_cast<int>(c.at(kMapLists[0]).items.size());
    // Only a user map that is within both the list and the bank loads the bars. The designer is
    // then read back from the bars, so it holds their clamped values.
    if (index >= kBuiltInColourMaps && index < std::min(n, kColourMapCount)) {
        set_bars_from_block(c, colourmap_block(index));
        d = designer_block_from_bars(c);
    } else {
        // Otherwise the built-ins are refreshed and the designer's colours zeroed; its stop
        // positions are kept.
        build_builtin_colour_maps();
        for (std::size_t k = 0; k < 21; ++k) d[k] = 0;
    }
    redraw_colourmap_bands_assign_to_colourmap();
}

void reset_colour_map_lists(ControlStore& c, const std::vector<std::string>& user_names) {
    for (std::size_t i = 0; i < kListsAnImportResets; ++i) {
        if (!c.has(kMapLists[i])) continue;
        ControlState& s = c.at(kMapLists[i]);
        s.items.assign(kBuiltInColourMapNames.begin(), kBuiltInColourMapNames.end());
        s.items.insert(s.items.end(), user_names.begin(), user_names.end());
        // Each reset list is set back to the first built-in map.
        c.set_value(kMapLists[i], 0);
    }
}

}  // namespace zark
