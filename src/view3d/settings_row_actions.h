// The settings column's row actions shared between its files: the builder and
// console hand-overs, and the rotation-correction, fly-wire and
// magnetometer-correction rows' actions (settings_rows_corrections.cpp), which
// the row table in settings_rows.cpp names.
#pragma once

#include <string>

#include "view3d/input_actions.h"
#include "view3d/input_services.h"

namespace zark::settings_actions {

// The instance's builder runs.
inline void build(int index) { input_services().build_instance(index); }
// A line for the console, when one is attached.
inline void console(const std::string& line) {
    if (input_services().console) input_services().console(line);
}

void act_store_correction(const PressContext& c);
void act_apply_to_me(const PressContext& c);
void act_apply_to_all(const PressContext& c);
void act_undo_selected(const PressContext& c);
void act_undo_all(const PressContext& c);
void act_view_2d(const PressContext& c);
void act_flywire_1(const PressContext& c);
void act_flywire_2(const PressContext& c);
void act_flywire_store_select(const PressContext& c);
void act_flywire_store(const PressContext& c);
void act_flywire_smooth(const PressContext& c);
void act_mag_split_accept(const PressContext& c);
void act_all_mag_alignment(const PressContext& c);
void act_mag_select(const PressContext& c);
void act_mag_fit(const PressContext& c);
void act_mag_apply(const PressContext& c);
void act_mag_stage2_synth(const PressContext& c);
void act_mag_undo(const PressContext& c);
void act_mag_clip_vector(const PressContext& c);
void act_mag_multi_cancel(const PressContext& c);
void act_mag_align_push(const PressContext& c);
void act_mag_synth(const PressContext& c);
void act_mag_multi_accept(const PressContext& c);

}  // namespace zark::settings_actions
