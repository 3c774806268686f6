// A byte per point of a whole recording, held in pages of 64 Ki points that
// are allocated only when a non-zero value is written into them. A page never
// written reads as 0, so a recording with few marks costs a few pages instead
// of a byte per point. Writing zeros never allocates, and a fill of zeros that
// covers a whole page gives the page back.
//
// Concurrent writers are safe when they write disjoint ranges that do not
// share a page, or when they write only zeros; `ensure_pages` allocates a
// range's pages up front for writers whose ranges meet inside a page.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace zark {

class PagedBytes {
public:
    static constexpr int kPageBits = 16;
    static constexpr std::int64_t kPagePoints = std::int64_t{1} << kPageBits;

    PagedBytes() = default;
    explicit PagedBytes(std::int64_t n) { assign(n); }
    PagedBytes(std::initializer_list<std::uint8_t> values);
    PagedBytes(const PagedBytes& o);
    PagedBytes& operator=(const PagedBytes& o);
    PagedBytes(PagedBytes&& o) noexcept;
    PagedBytes& operator=(PagedBytes&& o) noexcept;
    PagedBytes& operator=(std::initializer_list<std::uint8_t> values);

    std::int64_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // n points, all 0 (pages given back); `value` other than 0 fills them.
    void assign(std::int64_t n, std::uint8_t value = 0);
    void clear() { assign(0); }

    std::uint8_t get(std::int64_t i) const {
        const std::uint8_t* p = pages_[static_cast<std::size_t>(i >> kPageBits)].get();
        return p ? p[i & (kPagePoints - 1)] : std::uint8_t{0};
    }
    void set(std::int64_t i, std::uint8_t v) {
        auto& page = pages_[static_cast<std::size_t>(i >> kPageBits)];
        if (!page) {
            if (v == 0) return;
            page = new_page();
        }
        page[i & (kPagePoints - 1)] = v;
    }

    // Element access that reads like a plain array: `s[i] = v`, `s[i] == v`.
    class Ref {
    public:
        Ref(PagedBytes& s, std::int64_t i) : s_(s), i_(i) {}
        operator std::uint8_t() const { return s_.get(i_); }
        Ref& operator=(std::uint8_t v) {
            s_.set(i_, v);
            return *this;
        }
        Ref& operator=(const Ref& o) { return *this = static_cast<std::uint8_t>(o); }

    private:
        PagedBytes& s_;
        std::int64_t i_;
    };
    Ref operator[](std::int64_t i) { return Ref(*this, i); }
    std::uint8_t operator[](std::int64_t i) const { return get(i); }

    // Points [from, to) set to v.
    void fill(std::int64_t from, std::int64_t to, std::uint8_t v);
    // Points [from, from + n) copied out to / in from `values` (each value
    // narrowed to a byte on the way in).
    template <typename T>
    void read(std::int64_t from, std::int64_t n, T* out) const;
    template <typename T>
    void write(std::int64_t from, std::int64_t n, const T* values);
    // Points [from, to) as a plain vector.
    std::vector<std::uint8_t> to_vector(std::int64_t from, std::int64_t to) const;
    std::vector<std::uint8_t> to_vector() const { return to_vector(0, size_); }
    // Whether every point of [from, to) that the bytes hold is 0 (points
    // outside them count as 0); reads no page that was never written.
    bool all_zero(std::int64_t from, std::int64_t to) const;
    // Points of [from, to) that hold v.
    std::int64_t count(std::uint8_t v, std::int64_t from, std::int64_t to) const;
    std::int64_t count(std::uint8_t v) const { return count(v, 0, size_); }
    // Allocates the pages of [from, to) so that writers of ranges that meet
    // inside a page never allocate at the same time.
    void ensure_pages(std::int64_t from, std::int64_t to);

    // Bytes held by the pages and their table.
    std::size_t allocated_bytes() const;

    friend bool operator==(const PagedBytes& a, const PagedBytes& b);
    friend bool operator==(const PagedBytes& a, const std::vector<std::uint8_t>& b);

private:
    static std::unique_ptr<std::uint8_t[]> new_page();

    std::int64_t size_ = 0;
    std::vector<std::unique_ptr<std::uint8_t[]>> pages_;
};

template <typename T>
void PagedBytes::read(std::int64_t from, std::int64_t n, T* out) const {
    std::int64_t i = 0;
    while (i < n) {
        const std::int64_t p = from + i;
        const std::int64_t off = p & (kPagePoints - 1);
        const std::int64_t take = std::min(n - i, kPagePoints - off);
        const std::uint8_t* page = pages_[static_cast<std::size_t>(p >> kPageBits)].get();
        if (page)
            for (std::int64_t k = 0; k < take; ++k) out[i + k] = static_cast<T>(page[off + k]);
        else
            for (std::int64_t k = 0; k < take; ++k) out[i + k] = T{0};
        i += take;
    }
}

template <typename T>
void PagedBytes::write(std::int64_t from, std::int64_t n, const T* values) {
    std::int64_t i = 0;
    while (i < n) {
        const std::int64_t p = from + i;
        const std::int64_t off = p & (kPagePoints - 1);
        const std::int64_t take = std::min(n - i, kPagePoints - off);
        auto& page = pages_[static_cast<std::size_t>(p >> kPageBits)];
        if (!page) {
            bool any = false;
            for (std::int64_t k = 0; k < take && !any; ++k) any = static_cast<std::uint8_t>(values[i + k]) != 0;
            if (any) page = new_page();
        }
        if (page)
            for (std::int64_t k = 0; k < take; ++k) page[off + k] = static_cast<std::uint8_t>(values[i + k]);
        i += take;
    }
}

}  // namespace zark
