// The per-load arrays: the arena that owns them and the row each owner declares
// (name, element type, size formula, condition, placement). Every subsystem
// declares its own rows in its folder's per_load_arrays.h; the allocation step
// puts them together into one table ordered by each row's place.
//
// Sizes are products of the load's size symbols (split length E, instance
// limit V, recording length T, bookmark capacity B...) in 64-bit arithmetic.
// Large arrays are mapped straight from the system as fresh zero pages and
// small ones come from calloc, so pages are zeroed lazily by the system on
// first touch and an untouched array costs no resident memory. The arena frees the
// previous load's arrays before the next load allocates (no leak per load).
//
// Placement:
//  - load:         allocated whole by every load;
//  - per_instance: the array has one slice per visualisation instance (the V
//                  factor); a slice is allocated the first time its instance
//                  asks for it, so an instance holds only what its type uses;
//  - growable:     the array starts empty and grows on demand up to its
//                  capacity (its count from the size symbols).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zark {

enum class ElementType : std::uint8_t { f32, f64, i32, i16, byte, boolean };

std::size_t element_size(ElementType type);

// Size symbols, a bit each; an array's count is the product of its symbols and
// a constant.
enum SizeSymbol : std::uint16_t {
    kE = 1 << 0,               // split length (events_per_file, or max_events_in_one_day by days)
    kV = 1 << 1,               // instance limit (maxNumberOfVisualisations)
    kT = 1 << 2,               // data points of the whole recording (total_events)
    kB = 1 << 3,               // bookmark capacity (number_of_bookmarks)
    kF = 1 << 4,               // fields per bookmark (bookmark_fields)
    kD = 1 << 5,               // differential channels (differential_channels_how_many_val_def)
    kG = 1 << 6,               // GPS fixes loaded (GPS_coords)
    kBurst = 1 << 7,           // num_burst_chans
    kSplits = 1 << 8,          // number_of_splits_in_file
    kValues = 1 << 9,          // number_of_values
    kImageWidth = 1 << 10,     // image_width
    kChannels = 1 << 11,       // number_of_channels
    kMarkerChannels = 1 << 12, // time_series_markers_num_of_channels
};

struct SizeSymbols {
    std::int64_t E = 0, V = 0, T = 0, B = 0, F = 0, D = 0, G = 0;
    std::int64_t burst = 0, splits = 0, values = 0, image_width = 0, channels = 0, marker_channels = 0;
};

enum class ArrayCondition : std::uint8_t {
    always,
    network,         // only while the neural network is enabled (enable_network_cb)
    motion_capture,  // only when a motion-capture file is loaded (vic)
    fly_wire,        // only when fly-wire data are loaded (fly_wire_loaded)
};

enum class ArrayPlacement : std::uint8_t { load, per_instance, growable };

class PerLoadArena;
struct ArraySpec;

// Writes an array's start contents right after it is allocated.
using StartWriter = void (*)(PerLoadArena& arena, const ArraySpec& spec);

// One per-load array. The owning subsystem declares it (its folder's
// per_load_arrays.h) and uses the row itself as the array's id.
struct ArraySpec {
    std::uint16_t order;            // place in the program's allocation order (and the arena's slot)
    std::string_view name;
    std::string_view message_name;  // the name shown when the allocation fails
    ElementType type;
    std::uint16_t symbols;          // SizeSymbol bits
    std::int64_t constant;
    ArrayCondition condition;
    ArrayPlacement placement;
    bool short_message;             // "Memory allocation error:  " alone, without the advice
};

// The start contents of one array (arrays without one start at zero).
struct StartContents {
    const ArraySpec* array;
    StartWriter write;
};

// An array whose owner's steps write every element at every load before
// anything reads it, as long as `holds` says so when the load is allocated.
// The arena may then hand it a block of the previous load as that load left
// it (a load never pays for clearing what its own steps write again).
struct RewrittenWhole {
    const ArraySpec* array;
    bool (*holds)();
};

// One owner's rows, the start contents of those that do not start at zero,
// and the arrays it rewrites whole at every load.
struct PerLoadPart {
    std::span<const ArraySpec* const> rows;
    std::span<const StartContents> start = {};
    std::span<const RewrittenWhole> rewritten = {};
};

// The per-load table of the whole program: every owner's rows in allocation
// order. Positions must be unique; the program's table covers 0 .. size-1.
class PerLoadTable {
public:
    explicit PerLoadTable(std::span<const PerLoadPart> parts);

