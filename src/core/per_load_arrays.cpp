// The per-load table put together from its owners, and the arena that owns the arrays.
#include "core/per_load_arrays.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <iterator>
#include <cstring>
#include <system_error>

#include <sys/mman.h>
#include <unistd.h>

#include "core/point_blocks.h"
#include "core/zero_bytes.h"

namespace zark {
namespace {

// Blocks of at least this many bytes are mapped as fresh pages.
constexpr std::uint64_t kMapThreshold = 256 * 1024;
constexpr std::uint64_t kLargePageThreshold = 8 << 20;

using E = ElementType;
using C = ArrayCondition;
using P = ArrayPlacement;

// Each symbol is one bit of ArraySpec::symbols; a bit with no case reads 0.
std::int64_t symbol_value(const SizeSymbols& s, std::uint16_t bit) {
    switch (bit) {
        case kE: return s.E;
        case kV: return s.V;
        case kT: return s.T;
        case kB: return s.B;
        case kF: return s.F;
        case kD: return s.D;
        case kG: return s.G;
        case kBurst: return s.burst;
        case kSplits: return s.splits;
        case kValues: return s.values;
        case kImageWidth: return s.image_width;
        case kChannels: return s.channels;
        case kMarkerChannels: return s.marker_channels;
        default: return 0;
    }
}

// Multiplies the constant by the value of every set symbol bit, from the lowest up to
// kMarkerChannels; e.g. constant 4 with two set symbols valued 3 and 10 gives 120. A negative
// symbol or an overflowing product yields nullopt, which allocate reports as a failure of that
// array.
std::optional<std::int64_t> product(std::uint16_t symbols, std::int64_t constant, const SizeSymbols& s) {
    std::int64_t n = constant;
    // bit != 0 stops the loop should the shift run past the top of the 16 bits.
    for (std::uint16_t bit = 1; bit != 0 && bit <= kMarkerChannels; bit = static_cast<std::uint16_t>(bit << 1)) {
        if ((symbols & bit) == 0) continue;
        const std::int64_t v = symbol_value(s, bit);
        if (v < 0) return std::nullopt;
        if (__builtin_mul_overflow(n, v, &n)) return std::nullopt;
    }
    return n;
}

bool condition_holds(ArrayCondition c, const ArrayConditions& on) {
    switch (c) {
        case C::always: return true;
        case C::network: return on.network;
        case C::motion_capture: return on.motion_capture;
        case C::fly_wire: return on.fly_wire;
    }
    return false;
}

}  // namespace

// Bytes per element; boolean takes the platform's sizeof(bool), and a type with no case counts as
// one byte.
std::size_t element_size(ElementType type) {
    switch (type) {
        case E::f32: return 4;
        case E::f64: return 8;
        case E::i32: return 4;
        case E::i16: return 2;
        case E::byte: return 1;
        case E::boolean: return sizeof(bool);
    }
    return 1;
}

// Each row sits at its spec's order. start_ is grown to cover every row's place, so its size is at
// least end_; rewritten_ grows only as far as a rewritten entry needs, which is why
// rewritten_whole checks its size. Two rows at the same order throw, naming both.
PerLoadTable::PerLoadTable(std::span<const PerLoadPart> parts) {
    for (const PerLoadPart& part : parts) {
        for (const ArraySpec* spec : part.rows) {
            const std::size_t place = spec->order;
            if (place >= start_.size()) start_.resize(place + 1, nullptr);
            if (end_ < place + 1) end_ = place + 1;
            rows_.push_back(spec);
        }
        for (const StartContents& start : part.start) {
            const std::size_t place = start.array->order;
            if (place >= start_.size()) start_.resize(place + 1, nullptr);
            start_[place] = start.write;
        }
        for (const RewrittenWhole& rewritten : part.rewritten) {
            const std::size_t place = rewritten.array->order;
            if (place >= rewritten_.size()) rewritten_.resize(place + 1, nullptr);
            rewritten_[place] = rewritten.holds;
        }
    }
    std::sort(rows_.begin(), rows_.end(), [](const ArraySpec* a, const ArraySpec* b) { return a->order < b->order; });
    const auto same = std::adjacent_find(rows_.begin(), rows_.end(),
                                         [](const ArraySpec* a, const ArraySpec* b) { return a->order == b->order; });
    if (same != rows_.end()) {
        throw std::logic_error("two per-load arrays at one place: " + std::string((*same)->name) + " and " +
                               std::string((*std::next(same))->name));
    }
}

const ArraySpec* PerLoadTable::find(std::string_view name) const {
    for (const ArraySpec* spec : rows_) {
        if (spec->name == name) return spec;
    }
    return nullptr;
}

void PerLoadTable::write_start_contents(PerLoadArena& arena, const ArraySpec& spec) const {
    if (spec.order < start_.size() && start_[spec.order] != nullptr) start_[spec.order](arena, spec);
}

// Only load-placed arrays can count as rewritten whole; the holds predicate is called anew on each
// query.
bool PerLoadTable::rewritten_whole(const ArraySpec& spec) const {
    return spec.placement == ArrayPlacement::load && spec.order < rewritten_.size() &&
           rewritten_[spec.order] != nullptr && rewritten_[spec.order]();
}

std::optional<std::int64_t> element_count(const ArraySpec& spec, const SizeSymbols& s) {
    return product(spec.symbols, spec.constant, s);
}

std::optional<std::int64_t> instance_element_count(const ArraySpec& spec, const SizeSymbols& s) {
    // The kV bit is dropped from the product, so the count covers one instance's slice.
    return product(static_cast<std::uint16_t>(spec.symbols & ~kV), spec.constant, s);
}

std::string per_load_failure_message(const ArraySpec& spec) {
    // short_message drops the first sentence, keeping only the allocation error and the array's
    // message name.
    std::string text = spec.short_message ? "" : "Please lower the number of events you are trying to load. ";
    text += "Memory allocation error:  ";
    text += spec.message_name;
    return text;
}

namespace {

// Bytes of `count` elements of the array; none when that overflows.
std::optional<std::uint64_t> array_bytes(const ArraySpec& spec, std::int64_t count) {
    // A negative count, or an element-size product past 64 bits, gives nullopt.
    std::uint64_t bytes = 0;
    if (count < 0 || __builtin_mul_overflow(static_cast<std::uint64_t>(count), element_size(spec.type), &bytes))
        return std::nullopt;
    return bytes;
}

// A block of fresh anonymous pages (they read 0 and cost nothing until
// touched); null when the system refuses it.
void* map_fresh(std::size_t bytes) {
    void* mapped = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap signals failure with MAP_FAILED, not null, so it is turned into nullptr here.
    if (mapped == MAP_FAILED) return nullptr;
#ifdef MADV_HUGEPAGE
    // Arrays of several megabytes: the system is asked for 2 MiB pages
    // where it offers them (the whole 2 MiB stretches inside the array),
    // one fault per 2 MiB first written instead of one per 4 KiB.
    if (bytes >= kLargePageThreshold) ::madvise(mapped, bytes, MADV_HUGEPAGE);
#endif
    return mapped;
}

}  // namespace

// Blocks of kMapThreshold bytes or more come, in this order, from a block made ready for this
// array, from a spare of the same byte size, or from a fresh mapping; smaller ones come from
// calloc. refuse_, when set, may veto any array by name and size. Only an uncleared spare may hold
// old data, and it goes only to arrays rewritten whole.
void* PerLoadArena::obtain(const ArraySpec& spec, std::int64_t count) {
    const std::optional<std::uint64_t> size = array_bytes(spec, count);
    if (!size) return nullptr;
    const std::uint64_t bytes = *size;
    if (refuse_ && refuse_(spec.name, bytes)) return nullptr;
    void* data = nullptr;
    // Decides whether an uncleared spare may be taken: the load overwrites its old contents
    // anyway.
    const bool rewritten = spec.placement == P::load && spec.order < rewritten_.size() && rewritten_[spec.order];
    if (bytes >= kMapThreshold && spec.placement == P::load &&
        (data = take_ready(spec, static_cast<std::size_t>(bytes))) != nullptr) {
        mapped_.emplace(data, static_cast<std::size_t>(bytes));
        // Recorded so that return_unwritten_ready_pages can later give back the pages the load
        // left at zero.
        taken_ready_.emplace_back(data, static_cast<std::size_t>(bytes));
    } else if (bytes >= kMapThreshold && (data = reuse_spare(static_cast<std::size_t>(bytes), rewritten)) != nullptr) {
        mapped_.emplace(data, static_cast<std::size_t>(bytes));
    } else if (bytes >= kMapThreshold) {
        // Fresh anonymous pages read as zero and cost nothing until touched;
        // a reused heap block would have to be cleared byte by byte (a
        // previous load's block is cleared only where it was written).
        void* mapped = map_fresh(static_cast<std::size_t>(bytes));
        if (mapped == nullptr) return nullptr;
        mapped_.emplace(mapped, static_cast<std::size_t>(bytes));
        data = mapped;
    } else {
        // calloc zeroes the block; a count of 0 still asks for one element, so an empty array
        // requests a real block rather than a zero-size one.
        data = std::calloc(count == 0 ? 1 : static_cast<std::size_t>(count), element_size(spec.type));
    }
    if (data != nullptr) reserved_bytes_ += bytes;
    return data;
}

void PerLoadArena::give_back(void* data) {
    if (data == nullptr) return;
    // Membership in mapped_ decides between munmap and free, so each mapped block must be entered
    // there when it is handed out.
    const auto it = mapped_.find(data);
    if (it != mapped_.end()) {
        ::munmap(it->first, it->second);
        mapped_.erase(it);
    } else {
        std::free(data);
    }
}

namespace {

// Zeroes the pages of mapped blocks that the process holds and that hold a
// value other than 0, all blocks in one pass on several threads. Pages never
// touched are not read (reading would map them): they read 0 already.
void zero_resident_pages(const std::unordered_multimap<std::size_t, void*>& blocks) {
    static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    struct Page {
        unsigned char* at;
        std::size_t bytes;
    };
    std::vector<Page> held;
    std::vector<unsigned char> resident;
    for (const auto& [bytes, block] : blocks) {
        const std::size_t pages = (bytes + page - 1) / page;
        resident.assign(pages, 1);
        // resident starts as all ones, so when mincore fails every page is treated as held and
        // checked.
        if (::mincore(block, bytes, resident.data()) != 0) std::fill(resident.begin(), resident.end(), 1);
        auto* base = static_cast<unsigned char*>(block);
        for (std::size_t k = 0; k < pages; ++k)
            if (resident[k] & 1) held.push_back({base + k * page, std::min(page, bytes - k * page)});
    }
    constexpr std::int64_t kMinPages = 64;
    for_point_pieces(0, static_cast<std::int64_t>(held.size()), kMinPages, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t k = b; k < e; ++k) {
            const Page& p = held[static_cast<std::size_t>(k)];
            // A page that is already zero is left unwritten, so it is not dirtied.
            if (!all_zero_bytes(p.at, p.bytes)) std::memset(p.at, 0, p.bytes);
        }
    });
}

}  // namespace

