// The streak fill on records laid out by hand: two anchors, an oldest
// (broken) row at x = 0, a row at x = 1 and the anchors at x = 2, columns
// at y = 0 and y = 1. u is the distance behind the head (invTexScale 1,
// spawn distance 1), so the head fade is u / 2: row x = 1 has alpha 127 of
// 255, the anchors' row 0. Every vertex and index is written out here.

#include "Engine/Gr/Streak/JobCommon/GrStreakJobCommon.h"
#include "Engine/Gr/Streak/Windows/GrStreakWin.h"

#include "Engine/Gr/GrFvf.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kStreakFillFvf = GR_FVF_POSITION | GR_FVF_DIFFUSE | 0x100;

struct GrStreakFillVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
    bool operator==(const GrStreakFillVertex&) const = default;
};

struct GrStreakFillLitVertex {
    Vec3 position, normal;
    uint32_t color;
    Vec3 tangent, bitangent;
    float u, v;
};

class GrStreakFillTest : public ::testing::Test {
protected:
    void SetUp() override {
        const float rowX[2] = {0, 1};
        const float rowU[2] = {2, 1};
        for (uint32_t i = 0; i < 4; ++i)
            m_segments[i] = Record({rowX[i / 2], float(i % 2), 0}, rowU[i / 2], float(i % 2));
        m_segments[0].flags = m_segments[1].flags = GR_STREAK_SEGMENT_BREAK;
        for (uint32_t i = 0; i < 2; ++i)
            static_cast<GrStreakSegment&>(m_anchors[i]) = Record({2, float(i), 0}, 0, float(i));
        m_common.anchors = m_anchors;
        m_common.segments = m_segments;
        m_common.spawnDist = 1;
        m_common.invTexScale = 1;
        m_common.fvf = kStreakFillFvf;
        m_common.anchorCapacity = m_common.anchorCount = 2;
        m_common.segmentCapacity = m_common.segmentCount = 4;
        SetCounts(2, 6);
        GrMatrixSetIdentity(&m_view);
    }

    static GrStreakSegment Record(Vec3 position, float u, float texV) {
        GrStreakSegment s{};
        s.position = position;
        s.u = u;
        s.texV = texV;
        s.colorStart = 0xFF808080;
        s.colorEnd = 0xFF808080;
        s.life = s.lifetime = 1;
        s.falloff = 1;
        return s;
    }
    void SetCounts(uint32_t quads, uint32_t vertices) {
        m_common.quadCount = quads;
        m_common.indexCount = 6 * quads;
        m_common.vertexCount = vertices;
    }
    template <class TVertex>
    std::vector<TVertex> Fill(uint32_t drawFlags = 0, uint32_t vertexRoom = 0, uint32_t indexRoom = 0) {
        const uint32_t stride = GrFvfVertexSize(m_common.fvf);
        EXPECT_EQ(stride, sizeof(TVertex));
        const uint32_t vertexCount = vertexRoom ? vertexRoom : m_common.vertexCount;
        const uint32_t indexCount = indexRoom ? indexRoom : m_common.indexCount;
        std::vector<TVertex> vertices(vertexCount);
        if (!vertices.empty())
            std::memset(vertices.data(), 0xCD, vertices.size() * sizeof(TVertex));
        m_indices.assign(indexCount, 0xCDCD);
        GrDynasetFillArgs args{};
        args.vertexCount = vertexCount;
        args.vertices = vertices.data();
        args.vertexBytes = vertexCount * stride;
        args.fvf = m_common.fvf;
        args.indexCount = indexCount;
        args.indices = m_indices.data();
        args.indexBytes = indexCount * 2;
        args.view = &m_view;
        args.transformCount = m_model ? 1 : 0;
        args.transforms = m_model;
        args.worldSpace = &m_worldSpace;
        args.drawFlags = drawFlags;
        GrStreakWinFill(m_common, args);
        return vertices;
    }

    GrStreakSegment m_segments[4];
    GrStreakAnchor m_anchors[2] = {};
    GrStreakCommon m_common = {};
    GrMatrix m_view;
    const Transform* m_model = nullptr;
    std::vector<uint16_t> m_indices;
    uint32_t m_worldSpace = 0xFFFFFFFF;
};

const GrStreakFillVertex kStreakFillRow0[2] = {{0, 0, 0, 0x00808080, 2, 0}, {0, 1, 0, 0x00808080, 2, 1}};
const GrStreakFillVertex kStreakFillRow1[2] = {{1, 0, 0, 0x7F808080, 1, 0}, {1, 1, 0, 0x7F808080, 1, 1}};
const GrStreakFillVertex kStreakFillHead[2] = {{2, 0, 0, 0x00808080, 0, 0}, {2, 1, 0, 0x00808080, 0, 1}};

