// How the program's heap hands memory back to the system.
#pragma once

#include <cstddef>

namespace zark {

// Heap blocks below kHeapBlockLimit come from the heap, and freed heap
// memory stays with the process up to kKeptFreeBytes instead of going back
// to the system at once. A block freed and asked for again (a window's
// image after a resize, the drawing's scratch memory of a frame, the load's
// work buffers) then takes pages already touched: on some machines each
// fresh page costs tens of microseconds. Larger blocks come straight from
// the system as before. Called once, first thing in main; values are
// unchanged, only where memory comes from.
inline constexpr std::size_t kHeapBlockLimit = std::size_t{32} << 20;
inline constexpr std::size_t kKeptFreeBytes = std::size_t{256} << 20;
// False where the system's allocator takes no such settings.
bool keep_freed_memory_for_reuse();

}  // namespace zark
