/*
 * Queues single-submodel models into sort lists and checks which lists receive them, what the
 * frame counters record and how bounds reach the submodels. The fixture builds each model on a
 * dynamic set that has counts but no vertices, then Queue runs one queueing and reports the lists
 * found to hold the submodel. The bounds tests drive the two-step update: the start computes world
 * bounds into the model's data, and the sync copies them to the submodels and computes what moved
 * in between. Counters run on through a frame, so tests compare them with a value read beforehand.
 */
#include "Engine/Gr/GrModelQueue.h"

#include "Engine/Gr/Dev/GrDevOcclusion.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrDyn.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrModelInt.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrMaterialTestUtil.h"
#include "Engine/Gr/GrModelTestUtil.h"
#include "Engine/Gr/Model/Windows/GrSubmodelWin.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A set that only reports its counts.
class CGrModelQueueTestSet final : public CIGrDynaset {
public:
    CGrModelQueueTestSet(uint32_t vertices, uint32_t indices, uint16_t type = GR_DYNASET_TYPE_GENERIC)
        : CIGrDynaset(0, type), m_vertices(vertices), m_indices(indices) {}
    uint32_t GetFvf() const override { return 0x2; }
    bool IsWorldSpace(uint32_t) const override { return false; }
    void Fill(const GrDynasetFillArgs&) override {}
    uint32_t GetIndexCount() const override { return m_indices; }
    uint32_t GetVertexCount() const override { return m_vertices; }

private:
    uint32_t m_vertices;
    uint32_t m_indices;
};

// Owns the models made by Make and one ready material they share. A submodel without a ready
// material would not be queued, so SetUp insists on readiness.
class GrModelQueueTest : public GrModelTestDevice {
protected:
    void SetUp() override {
        GrModelTestDevice::SetUp();
        // The view runs along z: a model at z 40 is seen, one at z -50 lies behind the eye.
        m_frustum = LookAlongZ();
        // A pack without textures is ready at once.
        GrMatTestHeader header;
        header.texCount = 0;
        header.texArrayRange = 0;
        const std::vector<uint8_t> pack = GrMatTestPack(header);
        m_ready = GrMaterialCreateFromData(uint32_t(pack.size()), pack.data(), 0, nullptr, 0, 0);
        ASSERT_TRUE(GrMaterialIsReady(m_ready));
    }
    void TearDown() override {
        // Models go before the material they were made with, and both before the base TearDown,
        // which flushes the waiting frees while the device still exists.
        for (CIGrModel* model : m_models)
            GrModelRelease(model);
        GrMaterialRelease(m_ready);
        GrModelTestDevice::TearDown();
    }
    // One submodel on a dynamic set, at the origin, of the sort order.
    CIGrModel* Make(uint32_t vertices, uint32_t indices, uint32_t sortOrder = 1) {
        // The model holds the only reference.
        CIGrDynaset* set = new (MEM_ARENA_DEFAULT) CGrModelQueueTestSet(vertices, indices);
        // Creation takes an array of geometry pointers, so the set needs a variable of the base
        // pointer type whose address can stand for an array of one.
        CIGrGeometry* geometry = set;
        CIGrModel* model = GrModelCreate(1, &geometry, &m_ready, 1, nullptr, nullptr);
        m_models.push_back(model);
        GrSubmodelSetSortOrder(model->m_submodel[0].renderData, sortOrder);
        return model;
    }
    void MoveTo(CIGrModel* model, const Vec3& position) {
        Transform m;
        MathTransformTranslation(&m, position);
        GrModelSetTransforms(model, 1, &m);
    }
    // The lists that hold the model's first submodel after one queueing.
    std::vector<uint32_t> Queue(CIGrModel* model, uint32_t flags) {
        // Fresh lists for each call, so nothing from an earlier queueing is found again.
        GrSortList lists[GR_SORTS];
        GrModelQueueRender(model, 0, m_frustum, 7, 0, flags, lists);
        std::vector<uint32_t> holding;
        for (uint32_t list = 0; list < GR_SORTS; ++list) {
            for (uint32_t i = 0; i < lists[list].Count(); ++i) {
                // Compared by address and over all lists, because one submodel may land in two of
                // them: sort order 10 gives 11 and 12.
                if (lists[list][i] == &model->m_submodel[0])
                    holding.push_back(list);
            }
        }
        return holding;
    }
    static uint32_t Counter(uint32_t counter) { return GrPerfGetCounter(counter, GR_PERIOD_RUNNING_FRAME); }

