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
        } else if (!(again == first)) {
            r.same = false;
            r.what = "the structure read back differs";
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
