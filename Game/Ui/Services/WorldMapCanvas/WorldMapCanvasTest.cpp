#include "Game/Ui/Services/WorldMapCanvas/WorldMapCanvas.h"

#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Agent/AgTimer.h"
#include "Game/WorldMapModel/WmmTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

std::string CanvasTestPoint(Vec2 p) {
    char text[48];
    snprintf(text, sizeof(text), "%g,%g", double(p.x), double(p.y));
    return text;
}

std::string CanvasTestPoints(const Vec2* points, uint32_t count) {
    std::string out;
    for (uint32_t i = 0; i < count; ++i)
        out += " " + CanvasTestPoint(points[i]);
    return out;
}

// What the canvas shows and sends, as lines: "ping 3,4 f2 k0", "point s0 o0
// 5,6 f2 a0", "move s0 7,8", "stroke s0 f2: 1,2 3,4", "pings f2: 1,2".
class CCanvasTestLog final : public Ui::IWorldMapCanvasModel, public Ui::IWorldMapCanvasSender {
public:
    CCanvasTestLog() {
        WorldMapCanvasSetModel(this);
        WorldMapCanvasSetSender(this);
    }
    ~CCanvasTestLog() {
        WorldMapCanvasSetModel(nullptr);
        WorldMapCanvasSetSender(nullptr);
    }

    void AddPing(Vec2 point, int32_t floorId, uint32_t kind) override {
        lines.push_back("ping " + CanvasTestPoint(point) + " f" + std::to_string(floorId) + " k" +
                        std::to_string(kind));
    }
    void AddStrokePoint(uint8_t strokeIndex, uint32_t owner, Vec2 point, int32_t floorId, float age) override {
        char ageText[16];
        snprintf(ageText, sizeof(ageText), "%g", double(age));
        lines.push_back("point s" + std::to_string(strokeIndex) + " o" + std::to_string(owner) + " " +
                        CanvasTestPoint(point) + " f" + std::to_string(floorId) + " a" + ageText);
        hasStroke = true;
    }
    bool MoveLastStrokePoint(uint8_t strokeIndex, uint32_t, Vec2 point) override {
        lines.push_back("move s" + std::to_string(strokeIndex) + " " + CanvasTestPoint(point));
        return hasStroke;
    }
    void SendStroke(uint8_t strokeIndex, const Vec2* points, uint32_t count, int32_t floorId) override {
        lines.push_back("stroke s" + std::to_string(strokeIndex) + " f" + std::to_string(floorId) + ":" +
                        CanvasTestPoints(points, count));
    }
    void SendPings(const Vec2* points, uint32_t count, int32_t floorId) override {
        lines.push_back("pings f" + std::to_string(floorId) + ":" + CanvasTestPoints(points, count));
    }

    std::vector<std::string> Take() { return std::exchange(lines, {}); }

    std::vector<std::string> lines;
    bool hasStroke = false;
};

// The y-up point of a y-down test point: the floor is 1000 rows high.
Vec2 Up(Vec2 down) {
    return {down.x, 1000 - down.y};
}

// A step of a script: pointer down, move or up at a y-down point, or an
// advance of dt seconds.
struct CanvasStep {
    char op;  // 'd', 'm', 'u', 'a', 'r' (release)
    Vec2 point{0, 0};
    float dt = 0;
};

void CanvasRun(const std::vector<CanvasStep>& steps) {
    Ui::IWorldMapCanvas* canvas = WorldMapCanvasGet();
    for (const CanvasStep& step : steps) {
        switch (step.op) {
        case 'd': canvas->PointerDown(step.point, Up(step.point), 2); break;
        case 'm': canvas->PointerMove(step.point, Up(step.point)); break;
        case 'u': canvas->PointerUp(step.point, Up(step.point), 2); break;
        case 'a': canvas->Advance(step.dt); break;
        case 'r': canvas->Release(); break;
        }
    }
}

class WorldMapCanvasTest : public testing::Test {
protected:
    ChCliTest::CChCliTestControlledPlayer m_player{11};
    CCanvasTestLog m_log;
};

}  // namespace

