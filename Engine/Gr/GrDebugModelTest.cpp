/*
 * Checks the debug model at two levels. The plain cases draw into a model and read its vertex,
 * index and bounds arrays straight from the implementation object, with no call to Update. The
 * device cases go on through Update or SetSolidMaterial to the renderer model and inspect its
 * submodels, fill callbacks, materials and scene. Both rest on the same small helpers, which own
 * the model through its reference count and cast it to the concrete class. Expected counts follow
 * from each line costing two vertices and three indices, except in boxes, whose edges share eight
 * corners.
 */
#include "Engine/Gr/GrDebugModel.h"

#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Engine/Gr/GrBuildTestUtil.h"
#include "Engine/Gr/GrDebugModelInt.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTrans.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The alpha is deliberately not 0xFF, so a test can tell a colour passed through unchanged from
// one whose alpha was forced to 255.
constexpr uint32_t GR_DEBUG_TEST_COLOR = 0x80102030;

// The model is reference counted, so the smart pointer has to give its reference back through
// Release; the default deleter would bypass the count.
struct GrDebugTestRelease {
    void operator()(IGrDebugModel* model) const { model->Release(); }
};
using GrDebugTestPtr = std::unique_ptr<IGrDebugModel, GrDebugTestRelease>;

// The pointer takes over the reference that the create call returns, so a test that leaves early
// through an ASSERT still releases the model.
GrDebugTestPtr GrDebugTestMake() {
    return GrDebugTestPtr(GrDebugModelCreate());
}

// The cast is unchecked. It holds only for models that come from GrDebugModelCreate; another
// implementation of the interface must not be passed here. The reference lives no longer than the
// pointer it was taken from.
CGrDebugModel& GrDebugTestObject(const GrDebugTestPtr& model) {
    return *static_cast<CGrDebugModel*>(model.get());
}

// Round shapes get their points from rounded arithmetic, so the bounds are compared with a
// tolerance, one component at a time so that a failure names the axis.
void GrDebugTestExpectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// Every submodel enabled, or every one disabled; -1 for a mix.
int GrDebugTestEnabled(CIGrModel* model) {
    uint32_t enabled = 0;
    for (const GrSubmodel& submodel : model->m_submodel)
        enabled += (submodel.flags & GrSubmodel::ENABLED) ? 1 : 0;
    // With 33 submodels, 33 enabled gives 1, none gives 0 and 5 gives -1. A model without
    // submodels would also give 1, because the first comparison is then 0 == 0.
    return enabled == model->m_submodel.Count() ? 1 : enabled == 0 ? 0 : -1;
}

// No device is set up for these cases, so they must stay with calls that only fill the model's own
// arrays.
class GrDebugModelTest : public ::testing::Test {};

class GrDebugModelDeviceTest : public CGrBuildTest {
protected:
    void TearDown() override {
        // The test body's models are released by now, and their deferred frees have to run while
        // the base fixture is still up, hence before its TearDown.
        GrModelFlushFrees();
        CGrBuildTest::TearDown();
    }
};

}  // namespace

