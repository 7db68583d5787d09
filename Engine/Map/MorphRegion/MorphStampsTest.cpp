/*
 * Checks the stamp geometry on the processor alone, with no device. Each test sets the eye and
 * view direction through Begin, adds stamps or segments, and reads the vertex and index arrays
 * back, mostly as quad centres through Centres. The expected numbers assume a region of 6144
 * units, so stamps fade out at 3072 from the eye and radii are raised to at least 24. The eye has
 * to be near the stamps under test, since a stamp of no intensity leaves no quad to look at.
 */
#include "Engine/Map/MorphRegion/MorphStamps.h"

#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr float kSize = 6144.0f;
const char16_t kFullText[] = u"MorphRegion: Exceeded morpher vertex buffer size";

// The stamps seen from an eye at the origin looking along +x.
class MorphStampsTest : public ::testing::Test {
protected:
    void SetUp() override { m_stamps.Begin({0, 0, 0}, {1, 0, 0}); }

    // The centres of the copies: the mean of each quad's corners.
    std::vector<Vec2> Centres() const {
        std::vector<Vec2> centres;
        const TFArray<MorphStampVertex>& v = m_stamps.Vertices();
        // The test is on i + 3 because Count() is unsigned: Count() - 3 would wrap to a huge
        // number for an empty array.
        for (unsigned i = 0; i + 3 < v.Count(); i += 4)
            centres.push_back({(v[i].x + v[i + 3].x) * 0.5f, (v[i].y + v[i + 3].y) * 0.5f});
        return centres;
    }

    CMorphStamps m_stamps{kSize};
};

