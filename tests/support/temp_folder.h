// Unique temporary folders for tests. Tests run as separate processes in
// parallel, so no two may share a fixed path.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zark::test {

// A fresh empty folder under the system's temporary folder, removed on destruction.
class TempFolder {
public:
    explicit TempFolder(const std::string& stem = "zark_test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / std::string(name); }

private:
    std::filesystem::path path_;
};

}  // namespace zark::test
