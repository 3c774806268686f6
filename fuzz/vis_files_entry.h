// The entry of the visualisation files' fuzzer and of its corpus regression:
// the behavioural cascade's structure file (what it accepts, written again
// and read back, must come back the same) and the animal figures' .obj
// reader (every triangle it keeps names a vertex it read).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "vis/animal_meshes.h"
#include "format_entries.h"
#include "vis/behavioural_cascade.h"

namespace zark::fuzzing {

// The structure's lists and the records' whole-number fields; the records'
// real numbers are written with six significant digits, so a value read
// from a file may come back rounded once (and then stays as it is).
inline bool same_lists(const BehaviouralCascade& a, const BehaviouralCascade& b) {
    if (a.behavioural_cascade_roots != b.behavioural_cascade_roots || a.behav_cascade_first_layer != b.behav_cascade_first_layer ||
        a.behaviour_cascade_addresses != b.behaviour_cascade_addresses || a.bc_rung_layer != b.bc_rung_layer ||
        a.bc_spheres_per_rung != b.bc_spheres_per_rung || a.bc_rung_spheres != b.bc_rung_spheres ||
        a.bc_rung_stack != b.bc_rung_stack || a.number_cherrys_created != b.number_cherrys_created ||
        a.cherry_struct.size() != b.cherry_struct.size())
        return false;
    for (std::size_t k = 0; k < a.cherry_struct.size(); ++k) {
        const Behavioural_Cascade_Cherry& x = a.cherry_struct[k];
        const Behavioural_Cascade_Cherry& y = b.cherry_struct[k];
        if (x.address != y.address || x.source_type != y.source_type || x.parent_address != y.parent_address ||
            x.origin_address != y.origin_address || x.node_count != y.node_count || x.selection_mode != y.selection_mode ||
            x.painted_cells != y.painted_cells || x.line_cells != y.line_cells)
            return false;
    }
    return true;
}

inline RoundTrip run_vis_files(std::span<const std::uint8_t> data) {
    RoundTrip r;
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    BehaviouralCascade first;
    if (parse_bh_structure(text, first).empty()) {
        r.accepted = true;
        const std::string written = format_bh_structure(first);
        BehaviouralCascade again;
        const std::string why = parse_bh_structure(written, again);
        if (!why.empty()) {
            r.same = false;
            r.what = "the written structure was refused: " + why;
        } else if (!same_lists(again, first)) {
            r.same = false;
            r.what = "the structure's lists read back differ";
        } else if (format_bh_structure(again) != written) {
            r.same = false;
            r.what = "writing the structure read back gave other text";
        }
    }
    for (const bool quads : {false, true}) {
        const AnimalMesh m = parse_animal_mesh(text, quads);
        if (!m.indices.empty()) r.accepted = true;
        if (m.vertices.size() % 3 != 0 || m.indices.size() % 3 != 0) {
            r.same = false;
            r.what = "a mesh with a partial vertex or triangle";
        }
        for (unsigned i : m.indices) {
            if (i >= m.vertices.size() / 3) {
                r.same = false;
                r.what = "a triangle names a vertex not read";
                break;
            }
        }
    }
    return r;
}

}  // namespace zark::fuzzing
