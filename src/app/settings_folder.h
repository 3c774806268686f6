// The per-user settings base folder, taken from the environment.
#pragma once

#include "platform/shell_ports.h"

namespace zark {

// $APPDATA when set and not empty; else $XDG_CONFIG_HOME; else $HOME/.config;
// else the current folder.
std::filesystem::path settings_base_from_environment();

class EnvironmentSettingsLocation : public SettingsLocation {
public:
    std::filesystem::path base_folder() override { return settings_base_from_environment(); }
};

}  // namespace zark