TEST_F(GrStreakFillTest, RowsShareTheirVertices) {
    const std::vector<GrStreakFillVertex> expected = {kStreakFillRow0[0], kStreakFillRow0[1], kStreakFillRow1[0],
                                                      kStreakFillRow1[1], kStreakFillHead[0], kStreakFillHead[1]};
    EXPECT_EQ(Fill<GrStreakFillVertex>(), expected);
    EXPECT_EQ(m_indices, (std::vector<uint16_t>{0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5}));
    EXPECT_EQ(m_worldSpace, 1u);
}

TEST_F(GrStreakFillTest, SeparateQuadsHaveFourVerticesEach) {
    m_common.flags = GR_STREAK_FLAG_SEPARATE_QUADS;
    SetCounts(2, 8);
    const std::vector<GrStreakFillVertex> expected = {kStreakFillRow0[0], kStreakFillRow0[1], kStreakFillRow1[0],
                                                      kStreakFillRow1[1], kStreakFillRow1[0], kStreakFillRow1[1],
                                                      kStreakFillHead[0], kStreakFillHead[1]};
    EXPECT_EQ(Fill<GrStreakFillVertex>(), expected);
    EXPECT_EQ(m_indices, (std::vector<uint16_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}));
}

// Depth is the view's third row: here x, so the head quad is the farthest.
TEST_F(GrStreakFillTest, SortedQuadsComeFarthestFirst) {
    m_view = GrMatrixRows({0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}, GR_MATRIX_ROTATION);
    for (uint32_t flag : {0x00800000u, 0x01000000u, 0x02000000u}) {
        Fill<GrStreakFillVertex>(flag);
        EXPECT_EQ(m_indices, (std::vector<uint16_t>{2, 3, 4, 4, 3, 5, 0, 1, 2, 2, 1, 3})) << flag;
    }
    Fill<GrStreakFillVertex>(0x00400000);
    EXPECT_EQ(m_indices, (std::vector<uint16_t>{0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5}));
}

