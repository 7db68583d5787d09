/*
 * Drives camera renders through the occlusion kit on a recording driver and checks what gets
 * queued, collected, run or polled. The fixture holds a scene, a camera and a scripted immediate
 * interface, and its helpers put models and compute objects into the scene. Many tests first call
 * Render, which sets the flags of the pass, and then hand single commands to the device's
 * commander, which act on the state that render left behind. Outcomes are read from the stamp in
 * drawMark, the sort groups, the cached lists, the run counter and the recorded calls.
 */
#include "Engine/Gr/Dev/GrDevOcclusion.h"

#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrMaterialTestUtil.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrModelTestUtil.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Model/Windows/GrSubmodelWin.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The device's stage-3 textures as plain addresses: the recording driver
// makes no device textures.
void GrDevOcclusionTestTextureInfo(const CIGrTexture* texture, GrDevTextureInfo* info) {
    info->ddiId = texture ? 1 : DDI_INVALID_ID;
    info->deviceTexture = reinterpret_cast<GrDdiTexture*>(const_cast<CIGrTexture*>(texture));
}

// A camera with a culling camera, looking along +z from (0, 0, -10), in a
// scene of one-submodel models; the driver offers a scripted immediate
// interface.
class GrDevOcclusionTest : public GrModelTestDevice {
protected:
    void SetUp() override {
        GrDevSetTextureInfoProc(GrDevOcclusionTestTextureInfo);
        GrModelTestDevice::SetUp();
        // A pack without textures is ready at once.
        GrMatTestHeader header;
        header.texCount = 0;
        header.texArrayRange = 0;
        const std::vector<uint8_t> pack = GrMatTestPack(header);
        // The base fixture's material is released first, because the next line overwrites the
        // pointer to it.
        GrMaterialRelease(m_material);
        m_material = GrMaterialCreateFromData(uint32_t(pack.size()), pack.data(), 0, nullptr, 0, 0);
        ASSERT_TRUE(GrMaterialIsReady(m_material));
        // These point at an 8-byte member, not a texture, so nothing may read through them;
        // TearDown clears them before the base class tears the device down.
        m_device->m_noiseTexture = reinterpret_cast<CIGrTexture*>(&m_fakeTexture);
        m_device->m_whiteTexture = reinterpret_cast<CIGrTexture*>(&m_fakeTexture);
        m_driver.m_ddi = &m_ddi;
        GrDevSelectMode(GR_MODE_WINDOWED, false);
        m_scene = GrSceneCreate();
        m_camera = GrCameraCreateWithFlags(1);
        GrCameraSetScene(m_camera, m_scene);
        GrCameraSetFrustum(m_camera, LookAlongZ());
    }
    void TearDown() override {
        // Models and compute objects go before the camera and the scene they were placed in. Each
        // entry of m_computes holds one reference, so a test that creates a compute object itself
        // must add it there too.
        m_models.clear();
        for (CIGrCompute* compute : m_computes)
            compute->DecRef();
        m_camera->DecRef();
        m_scene->DecRef();
        m_driver.m_ddi = nullptr;
        m_device->m_noiseTexture = nullptr;
        m_device->m_whiteTexture = nullptr;
        GrModelTestDevice::TearDown();
        GrDevSetTextureInfoProc(nullptr);
    }
    // A model in the scene whose triangle starts at at.
    GrSubmodel* Model(const Vec3& at) {
        // m_models owns the model, so the returned submodel is valid only while its entry stays
        // there. The newest model is m_models.back(), which some tests rely on.
        m_models.push_back(MakeGeoset(1));
        CIGrModel* model = m_models.back().get();
        Transform place;
        MathTransformTranslation(&place, at);
        GrModelSetTransforms(model, 1, &place);
        GrModelSetScene(model, m_scene);
        GrModelUpdateBounds(model);
        return &model->m_submodel[0];
    }
    // A compute object of the scene on the box, counting its runs in m_runs.
    CIGrCompute* Compute(const Vec3& min, const Vec3& max, GrComputeCallback callback = GrSceneTestCount) {
        CIGrCompute* compute = GrComputeCreate(callback, &m_runs, 0);
        m_computes.push_back(compute);
        GrComputeSetScene(compute, m_scene);
        GrComputeSetBoundsBox(compute, min, max);
        return compute;
    }
    uint32_t Render(uint32_t flags) { return GrDevRenderScene(m_camera, flags); }
    static void Metric(uint32_t value) { GrDevSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_OCCLUSION, value); }
    // The scripted kit: gives one command with what it carries.
    static void Visible(const Umbra::Object* object, uint32_t code = Umbra::COMMAND_INSTANCE_VISIBLE) {
        // The command passes nothing but its code, so the commander must hold the object before it
        // is issued.
        IGrDeviceUmbraGetCommander()->SetInstance(object);
        IGrDeviceUmbraCommand(code);
    }
    std::vector<uint32_t> DdiCalls() const {
        std::vector<uint32_t> calls;
        for (const GrTestDdiRow& row : m_ddi.m_rows) {
            if (row.call >= GR_TEST_DDI_BEGIN_QUERY)
                calls.push_back(row.call);
        }
        return calls;
    }

    int m_runs = 0;
    uint64_t m_fakeTexture = 0;
    CGrTestDdi m_ddi;
    CIGrScene* m_scene = nullptr;
    CIGrCamera* m_camera = nullptr;
    std::vector<GrModelTestPtr> m_models;
    std::vector<CIGrCompute*> m_computes;
};

