#include "app/process_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zark {

bool keep_freed_memory_for_reuse() {
#if defined(__GLIBC__)
    // Set both: a set block limit no longer moves with the blocks freed.
    const bool limit = mallopt(M_MMAP_THRESHOLD, static_cast<int>(kHeapBlockLimit)) == 1;
    const bool kept = mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptFreeBytes)) == 1;
    return limit && kept;
#else
    return false;
#endif
}

}  // namespace zark
