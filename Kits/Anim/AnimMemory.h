#pragma once
// The kit's own allocation and shared helpers.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Granny {

// 16-aligned, zero-filled blocks; null only when the callback fails.
void* KitAllocate(size_t bytes, const char* file, int line);
void KitFree(void* memory, const char* file, int line);

#define ANIM_ALLOCATE(bytes) ::Granny::KitAllocate((bytes), __FILE__, __LINE__)
#define ANIM_FREE(memory) ::Granny::KitFree((memory), __FILE__, __LINE__)

// ASCII case ignored; null names match nothing.
bool KitNamesEqual(const char* a, const char* b);

// The first of count stored records whose Name equals name, or -1.
template <class T>
int32_t KitFindNamed(const T* items, uint32_t count, const char* name) {
    for (uint32_t i = 0; i < count; ++i) {
        if (KitNamesEqual(items[i].Name.Get(), name))
            return static_cast<int32_t>(i);
    }
    return -1;
}

// A copy of the value at an address of any alignment (stored records).
template <class T>
T KitLoad(const void* address) {
    T value;
    std::memcpy(&value, address, sizeof(T));
    return value;
}
template <class T>
void KitStore(void* address, const T& value) {
    std::memcpy(address, &value, sizeof(T));
}

// Element i of a stored array of any alignment.
template <class T>
T KitLoadAt(const T* array, size_t i) {
    return KitLoad<T>(reinterpret_cast<const uint8_t*>(array) + i * sizeof(T));
}

// Asserts that first .. first + count - 1 lies within 0 .. limit - 1.
bool KitRangeIsValid(int32_t first, int32_t count, int32_t limit);

}  // namespace Granny