void* PerLoadArena::reuse_spare(std::size_t bytes, bool rewritten_whole) {
    // The uncleared pool is tried first, and only for an array rewritten whole; then the zeroed
    // pool is tried. A block must match the size in bytes exactly.
    for (auto* pool : {rewritten_whole ? &uncleared_spares_ : nullptr, &spares_}) {
        if (pool == nullptr) continue;
        const auto it = pool->find(bytes);
        if (it == pool->end()) continue;
        void* block = it->second;
        pool->erase(it);
        return block;
    }
    return nullptr;
}

void PerLoadArena::keep_spares_for(const PerLoadTable& table, const SizeSymbols& symbols,
                                   const ArrayConditions& conditions) {
    if (spares_.empty()) return;
    std::unordered_multimap<std::size_t, void*> kept, uncleared;
    // The arrays the load rewrites whole choose first: their blocks need no clearing.
    for (const bool rewritten : {true, false}) {
        for (const ArraySpec* row : table.rows()) {
            const ArraySpec& spec = *row;
            if (spec.placement != P::load || !condition_holds(spec.condition, conditions)) continue;
            // Each pass takes only the arrays whose rewritten flag matches that pass.
            if ((spec.order < rewritten_.size() && rewritten_[spec.order]) != rewritten) continue;
            const std::optional<std::int64_t> count = element_count(spec, symbols);
            const std::optional<std::uint64_t> bytes = count ? array_bytes(spec, *count) : std::nullopt;
            // Arrays below kMapThreshold are taken from calloc, so no spare can serve them.
            if (!bytes || *bytes < kMapThreshold) continue;
            const auto it = spares_.find(static_cast<std::size_t>(*bytes));
            if (it == spares_.end()) continue;
            (rewritten ? uncleared : kept).insert(spares_.extract(it));
        }
    }
    // Every spare that no array claimed is unmapped here, before the kept blocks become the pools.
    unmap_spares();
    spares_ = std::move(kept);
    uncleared_spares_ = std::move(uncleared);
    // Only the pool for arrays not rewritten whole is cleared; the uncleared pool goes to arrays
    // whose contents the load replaces.
    zero_resident_pages(spares_);
}

