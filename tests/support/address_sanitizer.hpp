#pragma once

// VELK_ADDRESS_SANITIZER is defined when the build runs under
// AddressSanitizer: GCC names it with a macro, clang with a feature test.

#if defined(__SANITIZE_ADDRESS__)
#define VELK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELK_ADDRESS_SANITIZER 1
#endif
#endif
