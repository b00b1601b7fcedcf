#pragma once
// Whether the tests run in a build with AddressSanitizer, which reserves terabytes of
// address space for its shadow memory: tests that limit a process's address space cannot
// run there. g++ says so by a macro, clang by a feature.

namespace gep::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool AddressSanitizerBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool AddressSanitizerBuild = true;
#else
inline constexpr bool AddressSanitizerBuild = false;
#endif
#else
inline constexpr bool AddressSanitizerBuild = false;
#endif

}  // namespace gep::testing