void PerLoadArena::unmap_spares() {
    for (auto* pool : {&spares_, &uncleared_spares_}) {
        for (const auto& [bytes, block] : *pool) ::munmap(block, bytes);
        pool->clear();
    }
}

// Maps a fresh block for each load-placed array of kMapThreshold bytes or more, then starts one
// thread that writes a zero into each page, so the pages are faulted in before the load reaches
// them. obtain later takes these blocks by order and size. Blocks from an earlier call are
// unmapped first, once their writer has stopped.
void PerLoadArena::make_blocks_ready(std::span<const ArraySpec* const> arrays, const SizeSymbols& symbols) {
    drop_ready_blocks();
    for (const ArraySpec* spec : arrays) {
        if (spec->placement != P::load) continue;
        const std::optional<std::int64_t> count = element_count(*spec, symbols);
        const std::optional<std::uint64_t> bytes = count ? array_bytes(*spec, *count) : std::nullopt;
        if (!bytes || *bytes < kMapThreshold) continue;
        void* block = map_fresh(static_cast<std::size_t>(*bytes));
        // A block that cannot be mapped is skipped; obtain then maps the array itself.
        if (block == nullptr) continue;
        ready_blocks_.push_back({spec->order, block, static_cast<std::size_t>(*bytes)});
    }
    if (ready_blocks_.empty()) return;
    // The flag is cleared before the thread starts, since a previous stop left it set.
    ready_stop_.store(false, std::memory_order_relaxed);
    // The thread works on its own copy of the block list, so take_ready erasing entries does not
    // disturb it.
    const auto write = [blocks = ready_blocks_, this] {
        static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        for (const ReadyBlock& b : blocks) {
            // volatile keeps the compiler from dropping writes of zero that a fresh page already
            // reads.
            volatile unsigned char* const bytes = static_cast<unsigned char*>(b.data);
            for (std::size_t at = 0; at < b.bytes; at += page) {
                if (ready_stop_.load(std::memory_order_relaxed)) return;
                bytes[at] = 0;
            }
        }
    };
    // std::thread throws std::system_error when no thread can be started.
    try {
        ready_writer_ = std::thread(write);
    } catch (const std::system_error&) {
        // No thread: the load faults the pages in itself.
    }
}

