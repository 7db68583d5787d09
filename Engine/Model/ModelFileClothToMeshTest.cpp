/*
 * Builds small grid cloths in memory, runs ModelFileMergeClothToMesh on them and checks the
 * skinned mesh that comes back, or that none does. A test describes its cloth in an SC2MCloth,
 * C2MBuild writes it into the fixture's heap, and the result is read back through C2MField,
 * C2MList and C2MVec, which copy bytes out instead of dereferencing typed pointers. The default
 * cloth has 4 x 3 vertices and 36 indices, and expected numbers such as 12 vertices rest on that.
 * Where assertions matter, a CAssertCatcher is made just before the conversion. The last two tests
 * start from a text description instead of an SC2MCloth.
 */
#include "Engine/Model/ModelFileClothToMesh.h"

#include "Engine/Gr/GrCloth.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/ModelFileFormat/ModelFileCodes.h"
#include "Engine/ModelFileFormat/ModelFileWrite.h"
#include "Kits/Anim/AnimMemory.h"
#include "Tests/AssertCatcher.h"
#include "Tests/ModelTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// C2MBuild stores two floats at this field's offset, and the tests read them back as a Vec2.
constexpr uint32_t C2M_UV = 0x100;
// The cloth carries a colour, which the mesh leaves out.
constexpr uint32_t C2M_CLOTH_FVF = GR_FVF_POSITION | GR_FVF_DIFFUSE | C2M_UV;
// The mesh is expected to bind the token of plain BoneC for the third name, so the part up to the
// colon must not reach its tokens. C2MBuild makes the bindings in this order, which is why a
// bone's number here is also the bone index expected in a vertex.
const char* const C2M_BONES[] = {"Cape:BoneA", "Cape:BoneB", "Cape:BoneC", "Cape:BoneD", "Cape:BoneE"};

// The number must be below 5, as nothing checks it. Weights and bindings both get their tokens
// from ModelTokenFromName, so that they match.
Token64 C2MToken(uint32_t bone) {
    return ModelTokenFromName(C2M_BONES[bone]);
}

using TC2MWeights = std::vector<std::pair<uint32_t, uint8_t>>;  // bone, weight

// A flat grid cloth of columns x rows vertices in z = 0, texture
// coordinates along x and y, two triangles a quad; each vertex bound to
// bone A alone unless weights says otherwise.
struct SC2MCloth {
    // Columns times rows is the vertex count. The cases with more than 32,000 vertices use a
    // single row, which has no quads and so no indices.
    uint32_t columns = 4;
    uint32_t rows = 3;
    uint32_t fvf = C2M_CLOTH_FVF;
    uint32_t bindings = 5;  // bones A to E, then names of letters
    // Entry i belongs to vertex i. A shorter list leaves the other vertices on the default, so a
    // test lists just the vertices it looks at.
    std::vector<TC2MWeights> weights = {};
    // When set, the second index list gets the first six indices, which is one quad.
    bool lod1 = false;
    // Vertices 0 to lockCount - 1 are the locked ones. The count is kept apart from the size of
    // lockedNormals so that a test can make the two disagree.
    uint16_t lockCount = 0;
    std::vector<uint32_t> lockedNormals = {};
    // The second value of an entry is its relationship and the last two are vertex numbers.
    std::vector<ModelClothConstraint> constraints = {};
    // Runs as the last step of C2MBuild, so it can spoil one detail of an otherwise complete
    // cloth.
    std::function<void(ModelClothData*)> poke = {};
};

Vec3 C2MPosition(const SC2MCloth& d, uint32_t i) {
    // Columns are one apart and rows two apart, so swapped axes show up. Vertex 11 of the default
    // grid is column 3, row 2 and lies at (3, 4, 0).
    return Vec3{float(i % d.columns), float(i / d.columns) * 2.0f, 0.0f};
}

std::vector<uint16_t> C2MIndices(const SC2MCloth& d) {
    std::vector<uint16_t> indices;
    // Adding one on the left keeps the unsigned comparison from wrapping when rows is 0; one row
    // gives no triangles.
    for (uint32_t y = 0; y + 1 < d.rows; ++y) {
        for (uint32_t x = 0; x + 1 < d.columns; ++x) {
            const uint16_t a = uint16_t(y * d.columns + x);
            const uint16_t c = uint16_t(a + d.columns);
            // With four columns the first quad gives 0, 1, 4 and 1, 5, 4. The edges (1, 0, 0) and
            // (0, 2, 0) have the cross product (0, 0, 2), so every face points along +z, which the
            // expected normals rely on.
            for (uint16_t i : {a, uint16_t(a + 1), c, uint16_t(a + 1), uint16_t(c + 1), c})
                indices.push_back(i);
        }
    }
    return indices;
}