    CIGrFrustum* m_frustum = nullptr;
    CIGrMaterial* m_ready = nullptr;
    std::vector<CIGrModel*> m_models;
};

TEST_F(GrModelQueueTest, FlagsAndSortOrdersChooseTheLists) {
    struct Case {
        uint32_t sortOrder;
        uint32_t flags;
        uint64_t shaderKey;
        std::vector<uint32_t> lists;
    };
    // With no flags, sort order 1 goes to list 1, while 10 goes to both 11 and 12 and not to 10.
    // The special shader key sends order 4 to list 12 but leaves 13 in 13. A reduced queueing
    // keeps order 4 and drops 3, 6 and 14, and it drops 4 too once that has the special key.
    const Case cases[] = {
        {1, 0, 0, {1}},
        {3, GR_QUEUE_OPAQUE_ONLY, 0, {}},
        {2, GR_QUEUE_OPAQUE_ONLY, 0, {2}},
        {3, GR_QUEUE_REDUCED, 0, {}},
        {4, GR_QUEUE_REDUCED, 0, {4}},
        {6, GR_QUEUE_REDUCED, 0, {}},
        {14, GR_QUEUE_REDUCED, 0, {}},
        {10, 0, 0, {11, 12}},
        {4, 0, GR_MODEL_SPECIAL_SHADER_KEY, {12}},
        {13, 0, GR_MODEL_SPECIAL_SHADER_KEY, {13}},
        {4, GR_QUEUE_REDUCED, GR_MODEL_SPECIAL_SHADER_KEY, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sortOrder);
        SCOPED_TRACE(c.flags);
        // Three vertices without indices make one triangle, the least that is queued at all, so an
        // empty result comes from the flags and not from the counts.
        CIGrModel* model = Make(3, 0, c.sortOrder);
        GrSubmodelSetShaderKey(model->m_submodel[0].renderData, c.shaderKey);
        EXPECT_EQ(Queue(model, c.flags), c.lists);
    }
}

TEST_F(GrModelQueueTest, PassAndLightFlagsFilter) {
    CIGrModel* model = Make(3, 0);
    GrSubmodel& submodel = model->m_submodel[0];
    // Clears bits 0x2 and 0x4, which a new submodel has set, so that a queueing with 0x02 finds
    // neither.
    submodel.flags &= ~0x6u;
    EXPECT_TRUE(Queue(model, 0x02).empty());
    submodel.flags |= 0x2;
    // Bit 0x4 is still clear here, yet a queueing with 0x04 accepts the submodel because 0x2 is
    // set.
    EXPECT_EQ(Queue(model, 0x04), std::vector<uint32_t>{1});
    // This material flag stays set for the rest of the test. It drops the submodel only from the
    // queueing with 0x10; the one with no flags below still takes it.
    GrSubmodelSetMaterialFlags(submodel.renderData, GR_MODEL_MATERIAL_PASS_SKIP);
    EXPECT_TRUE(Queue(model, 0x10).empty());
    // The first light flag alone changes nothing; it takes effect when the queueing asks for
    // submodels without it.
    submodel.flags |= 1u << GrSubmodel::LIGHT_FLAG_SHIFT;
    EXPECT_EQ(Queue(model, 0).size(), 1u);
    EXPECT_TRUE(Queue(model, GR_QUEUE_NO_LIGHT_FLAG_0).empty());
}