TEST_F(GrDevOcclusionTest, TheDeviceHoldsTheKitAndThePresentStepsIt) {
    EXPECT_NE(IGrDeviceUmbraGetObbModel(), nullptr);
    EXPECT_EQ(IGrDeviceUmbraGetObbModel()->m_max, (Vec3{1, 1, 1}));
    const uint32_t frame = Umbra::Library::GetFrame();
    GrDevPresent();
    EXPECT_EQ(Umbra::Library::GetFrame(), frame + 1);
}

TEST_F(GrDevOcclusionTest, MetricSevenChoosesTheCullingFlagsAndTheGlobalOption) {
    const struct {
        uint32_t metric;
        uint32_t flags;
        uint32_t properties;
        bool option;
    } cases[] = {{0, 0, 0x81, false}, {1, 0, 0x83, false}, {2, 0, 0x83, true}, {1, 0x40, 0x81, false},
                 {2, 0x40, 0x81, true}};
    // 0x83 is the set with occlusion queries and 0x81 the set without. Flag 0x40 takes the queries
    // away for metrics 1 and 2, yet the library option follows the metric alone: metric 2 with
    // 0x40 gives 0x81 and true.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "metric " << c.metric << " flags " << c.flags);
        Metric(c.metric);
        Render(c.flags);
        const Umbra::CameraParameters& p = m_camera->m_occlusion->GetParameters();
        EXPECT_EQ(p.properties, c.properties);
        EXPECT_EQ(uint32_t(p.width), GrDevGetTargetSize().width);
        EXPECT_EQ(uint32_t(p.height), GrDevGetTargetSize().height);
        EXPECT_EQ(Umbra::Library::GetGlobalOption(Umbra::LIBRARY_OPTION_2), c.option);
    }
}

TEST_F(GrDevOcclusionTest, CulledObjectsAreNeverQueued) {
    // From the camera at z -10, the first is 30 units ahead, the second 500 units to the side and
    // the third 40 units behind.
    GrSubmodel* seen = Model({0, 0, 20});
    GrSubmodel* left = Model({-500, 0, 20});
    GrSubmodel* behind = Model({0, 0, -50});
    const uint32_t stamp = Render(0);
    EXPECT_EQ(seen->drawMark, stamp);
    EXPECT_NE(left->drawMark, stamp);
    EXPECT_NE(behind->drawMark, stamp);
    EXPECT_TRUE(GrDevSortGroupsEmpty());
    EXPECT_TRUE(IGrDeviceUmbraGetListCount(GR_UMBRA_LIST_B) == 0);
    // Collected for a re-render: the visible record only, queued again.
    Render(GR_UMBRA_FLAG_COLLECT_B);
    ASSERT_EQ(IGrDeviceUmbraGetListCount(GR_UMBRA_LIST_B), 1u);
    EXPECT_EQ(IGrDeviceUmbraGetListRecord(GR_UMBRA_LIST_B, 0), seen);
    // The cached render does not resolve visibility: it queues only what the list holds, so the
    // culled record does not get the new stamp.
    const uint32_t again = Render(GR_RENDER_CACHED_B);
    EXPECT_EQ(seen->drawMark, again);
    EXPECT_NE(left->drawMark, again);
}

