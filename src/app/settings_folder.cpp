/*
 * Picks the per-user settings base folder from the environment in a fixed order. A variable that
 * is unset or empty is skipped, and the current folder is the last resort.
 */
#include "app/settings_folder.h"

#include <cstdlib>

namespace zark {

std::filesystem::path settings_base_from_environment() {
    const auto env = [](const char* name) -> const char* {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0' ? value : nullptr;
    };
    if (const char* appdata = env("APPDATA")) return appdata;
    if (const char* xdg = env("XDG_CONFIG_HOME")) return xdg;
    if (const char* home = env("HOME")) return std::filesystem::path(home) / ".config";
    return std::filesystem::current_path();
}

}  // namespace zark