TEST_F(GrModelQueueTest, AQueuedSubmodelCountsAndRecordsTheView) {
    CIGrModel* model = Make(9, 6);
    IGrModelSetGroup(model, 3);
    // The group counters lie in a row from their base, so group 3 is found at base + 3.
    const uint32_t before[] = {Counter(GR_COUNTER_SUBMODELS_QUEUED), Counter(GR_COUNTER_GROUP_SUBMODELS + 3),
                               Counter(GR_COUNTER_TRIANGLES), Counter(GR_COUNTER_GROUP_TRIANGLES + 3),
                               Counter(GR_COUNTER_VERTICES), Counter(GR_COUNTER_MODEL_TRANSFORMS)};
    ASSERT_EQ(Queue(model, 0).size(), 1u);
    EXPECT_EQ(Counter(GR_COUNTER_SUBMODELS_QUEUED) - before[0], 1u);
    EXPECT_EQ(Counter(GR_COUNTER_GROUP_SUBMODELS + 3) - before[1], 1u);
    // Indices decide when there are any: 6 / 3 = 2 triangles, not 9 / 3 = 3. The vertex counter
    // still grows by all 9.
    EXPECT_EQ(Counter(GR_COUNTER_TRIANGLES) - before[2], 2u);
    EXPECT_EQ(Counter(GR_COUNTER_GROUP_TRIANGLES + 3) - before[3], 2u);
    EXPECT_EQ(Counter(GR_COUNTER_VERTICES) - before[4], 9u);
    EXPECT_EQ(Counter(GR_COUNTER_MODEL_TRANSFORMS) - before[5], GrModelGetBlob(model)->counts.transformCount);
    EXPECT_EQ(model->m_submodel[0].viewId, m_frustum->DdiId());
    // Queue passes 7 as this value, and the submodel keeps it beside the id of the view that
    // queued it.
    EXPECT_EQ(model->m_submodel[0].queueValue, 7u);
}

TEST_F(GrModelQueueTest, ADisabledOrUnreadySubmodelCountsNothing) {
    CIGrModel* model = Make(3, 0);
    // Only the enabled bit is cleared; the pass bits stay set, so the refusal is due to this bit
    // alone.
    model->m_submodel[0].flags &= ~uint32_t(GrSubmodel::ENABLED);
    const uint32_t before = Counter(GR_COUNTER_SUBMODELS_QUEUED);
    EXPECT_TRUE(Queue(model, 0).empty());
    EXPECT_EQ(Counter(GR_COUNTER_SUBMODELS_QUEUED), before);
}

TEST_F(GrModelQueueTest, DrawlessSetsAreNotQueued) {
    struct Case {
        uint32_t vertices;
        uint32_t indices;
        uint32_t triangles;
    };
    // Whole triangles are counted, from the indices if the set has some and otherwise from the
    // vertices. 9 vertices give 3 and 2 give none. With 4 vertices and 2 indices the answer is 0,
    // although 4 vertices alone would give 1.
    const Case cases[] = {{9, 0, 3}, {2, 0, 0}, {4, 2, 0}, {4, 6, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vertices);
        CIGrModel* model = Make(c.vertices, c.indices);
        const uint32_t before = Counter(GR_COUNTER_TRIANGLES);
        EXPECT_EQ(Queue(model, 0).size(), c.triangles ? 1u : 0u);
        EXPECT_EQ(Counter(GR_COUNTER_TRIANGLES) - before, c.triangles);
    }
}

