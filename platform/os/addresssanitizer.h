// Whether the code is built with AddressSanitizer, for code that works
// around its allocator or tells it about memory of its own: g++ says so by a
// macro, clang by a feature test. VANDERMOOT_ASAN is defined under it.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define VANDERMOOT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANDERMOOT_ASAN 1
#endif
#endif
