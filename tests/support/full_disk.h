// A disk that fills: while a FullDisk lives, every write of the program's
// file writer fails with "No space left on device" once `bytes` more bytes
// have been written. And the names in a folder, to show no partial file
// was left beside the target.
#pragma once

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/binary_io.h"

namespace zark::test {

struct FullDisk {
    explicit FullDisk(std::int64_t bytes) { set_file_write_limit_for_tests(bytes, ENOSPC); }
    ~FullDisk() { set_file_write_limit_for_tests(-1, 0); }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
};

inline std::set<std::string> names_in(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

inline std::vector<char> bytes_of_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace zark::test