// Clicks ping once per cool-down; a drag of 16 continent pixels or more
// draws a stroke: its first two points are where the pointer went down and
// the first far position, then one point every 0.05 s, the last where it
// went up; batches go out every 0.1 s and when the stroke ends.
TEST_F(WorldMapCanvasTest, ClicksPingAndDragsDraw) {
    const struct {
        const char* name;
        std::vector<CanvasStep> steps;
        std::vector<std::string> lines;
    } cases[] = {
        {"a click that moves less than 16 pixels pings where it went up",
         {{'d', {100, 100}}, {'m', {110, 110}}, {'u', {111, 111}}, {'a', {}, 0.1f}},
         {"ping 111,111 f2 k0", "pings f2: 111,111"}},
        {"a second click within the cool-down makes none; one after it does",
         {{'d', {1, 1}}, {'u', {1, 1}}, {'a', {}, 0.25f}, {'d', {2, 2}}, {'u', {2, 2}}, {'a', {}, 0.25f},
          {'d', {3, 3}}, {'u', {3, 3}}, {'a', {}, 0.1f}},
         {"ping 1,1 f2 k0", "pings f2: 1,1", "ping 3,3 f2 k0", "pings f2: 3,3"}},
        {"moves with the pointer up do nothing",
         {{'m', {1, 1}}, {'m', {100, 100}}, {'a', {}, 0.2f}},
         {}},
        {"exactly 16 pixels starts a stroke; the release ends it",
         {{'d', {100, 100}}, {'m', {116, 100}}, {'u', {120, 100}}},
         {"point s0 o0 100,900 f2 a0", "point s0 o0 116,900 f2 a0", "point s0 o0 120,900 f2 a0",
          "stroke s0 f2: 100,900 116,900 120,900"}},
        {"15.9 pixels does not",
         {{'d', {100, 100}}, {'m', {115.9f, 100}}, {'u', {100, 100}}},
         {"ping 100,100 f2 k0"}},
        {"a drag samples the last position every 0.05 s and sends every 0.1 s",
         {{'d', {0, 0}}, {'m', {0, 20}}, {'m', {0, 30}}, {'a', {}, 0.05f}, {'m', {0, 40}}, {'a', {}, 0.05f},
          {'u', {0, 50}}},
         {"point s0 o0 0,1000 f2 a0", "point s0 o0 0,980 f2 a0", "move s0 0,970", "point s0 o0 0,970 f2 a0",
          "move s0 0,960", "point s0 o0 0,960 f2 a0", "stroke s0 f2: 0,1000 0,980 0,970 0,960",
          "point s0 o0 0,950 f2 a0", "stroke s0 f2: 0,950"}},
        {"a release ends the stroke at the last position",
         {{'d', {0, 0}}, {'m', {20, 0}}, {'m', {30, 0}}, {'r'}, {'u', {40, 0}}, {'a', {}, 0.1f}},
         {"point s0 o0 0,1000 f2 a0", "point s0 o0 20,1000 f2 a0", "move s0 30,1000", "point s0 o0 30,1000 f2 a0",
          "stroke s0 f2: 0,1000 20,1000 30,1000"}},
        {"a release without a stroke drops the click",
         {{'d', {0, 0}}, {'r'}, {'u', {0, 0}}, {'a', {}, 0.1f}},
         {}},
    };
    for (const auto& c : cases) {
        CCanvasTestLog log;
        CanvasRun(c.steps);
        EXPECT_EQ(log.Take(), c.lines) << c.name;
    }
}

// The stroke's 8-bit number wraps: 255 is followed by 0, and each stroke
// goes out under its own number.
TEST_F(WorldMapCanvasTest, StrokeNumbersWrapAt256) {
    for (int i = 0; i < 255; ++i)
        CanvasRun({{'d', {0, 0}}, {'m', {20, 0}}, {'u', {20, 0}}});
    m_log.Take();
    CanvasRun({{'d', {0, 0}}, {'m', {20, 0}}, {'u', {30, 0}}, {'d', {0, 0}}, {'m', {20, 0}}, {'u', {30, 0}}});
    const std::vector<std::string> lines = m_log.Take();
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[3], "stroke s255 f2: 0,1000 20,1000 30,1000");
    EXPECT_EQ(lines[7], "stroke s0 f2: 0,1000 20,1000 30,1000");
}