// Each shape's line count in batch 0 and its bounds.
TEST_F(GrDebugModelTest, ShapesMakeTheirLinesAndBounds) {
    // The lambdas below capture this transform by reference, so it has to stay in scope until the
    // last case has run.
    Transform shift;
    MathTransformTranslation(&shift, {10, 0, 0});
    struct Case {
        const char* name;
        std::function<void(IGrDebugModel*)> draw;
        uint32_t vertices;
        uint32_t indices;
        Vec3 min, max;
    };
    const uint32_t c = GR_DEBUG_TEST_COLOR;
    // Indices are one and a half times the vertices wherever lines share nothing: the cone with 8
    // segments has 16 lines, hence 32 vertices and 48 indices. A box has 12 edges over 8 shared
    // corners, hence 8 and 36. The shifted cases expect the same counts with both x bounds raised
    // by 10.
    const Case cases[] = {
        {"line", [&](IGrDebugModel* m) { m->DrawLine({1, 2, 3}, {-1, 5, 0}, c); }, 2, 3, {-1, 2, 0}, {1, 5, 3}},
        {"box", [&](IGrDebugModel* m) { m->DrawBox({0, 0, 0}, {1, 2, 3}, c, nullptr); }, 8, 36, {0, 0, 0}, {1, 2, 3}},
        {"moved box", [&](IGrDebugModel* m) { m->DrawBox({0, 0, 0}, {1, 2, 3}, c, &shift); }, 8, 36, {10, 0, 0},
         {11, 2, 3}},
        // Eight rim segments and eight sides.
        {"cone", [&](IGrDebugModel* m) { m->DrawCone({0, 0, 4}, 2, c, 8, nullptr); }, 32, 48, {-2, -2, 0},
         {2, 2, 4}},
        {"moved cone", [&](IGrDebugModel* m) { m->DrawCone({0, 0, 4}, 2, c, 4, &shift); }, 16, 24, {8, -2, 0},
         {12, 2, 4}},
        // Per step two rim segments and an edge, and two spokes.
        {"cylinder", [&](IGrDebugModel* m) { m->DrawCylinder({0, 0, 1}, 1, 3, c, 4, nullptr, 0); }, 24, 36,
         {-1, -1, -2}, {1, 1, 1}},
        {"spoked cylinder", [&](IGrDebugModel* m) { m->DrawCylinder({0, 0, 1}, 1, 3, c, 4, nullptr, 0.5f); }, 40,
         60, {-1, -1, -2}, {1, 1, 1}},
        // 3 x 3 lines along x and 2 x 4 along y.
        {"grid", [&](IGrDebugModel* m) { m->DrawGrid({1, 1, 0}, 4, 6, 2, 3, c, nullptr); }, 34, 51, {-2, -1, 0},
         {4, 3, 0}},
        // Per segment three rings and two great-circle arcs.
        {"sphere", [&](IGrDebugModel* m) { m->DrawSphere({0, 0, 5}, 2, c, 4); }, 160, 240, {-2, -2, 3}, {2, 2, 7}},
        {"lobe", [&](IGrDebugModel* m) { m->DrawLobe({0, 0, 0}, 1, c, {0, 0, 1, 0}); }, 2048, 3072, {-1, -1, -1},
         {1, 1, 1}},
        // A lobe's bounds hold every point, also past the radius.
        {"long lobe", [&](IGrDebugModel* m) { m->DrawLobe({0, 0, 0}, 1, c, {0, 0, 0, 2}); }, 2048, 3072,
         {-2, -2, -2}, {2, 2, 2}},
        // Without rings only the great circles; no segments or cells draw
        // nothing.
        {"no rings", [&](IGrDebugModel* m) { m->DrawSphere({0, 0, 5}, 2, c, 0); }, 64, 96, {-2, -2, 3}, {2, 2, 7}},
        {"no segments", [&](IGrDebugModel* m) { m->DrawCone({0, 0, 4}, 2, c, 0, nullptr); }, 0, 0, {}, {}},
        {"no cylinder segments", [&](IGrDebugModel* m) { m->DrawCylinder({0, 0, 1}, 1, 3, c, 0, nullptr, 1); }, 0,
         0, {}, {}},
        {"no cells", [&](IGrDebugModel* m) { m->DrawGrid({1, 1, 0}, 4, 6, 0, 3, c, nullptr); }, 0, 0, {}, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A fresh model for each case keeps counts and bounds from adding up across shapes.
        GrDebugTestPtr model = GrDebugTestMake();
        test.draw(model.get());
        const CGrDebugModel& object = GrDebugTestObject(model);
        EXPECT_EQ(object.m_lines[0].m_vertices.Count(), test.vertices);
        EXPECT_EQ(object.m_lines[0].m_indices.Count(), test.indices);
        // Even the largest case, the lobe with 2048 vertices, must stay within the first batch.
        EXPECT_EQ(object.m_lines[1].m_vertices.Count(), 0u);
        if (!test.vertices) {
            // Untouched bounds are inverted, with the minimum at plus infinity and the maximum at
            // minus infinity, so the first point added replaces both. The case's own zero bounds
            // would not match this, which is why the loop moves on before comparing them.
            EXPECT_EQ(object.m_bounds.max.x, -INFINITY);
            EXPECT_EQ(object.m_bounds.min.x, INFINITY);
            continue;
        }
        GrDebugTestExpectNear(object.m_bounds.min, test.min);
        GrDebugTestExpectNear(object.m_bounds.max, test.max);
        // Lines carry no texture mapping, so both coordinates are expected to be exactly zero.
        for (const GrDebugVertex& vertex : object.m_lines[0].m_vertices) {
            EXPECT_EQ(vertex.u, 0.0f);
            EXPECT_EQ(vertex.v, 0.0f);
        }
    }
}

// A line is a degenerate triangle (n, n, n + 1); box corner k takes the
// maximum's x for bit 0, y for bit 1, z for bit 2, and its edges run in a
// fixed order.
TEST_F(GrDebugModelTest, LinesAndBoxesIndexTheirVertices) {
    GrDebugTestPtr model = GrDebugTestMake();
    // The line goes first on purpose: it takes vertices 0 and 1, so the box starts at 2 and its
    // indices show whether the base offset is added.
    model->DrawLine({0, 0, 0}, {1, 0, 0}, 7);
    model->DrawBox({0, 0, 0}, {1, 2, 3}, 9, nullptr);
    const CGrDebugModel& object = GrDebugTestObject(model);
    const std::vector<uint16_t> indices(object.m_lines[0].m_indices.begin(), object.m_lines[0].m_indices.end());
    // After the line's triple, each number is 2 plus a corner. The triples run round the face at
    // minimum z (corners 0-1, 1-3, 3-2, 2-0), round the face at maximum z (4-5, 5-7, 7-6, 6-4),
    // then along the four z edges (0-4, 1-5, 3-7, 2-6).
    const std::vector<uint16_t> expected = {0, 0, 1, 2, 2, 3, 3, 3, 5, 5, 5, 4, 4, 4, 2, 6, 6, 7, 7, 7, 9,
                                            9, 9, 8, 8, 8, 6, 2, 2, 6, 3, 3, 7, 5, 5, 9, 4, 4, 8};
    EXPECT_EQ(indices, expected);
    // Corner 5 is binary 101: maximum x, minimum y, maximum z, which gives (1, 0, 3). It sits at
    // vertex 7 because the line's two vertices come before it.
    const GrDebugVertex& corner5 = object.m_lines[0].m_vertices[2 + 5];
    EXPECT_EQ(corner5.p, (Vec3{1, 0, 3}));
    EXPECT_EQ(corner5.color, 9u);
    EXPECT_EQ(object.m_lines[0].m_vertices[0].color, 7u);
}

// Plane (0, 0, 1, 0) makes two spheres along z; the lower one takes the
// colour's complement with alpha 255.
TEST_F(GrDebugModelTest, ALobeColoursItsNegativeSide) {
    GrDebugTestPtr model = GrDebugTestMake();
    model->DrawLobe({0, 0, 0}, 1, GR_DEBUG_TEST_COLOR, {0, 0, 1, 0});
    // This refers to the model's own array, so the model must outlive it and nothing more may be
    // drawn while it is in use.
    const TFArray<GrDebugVertex>& vertices = GrDebugTestObject(model).m_lines[0].m_vertices;
    uint32_t below = 0;
    uint32_t above = 0;
    // The lobe's vertices come in pairs, one pair for each line, hence the step of two.
    for (unsigned v = 0; v < vertices.Count(); v += 2) {
        // This is the larger z of the two ends, so when it is below zero the whole line is below
        // the plane. The smaller z in the next line does the same for lines above. Lines that
        // touch or cross the plane meet neither test and are not counted.
        const float low = std::max(vertices[v].p.z, vertices[v + 1].p.z);
        const float high = std::min(vertices[v].p.z, vertices[v + 1].p.z);
        if (low < -1e-4f) {
            // The complement of 0x102030 is 0xEFDFCF, and the alpha becomes 0xFF in place of the
            // given 0x80.
            EXPECT_EQ(vertices[v].color, 0xFFEFDFCFu);
            ++below;
        } else if (high > 1e-4f) {
            EXPECT_EQ(vertices[v].color, GR_DEBUG_TEST_COLOR);
            ++above;
        }
    }
    // Without this check the comparison below would also pass with 0 == 0, when no line had been
    // classified at all.
    EXPECT_GT(below, 0u);
    EXPECT_EQ(below, above);
}

// A batch takes 8191 boxes; the next box opens batch 1; once a box finds
// 32 full batches, it and everything after it are dropped.
TEST_F(GrDebugModelTest, LineBatchesFillAndThenDrop) {
    GrDebugTestPtr model = GrDebugTestMake();
    const CGrDebugModel& object = GrDebugTestObject(model);
    // 8191 boxes of 8 corners make 65528 vertices. One more would bring the batch to 65536, and
    // that box is expected in batch 1 instead.
    for (uint32_t box = 0; box < 8191; ++box)
        model->DrawBox({0, 0, 0}, {1, 1, 1}, 1, nullptr);
    EXPECT_EQ(object.m_lines[0].m_vertices.Count(), 65528u);
    EXPECT_EQ(object.m_batch, 0u);
    model->DrawBox({0, 0, 0}, {1, 1, 1}, 1, nullptr);
    EXPECT_EQ(object.m_batch, 1u);
    EXPECT_EQ(object.m_lines[1].m_vertices.Count(), 8u);
    // 8192 boxes are already drawn, so the count goes on from there and stops at 32 * 8191 =
    // 262112, which fills the last batch exactly.
    for (uint32_t box = 8192; box < 32 * 8191; ++box)
        model->DrawBox({0, 0, 0}, {1, 1, 1}, 1, nullptr);
    EXPECT_EQ(object.m_batch, 31u);
    // Filling the last batch is not yet the full state; that begins only when a shape asks for
    // room and finds none, as the next box does.
    EXPECT_FALSE(object.Full());
    model->DrawBox({0, 0, 0}, {1, 1, 1}, 1, nullptr);
    EXPECT_TRUE(object.Full());
    // Two more vertices would take the last batch only to 65530, short of the 65536 that the
    // refused box needed. The unchanged counts below therefore show that the full state itself
    // turns shapes away, whatever their size.
    model->DrawLine({0, 0, 0}, {1, 1, 1}, 1);
    model->DrawSphere({0, 0, 0}, 1, 1, 8);
    for (const GrDebugLineBatch& batch : object.m_lines) {
        EXPECT_EQ(batch.m_vertices.Count(), 65528u);
        EXPECT_EQ(batch.m_indices.Count(), 8191u * 36);
    }
    // After Clear, drawing starts at batch 0 again, and the last batch is checked too, so that
    // emptying only the first would be noticed.
    model->Clear();
    EXPECT_EQ(object.m_batch, 0u);
    EXPECT_EQ(object.m_lines[31].m_vertices.Count(), 0u);
}

// Clear empties the bounds, the triangles and every batch.
TEST_F(GrDebugModelTest, ClearEmptiesEverything) {
    GrDebugTestPtr model = GrDebugTestMake();
    model->DrawTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 3);
    model->DrawLine({0, 0, 0}, {0, 0, 9}, 3);
    const CGrDebugModel& object = GrDebugTestObject(model);
    EXPECT_EQ(object.m_triangles.Count(), 3u);
    // The bounds join both kinds of shape: x and y of 1 come from the triangle, z of 9 from the
    // line.
    EXPECT_EQ(object.m_bounds.max, (Vec3{1, 1, 9}));
    model->Clear();
    EXPECT_EQ(object.m_triangles.Count(), 0u);
    EXPECT_EQ(object.m_lines[0].m_vertices.Count(), 0u);
    EXPECT_EQ(object.m_lines[0].m_indices.Count(), 0u);
    EXPECT_EQ(object.m_bounds.max.z, -INFINITY);
    EXPECT_EQ(object.m_bounds.min.z, INFINITY);
}

