#pragma once
// Test support: data copied into a block of exactly its size straight from
// the C heap, so that the address sanitizer sees a read one element past
// its end. Blocks of the memory arenas are rounded up, and a read into
// their slack goes unnoticed. An empty copy is a block of one element.

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <type_traits>
#include <vector>

struct TestHeapFree {
    void operator()(void* block) const { std::free(block); }
};

template <class T>
using TTestHeapBlock = std::unique_ptr<T[], TestHeapFree>;

template <class T>
TTestHeapBlock<T> TestHeapCopy(const std::vector<T>& items) {
    static_assert(std::is_trivially_copyable_v<T>);
    T* block = static_cast<T*>(std::malloc(std::max<size_t>(items.size(), 1) * sizeof(T)));
    std::copy(items.begin(), items.end(), block);
    return TTestHeapBlock<T>(block);
}
