#include "loop/first_load_warm_up.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <iterator>

#include "channels/heading_unit_vectors.h"
#include "channels/turning_points.h"
#include "core/channel_matrix.h"
#include "core/control_store.h"
#include "core/fresh_pages.h"
#include "core/per_load_arrays.h"
#include "core/state.h"
#include "channels/ppam_variance.h"
#include "core/point_blocks.h"
#include "import/block_files.h"
#include "import/record_decoder.h"
#include "import/state.h"
#include "import/text_loaders.h"
#include "loop/state.h"
#include "orientation/angle_smoothing.h"
#include "orientation/heading.h"
#include "vis/colour_maps.h"
#include "vis/per_load_arrays.h"
#include "vis/state.h"

namespace zark {
namespace {

// Measured from a default load of a logger recording with acceleration,
// magnetometer, temperature and pressure (a test keeps it in step with the
// load): the decoded channels, the time channels and the post-load steps'
// rows.
constexpr int kLoggerLoadRows[] = {
    0,   1,   2,   3,   4,   5,   6,   7,   9,   10,  11,  12,  13,  14,  15,  16,  17,  28,  29,  30,  31,  32,
    33,  34,  35,  40,  41,  42,  43,  47,  49,  50,  51,  52,  53,  54,  55,  57,  58,  59,  61,  65,  66,  67,
    68,  69,  73,  74,  75,  83,  84,  85,  88,  108, 109, 110, 111, 114, 119, 125, 126, 127, 128, 130, 131,
    132, 133, 134, 135, 136, 137, 140, 143, 145, 146, 156, 158, 159, 160, 162, 170, 171, 176, 177,
};

// The angles' sine tables, built once per process beside the rows, one
// after another; a load that begins meanwhile stops the work before the
// next table (it works out what a missing table would give itself), and the
// next warm-up builds the tables still missing.
WorkBeside& table_work() {
    static WorkBeside w;
    return w;
}
void (*const kTableBuilds[])() = {build_heading_sin_cos_tables, build_roll_sin_cos_table};
constexpr int kTables = static_cast<int>(std::size(kTableBuilds));
std::atomic<int> tables_built{0};          // the first tables_built of kTableBuilds are held
std::atomic<bool> tables_held_back{false};  // no further table is started

// The split's copy of the cascade bits that the address rings draw, sized
// for the split on a thread of its own (the load copies into it).
WorkBeside& copies_work() {
    static WorkBeside w;
    return w;
}

// Heap memory taken, first touched and given back before the first load
// (see make_heap_memory_ready_for_first_load).
WorkBeside& heap_work() {
    static WorkBeside w;
    return w;
}
std::atomic<bool> heap_held_back{false};  // the touching stops where it is

// The working rows lent to the pieces of the split's decode and of the
// variance, made ready on a thread of their own.
WorkBeside& lent_rows_work() {
    static WorkBeside w;
    return w;
}

// The per-load arrays a default load of a logger recording writes over
// most of their pages (the heading change points' dispersion, marks and
// angles): their blocks are made ready with the rows.
constexpr const ArraySpec* kLoggerLoadArrays[] = {
    &vis_arrays::turning_points,
    &vis_arrays::turning_points_detected,
    &vis_arrays::turning_points_detected_angle,
};

}  // namespace

std::span<const int> rows_a_logger_load_writes() { return kLoggerLoadRows; }

bool warm_up_for_first_load(const ControlStore& controls) {
    if (raw || whole_file_kind_selected() || block_file_kind_selected()) return false;
    // A recording is open: its rows hold its values.
    if (in_analyis_mode != 0) return false;
    const std::int64_t points = first_split_points(controls);
    if (points <= 0 || !graph_data.allocate(points)) return false;
    graph_data.warm_rows(rows_a_logger_load_writes());
    // The heading passes' kept rows, sized for the split.
    make_heading_rows_ready_beside(points);
    make_heading_pass_rows_ready_beside(points);
    make_heading_change_point_rows_ready_beside(points);
    // The per-load arrays' blocks, sized as the load sizes them for a split
    // of this length.
    SizeSymbols split;
    split.E = points;
    per_load_arena().make_blocks_ready(kLoggerLoadArrays, split);
    // The buffers the pool's threads read the split's sectors into and
    // work out the variance in: as many as the pool runs pieces at once.
    const int pieces = point_block_threads();
    lent_rows_work().start([pieces, width = variance_width_in_box()] {
        make_split_decode_buffers_ready(pieces);
        make_variance_rows_ready(pieces, width);
    });
    // The colour-map bank for the maps listed now (a few pages, built here):
    // the load builds only what changes meanwhile.
    if (controls.has("opengl_colourmap_combo"))
        colourmap_generate_main_array(static_cast<int>(controls.at("opengl_colourmap_combo").items.size()));
    // Written (zeros) to its length and emptied again: it keeps the pages,
    // and the load's copy of the split's cascade bits lands in them (only
    // while an instance draws the rings: the copy is held for them alone).
    copies_work().start([points, shown = cascade_rings_shown()] {
        if (!shown || cascade_rings.capacity() >= static_cast<std::size_t>(points)) return;
        cascade_rings.resize(static_cast<std::size_t>(points));
        cascade_rings.clear();
    });
    // The tables are kept for the process: built for its first load only.
    // A table job still running and not held back builds them all: a second
    // choice does not wait for it.
    const bool job_goes_on = table_work().running() && !tables_held_back.load(std::memory_order_relaxed);
    if (!job_goes_on && tables_built.load(std::memory_order_acquire) < kTables) {
        table_work().wait();
        tables_held_back.store(false, std::memory_order_relaxed);
        table_work().start([] {
            for (int k = tables_built.load(std::memory_order_relaxed); k < kTables; ++k) {
                if (tables_held_back.load(std::memory_order_relaxed)) return;
                kTableBuilds[k]();
                tables_built.store(k + 1, std::memory_order_release);
            }
        });
    }
    return true;
}

bool make_heap_memory_ready_for_first_load(std::size_t bytes) {
    if (in_analyis_mode != 0 || bytes == 0) return false;
    heap_work().wait();
    // Taken here, on the thread the load runs on: the block comes from the
    // heap this thread allocates from.
    void* block = std::malloc(bytes);
    if (block == nullptr) return false;
    heap_held_back.store(false, std::memory_order_relaxed);
    heap_work().start([block, bytes] {
        constexpr std::size_t kPage = 4096;
        constexpr std::size_t kStretch = 256 * kPage;  // the stop is looked for between stretches
        volatile unsigned char* const bytes_of = static_cast<unsigned char*>(block);
        for (std::size_t at = 0; at < bytes && !heap_held_back.load(std::memory_order_relaxed); at += kStretch)
            for (std::size_t k = at; k < std::min(bytes, at + kStretch); k += kPage) bytes_of[k] = 0;
        std::free(block);
    });
    return true;
}

void cut_first_load_warm_up_short() {
    tables_held_back.store(true, std::memory_order_relaxed);
    heap_held_back.store(true, std::memory_order_relaxed);
    heap_work().wait();
}

void wait_for_warmed_split_copies() { copies_work().wait(); }

void wait_for_first_load_warm_up() {
    heap_work().wait();
    wait_for_warmed_split_copies();
    graph_data.wait_for_warm_rows();
    wait_for_heading_rows_ready();
    wait_for_heading_pass_rows_ready();
    wait_for_heading_change_point_rows_ready();
    lent_rows_work().wait();
    table_work().wait();
    per_load_arena().wait_for_ready_blocks();
}

void end_first_load_warm_up() {
    graph_data.return_unwritten_warm_rows();
    per_load_arena().return_unwritten_ready_pages();
}

}  // namespace zark
