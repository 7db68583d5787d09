#include "Engine/Gr/Dx9/DxUi.h"

#include "Engine/Gr/Dx9/DxBuffer.h"
#include "Engine/Gr/Dx9/DxShaderStateTestUtil.h"
#include "Engine/Gr/Dx9/DxVertexDecl.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrId.h"
#include "Engine/Gr/GrMaterial.h"
#include "Kits/D3d9/D3d9RecordTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A quad of position and one coordinate pair.
struct DxUiTestVertex {
    float x, y, z, u, v;
};
const DxUiTestVertex kUiQuad[4] = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {1, 1, 0, 1, 1}, {0, 1, 0, 0, 1}};
const uint16_t kUiQuadIndices[6] = {0, 1, 2, 0, 2, 3};
constexpr uint32_t kUiQuadFormat = GR_FVF_POSITION | 0x100;  // one coordinate pair
constexpr uint64_t kUiDefaultEffect = 0x2CC22;
constexpr uint64_t kUiDepthEffect = 0x0052B0A55E8A40A4;

// The built-in one-texture pack's shader on a shader model 3 device.
class DxUiDrawTest : public DxShaderDeviceTest {
protected:
    void SetUp() override {
        DxShaderDeviceTest::SetUp();
        m_context.desc.pixelShaderVersion = D3DPS_VERSION(3, 0);
        m_context.desc.vertexShaderVersion = D3DVS_VERSION(3, 0);
        m_context.shaderQuality = 3;
        const GrMaterialPackBytes pack = GrMaterialGetBuiltinPack(GR_MATERIAL_BUILTIN_PLAIN);
        m_material = GrMaterialCreateFromData(pack.bytes, pack.data, 0, nullptr, 0, 0);
        GrMaterialDrawInfo info;
        GrMaterialGetDrawInfo(m_material, &info);
        m_shaderId = info.shaderId;
        MathTransformIdentity(&m_transform);
        D3dRecordClearLog();
    }
    void TearDown() override {
        DxDevEndScene(&m_context);
        GrMaterialRelease(m_material);
        DxBufferDestroyAll(&m_context);
        DxFvfDestroyCache(&m_context);
        DxShaderDeviceTest::TearDown();
    }

    void Draw(int32_t shaderId, uint64_t effect = kUiDefaultEffect) {
        DxUiDrawUser(&m_context, shaderId, effect, DDI_INVALID_ID, m_transform,
                     {kUiQuadFormat, 4, kUiQuad, 6, kUiQuadIndices}, 0);
    }
    static size_t Count(const char* call) { return D3dRecordTestLines(call).size(); }

    CIGrMaterial* m_material = nullptr;
    int32_t m_shaderId = -1;
    Transform m_transform;
};

TEST_F(DxUiDrawTest, DrawsOfOneFormatSetTheDeclarationOnce) {
    Draw(m_shaderId);
    Draw(m_shaderId);
    EXPECT_EQ(Count(".SetVertexDeclaration("), 1u);
    const std::vector<std::string> draws = D3dRecordTestLines(".DrawIndexedPrimitiveUP(");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_NE(draws[0].find("DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, "), std::string::npos) << draws[0];
    EXPECT_NE(draws[0].find(std::to_string(sizeof(DxUiTestVertex)) + ")"), std::string::npos) << draws[0];
    EXPECT_EQ(Count(".SetStreamSource("), 0u);  // nothing was bound
}

TEST_F(DxUiDrawTest, NothingIsDrawnOnALostDeviceOrWithoutAShader) {
    m_context.devLost = true;
    Draw(m_shaderId);
    EXPECT_TRUE(D3dRecordTestCalls().empty());
    m_context.devLost = false;
    CAssertCatcher asserts;
    Draw(m_shaderId + 100);  // no shader of that id
    EXPECT_EQ(Count(".DrawIndexedPrimitiveUP("), 0u);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"shader"}));
}