// A cached visible list is re-rendered later: a model freed in between
// leaves it, and the re-render queues only the rest.
TEST_F(GrDevOcclusionTest, AFreedModelLeavesTheCachedList) {
    GrSubmodel* kept = Model({0, 0, 20});
    // Kept only for comparing addresses; after pop_back below it must not be read through.
    const GrSubmodel* freed = Model({1, 0, 20});
    Render(GR_UMBRA_FLAG_COLLECT_B);
    ASSERT_EQ(IGrDeviceUmbraGetListCount(GR_UMBRA_LIST_B), 2u);
    GrModelSetScene(m_models.back().get(), nullptr);
    m_models.pop_back();
    ASSERT_EQ(IGrDeviceUmbraGetListCount(GR_UMBRA_LIST_B), 1u);
    EXPECT_EQ(IGrDeviceUmbraGetListRecord(GR_UMBRA_LIST_B, 0), kept);
    EXPECT_NE(IGrDeviceUmbraGetListRecord(GR_UMBRA_LIST_B, 0), freed);
    const uint32_t again = Render(GR_RENDER_CACHED_B);
    EXPECT_EQ(kept->drawMark, again);
}

TEST_F(GrDevOcclusionTest, ARecordIsQueuedOncePerPassAndOnlyForTheCamerasPasses) {
    GrSubmodel* record = Model({0, 0, 20});
    // The render has already queued and stamped this record; the depth pass begun by hand below is
    // a new pass that takes it again, but only for the first of the two reports.
    Render(0);
    IGrDeviceUmbraCommand(Umbra::COMMAND_DEPTH_PASS_BEGIN);
    Visible(record->occlusion);
    Visible(record->occlusion);
    uint32_t queued = 0;
    for (uint32_t group = 0; group < GR_SORTS; ++group)
        queued += GrDevGetSortGroups()[group].Count();
    EXPECT_EQ(queued, 1u);
    GrDevEmptySortGroups();
    // The record's pass flags decide, not its culling object's mask (8): a
    // shadow camera (passes 0x2) draws the submodels of every pass.
    const struct {
        uint32_t recordPasses;
        uint32_t cameraPasses;
        bool queued;
    } cases[] = {{0xFF, 0x2, true}, {0xFF, 0x1, true}, {0x4, 0x2, false}, {0x4, 0x8, false}, {0x6, 0x2, true}};
    // A record is queued when recordPasses & cameraPasses is not zero: 0x6 & 0x2 = 0x2 queues, 0x4
    // & 0x2 = 0 does not. The row 0x4, 0x8 meets the culling object's mask but not the record's
    // flags, so it stays out.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.recordPasses << " " << c.cameraPasses);
        GrModelSetPassFlags(m_models.back().get(), c.recordPasses);
        GrCameraSetPassFlags(m_camera, c.cameraPasses);
        Render(0);
        IGrDeviceUmbraCommand(Umbra::COMMAND_DEPTH_PASS_BEGIN);
        Visible(record->occlusion);
        EXPECT_EQ(!GrDevSortGroupsEmpty(), c.queued);
        GrDevEmptySortGroups();
    }
}

void GrDevOcclusionTestRunAndAdvance(void* data) {
    ++*static_cast<int*>(data);
    // Moves the shared compute stamp on at each run, so two runs of one object do not fall under
    // the same stamp.
    IGrComputeSetStamp(GrComputeGetStamp() + 1);
}