// The first Update makes the model: one triangle set and 32 line sets in
// group 2; a model that received nothing is hidden until a line arrives.
TEST_F(GrDebugModelDeviceTest, UpdateMakesTheModelAndHidesItWhenEmpty) {
    GrDebugTestPtr model = GrDebugTestMake();
    EXPECT_EQ(model->GetModel(), nullptr);
    model->Update();
    // The same pointer is used through the rest of the test, so later Update calls must keep the
    // model that the first one made. It is not released here.
    CIGrModel* renderer = model->GetModel();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->m_submodel.Count(), 33u);
    EXPECT_EQ(renderer->Group(), uint32_t(GR_DEBUG_MODEL_GROUP));
    EXPECT_EQ(GrDebugTestEnabled(renderer), 0);
    model->DrawLine({0, 0, 0}, {1, 1, 1}, 5);
    model->Update();
    EXPECT_EQ(GrDebugTestEnabled(renderer), 1);
    // Visibility takes effect at once, with no Update in between.
    model->SetVisible(false);
    EXPECT_EQ(GrDebugTestEnabled(renderer), 0);
    model->SetVisible(true);
    EXPECT_EQ(GrDebugTestEnabled(renderer), 1);
    model->Clear();
    model->Update();
    EXPECT_EQ(GrDebugTestEnabled(renderer), 0);
    // Being visible takes both the flag and some content: asking for visibility on an empty model
    // must not enable its submodels.
    model->SetVisible(true);
    EXPECT_EQ(GrDebugTestEnabled(renderer), 0);
}

