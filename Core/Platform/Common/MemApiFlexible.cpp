// The global allocation operators allocate in arena "Default".

#include "Core/Platform/Common/Mem.h"

#include "Core/Platform/Common/Error.h"

#include <cstddef>
#include <new>
#include <unistd.h>

namespace {

// Sizes beyond the allocation limit reach MemAlloc as MAX_ALLOC, which it
// refuses, rather than cut to 32 bits.
void* MemApiAlloc(size_t bytes, size_t alignment) {
    // A plain cast would turn a request of 2^40 bytes into one of 0 bytes, which could succeed
    // with a block far too small.
    const unsigned clamped = bytes < MAX_ALLOC ? static_cast<unsigned>(bytes) : MAX_ALLOC;
    return MemAlloc(MEM_ARENA_DEFAULT, clamped, static_cast<unsigned>(alignment), false, __FILE__,
                    __LINE__, MEM_CATEGORY_UNCATEGORIZED, 0);
}

// The plain forms never answer null (their callers may not check): a
// request that gets no block is out of memory.
void* MemApiNew(size_t bytes, size_t alignment) {
    // A size at or over the limit still goes to MemAlloc here, so its own check sees the refused
    // request before the process ends.
    void* block = MemApiAlloc(bytes, alignment);
    if (!block) {
        ErrorFatal(ERROR_KIND_OUT_OF_MEMORY, "Out of memory: operator new", __FILE__, __LINE__,
                   "");
        // Ends the process even if ErrorFatal returns, so null never reaches the caller. It runs
        // no exit handlers or static destructors, which might allocate again.
        _exit(1);
    }
    return block;
}

// Null is a proper answer here, so a size at or over the limit is turned down before MemAlloc and
// raises no assertion. Smaller requests pass on whatever MemAlloc answers.
void* MemApiNewNothrow(size_t bytes, size_t alignment) {
    return bytes < MAX_ALLOC ? MemApiAlloc(bytes, alignment) : nullptr;
}

}  // namespace

void* operator new(size_t bytes) {
    // Alignment 0 means that the caller asked for none; the aligned forms below pass theirs on.
    return MemApiNew(bytes, 0);
}

void* operator new[](size_t bytes) {
    return MemApiNew(bytes, 0);
}

// This form is noexcept, so a failure must come back as null and not as an exception.
void* operator new(size_t bytes, const std::nothrow_t&) noexcept {
    return MemApiNewNothrow(bytes, 0);
}

void* operator new[](size_t bytes, const std::nothrow_t&) noexcept {
    return MemApiNewNothrow(bytes, 0);
}

void* operator new(size_t bytes, std::align_val_t alignment) {
    return MemApiNew(bytes, static_cast<size_t>(alignment));
}

void* operator new[](size_t bytes, std::align_val_t alignment) {
    return MemApiNew(bytes, static_cast<size_t>(alignment));
}

void* operator new(size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return MemApiNewNothrow(bytes, static_cast<size_t>(alignment));
}

void* operator new[](size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return MemApiNewNothrow(bytes, static_cast<size_t>(alignment));
}

// Every form of delete ends in MemFree with the address alone, so a block may be released through
// a different form than the one that allocated it.
void operator delete(void* address) noexcept {
    MemFree(address);
}

void operator delete[](void* address) noexcept {
    MemFree(address);
}

// The compiler may pick the sized forms on its own; the size is not needed to find the block and
// is ignored.
void operator delete(void* address, size_t) noexcept {
    MemFree(address);
}

void operator delete[](void* address, size_t) noexcept {
    MemFree(address);
}

void operator delete(void* address, const std::nothrow_t&) noexcept {
    MemFree(address);
}

void operator delete[](void* address, const std::nothrow_t&) noexcept {
    MemFree(address);
}

// The language pairs over-aligned types with these forms. They ignore the alignment, as MemFree
// takes no such argument.
void operator delete(void* address, std::align_val_t) noexcept {
    MemFree(address);
}

void operator delete[](void* address, std::align_val_t) noexcept {
    MemFree(address);
}

void operator delete(void* address, size_t, std::align_val_t) noexcept {
    MemFree(address);
}

void operator delete[](void* address, size_t, std::align_val_t) noexcept {
    MemFree(address);
}

void operator delete(void* address, std::align_val_t, const std::nothrow_t&) noexcept {
    MemFree(address);
}

void operator delete[](void* address, std::align_val_t, const std::nothrow_t&) noexcept {
    MemFree(address);
}
