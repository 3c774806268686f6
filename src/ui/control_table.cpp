// The rows of the main window's control table (see control_table.h), gathered
// from their groups in the order the window creates them.
#include "ui/control_table.h"

#include <vector>

#include "core/control_store.h"
#include "ui/control_items.h"

namespace zark {
namespace {

const std::vector<ControlRow>& all_rows() {
    static const std::vector<ControlRow> rows = [] {
        std::vector<ControlRow> all;
        for (auto group : {control_rows_start_2d(), control_rows_3d_markers(), control_rows_io(), control_rows_loop(), control_rows_channels()})
            all.insert(all.end(), group.begin(), group.end());
        return all;
    }();
    return rows;
}

}  // namespace

std::span<const ControlRow> control_table() { return all_rows(); }

const ControlRow* find_control(std::string_view name) {
    for (const ControlRow& row : all_rows()) {
        if (row.name == name) return &row;
    }
    return nullptr;
}

ControlStore& main_controls() {
    static ControlStore store{control_table(), polled_controls()};
    return store;
}

}  // namespace zark