TEST_F(GrDevOcclusionTest, AComputeObjectReportedTwiceRunsTwice) {
    CIGrCompute* compute = Compute({0, 0, 10}, {1, 1, 11}, GrDevOcclusionTestRunAndAdvance);
    Render(0);
    EXPECT_EQ(m_runs, 1);  // the kit reports it once, before the colour pass
    Visible(compute->m_occlusion);
    Visible(compute->m_occlusion);
    // Unlike records, compute objects are not filtered for repeats: two reports make two entries.
    // The colour pass runs both and drops them, so the runs go from 1 to 1 + 2 = 3.
    EXPECT_EQ(IGrDeviceUmbraGetComputeCount(), 2u);
    IGrDeviceUmbraCommand(Umbra::COMMAND_COLOR_PASS_BEGIN);
    IGrDeviceUmbraCommand(Umbra::COMMAND_COLOR_PASS_END);
    EXPECT_EQ(m_runs, 3);
    EXPECT_EQ(IGrDeviceUmbraGetComputeCount(), 0u);
}

struct GrDevOcclusionToggle {
    int runs;
    Umbra::Object* a;
    Umbra::Object* b;
    // Both results start out opposite to what the callback should see, so a callback that stored
    // nothing would fail the test.
    bool aDuring;
    bool bDuring;
};

void GrDevOcclusionTestToggle(void* data) {
    auto* t = static_cast<GrDevOcclusionToggle*>(data);
    ++t->runs;
    EXPECT_TRUE(IGrDeviceUmbraIsResolving());
    // The returned operation is the one asked for, even where it matches the current state: a is
    // already disabled here. None of these calls changes the objects yet, as the two properties
    // read below show.
    EXPECT_EQ(IGrDeviceUmbraSetEnabled(t->a, false), uint32_t(GR_UMBRA_OP_DISABLE));
    EXPECT_EQ(IGrDeviceUmbraSetEnabled(t->a, true), uint32_t(GR_UMBRA_OP_ENABLE));
    EXPECT_EQ(IGrDeviceUmbraSetEnabled(t->b, false), uint32_t(GR_UMBRA_OP_DISABLE));
    IGrDeviceUmbraSetBounds(t->b, nullptr, {0, 0, 0}, {3, 3, 3});
    t->aDuring = t->a->GetProperty(Umbra::OBJECT_PROPERTY_ENABLED);
    t->bDuring = t->b->GetProperty(Umbra::OBJECT_PROPERTY_ENABLED);
}

TEST_F(GrDevOcclusionTest, ChangesDuringAResolveApplyAfterItInOrder) {
    Umbra::Object* a = Model({0, 0, 20})->occlusion;
    Umbra::Object* b = Model({0, 0, 30})->occlusion;
    // Outside a resolve the change takes effect at once, so the callback finds a disabled.
    a->SetProperty(Umbra::OBJECT_PROPERTY_ENABLED, false);
    GrDevOcclusionToggle toggle = {0, a, b, true, false};
    CIGrCompute* compute = GrComputeCreate(GrDevOcclusionTestToggle, &toggle, 0);
    m_computes.push_back(compute);
    GrComputeSetScene(compute, m_scene);
    GrComputeSetBoundsBox(compute, {0, 0, 10}, {1, 1, 11});
    Render(0);
    ASSERT_EQ(toggle.runs, 1);
    EXPECT_FALSE(toggle.aDuring);
    EXPECT_TRUE(toggle.bDuring);
    EXPECT_FALSE(IGrDeviceUmbraIsResolving());
    // Applied in the order asked: a was disabled and then enabled, so it ends enabled, while b
    // ends disabled. The bounds from 0 to 3 give a scale of 3, and the null scene leaves b without
    // a cell.
    EXPECT_TRUE(a->GetProperty(Umbra::OBJECT_PROPERTY_ENABLED));
    EXPECT_FALSE(b->GetProperty(Umbra::OBJECT_PROPERTY_ENABLED));
    EXPECT_EQ(b->GetObjectToCellMatrix().m[0][0], 3.0f);
    EXPECT_EQ(b->GetCell(), nullptr);
}

struct GrDevOcclusionMover {
    CIGrCompute* self;
    CIGrCompute* unplaced;
    int runs;
};

