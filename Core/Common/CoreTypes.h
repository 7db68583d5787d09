#pragma once
// Fixed-width types and small helpers shared by every module.

#include <cstddef>
#include <cstdint>

// Pointer-sized unsigned integer for address arithmetic.
using unsigned_ptr = uintptr_t;

// Element count of a fixed array.
template <typename T, size_t N>
constexpr unsigned arrsize(const T (&)[N]) {
    return static_cast<unsigned>(N);
}