void PerLoadArena::wait_for_ready_blocks() {
    if (ready_writer_.joinable()) ready_writer_.join();
}

void PerLoadArena::stop_ready_writer() {
    ready_stop_.store(true, std::memory_order_relaxed);
    wait_for_ready_blocks();
}

// A block is matched by the array's order and exact byte size, and it leaves the ready list so
// that drop_ready_blocks will not unmap it.
void* PerLoadArena::take_ready(const ArraySpec& spec, std::size_t bytes) {
    const auto it = std::find_if(ready_blocks_.begin(), ready_blocks_.end(),
                                 [&](const ReadyBlock& b) { return b.order == spec.order && b.bytes == bytes; });
    if (it == ready_blocks_.end()) return nullptr;
    void* block = it->data;
    ready_blocks_.erase(it);
    return block;
}

void PerLoadArena::drop_ready_blocks() {
    // The writer is stopped first, so it never writes into a block that is unmapped here.
    stop_ready_writer();
    for (const ReadyBlock& b : ready_blocks_) ::munmap(b.data, b.bytes);
    ready_blocks_.clear();
}

// Each whole page of the taken ready blocks is scanned in 256-byte steps, stopping at the first
// non-zero step; a page found all zero is given back with MADV_DONTNEED. Pages at base, base +
// page and base + 2 * page go back in one call. Returns the number of pages given back.
std::size_t PerLoadArena::return_unwritten_ready_pages() {
    static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char*> unwritten;
    for (const auto& [data, bytes] : taken_ready_) {
        auto* const base = static_cast<unsigned char*>(data);
        // A trailing partial page is never given back.
        for (std::size_t at = 0; at + page <= bytes; at += page) {
            // A written page mostly shows in its first bytes.
            constexpr std::size_t kStep = 256;
            std::size_t off = 0;
            while (off < page && all_zero_bytes(base + at + off, std::min(kStep, page - off))) off += kStep;
            if (off >= page) unwritten.push_back(base + at);
        }
    }
    taken_ready_.clear();
    // Neighbouring pages given back together.
    for (std::size_t k = 0; k < unwritten.size();) {
        std::size_t run = 1;
        while (k + run < unwritten.size() && unwritten[k + run] == unwritten[k] + run * page) ++run;
        ::madvise(unwritten[k], run * page, MADV_DONTNEED);
        k += run;
    }
    return unwritten.size();
}

