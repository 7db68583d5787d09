// Lightning in the draw path: the dynamic buffers the driver layer locks
// for a system, and the world-space box its model receives.

#include "Engine/Gr/Lightning/GrLightning.h"

#include "Engine/Gr/Dx9/DxBuffer.h"
#include "Engine/Gr/Dx9/DxBufferTestUtil.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelInt.h"
#include "Core/Basics/MathHalf.h"
#include "Engine/Gr/Lightning/GrLightningTestUtil.h"
#include "Kits/D3d9/D3d9RecordTestUtil.h"
#include "Tests/GrLightningTestDefs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Gives each test a recording context, a built-in opaque material and a frustum looking along the
// z axis. Prepare then takes a system through the same buffer preparation a drawn submodel would
// use, so tests can inspect both the buffers and the recorded calls.
class GrLightningRecordTest : public CDxRecordingContextTest {
protected:
    void SetUp() override {
        CDxRecordingContextTest::SetUp();
        const GrMaterialPackBytes pack = GrMaterialGetBuiltinPack(GR_MATERIAL_BUILTIN_OPAQUE);
        m_material = GrMaterialCreateFromData(pack.bytes, pack.data, 0, nullptr, 0, 0);
        ASSERT_NE(m_material, nullptr);
        // A frustum of its own: the transform module's needs a device.
        m_frustum = new CIGrFrustum();
        m_frustum->IncRef();
        GrMatrix identity;
        GrMatrixSetIdentity(&identity);
        m_frustum->Build(GrLightningTestView({0, 0, 1}), identity, identity, {});
    }
    // Pending model frees are flushed before the material is released, because the models made by
    // the tests were created with it.
    void ReleaseContext() override {
        DxBufferDestroyAll(&m_context);
        m_frustum->DecRef();
        GrModelFlushFrees();
        GrMaterialRelease(m_material);
    }

    // The system's buffers as its model's submodel is drawn.
    DxBufferPrep Prepare(IGrLightningSystem* system) {
        CIGrGeometry* geometry = system->GetDynaset();
        CIGrModel* model = GrModelCreate(1, &geometry, &m_material, 0, nullptr, nullptr);
        EXPECT_NE(model, nullptr);
        const DxBufferPrep prep =
            DxBufferPrepDynaset(&m_context, geometry->DdiId(), model ? model->DdiId() : DDI_INVALID_ID, 0,
                                m_frustum->DdiId(), 0);
        // The model is needed only while the buffers are prepared; the returned buffers are used
        // after it is released.
        GrModelRelease(model);
        return prep;
    }

    CIGrMaterial* m_material = nullptr;
    CIGrFrustum* m_frustum = nullptr;
};

// Whether some lock of the log took bytes bytes from offset 0 or on.
bool GrLightningLocked(const std::vector<std::string>& locks, uint32_t bytes) {
    // The size is matched together with its separators, so looking for 48 does not accept 148 or
    // 480.
    for (const std::string& lock : locks)
        if (lock.find(", " + std::to_string(bytes) + ", ") != std::string::npos)
            return true;
    return false;
}

