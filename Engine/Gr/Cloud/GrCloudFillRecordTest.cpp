// A cloud's submodel on the recording backend: the driver layer locks
// exactly the dynamic vertex and index bytes the cloud's counts give, and
// the fill says its vertices are in world space.

#include "Engine/Gr/Cloud/GrCloud.h"
#include "Engine/Gr/Dx9/DxBuffer.h"
#include "Engine/Gr/Dx9/DxRecordTestUtil.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrTrans.h"
#include "Services/Ring/Ring.h"
#include "Tests/GrCloudTestDefs.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Advances small clouds on a recording Direct3D device and checks what the driver layer asks of
// them when it prepares a submodel. SetUp creates the device, starts the ring and sets the view
// and projection before it takes the frustum from them. MakeCloud then builds a cloud and the
// model around it. One test reads the recorded lock lines back after DxBufferPrepDynaset, the
// other runs the fill directly through the cloud's id. Both take their expected counts from the
// advanced cloud, so MakeCloud has to come first.
class GrCloudFillRecordTest : public testing::Test {
protected:
    void SetUp() override {
        m_front.Begin();
        ASSERT_NO_FATAL_FAILURE(m_front.Session().CreateDevice(D3dRecordTestParameters(), &m_context.device));
        RingInit(nullptr);
        GrTransLookAt(GR_TRANSFORM_VIEW, {0, 0, -10}, {0, 0, 0}, {0, 1, 0});
        GrTransFrustum(GR_TRANSFORM_PROJECTION, {-10, -5, 10, 5}, 1, 100);
        m_frustum = GrTransGetFrustum();
    }
    void TearDown() override {
        // The model and cloud go before the material, the sync comes before the ring is finalised,
        // and the buffers are destroyed while the device still exists.
        DropCloud();
        if (m_material)
            GrMaterialRelease(m_material);
        CloudAdvanceSync();
        RingFinalize();
        DxBufferDestroyAll(&m_context);
        m_front.End(m_context.device);
    }

    // The model is built on the cloud, so it goes first, and its pending frees are flushed before
    // the cloud's reference is dropped. Clearing each member with std::exchange lets MakeCloud and
    // TearDown both call this, even with nothing to drop.
    void DropCloud() {
        if (m_model)
            GrModelRelease(std::exchange(m_model, nullptr));
        GrModelFlushFrees();
        if (m_cloud)
            std::exchange(m_cloud, nullptr)->DecRef();
    }

    // A cloud of the definitions advanced by a second in small steps, and
    // the model that draws it.
    void MakeCloud(uint32_t fvf, const std::vector<GrCloudTestDef>& defs) {
        DropCloud();
        m_cloud = GrCloudCreate({0, 0, 0}, {0, 0, 0}, 0, fvf, uint32_t(defs.size()));
        ASSERT_NE(m_cloud, nullptr);
        for (const GrCloudTestDef& def : defs)
            ASSERT_NE(GrCloudAddEmitter(m_cloud, def.data), CLOUD_NO_EMITTER);
        Transform world;
        MathTransformTranslation(&world, {0, 0, 1});
        for (uint32_t frame = 0; frame < 10; ++frame) {
            for (uint32_t i = 0; i < defs.size(); ++i)
                GrCloudSetEmitterTransform(m_cloud, i, world, 0xF);
            GrCloudUpdate(nullptr, m_cloud, 0.1f, {0, 0, 0}, 0, 0, nullptr, nullptr, nullptr);
            CloudAdvanceSync();
        }
        // A cloud without particles would make the byte counts zero and the lock checks
        // meaningless.
        ASSERT_GT(m_cloud->GetVertexCount(), 0u);
        // The material is made once and kept for later clouds; TearDown releases it.
        if (!m_material) {  // without textures: the recording driver makes none
            const GrMaterialPackBytes pack = GrMaterialGetBuiltinPack(GR_MATERIAL_BUILTIN_OPAQUE);
            m_material = GrMaterialCreateFromData(pack.bytes, pack.data, 0, nullptr, 0, 0);
        }
        CIGrGeometry* geometry = m_cloud;
        m_model = GrModelCreate(1, &geometry, &m_material, 0, nullptr, nullptr);
        ASSERT_NE(m_model, nullptr);
    }

