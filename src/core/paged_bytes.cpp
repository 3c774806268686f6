/*
 * Points map to a page by their high bits (i >> kPageBits) and to a byte by their low bits, and a
 * null page stands for a page of zeros. Range operations clamp [from, to) to [0, size) and walk it
 * page by page, each step taking at most the rest of the current page. Copies duplicate only
 * allocated pages, and equality counts a null page as equal to an allocated one that holds only
 * zeros.
 */
#include "core/paged_bytes.h"

#include <algorithm>
#include <cstring>

#include "core/zero_bytes.h"

namespace zark {

std::unique_ptr<std::uint8_t[]> PagedBytes::new_page() {
    // make_unique of an array value-initialises it, so a new page reads 0 until it is written.
    return std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(kPagePoints));  // zeroed
}

PagedBytes::PagedBytes(std::initializer_list<std::uint8_t> values) { *this = values; }

PagedBytes& PagedBytes::operator=(std::initializer_list<std::uint8_t> values) {
    // assign gives every page back first, so write allocates only the pages that receive a
    // non-zero value.
    assign(static_cast<std::int64_t>(values.size()));
    write(0, size_, values.begin());
    return *this;
}

PagedBytes::PagedBytes(const PagedBytes& o) { *this = o; }

PagedBytes& PagedBytes::operator=(const PagedBytes& o) {
    if (this == &o) return *this;
    assign(o.size_);
    for (std::size_t k = 0; k < o.pages_.size(); ++k) {
        if (!o.pages_[k]) continue;
        pages_[k] = new_page();
        std::memcpy(pages_[k].get(), o.pages_[k].get(), static_cast<std::size_t>(kPagePoints));
    }
    return *this;
}

PagedBytes::PagedBytes(PagedBytes&& o) noexcept : size_(o.size_), pages_(std::move(o.pages_)) {
    o.size_ = 0;
    o.pages_.clear();
}

PagedBytes& PagedBytes::operator=(PagedBytes&& o) noexcept {
    size_ = o.size_;
    pages_ = std::move(o.pages_);
    o.size_ = 0;
    o.pages_.clear();
    return *this;
}

void PagedBytes::assign(std::int64_t n, std::uint8_t value) {
    n = std::max<std::int64_t>(n, 0);
    pages_.clear();
    pages_.shrink_to_fit();
    // The page count is rounded up: n = 70000 gives (70000 + 65535) >> 16 = 2 pages, and n = 65536
    // gives 1; a negative n was raised to 0 above.
    pages_.resize(static_cast<std::size_t>((n + kPagePoints - 1) >> kPageBits));
    size_ = n;
    if (value != 0) fill(0, n, value);
}

void PagedBytes::fill(std::int64_t from, std::int64_t to, std::uint8_t v) {
    from = std::max<std::int64_t>(from, 0);
    to = std::min(to, size_);
    while (from < to) {
        // E.g. fill(65530, 65540, v) takes 6 points at offset 65530 of page 0, then 4 points at
        // offset 0 of page 1.
        const std::int64_t off = from & (kPagePoints - 1);
        const std::int64_t take = std::min(to - from, kPagePoints - off);
        auto& page = pages_[static_cast<std::size_t>(from >> kPageBits)];
        // Only a zero fill that spans a whole page frees it; a partial zero fill of a missing page
        // has nothing to clear.
        if (v == 0 && take == kPagePoints) {
            page.reset();
        } else {
            if (!page && v != 0) page = new_page();
            if (page) std::memset(page.get() + off, v, static_cast<std::size_t>(take));
        }
        from += take;
    }
}

std::vector<std::uint8_t> PagedBytes::to_vector(std::int64_t from, std::int64_t to) const {
    from = std::max<std::int64_t>(from, 0);
    to = std::min(to, size_);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(std::max<std::int64_t>(to - from, 0)));
    if (!out.empty()) read(from, to - from, out.data());
    return out;
}

std::int64_t PagedBytes::count(std::uint8_t v, std::int64_t from, std::int64_t to) const {
    from = std::max<std::int64_t>(from, 0);
    to = std::min(to, size_);
    std::int64_t n = 0;
    while (from < to) {
        const std::int64_t off = from & (kPagePoints - 1);
        const std::int64_t take = std::min(to - from, kPagePoints - off);
        const std::uint8_t* page = pages_[static_cast<std::size_t>(from >> kPageBits)].get();
        if (page) n += std::count(page + off, page + off + take, v);
        else if (v == 0) n += take;
        from += take;
    }
    return n;
}

bool PagedBytes::all_zero(std::int64_t from, std::int64_t to) const {
    from = std::max<std::int64_t>(from, 0);
    to = std::min(to, size_);
    while (from < to) {
        const std::int64_t off = from & (kPagePoints - 1);
        const std::int64_t take = std::min(to - from, kPagePoints - off);
        const std::uint8_t* page = pages_[static_cast<std::size_t>(from >> kPageBits)].get();
        if (page && !all_zero_bytes(page + off, static_cast<std::size_t>(take))) return false;
        from += take;
    }
    return true;
}

void PagedBytes::ensure_pages(std::int64_t from, std::int64_t to) {
    from = std::max<std::int64_t>(from, 0);
    to = std::min(to, size_);
    if (from >= to) return;
    // to is exclusive, so the last page is the one holding to - 1: [0, 65536) allocates page 0
    // alone.
    for (std::int64_t k = from >> kPageBits; k <= (to - 1) >> kPageBits; ++k)
        if (!pages_[static_cast<std::size_t>(k)]) pages_[static_cast<std::size_t>(k)] = new_page();
}

std::size_t PagedBytes::allocated_bytes() const {
    // Counts the table's capacity, not its size, plus a full page for each allocated page.
    std::size_t bytes = pages_.capacity() * sizeof(pages_[0]);
    for (const auto& p : pages_)
        if (p) bytes += static_cast<std::size_t>(kPagePoints);
    return bytes;
}

bool operator==(const PagedBytes& a, const PagedBytes& b) {
    if (a.size_ != b.size_) return false;
    for (std::size_t k = 0; k < a.pages_.size(); ++k) {
        const std::uint8_t* pa = a.pages_[k].get();
        const std::uint8_t* pb = b.pages_[k].get();
        const std::int64_t first = static_cast<std::int64_t>(k) << PagedBytes::kPageBits;
        // The last page is compared only up to size: with size 70000, page 1 starts at 65536 and
        // compares 4464 bytes.
        const auto n = static_cast<std::size_t>(std::min(PagedBytes::kPagePoints, a.size_ - first));
        if (pa && pb) {
            if (std::memcmp(pa, pb, n) != 0) return false;
        } else if (pa || pb) {
            const std::uint8_t* p = pa ? pa : pb;
            if (std::any_of(p, p + n, [](std::uint8_t x) { return x != 0; })) return false;
        }
    }
    return true;
}

bool operator==(const PagedBytes& a, const std::vector<std::uint8_t>& b) {
    return a.size() == static_cast<std::int64_t>(b.size()) && a.to_vector() == b;
}

}  // namespace zark