// Moves its own bounds, and another compute's that has no occlusion object.
void GrDevOcclusionTestMove(void* data) {
    auto* m = static_cast<GrDevOcclusionMover*>(data);
    ++m->runs;
    GrComputeSetBoundsBox(m->self, {0, 0, 10}, {4, 4, 14});
    GrComputeSetBoundsBox(m->unplaced, {0, 0, 10}, {2, 2, 12});
}

// A compute that moves its bounds while the kit resolves (a model's animate
// step does) is placed once the resolve ends; no object is made during it.
TEST_F(GrDevOcclusionTest, AComputeMovedDuringAResolveIsPlacedAfterIt) {
    // The callback's data must exist before the compute that uses it, so self starts null and is
    // filled in before the render.
    GrDevOcclusionMover mover = {nullptr, GrComputeCreate(GrSceneTestCount, &m_runs, 0), 0};
    m_computes.push_back(mover.unplaced);
    mover.self = GrComputeCreate(GrDevOcclusionTestMove, &mover, 0);
    m_computes.push_back(mover.self);
    GrComputeSetScene(mover.self, m_scene);
    GrComputeSetBoundsBox(mover.self, {0, 0, 10}, {1, 1, 11});
    Render(0);
    ASSERT_EQ(mover.runs, 1);
    EXPECT_EQ(mover.self->m_occlusion->GetObjectToCellMatrix().m[0][0], 4.0f);
    // The move of self was held back and then applied: its box is 4 wide. The other compute had no
    // object to move, and its request made none even after the resolve; it takes a new call
    // outside one.
    EXPECT_EQ(mover.unplaced->m_occlusion, nullptr);
    GrComputeSetBoundsBox(mover.unplaced, {0, 0, 10}, {2, 2, 12});
    ASSERT_NE(mover.unplaced->m_occlusion, nullptr);
    EXPECT_EQ(mover.unplaced->m_occlusion->GetObjectToCellMatrix().m[0][0], 2.0f);
}

TEST_F(GrDevOcclusionTest, BoundsScaleEachAxisByAtLeastOne) {
    Umbra::Object object(IGrDeviceUmbraGetObbModel());
    const struct {
        Vec3 min;
        Vec3 max;
        Vec3 scale;
    } cases[] = {{{0, 0, 0}, {2, 3, 4}, {2, 3, 4}},
                 {{1, 1, 1}, {1.5f, 1, 9}, {1, 1, 8}},
                 {{-4, 2, 0}, {-3.5f, 2.25f, 0}, {1, 1, 1}}};
    // Each scale is the larger of the box's size and 1: in the second case the sizes 0.5, 0 and 8
    // give 1, 1 and 8. The translation stays at min, so a thin box grows only towards the positive
    // axes.
    for (const auto& c : cases) {
        IGrDeviceUmbraSetBounds(&object, m_scene, c.min, c.max);
        const Matrix& m = object.GetObjectToCellMatrix();
        EXPECT_EQ((Vec3{m.m[0][0], m.m[1][1], m.m[2][2]}), c.scale);
        EXPECT_EQ((Vec3{m.m[3][0], m.m[3][1], m.m[3][2]}), c.min);
        EXPECT_NE(object.GetCell(), nullptr);
    }
    // The scene outlives this local object, so the object leaves its cell before it is destroyed.
    object.SetCell(nullptr);
}

