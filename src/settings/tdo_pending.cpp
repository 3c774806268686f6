#include "settings/tdo_pending.h"

namespace zark {

void log_settings_step(const std::string& name) { settings_step_log.push_back(name); }

void pending_go_fly_accel_offset_set(int fly_wire) {
    log_settings_step("go_fly_accel_offset_set Fly" + std::to_string(fly_wire));
}

}  // namespace zark
