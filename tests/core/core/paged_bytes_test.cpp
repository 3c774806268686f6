/*
 * Checks PagedBytes, a byte per point split into pages of kPagePoints, against a plain vector
 * under random reads and writes. It also checks that a page is held only while it holds a nonzero
 * byte, that ranges are clipped to the store, and how all_zero reads over ranges. Ranges are
 * half-open from the first position to the second.
 */
#include "core/paged_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace zark {
namespace {

constexpr std::int64_t kPage = PagedBytes::kPagePoints;

// Positions drawn mostly next to page edges, where the paging can go wrong.
std::int64_t position(std::mt19937& rng, std::int64_t n) {
    std::uniform_int_distribution<int> kind(0, 3);
    if (kind(rng) == 0) return std::uniform_int_distribution<std::int64_t>(0, n)(rng);
    const std::int64_t edge = std::uniform_int_distribution<std::int64_t>(0, n / kPage + 1)(rng) * kPage;
    return std::clamp<std::int64_t>(edge + std::uniform_int_distribution<std::int64_t>(-3, 3)(rng), 0, n);
}

TEST(PagedBytes, ReadsAsAPlainVectorAfterTheSameRandomWrites) {
    for (const std::int64_t n : {std::int64_t{1}, kPage - 1, kPage, 3 * kPage + 777}) {
        SCOPED_TRACE(n);
        std::mt19937 rng(static_cast<unsigned>(n));
        PagedBytes s(n);
        std::vector<std::uint8_t> v(static_cast<std::size_t>(n), 0);
        std::uniform_int_distribution<int> op(0, 6), value(0, 9);
        for (int step = 0; step < 400; ++step) {
            std::int64_t a = position(rng, n), b = position(rng, n);
            if (a > b) std::swap(a, b);
            // Zero is written often: it must clear without leaving stale bytes.
            const auto x = static_cast<std::uint8_t>(value(rng) < 4 ? 0 : value(rng));
            switch (op(rng)) {
                case 0:
                    // set and operator[] are both tried as writes to the same point.
                    if (a < n) s.set(a, x), v[static_cast<std::size_t>(a)] = x;
                    break;
                case 1:
                    if (a < n) s[a] = x, v[static_cast<std::size_t>(a)] = x;
                    break;
                case 2:
                    s.fill(a, b, x);
                    std::fill(v.begin() + a, v.begin() + b, x);
                    break;
                case 3: {
                    // write takes 32-bit values and is expected to store each as a byte. Here the
                    // values stay within 0..9.
                    std::vector<std::int32_t> in(static_cast<std::size_t>(b - a));
                    for (auto& e : in) e = value(rng) < 5 ? 0 : value(rng);
                    s.write(a, b - a, in.data());
                    std::copy(in.begin(), in.end(), v.begin() + a);
                    break;
                }
                case 4: {  // a copy reads the same and is independent of the original
                    PagedBytes copy = s;
                    if (a < n) copy.set(a, static_cast<std::uint8_t>(copy.get(a) + 1));
                    // Moving the changed copy back over s makes the original take on the increment
                    // as well.
                    s = std::move(copy);
                    if (a < n) ++v[static_cast<std::size_t>(a)];
                    break;
                }
                case 5:
                    // Reset to n zeros only on every 50th step, so the random writes have time to
                    // build up state.
                    if (step % 50 == 0) s.assign(n), std::fill(v.begin(), v.end(), 0);
                    break;
                default: {
                    std::vector<std::int32_t> out(static_cast<std::size_t>(b - a), -1);
                    // The -1 fill in out shows any slot that read left unwritten.
                    s.read(a, b - a, out.data());
                    ASSERT_TRUE(std::equal(out.begin(), out.end(), v.begin() + a)) << a << ".." << b;
                    // count over the same range must match the vector too, including counts of
                    // zero, which depend on unheld pages.
                    ASSERT_EQ(s.count(x, a, b), std::count(v.begin() + a, v.begin() + b, x));
                }
            }
        }
        EXPECT_EQ(s.to_vector(), v);
        EXPECT_TRUE(s == v);
        for (std::int64_t i = 0; i < n; i += 997) ASSERT_EQ(s[i], v[static_cast<std::size_t>(i)]) << i;
    }
}

TEST(PagedBytes, HoldsMemoryOnlyForPagesWithMarks) {
    PagedBytes s(100 * kPage);
    const std::size_t empty = s.allocated_bytes();
    // An empty store of 100 pages must cost little more than one pointer per page.
    EXPECT_LT(empty, 100 * sizeof(void*) + 64) << "no page until a value is written";
    s.fill(0, 100 * kPage, 0);
    s.set(5, 0);
    EXPECT_EQ(s.allocated_bytes(), empty) << "zeros never allocate";
    s.set(kPage + 3, 7);
    // The points 10P-1 and 10P fall in pages 9 and 10. Together with page 1 that makes three
    // pages, each taking kPage bytes.
    s.fill(10 * kPage - 1, 10 * kPage + 1, 2);  // across an edge: two pages
    EXPECT_EQ(s.allocated_bytes(), empty + 3 * kPage);
    // Clearing page 1 over its whole span releases it, even though only one point in it was
    // nonzero.
    s.fill(kPage, 2 * kPage, 0);
    EXPECT_EQ(s.allocated_bytes(), empty + 2 * kPage) << "a page cleared whole is given back";
    EXPECT_EQ(s.get(kPage + 3), 0);
    EXPECT_EQ(s.get(10 * kPage), 2);
    // count with no range covers the whole store: the two 2s written at 10P-1 and 10P.
    EXPECT_EQ(s.count(2), 2);
    const PagedBytes other(100 * kPage);
    EXPECT_FALSE(s == other);
    // Once every page is cleared, the store equals a fresh one of the same size and holds no page
    // memory.
    s.fill(0, s.size(), 0);
    EXPECT_TRUE(s == other);
    EXPECT_EQ(s.allocated_bytes(), empty);
}

TEST(PagedBytes, RangesAreClippedToTheStore) {
    PagedBytes s = {1, 2, 3};
    // From -5 is clipped to 0, so points 0 and 1 become 9. The next fill is clipped at size 3, so
    // only point 2 becomes 8.
    s.fill(-5, 2, 9);
    s.fill(2, 50, 8);
    EXPECT_EQ(s.to_vector(), (std::vector<std::uint8_t>{9, 9, 8}));
    EXPECT_EQ(s.to_vector(-4, 2), (std::vector<std::uint8_t>{9, 9}));
    // A range whose end comes before its start gives an empty result.
    EXPECT_EQ(s.to_vector(2, 1), std::vector<std::uint8_t>{});
    EXPECT_EQ(s.count(9, -1, 100), 2);
    s.clear();
    EXPECT_TRUE(s.empty());
}

// Ranges of zeros: unwritten pages, written pages holding zeros, and a mark
// just inside or just outside the range; points outside the store read 0.
TEST(PagedBytes, AllZeroOverRanges) {
    constexpr std::int64_t P = PagedBytes::kPagePoints;
    PagedBytes s(3 * P);
    // The range runs past both ends of the store, and points outside it read 0.
    EXPECT_TRUE(s.all_zero(-10, 4 * P));
    s[P + 5] = 1;
    s[P + 5] = 0;  // a page that holds only zeros
    EXPECT_TRUE(s.all_zero(0, 3 * P));
    // Mark the first point of page 2, so the cases below test ranges that end just before it,
    // include it, or start just after it.
    s[2 * P] = 4;
    const struct {
        std::int64_t from, to;
        bool zero;
    } cases[] = {{0, 2 * P, true}, {0, 2 * P + 1, false}, {2 * P, 2 * P + 1, false}, {2 * P + 1, 5 * P, true},
                 {-3, 2 * P, true}, {2 * P, 2 * P, true}};
    for (const auto& c : cases) EXPECT_EQ(s.all_zero(c.from, c.to), c.zero) << c.from << " " << c.to;
}

}  // namespace
}  // namespace zark
