/*
 * Builds small geosets from hand-made vertices, indices and groups, then compares what creation,
 * id look-ups, bounds, casts and the box query answer with values worked out by hand. Geosets are
 * held in GrGeoTestPtr, while buffers made directly carry a reference that the test gives back
 * with DecRef. Refusals are observed through assertion and log catchers, which have to exist
 * before the call that is expected to complain. Several tests share one quad, so a change to its
 * corner order or winding moves their expected results.
 */
#include "Engine/Gr/GrGeo.h"

#include "Engine/Gr/GrGeoTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A unit quad at depth z facing the origin, as triangles (0 1 2) (1 3 2).
std::vector<Vec3> GrGeoTestQuad(float z) {
    // For the first triangle (v1 - v0) x (v2 - v0) is (0, 2, 0) x (2, 0, 0) = (0, 0, -4), so with
    // a positive z the front looks back at the origin. Casts count only that side, so swapping
    // corners turns the expected hits into misses.
    return {{-1, -1, z}, {-1, 1, z}, {1, -1, z}, {1, 1, z}};
}
// The triangles share the diagonal x + y = 0. Points with x + y < 0 fall in the first triangle and
// points with x + y > 0 in the second.
const std::vector<uint16_t> GR_GEO_TEST_QUAD_INDICES = {0, 1, 2, 1, 3, 2};

void GrGeoTestExpectVec(const Vec3& got, const Vec3& want) {
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
    EXPECT_FLOAT_EQ(got.z, want.z);
}

void GrGeoTestExpectBox(const GrPackedBox& box, const Vec3& centre, const Vec3& extent) {
    // The packed box holds halves, so expected values must survive the trip through a half
    // unchanged. Small integers do; a value such as 0.1 would miss the tolerance of
    // EXPECT_FLOAT_EQ.
    GrGeoTestExpectVec(MathHalf3ToVec3(box.centre), centre);
    GrGeoTestExpectVec(MathHalf3ToVec3(box.extent), extent);
}

GrMatrix GrGeoTestTranslation(const Vec3& t) {
    GrMatrix m;
    GrMatrixSetIdentity(&m);
    // The translation sits in the fourth column of the first three rows, so the offsets go to
    // m[row][3].
    m.m[0][3] = t.x;
    m.m[1][3] = t.y;
    m.m[2][3] = t.z;
    return m;
}

// A vertexCount or indexCount of 0 means the size of the vector. Any other value overrides that
// size without adding elements, so a count beyond the vector is only usable where creation must
// refuse it on its byte size, before an element is read.
template <class V>
GrGeoTestPtr GrGeoTestExternal(const std::vector<V>& vertices, uint32_t fvf, const std::vector<uint16_t>& indices,
                               uint32_t groupCount, uint32_t vertexCount = 0, uint32_t indexCount = 0) {
    return GrGeoTestPtr(GrGeoCreateExternal(vertexCount ? vertexCount : uint32_t(vertices.size()), fvf,
                                            vertices.data(), indexCount ? indexCount : uint32_t(indices.size()),
                                            indices.data(), groupCount, nullptr));
}

}  // namespace

TEST(GrGeoTest, CreationCopiesTheDataAndCountsItsIds) {
    const std::vector<Vec3> quad = GrGeoTestQuad(5);
    GrGeoTestPtr geoset = GrGeoTestMake(quad, GR_GEO_TEST_QUAD_INDICES);
    ASSERT_TRUE(geoset);
    EXPECT_EQ(GrGeoGetVertexCount(geoset.get()), 4u);
    EXPECT_EQ(GrGeoGetIndexCount(geoset.get()), 6u);
    EXPECT_EQ(GrGeoGetFvf(geoset.get()), uint32_t(GR_FVF_POSITION));
    EXPECT_EQ(GrGeoGetTransformCount(geoset.get()), 1u);
    EXPECT_EQ(geoset->IdType(), uint32_t(DDI_ID_GEOSET));
    EXPECT_EQ(geoset->Primary().IdType(), uint32_t(DDI_ID_GEOSET_BUFFERS));
    int32_t id = 0, vbId = 0;
    GrGeoGetIds(geoset.get(), &id, &vbId);
    EXPECT_EQ(id, geoset->DdiId());
    EXPECT_EQ(vbId, geoset->Primary().DdiId());
    uint32_t count = 0, fvf = 0;
    const void* vertices = nullptr;
    ASSERT_TRUE(GrGeoIdGetVertices(id, &count, &vertices, &fvf));
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(fvf, uint32_t(GR_FVF_POSITION));
    EXPECT_EQ(0, memcmp(vertices, quad.data(), sizeof(Vec3) * 4));
    uint16_t* indices = nullptr;
    ASSERT_TRUE(GrGeoIdGetIndices(id, &count, &indices));
    EXPECT_EQ(std::vector<uint16_t>(indices, indices + count), GR_GEO_TEST_QUAD_INDICES);
    EXPECT_EQ(GrGeoIdGetGroupCount(id), 1u);
    // The id outlives the geoset as a plain number. The catchers start after the release, so what
    // they record comes from the look-up of the stale id, which has to answer 0 with both an error
    // line and an assertion.
    geoset.reset();
    CAssertCatcher asserts;
    CLogCatcher log;
    EXPECT_EQ(GrGeoIdGetGroupCount(id), 0u);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Dereferenced id object of type 4 is null.\n"));
    EXPECT_TRUE(asserts.Saw("ptr"));
}