TEST_F(GrDevOcclusionTest, AWaitingQueryRunsComputeObjectsBeforeItWaits) {
    CIGrCompute* compute = Compute({0, 0, 500}, {1, 1, 501});  // out of view
    Render(0);
    Umbra::Commander* kit = IGrDeviceUmbraGetCommander();
    const float vertices[9] = {};
    const uint32_t indices[3] = {0, 1, 2};
    kit->SetQuery({3, true, vertices, 3, indices, 1});
    // The first poll answers not ready, the second ready with 42 pixels. Between them the device
    // runs the queued compute object instead of waiting, which is the one run counted below.
    m_ddi.m_answers = {{false, 0}, {true, 42}};
    Visible(compute->m_occlusion);
    IGrDeviceUmbraCommand(Umbra::COMMAND_QUERY_BEGIN);
    IGrDeviceUmbraCommand(Umbra::COMMAND_QUERY_DRAW_TEST_DEPTH);
    IGrDeviceUmbraCommand(Umbra::COMMAND_QUERY_END);
    IGrDeviceUmbraCommand(Umbra::COMMAND_QUERY_RESULT);
    EXPECT_EQ(m_runs, 1);
    EXPECT_TRUE(kit->IsQueryReady());
    EXPECT_EQ(kit->GetQueryPixels(), 42u);
    // Nothing left to run: the second result waits.
    IGrDeviceUmbraCommand(Umbra::COMMAND_QUERY_RESULT);
    IGrDeviceUmbraCommand(Umbra::COMMAND_QUERY_BATCH_END);
    // Two polls belong to the first result and two to the second. With no compute object left to
    // run, the second result polls once with a 0 byte, without waiting, and then once with 1,
    // which waits.
    EXPECT_EQ(DdiCalls(), (std::vector<uint32_t>{GR_TEST_DDI_BEGIN_QUERY, GR_TEST_DDI_TRIANGLES, GR_TEST_DDI_END_QUERY,
                                                 GR_TEST_DDI_QUERY_POLL, GR_TEST_DDI_QUERY_POLL, GR_TEST_DDI_QUERY_POLL,
                                                 GR_TEST_DDI_QUERY_POLL}));
    EXPECT_EQ(m_ddi.m_rows.back().bytes, std::vector<uint8_t>{1});
    EXPECT_EQ(m_ddi.m_rows[m_ddi.m_rows.size() - 2].bytes, std::vector<uint8_t>{0});
    // Without waiting, one poll and the answer as it is.
    m_ddi.m_rows.clear();
    kit->SetQuery({3, false, vertices, 3, indices, 1});
    IGrDeviceUmbraCommand(Umbra::COMMAND_QUERY_RESULT);
    EXPECT_EQ(DdiCalls(), (std::vector<uint32_t>{GR_TEST_DDI_QUERY_POLL}));
    EXPECT_FALSE(kit->IsQueryReady());
}

TEST_F(GrDevOcclusionTest, WithoutAnImmediateInterfaceAQueryAnswersVisible) {
    m_driver.m_ddi = nullptr;
    Render(0);
    Umbra::Commander* kit = IGrDeviceUmbraGetCommander();
    kit->SetQuery({0, true, nullptr, 0, nullptr, 0});
    // Sets the opposite answer first, so the visible one checked below must come from the command.
    // Counting as visible keeps an object drawn when it cannot be tested.
    kit->SetQueryResult(false, 0);
    IGrDeviceUmbraCommand(Umbra::COMMAND_QUERY_RESULT);
    EXPECT_TRUE(kit->IsQueryReady());
    EXPECT_EQ(kit->GetQueryPixels(), GR_DDI_QUERY_VISIBLE_PIXELS);
}