TEST_F(GrModelQueueTest, IndicesWithoutVerticesAreAnErrorAndNotQueued) {
    CIGrModel* model = Make(0, 6);
    // Both catchers must be in place before the queueing, which reports the same mistake twice: as
    // an assertion and as an error line.
    CLogCatcher log;
    CAssertCatcher asserts;
    EXPECT_TRUE(Queue(model, 0).empty());
    EXPECT_TRUE(asserts.Saw("QueueRender: model has zero vertex count with non-zero index count."));
    bool logged = false;
    for (const std::u16string& line : log.Texts(LOG_SEVERITY_ERROR))
        logged |= line.find(u"has zero vertex count with non-zero index count. Submodel 0: DYNASET GENERIC") !=
                  std::u16string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(GrModelQueueTest, AFrustumLengthOutsideTheRangeSkipsTheSubmodel) {
    CIGrModel* model = Make(3, 0);
    // Both ends of the range are themselves refused: a far plane equal to the near plane, and one
    // exactly the maximum beyond it.
    for (const float length : {0.0f, GR_MODEL_MAX_FRUSTUM_LENGTH}) {
        m_frustum->m_depth.farDepth = m_frustum->m_depth.nearDepth + length;
        // Made anew for each length, so each queueing must log exactly one error of its own.
        CLogCatcher log;
        EXPECT_TRUE(Queue(model, 0).empty());
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    }
}

TEST_F(GrModelQueueTest, CullingAndFarPlaneDepth) {
    CIGrModel* model = Make(3, 0);
    MoveTo(model, {0, 0, -50});  // behind the eye
    EXPECT_TRUE(Queue(model, 0).empty());
    // The flag lets through the model that was just culled and gives it depth 0. In front of the
    // eye, the depth lies strictly between 0 and 1.
    ASSERT_EQ(Queue(model, GR_QUEUE_FAR_PLANE_DEPTH).size(), 1u);
    EXPECT_EQ(model->m_submodel[0].depth, 0.0f);
    MoveTo(model, {0, 0, 40});
    ASSERT_EQ(Queue(model, GR_QUEUE_FAR_PLANE_DEPTH).size(), 1u);
    EXPECT_GT(model->m_submodel[0].depth, 0.0f);
    EXPECT_LT(model->m_submodel[0].depth, 1.0f);
}

TEST_F(GrModelQueueTest, InstancesMultiplyTheCounts) {
    CIGrModel* model = Make(6, 0);
    Transform instances[4];
    for (Transform& m : instances)
        MathTransformIdentity(&m);
    GrModelSetInstances(model, 4, instances, nullptr);
    const uint32_t triangles = Counter(GR_COUNTER_TRIANGLES);
    const uint32_t vertices = Counter(GR_COUNTER_VERTICES);
    ASSERT_EQ(Queue(model, 0).size(), 1u);
    // 6 vertices are 2 triangles, and 4 instances make that 8 triangles and 24 vertices.
    EXPECT_EQ(Counter(GR_COUNTER_TRIANGLES) - triangles, 8u);
    EXPECT_EQ(Counter(GR_COUNTER_VERTICES) - vertices, 24u);
}

TEST_F(GrModelQueueTest, TheDriverQueuesByOwnerId) {
    CIGrModel* model = Make(3, 0, 5);
    GrSortList lists[GR_SORTS];
    // The call gets only the submodel, so the sort order and the model's data have to be reached
    // from there.
    GrModelDdiQueueRender(&model->m_submodel[0], m_frustum, 0, 0, 0, lists);
    ASSERT_EQ(lists[5].Count(), 1u);
    EXPECT_EQ(lists[5][0], &model->m_submodel[0]);
}

TEST_F(GrModelQueueTest, TheMaskChoosesTheSubmodelsAndTheModelsFrustumStandsIn) {
    CIGrModel* model = Make(3, 0);
    model->m_frustum = m_frustum;
    GrSortList lists[GR_SORTS];
    // No frustum is passed, so the one stored in the model is used. The mask bit is not among a
    // new submodel's flags, so nothing is queued and the same lists can serve the next call.
    GrModelQueueRenderSubmodels(model, nullptr, 0, 0, 0, 0x40000000, lists);
    EXPECT_EQ(lists[1].Count(), 0u);
    GrModelQueueRenderSubmodels(model, nullptr, 0, 0, 0, GrSubmodel::ENABLED, lists);
    EXPECT_EQ(lists[1].Count(), 1u);
    // The frustum was stored without taking a reference, so the pointer is cleared before the
    // model is released.
    model->m_frustum = nullptr;
}

// Handed to the compute hook as its data: the model to move and how often the hook ran.
struct GrModelQueueTestMover {
    CIGrModel* model;
    int calls;
};

void GrModelQueueTestMove(void* data) {
    auto* mover = static_cast<GrModelQueueTestMover*>(data);
    ++mover->calls;
    Transform m;
    MathTransformTranslation(&m, {0, 5, 0});
    GrModelSetTransforms(mover->model, 1, &m);
}

// The compute hook may move models: their bounds are applied before the
// submodel is queued.
TEST_F(GrModelQueueTest, TheComputeHookRunsAndItsMovesAreApplied) {
    CIGrModel* model = Make(3, 0);
    CIGrModel* moved = Make(3, 0);
    // New models start dirty. This round settles both, so the only bounds pending at the queueing
    // are those of the hook's move.
    GrModelBoundsCalcStartUpdate();
    GrModelBoundsCalcSync();
    GrModelQueueTestMover mover = {moved, 0};
    CIGrCompute* compute = GrComputeCreate(GrModelQueueTestMove, &mover, 0);
    GrComputeAdvanceStamp();
    model->m_compute = compute;
    EXPECT_EQ(Queue(model, 0).size(), 1u);
    // The model borrowed the compute object without a reference of its own, so it lets go before
    // the last one is dropped.
    model->m_compute = nullptr;
    compute->DecRef();
    EXPECT_EQ(mover.calls, 1);
    // The moved model is not the one queued, and the test calls no sync itself: the queueing has
    // to apply the new bounds.
    EXPECT_EQ(moved->m_submodel[0].bound.m_centre, (Vec3{0, 5, 0}));
}

// ---- Bounds update ----

Vec3 GrModelQueueTestCentre(CIGrModel* model) {
    // Reads the world bound in the model's data, which the start writes, and not the submodel's
    // bound, which the sync writes. Sets in this file have a box without extent at the origin
    // unless a test gives them one, so the centre equals the model's translation.
    const GrVectorBox& box = *GrModelBlobWorldBound(*GrModelGetBlob(model));
    return {box.centre.x, box.centre.y, box.centre.z};
}

// A model of the start's snapshot that moves again before the sync is
// computed once more, not left with the bounds of the start.
TEST_F(GrModelQueueTest, AModelMovedAgainAfterTheStartGetsItsNewBounds) {
    CIGrModel* model = Make(3, 0);
    // Clears the dirtiness of creation, so the next start takes the model for its move to x 1 and
    // nothing else.
    GrModelBoundsCalcStartUpdate();
    GrModelBoundsCalcSync();
    MoveTo(model, {1, 0, 0});
    GrModelBoundsCalcStartUpdate();
    MoveTo(model, {0, 3, 0});
    GrModelBoundsCalcSync();
    EXPECT_EQ(GrModelQueueTestCentre(model), (Vec3{0, 3, 0}));
    EXPECT_EQ(model->m_submodel[0].bound.m_centre, (Vec3{0, 3, 0}));
    EXPECT_EQ(GrModelGetDirtyCount(), 0u);
    // Nothing is left over for the next update.
    GrModelBoundsCalcStartUpdate();
    GrModelBoundsCalcSync();
    EXPECT_EQ(model->m_submodel[0].bound.m_centre, (Vec3{0, 3, 0}));
}

TEST_F(GrModelQueueTest, TheSyncAppliesTheStartAndComputesLateModels) {
    CIGrModel* early = Make(3, 0);
    CIGrModel* late = Make(3, 0);
    GrModelBoundsCalcStartUpdate();
    GrModelBoundsCalcSync();
    MoveTo(early, {1, 0, 0});
    GrModelBoundsCalcStartUpdate();
    // The start alone has already brought the new centre into the model's data.
    EXPECT_EQ(GrModelQueueTestCentre(early), (Vec3{1, 0, 0}));
    MoveTo(late, {0, 2, 0});
    // Moved after the start, so its data keep the old centre until the sync computes it.
    EXPECT_EQ(GrModelQueueTestCentre(late), (Vec3{0, 0, 0}));
    GrModelBoundsCalcSync();
    EXPECT_EQ(GrModelQueueTestCentre(late), (Vec3{0, 2, 0}));
    EXPECT_EQ(early->m_submodel[0].bound.m_centre, (Vec3{1, 0, 0}));
    EXPECT_EQ(late->m_submodel[0].bound.m_centre, (Vec3{0, 2, 0}));
    EXPECT_EQ(late->m_submodel[0].bound.m_stored, 1u);
    EXPECT_EQ(GrModelGetDirtyCount(), 0u);
    EXPECT_FALSE(GrModelIsDirty(early));
    EXPECT_FALSE(GrModelIsDirty(late));
}

// Changed submodels move their occlusion objects; the mirror object sees
// the box reflected in z = 0 and is enabled while the box reaches below it.
TEST_F(GrModelQueueTest, TheSyncMovesTheOcclusionObjectsOfChangedSubmodels) {
    CIGrModel* model = Make(3, 0);
    GrSubmodel& submodel = model->m_submodel[0];
    GrDynasetSetBoundsMinMax(submodel.pointer.dynaset, {-1, -1, -1, 0}, {1, 1, 1, 0}, false);
    // A new model has no mirror object, so the test supplies one.
    submodel.mirrorOcclusion = new Umbra::Object(IGrDeviceUmbraGetObbModel());
    MoveTo(model, {10, 0, -5});
    GrModelBoundsCalcStartUpdate();
    GrModelBoundsCalcSync();
    const Matrix& box = submodel.occlusion->GetObjectToCellMatrix();
    // The matrix places the box by its lowest corner: x is 10 - 1 = 9 and z is -5 - 1 = -6.
    // Reflected in z = 0, the box from -6 to -4 runs from 4 to 6, so the mirror object's z is 4.
    EXPECT_EQ(box.m[3][0], 9.0f);
    EXPECT_EQ(box.m[3][2], -6.0f);
    const Matrix& mirror = submodel.mirrorOcclusion->GetObjectToCellMatrix();
    EXPECT_EQ(mirror.m[3][0], 9.0f);
    EXPECT_EQ(mirror.m[3][2], 4.0f);
    EXPECT_TRUE(submodel.mirrorOcclusion->GetProperty(Umbra::OBJECT_PROPERTY_ENABLED));
    // At z 5 the box runs from 4 to 6 and no longer reaches below zero.
    MoveTo(model, {10, 0, 5});
    GrModelUpdateBounds(model);
    EXPECT_FALSE(submodel.mirrorOcclusion->GetProperty(Umbra::OBJECT_PROPERTY_ENABLED));
    // Unchanged bounds leave the objects where they are.
    submodel.occlusion->SetObjectToCellMatrix({});
    GrModelInvalidateBounds(model);
    GrModelUpdateBounds(model);
    EXPECT_EQ(submodel.occlusion->GetObjectToCellMatrix().m[3][0], 0.0f);
    // The test made this object, so it releases it and leaves the model without a pointer to it.
    IGrDeviceUmbraReleaseObject(submodel.mirrorOcclusion);
    submodel.mirrorOcclusion = nullptr;
}

TEST_F(GrModelQueueTest, TransformedBoundsComputeADirtyModel) {
    CIGrModel* model = Make(3, 0);
    MoveTo(model, {0, 0, 3});
    Vec3 min, max;
    // No update is called before: asking for the bounds computes them and clears the dirty state.
    GrModelGetWorldBounds(model, &min, &max);
    EXPECT_EQ(min.z, max.z);
    EXPECT_EQ(min.z, 3.0f);
    EXPECT_FALSE(GrModelIsDirty(model));
}

TEST_F(GrModelQueueTest, ModelListsShareTheUnion) {
    CIGrModel* a = Make(3, 0);
    CIGrModel* b = Make(3, 0);
    GrDynasetSetBoundsMinMax(a->m_submodel[0].pointer.dynaset, {-1, -1, -1, 0}, {1, 1, 1, 0}, false);
    GrDynasetSetBoundsMinMax(b->m_submodel[0].pointer.dynaset, {-1, -1, -1, 0}, {1, 1, 1, 0}, false);
    MoveTo(b, {4, 0, 0});
    CIGrModel* models[] = {a, b};
    // In x the boxes span -1 to 1 and 3 to 5, so the union runs from -1 to 5: centre 2, extent 3.
    // In y and z the extent stays 1.
    const GrVectorBox box = GrModelsGetBox(2, models);
    EXPECT_EQ(box.centre.x, 2.0f);
    EXPECT_EQ(box.extent.x, 3.0f);
    float radius = 0;
    Vec3 centre;
    GrModelsGetSphere(2, models, &centre, &radius);
    // The sphere reaches the corners of the union: 3 * 3 + 1 + 1 = 11. The distance from its
    // centre is then the radius itself.
    EXPECT_FLOAT_EQ(radius, std::sqrt(11.0f));
    float distance = 0;
    GrModelsGetDistance(2, models, {2, 0, 0}, &distance);
    EXPECT_FLOAT_EQ(distance, radius);
    float zRange[2];
    // The axis through (2, 3) lies 3 from the centre (2, 0), which is added to the sphere's
    // radius. The height range is the sphere's, from its centre at z 0.
    GrModelsGetCylinderAround(2, models, 2, 3, &radius, zRange);
    EXPECT_FLOAT_EQ(radius, 3 + std::sqrt(11.0f));
    EXPECT_FLOAT_EQ(zRange[0], -std::sqrt(11.0f));
}

TEST_F(GrModelQueueTest, AListWithoutExtentIsTheZeroBox) {
    CIGrModel* model = Make(3, 0);
    const GrVectorBox box = GrModelsGetBox(1, &model);
    EXPECT_EQ(box.centre.x, 0.0f);
    EXPECT_EQ(box.extent.x, 0.0f);
    // An empty list needs no array and gives the same zero box.
    EXPECT_EQ(GrModelsGetBox(0, nullptr).extent.y, 0.0f);
}

}  // namespace

