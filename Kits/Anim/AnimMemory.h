#pragma once
// The kit's own allocation and shared helpers.

#include <cstddef>
#include <cstdint>

namespace Granny {

// 16-aligned, zero-filled blocks; null only when the callback fails.
void* KitAllocate(size_t bytes, const char* file, int line);
void KitFree(void* memory, const char* file, int line);

#define ANIM_ALLOCATE(bytes) ::Granny::KitAllocate((bytes), __FILE__, __LINE__)
#define ANIM_FREE(memory) ::Granny::KitFree((memory), __FILE__, __LINE__)

// ASCII case ignored; null names match nothing.
bool KitNamesEqual(const char* a, const char* b);

// The first of count items whose name equals name, or -1.
template <class T>
int32_t KitFindNamed(const T* items, int32_t count, const char* name) {
    for (int32_t i = 0; i < count; ++i) {
        if (KitNamesEqual(items[i].name, name))
            return i;
    }
    return -1;
}

// Asserts that first .. first + count - 1 lies within 0 .. limit - 1.
bool KitRangeIsValid(int32_t first, int32_t count, int32_t limit);

}  // namespace Granny