// Writes the described cloth field by field into records taken from the heap. The parts are not
// checked against each other, which lets a test describe an inconsistent cloth on purpose.
ModelClothData* C2MBuild(NPackFile::CRecordHeap* heap, const SC2MCloth& d) {
    auto* cloth = ModelFileNew<ModelClothData>(heap);
    const uint32_t count = d.columns * d.rows;
    const uint32_t stride = GrFvfVertexSize(d.fvf);
    cloth->materialIndex = 3;
    cloth->mesh.fvf = d.fvf;
    uint8_t* vertices = ModelFileNewArray(heap, &cloth->mesh.vertices, count * stride);
    for (uint32_t i = 0; i < count; ++i) {
        const Vec3 p = C2MPosition(d, i);
        // Quarters are exact in binary, so the tests can compare these with EXPECT_EQ. The first
        // coordinate grows along x and the second along y, which fixes the tangent at (1, 0, 0)
        // and the bitangent at (0, 1, 0).
        const float uv[2] = {p.x * 0.25f, p.y * 0.25f};
        // The value is not zero, so a zero colour in the mesh shows that it was not copied.
        const uint32_t colour = 0xFF123456;
        std::memcpy(vertices + i * stride, &p, sizeof(p));
        if (d.fvf & GR_FVF_DIFFUSE)
            std::memcpy(vertices + i * stride + GrFvfGetFieldOffset(d.fvf, GR_FVF_DIFFUSE), &colour, 4);
        if (d.fvf & C2M_UV)
            std::memcpy(vertices + i * stride + GrFvfGetFieldOffset(d.fvf, C2M_UV), uv, sizeof(uv));
    }
    const std::vector<uint16_t> indices = C2MIndices(d);
    ModelFileCopyArray(heap, &cloth->indices, indices.data(), uint32_t(indices.size()));
    if (d.lod1)
        ModelFileCopyArray(heap, &cloth->lod1Indices, indices.data(), 6u);
    // Group i holds the weights of vertex i, so there must be as many groups as vertices; the
    // first test removes one and expects no mesh.
    ModelClothMeshGroup* groups = ModelFileNewArray(heap, &cloth->groups, count);
    for (uint32_t i = 0; i < count; ++i) {
        const TC2MWeights weights = i < d.weights.size() ? d.weights[i] : TC2MWeights{{0, 255}};
        ModelClothBoneWeight* out = ModelFileNewArray(heap, &groups[i].weights, uint32_t(weights.size()));
        for (size_t k = 0; k < weights.size(); ++k) {
            out[k].token = C2MToken(weights[k].first);
            out[k].weight = weights[k].second;
        }
    }
    ModelClothGroupBinding* bindings = ModelFileNewArray(heap, &cloth->groupBindings, d.bindings);
    for (uint32_t j = 0; j < d.bindings; ++j) {
        // Two letters keep the names beyond the fifth distinct, since a repeated token would make
        // the conversion refuse the cloth. Index 5 ends in af and index 256 in jw.
        const std::string name =
            j < 5 ? C2M_BONES[j] : std::string("Cape:Bone") + char('a' + j / 26) + char('a' + j % 26);
        bindings[j].strippedToken = ModelTokenFromName(name.c_str());
        ModelFileSetString(heap, &bindings[j].boneName, name.c_str());
        // The box of binding j has its centre at (j + 1, 1, 2) and half sizes (1, 2, 2), so its
        // half diagonal is exactly 3.
        const float lo[3] = {float(j), -1.0f, 0.0f};
        const float hi[3] = {float(j) + 2.0f, 3.0f, 4.0f};
        std::memcpy(bindings[j].OBBMin, lo, sizeof(lo));
        std::memcpy(bindings[j].OBBMax, hi, sizeof(hi));
    }
    cloth->lockCount = d.lockCount;
    ModelFileCopyArray(heap, &cloth->lockedNormals, d.lockedNormals.data(), uint32_t(d.lockedNormals.size()));
    ModelFileCopyArray(heap, &cloth->lod0Constraints, d.constraints.data(), uint32_t(d.constraints.size()));
    if (d.poke)
        d.poke(cloth);
    return cloth;
}

ModelMaterialData* C2MMaterial(NPackFile::CRecordHeap* heap, uint32_t flags) {
    auto* material = ModelFileNew<ModelMaterialData>(heap);
    material->materialFlags = flags;
    return material;
}

// A field of new vertex i.
template <class T>
T C2MField(const ModelMeshData* mesh, uint32_t i, uint32_t field) {
    // The offset comes from the mesh's own format, not the cloth's, because the conversion adds
    // fields. The field must be in that format and T must not be larger than it, so callers test
    // the format bit first when a field is optional.
    const ModelMeshGeometry* geometry = mesh->geometry.Get();
    const uint32_t fvf = geometry->verts.mesh.fvf;
    return Granny::KitLoad<T>(geometry->verts.mesh.vertices.Data() + i * GrFvfVertexSize(fvf) +
                              GrFvfGetFieldOffset(fvf, field));
}