    // The rows by position (absent positions are skipped).
    std::span<const ArraySpec* const> rows() const { return rows_; }
    std::size_t size() const { return rows_.size(); }
    // One past the highest position: the arena's slot count.
    std::size_t end_position() const { return end_; }
    // Every position from 0 to size-1 present once.
    bool complete() const { return end_ == rows_.size(); }
    const ArraySpec* find(std::string_view name) const;
    // The owner's start contents of `spec` (nothing for most arrays).
    void write_start_contents(PerLoadArena& arena, const ArraySpec& spec) const;
    // Whether the owner's steps write every element of `spec` at the load
    // about to be allocated (asked as it is allocated).
    bool rewritten_whole(const ArraySpec& spec) const;

private:
    std::vector<const ArraySpec*> rows_;
    std::vector<StartWriter> start_;  // by position
    std::vector<bool (*)()> rewritten_;  // by position
    std::size_t end_ = 0;
};

// Element count of the whole array for the given symbols; nullopt when the
// product overflows 64 bits or a symbol is negative. For per_instance arrays
// this is the count over all V instances.
std::optional<std::int64_t> element_count(const ArraySpec& spec, const SizeSymbols& s);
// Element count of one instance's slice of a per_instance array.
std::optional<std::int64_t> instance_element_count(const ArraySpec& spec, const SizeSymbols& s);

// The message shown when an array cannot be allocated.
std::string per_load_failure_message(const ArraySpec& spec);

struct ArrayConditions {
    bool network = false;
    bool motion_capture = false;
    bool fly_wire = false;
};

class PerLoadArena {
public:
    // Decides, for tests, that allocating `name` with `bytes` bytes fails.
    using Refuse = std::function<bool(std::string_view name, std::uint64_t bytes)>;

    PerLoadArena() = default;
    PerLoadArena(const PerLoadArena&) = delete;
    PerLoadArena& operator=(const PerLoadArena&) = delete;
    ~PerLoadArena() { release(); }

    // Frees the previous load's arrays, then allocates, in the table's order,
    // every `load` array whose condition holds and prepares the per-instance
    // and growable ones. On the first failure everything of this load is freed
    // again and the failing array is returned; nothing is half-allocated
    // afterwards. `after_each` runs right after an array is allocated (to write
    // its start contents).
    const ArraySpec* allocate(const PerLoadTable& table, const SizeSymbols& symbols, const ArrayConditions& conditions,
                              const std::function<void(const ArraySpec&)>& after_each = {});
    void release();

    // Ahead of a load, while the program waits for the user: maps a block
    // for each of the `load` arrays given, of its size for `symbols`, and
    // has their pages first written (zeros) on a thread of its own. The next
    // allocate() stops that writing where it is (the pages not reached read
    // 0 all the same), hands each block to its array when the load asks for
    // the same number of bytes and unmaps the others: the load then writes
    // those arrays without faulting their pages in one at a time. A second
    // call drops the blocks of the first.
    void make_blocks_ready(std::span<const ArraySpec* const> arrays, const SizeSymbols& symbols);
    // Waits until the blocks made ready have their pages written.
    void wait_for_ready_blocks();
    // After the load that took blocks made ready: gives the pages of theirs
    // that still hold nothing but zeros back to the system (they read 0 as
    // before), so resident memory follows what the load wrote. Returns the
    // number of pages given back.
    std::size_t return_unwritten_ready_pages();

    void set_refuse(Refuse refuse) { refuse_ = std::move(refuse); }

    bool ready() const { return ready_; }
    // A number that changes whenever the arrays are freed (and so before
    // they are handed out anew), never the same for two sets of arrays of
    // the process: a `load` array not rewritten whole holds only zeros until
    // written within one generation.
    std::uint64_t generation() const { return generation_; }
    const SizeSymbols& symbols() const { return symbols_; }
    // Allocated (load), or prepared (per_instance, growable). An array whose
    // row was not in the allocated table does not exist.
    bool exists(const ArraySpec& id) const;

    // A `load` array (or a growable one, at its current size).
    template <class T> std::span<T> get(const ArraySpec& id) {
        Slot* slot = checked<T>(id);
        if (slot == nullptr) return {};
        return {static_cast<T*>(slot->data), static_cast<std::size_t>(slot->count)};
    }

    // Sets every element of a `load` array to `value` (an array's start contents).
    template <class T> void fill(const ArraySpec& id, T value) {
        for (T& element : get<T>(id)) element = value;
    }

