// Pings and strokes: the ping's pulse and ring by the time since it came,
// the stroke's points ageing out and its mesh per renderer, and what the
// server's ping and stroke notices put on the model (kinds, floors, ages,
// dropped points).

#include "Game/WorldMapModel/WmmMsg.h"
#include "Game/WorldMapModel/WmmPing.h"
#include "Game/WorldMapModel/WmmStroke.h"

#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Game/WorldMapModel/WmmTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace WorldMapModel;

// The expected values fit 1 - t², where t is the part of the third second gone by: 2500 ms gives 1
// - 0.5² = 0.75 and 2900 ms gives 1 - 0.9² = 0.19. Up to and including 2000 ms the pulse stays at
// 1.
TEST(WmmPingTest, APingPulsesOnlyInItsThirdSecond) {
    const struct {
        uint32_t elapsedMs;
        float pulse;
    } cases[] = {{0, 1}, {1999, 1}, {2000, 1}, {2500, 0.75f}, {2900, 0.19f}, {2999, 1 - 0.999f * 0.999f}};
    for (const auto& c : cases)
        EXPECT_NEAR(WmmPingPulse(c.elapsedMs), c.pulse, 1e-5f) << c.elapsedMs;
}

TEST(WmmPingTest, TheRingRestartsEverySecondAndFadesAsItGrows) {
    const struct {
        uint32_t elapsedMs;
        float phase;
        uint8_t alpha;
    } cases[] = {{0, 0.0001f, 255}, {250, 0.25f, 239}, {500, 0.5f, 191}, {999, 0.999f, 0}, {1000, 0.0001f, 255},
                 {2750, 0.75f, 111}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.elapsedMs) + " ms");
        const float phase = WmmPingRingPhase(c.elapsedMs);
        EXPECT_FLOAT_EQ(phase, c.phase);
        EXPECT_EQ(WmmPingRingAlpha(phase), c.alpha);
    }
}

// Alpha sits in the top byte and blue in the byte below it. Half opacity gives 127.5, cut to 0x7F,
// and the last two values show that opacity is clamped to 0..1 before it is packed; without that,
// 2 or -1 would not fit the alpha byte.
TEST(WmmPingTest, TheIconIsBlueWithTheOpacityAsAlpha) {
    EXPECT_EQ(WmmPingColor(1), 0xFFFF0000u);
    EXPECT_EQ(WmmPingColor(0.5f), 0x7FFF0000u);
    EXPECT_EQ(WmmPingColor(2), 0xFFFF0000u);
    EXPECT_EQ(WmmPingColor(-1), 0x00FF0000u);
}

TEST(WmmPingTest, ABadCoordinateTypeIsReportedAndKeepsContinentCoordinates) {
    // The catcher has to exist before the ping, because the assertion fires in the ping's
    // constructor.
    CAssertCatcher catcher;
    // Coordinate type 2 is just past the valid range; the floor, 3, must still be taken over as
    // given.
    CWorldMapPing ping({1, 2}, 2, 3);
    EXPECT_TRUE(catcher.Saw("coordType < WORLD_MAP_COORD_COUNT"));
    EXPECT_EQ(ping.GetCoordType(), uint32_t(WORLD_MAP_COORD_CONTINENT));
    EXPECT_TRUE(ping.IsOnFloor(3));
    EXPECT_FALSE(ping.IsOnFloor(4));
    EXPECT_TRUE(ping.IsPinnedToEdge());
}

// ---------------------------------------------------------------- strokes

