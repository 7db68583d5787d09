/*
 * Checks the shape geosets against a second, direct run of the same fill functions, and the models
 * built on them by their reference counts. The geoset test needs no device: it builds a shape,
 * locks the geoset and compares vertices, indices and bound with what is expected. The model tests
 * run on a device fixture and compare the material's count before and after, so a leaked or
 * missing reference shows up. Both tables of cases use the same shape constants, which is why
 * their vertex counts agree.
 */
#include "Engine/Gr/GrBuild.h"

#include "Engine/Gr/GrBuildShape.h"
#include "Engine/Gr/GrGeoTestUtil.h"
#include "Engine/Gr/GrMaterialInt.h"
#include "Engine/Gr/GrModelTestUtil.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

// The box has a different size on each axis (4, 6 and 10), so swapped axes would change the
// expected centre {3, 5, 8} or extent {2, 3, 5}.
const float kBuildGeoLo[3] = {1, 2, 3};
const float kBuildGeoHi[3] = {5, 8, 13};
const float kBuildGeoAxis[2] = {10, 20};
const float kBuildGeoHeights[2] = {0, 4};
const float kBuildGeoCentre[3] = {1, 2, 3};
// Runs from -2 to 3 in x and from -1 to 4 in y, so the centre is 0.5, 1.5 and both half sizes are
// 2.5.
const float kBuildGeoRect[4] = {-2, -1, 3, 4};

// The bytes of a fill, to compare with what a geoset copied.
template <class V>
std::vector<uint8_t> GrBuildGeoTestBytes(const TFArray<V>& vertices) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(vertices.Ptr());
    return std::vector<uint8_t>(bytes, bytes + vertices.Count() * sizeof(V));
}

// Vertices are kept as bytes so that one type can hold the fills of both vertex formats.
struct GrBuildGeoTestFill {
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
};

// Copies both arrays, since the callers' arrays end with the lambda that filled them.
template <class V>
GrBuildGeoTestFill GrBuildGeoTestFillOf(const TFArray<V>& vertices, const TFArray<uint16_t>& indices) {
    return {GrBuildGeoTestBytes(vertices), std::vector<uint16_t>(indices.begin(), indices.end())};
}

}  // namespace

