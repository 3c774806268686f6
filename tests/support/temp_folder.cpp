/*
 * Builds each folder's name from the stem, the process id, a per-process counter and a random
 * number, then creates it; destruction deletes the whole tree.
 */
#include "support/temp_folder.h"

#include <atomic>
#include <random>
#include <system_error>

#include <unistd.h>

namespace zark::test {

TempFolder::TempFolder(const std::string& stem) {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            (stem + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" +
             std::to_string(std::random_device{}()));
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

}  // namespace zark::test
