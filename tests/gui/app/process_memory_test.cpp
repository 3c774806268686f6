// The heap keeps what is freed for the next request of the same size, so a
// block asked for again finds its pages already touched.
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "app/process_memory.h"

namespace zark {
namespace {

long pages_faulted() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt + u.ru_majflt;
}

// Pages first touched while `blocks` blocks of `bytes` are made and written.
long faults_making(std::vector<std::unique_ptr<char[]>>& held, int blocks, std::size_t bytes) {
    const long before = pages_faulted();
    for (int b = 0; b < blocks; ++b) {
        held.emplace_back(new char[bytes]);
        std::memset(held.back().get(), b + 1, bytes);
    }
    return pages_faulted() - before;
}

TEST(ProcessMemory, FreedBlocksAreTakenAgainWithoutFreshPages) {
    if (!keep_freed_memory_for_reuse()) GTEST_SKIP() << "this allocator takes no heap settings";
    const long page = sysconf(_SC_PAGESIZE);
    struct Case {
        int blocks;
        std::size_t bytes;
    };
    // One block well under the limit, and more freed at once than the
    // allocator would otherwise keep (it gives back all above 64 MiB at most).
    for (const Case c : {Case{1, std::size_t{8} << 20}, Case{96, std::size_t{1} << 20}}) {
        SCOPED_TRACE(testing::Message() << c.blocks << " blocks of " << c.bytes << " bytes");
        const long pages = static_cast<long>(c.blocks * c.bytes / static_cast<std::size_t>(page));
        std::vector<std::unique_ptr<char[]>> held;
        const long first = faults_making(held, c.blocks, c.bytes);
        held.clear();
        const long again = faults_making(held, c.blocks, c.bytes);
        // The first making touches fresh pages (unless earlier tests left
        // some); the second finds them, bar a few.
        EXPECT_LT(again, pages / 20) << "first making: " << first << " pages";
    }
}

}  // namespace
}  // namespace zark
