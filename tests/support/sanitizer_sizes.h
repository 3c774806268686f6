// Sizes of tests that run long only to reach a size. Under the sanitizers
// (the build defines ZARK_SANITIZER_BUILD) every operation runs many times
// slower; there such a test takes a smaller size on which what it proves
// holds as well. The Release build checks the full size.
#pragma once

namespace zark::test {

#ifdef ZARK_SANITIZER_BUILD
inline constexpr bool kSanitizerBuild = true;
#else
inline constexpr bool kSanitizerBuild = false;
#endif

// `full` in the Release build, `sanitized` under the sanitizers.
template <class T>
constexpr T full_or_sanitized(T full, T sanitized) {
    return kSanitizerBuild ? sanitized : full;
}

}  // namespace zark::test
