// The fixed order of work after a split has been decoded: an ordered list of
// named steps. Steps whose subsystem has not landed yet are named no-ops
// (their names end in "_noop") so the list runs end to end and shows what is
// still missing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zark {

class ControlStore;
class UiPort;

struct PostLoadContext {
    UiPort& ui;
    ControlStore& controls;
    // Opens the 3D view the first time a split is loaded (the main window's
    // go_no_go_3d); empty when headless.
    std::function<void()> open_3d_view;
    // The view's own steps, handed over by the application (empty when
    // headless): its instance system on at the first load, and the colour
    // scheme and trace buffers of the in-view traces prepared for the split.
    std::function<void()> enable_3d_system;
    std::function<void()> prepare_view_traces;
    // The snapshot of every control (the shell's resync); empty: none.
    std::function<void(ControlStore&)> resync;
    // The window's track bars to the whole split (the 2D display's reset); empty: none.
    std::function<void()> reset_slider_bars = {};
};

struct PostLoadStep {
    std::string name;
    std::function<void(PostLoadContext&)> run;
    bool noop = false;  // stands in for a subsystem that is not built yet
};

// The post-load chain in its fixed order.
std::vector<PostLoadStep> make_post_load_chain();

// Named no-ops of the chain, in order (what the chain still lacks).
std::vector<std::string> post_load_noop_names();

// Channels 0 to 2 and 49 to 51 multiplied by the factors typed in
// acc_scale_x_tb .. acc_scale_z_tb (1.0 when unreadable; the boxes are rewritten).
void apply_acceleration_scale_factors();

// Running 7-point median over the decoded acceleration (channels 49 to 51)
// of the loaded split, written to both the decoded and the working channels
// (0 to 2); the first and last three points become 0.
void acceleration_median_filter();

// Wherever magnetometer Y (channel 4) is below -10,000, Y is recomputed from
// X and Z (offsets removed, 4096 per unit) as -sqrt(0.297025 - x^2 - z^2)
// (0 when that is not a number) and stored x 4096 plus magyoff in channels 4
// and 135.
void repair_magnetometer_y();

// Data points covered once split v (counted from 1) is loaded: ((v - 1) div 2
// + 1) x E0 for odd v, E0 / 2 more for even v; T for the last split or when
// one split length covers the recording; never more than T.
std::int64_t total_loaded_after(std::int64_t v, std::int64_t e0, std::int64_t n, std::int64_t t);

}  // namespace zark