std::vector<uint16_t> C2MList(const NPackFile::TPackArray<uint16_t>& list) {
    std::vector<uint16_t> out(list.Count());
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!out.empty())
        std::memcpy(out.data(), list.Data(), out.size() * 2);
    return out;
}

// A stored float[3], which need not be aligned.
Vec3 C2MVec(const void* stored) {
    return Granny::KitLoad<Vec3>(stored);
}

void C2MExpectNear(const Vec3& actual, const Vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class ModelFileClothToMeshTest : public ::testing::Test {
protected:
    // The test framework makes a new fixture for each test, so tests do not share this heap, while
    // the cases looped over inside one test do.
    NPackFile::CRecordHeap m_heap{64u << 20};
};

}  // namespace

// Cloths that cannot become a mesh stay cloths; bad data is reported.
TEST_F(ModelFileClothToMeshTest, ClothsThatDoNotQualifyStayCloths) {
    // Several cases sit on both sides of a limit. 32,767 columns doubled are 65,534 vertices and
    // pass, while 32,768 doubled are 65,536 and do not. 256 bindings pass and 257 do not, as a
    // vertex holds each bone index in one byte. Index 12 is the first one past a 12-vertex grid.
    // The assertion text is separate from the converted flag because the last case must report its
    // lock count of 40 and still give a mesh.
    const struct {
        const char* name;
        SC2MCloth cloth;
        uint32_t materialFlags;
        bool converted;
        const char* assertText;
    } kCases[] = {
        {"one group missing", {.poke = [](ModelClothData* c) { c->groups.SetCount(c->groups.Count() - 1); }}, 0,
         false, nullptr},
        {"no groups", {.poke = [](ModelClothData* c) { c->groups.Set(nullptr, 0); }}, 0, false, nullptr},
        {"repeated binding",
         {.poke = [](ModelClothData* c) { c->groupBindings.Data()[3].strippedToken = C2MToken(1); }}, 0, false,
         "NULL == bindingTable->TryFind(curBinding->strippedToken)"},
        {"no texture coordinates", {.fvf = GR_FVF_POSITION}, 0, false, "oldTexCoordOffset != MAX_UNSIGNED"},
        {"no positions", {.fvf = C2M_UV}, 0, false, "oldVertPositionOffset != MAX_UNSIGNED"},
        {"index past the vertices", {.poke = [](ModelClothData* c) { c->indices.Data()[4] = 12; }}, 0, false,
         nullptr},
        {"level-of-detail index past the vertices",
         {.lod1 = true, .poke = [](ModelClothData* c) { c->lod1Indices.Data()[0] = 200; }}, 0, false, nullptr},
        {"two-sided at 65,534 vertices", {.columns = 32767, .rows = 1}, MODEL_CLOTH_MESH_MATERIAL_TWO_SIDED, true,
         nullptr},
        {"two-sided past 65,534 vertices", {.columns = 32768, .rows = 1}, MODEL_CLOTH_MESH_MATERIAL_TWO_SIDED,
         false, nullptr},
        {"256 bindings", {.bindings = 256}, 0, true, nullptr},
        {"257 bindings", {.bindings = 257}, 0, false, nullptr},
        {"one-sided at 32,768 vertices", {.columns = 32768, .rows = 1}, 0, true, nullptr},
        {"more locked vertices than vertices", {.lockCount = 40, .lockedNormals = {0x808080, 0x808080}},
         MODEL_CLOTH_MESH_MATERIAL_NORMALS, true, "computedNormals.Count() >= clothData->lockCount"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const ModelClothData* cloth = C2MBuild(&m_heap, c.cloth);
        // Made after C2MBuild, so that its count covers the conversion and not the building of the
        // cloth.
        CAssertCatcher asserts;
        const ModelMeshData* mesh =
            ModelFileMergeClothToMesh(&m_heap, *cloth, nullptr, C2MMaterial(&m_heap, c.materialFlags));
        EXPECT_EQ(mesh != nullptr, c.converted);
        // A case without a text must raise no assertion at all: those cloths are turned down, or
        // accepted, silently.
        if (c.assertText)
            EXPECT_TRUE(asserts.Saw(c.assertText));
        else
            EXPECT_EQ(asserts.Count(), 0u);
    }
}

// The mesh takes the cloth's positions, first texture coordinates and
// bindings; the rest of the cloth vertex is left out.
TEST_F(ModelFileClothToMeshTest, MeshTakesTheClothsVerticesAndBindings) {
    const SC2MCloth desc;
    const ModelClothData* cloth = C2MBuild(&m_heap, desc);
    // The third argument lends the new mesh its flags; 0x51 must come back below. Other tests pass
    // null there.
    auto* flagsMesh = ModelFileNew<ModelMeshData>(&m_heap);
    flagsMesh->flags = 0x51;
    const ModelMeshData* mesh = ModelFileMergeClothToMesh(&m_heap, *cloth, flagsMesh, C2MMaterial(&m_heap, 0));
    ASSERT_NE(mesh, nullptr);
    const ModelMeshGeometry* geometry = mesh->geometry.Get();
    // The bone fields are added to the cloth's own format. The colour bit stays as well, although
    // the colour itself is expected to be zero.
    EXPECT_EQ(geometry->verts.mesh.fvf, uint32_t(C2M_CLOTH_FVF | GR_FVF_WEIGHTS | GR_FVF_GROUP));
    EXPECT_EQ(geometry->verts.vertexCount, 12u);
    EXPECT_EQ(geometry->verts.mesh.vertices.Count(), 12u * GrFvfVertexSize(geometry->verts.mesh.fvf));
    // The first vertex, one inside the grid and the last one.
    for (uint32_t i : {0u, 5u, 11u}) {
        EXPECT_EQ(C2MField<Vec3>(mesh, i, GR_FVF_POSITION), C2MPosition(desc, i));
        EXPECT_EQ(C2MField<Vec2>(mesh, i, C2M_UV).x, C2MPosition(desc, i).x * 0.25f);
        EXPECT_EQ(C2MField<uint32_t>(mesh, i, GR_FVF_DIFFUSE), 0u);
    }
    EXPECT_EQ(C2MVec(mesh->minBound), (Vec3{0, 0, 0}));
    EXPECT_EQ(C2MVec(mesh->maxBound), (Vec3{3, 4, 0}));
    EXPECT_EQ(C2MList(geometry->indices.indices), C2MIndices(desc));
    // The default cloth has no second index list, so the mesh gets no level of detail.
    EXPECT_EQ(geometry->lods.Count(), 0u);

    ASSERT_EQ(mesh->boneBindings.Count(), 5u);
    ASSERT_EQ(mesh->bounds.Count(), 5u);
    // Element 2 is copied out by byte offset, so the check does not depend on how the stored array
    // is aligned.
    Token64 token = 0;
    std::memcpy(&token, reinterpret_cast<const uint8_t*>(mesh->boneBindings.Data()) + 2 * sizeof(Token64),
                sizeof(token));
    EXPECT_EQ(token, Token64FromStr("BoneC"));
    GrBoundData bound2;
    std::memcpy(&bound2, reinterpret_cast<const uint8_t*>(mesh->bounds.Data()) + 2 * sizeof(GrBoundData),
                sizeof(bound2));
    // Binding 2 was given the box from (2, -1, 0) to (4, 3, 4). That makes the centre (3, 1, 2),
    // the half sizes (1, 2, 2) and the radius sqrt(1 + 4 + 4) = 3.
    EXPECT_EQ(C2MVec(bound2.center), (Vec3{3, 1, 2}));
    EXPECT_EQ(C2MVec(bound2.boxExtent), (Vec3{1, 2, 2}));
    EXPECT_FLOAT_EQ(bound2.sphereRadius, 3.0f);

    EXPECT_EQ(uint32_t(mesh->flags), 0x51u);
    EXPECT_EQ(uint32_t(mesh->materialIndex), 3u);
    EXPECT_STREQ(mesh->materialName.Get(), "ClothMergeMaterial");
    EXPECT_EQ(mesh->morphTargets.Count(), 0u);
    EXPECT_EQ(mesh->seamVertIndices.Count(), 0u);
    EXPECT_EQ(geometry->transforms.Count(), 0u);
}

// Each vertex follows the bindings of its group's weights; past four
// weights the four largest stay, scaled to 255.
TEST_F(ModelFileClothToMeshTest, VerticesFollowTheirGroupsBones) {
    // Of the five weights 60 is dropped and the rest sum to 340. Times 255 / 340 they are 75,
    // 67.5, 60 and 52.5, cut to 75, 67, 60 and 52; these sum to 254 and the first slot takes the
    // missing 1, giving 76. Four equal weights of 50 become 63.75 each, cut to 63, and the first
    // slot takes the missing 3. Up to four weights are left as they are, even when they sum to
    // just 100.
    const struct {
        const char* name;
        TC2MWeights weights;
        uint8_t bones[4];
        uint8_t expected[4];
    } kCases[] = {
        {"two weights", {{3, 200}, {1, 55}}, {3, 1, 0, 0}, {200, 55, 0, 0}},
        {"four weights", {{4, 10}, {0, 20}, {2, 30}, {1, 40}}, {4, 0, 2, 1}, {10, 20, 30, 40}},
        {"five weights", {{0, 60}, {1, 100}, {2, 90}, {3, 80}, {4, 70}}, {1, 2, 3, 4}, {76, 67, 60, 52}},
        {"five equal weights", {{4, 50}, {3, 50}, {2, 50}, {1, 50}, {0, 50}}, {4, 3, 2, 1}, {66, 63, 63, 63}},
    };
    SC2MCloth desc;
    // Case i becomes the weights of vertex i, which the loop below relies on. On a tie the earlier
    // entries stay, so bone 0, listed last among the equal weights, is the one dropped.
    for (const auto& c : kCases)
        desc.weights.push_back(c.weights);
    const ModelClothData* cloth = C2MBuild(&m_heap, desc);
    // Neither a mesh for the flags nor a material is given, and the conversion must still succeed.
    const ModelMeshData* mesh = ModelFileMergeClothToMesh(&m_heap, *cloth, nullptr, nullptr);
    ASSERT_NE(mesh, nullptr);
    for (uint32_t i = 0; i < std::size(kCases); ++i) {
        SCOPED_TRACE(kCases[i].name);
        const uint32_t bones = C2MField<uint32_t>(mesh, i, GR_FVF_GROUP);
        const uint32_t weights = C2MField<uint32_t>(mesh, i, GR_FVF_WEIGHTS);
        // Both sides are compared as four bytes in memory order, so unused slots are checked to be
        // zero too.
        uint32_t expectedBones = 0;
        uint32_t expectedWeights = 0;
        std::memcpy(&expectedBones, kCases[i].bones, 4);
        std::memcpy(&expectedWeights, kCases[i].expected, 4);
        EXPECT_EQ(bones, expectedBones);
        EXPECT_EQ(weights, expectedWeights);
    }
}

// A weight on a bone without a binding is reported and left out.
TEST_F(ModelFileClothToMeshTest, WeightWithoutBindingIsLeftOut) {
    SC2MCloth desc;
    // Vertex 0 gets the weight that will lose its binding first and the good one second, which
    // shows what happens to the slots.
    desc.weights = {{{2, 100}, {0, 155}}};
    desc.poke = [](ModelClothData* c) { c->groupBindings.Data()[2].strippedToken = Token64FromStr("Other"); };
    const ModelClothData* cloth = C2MBuild(&m_heap, desc);
    CAssertCatcher asserts;
    const ModelMeshData* mesh = ModelFileMergeClothToMesh(&m_heap, *cloth, nullptr, nullptr);
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(asserts.Saw("boneBindingTable.Contains(curWeight->token)"));
    // The 155 sits in the second byte. Slot 0 stays zero, and the weight that is left is neither
    // moved up nor scaled to 255.
    EXPECT_EQ(C2MField<uint32_t>(mesh, 0, GR_FVF_WEIGHTS), 155u << 8);
    // Slot 1 follows bone A, whose index is 0, so all four bytes are zero.
    EXPECT_EQ(C2MField<uint32_t>(mesh, 0, GR_FVF_GROUP), 0u);
}

// Two sides: every vertex and triangle doubled, the back faces reversed on
// the copies with negated normals; the level-of-detail list likewise.
TEST_F(ModelFileClothToMeshTest, TwoSidedClothDoublesVerticesAndTriangles) {
    SC2MCloth desc;
    // With 100 vertices the copy of vertex i is simply i + 100.
    desc.columns = 10;
    desc.rows = 10;
    desc.lod1 = true;
    const ModelClothData* cloth = C2MBuild(&m_heap, desc);
    const ModelMeshData* mesh = ModelFileMergeClothToMesh(
        &m_heap, *cloth, nullptr,
        C2MMaterial(&m_heap, MODEL_CLOTH_MESH_MATERIAL_TWO_SIDED | MODEL_CLOTH_MESH_MATERIAL_NORMALS));
    ASSERT_NE(mesh, nullptr);
    const ModelMeshGeometry* geometry = mesh->geometry.Get();
    EXPECT_EQ(geometry->verts.vertexCount, 200u);
    EXPECT_EQ(geometry->verts.mesh.vertices.Count(), 200u * GrFvfVertexSize(geometry->verts.mesh.fvf));
    const std::vector<uint16_t> front = C2MIndices(desc);
    const std::vector<uint16_t> indices = C2MList(geometry->indices.indices);
    ASSERT_EQ(indices.size(), front.size() * 2);
    // Back triangles lie at the same offset in the second half of the list. The front triangle 0,
    // 1, 10 must have 110, 101, 100 there; the reversed order is what turns its face around.
    for (size_t t = 0; t < front.size(); t += 3) {
        const size_t back = front.size() + t;
        EXPECT_EQ(indices[back], front[t + 2] + 100);
        EXPECT_EQ(indices[back + 1], front[t + 1] + 100);
        EXPECT_EQ(indices[back + 2], front[t] + 100);
    }
    for (uint32_t i : {0u, 57u, 99u}) {
        EXPECT_EQ(C2MField<Vec3>(mesh, i + 100, GR_FVF_POSITION), C2MPosition(desc, i));
        // Reads all four weight bytes: a full first weight and three zeros, so the copies are
        // skinned like their originals.
        EXPECT_EQ(C2MField<uint32_t>(mesh, i + 100, GR_FVF_WEIGHTS), 255u);
        C2MExpectNear(C2MField<Vec3>(mesh, i, GR_FVF_NORMAL), Vec3{0, 0, 1}, 0.01f);
        C2MExpectNear(C2MField<Vec3>(mesh, i + 100, GR_FVF_NORMAL), Vec3{0, 0, -1}, 0.01f);
    }
    ASSERT_EQ(geometry->lods.Count(), 1u);
    const std::vector<uint16_t> lod = C2MList(geometry->lods.Data()[0].indices);
    // The six front indices come first, then both triangles reversed on the copies, in the same
    // layout as the main list.
    const std::vector<uint16_t> expectedLod = {front[0],       front[1],       front[2],       front[3],
                                               front[4],       front[5],       uint16_t(front[2] + 100),
                                               uint16_t(front[1] + 100), uint16_t(front[0] + 100),
                                               uint16_t(front[5] + 100), uint16_t(front[4] + 100),
                                               uint16_t(front[3] + 100)};
    EXPECT_EQ(lod, expectedLod);
}

// Normals, tangents and bitangents from the triangles; locked vertices keep
// their stored frames unless welded, welded pairs share their mean normal.
TEST_F(ModelFileClothToMeshTest, FramesComeFromTrianglesLocksAndWelds) {
    SC2MCloth desc;
    // Locks vertices 0 and 1, whose stored normals follow in that order.
    desc.lockCount = 2;
    desc.lockedNormals = {ModelPackUnitVector(Vec3{1, 0, 0}), ModelPackUnitVector(Vec3{0, 1, 0})};
    // The first entry is no weld and stands before the welds. The second welds locked vertex 0 to
    // vertex 6. The third names vertex 900, which a cloth of 12 vertices does not have, and the
    // conversion must still give a mesh.
    desc.constraints = {{0, 0, 2, 3},
                        {0, GR_CLOTH_CONSTRAINT_RELATIONSHIP_WELD, 0, 6},
                        {0, GR_CLOTH_CONSTRAINT_RELATIONSHIP_WELD, 7, 900}};
    const ModelClothData* cloth = C2MBuild(&m_heap, desc);
    const ModelMeshData* mesh = ModelFileMergeClothToMesh(
        &m_heap, *cloth, nullptr,
        C2MMaterial(&m_heap, MODEL_CLOTH_MESH_MATERIAL_NORMALS | MODEL_CLOTH_MESH_MATERIAL_TANGENTS));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->geometry->verts.mesh.fvf,
              uint32_t(C2M_CLOTH_FVF | GR_FVF_WEIGHTS | GR_FVF_GROUP | GR_FVF_NORMAL | GR_FVF_TANGENT |
                       GR_FVF_BITANGENT));
    // Vertex 6 is inside the grid: six face normals (0, 0, 2) summed, then
    // the mean with vertex 0's locked (1, 0, 0).
    const Vec3 welded = Vec3{1, 0, 12} / std::sqrt(145.0f);
    // The welded x is 1 / sqrt(145), about 0.083. Had vertex 6 been brought to unit length before
    // the mean, x would be about 0.707, far outside the tolerance. Vertex 1 is locked and in no
    // weld, so it keeps its stored normal, while 2 and 11 have theirs from the triangles.
    const struct {
        uint32_t vertex;
        Vec3 normal;
    } kNormals[] = {{0, welded}, {6, welded}, {1, {0, 1, 0}}, {2, {0, 0, 1}}, {11, {0, 0, 1}}};
    for (const auto& c : kNormals) {
        SCOPED_TRACE(c.vertex);
        C2MExpectNear(C2MField<Vec3>(mesh, c.vertex, GR_FVF_NORMAL), c.normal, 0.02f);
    }
    // None of these three is locked, so their frames come from positions and texture coordinates
    // alone.
    for (uint32_t i : {2u, 5u, 11u}) {
        C2MExpectNear(C2MField<Vec3>(mesh, i, GR_FVF_TANGENT), Vec3{1, 0, 0}, 0.01f);
        C2MExpectNear(C2MField<Vec3>(mesh, i, GR_FVF_BITANGENT), Vec3{0, 1, 0}, 0.01f);
    }
}

