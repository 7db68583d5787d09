/*
 * Sends new and delete of derived classes to the engine's allocator, asking for max_align_t
 * alignment so that ordinary member types fit.
 */
#include "Engine/Gr/GrMemObject.h"

#include "Core/Platform/Common/Mem.h"

namespace {

enum : unsigned { GR_MEM_CATEGORY = 33 };  // "Gr"

}  // namespace

void* CGrMemObject::operator new(size_t bytes) {
    return MemAlloc(MEM_ARENA_DEFAULT, static_cast<unsigned>(bytes), alignof(std::max_align_t), false,
                    __FILE__, __LINE__, GR_MEM_CATEGORY, 0);
}

void CGrMemObject::operator delete(void* object) {
    MemFree(object);
}