// For each test system, compares the counts the system reports with the buffers prepared for it:
// their element counts, the locked byte sizes and finally the contents.
TEST_F(GrLightningRecordTest, TheDriverLayerLocksTheSizesTheCountsGive) {
    for (const GrLightningTestDef& def : GrLightningTestDefs()) {
        // This definition is left out, since the test needs a system that produces vertices.
        if (std::string(def.name) == "Stopped")
            continue;
        GrLightningTestPtr system(GrLightningTestBuild(def, GR_LIGHTNING_TEST_FVF));
        // Allows up to 20 steps of 0.1, 2 seconds in all, for the first bolt to appear, and stops
        // as soon as there is something to draw.
        for (int step = 0; step < 20 && !system->GetDynaset()->GetVertexCount(); ++step)
            system->Advance(0.1f);
        CIGrDynaset* dynaset = system->GetDynaset();
        const uint32_t vertices = dynaset->GetVertexCount();
        const uint32_t indices = dynaset->GetIndexCount();
        ASSERT_GT(vertices, 0u) << def.name;
        // The log is cleared right before the preparation so that earlier calls are not counted
        // among its locks.
        D3dRecordClearLog();
        const DxBufferPrep prep = Prepare(system.get());
        ASSERT_NE(prep.vertices, nullptr) << def.name;
        ASSERT_NE(prep.indices, nullptr) << def.name;
        EXPECT_TRUE(prep.worldSpace);
        EXPECT_EQ(prep.vertexCount, vertices);
        uint32_t first = 0;
        uint32_t count = 0;
        DxBufferGetCounts(prep.vertices, &first, &count);
        EXPECT_EQ(count, vertices) << def.name;
        DxBufferGetCounts(prep.indices, &first, &count);
        EXPECT_EQ(count, indices) << def.name;
        const std::vector<std::string> locks = D3dRecordTestLines(".Lock(");
        // One lock is for the vertices and one for the indices. The lines were collected before
        // the buffers are locked again below for reading, so those later locks do not add to the
        // two.
        EXPECT_EQ(locks.size(), 2u) << def.name;
        EXPECT_TRUE(GrLightningLocked(locks, vertices * GrFvfVertexSize(GR_LIGHTNING_TEST_FVF))) << def.name;
        EXPECT_TRUE(GrLightningLocked(locks, indices * 2)) << def.name;
        // The buffers hold what a fill with the frustum's view writes.
        const GrLightningTestFill fill = GrLightningTestFillSystem(system.get(), m_frustum->m_view);
        const auto* locked = static_cast<const uint8_t*>(DxBufferLock(&m_context, prep.vertices));
        ASSERT_NE(locked, nullptr);
        EXPECT_EQ(memcmp(locked, fill.vertices.data(), size_t(vertices) * fill.stride), 0) << def.name;
        DxBufferUnlock(prep.vertices);
        const auto* lockedIndices = static_cast<const uint8_t*>(DxBufferLock(&m_context, prep.indices));
        ASSERT_NE(lockedIndices, nullptr);
        EXPECT_EQ(memcmp(lockedIndices, fill.indices.data(), size_t(indices) * 2), 0) << def.name;
        DxBufferUnlock(prep.indices);
        // Buffers are given back and the frame is ended for each definition, before the next one
        // prepares its own.
        DxBufferFree(prep.vertices);
        DxBufferFree(prep.indices);
        DxBufferEndFrame(&m_context);
    }
}

TEST_F(GrLightningRecordTest, ASystemWithoutBoltsLocksNothing) {
    // The system is never advanced, so it has no bolts and both counts are 0.
    GrLightningTestPtr system(GrLightningTestBuild(GrLightningTestDefs()[0], GR_LIGHTNING_TEST_FVF));
    D3dRecordClearLog();
    const DxBufferPrep prep = Prepare(system.get());
    EXPECT_EQ(prep.vertices, nullptr);
    EXPECT_TRUE(D3dRecordTestLines(".Lock(").empty());
}

// The model drawing a system gets its box in world space, so the model's
// transform does not move the bolts again.
TEST_F(GrLightningRecordTest, TheModelOfASystemHasAWorldSpaceBox) {
    GrLightningTestPtr system(GrLightningTestBuild(GrLightningTestDefs()[0], GR_LIGHTNING_TEST_FVF));
    CIGrGeometry* geometry = system->GetDynaset();
    CIGrModel* model = GrModelCreate(1, &geometry, &m_material, 0, nullptr, nullptr);
    ASSERT_NE(model, nullptr);
    const GrModelBlob& blob = *GrModelGetBlob(model);
    // Bounds are built before the paths update, so the bolt this step creates is not in them yet.
    system->Advance(0.1f);
    EXPECT_EQ(GrModelBlobWorldSpaceWords(blob)[0], 0u);  // no bolt yet: the cleared box is local
    // A step of 0 takes no life from the new bolt but still runs it through the bounds, which are
    // then set in world space.
    system->Advance(0.0f);
    EXPECT_EQ(GrModelBlobWorldSpaceWords(blob)[0], 1u);
    const GrPackedBox box = GrModelBlobGroupBounds(blob)[0];
    // 1.5 can be held exactly even in half precision, so packing the box loses nothing and an
    // exact comparison works.
    EXPECT_EQ(MathHalf3ToVec3(box.extent).x, 1.5f);
    GrModelRelease(model);
}

}  // namespace