// A local-space streak sorts by the view after the model's transform: with
// x mirrored the first quad is the farthest. A model scaled to nothing
// needs no inverse without facing quads, so nothing is logged.
TEST_F(GrStreakFillTest, LocalSpaceSortsThroughTheModelTransform) {
    m_view = GrMatrixRows({0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}, GR_MATRIX_ROTATION);
    m_common.flags = GR_STREAK_FLAG_LOCAL_SPACE;
    const Transform mirrored = {{{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    m_model = &mirrored;
    Fill<GrStreakFillVertex>(0x00800000);
    EXPECT_EQ(m_indices, (std::vector<uint16_t>{0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5}));
    const Transform nothing = {};
    m_model = &nothing;
    CLogCatcher log;
    Fill<GrStreakFillVertex>(0x00800000);
    EXPECT_EQ(log.Count(), 0u);
}

// Weight g = floor(0.5 x 255) = 127: per byte (end x 129 + start x 127) >> 8,
// then the alpha byte 126 x 0.5.
TEST_F(GrStreakFillTest, BlendedColoursMixStartAndEndByTheFade) {
    for (uint32_t i = 2; i < 4; ++i) {
        m_segments[i].flags = GR_STREAK_ANCHOR_BLEND_COLOR;
        m_segments[i].colorStart = 0xFFFF0000;
        m_segments[i].colorEnd = 0x000000FF;
    }
    const std::vector<GrStreakFillVertex> vertices = Fill<GrStreakFillVertex>();
    EXPECT_EQ(vertices[2].color, 0x3F7E0080u);
    EXPECT_EQ(vertices[3].color, 0x3F7E0080u);
}

// life 0.5 of 1 with falloff 2 fades by 0.25 before the head fade (0.5).
TEST_F(GrStreakFillTest, AgeFadesByThePowerOfTheFalloff) {
    for (uint32_t i = 2; i < 4; ++i) {
        m_segments[i].life = 0.5f;
        m_segments[i].falloff = 2;
    }
    EXPECT_EQ(Fill<GrStreakFillVertex>()[2].color, 0x3F808080u);  // floor(255 x 0.25)
    m_common.flags = GR_STREAK_FLAG_U_BY_AGE;  // no alpha fade
    EXPECT_EQ(Fill<GrStreakFillVertex>()[2].color, 0xFF808080u);
}

// Without a scale or a spacing there is no head to fade in from.
TEST_F(GrStreakFillTest, AZeroScaleOrSpacingLeavesTheHeadOpaque) {
    for (int zero = 0; zero < 2; ++zero) {
        m_common.invTexScale = zero ? 0.0f : 1.0f;
        m_common.spawnDist = zero ? 1.0f : 0.0f;
        const std::vector<GrStreakFillVertex> vertices = Fill<GrStreakFillVertex>();
        EXPECT_EQ(vertices[2].color, 0xFF808080u) << zero;
        EXPECT_EQ(vertices[4].color, 0xFF808080u) << zero;
        EXPECT_EQ(vertices[0].color, 0x00808080u) << zero;  // broken
    }
}

// The quad lies in y = 0 with its edges across along z: facing the camera
// (looking along z) turns them to lie along y about their midpoints.
TEST_F(GrStreakFillTest, CameraFacingTurnsTheEdgesAcross) {
    m_segments[1].position = {0, 0, 1};
    m_segments[3].position = {1, 0, 1};
    m_anchors[1].position = {2, 0, 1};
    for (uint32_t i = 0; i < 4; ++i)
        m_segments[i].flags |= GR_STREAK_ANCHOR_FACE_CAMERA;
    m_anchors[0].flags = GR_STREAK_ANCHOR_FACE_CAMERA;
    const std::vector<GrStreakFillVertex> vertices = Fill<GrStreakFillVertex>();
    const Vec3 expected[6] = {{0, -0.5f, 0.5f}, {0, 0.5f, 0.5f}, {1, -0.5f, 0.5f},
                              {1, 0.5f, 0.5f},  {2, -0.5f, 0.5f}, {2, 0.5f, 0.5f}};
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(vertices[i].x, expected[i].x, 1e-6f) << i;
        EXPECT_NEAR(vertices[i].y, expected[i].y, 1e-6f) << i;
        EXPECT_NEAR(vertices[i].z, expected[i].z, 1e-6f) << i;
    }
}

// A flat ribbon in z = 0: normal -z, tangent -x, bitangent +y everywhere.
TEST_F(GrStreakFillTest, LitRibbonsCarryNormalsAndTangentFrames) {
    m_common.fvf = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_DIFFUSE | GR_FVF_TANGENT | GR_FVF_BITANGENT | 0x100;
    const std::vector<GrStreakFillLitVertex> vertices = Fill<GrStreakFillLitVertex>();
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(vertices[i].normal, (Vec3{0, 0, -1})) << i;
        EXPECT_EQ(vertices[i].tangent, (Vec3{-1, 0, 0})) << i;
        EXPECT_EQ(vertices[i].bitangent, (Vec3{0, 1, 0})) << i;
    }
    EXPECT_EQ(vertices[5].position, (Vec3{2, 1, 0}));
    EXPECT_EQ(vertices[5].u, 0.0f);
    EXPECT_EQ(vertices[5].v, 1.0f);
}

TEST_F(GrStreakFillTest, TangentsWithoutNormalsAreZero) {
    struct Vertex {
        Vec3 position;
        uint32_t color;
        Vec3 tangent, bitangent;
        float u, v;
    };
    m_common.fvf = GR_FVF_POSITION | GR_FVF_DIFFUSE | GR_FVF_TANGENT | GR_FVF_BITANGENT | 0x100;
    for (const Vertex& v : Fill<Vertex>()) {
        EXPECT_EQ(v.tangent, (Vec3{0, 0, 0}));
        EXPECT_EQ(v.bitangent, (Vec3{0, 0, 0}));
    }
}

TEST_F(GrStreakFillTest, ADetachedTrailLeavesTheAnchorsOut) {
    m_common.detached = 1;
    SetCounts(1, 4);
    const std::vector<GrStreakFillVertex> expected = {kStreakFillRow0[0], kStreakFillRow0[1], kStreakFillRow1[0],
                                                      kStreakFillRow1[1]};
    EXPECT_EQ(Fill<GrStreakFillVertex>(), expected);
    EXPECT_EQ(m_indices, (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
}

// A local-space streak says so; nothing at all is written without room.
TEST_F(GrStreakFillTest, LocalSpaceAndEmptyFills) {
    m_common.flags = GR_STREAK_FLAG_LOCAL_SPACE;
    Fill<GrStreakFillVertex>();
    EXPECT_EQ(m_worldSpace, 0u);
    m_worldSpace = 7;
    SetCounts(0, 0);
    Fill<GrStreakFillVertex>();
    EXPECT_EQ(m_worldSpace, 7u);
}

// Counts that promise more than the records make: the builder asserts,
// writes what it made and zeros the rest of the indices.
TEST_F(GrStreakFillTest, CountsAboveTheGeometryWriteDegenerateIndices) {
    SetCounts(3, 7);
    CAssertCatcher asserts;
    Fill<GrStreakFillVertex>();
    EXPECT_TRUE(asserts.Saw("builder->quadsWritten == builder->commonData->quadCount"));
    EXPECT_EQ(m_indices, (std::vector<uint16_t>{0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5, 0, 0, 0, 0, 0, 0}));
}

// Buffers smaller than the counts: nothing is written past them.
TEST_F(GrStreakFillTest, SmallBuffersCutTheGeometry) {
    CAssertCatcher asserts;
    Fill<GrStreakFillVertex>(0, 5, 6);
    EXPECT_EQ(m_indices, (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
}

}  // namespace
