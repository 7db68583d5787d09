/*
 * Checks soft bodies from creation through fills to their release. Most tests build a
 * GrSoftBodyTestBody, which keeps the source vertices and indices as the expected values and fills
 * buffers that end in guard elements, so a wrong copy and an overrun both show up in one
 * comparison. Other tests cover the groups, the box, the log lines and the refusals at creation.
 * The lifetime tests take the driver id early and ask through it whether the object still exists,
 * because the pointer cannot be used once the object is gone.
 */
#include "Engine/Gr/GrSoftBody.h"

#include "Engine/Gr/GrDynTestUtil.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrModelTestUtil.h"
#include "Engine/Gr/GrTrans.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Position, normal and one coordinate pair: 32 bytes.
constexpr uint32_t GR_SOFT_BODY_TEST_FVF = GR_FVF_POSITION | GR_FVF_NORMAL | 0x100;
// The index buffer uses 0xCDCD, the same byte twice, as its guard.
constexpr uint8_t GR_SOFT_BODY_TEST_GUARD = 0xCD;

// count vertices of the test format; vertex i is at (i, -i, 2i) with
// every further float i + 0.25.
std::vector<uint8_t> GrSoftBodyTestVertices(uint32_t count) {
    // 32 is the stride of the test format and has to follow GR_SOFT_BODY_TEST_FVF if that changes.
    std::vector<uint8_t> bytes(size_t(count) * 32);
    for (uint32_t i = 0; i < count; ++i) {
        // Each vertex differs from the others, so a copy from the wrong offset would be noticed.
        const float f = float(i);
        const float v[8] = {f, -f, 2 * f, f + 0.25f, f + 0.25f, f + 0.25f, f + 0.25f, f + 0.25f};
        std::memcpy(&bytes[size_t(i) * 32], v, sizeof v);
    }
    return bytes;
}

// The remainder keeps each index below vertexCount, which creation demands, and the step of 7
// mixes the order: 3 indices over 11 vertices are 0, 7, 3. vertexCount must not be 0 when indices
// are asked for.
std::vector<uint16_t> GrSoftBodyTestIndices(uint32_t count, uint32_t vertexCount) {
    std::vector<uint16_t> indices(count);
    for (uint32_t i = 0; i < count; ++i)
        indices[i] = uint16_t((i * 7) % vertexCount);
    return indices;
}

// A soft body of its own vertices and indices, and fills into buffers
// with guard bytes after them.
struct GrSoftBodyTestBody {
    GrSoftBodyTestBody(uint32_t vertexCount, uint32_t indexCount, const std::vector<uint32_t>& transforms = {0})
        : vertices(GrSoftBodyTestVertices(vertexCount)), indices(GrSoftBodyTestIndices(indexCount, vertexCount)) {
        // The last argument, 77, is a marker that the first test looks for in m_value.
        body = GrSoftBodyCreate(vertexCount, GR_SOFT_BODY_TEST_FVF, vertices.data(), indexCount, indices.data(),
                                uint32_t(transforms.size()), transforms.data(), 77);
    }
    ~GrSoftBodyTestBody() {
        // Null after a refused creation, or when a test has released the body itself and cleared
        // the pointer.
        if (body) {
            GrSoftBodyReleaseDynaset(body);
            body->Release();
        }
    }
    // Gives the tests access to the stored arrays and value, which the interface does not offer.
    CGrSoftBody* Object() const { return static_cast<CGrSoftBody*>(body); }

    // Fills buffers of the byte sizes given, each followed by guard bytes;
    // answers the world-space flag written.
    uint32_t Fill(uint32_t fvf, uint32_t vertexCount, uint32_t vertexBytes, uint32_t indexCount,
                  uint32_t indexBytes) {
        // Both buffers get 64 guard bytes; for the indices that is 32 elements. With indexBytes 10
        // the vector has 5 + 32 = 37 elements, while the fill is told of 10 bytes.
        vertexOut.assign(vertexBytes + 64, GR_SOFT_BODY_TEST_GUARD);
        indexOut.assign(indexBytes / 2 + 32, 0xCDCD);
        // Starts at a value other than 0, so a fill that left the flag unwritten would not pass
        // for local space.
        uint32_t worldSpace = 7;
        const GrDynasetFillArgs args = {vertexCount, vertexOut.data(), vertexBytes, fvf,     indexCount,
                                        indexOut.data(), indexBytes,   nullptr,     0,       nullptr,
                                        nullptr,         &worldSpace,  0};
        body->GetDynaset()->Fill(args);
        return worldSpace;
    }

    // Kept after creation as the expected output of the fills; the soft body works from its own
    // copy.
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    IGrSoftBody* body = nullptr;
    std::vector<uint8_t> vertexOut;
    std::vector<uint16_t> indexOut;
};