TEST(GrGeoTest, BuffersLiveWhileAGeosetHoldsThem) {
    const std::vector<Vec3> quad = GrGeoTestQuad(1);
    CGrGeosetVertexBuffer* vb = GrGeoVertexBufferCreate(4, GR_FVF_POSITION, nullptr, GR_GEOSET_MEM_CATEGORY,
                                                        MEM_ARENA_DEFAULT);
    CGrGeosetIndexBuffer* ib = GrGeoIndexBufferCreate(6, nullptr, GR_GEOSET_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    ASSERT_TRUE(vb && ib);
    // Buffers made without data are filled between lock and unlock. Both locks must be given back
    // before the geoset is created, since creation refuses a buffer that is still locked.
    memcpy(GrGeoVertexBufferLock(vb), quad.data(), sizeof(Vec3) * 4);
    GrGeoVertexBufferUnlock(vb);
    // 12 bytes are the six 16-bit indices.
    memcpy(GrGeoIndexBufferLock(ib), GR_GEO_TEST_QUAD_INDICES.data(), 12);
    GrGeoIndexBufferUnlock(ib);
    CGrGeosetVertexBuffer* const buffers[1] = {vb};
    GrGeoTestPtr geoset(GrGeoCreateFromBuffers(1, buffers, ib, MEM_ARENA_DEFAULT));
    ASSERT_TRUE(geoset);
    // One reference belongs to this test and one to the geoset.
    EXPECT_EQ(vb->GetRefCount(), 2u);
    EXPECT_TRUE(vb->m_flags & GR_GEOSET_BUFFER_CREATED);
    // From here the geoset holds the remaining references, so vb and ib may be used below only
    // because geoset lives to the end of the test.
    vb->DecRef();
    ib->DecRef();
    // Created buffers pass locks through.
    EXPECT_EQ(GrGeoVertexBufferLock(vb), GrGeoVertexBufferLock(vb));
    EXPECT_EQ(GrGeoVertexBufferGetCount(vb), 4u);
    EXPECT_EQ(GrGeoIndexBufferGetCount(ib), 6u);
}

TEST(GrGeoTest, TheCreationLockIsExclusiveAndBlocksCreation) {
    CGrGeosetVertexBuffer* vb = GrGeoVertexBufferCreate(3, GR_FVF_POSITION, nullptr, GR_GEOSET_MEM_CATEGORY,
                                                        MEM_ARENA_DEFAULT);
    CGrGeosetIndexBuffer* ib = GrGeoIndexBufferCreate(3, nullptr, GR_GEOSET_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    CAssertCatcher asserts;
    // An unlock without a lock before it asserts, so the catcher has to be in place first.
    GrGeoVertexBufferUnlock(vb);
    EXPECT_TRUE(asserts.Saw("m_creationLock"));
    GrGeoVertexBufferLock(vb);
    // The second lock asserts, and the buffer stays locked afterwards. The refused creation below
    // relies on that.
    GrGeoVertexBufferLock(vb);
    EXPECT_TRUE(asserts.Saw("!m_creationLock"));
    // Creation asserts with the same text as the double lock. Without clearing, the check after it
    // would pass on the old record.
    asserts.Clear();
    CGrGeosetVertexBuffer* const buffers[1] = {vb};
    EXPECT_EQ(GrGeoCreateFromBuffers(1, buffers, ib, MEM_ARENA_DEFAULT), nullptr);
    EXPECT_TRUE(asserts.Saw("!m_creationLock"));
    // A refused creation leaves the buffer as it was: not marked as created, and with the caller's
    // reference as the only one.
    EXPECT_FALSE(vb->m_flags & GR_GEOSET_BUFFER_CREATED);
    EXPECT_EQ(vb->GetRefCount(), 1u);
    vb->DecRef();
    ib->DecRef();
}

TEST(GrGeoTest, BufferAndGroupCountsOutsideTheRulesAssert) {
    CGrGeosetVertexBuffer* vb = GrGeoVertexBufferCreate(3, GR_FVF_POSITION, nullptr, GR_GEOSET_MEM_CATEGORY,
                                                        MEM_ARENA_DEFAULT);
    CGrGeosetVertexBuffer* grouped = GrGeoVertexBufferCreate(3, GR_GEO_TEST_GROUP_FVF, nullptr,
                                                             GR_GEOSET_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    CGrGeosetIndexBuffer* ib = GrGeoIndexBufferCreate(3, nullptr, GR_GEOSET_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    struct Case {
        uint32_t count;
        std::vector<CGrGeosetVertexBuffer*> buffers;
        const char* assertion;
    };
    // The upper bound is strict: four buffers are refused, while the multi-format test below
    // builds with three. Two buffers that both carry group bytes are refused because only one may
    // supply the groups.
    const Case cases[] = {
        {0, {vb}, "vertexBufferCount > 0"},
        {4, {vb, vb, vb, vb}, "vertexBufferCount < GR_GEOSET_MAX_VERTEX_BUFFERS"},
        {2, {grouped, grouped}, "hasGroup == false"},
    };
    // The catcher is made anew for each case, so an assertion from one case cannot satisfy the
    // next.
    for (const Case& c : cases) {
        CAssertCatcher asserts;
        EXPECT_EQ(GrGeoCreateFromBuffers(c.count, c.buffers.data(), ib, MEM_ARENA_DEFAULT), nullptr);
        EXPECT_TRUE(asserts.Saw(c.assertion)) << c.assertion;
    }
    // vb was offered five times over the cases, four of them in one call, and no refused call may
    // keep a reference.
    EXPECT_EQ(vb->GetRefCount(), 1u);
    vb->DecRef();
    grouped->DecRef();
    ib->DecRef();
    // Groups need group bytes; a count of 0 is one group.
    const std::vector<Vec3> tri = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    const std::vector<uint16_t> indices = {0, 1, 2};
    CAssertCatcher asserts;
    EXPECT_FALSE(GrGeoTestExternal(tri, GR_FVF_POSITION, indices, 2));
    EXPECT_TRUE(asserts.Saw("(groupCount <= 1) || (hasGroup)"));
    // A count of 0 passes the group check even though the format has no group bytes, and all three
    // vertices go to the one group.
    GrGeoTestPtr single = GrGeoTestExternal(tri, GR_FVF_POSITION, indices, 0);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->m_groupCount, 1u);
    EXPECT_EQ(single->m_groupVertexCount[0], 3u);
}

// Model-file data that would lead queries outside the buffers is refused
// with an error line; the sound twin of each case is accepted.
TEST(GrGeoTest, ModelDataWithBadIndicesGroupsOrSizesIsRefused) {
    const std::vector<GrGeoTestGroupVertex> grouped = {
        {{0, 0, 0}, {0}}, {{0, 1, 0}, {1}}, {{1, 0, 0}, {1}}};
    // The first two vertices belong wholly to group 0, and the third can reach group2 through
    // weight2. The group bytes of 9 lie past the count but carry weight 0, so they must be
    // ignored; the accepted case proves it. With weight2 = 0 nothing reaches group 1, and with
    // group2 = 2 an influence in use names a group past a count of 2.
    auto weighted = [](uint8_t weight2, uint8_t group2) {
        return std::vector<GrGeoTestWeightedVertex>{{{0, 0, 0}, {255, 0, 0, 0}, {0, 9, 9, 9}},
                                                    {{0, 1, 0}, {255, 0, 0, 0}, {0, 9, 9, 9}},
                                                    {{1, 0, 0}, {200, weight2, 0, 0}, {0, group2, 9, 9}}};
    };
    const std::vector<uint16_t> tri = {0, 1, 2};
    struct Case {
        const char* name;
        GrGeoTestPtr geoset;
        bool accepted;
    };
    // The log catcher comes before the table because the geosets are created, and refused, while
    // the table is being filled.
    CLogCatcher log;
    // With three vertices the last valid index is 2, so 3 is the first refused. The sizes are
    // picked to wrap to exactly 0 in 32 bits: 0x10000000 vertices of 16 bytes and 0x80000000
    // indices of 2 bytes both make 2^32. A check on the wrapped product would see an empty buffer.
    Case cases[] = {
        {"indices below the count", GrGeoTestExternal(grouped, GR_GEO_TEST_GROUP_FVF, tri, 2), true},
        {"an index at the count", GrGeoTestExternal(grouped, GR_GEO_TEST_GROUP_FVF, {0, 1, 3}, 2), false},
        {"a group byte at the count", GrGeoTestExternal(grouped, GR_GEO_TEST_GROUP_FVF, tri, 1), false},
        {"weighted groups all reached", GrGeoTestExternal(weighted(1, 1), GR_GEO_TEST_WEIGHTED_FVF, tri, 2), true},
        {"an unreached weighted group", GrGeoTestExternal(weighted(0, 1), GR_GEO_TEST_WEIGHTED_FVF, tri, 2), false},
        {"a weighted group byte past the count",
         GrGeoTestExternal(weighted(1, 2), GR_GEO_TEST_WEIGHTED_FVF, tri, 2), false},
        {"vertex bytes past 32 bits",
         GrGeoTestExternal(grouped, GR_GEO_TEST_GROUP_FVF, tri, 2, 0x10000000u), false},
        {"index bytes past 32 bits",
         GrGeoTestExternal(grouped, GR_GEO_TEST_GROUP_FVF, tri, 2, 0, 0x80000000u), false},
    };
    size_t refused = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(bool(c.geoset), c.accepted) << c.name;
        refused += !c.accepted;
    }
    // The total must match exactly: one error line for each refusal and none from the accepted
    // cases.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), refused);
}

TEST(GrGeoTest, TransformsTellTheCountUsedAndRefuseOneThatWouldWrapIt) {
    const std::vector<GrGeoTestGroupVertex> grouped = {{{0, 0, 0}, {0}}, {{0, 1, 0}, {1}}, {{1, 0, 0}, {1}}};
    const uint16_t tri[3] = {0, 1, 2};
    struct Case {
        uint32_t transforms[2];
        uint32_t used;  // 0: refused
    };
    // The used count is 1 + the largest entry, so {4, 2} gives 5 although there are two groups.
    // UINT32_MAX + 1 would wrap to 0, hence the refusal. An accepted table gives at least 1, which
    // leaves 0 free to mark a refused case.
    const Case cases[] = {{{0, 0}, 1}, {{4, 2}, 5}, {{7, UINT32_MAX}, 0}};
    for (const Case& c : cases) {
        CLogCatcher log;
        GrGeoTestPtr geoset(GrGeoCreateExternal(3, GR_GEO_TEST_GROUP_FVF, grouped.data(), 3, tri, 2, c.transforms));
        EXPECT_EQ(log.Count(), c.used ? 0u : 1u);
        ASSERT_EQ(bool(geoset), c.used != 0);
        if (!geoset)
            continue;
        EXPECT_EQ(GrGeoGetTransformCount(geoset.get()), c.used);
        uint32_t groups = 0;
        const uint32_t* transforms = nullptr;
        GrGeoGetGroupTransforms(geoset.get(), &groups, &transforms);
        EXPECT_EQ(groups, 2u);
        // The entries come back in group order as they were given, neither sorted nor renumbered.
        EXPECT_EQ(std::vector<uint32_t>(transforms, transforms + 2), std::vector<uint32_t>(c.transforms, c.transforms + 2));
    }
}

TEST(GrGeoTest, MadeBuffersPastThirtyTwoBitsAreNull) {
    CLogCatcher log;
    // Positions alone take 12 bytes a vertex, so 0x20000000 vertices already need more than 2^32
    // bytes before the normals are added.
    EXPECT_EQ(GrGeoVertexBufferCreate(0x20000000u, GR_FVF_POSITION | GR_FVF_NORMAL, nullptr,
                                      GR_GEOSET_MEM_CATEGORY, MEM_ARENA_DEFAULT),
              nullptr);
    // 0x80000000 indices of 2 bytes come to exactly 2^32, one more than 32 bits can hold.
    EXPECT_EQ(GrGeoIndexBufferCreate(0x80000000u, nullptr, GR_GEOSET_MEM_CATEGORY, MEM_ARENA_DEFAULT), nullptr);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 2u);
}

TEST(GrGeoTest, GroupRunsGiveBoxesWithExtentsOfAtLeastOne) {
    // Group 0 spans (0, 0, 0) to (4, 6, 0), which gives centre (2, 3, 0) and half sizes (2, 3, 0);
    // the flat z is raised to 1. Group 1 is one point given twice, so all three of its half sizes
    // are raised from 0 to 1.
    const std::vector<GrGeoTestGroupVertex> vertices = {
        {{0, 0, 0}, {0}}, {{4, 2, 0}, {0}}, {{2, 6, 0}, {0}}, {{5, 5, 5}, {1}}, {{5, 5, 5}, {1}}};
    GrGeoTestPtr geoset = GrGeoTestExternal(vertices, GR_GEO_TEST_GROUP_FVF, {0, 1, 2, 3, 4, 3}, 2);
    ASSERT_TRUE(geoset);
    EXPECT_EQ(geoset->m_groupVertexCount[0], 3u);
    EXPECT_EQ(geoset->m_groupVertexCount[1], 2u);
    GrPackedBox packed[2];
    GrGeoGetGroupBounds(geoset.get(), packed);
    GrGeoTestExpectBox(packed[0], {2, 3, 0}, {2, 3, 1});
    GrGeoTestExpectBox(packed[1], {5, 5, 5}, {1, 1, 1});
    // The radius is not raised along with the extent: two equal points keep a radius of 0. The
    // bound array is read after GrGeoGetGroupBounds because that call fills it.
    EXPECT_FLOAT_EQ(geoset->m_boundArray->m_elements[1].radius, 0);
}

TEST(GrGeoTest, WeightedGroupsTakeEveryInfluencedVertex) {
    // The middle vertex has weight in both groups and so counts for both. The last names group 0
    // with weight 0 and counts for group 1 alone. Group 0 therefore spans (0, 0, 0) to (4, 2, 2),
    // and group 1 is the single point (4, 2, 2).
    const std::vector<GrGeoTestWeightedVertex> vertices = {
        {{0, 0, 0}, {255, 0, 0, 0}, {0, 0, 0, 0}},
        {{4, 2, 2}, {128, 127, 0, 0}, {0, 1, 0, 0}},
        {{4, 2, 2}, {0, 255, 0, 0}, {0, 1, 0, 0}}};
    GrGeoTestPtr geoset = GrGeoTestExternal(vertices, GR_GEO_TEST_WEIGHTED_FVF, {0, 1, 2}, 2);
    ASSERT_TRUE(geoset);
    GrPackedBox packed[2];
    GrGeoGetGroupBounds(geoset.get(), packed);
    GrGeoTestExpectBox(packed[0], {2, 1, 1}, {2, 1, 1});
    GrGeoTestExpectBox(packed[1], {4, 2, 2}, {1, 1, 1});
    // With weights the radius is the length of the raised extent (1, 1, 1), not 0 as for the
    // unweighted group of equal points above.
    EXPECT_FLOAT_EQ(geoset->m_boundArray->m_elements[1].radius, std::sqrt(3.0f));
}

TEST(GrGeoTest, SetBoundsReplaceTheCacheAndCountZeroDropsIt) {
    GrGeoTestPtr geoset = GrGeoTestMake(GrGeoTestQuad(5), GR_GEO_TEST_QUAD_INDICES);
    // Two bounds are set on a geoset with one group, so the bound count follows the call and not
    // the group count.
    const GrGeosetBound set[2] = {{{1, 2, 3}, {0.5f, 4, 0}, 7}, {{-1, 0, 0}, {2, 2, 2}, 3}};
    GrGeoSetGroupBounds(geoset.get(), set, 2);
    EXPECT_EQ(GrGeoGetGroupBoundCount(geoset.get()), 2u);
    GrPackedBox packed[2];
    GrGeoGetGroupBounds(geoset.get(), packed);
    // Extents below 1 are raised here too, (0.5, 4, 0) to (1, 4, 1), while the radius of 7 stays
    // as set.
    GrGeoTestExpectBox(packed[0], {1, 2, 3}, {1, 4, 1});
    EXPECT_FLOAT_EQ(geoset->m_boundArray->m_elements[0].radius, 7);
    // Dropping the cache leaves a count of 0 until the next bounds query, which computes the one
    // group again from the vertices.
    GrGeoSetGroupBounds(geoset.get(), nullptr, 0);
    EXPECT_EQ(GrGeoGetGroupBoundCount(geoset.get()), 0u);
    GrGeoGetGroupBounds(geoset.get(), packed);
    EXPECT_EQ(GrGeoGetGroupBoundCount(geoset.get()), 1u);
    GrGeoTestExpectBox(packed[0], {0, 0, 5}, {1, 1, 1});
}

TEST(GrGeoTest, CastsHitFrontFacesCloserThanTheDistance) {
    GrGeoTestPtr quad = GrGeoTestMake(GrGeoTestQuad(5), GR_GEO_TEST_QUAD_INDICES);
    GrGeoTestPtr back = GrGeoTestMake(GrGeoTestQuad(5), {0, 2, 1, 1, 2, 3});
    GrGeoTestPtr partial = GrGeoTestMake(GrGeoTestQuad(5), {0, 2, 1, 1, 2});
    enum Shape { RAY, CONE, CYLINDER };
    struct Case {
        const char* name;
        CIGrGeoset* geoset;
        Shape shape;
        float size;
        Vec3 origin, direction;
        float distance;
        bool hit;
        float after;
    };
    // A hit must be strictly closer than the distance passed in, and a miss leaves that distance
    // unchanged. At x = 1.3 the quad's edge is 0.3 away, so a radius of 0.5 reaches it and 0.2
    // does not. A cone's size is its radius per unit of length: from x = 2 the edge is 1 away, and
    // at depth 5 a size of 0.5 spans 2.5 but 0.1 only 0.5. The hit is measured along the axis, so
    // it is 5 and not the slanted length to the edge.
    const Case cases[] = {
        {"ray ahead", quad.get(), RAY, 0, {0, 0, 0}, {0, 0, 1}, 100, true, 5},
        {"ray at exactly the distance", quad.get(), RAY, 0, {0.5f, 0.5f, 0}, {0, 0, 1}, 5, false, 5},
        {"ray short of the quad", quad.get(), RAY, 0, {0, 0, 0}, {0, 0, 1}, 4, false, 4},
        {"ray beside", quad.get(), RAY, 0, {2, 0, 0}, {0, 0, 1}, 100, false, 100},
        {"ray away", quad.get(), RAY, 0, {0, 0, 0}, {0, 0, -1}, 100, false, 100},
        {"ray from behind the back", quad.get(), RAY, 0, {0, 0, 9}, {0, 0, -1}, 100, false, 100},
        {"back faces", back.get(), RAY, 0, {0, 0, 0}, {0, 0, 1}, 100, false, 100},
        {"back faces in a cylinder", back.get(), CYLINDER, 2, {0, 0, 0}, {0, 0, 1}, 100, false, 100},
        {"a trailing partial triangle", partial.get(), RAY, 0, {0.5f, 0.5f, 0}, {0, 0, 1}, 100, false, 100},
        {"cylinder over the edge", quad.get(), CYLINDER, 0.5f, {1.3f, 0, 0}, {0, 0, 1}, 100, true, 5},
        {"thin cylinder beside", quad.get(), CYLINDER, 0.2f, {1.3f, 0, 0}, {0, 0, 1}, 100, false, 100},
        {"cylinder inside", quad.get(), CYLINDER, 0.5f, {0, 0, 1}, {0, 0, 1}, 100, true, 4},
        {"wide cone beside", quad.get(), CONE, 0.5f, {2, 0, 0}, {0, 0, 1}, 100, true, 5},
        {"narrow cone beside", quad.get(), CONE, 0.1f, {2, 0, 0}, {0, 0, 1}, 100, false, 100},
        {"cone behind", quad.get(), CONE, 0.5f, {0, 0, 6}, {0, 0, 1}, 100, false, 100},
    };
    for (const Case& c : cases) {
        float d = c.distance;
        // Rays have no call of their own: a cone of size 0 serves as one.
        const bool hit = c.shape == CYLINDER
                             ? GrGeoCastCylinder(c.geoset, nullptr, nullptr, nullptr, c.origin, c.direction, c.size, &d)
                             : GrGeoCastCone(c.geoset, nullptr, nullptr, nullptr, c.origin, c.direction, c.size, &d);
        EXPECT_EQ(hit, c.hit) << c.name;
        EXPECT_NEAR(d, c.after, 1e-4f) << c.name;
    }
}

TEST(GrGeoTest, CastsMoveGroupsByTheirMatricesOrTheTransform) {
    GrGeoTestPtr quad = GrGeoTestMake(GrGeoTestQuad(5), GR_GEO_TEST_QUAD_INDICES);
    const GrMatrix matrices[2] = {GrGeoTestTranslation({0, 0, 10}), GrGeoTestTranslation({0, 0, 3})};
    const uint32_t indices[1] = {1};
    const GrMatrix transform = GrGeoTestTranslation({0, 0, 1});
    struct Case {
        const GrMatrix* matrices;
        const uint32_t* indices;
        const GrMatrix* transform;
        float after;
    };
    // Index 1 picks the matrix that moves by 3, so the quad at 5 is hit at 8. A transform replaces
    // the group matrices instead of adding to them, giving 5 + 1 = 6. Matrices without indices are
    // not applied, so the quad stays at 5.
    const Case cases[] = {
        {matrices, indices, nullptr, 8}, {matrices, indices, &transform, 6}, {matrices, nullptr, nullptr, 5}};
    for (const Case& c : cases) {
        float d = 100;
        EXPECT_TRUE(GrGeoCastCone(quad.get(), c.matrices, c.indices, c.transform, {0, 0, 0}, {0, 0, 1}, 0, &d));
        EXPECT_FLOAT_EQ(d, c.after);
    }
}

TEST(GrGeoTest, QueriesWithoutPositionsAssertAndFindNothing) {
    // Three vertices of one 4-byte colour each. Creation accepts a format without positions; it is
    // the queries that refuse it.
    const std::vector<uint8_t> colours(12, 0);
    GrGeoTestPtr geoset(GrGeoCreate(3, GR_FVF_DIFFUSE, colours.data(), 3, std::vector<uint16_t>{0, 1, 2}.data(),
                                    GR_GEOSET_MEM_CATEGORY, MEM_ARENA_DEFAULT));
    ASSERT_TRUE(geoset);
    CAssertCatcher asserts;
    float d = 100;
    EXPECT_FALSE(GrGeoCastCone(geoset.get(), nullptr, nullptr, nullptr, {0, 0, 0}, {0, 0, 1}, 0, &d));
    TFArray<Vec3> out;
    GrGeoGetTrianglesInBox(geoset.get(), GrGeoTestTranslation({0, 0, 0}), &out);
    EXPECT_EQ(out.Count(), 0u);
    // One assertion from the cast and one from the box query.
    EXPECT_EQ(asserts.Count(), 2u);
    EXPECT_TRUE(asserts.Saw("fvf & (GR_FVF_POSITION | GR_FVF_POSITION_COMPRESSED)"));
}

TEST(GrGeoTest, TheBoxQueryAppendsTrianglesThatMeetTheBox) {
    // A triangle through the box with no vertex inside, one with a vertex
    // inside, one past a corner that no outcode bit rejects, one far away,
    // one whose plane passes the corner (1, 1, 1).
    const std::vector<Vec3> positions = {{-5, -5, 0}, {5, -5, 0},   {0, 8, 0},   {0.5f, 0.5f, 0.5f},
                                         {3, 0, 0},   {0, 3, 0},    {2.2f, 0, 0}, {2.2f, 2.2f, 0},
                                         {0, 2.2f, 0}, {20, 20, 20}, {21, 20, 20}, {20, 21, 20},
                                         {10.5f, 0, -7}, {-7, 10.5f, 0}, {0, -7, 10.5f}};
    // Triangle t uses positions 3t to 3t + 2. Triangle 2 has its nearest edge on x + y = 2.2,
    // while the box reaches only 2 at its corner. Triangle 4 lies in the plane x + y + z = 3.5,
    // while the corner (1, 1, 1) sums to 3. In neither do all vertices lie beyond the same box
    // face, so rejecting by faces alone would wrongly keep them.
    GrGeoTestPtr geoset = GrGeoTestMake(positions, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
    struct Case {
        Vec3 offset;  // box centre
        std::vector<uint32_t> triangles;
    };
    const Case cases[] = {{{0, 0, 0}, {0, 1}}, {{20, 20, 20}, {3}}, {{0, 0, -9}, {}}};
    for (const Case& c : cases) {
        TFArray<Vec3> out;
        // The matrix takes geoset space into box space, where the box runs from -1 to 1 on each
        // axis. Moving by -offset therefore puts the box centre at offset.
        GrGeoGetTrianglesInBox(geoset.get(), GrGeoTestTranslation(-c.offset), &out);
        ASSERT_EQ(out.Count(), c.triangles.size() * 3);
        // Triangles come back in index order and with their original positions, not the ones moved
        // into box space.
        for (size_t t = 0; t < c.triangles.size(); ++t)
            for (uint32_t i = 0; i < 3; ++i)
                GrGeoTestExpectVec(out[unsigned(t * 3 + i)], positions[c.triangles[t] * 3 + i]);
    }
}

// A triangle through the apex plane whose vertex behind the apex lies in
// the mirrored cone: the hit lies ahead, closer for wider cones than the
// ray's.
TEST(GrGeoTest, ConesNeverHitBehindTheirApex) {
    // The axis meets this triangle at z = -0.5 + 1.5 * 4/7, about 0.357. The vertex at z = -0.5 is
    // about 0.28 from the axis, inside the mirrored cone of slope 1, whose radius there is 0.5.
    // Taking it for a hit would give a negative distance.
    GrGeoTestPtr geoset = GrGeoTestMake({{-0.2f, -0.2f, -0.5f}, {-0.2f, 0.5f, 1}, {0.5f, -0.2f, 1}}, {0, 1, 2});
    float ray = 100;
    ASSERT_TRUE(GrGeoCastCone(geoset.get(), nullptr, nullptr, nullptr, {0, 0, 0}, {0, 0, 1}, 0, &ray));
    // Each wider cone must come strictly closer than the one before, starting from the ray, so the
    // slopes have to stay in rising order.
    float previous = ray;
    for (float slope : {0.05f, 0.3f, 1.0f}) {
        float d = 100;
        EXPECT_TRUE(GrGeoCastCone(geoset.get(), nullptr, nullptr, nullptr, {0, 0, 0}, {0, 0, 1}, slope, &d));
        EXPECT_GE(d, 0) << slope;
        EXPECT_LT(d, previous) << slope;
        previous = d;
    }
}

// Buffers made per format from one source array; queries read buffer 0's
// positions, full or as halves, and the device layer's look-up by id gives
// buffer 0 whatever the number of buffers.
TEST(GrGeoTest, MultiFormatGeosetsConvertEachBufferAndReadBufferZero) {
    const std::vector<Vec3> quad = GrGeoTestQuad(5);
    // The source array holds only positions, so the formats range from halves to one with normals
    // that the source lacks. Buffer 0 is compressed in two cases and full in the third, which
    // takes the queries through both ways of reading a position.
    const std::vector<std::vector<uint32_t>> cases = {
        {GR_FVF_POSITION_COMPRESSED},
        {GR_FVF_POSITION_COMPRESSED, GR_FVF_POSITION},
        {GR_FVF_POSITION | GR_FVF_NORMAL, GR_FVF_POSITION_COMPRESSED, GR_FVF_POSITION}};
    for (const std::vector<uint32_t>& fvfs : cases) {
        GrGeoTestPtr geoset(GrGeoCreateMulti(uint32_t(fvfs.size()), fvfs.data(), 4, GR_FVF_POSITION, quad.data(),
                                             6, GR_GEO_TEST_QUAD_INDICES.data(), GR_GEOSET_MEM_CATEGORY,
                                             MEM_ARENA_DEFAULT));
        ASSERT_TRUE(geoset);
        EXPECT_EQ(geoset->m_vertexBufferCount, fvfs.size());
        EXPECT_EQ(GrGeoGetFvf(geoset.get()), fvfs[0]);
        float d = 100;
        // (0.5, 0.2) lies off the diagonal, inside the second triangle, so the hit does not depend
        // on how a shared edge is treated.
        EXPECT_TRUE(GrGeoCastCone(geoset.get(), nullptr, nullptr, nullptr, {0.5f, 0.2f, 0}, {0, 0, 1}, 0, &d));
        EXPECT_FLOAT_EQ(d, 5);
        GrPackedBox packed;
        GrGeoGetGroupBounds(geoset.get(), &packed);
        GrGeoTestExpectBox(packed, {0, 0, 5}, {1, 1, 1});
        TFArray<Vec3> out;
        // Moving by -5 in z centres the box on the quad, so both triangles are returned.
        GrGeoGetTrianglesInBox(geoset.get(), GrGeoTestTranslation({0, 0, -5}), &out);
        ASSERT_EQ(out.Count(), 6u);
        // The last of the six indices is 2, so the final point is corner 2, whichever format
        // buffer 0 has.
        GrGeoTestExpectVec(out[5], quad[2]);
        CAssertCatcher asserts;
        uint32_t count = 0, fvf = 0;
        const void* vertices = nullptr;
        EXPECT_TRUE(GrGeoIdGetVertices(geoset->DdiId(), &count, &vertices, &fvf));
        EXPECT_EQ(count, 4u);
        EXPECT_EQ(fvf, fvfs[0]);
        // The look-up hands out buffer 0's own memory rather than a converted copy, so its bytes
        // must be read by the fvf returned with it.
        EXPECT_EQ(vertices, static_cast<const void*>(geoset->Primary().m_data));
        EXPECT_EQ(asserts.Count(), 0u);
    }
}
