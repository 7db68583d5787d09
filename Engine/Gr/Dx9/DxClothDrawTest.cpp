// Cloth drawn through a draw batch on the recording device: the dynamic
// buffers locked are exactly the sizes the cloth's counts give, and the
// cloth says its vertices are in world space.

#include "Engine/Gr/Dx9/DxDrawBatchTestUtil.h"
#include "Engine/Gr/GrClothTestUtil.h"
#include "Tests/GrClothTestDefs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The byte counts of the log's buffer locks, in order.
std::vector<uint32_t> DxClothLockSizes() {
    std::vector<uint32_t> sizes;
    for (const std::string& call : DxTestCallsOf(".Lock(")) {
        uint32_t offset = 0, bytes = 0;
        // The scan starts at the first character, so an entry counts only if its text begins with
        // "Lock(" and both numbers parse; the offset is read just to reach the byte count behind
        // it.
        if (std::sscanf(call.c_str(), "Lock(%u, %u", &offset, &bytes) == 2)
            sizes.push_back(bytes);
    }
    return sizes;
}

TEST_F(DxDrawBatchTest, AClothLocksTheBuffersItsCountsGiveInWorldSpace) {
    const int32_t shader = Shader(DxTestPasses({0}, {}));
    for (const GrClothTestDef& def : GR_CLOTH_TEST_DEFS) {
        SCOPED_TRACE(def.name);
        GrClothTestPtr cloth(GrClothTestBuild(def).Create());
        ASSERT_NE(cloth, nullptr);
        const int32_t model = Model(cloth.get());
        GrClothAdvance(cloth.get(), m_models.back(), GR_CLOTH_STEP, 0, {0, 0, 0}, GrClothTestIdentity());
        EXPECT_EQ(cloth->m_worldSpace, 1u);
        // The level is set before the counts are read below, so the expected sizes belong to the
        // same level that is drawn.
        if (def.lod)
            GrClothSetLod(cloth.get(), 1);
        CDxTestBatch batch;
        batch.Shader(shader);
        batch.Dynaset(cloth->DdiId(), m_frustum, model);
        ASSERT_EQ(Draw(batch), GR_RESULT_OK);
        const uint32_t vertexBytes = cloth->GetVertexCount() * GrFvfVertexSize(cloth->GetFvf());
        // Indices are 16-bit, so 36 of them take 72 bytes.
        const uint32_t indexBytes = cloth->GetIndexCount() * 2;
        // Comparing the whole list also fixes the number and order of the locks: one for the
        // vertices, then one for the indices. An extra lock fails the test.
        EXPECT_EQ(DxClothLockSizes(), (std::vector<uint32_t>{vertexBytes, indexBytes}));
        EXPECT_EQ(DxTestCallsOf("DrawIndexedPrimitive").size(), 1u);

        // Starts at 0, so the 1 expected below can come only from the fill, which is called here
        // directly by dynaset id, without a batch.
        uint32_t worldSpace = 0;
        GrClothTestFill fill(*cloth, 0);
        GrDynasetFillArgs args = {};
        args.vertexCount = cloth->GetVertexCount();
        args.vertices = fill.vertices.data();
        args.vertexBytes = vertexBytes;
        args.fvf = cloth->GetFvf();
        args.indexCount = cloth->GetIndexCount();
        args.indices = reinterpret_cast<uint16_t*>(fill.indices.data());
        args.indexBytes = indexBytes;
        args.worldSpace = &worldSpace;
        GrDynasetIdFill(cloth->DdiId(), m_frustum, args);
        EXPECT_EQ(worldSpace, 1u);
        // Runs the pools' frame end, so that each definition is drawn in a frame of its own.
        DxBufferEndFrame(&m_context);
    }
}

}  // namespace
