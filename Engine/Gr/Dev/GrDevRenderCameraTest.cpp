/*
 * Renders a scene of one geoset model through a camera on a recording driver and reads the drawn
 * submodels back from the recorded batches. The fixture builds material, model, scene and camera,
 * and the tests compare Drawn() with the submodels they expect or look into the sort groups. Those
 * groups outlive a render and hold pointers to submodels, so they are emptied both before a test
 * and first thing after it. The last test does without the fixture and checks what the render
 * calls answer when no device is active.
 */
#include "Engine/Gr/Dev/GrDevRender.h"

#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrMaterialTestUtil.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrModelTestUtil.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrScene.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The handle is never dereferenced, which is what lets the fixture pass the address of a plain
// byte as a texture.
void GrCameraRenderTestTextureInfo(const CIGrTexture*, GrDevTextureInfo* info) {
    info->ddiId = 1;
}

// A scene of one geoset model at the origin, seen by a camera without a
// culling camera.
class GrDevRenderCameraTest : public GrModelTestDevice {
protected:
    // The texture proc goes in before the base SetUp and comes out after the base TearDown, so it
    // is in place for the device's whole life.
    void SetUp() override {
        GrDevSetTextureInfoProc(GrCameraRenderTestTextureInfo);
        GrModelTestDevice::SetUp();
        // The recording driver makes no device textures.
        m_device->m_noiseTexture = reinterpret_cast<CIGrTexture*>(&m_stand);
        m_device->m_whiteTexture = reinterpret_cast<CIGrTexture*>(&m_stand);
        GrMatTestHeader header;
        header.texCount = 0;
        header.texArrayRange = 0;
        const std::vector<uint8_t> pack = GrMatTestPack(header);
        m_ready = GrMaterialCreateFromData(uint32_t(pack.size()), pack.data(), 0, nullptr, 0, 0);
        CIGrGeometry* geometry = m_geoset.get();
        m_model = GrModelCreate(1, &geometry, &m_ready, 1, nullptr, nullptr);
        m_scene = GrSceneCreate();
        GrModelSetScene(m_model, m_scene);
        m_camera = GrCameraCreateWithFlags(0);
        GrCameraSetScene(m_camera, m_scene);
        GrCameraSetFrustum(m_camera, LookAlongZ());
        // A render without sorting keeps its groups; an earlier test's
        // entries would be drawn by a render that keeps them too.
        GrDevEmptySortGroups();
        // Whatever the set-up recorded is dropped, so Drawn() sees only the test's own batches.
        m_driver.ClearRecords();
    }
    void TearDown() override {
        GrDevEmptySortGroups();
        m_camera->DecRef();
        GrModelSetScene(m_model, nullptr);
        GrModelRelease(m_model);
        m_scene->DecRef();
        GrMaterialRelease(m_ready);
        m_device->m_noiseTexture = nullptr;
        m_device->m_whiteTexture = nullptr;
        GrModelTestDevice::TearDown();
        GrDevSetTextureInfoProc(nullptr);
    }
    // Returns the submodels in draw order. Only GR_CMD_BATCH_DRAW_B items count, the kind that
    // geosets are drawn with, so a dynamic set would not show up here.
    std::vector<const GrSubmodel*> Drawn() const {
        std::vector<const GrSubmodel*> drawn;
        for (const GrTestRecord& record : m_driver.Records()) {
            if (record.type != GR_CMD_DRAW_BATCH)
                continue;
            const uint32_t total = record.As<GrCmdDrawBatch>().batchBytes;
            // The body starts after the batch header, rounded up to the command alignment, and
            // each record's own byte count leads to the next one.
            for (uint32_t at = GrCmdAlign(sizeof(GrCmdDrawBatch)); at < total;) {
                GrCmd hdr;
                std::memcpy(&hdr, record.bytes.data() + at, sizeof(hdr));
                if (hdr.type == GR_CMD_BATCH_DRAW_B) {
                    GrCmdBatchItem item;
                    std::memcpy(&item, record.bytes.data() + at, sizeof(item));
                    drawn.push_back(item.submodel);
                }
                at += hdr.bytes;
            }
        }
        return drawn;
    }
    // The value runs on through the frame, so a test reads it before and after and compares the
    // difference.
    static uint32_t Counter(uint32_t counter) { return GrPerfGetCounter(counter, GR_PERIOD_RUNNING_FRAME); }

    uint8_t m_stand = 0;
    CIGrMaterial* m_ready = nullptr;
    CIGrModel* m_model = nullptr;
    CIGrScene* m_scene = nullptr;
    CIGrCamera* m_camera = nullptr;
};