    CDxRecordTestFront m_front;
    DxContext m_context;
    CIGrFrustum* m_frustum = nullptr;
    CIGrCloud* m_cloud = nullptr;
    CIGrMaterial* m_material = nullptr;
    CIGrModel* m_model = nullptr;
};

// The comma after the size is part of the match, so a lock of 960 bytes doesn't pass for one of
// 96.
std::string GrCloudRecordLock(uint32_t bytes) {
    return ".Lock(0, " + std::to_string(bytes) + ", ";
}

TEST_F(GrCloudFillRecordTest, TheSubmodelLocksTheBytesOfItsCounts) {
    const std::vector<GrCloudTestDef> defs = GrCloudTestDefs();
    struct Case {
        uint32_t fvf;
        uint32_t drawFlags;
    };
    // The second case also sets the flag for sorted drawing; sorting changes the order of the
    // indices but not the bytes locked.
    const Case cases[] = {{GR_CLOUD_TEST_FVF_PLAIN, 0}, {GR_CLOUD_TEST_FVF_LIT, 0x01000000}};
    for (const Case& c : cases) {
        SCOPED_TRACE("fvf " + std::to_string(c.fvf));
        ASSERT_NO_FATAL_FAILURE(MakeCloud(c.fvf, {defs[0], defs[2]}));
        const uint32_t vertexBytes = m_cloud->GetVertexCount() * GrFvfVertexSize(c.fvf);
        // Indices are 16 bits wide, so 10 quads of 6 indices take 120 bytes.
        const uint32_t indexBytes = m_cloud->GetIndexCount() * 2;
        // Clearing the record here leaves only the locks of the preparation below, which the count
        // of exactly two relies on.
        D3dRecordReset();
        const DxBufferPrep prep =
            DxBufferPrepDynaset(&m_context, m_cloud->DdiId(), m_model->DdiId(), 0, m_frustum->DdiId(), c.drawFlags);
        ASSERT_NE(prep.vertices, nullptr);
        ASSERT_NE(prep.indices, nullptr);
        EXPECT_EQ(prep.vertexCount, m_cloud->GetVertexCount());
        EXPECT_TRUE(prep.worldSpace);
        const std::vector<std::string> locks = D3dRecordTestLines(".Lock(");
        ASSERT_EQ(locks.size(), 2u);
        EXPECT_NE(locks[0].find(GrCloudRecordLock(vertexBytes)), std::string::npos) << locks[0];
        // A result of 0 from rfind at position 0 means the line starts with the prefix: the vertex
        // buffer is locked first, then the index buffer.
        EXPECT_EQ(locks[0].rfind("vb", 0), 0u) << locks[0];
        EXPECT_NE(locks[1].find(GrCloudRecordLock(indexBytes)), std::string::npos) << locks[1];
        EXPECT_EQ(locks[1].rfind("ib", 0), 0u) << locks[1];
        DxBufferFree(prep.vertices);
        DxBufferFree(prep.indices);
    }
}

TEST_F(GrCloudFillRecordTest, TheFillSaysItsVerticesAreInWorldSpace) {
    ASSERT_NO_FATAL_FAILURE(MakeCloud(GR_CLOUD_TEST_FVF_PLAIN, {GrCloudTestDefs()[0]}));
    EXPECT_TRUE(m_cloud->IsWorldSpace(GR_CLOUD_TEST_FVF_PLAIN));
    const uint32_t vertexCount = m_cloud->GetVertexCount();
    const uint32_t indexCount = m_cloud->GetIndexCount();
    std::vector<uint8_t> vertices(size_t(vertexCount) * GrFvfVertexSize(GR_CLOUD_TEST_FVF_PLAIN));
    std::vector<uint16_t> indices(indexCount);
    // Starts at 0 so that the 1 expected below can only come from the fill.
    uint32_t worldSpace = 0;
    GrDynasetFillArgs args = {};
    args.vertexCount = vertexCount;
    args.vertices = vertices.data();
    args.vertexBytes = uint32_t(vertices.size());
    args.fvf = GR_CLOUD_TEST_FVF_PLAIN;
    args.indexCount = indexCount;
    args.indices = indices.data();
    args.indexBytes = indexCount * 2;
    args.worldSpace = &worldSpace;
    GrDynasetIdFill(m_cloud->DdiId(), m_frustum->DdiId(), args);
    EXPECT_EQ(worldSpace, 1u);
}

}  // namespace