// The material alone asks for normals (0x8) and for tangents with
// bitangents (0x800); each value goes to its field of the final format, a
// field the material did not ask for stays zero, and a cloth format with a
// tangent but no bitangent gets no bitangent written past its vertex.
TEST_F(ModelFileClothToMeshTest, TheMaterialChoosesTheFramesAndTheFormatPlacesThem) {
    constexpr uint32_t SKIN = GR_FVF_WEIGHTS | GR_FVF_GROUP;
    constexpr uint32_t N = MODEL_CLOTH_MESH_MATERIAL_NORMALS;
    constexpr uint32_t T = MODEL_CLOTH_MESH_MATERIAL_TANGENTS;
    // The expected formats are the cloth's bits plus those the material adds: 0x8 for normals,
    // 0x20 and 0x40 together for tangents. So 0x121 becomes 0x161 when tangents are asked for, and
    // 0x109 becomes 0x169. The two flags at the end say whether a field that is present must hold
    // a frame or zero.
    const struct {
        const char* name;
        uint32_t clothFvf;
        uint32_t materialFlags;
        uint32_t meshFvf;
        bool normals;
        bool tangents;
    } kCases[] = {
        {"a tangent and no bitangent, no frames asked", 0x121, 0, 0x121 | SKIN, false, false},
        {"a tangent and no bitangent, normals asked", 0x121, N, 0x129 | SKIN, true, false},
        {"a tangent and no bitangent, tangents asked", 0x121, T, 0x161 | SKIN, false, true},
        {"a normal, no frames asked", 0x109, 0, 0x109 | SKIN, false, false},
        {"a normal, tangents asked", 0x109, T, 0x169 | SKIN, false, true},
        {"a normal on two sides, none asked", 0x109, MODEL_CLOTH_MESH_MATERIAL_TWO_SIDED, 0x109 | SKIN, false,
         false},
        {"all asked", 0x101, N | T, 0x169 | SKIN, true, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        SC2MCloth desc;
        desc.fvf = c.clothFvf;
        const ModelClothData* cloth = C2MBuild(&m_heap, desc);
        CAssertCatcher asserts;
        const ModelMeshData* mesh =
            ModelFileMergeClothToMesh(&m_heap, *cloth, nullptr, C2MMaterial(&m_heap, c.materialFlags));
        // Comparing the texts instead of a count makes a failure print which assertion was raised.
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>());
        ASSERT_NE(mesh, nullptr);
        const ModelMeshGeometry* geometry = mesh->geometry.Get();
        ASSERT_EQ(geometry->verts.mesh.fvf, c.meshFvf);
        // Checked before any field is read, since C2MField takes its offsets from the format and
        // trusts the buffer to be long enough.
        ASSERT_EQ(geometry->verts.mesh.vertices.Count(),
                  geometry->verts.vertexCount * GrFvfVertexSize(c.meshFvf));
        const Vec3 zero{0, 0, 0};
        for (uint32_t i = 0; i < geometry->verts.vertexCount; ++i) {
            SCOPED_TRACE(i);
            // The two-sided case has 24 vertices, and 12 to 23 must match 0 to 11. In the other
            // cases this is i itself.
            const uint32_t front = i % 12;
            EXPECT_EQ(C2MField<Vec3>(mesh, i, GR_FVF_POSITION), C2MPosition(desc, front));
            EXPECT_EQ(C2MField<Vec2>(mesh, i, C2M_UV).x, C2MPosition(desc, front).x * 0.25f);
            EXPECT_EQ(C2MField<uint8_t>(mesh, i, GR_FVF_WEIGHTS), 255u);
            if (c.meshFvf & GR_FVF_NORMAL)
                C2MExpectNear(C2MField<Vec3>(mesh, i, GR_FVF_NORMAL), c.normals ? Vec3{0, 0, 1} : zero, 0.01f);
            if (c.meshFvf & GR_FVF_TANGENT)
                C2MExpectNear(C2MField<Vec3>(mesh, i, GR_FVF_TANGENT), c.tangents ? Vec3{1, 0, 0} : zero, 0.01f);
            if (c.meshFvf & GR_FVF_BITANGENT)
                C2MExpectNear(C2MField<Vec3>(mesh, i, GR_FVF_BITANGENT), c.tangents ? Vec3{0, 1, 0} : zero,
                              0.01f);
        }
    }
}