// The sets fill the device's buffers with exactly what was drawn, and the
// model's transform 0 is the identity whatever the world matrix was.
TEST_F(GrDebugModelDeviceTest, TheSetsFillExactlyWhatWasDrawn) {
    GrDebugTestPtr model = GrDebugTestMake();
    model->DrawTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 3);
    model->DrawBox({0, 0, 0}, {1, 2, 3}, 9, nullptr);
    // The world matrix is moved off the origin before the first Update, so a model that simply
    // took over the current matrix would fail the identity check at the end.
    GrTransTranslate(GR_TRANSFORM_WORLD, {5, 5, 5});
    model->Update();
    CIGrModel* renderer = model->GetModel();
    ASSERT_NE(renderer, nullptr);
    const CGrDebugModel& object = GrDebugTestObject(model);
    struct Expected {
        uint32_t submodel;
        const TFArray<GrDebugVertex>* vertices;
        uint32_t indexCount;
    };
    // Submodel 0 holds the triangles, which have no indices, and submodel n + 1 holds line batch
    // n. Batch 1 received nothing, so it covers the fill with zero vertices and zero indices.
    const Expected sets[] = {{0, &object.m_triangles, 0}, {1, &object.m_lines[0].m_vertices, 36},
                             {2, &object.m_lines[1].m_vertices, 0}};
    for (const Expected& e : sets) {
        SCOPED_TRACE(e.submodel);
        CIGrDynaset* set = renderer->m_submodel[e.submodel].pointer.dynaset;
        ASSERT_EQ(set->GetFvf(), uint32_t(GR_DEBUG_MODEL_FVF));
        ASSERT_EQ(set->GetVertexCount(), e.vertices->Count());
        ASSERT_EQ(set->GetIndexCount(), e.indexCount);
        const uint32_t vertexBytes = e.vertices->Count() * sizeof(GrDebugVertex);
        // The 16 extra bytes, and the 8 extra indices below, are a guard area: if the fill writes
        // past the sizes it is given, the 0xEE pattern changes. They also keep the buffers from
        // being empty when a set has nothing to write.
        std::vector<uint8_t> vertices(vertexBytes + 16, 0xEE);
        std::vector<uint16_t> indices(e.indexCount + 8, 0xEEEE);
        const uint32_t groups[1] = {0};
        Transform identity;
        MathTransformIdentity(&identity);
        uint32_t worldSpace = 0;
        GrDynasetFillArgs args = {e.vertices->Count(), vertices.data(), vertexBytes,  GR_DEBUG_MODEL_FVF,
                                  e.indexCount,        indices.data(),  e.indexCount * 2, groups,
                                  1,                   &identity,       nullptr,      &worldSpace,
                                  0};
        set->Fill(args);
        // An empty array need not have a pointer that memcmp may be given, so the comparison is
        // left out for it.
        if (vertexBytes) {
            EXPECT_EQ(memcmp(vertices.data(), e.vertices->Ptr(), vertexBytes), 0);
        }
        if (e.indexCount) {  // batch 0's
            EXPECT_EQ(std::vector<uint16_t>(indices.begin(), indices.begin() + e.indexCount),
                      std::vector<uint16_t>(object.m_lines[0].m_indices.begin(), object.m_lines[0].m_indices.end()));
        }
        EXPECT_EQ(std::vector<uint8_t>(vertices.begin() + vertexBytes, vertices.end()),
                  std::vector<uint8_t>(16, 0xEE));
        EXPECT_EQ(std::vector<uint16_t>(indices.begin() + e.indexCount, indices.end()),
                  std::vector<uint16_t>(8, 0xEEEE));
    }
    Transform* palette = nullptr;
    // The count is asserted first, because the check below reads palette entry 0.
    ASSERT_GE(GrModelGetTransforms(renderer, &palette), 1u);
    Transform identity;
    MathTransformIdentity(&identity);
    EXPECT_EQ(memcmp(&palette[0], &identity, sizeof(identity)), 0);
}

