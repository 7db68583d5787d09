// A geoset drawn through a draw batch by the surfaceless GL backend, against
// its expected picture: a quad of green vertices with the opaque material's
// orange texture under a white tint, seen from 1.5 units away through a
// frustum of 90 degrees: the middle third of a blue 64 x 32 target.

#include "Engine/Gr/Dx9/DxBuffer.h"
#include "Engine/Gr/Dx9/DxDrawBatchTestUtil.h"
#include "Engine/Gr/Dx9/DxGlQuadTestUtil.h"
#include "Engine/Gr/Dx9/DxGlFrontTestUtil.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrTexture.h"
#include "Tests/TestPicture.h"

namespace {

class DxDrawBatchGlTest : public CDxGlDrawTest {
protected:
    void SetUp() override {
        CDxGlDrawTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GrTransLookAt(GR_TRANSFORM_VIEW, {0, 0, -1}, {0, 0, 0}, {0, 1, 0});
        GrTransFrustum(GR_TRANSFORM_PROJECTION, {-100, -100, 100, 100}, 1, 100);  // the far face
        m_frustum = GrTransGetFrustum()->DdiId();
        m_texture = GrBuildColorTexture(0xFFFF8000, 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        m_material = GrMaterialCreateOpaque(m_texture, 0, 0);
        m_geoset = GrGeoCreate(4, kDxGlQuadFormat, kDxGlQuad, 6, kDxGlQuadIndices, GR_GEOSET_MEM_CATEGORY,
                               MEM_ARENA_DEFAULT);
        CIGrGeometry* geometry = m_geoset;
        m_model = GrModelCreate(1, &geometry, &m_material, 0, nullptr, nullptr);
        ASSERT_NE(m_model, nullptr);
    }
    void ReleaseResources() override {
        DxBufferDestroyAll(&m_context);
        GrModelRelease(m_model);
        GrModelFlushFrees();
        GrGeoRelease(m_geoset);
        GrMaterialRelease(m_material);
        GrTextureRelease(m_texture);
    }

    int32_t m_frustum = -1;
    CIGrTexture* m_texture = nullptr;
    CIGrMaterial* m_material = nullptr;
    CIGrGeoset* m_geoset = nullptr;
    CIGrModel* m_model = nullptr;
};

TEST_F(DxDrawBatchGlTest, AGeosetDrawsThroughABatch) {
    GrMaterialDrawInfo info;
    GrMaterialGetDrawInfo(m_material, &info);
    int32_t geosetId = -1;
    int32_t vertexId = -1;
    GrGeoGetIds(m_geoset, &geosetId, &vertexId);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1, 0), D3D_OK);
    CDxTestBatch batch;
    batch.Shader(info.shaderId, info.shaderFlags);
    batch.Texture(info.collageId);
    GrCmdBatchItem& item = batch.Geoset(geosetId, m_frustum, m_model->DdiId());
    item.colour[1] = item.colour[2] = 255;
    ASSERT_EQ(DxDrawBatch(&m_context, batch.Cmd()), GR_RESULT_OK);
    EXPECT_EQ(DxDrawGetStats().drawCalls, 1u);
    EXPECT_TRUE(TestComparePicture(Picture("DxDrawBatchGeoset"), kWidth, kHeight, Rgb(), 2, 4));
}

}  // namespace