// A constraint after the first weld that is no weld is reported and its
// vertices keep their normals.
TEST_F(ModelFileClothToMeshTest, ConstraintAfterTheWeldsIsReported) {
    SC2MCloth desc;
    desc.lockCount = 1;
    desc.lockedNormals = {ModelPackUnitVector(Vec3{1, 0, 0})};
    // The weld joins two inside vertices with equal normals, so it changes nothing by itself. The
    // entry after it has relationship 0 and names locked vertex 0 and unlocked vertex 1, whose
    // normals differ.
    desc.constraints = {{0, GR_CLOTH_CONSTRAINT_RELATIONSHIP_WELD, 5, 6}, {0, 0, 0, 1}};
    const ModelClothData* cloth = C2MBuild(&m_heap, desc);
    CAssertCatcher asserts;
    const ModelMeshData* mesh =
        ModelFileMergeClothToMesh(&m_heap, *cloth, nullptr, C2MMaterial(&m_heap, MODEL_CLOTH_MESH_MATERIAL_NORMALS));
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(asserts.Saw("constraint->relationship == GR_CLOTH_CONSTRAINT_RELATIONSHIP_WELD"));
    // Taken as a weld, the last entry would add (1, 0, 0) to the (0, 0, 6) of vertex 1's three
    // triangles and give both vertices an x of about 0.16, which the tolerance rules out.
    C2MExpectNear(C2MField<Vec3>(mesh, 0, GR_FVF_NORMAL), Vec3{1, 0, 0}, 0.02f);
    C2MExpectNear(C2MField<Vec3>(mesh, 1, GR_FVF_NORMAL), Vec3{0, 0, 1}, 0.02f);
}