TEST_F(GrDevOcclusionTest, DebugLinesAreKeptWithTheirMatricesAndDrawnOnRequest) {
    Metric(1);
    // This render empties the earlier lines and leaves its flag set, so the line given by hand
    // below is kept.
    Render(GR_UMBRA_FLAG_DEBUG_LINES);
    Umbra::Commander* kit = IGrDeviceUmbraGetCommander();
    Matrix view = {};
    Matrix projection = {};
    view.m[0][0] = 2;
    projection.m[0][0] = 3;
    kit->SetMatrices(view, projection);
    IGrDeviceUmbraCommand(Umbra::COMMAND_MATRICES_CHANGED);
    EXPECT_EQ(m_ddi.m_transform.m[0][0], 6.0f);
    kit->SetLine({{0, 0, 0}, {1, 2, 3}, {1, 0.5f, 0, 1}});
    IGrDeviceUmbraCommand(Umbra::COMMAND_DRAW_LINE_3D);
    ASSERT_EQ(IGrDeviceUmbraGetLineCount(), 1u);
    EXPECT_EQ(IGrDeviceUmbraGetLineVertices()[1].position, (Vec3{1, 2, 3}));
    // Packed as alpha, red, green, blue: 1 gives FF and 0.5 gives 80 (127.5 rounded up).
    EXPECT_EQ(IGrDeviceUmbraGetLineVertices()[0].colour, 0xFFFF8000u);
    m_ddi.m_rows.clear();
    // Cleared so that the 6 (2 * 3) checked below can only come from the matrices stored with the
    // line.
    m_ddi.m_transform = {};
    Render(GR_RENDER_OCCLUSION_LINES);
    EXPECT_EQ(DdiCalls(), (std::vector<uint32_t>{GR_TEST_DDI_TRANSFORM, GR_TEST_DDI_LINES}));
    EXPECT_EQ(m_ddi.m_transform.m[0][0], 6.0f);
    // Metric 0 draws none; lines are not kept without the flag.
    Metric(0);
    m_ddi.m_rows.clear();
    Render(GR_RENDER_OCCLUSION_LINES);
    EXPECT_TRUE(DdiCalls().empty());
    // The last render had no GR_UMBRA_FLAG_DEBUG_LINES, so it did not empty the list, and this
    // command does not add to it: the count stays 1.
    IGrDeviceUmbraCommand(Umbra::COMMAND_DRAW_LINE_3D);
    EXPECT_EQ(IGrDeviceUmbraGetLineCount(), 1u);
}

TEST_F(GrDevOcclusionTest, AMirroredPassCollectsMirrorObjectsInListA) {
    GrSubmodel* record = Model({0, 0, 20});
    GrModelSetPassFlags(m_models.back().get(), 1);
    Render(GR_UMBRA_FLAG_MIRROR);
    ASSERT_NE(record->mirrorOcclusion, nullptr);
    Visible(record->mirrorOcclusion);
    ASSERT_EQ(IGrDeviceUmbraGetListCount(GR_UMBRA_LIST_A), 1u);
    EXPECT_EQ(IGrDeviceUmbraGetListRecord(GR_UMBRA_LIST_A, 0), record);
    // The mirror object leads to the ordinary record, which is collected but not queued; the
    // cached render that follows queues it.
    EXPECT_TRUE(GrDevSortGroupsEmpty());
    const uint32_t stamp = Render(GR_RENDER_CACHED_A);
    EXPECT_EQ(record->drawMark, stamp);
    // A mirrored pass clips with its own plane, then puts the device's back.
    Render(GR_UMBRA_FLAG_MIRROR);
    m_driver.ClearRecords();
    IGrDeviceUmbraCommand(Umbra::COMMAND_RENDER_PASS);
    std::vector<GrCmdSetClipPlanes> planes;
    for (const GrTestRecord& r : m_driver.Records()) {
        if (r.type == GR_CMD_SET_CLIP_PLANES)
            planes.push_back(r.As<GrCmdSetClipPlanes>());
    }
    ASSERT_EQ(planes.size(), 2u);
    EXPECT_EQ(planes[0].count, 1u);
    EXPECT_EQ(planes[0].planes[0][2], -1.0f);
    EXPECT_EQ(planes[0].planes[0][3], 4.0f);
    EXPECT_EQ(planes[1].count, 0u);
}

TEST_F(GrDevOcclusionTest, ACheckedReportSkipsTheSpecialShaderKey) {
    GrSubmodel* record = Model({0, 0, 20});
    GrSubmodelSetShaderKey(record->renderData, GR_MODEL_SPECIAL_SHADER_KEY);
    Render(0);
    IGrDeviceUmbraCommand(Umbra::COMMAND_DEPTH_PASS_BEGIN);
    Visible(record->occlusion, Umbra::COMMAND_INSTANCE_VISIBLE_CHECKED);
    EXPECT_TRUE(GrDevSortGroupsEmpty());
    // The skipped report has not stamped the record; otherwise this plain one would be passed over
    // as a repeat in the same pass.
    Visible(record->occlusion);
    EXPECT_FALSE(GrDevSortGroupsEmpty());
    GrDevEmptySortGroups();
}

}  // namespace
