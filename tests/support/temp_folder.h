// Unique temporary folders for tests. Tests run as separate processes in
// parallel, so no two may share a fixed path.
#pragma once

#include <filesystem>
#include <string>

namespace zark::test {

// A fresh empty folder under the system's temporary folder, removed on destruction.
class TempFolder {
public:
    explicit TempFolder(const std::string& stem);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace zark::test