// The render moves the frame stamp on by one and returns the new value: a stamp of 7 before gives
// 8.
TEST_F(GrDevRenderCameraTest, ACameraRenderDrawsTheScenesModelsAndLeavesTheGroupsEmpty) {
    const uint32_t stamp = m_device->m_frameStamp;
    const uint32_t renders = Counter(GR_COUNTER_MODEL_LIST_RENDERS);
    const uint32_t models = Counter(GR_COUNTER_MODELS_SUBMITTED);
    EXPECT_EQ(GrDevRenderCamera(m_camera, 0), stamp + 1);
    EXPECT_EQ(Drawn(), std::vector<const GrSubmodel*>{&m_model->m_submodel[0]});
    EXPECT_TRUE(GrDevSortGroupsEmpty());
    EXPECT_FALSE(m_device->InSubFrame());
    EXPECT_EQ(Counter(GR_COUNTER_MODEL_LIST_RENDERS), renders + 1);
    EXPECT_EQ(Counter(GR_COUNTER_MODELS_SUBMITTED), models + 1);
}

TEST_F(GrDevRenderCameraTest, KeepingTheGroupsLeavesThemFilled) {
    GrDevRenderScene(m_camera, GR_RENDER_KEEP_GROUPS);
    EXPECT_FALSE(GrDevSortGroupsEmpty());
}

// Kept groups hold the models' records until the next render: a model freed
// in between leaves them, and drawing the kept groups draws only the rest.
TEST_F(GrDevRenderCameraTest, AFreedModelLeavesTheKeptGroups) {
    CIGrGeometry* geometry = m_geoset.get();
    CIGrModel* other = GrModelCreate(1, &geometry, &m_ready, 1, nullptr, nullptr);
    GrModelSetScene(other, m_scene);
    GrDevRenderScene(m_camera, GR_RENDER_KEEP_GROUPS);
    // Kept as an address to search for; after the release it is compared but not dereferenced.
    const GrSubmodel* freed = &other->m_submodel[0];
    const auto holds = [](const GrSubmodel* record) {
        const GrSortList* groups = GrDevGetSortGroups();
        for (uint32_t group = 0; group < GR_SORTS; ++group)
            if (std::find(groups[group].begin(), groups[group].end(), record) != groups[group].end())
                return true;
        return false;
    };
    ASSERT_TRUE(holds(freed));
    GrModelSetScene(other, nullptr);
    GrModelRelease(other);
    EXPECT_FALSE(holds(freed));
    EXPECT_TRUE(holds(&m_model->m_submodel[0]));
    m_driver.ClearRecords();
    // No camera or scene is passed and nothing is sorted, so the submodel drawn can only come from
    // the kept records.
    GrDevRenderSubmodels(GR_SORTS, GR_RENDER_NO_SORT);
    GrDevFlush();
    EXPECT_EQ(Drawn(), std::vector<const GrSubmodel*>{&m_model->m_submodel[0]});
}

// Both models are in the scene, so a render that took the scene instead of the list would draw two
// submodels.
TEST_F(GrDevRenderCameraTest, AModelListDrawsOnlyItsModels) {
    CIGrGeometry* geometry = m_geoset.get();
    CIGrModel* other = GrModelCreate(1, &geometry, &m_ready, 1, nullptr, nullptr);
    GrModelSetScene(other, m_scene);
    GrDevRenderModelList(m_camera, 1, &m_model, 0);
    EXPECT_EQ(Drawn(), std::vector<const GrSubmodel*>{&m_model->m_submodel[0]});
    GrModelSetScene(other, nullptr);
    GrModelRelease(other);
}

TEST_F(GrDevRenderCameraTest, DrawingModelsEmitsAllGroupsAsOneBatchInAnOpenSubFrame) {
    GrModelSetFrustum(m_model);
    GrDevDrawModels(1, &m_model, nullptr, 0);
    EXPECT_TRUE(m_device->InSubFrame());
    // The batch is written; the sort groups keep nothing for releases to walk.
    EXPECT_TRUE(GrDevSortGroupsEmpty());
    // GrDevDrawModels leaves the sub-frame open, unlike the camera render, so the test closes it
    // before reading the records.
    GrDevCloseSubFrame();
    EXPECT_EQ(Drawn(), std::vector<const GrSubmodel*>{&m_model->m_submodel[0]});
}

}  // namespace

namespace {

// A caught assert doesn't end the call, so one call can report two: first the missing device, then
// the null camera. Clear() between the calls keeps their texts apart.
TEST(GrDevRenderNoDeviceTest, RendersWithoutADeviceAreAssertedAndAnswer0) {
    CAssertCatcher asserts;
    EXPECT_EQ(GrDevRenderCamera(nullptr, 0), 0u);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"s_activeDevice", "cameraPtr"}));
    asserts.Clear();
    EXPECT_EQ(GrDevRenderModelList(nullptr, 0, nullptr, 0), 0u);
    EXPECT_TRUE(asserts.Saw("s_activeDevice"));
    asserts.Clear();
    GrDevDrawModels(0, nullptr, nullptr, 0);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"s_activeDevice"});
}

}  // namespace