// Whether the id still names a set: a freed one is logged and asserted.
bool GrSoftBodyTestAlive(int32_t id) {
    // Both catchers take in the assert and the error line a freed id causes, so asking about a
    // dead set does not disturb the test. The answer rests on the vertex count, so the set asked
    // about must have vertices.
    CAssertCatcher asserts;
    CLogCatcher log;
    return GrDynasetIdGetVertexCount(id) != 0;
}

class GrSoftBodyModelTest : public GrModelTestDevice {};

}  // namespace

TEST(GrSoftBodyTest, HoldsItsVerticesAndFillsThemUnchangedInLocalSpace) {
    GrSoftBodyTestBody soft(100, 150);
    ASSERT_NE(soft.body, nullptr);
    CGrSoftBody* object = soft.Object();
    // 100 vertices of 32 bytes.
    EXPECT_EQ(object->m_vb.Count(), 3200u);
    EXPECT_EQ(object->m_value, 77u);
    CIGrDynaset* dynaset = soft.body->GetDynaset();
    EXPECT_EQ(dynaset->GetDynasetType(), GR_DYNASET_TYPE_GENERIC);
    EXPECT_EQ(dynaset->GetFvf(), GR_SOFT_BODY_TEST_FVF);
    EXPECT_EQ(dynaset->GetVertexCount(), 100u);
    EXPECT_EQ(dynaset->GetIndexCount(), 150u);
    EXPECT_EQ(dynaset->GetDebugToken(), 0u);
    CAssertCatcher asserts;
    // The exact sizes: 3200 vertex bytes and 150 indices of 2 bytes. Nothing may assert here.
    EXPECT_EQ(soft.Fill(GR_SOFT_BODY_TEST_FVF, 100, 3200, 150, 300), 0u);
    EXPECT_EQ(asserts.Count(), 0u);
    std::vector<uint8_t> expectedVertices = soft.vertices;
    // The guard is part of the expected buffer, so the one comparison covers the content and the
    // bytes behind it.
    expectedVertices.resize(3200 + 64, GR_SOFT_BODY_TEST_GUARD);
    EXPECT_EQ(soft.vertexOut, expectedVertices);
    std::vector<uint16_t> expectedIndices = soft.indices;
    expectedIndices.resize(150 + 32, 0xCDCD);
    EXPECT_EQ(soft.indexOut, expectedIndices);
}

TEST(GrSoftBodyTest, IsNeverInWorldSpace) {
    GrSoftBodyTestBody soft(3, 3);
    // The answer must not depend on the format asked for, so formats other than the stored one are
    // tried too.
    for (uint32_t fvf : {uint32_t(GR_FVF_POSITION), uint32_t(GR_FVF_POSITION | GR_FVF_GROUP), GR_SOFT_BODY_TEST_FVF})
        EXPECT_FALSE(soft.body->GetDynaset()->IsWorldSpace(fvf)) << fvf;
}

TEST(GrSoftBodyTest, EachGroupHasOneTransform) {
    GrSoftBodyTestBody soft(3, 3, {4, 7, 9});
    const CIGrDynaset* dynaset = soft.body->GetDynaset();
    uint32_t groupCount = 0;
    const uint32_t* transforms = nullptr;
    GrDynasetGetGroupTransforms(dynaset, &groupCount, &transforms);
    ASSERT_EQ(groupCount, 3u);
    EXPECT_EQ(std::vector<uint32_t>(transforms, transforms + 3), (std::vector<uint32_t>{4, 7, 9}));
    // Each group has a single transform, so the flat transform list runs parallel to the groups.
    ASSERT_EQ(dynaset->m_groupTransformCount.Count(), 3u);
    for (uint32_t count : dynaset->m_groupTransformCount)
        EXPECT_EQ(count, 1u);
    // One more than the highest transform, 9, and not the number of groups.
    EXPECT_EQ(GrDynasetGetTransformCount(dynaset), 10u);
}

// A body of no bones is one group of transform 0, so its model has that
// palette entry and places it there.
TEST_F(GrSoftBodyModelTest, WithoutTransformsItIsOneGroupOfTransformZero) {
    // The empty braces make an empty list here; leaving the argument out would give the default of
    // one transform 0.
    GrSoftBodyTestBody soft(3, 3, {});
    ASSERT_NE(soft.body, nullptr);
    uint32_t groupCount = 0;
    const uint32_t* transforms = nullptr;
    GrDynasetGetGroupTransforms(soft.body->GetDynaset(), &groupCount, &transforms);
    ASSERT_EQ(groupCount, 1u);
    EXPECT_EQ(transforms[0], 0u);
    GrModelTestPtr model = Make(1, soft.body->GetDynaset());
    ASSERT_NE(model, nullptr);
    // Set before GrModelSetTransform, which is expected to carry this translation into the
    // palette.
    GrTransTranslate(GR_TRANSFORM_WORLD, {4, 5, 6});
    CAssertCatcher asserts;
    GrModelSetTransform(model.get(), 0);
    EXPECT_EQ(asserts.Count(), 0u);
    uint32_t count = 0;
    const Transform* palette = GrModelDdiGetMatrices(model->DdiId(), 0, &count);
    ASSERT_EQ(count, 1u);
    // The fourth column of the matrix holds the translation.
    EXPECT_EQ((std::vector<float>{palette[0].m[0][3], palette[0].m[1][3], palette[0].m[2][3]}),
              (std::vector<float>{4, 5, 6}));
}

