/*
 * Creates and frees lightning records and fills path records with their defaults. Creation takes
 * an id from one static pool and freeing gives it back, so an id can return on a later record. The
 * caller must release the bolt and path arrays first, since freeing only asserts on them.
 */
#include "Engine/Gr/Lightning/Windows/GrLightningWin.h"

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

namespace {

// Render ids of lightning records: released ids are handed out again, the
// most recent first. Client context thread only.
struct GrLightningIdPool {
    TFArray<uint16_t> released;
    uint16_t next = 0;
};

GrLightningIdPool& GrLightningIds() {
    static GrLightningIdPool s_pool;
    return s_pool;
}

}  // namespace

GrLightningData* GrLightningDataCreate() {
    auto* lightning = static_cast<GrLightningData*>(
        MEM_ALLOC_ZERO(MEM_ARENA_DEFAULT, sizeof(GrLightningData), GR_LIGHTNING_RECORD_MEM_CATEGORY));
    GrLightningIdPool& pool = GrLightningIds();
    // The first two records get 0 and 1; if 0 is then freed, the next record gets 0 again, not 2.
    lightning->id = pool.released.Count() ? pool.released.Pop() : pool.next++;
    return lightning;
}

void GrLightningDataFree(GrLightningData* lightning) {
    ASSERT(lightning);
    if (!lightning)
        return;
    ASSERTMSG(!lightning->bolts, "lightning->bolts == NULL");
    ASSERTMSG(!lightning->paths, "lightning->paths == NULL");
    GrLightningIds().released.Push(lightning->id);
    MemFree(lightning);
}

// The clear must come first, as it would wipe the nonzero defaults.
void GrLightningPathDataInit(GrLightningPathData* path) {
    *path = {};
    path->colorFalloff[1] = 1;
    for (unsigned i = 0; i < 3; ++i)
        path->colorBegin[i] = path->colorEnd[i] = 0xFFFFFFFF;
    path->groupMin = path->groupMax = 1;
    path->colorRate = 1;
    path->texRange[1] = 1;
    path->texScale = 1;
    path->thicknessRange[0] = path->thicknessRange[1] = 1;
    path->pointCount = 1;
}
