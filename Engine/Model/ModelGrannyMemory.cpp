// The kit's allocator callbacks.

#include "Engine/Model/ModelInt.h"

namespace NModel {

void* ModelGrannyAllocate(const char*, uint32_t, uint32_t, size_t) { return nullptr; }
void ModelGrannyFree(const char*, uint32_t, void*) {}

}  // namespace NModel
