// The image passes of the chain: each sets its constants and draws one
// mesh with its built-in material.

#include "Engine/PostProc/PostProcManager.h"
#include "Engine/PostProc/PostProcPacks.h"

namespace {

// Cache rows of the passes.
enum : uint32_t { POST_ROW_CLEAR = 6 };

}  // namespace

void PostProcClearSurface(uint32_t slot) {
    PostProcPass pass{};
    pass.destination = slot;
    pass.row = POST_ROW_CLEAR;
    pass.pack = POST_PACK_CLEAR;
    pass.mesh = POST_MESH_QUAD;
    pass.keyLow = POST_COMBINE_NO_OPTIONS;
    PostProcDrawPass(pass);
}