TEST(GrSoftBodyTest, TheBoxSpansTheVerticesInLocalSpace) {
    // Vertices 0 to 10 span x 0 to 10, y -10 to 0 and z 0 to 20, hence the centre (5, -5, 10) and
    // the half sizes 5, 5 and 10.
    GrSoftBodyTestBody soft(11, 3);
    const CIGrDynaset* dynaset = soft.body->GetDynaset();
    EXPECT_EQ(dynaset->m_worldSpace, 0u);
    EXPECT_EQ(dynaset->m_bounds.centre, (Vec4{5, -5, 10, 1}));
    EXPECT_EQ(dynaset->m_bounds.extent.x, 5);
    EXPECT_EQ(dynaset->m_bounds.extent.y, 5);
    EXPECT_EQ(dynaset->m_bounds.extent.z, 10);
}

TEST(GrSoftBodyTest, LogsItsVertexFormat) {
    // Has to exist before the body, since the constructor writes the line.
    CLogCatcher log;
    GrSoftBodyTestBody soft(3, 3);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_PERF, u"Softbody vertex format: pn1"));
}

class GrSoftBodyLogTest : public GrDynTestLogAll {};

TEST_F(GrSoftBodyLogTest, WithoutVerticesTheBoxIsRefusedAndZero) {
    CLogCatcher log;
    // Null pointers are accepted when their counts are 0. The box then stays inverted, with
    // infinite limits, and is refused with an error line while the body itself is still created.
    IGrSoftBody* body = GrSoftBodyCreate(0, GR_FVF_POSITION, nullptr, 0, nullptr, 0, nullptr, 0);
    ASSERT_NE(body, nullptr);
    const CIGrDynaset* dynaset = body->GetDynaset();
    EXPECT_EQ(dynaset->m_bounds.centre, (Vec4{0, 0, 0, 0}));
    EXPECT_EQ(dynaset->m_bounds.extent, (Vec4{1, 1, 1, 1}));  // extents raised to 1
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Invalid dynaset (of type 0) bounds (world space=false)"));
    // Interface first, the reverse of the order in ~GrSoftBodyTestBody.
    body->Release();
    GrSoftBodyReleaseDynaset(body);
}

// Model files give the counts and indices: what would overrun is refused.
TEST(GrSoftBodyTest, CreationRefusesWhatWouldOverrun) {
    const std::vector<uint8_t> vertices = GrSoftBodyTestVertices(3);
    // Index 3 is the first one out of range for 3 vertices.
    const uint16_t bad[] = {0, 1, 3};
    const uint16_t good[] = {0, 1, 2};
    // Every case breaks one rule and keeps the others. For the 32-bit case, 0x08000000 * 32 is
    // 0x100000000, one more than fits. Its buffer holds just 3 vertices, so the refusal must come
    // before any vertex is read.
    struct Case {
        const char* name;
        uint32_t vertexCount;
        const void* vertices;
        const uint16_t* indices;
    } cases[] = {
        {"an index past the vertices", 3, vertices.data(), bad},
        {"vertex bytes past 32 bits", 0x08000000, vertices.data(), good},
        {"no vertex data", 3, nullptr, good},
        {"no index data", 3, vertices.data(), nullptr},
    };
    for (const Case& c : cases) {
        CLogCatcher log;
        EXPECT_EQ(GrSoftBodyCreate(c.vertexCount, GR_SOFT_BODY_TEST_FVF, c.vertices, 3, c.indices, 0, nullptr, 0),
                  nullptr)
            << c.name;
        // One line per refusal: the check stops at the first rule broken.
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u) << c.name;
    }
}

