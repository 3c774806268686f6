// The per-load allocation the load set-up runs (the arena itself is core's,
// core/per_load_arrays.h; each subsystem declares its arrays in its folder's
// per_load_arrays.h): `allocate_memory_to_arrays` puts the owners' rows
// together in their allocation order, sizes every array from the load's
// settings, has the owners write their start contents, and stops the load with
// a message when memory runs out;
// `initialise_combo_boxes` puts the combo boxes at their load defaults.
#pragma once

#include <functional>
#include <span>

#include "core/per_load_arrays.h"
#include "platform/ui_port.h"

namespace zark {

class ControlStore;

// The size symbols of the current settings: split length (max_events_in_one_day
// while loading by days), instance limit, recording length, bookmark capacity...
// Sizes typed into boxes that are below 1 count as 1.
SizeSymbols current_size_symbols();

// The program's per-load table: the logic subsystems' rows and the view's
// (`view_parts`, handed over by the application, which wires the view; none
// when headless), ordered by place.
PerLoadTable per_load_table(std::span<const PerLoadPart> view_parts = {});

// Allocates the whole per-load set, the logic's arrays and those of
// `view_parts` (the previous load's set is freed first).
// Returns false after telling the user when an array cannot be allocated: then
// no per-load array exists, `exit_app` is set, and the load must stop before
// any array is used. Sets `skip_length`, `number_of_splits_in_file` and, on
// success, `split_loaded_arrays_created`.
bool allocate_memory_to_arrays(UiPort& ui, ControlStore& controls, std::span<const PerLoadPart> view_parts = {});

// Unused bytes at the end of a 512-byte sector of `byte_length`-byte records
// (0 for a record length outside 1..512).
int sector_skip_length(int byte_length);

// Empties the lists that the load set-up appends to at every load (the
// cascade ring colours and the overlay selections), so a second load holds
// one load's entries rather than both. The load set-up calls it before it
// appends.
void clear_lists_filled_at_load();

// One instance's slice of a per-instance array of the current load, allocated
// on first use. When memory runs out the user gets the array's allocation
// message and the span is empty: the caller must not build the instance.
template <class T> std::span<T> instance_array(UiPort& ui, const ArraySpec& id, int instance_index) {
    PerLoadArena& arena = per_load_arena();
    std::span<T> slice = arena.instance<T>(id, instance_index);
    const bool in_range = instance_index >= 0 && instance_index < arena.symbols().V;
    if (slice.empty() && in_range && arena.exists(id) && !arena.instance_allocated(id, instance_index)) {
        ui.show_message(per_load_failure_message(id));
    }
    return slice;
}

// Positions the combo boxes for a new load (first item, except the listed
// ones), empties the differential channel list and disables `centroid_combo`.
void initialise_combo_boxes(ControlStore& controls);

}  // namespace zark