// Without a controlled player nothing is sent and the batch is dropped, so
// a player that comes later gets nothing stale.
TEST_F(WorldMapCanvasTest, NoPlayerSendsNothing) {
    CharClient::CPlayer* player = CharClientContext()->GetControlledPlayer();
    CharClientContext()->SetControlledPlayer(nullptr);
    CanvasRun({{'d', {5, 5}}, {'u', {5, 5}}, {'a', {}, 0.1f}});
    EXPECT_EQ(m_log.Take(), (std::vector<std::string>{"ping 5,5 f2 k0"}));
    CharClientContext()->SetControlledPlayer(player);
    CanvasRun({{'a', {}, 0.1f}});
    EXPECT_TRUE(m_log.Take().empty());
}

// Received pings and strokes go to the model: pings of kind 1, a stroke's
// points aged from 0.1 down by 0.1 / count; an empty stroke adds nothing.
TEST_F(WorldMapCanvasTest, ReceivedPingsAndStrokesGoToTheModel) {
    Ui::IWorldMapCanvas* canvas = WorldMapCanvasGet();
    const Vec2 points[] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    canvas->AddReceivedPing({9, 9}, 3);
    canvas->AddPings(points, 2, 4);
    canvas->AddReceivedStroke(77, 12, points, 4, 5);
    canvas->AddReceivedStroke(78, 13, points, 0, 5);
    EXPECT_EQ(m_log.Take(), (std::vector<std::string>{"ping 9,9 f3 k1", "ping 1,2 f4 k0", "ping 3,4 f4 k0",
                                                      "point s12 o77 1,2 f5 a0.1", "point s12 o77 3,4 f5 a0.075",
                                                      "point s12 o77 5,6 f5 a0.05",
                                                      "point s12 o77 7,8 f5 a0.025"}));
}

// A move while drawing a stroke the model lost asserts.
TEST_F(WorldMapCanvasTest, AMoveOnALostStrokeAsserts) {
    CanvasRun({{'d', {0, 0}}, {'m', {20, 0}}});
    m_log.hasStroke = false;
    CAssertCatcher asserts;
    CanvasRun({{'m', {30, 0}}});
    EXPECT_TRUE(asserts.Saw("stroke != NULL"));
    WorldMapCanvasGet()->Release();
}

// The program's model is the world-map model context: a drag draws the
// local player's stroke there (its last point following the pointer), a
// click adds a ping.
TEST_F(WorldMapCanvasTest, TheProgramsModelIsTheWorldMapModel) {
    Agent::CAgentTimerHeap timers;
    Agent::AgentTimerHeapSet(&timers);
    WorldMapModel::CWmmTestFeeds feeds;
    WorldMapModel::CContext* context = WorldMapModel::WmmContextGetOwn();
    context->Start();
    WorldMapCanvasSetModel(nullptr);
    CanvasRun({{'d', {0, 0}}, {'m', {20, 0}}, {'m', {30, 0}}});
    auto* stroke = static_cast<WorldMapModel::CWmmTestStroke*>(context->FindStroke(0, 0));
    ASSERT_NE(stroke, nullptr);
    EXPECT_EQ(stroke->points, (std::vector<Vec2>{{0, 1000}, {30, 1000}}));
    CanvasRun({{'u', {40, 0}}, {'d', {5, 5}}, {'u', {5, 5}}});
    EXPECT_EQ(stroke->points.back(), (Vec2{40, 1000}));
    EXPECT_EQ(context->GetObjects(WorldMapModel::WORLD_MAP_MODEL_TYPE_PING).Count(), 1u);
    context->Stop();
    Agent::AgentTimerHeapSet(nullptr);
}
