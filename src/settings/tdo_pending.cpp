/*
 * Appends each step name to settings_step_log, keeping the order the steps ran in.
 */
#include "settings/tdo_pending.h"

namespace zark {

void log_settings_step(const std::string& name) { settings_step_log.push_back(name); }


}  // namespace zark