// A fill for another format or other counts asserts and writes only what
// the buffers hold, never past them.
TEST(GrSoftBodyTest, AMismatchedFillNeverOverruns) {
    // The written counts are the smaller of the request, the stored 10 vertices and 12 indices,
    // and what fits: 100 bytes hold 3 vertices of 32, and 10 bytes hold 5 indices. The request for
    // 4 vertices asserts twice, for the count and for 128 bytes against the stored 320. Another
    // format gets no vertices but all 12 indices, and passes the byte check because that uses the
    // stored stride.
    struct Case {
        const char* name;
        uint32_t fvf, vertexCount, vertexBytes, indexCount, indexBytes;
        uint32_t verticesWritten, indicesWritten;
        std::vector<std::string> asserts;
    } cases[] = {
        {"short vertex buffer", GR_SOFT_BODY_TEST_FVF, 10, 100, 12, 24, 3, 12, {}},
        {"short index buffer", GR_SOFT_BODY_TEST_FVF, 10, 320, 12, 10, 10, 5, {}},
        {"fewer vertices", GR_SOFT_BODY_TEST_FVF, 4, 128, 12, 24, 4, 12,
         {"vertexCount == m_vertexCount", "vertexCount * GrFvfCalcStride(m_vertexFormat) == m_vb.Bytes()"}},
        {"more vertices and indices", GR_SOFT_BODY_TEST_FVF, 20, 640, 30, 60, 10, 12,
         {"vertexCount == m_vertexCount", "indexCount == m_ib.Count()",
          "vertexCount * GrFvfCalcStride(m_vertexFormat) == m_vb.Bytes()"}},
        {"another format", GR_FVF_POSITION, 10, 120, 12, 24, 0, 12, {"vertexFvf == m_vertexFormat"}},
    };
    // One body serves all cases, as a fill leaves the stored data unchanged.
    GrSoftBodyTestBody soft(10, 12);
    for (const Case& c : cases) {
        CAssertCatcher asserts;
        EXPECT_EQ(soft.Fill(c.fvf, c.vertexCount, c.vertexBytes, c.indexCount, c.indexBytes), 0u) << c.name;
        // Compares the full list, so the order of the asserts in Fill counts as well.
        EXPECT_EQ(asserts.Texts(), c.asserts) << c.name;
        std::vector<uint8_t> expected(soft.vertices.begin(), soft.vertices.begin() + c.verticesWritten * 32);
        // Everything past the written vertices must still be guard, including the unused end of
        // the buffer: in the first case that is 4 bytes plus the 64 behind it.
        expected.resize(c.vertexBytes + 64, GR_SOFT_BODY_TEST_GUARD);
        EXPECT_EQ(soft.vertexOut, expected) << c.name;
        std::vector<uint16_t> expectedIndices(soft.indices.begin(), soft.indices.begin() + c.indicesWritten);
        expectedIndices.resize(c.indexBytes / 2 + 32, 0xCDCD);
        EXPECT_EQ(soft.indexOut, expectedIndices) << c.name;
    }
}

// The model may give up the handle and the interface in either order: the
// object lives until both are gone (the id answers while it lives).
TEST(GrSoftBodyTest, LivesUntilBothCountsAreZero) {
    for (bool handleFirst : {true, false}) {
        const std::vector<uint8_t> vertices = GrSoftBodyTestVertices(3);
        const uint16_t indices[] = {0, 1, 2};
        IGrSoftBody* body = GrSoftBodyCreate(3, GR_SOFT_BODY_TEST_FVF, vertices.data(), 3, indices, 0, nullptr, 0);
        ASSERT_NE(body, nullptr);
        // Taken while the body is alive, as it is needed after the last release, when the pointer
        // is dead.
        const int32_t id = body->GetDynaset()->DdiId();
        EXPECT_EQ(body->GetRefCount(), 1u);
        // Takes the interface count from 1 to 2 and back. Neither step reaches 0, so the handle
        // count must not move.
        body->AddRef();
        body->Release();
        if (handleFirst)
            GrSoftBodyReleaseDynaset(body);
        else
            body->Release();
        // One side is gone, and the other must still hold the object in either order.
        EXPECT_TRUE(GrSoftBodyTestAlive(id)) << handleFirst;
        EXPECT_EQ(body->GetDynaset()->GetVertexCount(), 3u);
        if (handleFirst)
            body->Release();
        else
            GrSoftBodyReleaseDynaset(body);
        // Asked through the id alone, since body points at a destroyed object by now.
        EXPECT_FALSE(GrSoftBodyTestAlive(id)) << handleFirst;
    }
}

TEST(GrSoftBodyTest, ReleasingAnInterfaceWithoutReferencesAssertsAndKeepsTheObject) {
    GrSoftBodyTestBody soft(3, 3);
    const int32_t id = soft.body->GetDynaset()->DdiId();
    // Uses up the one interface reference; the handle reference from creation keeps the object
    // alive for the call below.
    soft.body->Release();
    // Created after the valid release, so the list holds just what the surplus one asserts.
    CAssertCatcher asserts;
    soft.body->Release();
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"m_refCount.count"});
    EXPECT_TRUE(GrSoftBodyTestAlive(id));
    GrSoftBodyReleaseDynaset(soft.body);
    // Stops the fixture's destructor from releasing a body that no longer exists.
    soft.body = nullptr;
    EXPECT_FALSE(GrSoftBodyTestAlive(id));
}