TEST(WmmStrokeTest, PointsAgeOutAtThreeSecondsKeepingTheirOrder) {
    // Just the low byte of the player id is kept: 0x1234 becomes 0x34.
    CWorldMapStroke stroke(0x1234, 7, 0, 1);
    EXPECT_EQ(stroke.GetPlayerId(), 0x34u);
    const float ages[] = {2.5f, 0.5f, 2.9f, 0.0f};
    for (uint32_t i = 0; i < 4; ++i)
        stroke.AddPoint({float(i), 0}, ages[i]);
    // The ages become 2.6, 0.6, 3.0 and 0.1. Reaching three seconds exactly is enough to be
    // dropped, so the third point goes and the one with x = 3 moves up to index 2.
    stroke.Advance(0.1f);
    ASSERT_EQ(stroke.GetPointCount(), 3u);  // 2.9 + 0.1 reaches 3
    EXPECT_FLOAT_EQ(stroke.GetPoint(0).x, 0);
    EXPECT_FLOAT_EQ(stroke.GetPoint(1).x, 1);
    EXPECT_FLOAT_EQ(stroke.GetPoint(2).x, 3);
    EXPECT_FLOAT_EQ(stroke.GetPoint(1).age, 0.6f);
    // "Last" means the last point still alive, now index 2, and not the fourth slot that was
    // filled at first.
    stroke.SetLastPoint(9, 8);
    EXPECT_FLOAT_EQ(stroke.GetPoint(2).x, 9);
    EXPECT_FLOAT_EQ(stroke.GetPoint(2).y, 8);
}

// The call must report and then leave the stroke alone: no point is created to hold the position.
TEST(WmmStrokeTest, MovingTheLastPointOfAnEmptyStrokeIsReported) {
    CWorldMapStroke stroke(1, 1, 0, 0);
    CAssertCatcher catcher;
    stroke.SetLastPoint(1, 1);
    EXPECT_TRUE(catcher.Saw("m_count"));
    EXPECT_EQ(stroke.GetPointCount(), 0u);
}

TEST(WmmStrokeTest, EachRendererGetsTheRibbonOfTheLivePoints) {
    // Declared before the stroke, so the renderers are destroyed after it and its pointers to them
    // hold for its whole life.
    CWmmTestRenderer first, second;
    second.scale = 2;
    CWorldMapStroke stroke(1, 1, 0, 0);
    stroke.AddRenderer(&first, 0, 0);
    stroke.AddRenderer(&second, 0, 0);
    // These counts fit 24 more vertices and 96 more indices for each point added: 27 and 96 for
    // two points, 51 and 192 for three. The scale of 2 on the second renderer must not change
    // them.
    const struct {
        uint32_t points;
        uint32_t vertices;
        uint32_t indices;
    } cases[] = {{2, 27, 96}, {3, 51, 192}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.points) + " points");
        // The stroke carries over from one case to the next, so the second case adds just the
        // point at x = 20 to those at 0 and 10.
        while (stroke.GetPointCount() < c.points)
            stroke.AddPoint({float(stroke.GetPointCount()) * 10, 0}, 0);
        // Advancing by zero ages nothing, so the point count stays as set while the meshes are
        // brought up to date.
        stroke.Advance(0);
        for (IWorldMapRenderer* renderer : {static_cast<IWorldMapRenderer*>(&first), static_cast<IWorldMapRenderer*>(&second)}) {
            CIGrAppDynaset* dynaset = stroke.FindDynaset(renderer);
            ASSERT_NE(dynaset, nullptr);
            EXPECT_EQ(dynaset->GetVertexCount(), c.vertices);
            EXPECT_EQ(dynaset->GetIndexCount(), c.indices);
        }
    }
    // Taking one renderer away drops its mesh and must leave the other's in place.
    stroke.RemoveRenderer(&first);
    EXPECT_EQ(stroke.FindDynaset(&first), nullptr);
    EXPECT_NE(stroke.FindDynaset(&second), nullptr);
    stroke.RemoveRenderer(&second);
}

// One point cannot span a ribbon, so the mesh of two points, 27 vertices, stays when the older
// point ages from 2 to 3 seconds and is dropped.
TEST(WmmStrokeTest, AStrokeOfOnePointKeepsItsLastMesh) {
    CWmmTestRenderer renderer;
    CWorldMapStroke stroke(1, 1, 0, 0);
    stroke.AddRenderer(&renderer, 0, 0);
    stroke.AddPoint({0, 0}, 2.0f);
    stroke.AddPoint({10, 0}, 0.0f);
    stroke.Advance(0);
    stroke.Advance(1.0f);  // the first point reaches 3 s
    EXPECT_EQ(stroke.GetPointCount(), 1u);
    EXPECT_EQ(stroke.FindDynaset(&renderer)->GetVertexCount(), 27u);
    stroke.RemoveRenderer(&renderer);
}