// Stops the writer, keeps the last load's mapped blocks as spares, marks which arrays are
// rewritten whole, then prepares each row whose condition holds. On any failure everything is
// released and the failing spec is returned; on success nullptr is returned and leftover spares
// and ready blocks are given back.
const ArraySpec* PerLoadArena::allocate(const PerLoadTable& table, const SizeSymbols& symbols,
                                        const ArrayConditions& conditions,
                                        const std::function<void(const ArraySpec&)>& after_each) {
    // Blocks made ready are taken as far as their pages were written.
    stop_ready_writer();
    release_arrays(true);
    // Sized to end_position, so any row's order indexes it.
    rewritten_.assign(table.end_position(), false);
    for (const ArraySpec* row : table.rows())
        if (condition_holds(row->condition, conditions)) rewritten_[row->order] = table.rewritten_whole(*row);
    keep_spares_for(table, symbols, conditions);
    slots_.assign(table.end_position(), Slot{});
    symbols_ = symbols;
    for (const ArraySpec* row : table.rows()) {
        const ArraySpec& spec = *row;
        if (!condition_holds(spec.condition, conditions)) continue;
        Slot& slot = slots_[spec.order];
        const std::optional<std::int64_t> count = element_count(spec, symbols);
        // A count that overflows, or has a negative symbol, fails the whole load.
        if (!count) {
            release();
            return &spec;
        }
        switch (spec.placement) {
            case P::load: {
                slot.data = obtain(spec, *count);
                if (slot.data == nullptr) {
                    release();
                    return &spec;
                }
                slot.count = *count;
                break;
            }
            case P::per_instance: {
                if (!instance_element_count(spec, symbols)) {
                    release();
                    return &spec;
                }
                // One slice per V, none when V is negative; instance_slice allocates each slice on
                // first use.
                slot.slices.assign(static_cast<std::size_t>(symbols.V > 0 ? symbols.V : 0), nullptr);
                break;
            }
            case P::growable:
                // No memory is allocated yet: grow allocates up to this capacity.
                slot.capacity = *count;
                break;
        }
        slot.prepared = true;
        if (after_each) after_each(spec);
    }
    unmap_spares();
    drop_ready_blocks();
    ready_ = true;
    return nullptr;
}

void PerLoadArena::release() {
    drop_ready_blocks();
    release_arrays(false);
}