TEST_F(MorphStampsTest, AStampIsCopiedAcrossEveryEdgeItsDiscCrosses) {
    struct Case {
        Vec3 point;
        float radius;
        std::vector<Vec2> centres;
    };
    // The wrapped centre comes first, then its copy. A centre at -10 wraps to 6134, crosses the
    // east edge there and is copied back to -10. The disc near the corner gives four copies, with
    // x changing fastest.
    const Case cases[] = {
        {{10, 3000, 0}, 30, {{10, 3000}, {6154, 3000}}},
        {{6140, 3000, 0}, 30, {{6140, 3000}, {-4, 3000}}},
        {{-10, 3000, 0}, 30, {{6134, 3000}, {-10, 3000}}},
        {{3000 + 6144, 3000, 0}, 30, {{3000, 3000}}},
        {{10, 20, 0}, 30, {{10, 20}, {6154, 20}, {10, 6164}, {6154, 6164}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point.x);
        // The eye moves along, 100 units west of each point and looking at it. Distance is taken
        // before wrapping, so from the fixture's eye at the origin the point at 9144 would have no
        // intensity and add nothing.
        m_stamps.Begin({c.point.x - 100, c.point.y, 0}, {1, 0, 0});
        m_stamps.AddStamp(c.point, c.radius, 1.0f);
        EXPECT_EQ(Centres(), c.centres);
    }
}

TEST_F(MorphStampsTest, EachCopyIsAQuadOfTheRadiusWithItsOwnSixIndices) {
    m_stamps.Begin({-90, 3000, 0}, {1, 0, 0});
    m_stamps.AddStamp({10, 3000, 0}, 30, 1.0f);
    const TFArray<MorphStampVertex>& v = m_stamps.Vertices();
    ASSERT_EQ(v.Count(), 8u);
    const float w = v[0].intensity;
    EXPECT_GT(w, 0.0f);
    const MorphStampVertex first[4] = {
        {-20, 3030, w, 0, 0}, {40, 3030, w, 1, 0}, {-20, 2970, w, 0, 1}, {40, 2970, w, 1, 1}};
    for (unsigned i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(v[i].x, first[i].x);
        EXPECT_EQ(v[i].y, first[i].y);
        EXPECT_EQ(v[i].intensity, w);
        EXPECT_EQ(v[i].u, first[i].u);
        EXPECT_EQ(v[i].v, first[i].v);
        EXPECT_EQ(v[i + 4].x, first[i].x + kSize);
    }
    const TFArray<uint16_t>& indices = m_stamps.Indices();
    // The second quad repeats the pattern of the first, raised by its four vertices.
    const std::vector<uint16_t> expected = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
    EXPECT_EQ(std::vector<uint16_t>(indices.begin(), indices.end()), expected);
}

TEST_F(MorphStampsTest, TheIntensityFallsWithDistanceHeightAndFacing) {
    struct Case {
        const char* what;
        Vec3 point;
        float radius;
        float strength;
        float intensity;
    };
    // In front at distance d (2D) with radius r: 1 - ((d + r) / 3072)^2,
    // times the strength.
    const auto inFront = [](float d, float r, float s) {
        // The radius counts towards the distance: 1000 away with radius 100 gives 1100 / 3072 =
        // 0.358, and 1 - 0.358 squared is about 0.872.
        const float f = (d + r) / 3072.0f;
        return (1.0f - f * f) * s;
    };
    // A disc beside the eye keeps its full weight because only the half behind is dimmed. At 45
    // degrees behind the factor is 1 - 0.707 = 0.293. At the rim 3000 + 100 passes 3072, so the
    // fade is clamped and nothing remains. Height counts the same for either sign of z.
    const Case cases[] = {
        {"in front", {1000, 0, 0}, 100, 1.0f, inFront(1000, 100, 1.0f)},
        {"in front, half strength", {1000, 0, 0}, 100, 0.5f, inFront(1000, 100, 0.5f)},
        {"512 below: three quarters", {1000, 0, 512}, 100, 1.0f, inFront(1000, 100, 1.0f) * 0.75f},
        {"straight behind", {-1000, 0, 0}, 100, 1.0f, 0.0f},
        {"beside", {0, 1000, 0}, 100, 1.0f, inFront(1000, 100, 1.0f)},
        {"behind at 45 degrees", {-1000, 1000, 0}, 100, 1.0f,
         inFront(std::sqrt(2.0f) * 1000.0f, 100, 1.0f) * (1.0f - std::sqrt(0.5f))},
        {"1024 above", {1000, 0, -1024}, 100, 1.0f, 0.0f},
        {"at the rim of the region", {3000, 0, 0}, 100, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(m_stamps.Intensity(c.point, c.radius, c.strength), c.intensity, 1e-5f);
    }
}

// One stamp lies straight behind the eye, the other exactly at the height where the fade reaches
// 0.
TEST_F(MorphStampsTest, AStampOfNoIntensityAddsNothing) {
    m_stamps.AddStamp({-1000, 0, 0}, 100, 1.0f);
    m_stamps.AddStamp({1000, 0, 1024}, 100, 1.0f);
    EXPECT_EQ(m_stamps.Vertices().Count(), 0u);
    EXPECT_EQ(m_stamps.Indices().Count(), 0u);
}

TEST_F(MorphStampsTest, ASegmentIsStampedFromItsNearerEndAtRadiusSteps) {
    struct Case {
        const char* what;
        Vec3 start;
        Vec3 end;
        float radius;
        float strength;
        std::vector<Vec2> centres;
    };
    // Stamps 1.4 radii apart: 100 gives 140, 10 is raised to 24 (33.6 apart).
    const Case cases[] = {
        {"nearer end first", {1500, 3000, 0}, {1000, 3000, 0}, 100, 1.0f,
         {{1000, 3000}, {1140, 3000}, {1280, 3000}, {1420, 3000}}},
        {"a point", {1000, 3000, 0}, {1000, 3000, 0}, 100, 1.0f, {{1000, 3000}}},
        {"small radius raised", {1000, 3000, 0}, {1050, 3000, 0}, 10, 1.0f, {{1000, 3000}, {1033.6f, 3000}}},
        {"strength 0", {1000, 3000, 0}, {1500, 3000, 0}, 100, 0.0f, {}},
        {"radius 0", {1000, 3000, 0}, {1500, 3000, 0}, 0, 1.0f, {}},
        {"far end past half the region", {1000, 3000, 0}, {3100, 3000, 0}, 100, 1.0f, {}},
        {"endless", {1000, 3000, 0}, {1e30f, 3000, 0}, 100, 1.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_stamps.Begin({0, 3000, 0}, {1, 0, 0});
        m_stamps.AddSegment(c.start, c.end, c.radius, c.strength);
        const std::vector<Vec2> centres = Centres();
        // An ASSERT, because the loop below indexes both lists by the same i.
        ASSERT_EQ(centres.size(), c.centres.size());
        for (size_t i = 0; i < centres.size(); ++i) {
            EXPECT_NEAR(centres[i].x, c.centres[i].x, 1e-2f);
            EXPECT_NEAR(centres[i].y, c.centres[i].y, 1e-2f);
        }
    }
}

TEST_F(MorphStampsTest, AFrameStopsAtTheLastVertexSixteenBitIndicesReachWithOneMessage) {
    CLogCatcher log;
    const CLogUnthrottled unthrottled;
    const Vec3 point = {1000, 3000, 0};
    m_stamps.Begin({0, 3000, 0}, {1, 0, 0});
    // Each of these stamps crosses no edge and takes four vertices, so 16384 of them fill the
    // 65536 exactly.
    for (uint32_t i = 0; i < MORPH_STAMP_MAX_VERTICES / 4; ++i)
        m_stamps.AddStamp(point, 100, 1.0f);
    EXPECT_EQ(m_stamps.Vertices().Count(), MORPH_STAMP_MAX_VERTICES);
    // Reaching the limit does not count as full; the flag is set by the first stamp that is
    // refused.
    EXPECT_FALSE(m_stamps.IsFull());
    EXPECT_EQ(m_stamps.Indices()[m_stamps.Indices().Count() - 1], 65535u);
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
    // Three stamps are refused, but only the first one writes a message.
    for (int i = 0; i < 3; ++i)
        m_stamps.AddStamp(point, 100, 1.0f);
    EXPECT_EQ(m_stamps.Vertices().Count(), MORPH_STAMP_MAX_VERTICES);
    EXPECT_TRUE(m_stamps.IsFull());
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{kFullText});

    // A stamp of four copies that no longer fits stops the frame too.
    m_stamps.Begin({0, 3000, 0}, {1, 0, 0});
    // One stamp fewer leaves room for four vertices. The corner stamp needs 16 and is refused
    // whole. The plain stamp after it would fit, but the frame is closed by then.
    for (uint32_t i = 0; i < MORPH_STAMP_MAX_VERTICES / 4 - 1; ++i)
        m_stamps.AddStamp(point, 100, 1.0f);
    m_stamps.AddStamp({10, 10, 0}, 30, 1.0f);
    m_stamps.AddStamp(point, 100, 1.0f);
    EXPECT_EQ(m_stamps.Vertices().Count(), MORPH_STAMP_MAX_VERTICES - 4);
    // The second message shows that the limit is reported once for each frame, since Begin cleared
    // the flag.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 2u);

    // After a full frame, Begin alone is enough to take stamps again.
    m_stamps.Begin({0, 3000, 0}, {1, 0, 0});
    m_stamps.AddStamp(point, 100, 1.0f);
    EXPECT_EQ(m_stamps.Vertices().Count(), 4u);
}

}  // namespace