// The model pack's cloth (flag 0x20) reads back as a cloth, not a mesh, and
// becomes a two-sided skinned mesh of its material.
TEST_F(ModelFileClothToMeshTest, DescribedClothBecomesAMesh) {
    // This cloth comes out of file chunks and not from C2MBuild, so the conversion is also run on
    // data as it is read.
    ModelTestFiles::CRead read(ModelTestFiles::Image(ModelTestFiles::ClothCapeText()));
    const auto* modl = read.Lock<ModelFileData>(MODEL_FILE_CHUNK_MODL);
    const auto* geom = read.Lock<ModelFileGeometry>(MODEL_FILE_CHUNK_GEOM);
    ASSERT_NE(modl, nullptr);
    ASSERT_NE(geom, nullptr);
    EXPECT_EQ(geom->meshes.Count(), 0u);
    ASSERT_EQ(modl->clothData.Count(), 1u);
    const ModelClothData& cloth = modl->clothData.Data()[0];
    // Unary plus makes a promoted temporary, so the macro binds its reference to that and not to
    // the stored field.
    EXPECT_EQ(+cloth.flags, 0x20);
    EXPECT_EQ(cloth.groups.Count(), 6u);
    EXPECT_EQ(cloth.lod1Indices.Count(), 6u);
    ASSERT_EQ(cloth.groupBindings.Count(), 3u);
    EXPECT_STREQ(cloth.groupBindings.Data()[1].boneName.Get(), "Thigh_L");
    EXPECT_EQ(C2MVec(cloth.groupBindings.Data()[1].OBBMin), (Vec3{0, 0.6f, -0.1f}));

    const ModelMaterialData* material = modl->permutations.Data()[0].materials.Data()[0].Get();
    const ModelMeshData* mesh = ModelFileMergeClothToMesh(&m_heap, cloth, nullptr, material);
    ASSERT_NE(mesh, nullptr);
    // Six vertices and twelve indices, each doubled for the second side.
    EXPECT_EQ(+mesh->geometry->verts.vertexCount, 12u);
    EXPECT_EQ(mesh->geometry->indices.indices.Count(), 24u);
    const uint32_t bones = C2MField<uint32_t>(mesh, 4, GR_FVF_GROUP);
    const uint32_t weights = C2MField<uint32_t>(mesh, 4, GR_FVF_WEIGHTS);
    // The lowest byte is slot 0, so the slots name bones 0, 1 and 2.
    EXPECT_EQ(bones, 0x020100u);
    // The exact values are 102, 76.5 and 76.5; a tolerance of 1 leaves open how the halves are
    // rounded.
    EXPECT_NEAR(float(weights & 0xFF), 0.4f * 255, 1.0f);
    EXPECT_NEAR(float(weights >> 8 & 0xFF), 0.3f * 255, 1.0f);
    EXPECT_NEAR(float(weights >> 16 & 0xFF), 0.3f * 255, 1.0f);
    // Vertex 10 is the copy of vertex 4, six further on, so its normal must point the other way.
    C2MExpectNear(C2MField<Vec3>(mesh, 4, GR_FVF_NORMAL), Vec3{0, 0, -1}, 0.01f);
    C2MExpectNear(C2MField<Vec3>(mesh, 10, GR_FVF_NORMAL), Vec3{0, 0, 1}, 0.01f);
}

// A cloth names an earlier mesh.
TEST_F(ModelFileClothToMeshTest, ClothOfNoMeshDoesNotParse) {
    // The text has a cloth line and no mesh before it, so parsing must fail with a message that
    // says so.
    SModelPackDesc desc;
    std::string error;
    EXPECT_FALSE(ModelPackParse("cloth Cape 0x20\n", &desc, &error));
    EXPECT_NE(error.find("no mesh"), std::string::npos);
}
