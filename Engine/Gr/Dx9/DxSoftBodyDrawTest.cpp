// A model drawing a soft body on the recording device: the dynamic buffers
// it locks are the sizes its counts give, and they receive its bytes.
#include "Engine/Gr/Dx9/DxDrawBatchTestUtil.h"
#include "Engine/Gr/GrSoftBody.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class DxSoftBodyDrawTest : public DxDrawBatchTest {};

}  // namespace

TEST_F(DxSoftBodyDrawTest, AModelLocksTheSizesOfItsCounts) {
    struct Case {
        uint32_t fvf;
        uint32_t vertexCount;
        uint32_t indexCount;
        std::vector<std::string> locks;
    } cases[] = {
        {GR_FVF_POSITION | GR_FVF_NORMAL, 5, 9, {"Lock(0, 120, 0x2800) -> D3D_OK", "Lock(0, 18, 0x2800) -> D3D_OK"}},
        {GR_FVF_POSITION | GR_FVF_NORMAL | 0x100, 7, 3,
         {"Lock(0, 224, 0x2800) -> D3D_OK", "Lock(0, 6, 0x2800) -> D3D_OK"}},
        {GR_FVF_POSITION, 6, 0, {"Lock(0, 72, 0x2800) -> D3D_OK"}},
    };
    const int32_t shader = Shader(DxTestPasses({0}, {{DX_CONST_WORLD_VIEW_PROJ, 0, 4}}));
    for (const Case& c : cases) {
        const std::vector<uint8_t> vertices(size_t(c.vertexCount) * GrFvfVertexSize(c.fvf));
        std::vector<uint16_t> indices(c.indexCount);
        for (uint32_t i = 0; i < c.indexCount; ++i)
            indices[i] = uint16_t(i % c.vertexCount);
        IGrSoftBody* body =
            GrSoftBodyCreate(c.vertexCount, c.fvf, vertices.data(), c.indexCount, indices.data(), 0, nullptr, 0);
        ASSERT_NE(body, nullptr);
        CDxTestBatch batch;
        batch.Shader(shader);
        batch.Dynaset(body->GetDynaset()->DdiId(), m_frustum, Model(body->GetDynaset()));
        DxBufferEndFrame(&m_context);  // each case's locks start a frame
        ASSERT_EQ(Draw(batch), GR_RESULT_OK);
        EXPECT_EQ(DxTestCallsOf(".Lock("), c.locks) << c.vertexCount;
        GrSoftBodyReleaseDynaset(body);
        body->Release();
    }
}
