// What the update block's reactions and requests work with (internal to the loop).
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "loop/analysis_loop.h"
#include "core/control_store.h"

namespace zark {

struct UpdateContext {
    ControlStore& c;
    UiPort& ui;
    const LoopPorts& ports;
    PassReport& report;
    std::int64_t loaded_split;
    // Polled controls the change test found changed, and their values then.
    const std::vector<char>& changed;
    const std::vector<int>& observed;
    // Set by the redraw request: the 2D traces are computed again.
    bool force_full_redraw = false;

    bool was_changed(std::string_view name) const {
        const int i = c.polled_index(name);
        return i >= 0 && changed[static_cast<std::size_t>(i)];
    }
    void ran(std::string_view name) { report.ran.emplace_back(name); }
    void frame() const {
        if (ports.frame) ports.frame();
    }
};

// One entry of the update block: a reaction to a group of polled controls, or
// a request flag with its test.
struct UpdateEntry {
    std::string_view name;
    std::vector<std::string_view> controls;  // a reaction: runs when any of them changed
    bool (*requested)(const UpdateContext&);  // a request: runs when this holds
    void (*run)(UpdateContext&);
};

// The reactions, in the order of the update block.
std::span<const UpdateEntry> update_reactions();
// The requests, in the order of the update block.
std::span<const UpdateEntry> update_requests();

}  // namespace zark
