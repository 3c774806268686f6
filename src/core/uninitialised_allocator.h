// An allocator that leaves elements uninitialised when a vector is sized (a
// value given to construct them is still used): for arrays whose every element
// is written before anything reads it, so that no zero fill is spent on them
// and their writers, not the fill, are the first to touch their pages.
#pragma once

#include <memory>
#include <new>
#include <utility>

namespace zark {

template <class T> struct UninitialisedAllocator : std::allocator<T> {
    using value_type = T;
    template <class U> struct rebind { using other = UninitialisedAllocator<U>; };
    UninitialisedAllocator() noexcept = default;
    template <class U> UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... A> void construct(U* p, A&&... a) { ::new (static_cast<void*>(p)) U(std::forward<A>(a)...); }
};

}  // namespace zark