// The scene is kept with a reference and joined once the model exists; a
// solid material replaces the triangles' material only.
TEST_F(GrDebugModelDeviceTest, SceneAndSolidMaterial) {
    CIGrScene* scene = GrSceneCreate();
    ASSERT_NE(scene, nullptr);
    // The test compares against this starting count, so it does not depend on how many references
    // a new scene has.
    const uint32_t held = scene->GetRefCount();
    GrDebugTestPtr model = GrDebugTestMake();
    model->SetScene(scene);
    EXPECT_EQ(scene->GetRefCount(), held + 1);
    // No Update has been called, so the model found just below must have been made by this call.
    model->SetSolidMaterial(true);
    CIGrModel* renderer = model->GetModel();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->m_scene, scene);
    // Both calls hand out a reference, which is why these two materials are released below
    // together with the test's own.
    CIGrMaterial* triangles = GrModelGetSubmodelMaterial(renderer, 0);
    CIGrMaterial* lines = GrModelGetSubmodelMaterial(renderer, 1);
    CIGrTexture* white = GrBuildColorTextureDefault(0xFFFFFFFF);
    CIGrMaterial* opaque = GrMaterialCreateOpaque(white, 0, 0);
    // This compares pointers, not contents, so it relies on an equal request for an opaque
    // material returning the same shared object.
    EXPECT_EQ(triangles, opaque);
    EXPECT_NE(lines, opaque);
    for (CIGrMaterial* material : {triangles, lines, opaque})
        GrMaterialRelease(material);
    GrTextureRelease(white);
    // Passing null makes the model give up its scene reference at once, before the model itself
    // goes away.
    model->SetScene(nullptr);
    EXPECT_EQ(scene->GetRefCount(), held);
    // The model is released first, while the test's own reference still keeps the scene alive.
    model.reset();
    scene->DecRef();
}