// With keep_blocks, every block found in mapped_ moves to spares_, keyed by byte size, instead of
// being unmapped; all other blocks go through give_back, and every slot is reset.
void PerLoadArena::release_arrays(bool keep_blocks) {
    // A mapped block kept aside stays mapped; the others go back now.
    auto let_go = [&](void* data) {
        const auto it = keep_blocks && data != nullptr ? mapped_.find(data) : mapped_.end();
        if (it == mapped_.end()) return give_back(data);
        spares_.emplace(it->second, it->first);
        mapped_.erase(it);
    };
    for (Slot& slot : slots_) {
        let_go(slot.data);
        for (void* slice : slot.slices) let_go(slice);
        slot = Slot{};
    }
    if (!keep_blocks) unmap_spares();
    taken_ready_.clear();
    reserved_bytes_ = 0;
    ready_ = false;
    // One count for every arena of the process.
    static std::atomic<std::uint64_t> generations{0};
    // generation_ takes a value from a process-wide counter, so no two releases in any arena of
    // the process get the same one.
    generation_ = generations.fetch_add(1, std::memory_order_relaxed) + 1;
}

bool PerLoadArena::exists(const ArraySpec& id) const {
    const Slot* s = slot(id);
    return s != nullptr && s->prepared;
}

// Returns nullptr when the array is unprepared or the index is out of range. The slice is obtained
// on the first call, using the symbols stored by allocate; if that fails it stays null and the
// next call tries again.
void* PerLoadArena::instance_slice(const ArraySpec& spec, int instance_index) {
    if (spec.placement != P::per_instance) throw std::logic_error("not a per-instance array: " + std::string(spec.name));
    Slot* slot_of = slot(spec);
    if (slot_of == nullptr || !slot_of->prepared || instance_index < 0 ||
        static_cast<std::size_t>(instance_index) >= slot_of->slices.size())
        return nullptr;
    void*& slice = slot_of->slices[static_cast<std::size_t>(instance_index)];
    if (slice == nullptr) slice = obtain(spec, *instance_element_count(spec, symbols_));
    return slice;
}

bool PerLoadArena::instance_allocated(const ArraySpec& id, int instance_index) const {
    const Slot* s = slot(id);
    return s != nullptr && instance_index >= 0 && static_cast<std::size_t>(instance_index) < s->slices.size() &&
           s->slices[static_cast<std::size_t>(instance_index)] != nullptr;
}

// A negative count, or one above the capacity, fails; a count already covered succeeds without
// moving anything.
bool PerLoadArena::grow(const ArraySpec& spec, std::int64_t count) {
    if (spec.placement != P::growable) throw std::logic_error("not a growable array: " + std::string(spec.name));
    Slot* grown = slot(spec);
    if (grown == nullptr) return false;
    Slot& slot = *grown;
    if (!slot.prepared || count < 0 || count > slot.capacity) return false;
    if (count <= slot.count) return true;
    // Doubling keeps the number of moves logarithmic; never past the capacity.
    std::int64_t target = slot.count < 1024 ? 1024 : slot.count;
    while (target < count) target = target > slot.capacity / 2 ? slot.capacity : target * 2;
    // Caps the starting 1024 when the capacity is smaller: capacity 500 gives 500.
    if (target > slot.capacity) target = slot.capacity;
    const std::size_t size = element_size(spec.type);
    const std::uint64_t new_bytes = static_cast<std::uint64_t>(target) * size;
    if (refuse_ && refuse_(spec.name, new_bytes)) return false;
    void* data = std::realloc(slot.data, static_cast<std::size_t>(new_bytes));
    if (data == nullptr) return false;
    // The new tail is zeroed, so grown elements read 0 as obtain's blocks do.
    std::memset(static_cast<char*>(data) + slot.count * static_cast<std::int64_t>(size), 0,
                static_cast<std::size_t>((target - slot.count) * static_cast<std::int64_t>(size)));
    reserved_bytes_ += static_cast<std::uint64_t>(target - slot.count) * size;
    slot.data = data;
    slot.count = target;
    return true;
}

std::int64_t PerLoadArena::capacity(const ArraySpec& id) const {
    const Slot* s = slot(id);
    return s != nullptr ? s->capacity : 0;
}

PerLoadArena& per_load_arena() {
    static PerLoadArena arena;
    return arena;
}

}  // namespace zark