namespace {

// A geoset's new group bounds reach its model's world bound only when the
// model data are taken again from the geometry.
TEST_F(GrModelQueueTest, RefreshingBoundsTakesTheGeosetsNewBounds) {
    GrModelTestPtr model = MakeGeoset(1);
    ASSERT_NE(model, nullptr);
    GrModelUpdateBounds(model.get());
    const GrGeosetBound moved = {{10, 20, 30}, {2, 3, 4}, 5};
    GrGeoSetGroupBounds(m_geoset.get(), &moved, 1);
    // Invalidating makes the model compute again, but from the group box it stored at creation, so
    // the new centre at x 10 does not show yet.
    GrModelInvalidateBounds(model.get());
    GrModelUpdateBounds(model.get());
    Vec3 min = {}, max = {};
    GrModelGetWorldBounds(model.get(), &min, &max);
    EXPECT_LT(max.x, 5.0f);  // still the stored group box of the triangle
    GrModelRefreshBounds(model.get());
    GrModelGetWorldBounds(model.get(), &min, &max);
    // Centre less or plus extent: 10 - 2 = 8, 20 + 3 = 23 and 30 + 4 = 34.
    EXPECT_NEAR(min.x, 8.0f, 0.05f);
    EXPECT_NEAR(max.y, 23.0f, 0.05f);
    EXPECT_NEAR(max.z, 34.0f, 0.05f);
    // A null model is accepted.
    GrModelRefreshBounds(nullptr);
}

}  // namespace
