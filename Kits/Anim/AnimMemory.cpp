/*
 * Hands out the kit's zero-filled memory, from a pair of callbacks if one is set and from the
 * animation arena otherwise, and compares names and ranges for the rest of the kit. Allocating and
 * freeing both look at the current callbacks, so SetAllocator must be called while no block is
 * held, or a block would go back to the wrong source.
 */
#include "Kits/Anim/AnimMemory.h"

#include "Kits/Anim/Anim.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

namespace Granny {

namespace {

// "Model Granny" under the models' categories.
constexpr unsigned ANIM_MEM_CATEGORY = 53;
constexpr size_t ANIM_ALIGNMENT = 16;

AllocateCallback s_allocate = nullptr;
FreeCallback s_free = nullptr;

char KitLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

void SetAllocator(AllocateCallback allocate, FreeCallback free) {
    ASSERT((allocate == nullptr) == (free == nullptr));
    s_allocate = allocate;
    s_free = allocate ? free : nullptr;
}

void* KitAllocate(size_t bytes, const char* file, int line) {
    ASSERT(bytes > 0 && bytes <= MAX_ALLOC);
    if (bytes == 0 || bytes > MAX_ALLOC)
        return nullptr;
    if (!s_allocate)
        return MemAlloc(MEM_ARENA_ANIMATION, static_cast<unsigned>(bytes), ANIM_ALIGNMENT, true,
                        file, line, ANIM_MEM_CATEGORY, 0);
    void* memory = s_allocate(file, line, ANIM_ALIGNMENT, bytes);
    // The callback need not clear its memory; the zero fill promised to callers is made here.
    if (memory)
        MemZero(memory, bytes);
    return memory;
}

void KitFree(void* memory, const char* file, int line) {
    if (!memory)
        return;
    if (s_free)
        s_free(file, line, memory);
    else
        MemFree(memory);
}

bool KitNamesEqual(const char* a, const char* b) {
    if (!a || !b)
        return false;
    // Stops at the first difference, so a shorter b ends the loop at its NUL and is not read
    // beyond it.
    for (; *a && KitLower(*a) == KitLower(*b); ++a, ++b) {
    }
    return KitLower(*a) == KitLower(*b);
}

bool KitRangeIsValid(int32_t first, int32_t count, int32_t limit) {
    // The sum is taken in 64 bits: first = 2147483647 with count = 1 would overflow 32 bits and
    // could pass as a small number.
    const bool valid = first >= 0 && count >= 0 && static_cast<int64_t>(first) + count <= limit;
    ASSERT(valid);
    return valid;
}

}  // namespace Granny