// A 16-bit index can name 65536 vertices, 0 to 65535. With 40 points too many, the oldest 40 are
// left out of the mesh, so the counts must equal those of exactly the maximum number of points.
TEST(WmmStrokeTest, PastWhatSixteenBitIndicesReachOnlyTheNewestPointsAreDrawn) {
    CWmmTestRenderer renderer;
    CWorldMapStroke stroke(1, 1, 0, 0);
    stroke.AddRenderer(&renderer, 0, 0);
    for (uint32_t i = 0; i < WMM_STROKE_MESH_POINTS_MAX + 40; ++i)
        stroke.AddPoint({float(i), float(i % 7)}, 0);
    stroke.Advance(0);
    CIGrAppDynaset* dynaset = stroke.FindDynaset(&renderer);
    EXPECT_EQ(dynaset->GetVertexCount(), WmmStrokeMeshVertexCount(WMM_STROKE_MESH_POINTS_MAX));
    EXPECT_LE(dynaset->GetVertexCount(), 65536u);
    EXPECT_EQ(dynaset->GetIndexCount(), WmmStrokeMeshIndexCount(WMM_STROKE_MESH_POINTS_MAX));
    // The ribbon starts at the first point kept: the 41st.
    const auto* vertices = static_cast<const WmmStrokeVertex*>(GrAppDynasetGetData(dynaset)->vertices);
    ASSERT_NE(vertices, nullptr);
    // Points are added with x equal to their index, so the first one drawn, index 40, has x = 40,
    // and vertex 1 lies at that x.
    EXPECT_FLOAT_EQ(vertices[1].x, 40);
    stroke.RemoveRenderer(&renderer);
}

// --------------------------------------------------------------- messages

// A model that writes down the pings and stroke points it is given.
class CWmmTestCanvasModel final : public IWorldMapModelContext {
public:
    void ShowAgent(uint32_t, uint32_t) override {}
    void Advance(float) override {}
    void Stop() override {}
    void Start() override {}
    void RebuildLabels() override {}
    void RefreshReserved() override {}
    // The age is cut to five characters, so 0.1 is logged as "0.100" whatever float noise follows.
    void AddStrokePoint(uint32_t playerId, uint32_t strokeId, Vec2 position, int32_t floor, float age) override {
        log.push_back("stroke " + std::to_string(playerId) + "/" + std::to_string(strokeId) + " " + Point(position) +
                      " f" + std::to_string(floor) + " age " + std::to_string(age).substr(0, 5));
    }
    void AddPing(Vec2 position, uint32_t coordType, int32_t floor) override {
        log.push_back("ping " + Point(position) + " kind " + std::to_string(coordType) + " f" + std::to_string(floor));
    }
    uint32_t GetObjectCount() const override { return 0; }
    IWorldMapLabel* EnumLabels(uint32_t*) override { return nullptr; }
    IWorldMapMarker* EnumMarkers(uint32_t*) override { return nullptr; }
    IWorldMapModel* EnumObjects(uint32_t*) override { return nullptr; }
    IWorldMapStroke* FindStroke(uint32_t, uint32_t) override { return nullptr; }
    void FindMarkersByKey(uint32_t, TFArray<IWorldMapMarker*>*) override {}
    void AddNotify(IWorldMapModelContextNotify*) override {}
    void RemoveNotify(IWorldMapModelContextNotify*) override {}
    bool HasMarker(const MarkerClient::IMarker*) override { return false; }

