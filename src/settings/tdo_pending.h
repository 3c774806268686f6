// Steps that loading a .tdo file (and a controls file) runs in subsystems that
// are not built yet. Each is a named no-op standing in for its subsystem; each
// call is appended to a log so the order of the load's steps can be checked.
#pragma once

#include <string>
#include <vector>

namespace zark {

// Names of the steps run, in order (pending stand-ins and the real steps the
// .tdo load runs alike).
inline std::vector<std::string> settings_step_log;
void log_settings_step(const std::string& name);


}  // namespace zark
