// The kit's allocator callbacks: blocks from the animation arena under
// "Model Granny", aligned as the kit asks, each remembering where its
// allocation starts in the pointer-sized word before it.

#include "Engine/Model/ModelInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <cstdint>
#include <cstring>

namespace NModel {

namespace {

constexpr size_t MODEL_GRANNY_MAX_BYTES = size_t(16) << 20;
constexpr size_t MODEL_GRANNY_MAX_ALIGNMENT = 128;
constexpr size_t MODEL_GRANNY_HEADER = sizeof(void*);

}  // namespace

void* ModelGrannyAllocate(const char* file, int line, size_t alignment, size_t bytes) {
    ASSERTMSG(bytes > 0 && bytes < MODEL_GRANNY_MAX_BYTES, "bytes > 0 && bytes < TO_MB(16)");
    ASSERTMSG(alignment <= MODEL_GRANNY_MAX_ALIGNMENT, "align <= 128");
    // Sizes past the arena's reach would wrap; every other request is served.
    const size_t limit = MAX_ALLOC;
    if (bytes > limit || alignment > limit || bytes + alignment + MODEL_GRANNY_HEADER > limit)
        return nullptr;
    auto* block = static_cast<uint8_t*>(MemAlloc(MODEL_GRANNY_MEM_ARENA,
                                                 unsigned(bytes + alignment + MODEL_GRANNY_HEADER), 0,
                                                 true, file, line, MODEL_GRANNY_MEM_CATEGORY, 0));
    if (!block)
        return nullptr;
    uintptr_t result = reinterpret_cast<uintptr_t>(block) + MODEL_GRANNY_HEADER;
    if (alignment > 1)
        result += (alignment - result % alignment) % alignment;
    std::memcpy(reinterpret_cast<void*>(result - MODEL_GRANNY_HEADER), &block, sizeof(block));
    return reinterpret_cast<void*>(result);
}

void ModelGrannyFree(const char*, int, void* memory) {
    if (!memory)
        return;
    void* block = nullptr;
    std::memcpy(&block, static_cast<uint8_t*>(memory) - MODEL_GRANNY_HEADER, sizeof(block));
    MemFree(block);
}

}  // namespace NModel