    // Coordinates are cut to whole numbers. A NaN or infinity has no defined conversion to int, so
    // the handlers must filter such points out before they reach the model.
    static std::string Point(Vec2 p) { return std::to_string(int(p.x)) + "," + std::to_string(int(p.y)); }
    std::vector<std::string> log;
};

TEST(WmmMsgTest, ServerPingsAndStrokesBecomeModelPingsAndStrokePoints) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const CharClient::MapPoint three[] = {{1, 2}, {3, 4}, {5, 6}};
    // Just the middle point is finite. The bad ones stand on both sides of it, so filtering must
    // neither stop at the first bad point nor let the last one through.
    const CharClient::MapPoint oneBad[] = {{nan, 1}, {7, 8}, {inf, 0}};
    const struct {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. Every case gets
        // both point arrays and leaves the one it does not need unnamed.
        void (*send)(IWorldMapModelContext*, const CharClient::MapPoint*, const CharClient::MapPoint*);
        std::vector<std::string> log;
    } cases[] = {
        {"single ping (133)", [](IWorldMapModelContext* m, const CharClient::MapPoint* p, const CharClient::MapPoint*) {
             WmmMsgOnMapPings(m, p, 1, 2, 1);
         },
         {"ping 1,2 kind 1 f2"}},
        {"pings (131)", [](IWorldMapModelContext* m, const CharClient::MapPoint* p, const CharClient::MapPoint*) {
             // The floor arrives unsigned, and 0xFFFFFFFF must reach the model as -1. With kind 0
             // every finite point becomes a ping.
             WmmMsgOnMapPings(m, p, 3, 0xFFFFFFFF, 0);
         },
         {"ping 1,2 kind 0 f-1", "ping 3,4 kind 0 f-1", "ping 5,6 kind 0 f-1"}},
        {"pings without finite points", [](IWorldMapModelContext* m, const CharClient::MapPoint*, const CharClient::MapPoint* b) {
             WmmMsgOnMapPings(m, b, 1, 0, 1);
         },
         {}},
        {"a single ping takes the first finite point", [](IWorldMapModelContext* m, const CharClient::MapPoint*, const CharClient::MapPoint* b) {
             // Kind 1 yields one ping even for a count of 3, and the leading NaN point is passed
             // over rather than using up that ping.
             WmmMsgOnMapPings(m, b, 3, 0, 1);
         },
         {"ping 7,8 kind 1 f0"}},
        {"no points", [](IWorldMapModelContext* m, const CharClient::MapPoint*, const CharClient::MapPoint*) {
             // A count of 5 with a null array must be ignored and not read.
             WmmMsgOnMapPings(m, nullptr, 5, 0, 0);
             WmmMsgOnMapStroke(m, 1, 1, nullptr, 5, 0);
         },
         {}},
        {"stroke (132)", [](IWorldMapModelContext* m, const CharClient::MapPoint* p, const CharClient::MapPoint*) {
             // The stroke id is cut to its low byte, 0x1FF to 255, while the player id 300 passes
             // whole. Earlier points get the greater age, 0.1 then 0.05 seconds, so a stroke sent
             // in one batch still ages out from its start.
             WmmMsgOnMapStroke(m, 300, 0x1FF, p, 2, 4);
         },
         {"stroke 300/255 1,2 f4 age 0.100", "stroke 300/255 3,4 f4 age 0.050"}},
        {"stroke with a bad point", [](IWorldMapModelContext* m, const CharClient::MapPoint*, const CharClient::MapPoint* b) {
             // Age goes by the points kept and not by the place in the message: 7,8 stands second
             // of three yet gets 0.100, as a first point does.
             WmmMsgOnMapStroke(m, 9, 3, b, 3, 1);
         },
         {"stroke 9/3 7,8 f1 age 0.100"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new model per case keeps one case's log out of the next.
        CWmmTestCanvasModel model;
        c.send(&model, three, oneBad);
        // Comparing whole logs also checks the order, and that nothing beyond the expected entries
        // was added.
        EXPECT_EQ(model.log, c.log);
    }
}

}  // namespace