    // One instance's slice of a per_instance array, allocated (zeroed) on first
    // use. An empty span when the allocation fails or the instance is out of range;
    // `failed` then names the array.
    template <class T> std::span<T> instance(const ArraySpec& id, int instance_index) {
        checked<T>(id);
        void* data = instance_slice(id, instance_index);
        if (data == nullptr) return {};
        return {static_cast<T*>(data), static_cast<std::size_t>(*instance_element_count(id, symbols_))};
    }
    bool instance_allocated(const ArraySpec& id, int instance_index) const;

    // Grows a growable array to at least `count` elements (new elements zero),
    // up to its capacity; false past the capacity or when memory runs out.
    bool grow(const ArraySpec& id, std::int64_t count);
    std::int64_t capacity(const ArraySpec& id) const;

    // Bytes currently obtained from the allocator (what a naive reservation would
    // touch is larger; resident memory is smaller still, pages being lazy).
    std::uint64_t reserved_bytes() const { return reserved_bytes_; }

private:
    struct Slot {
        void* data = nullptr;
        std::int64_t count = 0;      // elements available at data
        std::int64_t capacity = 0;   // growable: the most elements allowed
        std::vector<void*> slices;   // per_instance
        bool prepared = false;
    };

    // The array's slot; null when its place lies beyond the allocated table.
    Slot* slot(const ArraySpec& id) { return id.order < slots_.size() ? &slots_[id.order] : nullptr; }
    const Slot* slot(const ArraySpec& id) const { return id.order < slots_.size() ? &slots_[id.order] : nullptr; }
    template <class T> Slot* checked(const ArraySpec& id) {
        if (sizeof(T) != element_size(id.type)) throw std::logic_error("element type mismatch: " + std::string(id.name));
        return slot(id);
    }
    void* instance_slice(const ArraySpec& id, int instance_index);
    void* obtain(const ArraySpec& spec, std::int64_t count);
    void give_back(void* data);
    // Frees every array; with keep_blocks the mapped blocks are kept aside
    // (as spare blocks) for the allocation that follows instead of unmapped.
    void release_arrays(bool keep_blocks);
    // Keeps the spare blocks that the load about to be allocated asks for
    // (same byte size) and unmaps the others. Those kept for arrays that the
    // load's steps rewrite whole stay as they are; the rest are cleared to zero.
    void keep_spares_for(const PerLoadTable& table, const SizeSymbols& symbols, const ArrayConditions& conditions);
    // A kept spare block of exactly `bytes` bytes; null when none. Arrays
    // rewritten whole take an uncleared block first, the others only a
    // cleared one.
    void* reuse_spare(std::size_t bytes, bool rewritten_whole);
    void unmap_spares();
    // Stops the writing of the blocks made ready and waits for it.
    void stop_ready_writer();
    // A block made ready for `spec` of exactly `bytes` bytes, taken; null when none.
    void* take_ready(const ArraySpec& spec, std::size_t bytes);
    // Stops the writing and unmaps the blocks made ready and not taken.
    void drop_ready_blocks();

    // Blocks taken straight from the system as fresh zero pages, with their sizes.
    std::unordered_map<void*, std::size_t> mapped_;
    // The previous load's mapped blocks while a new load is allocated: a load
    // of the same shape takes them back instead of faulting fresh pages in,
    // and the ones left are unmapped before the new load touches its arrays.
    std::unordered_multimap<std::size_t, void*> spares_;
    // Spare blocks kept uncleared for the arrays the load rewrites whole.
    std::unordered_multimap<std::size_t, void*> uncleared_spares_;
    // The allocated table's rewritten-whole answers, by position.
    std::vector<bool> rewritten_;

    // Blocks made ready for the next load (make_blocks_ready): the array's
    // place, the block and its bytes; and those the allocated load took.
    struct ReadyBlock {
        std::uint16_t order;
        void* data;
        std::size_t bytes;
    };
    std::vector<ReadyBlock> ready_blocks_;
    std::vector<std::pair<void*, std::size_t>> taken_ready_;
    std::thread ready_writer_;
    std::atomic<bool> ready_stop_{false};

    std::vector<Slot> slots_;  // by the rows' places
    SizeSymbols symbols_;
    Refuse refuse_;
    std::uint64_t reserved_bytes_ = 0;
    std::uint64_t generation_ = 0;
    bool ready_ = false;
};

// The arena holding the current load's arrays (the program's one arena).
PerLoadArena& per_load_arena();

}  // namespace zark