// Each geoset holds its shape's fill in its format, and its one group's
// bound is the shape's box (extents of at least 1).
TEST(GrBuildGeoTest, GeosetsHoldTheirShapesFillAndBox) {
    // Both build and fill are deferred calls, so each case runs inside its own trace. The extents
    // are half sizes.
    struct Case {
        const char* name;
        std::function<CIGrGeoset*()> build;
        std::function<GrBuildGeoTestFill()> fill;
        uint32_t fvf;
        uint32_t vertexCount;
        uint32_t indexCount;
        Vec3 centre;
        Vec3 extent;
    };
    const Case cases[] = {
        {"box", [] { return GrBuildBox(kBuildGeoLo, kBuildGeoHi); },
         [] {
             TFArray<GrBuildFrameVertex> v;
             TFArray<uint16_t> i;
             GrBuildBoxFill(kBuildGeoLo, kBuildGeoHi, &v, &i);
             return GrBuildGeoTestFillOf(v, i);
         },
         0x169, 26, 48, {3, 5, 8}, {2, 3, 5}},
        {"cylinder", [] { return GrBuildCylinder(kBuildGeoAxis, kBuildGeoHeights, 2, 8); },
         [] {
             TFArray<GrBuildVertex> v;
             TFArray<uint16_t> i;
             // With radius 2 about 10, 20 and heights from 0 to 4, the centre is {10, 20, 2} and
             // each half size is 2.
             GrBuildCylinderFill(kBuildGeoAxis, kBuildGeoHeights, 2, 8, &v, &i);
             return GrBuildGeoTestFillOf(v, i);
         },
         0x109, 38, 96, {10, 20, 2}, {2, 2, 2}},
        {"sphere", [] { return GrBuildSphere(kBuildGeoCentre, 4, 3, 8); },
         [] {
             TFArray<GrBuildVertex> v;
             TFArray<uint16_t> i;
             GrBuildSphereFill(kBuildGeoCentre, 4, 3, 8, &v, &i);
             return GrBuildGeoTestFillOf(v, i);
         },
         0x109, 45, 192, {1, 2, 3}, {3, 3, 3}},
        {"quad", [] { return GrBuildQuad(kBuildGeoRect, GR_BUILD_QUAD_UNIT, 0.5f, GR_BUILD_QUAD_MEM_CATEGORY); },
         [] {
             TFArray<GrBuildVertex> v;
             TFArray<uint16_t> i;
             // The quad is flat at depth 0.5, so its half size in z would be 0; the bound's
             // minimum raises it to the 1 expected below.
             GrBuildQuadFill(kBuildGeoRect, GR_BUILD_QUAD_UNIT, 0.5f, &v, &i);
             return GrBuildGeoTestFillOf(v, i);
         },
         0x109, 4, 6, {0.5f, 1.5f, 0.5f}, {2.5f, 2.5f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GrGeoTestPtr geoset(c.build());
        ASSERT_TRUE(geoset);
        EXPECT_EQ(GrGeoGetFvf(geoset.get()), c.fvf);
        // The counts are asserted, not just expected, because the comparisons below read that many
        // elements from the locked pointers.
        ASSERT_EQ(GrGeoGetVertexCount(geoset.get()), c.vertexCount);
        ASSERT_EQ(GrGeoGetIndexCount(geoset.get()), c.indexCount);
        const GrBuildGeoTestFill fill = c.fill();
        void* vertices = nullptr;
        uint32_t fvf = 0;
        uint16_t* indices = nullptr;
        // The vertex and index pointers are used only between this lock and the unlock below.
        GrGeoLock(geoset.get(), &vertices, &fvf, &indices);
        // An exact byte comparison is possible because both sides come from the same fill with the
        // same arguments.
        EXPECT_EQ(std::memcmp(vertices, fill.vertices.data(), fill.vertices.size()), 0);
        EXPECT_EQ(std::vector<uint16_t>(indices, indices + c.indexCount), fill.indices);
        GrGeoUnlock(geoset.get());
        GrPackedBox box;
        GrGeoGetGroupBounds(geoset.get(), &box);
        ASSERT_EQ(GrGeoGetGroupBoundCount(geoset.get()), 1u);
        const Vec3 centre = MathHalf3ToVec3(box.centre);
        const Vec3 extent = MathHalf3ToVec3(box.extent);
        const float tolerance = 0.01f;  // halves and the summed angles
        EXPECT_NEAR(centre.x, c.centre.x, tolerance);
        EXPECT_NEAR(centre.y, c.centre.y, tolerance);
        EXPECT_NEAR(centre.z, c.centre.z, tolerance);
        EXPECT_NEAR(extent.x, c.extent.x, tolerance);
        EXPECT_NEAR(extent.y, c.extent.y, tolerance);
        EXPECT_NEAR(extent.z, c.extent.z, tolerance);
    }
}

namespace {

// Gives these tests a suite name of their own; the device and m_material come from the base
// fixture.
class GrBuildGeoModelTest : public GrModelTestDevice {};

}  // namespace

// Each model form makes one submodel over its shape's geoset with the
// material; the model holds the only references on the geoset (its base
// and active pointers), so the geoset goes with the model.
TEST_F(GrBuildGeoModelTest, ModelFormsHoldTheirGeosetAndMaterial) {
    struct Case {
        const char* name;
        std::function<CIGrModel*(CIGrMaterial*)> build;
        uint32_t vertexCount;
    };
    // The vertex counts repeat those of the geoset test. The two quad forms also pass different
    // modes, 0 and 1, and both make 4 vertices.
    const Case cases[] = {
        {"box", [](CIGrMaterial* m) { return GrBuildBoxModel(kBuildGeoLo, kBuildGeoHi, m); }, 26},
        {"cylinder", [](CIGrMaterial* m) { return GrBuildCylinderModel(kBuildGeoAxis, kBuildGeoHeights, 2, 8, m); },
         38},
        {"sphere", [](CIGrMaterial* m) { return GrBuildSphereModel(kBuildGeoCentre, 4, 3, 8, m); }, 45},
        {"quad", [](CIGrMaterial* m) { return GrBuildQuadModel(kBuildGeoRect, 0, 0.5f, m); }, 4},
        {"quad in a category",
         [](CIGrMaterial* m) { return GrBuildQuadModelInCategory(kBuildGeoRect, 1, 0.5f, m, MEM_CATEGORY_ROOT); }, 4},
    };
    // Taken as a baseline, so the checks do not depend on how many references the fixture itself
    // holds.
    const uint32_t materialRefs = m_material->GetRefCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GrModelTestPtr model(c.build(m_material));
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->GetRefCount(), 1u);
        ASSERT_EQ(model->m_submodel.Count(), 1u);
        const GrSubmodel& submodel = model->m_submodel[0];
        EXPECT_EQ(submodel.type, uint32_t(DDI_ID_GEOSET));
        EXPECT_EQ(submodel.material, m_material);
        EXPECT_EQ(m_material->GetRefCount(), materialRefs + 1);
        CIGrGeoset* geoset = submodel.pointer.geoset.base;
        ASSERT_NE(geoset, nullptr);
        EXPECT_EQ(GrGeoGetVertexCount(geoset), c.vertexCount);
        // A count of 3 would mean that the builder had kept its own reference after making the
        // model.
        EXPECT_EQ(geoset->GetRefCount(), 2u);
        Transform* palette = nullptr;
        EXPECT_EQ(GrModelGetTransforms(model.get(), &palette), 1u);  // the geoset's one transform
        model.reset();
        // Freed models are flushed before the material is checked, so that its count reflects the
        // model's end. Each case then starts again from the baseline.
        GrModelFlushFrees();
        EXPECT_EQ(m_material->GetRefCount(), materialRefs);
    }
}

// A shape the fill refuses gives no model and keeps no material reference.
TEST_F(GrBuildGeoModelTest, RefusedShapesGiveNoModel) {
    const uint32_t materialRefs = m_material->GetRefCount();
    // Must exist before the builds below, as it collects the errors they log.
    CLogCatcher logs;
    // Too many rings for the cylinder fill. The sphere on the next line is refused for 255 slices
    // with 256 rings.
    EXPECT_EQ(GrBuildCylinderModel(kBuildGeoAxis, kBuildGeoHeights, 1, 16383, m_material), nullptr);
    EXPECT_EQ(GrBuildSphereModel(kBuildGeoCentre, 255, 1, 256, m_material), nullptr);
    // One error for each refused shape.
    EXPECT_EQ(logs.Texts(LOG_SEVERITY_ERROR).size(), 2u);
    EXPECT_EQ(m_material->GetRefCount(), materialRefs);
}
