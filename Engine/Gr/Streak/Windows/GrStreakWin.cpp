/*
 * Turns a streak's ring of segments and its anchors into vertices and indices in buffers the
 * caller has locked, and hands out the records and ids that streaks use. The fill limits both
 * counts to the buffers, sizes two scratch arrays, then drives the builder in a fixed order:
 * begin, one emit per record, finish. The id pool and the scratch arrays are function statics used
 * without a lock.
 */
#include "Engine/Gr/Streak/Windows/GrStreakWin.h"

#include "Engine/Gr/GrFvf.h"

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

namespace {

struct GrStreakIdPool {
    uint16_t next = 0;
    TFArray<uint16_t> released;
};

GrStreakIdPool& GrStreakGetIdPool() {
    // Built on the first call, so it does not depend on the order in which other files' globals
    // are constructed.
    static GrStreakIdPool s_pool;
    return s_pool;
}

// The fill's scratch: they only grow, so a steady scene fills without
// allocating.
struct GrStreakFillScratch {
    TFArray<GrStreakQuad> quads;
    TFArray<GrStreakColumn> columns;
};

GrStreakFillScratch& GrStreakGetFillScratch() {
    static GrStreakFillScratch s_scratch;
    return s_scratch;
}

// Row 3 of a 3x4 transform extended to 4x4 is (0, 0, 0, 1).
Matrix GrStreakExtend(const float (&m)[3][4]) {
    Matrix out;
    for (uint32_t r = 0; r < 3; ++r)
        for (uint32_t c = 0; c < 4; ++c)
            out.m[r][c] = m[r][c];
    out.m[3][0] = out.m[3][1] = out.m[3][2] = 0;
    out.m[3][3] = 1;
    return out;
}

// Streak space to camera space: the view, and for a local-space streak the
// drawing model's first transform before it.
Matrix GrStreakCameraMatrix(const GrStreakCommon& common, const GrDynasetFillArgs& args) {
    Matrix view;
    MathMatrixIdentity(&view);
    if (args.view)
        view = GrStreakExtend(args.view->m);
    // Without a view the identity stands in, and a local-space streak drawn without transforms
    // falls back to the view alone.
    if (!(common.flags & GR_STREAK_FLAG_LOCAL_SPACE) || !args.transforms || !args.transformCount)
        return view;
    Matrix combined;
    MathMatrixMultiply(&combined, view, GrStreakExtend(args.transforms[0].m));
    return combined;
}

}  // namespace

void GrStreakRecordsCreate(GrStreakCommon** common, GrStreakAdvanceRecord** advance) {
    *common = static_cast<GrStreakCommon*>(MemAlloc(MEM_ARENA_DEFAULT, sizeof(GrStreakCommon), 0, true, __FILE__,
                                                    __LINE__, GR_STREAK_RECORD_MEM_CATEGORY, 0));
    *advance = static_cast<GrStreakAdvanceRecord*>(MemAlloc(MEM_ARENA_DEFAULT, sizeof(GrStreakAdvanceRecord),
                                                            alignof(GrStreakAdvanceRecord), true, __FILE__, __LINE__,
                                                            GR_STREAK_RECORD_MEM_CATEGORY, 0));
}

// The anchor and segment pointers go with the common record, so free those arrays first.
void GrStreakRecordsFree(GrStreakCommon* common, GrStreakAdvanceRecord* advance) {
    MemFree(common);
    MemFree(advance);
}

// After ids 0, 1 and 2 are taken and 1 is released, the next take gives 1 and the one after it 3.
uint16_t GrStreakIdTake() {
    GrStreakIdPool& pool = GrStreakGetIdPool();
    if (pool.released.Count())
        return pool.released.Pop();
    return pool.next++;
}

// Release an id once only: pushed twice, it would be handed to two streaks.
void GrStreakIdRelease(uint16_t id) {
    GrStreakGetIdPool().released.Push(id);
}

void GrStreakWinFill(const GrStreakCommon& common, const GrDynasetFillArgs& args) {
    if (!args.vertexCount || !args.indexCount)
        return;
    // Answered before the buffers are checked, so a caller that passes none still learns the
    // space.
    if (args.worldSpace)
        *args.worldSpace = common.flags & GR_STREAK_FLAG_LOCAL_SPACE ? 0 : 1;
    if (!args.vertices || !args.indices)
        return;
    const uint32_t stride = GrFvfVertexSize(common.fvf);
    const uint32_t vertexFit = GrDynasetFitCount(args.vertexCount, stride, args.vertexBytes, "streak vertices");
    const uint32_t indexFit =
        GrDynasetFitCount(args.indexCount, sizeof(uint16_t), args.indexBytes, "streak indices");
    GrStreakFillScratch& scratch = GrStreakGetFillScratch();
    scratch.quads.SetCount(common.quadCount);
    // Two rows of columns, because a quad joins the previous row to the current one; 5 anchors
    // take 10 entries.
    scratch.columns.SetCount(2u * common.anchorCount);
    GrStreakBuilder builder;
    GrStreakBuilderBegin(&builder, GrStreakCameraMatrix(common, args), &common, scratch.quads.Ptr(),
                         common.quadCount, scratch.columns.Ptr(), args.drawFlags, vertexFit);
    auto* out = static_cast<uint8_t*>(args.vertices);
    // The segments from the start to the end of the ring, then the part
    // wrapped around to its beginning.
    const uint32_t tail = common.segmentCapacity - common.segmentStart;
    // With capacity 8, start 6 and count 5, the tail is 2, so entries 6 and 7 go first, then 0, 1
    // and 2.
    const uint32_t first = common.segmentCount < tail ? common.segmentCount : tail;
    for (uint32_t i = 0; i < first; ++i)
        out = GrStreakBuilderEmit(&builder, common.segments[common.segmentStart + i], out);
    for (uint32_t i = first; i < common.segmentCount; ++i)
        out = GrStreakBuilderEmit(&builder, common.segments[i - first], out);
    // Anchors go last because each is the newest point of its column.
    for (uint32_t i = 0; i < common.anchorCount; ++i)
        out = GrStreakBuilderEmit(&builder, common.anchors[i], out);
    GrStreakBuilderFinish(&builder, args.indices, indexFit);
}
