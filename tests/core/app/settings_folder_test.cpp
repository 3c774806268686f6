// The settings base folder: $APPDATA first, then the XDG configuration folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "app/settings_folder.h"

namespace zark {
namespace {

// Saves an environment variable at construction and restores it, or unsets it if it was absent, at
// destruction, so the test leaves the process environment as it found it.
class EnvironmentGuard {
public:
    explicit EnvironmentGuard(const char* name) : name_(name) {
        if (const char* v = std::getenv(name)) old_ = v;
    }
    ~EnvironmentGuard() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    // The name is kept as a pointer, so it must outlive the guard. The literals passed in do.
    const char* name_;
    // Empty when the variable was unset. This keeps "unset" apart from "set to an empty string".
    std::optional<std::string> old_;
};

// The guards are declared before any change so all three variables come back on exit. Lookup order
// is APPDATA, then XDG_CONFIG_HOME, then HOME with ".config" appended.
TEST(SettingsFolder, AppDataThenXdgThenHome) {
    EnvironmentGuard appdata("APPDATA"), xdg("XDG_CONFIG_HOME"), home("HOME");
    ::setenv("APPDATA", "/tmp/appdata", 1);
    ::setenv("XDG_CONFIG_HOME", "/tmp/xdg", 1);
    ::setenv("HOME", "/tmp/home", 1);
    EXPECT_EQ(settings_base_from_environment(), "/tmp/appdata");
    ::setenv("APPDATA", "", 1);
    // An APPDATA set to an empty string is skipped like an absent one.
    EXPECT_EQ(settings_base_from_environment(), "/tmp/xdg");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(settings_base_from_environment(), std::filesystem::path("/tmp/home/.config"));
}

}  // namespace
}  // namespace zark
