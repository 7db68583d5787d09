/*
 * Checks GrGeosetAppendTriangles through a collector that keeps positions in a vector and can
 * refuse room. One test compares the moved positions and their order; the other passes inputs that
 * must leave the collector empty, of which the null handle must also raise one assert.
 */
#include "Engine/Gr/GrTriangleCollector.h"

#include "Engine/Gr/GrGeoTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Positions in a vector, refusing room past a limit.
class CGrGeoTrianglesList final : public ITriangleCollector {
public:
    // With the default limit no request here is refused; a limit of 2 refuses even one triangle,
    // which asks for 3.
    explicit CGrGeoTrianglesList(size_t limit = SIZE_MAX) : m_limit(limit) {}
    Vec3* AppendPositions(uint32_t count) override {
        if (m_positions.size() + count > m_limit)
            return nullptr;
        m_positions.resize(m_positions.size() + count);
        // Computed after the resize, since growing may move the storage; a pointer from an earlier
        // append must not be kept.
        return m_positions.data() + m_positions.size() - count;
    }
    Vec3* GetPositions(uint32_t* outCount) override {
        *outCount = uint32_t(m_positions.size());
        return m_positions.data();
    }
    std::vector<Vec3> m_positions;

private:
    size_t m_limit;
};

}  // namespace

// Each index's position moved by the transform, in index order, after what
// the collector held.
TEST(GrGeoTrianglesTest, TrianglesAppendInIndexOrderMovedByTheTransform) {
    GrGeoTestPtr geoset = GrGeoTestMake({{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 0, 3}}, {0, 1, 2, 2, 1, 3});
    ASSERT_TRUE(geoset);
    // Quarter turn about z, then a move by (10, 20, 30).
    const Transform turn = {{{0, -1, 0, 10}, {1, 0, 0, 20}, {0, 0, 1, 30}}};
    CGrGeoTrianglesList list;
    list.m_positions.push_back({7, 7, 7});
    GrGeosetAppendTriangles(geoset.get(), turn, &list);
    const std::vector<Vec3> want = {{7, 7, 7},   {10, 20, 30}, {10, 21, 30}, {8, 20, 30},
                                    {8, 20, 30}, {10, 21, 30}, {10, 20, 33}};
    ASSERT_EQ(list.m_positions.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_FLOAT_EQ(list.m_positions[i].x, want[i].x) << i;
        EXPECT_FLOAT_EQ(list.m_positions[i].y, want[i].y) << i;
        EXPECT_FLOAT_EQ(list.m_positions[i].z, want[i].z) << i;
    }
}

// A full collector, a geoset without positions and a null handle (asserted)
// add nothing.
TEST(GrGeoTrianglesTest, NothingIsAppendedWithoutRoomPositionsOrGeoset) {
    Transform identity;
    MathTransformIdentity(&identity);
    GrGeoTestPtr geoset = GrGeoTestMake({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    CGrGeoTrianglesList full(2);
    GrGeosetAppendTriangles(geoset.get(), identity, &full);
    EXPECT_TRUE(full.m_positions.empty());

    // Twelve bytes for three vertices of 4 bytes each. The format has no position bit, so the
    // function returns before it asks for room.
    const std::vector<uint8_t> colours(12, 0);
    GrGeoTestPtr unplaced(GrGeoCreate(3, GR_FVF_DIFFUSE, colours.data(), 3, std::vector<uint16_t>{0, 1, 2}.data(),
                                      GR_GEOSET_MEM_CATEGORY, MEM_ARENA_DEFAULT));
    ASSERT_TRUE(unplaced);
    CGrGeoTrianglesList list;
    GrGeosetAppendTriangles(unplaced.get(), identity, &list);
    // Created just before the null call, so the count of 1 belongs to that call.
    CAssertCatcher asserts;
    GrGeosetAppendTriangles(nullptr, identity, &list);
    EXPECT_EQ(asserts.Count(), 1u);
    EXPECT_TRUE(list.m_positions.empty());
}
