// The first load's channel rows made ready while the user still chooses.
//
// A fresh process's first "Load data" writes some eighty rows of the channel
// matrix whose pages the system has never given out: faulting them in (each
// page zeroed by the system) is most of that load's time. Once a logger
// recording is analysed the split's length is known, so the matrix is
// allocated in the shape the load will ask for and the rows such a load
// writes are first touched on threads of their own, as are the heading
// passes' kept working rows, the blocks of the per-load arrays the heading
// change points write, and the split's copy of the cascade bits that
// the address rings draw, and the buffers the pool's threads decode the
// split's sectors, work out the angular velocity and the variance in; the
// load finds them mapped, and the colour-map
// bank built. The process's first
// warm-up also builds the sine and cosine tables of a whole circle of
// headings, pitches and rolls, which the first load would otherwise pass by
// (working out every point's sine and cosine itself) or build and fault in
// itself. Rows the load then leaves unwritten are
// given back to the system after it, so memory still follows what a load
// writes. The window's own work made ahead of the load (its 2D trace
// images) takes the free memory the analysis left in the heap, so the
// window also has some heap memory first touched for the load's own
// arrays, read buffers and passing allocations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zark {

class ControlStore;

// The channel rows a load of a logger recording with the default settings
// writes (its decoding and its post-load steps).
std::span<const int> rows_a_logger_load_writes();

// Points of the first split the load set-up will load for the current
// boxes (recording length "textBox4", split length "eventsperfile"), the
// same number it computes; 0 when it would load none.
std::int64_t first_split_points(const ControlStore& controls);

// After the analysis of a logger recording, with no recording loaded:
// allocates the matrix for the first split and starts warming the rows of
// rows_a_logger_load_writes() (a matrix left by an earlier warm-up is taken
// over, or allocated again for a new length), and, until they are all held,
// building the angles' sine tables. Does nothing for other kinds of file or while a
// recording is loaded. Returns whether the warm-up started.
bool warm_up_for_first_load(const ControlStore& controls);

// Heap memory the first load's own allocations on this thread need beside
// the rows (its per-load arrays, the decode's read buffer, passing arrays of
// the post-load steps): about 3 MiB for a default load, with room to spare.
inline constexpr std::size_t kFirstLoadHeapBytes = std::size_t{8} << 20;

// While no recording is loaded, after the window's own work made ahead of
// the load: takes `bytes` from the heap on this thread (the load's), has
// their pages first touched on a thread of its own and then hands them back
// to the heap, which keeps freed memory of that size for the next requests
// once the analysis has freed blocks of its own of that size: the load's
// own allocations then find memory already mapped instead of first touching
// fresh pages one fault at a time. Where the heap hands such a block back
// to the system instead, this has no effect, and no other. Returns whether
// a block was taken (none while a recording is loaded).
bool make_heap_memory_ready_for_first_load(std::size_t bytes = kFirstLoadHeapBytes);

// Waits until everything warm_up_for_first_load() and
// make_heap_memory_ready_for_first_load() started is done.
void wait_for_first_load_warm_up();

// A load begins: the warm-up starts no further table (the load works out a
// missing table's sines itself, with the same values; the table under way
// goes on beside it); the heap memory still being touched goes back to the
// heap as it is (waited for: at most a megabyte is touched after this). The
// tables left are built by the next warm-up.
void cut_first_load_warm_up_short();

// Waits until the copies of split rows that the warm-up sizes (kept outside
// the matrix, written by the load itself) are ready: a load waits for this
// before it starts.
void wait_for_warmed_split_copies();

// After a load: gives back the warmed rows it did not write.
void end_first_load_warm_up();

}  // namespace zark