// Stream 0 and the indices that the buffer pools bound are unbound before
// the draw, and the pools bind theirs again afterwards.
TEST_F(DxUiDrawTest, BufferBindingsAreDroppedBeforeTheDraw) {
    DxBufferAlloc* vertices = DxBufferAllocateVertices(&m_context, DX_FVF_POSITION, 12, 4, true);
    DxBufferAlloc* indices = DxBufferAllocate(&m_context, false, 2, 6, true);
    ASSERT_TRUE(vertices && indices);
    ASSERT_EQ(DxBufferSetStream(&m_context, vertices), D3D_OK);
    ASSERT_EQ(DxBufferSetIndices(&m_context, indices), D3D_OK);
    D3dRecordClearLog();
    Draw(m_shaderId);
    EXPECT_EQ(D3dRecordTestLines(".SetStreamSource(").size(), 1u);
    EXPECT_EQ(D3dRecordTestLines(".SetStreamSource(0, null, 0, 0)").size(), 1u);
    EXPECT_EQ(D3dRecordTestLines(".SetIndices(null)").size(), 1u);
    D3dRecordClearLog();
    EXPECT_EQ(DxBufferSetStream(&m_context, vertices), D3D_OK);
    EXPECT_EQ(Count(".SetStreamSource("), 1u);
    DxBufferFree(vertices);
    DxBufferFree(indices);
}

// The blended effects test alpha against 1, greater or equal, which no
// picture shows (what the test rejects, alpha 0, blends to nothing); nor
// can the rim show on a UI quad, which has no normals. The depth effect in
// between turns the test off, so each draw sends it anew.
TEST_F(DxUiDrawTest, TheBlendedEffectsSendTheAlphaTest) {
    for (const uint64_t effect : {kUiDefaultEffect, uint64_t(0x000000A20E963532), uint64_t(0x0051C59061370654)}) {
        Draw(m_shaderId, kUiDepthEffect);
        D3dRecordClearLog();
        Draw(m_shaderId, effect);
        for (const char* state : {"(D3DRS_ALPHATESTENABLE, 1)", "(D3DRS_ALPHAREF, 1)", "(D3DRS_ALPHAFUNC, 7)",
                                  "(D3DRS_SRCBLEND, 5)", "(D3DRS_DESTBLEND, 6)"})
            EXPECT_EQ(Count(state), 1u) << std::hex << effect << " " << state;
        EXPECT_EQ(Count(".DrawIndexedPrimitiveUP("), 1u) << std::hex << effect;
    }
}

// A geoset's draw uploads its data through the pools, binds both and draws
// at the allocations' base vertex and start index; a second draw reuses the
// uploads. A lost device draws nothing.
TEST_F(DxUiDrawTest, BufferedDrawsUseThePools) {
    CIGrGeoset* geoset = GrGeoCreate(4, kUiQuadFormat, kUiQuad, 6, kUiQuadIndices, 0, MEM_ARENA_DEFAULT);
    ASSERT_NE(geoset, nullptr);
    int32_t geosetId = DDI_INVALID_ID;
    int32_t vertexDataId = DDI_INVALID_ID;
    GrGeoGetIds(geoset, &geosetId, &vertexDataId);
    for (int pass = 0; pass < 2; ++pass) {
        D3dRecordClearLog();
        DxUiDrawBuffered(&m_context, m_shaderId, kUiDefaultEffect, {0}, DDI_INVALID_ID, m_transform, geosetId, 0);
        const std::vector<std::string> draws = D3dRecordTestLines(".DrawIndexedPrimitive(");
        ASSERT_EQ(draws.size(), 1u) << pass;
        uint32_t baseVertex = 0;
        uint32_t vertexCount = 0;
        uint32_t startIndex = 0;
        uint32_t indexCount = 0;
        const DxBufferPrep prep = DxBufferPrepGeoset(&m_context, geosetId, DDI_INVALID_ID, 0, 0, 0);
        ASSERT_TRUE(prep.vertices && prep.indices);
        DxBufferGetCounts(prep.vertices, &baseVertex, &vertexCount);
        DxBufferGetCounts(prep.indices, &startIndex, &indexCount);
        const std::string expected = "DrawIndexedPrimitive(D3DPT_TRIANGLELIST, " + std::to_string(baseVertex) +
                                     ", 0, 4, " + std::to_string(startIndex) + ", 2)";
        EXPECT_NE(draws[0].find(expected), std::string::npos) << draws[0];
        EXPECT_EQ(Count(".DrawIndexedPrimitiveUP("), 0u);
    }
    EXPECT_EQ(Count(".Lock("), 0u);  // the second draw uploaded nothing
    D3dRecordClearLog();
    m_context.devLost = true;
    DxUiDrawBuffered(&m_context, m_shaderId, kUiDefaultEffect, {0}, DDI_INVALID_ID, m_transform, geosetId, 0);
    EXPECT_TRUE(D3dRecordTestCalls().empty());
    m_context.devLost = false;
    GrGeoRelease(geoset);
}

}  // namespace
