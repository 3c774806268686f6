// The per-load table put together from its owners, and the arena that owns the arrays.
#include "core/per_load_arrays.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <cstring>

#include <sys/mman.h>

namespace zark {
namespace {

// Blocks of at least this many bytes are mapped as fresh pages.
constexpr std::uint64_t kMapThreshold = 256 * 1024;

using E = ElementType;
using C = ArrayCondition;
using P = ArrayPlacement;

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

std::optional<std::int64_t> product(std::uint16_t symbols, std::int64_t constant, const SizeSymbols& s) {
    std::int64_t n = constant;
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

std::optional<std::int64_t> element_count(const ArraySpec& spec, const SizeSymbols& s) {
    return product(spec.symbols, spec.constant, s);
}

std::optional<std::int64_t> instance_element_count(const ArraySpec& spec, const SizeSymbols& s) {
    return product(static_cast<std::uint16_t>(spec.symbols & ~kV), spec.constant, s);
}

std::string per_load_failure_message(const ArraySpec& spec) {
    std::string text = spec.short_message ? "" : "Please lower the number of events you are trying to load. ";
    text += "Memory allocation error:  ";
    text += spec.message_name;
    return text;
}

void* PerLoadArena::obtain(const ArraySpec& spec, std::int64_t count) {
    std::uint64_t bytes = 0;
    if (count < 0 || __builtin_mul_overflow(static_cast<std::uint64_t>(count), element_size(spec.type), &bytes)) return nullptr;
    if (refuse_ && refuse_(spec.name, bytes)) return nullptr;
    void* data = nullptr;
    if (bytes >= kMapThreshold) {
        // Fresh anonymous pages read as zero and cost nothing until touched;
        // a reused heap block would have to be cleared byte by byte.
        void* mapped = ::mmap(nullptr, static_cast<std::size_t>(bytes), PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) return nullptr;
        mapped_.emplace(mapped, static_cast<std::size_t>(bytes));
        data = mapped;
    } else {
        data = std::calloc(count == 0 ? 1 : static_cast<std::size_t>(count), element_size(spec.type));
    }
    if (data != nullptr) reserved_bytes_ += bytes;
    return data;
}

void PerLoadArena::give_back(void* data) {
    if (data == nullptr) return;
    const auto it = mapped_.find(data);
    if (it != mapped_.end()) {
        ::munmap(it->first, it->second);
        mapped_.erase(it);
    } else {
        std::free(data);
    }
}

const ArraySpec* PerLoadArena::allocate(const PerLoadTable& table, const SizeSymbols& symbols,
                                        const ArrayConditions& conditions,
                                        const std::function<void(const ArraySpec&)>& after_each) {
    release();
    slots_.assign(table.end_position(), Slot{});
    symbols_ = symbols;
    for (const ArraySpec* row : table.rows()) {
        const ArraySpec& spec = *row;
        if (!condition_holds(spec.condition, conditions)) continue;
        Slot& slot = slots_[spec.order];
        const std::optional<std::int64_t> count = element_count(spec, symbols);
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
                slot.slices.assign(static_cast<std::size_t>(symbols.V > 0 ? symbols.V : 0), nullptr);
                break;
            }
            case P::growable:
                slot.capacity = *count;
                break;
        }
        slot.prepared = true;
        if (after_each) after_each(spec);
    }
    ready_ = true;
    return nullptr;
}

void PerLoadArena::release() {
    for (Slot& slot : slots_) {
        give_back(slot.data);
        for (void* slice : slot.slices) give_back(slice);
        slot = Slot{};
    }
    reserved_bytes_ = 0;
    ready_ = false;
}

bool PerLoadArena::exists(const ArraySpec& id) const {
    const Slot* s = slot(id);
    return s != nullptr && s->prepared;
}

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
    if (target > slot.capacity) target = slot.capacity;
    const std::size_t size = element_size(spec.type);
    const std::uint64_t new_bytes = static_cast<std::uint64_t>(target) * size;
    if (refuse_ && refuse_(spec.name, new_bytes)) return false;
    void* data = std::realloc(slot.data, static_cast<std::size_t>(new_bytes));
    if (data == nullptr) return false;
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
