// The world-map model context: the controlled character's trail and its
// ring of 200 points, the ping and stroke timers, Start and Stop with the
// feeds, the enumerations and the listeners.

#include "Game/WorldMapModel/WmmContext.h"

#include "Game/WorldMapModel/WmmContextTestUtil.h"
#include "Game/Marker/Cli/MkrCliTestUtil.h"
#include "Game/Mission/Mission.h"
#include "Game/WorldMapModel/WmmPath.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace WorldMapModel {
namespace {

// The model is a static object that outlives a single test, and Stop resets neither the ping timer
// id nor the stroke serial. The tests therefore compare both with the value read beforehand.
class WmmContextTest : public CWmmContextTestBase {
protected:
    const TFArray<IWorldMapModel*>& Trail() const { return m_context->GetObjects(WORLD_MAP_MODEL_TYPE_PATH); }
    // One trail tick with the player at x.
    void TickAt(float x) {
        // The position is set before the wait, because the trail step reads it when the timer
        // fires. Start must have armed that timer, and each call then lets exactly one step
        // happen.
        MovePlayer({x, 0.0f, 0.0f});
        Wait(WMM_TRAIL_PERIOD_MS);
    }
};

TEST_F(WmmContextTest, TheTrailGrowsOnlyAfterA128UnitStep) {
    m_context->Start();
    TickAt(0.0f);
    ASSERT_EQ(Trail().Count(), 1u) << "the first tick always adds a point";
    // The distance is measured from the newest trail point, not from where the player last stood.
    // So 255 is 127 units from the point at 128 and adds nothing, while the return to 0 is exactly
    // 128 units from it and does.
    const struct {
        float x;
        unsigned count;
    } steps[] = {
        {0.0f, 1},    // standing still
        {127.0f, 1},  // 127 units from the newest point
        {128.0f, 2},  // 128 units from it
        {255.0f, 2},  // 127 from the new newest point
        {0.0f, 3},    // back 255 units
    };
    for (const auto& step : steps) {
        TickAt(step.x);
        EXPECT_EQ(Trail().Count(), step.count) << step.x;
    }
}

TEST_F(WmmContextTest, TheTrailTakesTheFloorUnderThePoint) {
    m_context->Start();
    // The two positions lie on different floors of the test map, and each point keeps the floor
    // found when it was made.
    TickAt(0.0f);
    TickAt(2000.0f);
    ASSERT_EQ(Trail().Count(), 2u);
    EXPECT_TRUE(Trail()[0]->IsOnFloor(1));
    EXPECT_FALSE(Trail()[0]->IsOnFloor(2));
    EXPECT_TRUE(Trail()[1]->IsOnFloor(2));
}

TEST_F(WmmContextTest, NoControlledCharacterAddsNoTrailPoint) {
    CharClientContext()->SetControlledCharacter(nullptr);
    m_context->Start();
    // Five periods pass, so the timer has to keep running and find no agent each time.
    Wait(5 * WMM_TRAIL_PERIOD_MS);
    EXPECT_EQ(Trail().Count(), 0u);
}

// The 201st point replaces the first, the 202nd the second; after 400
// points the cursor is back at 0. Each point fades by 1/200 per newer one.
TEST_F(WmmContextTest, TheTrailIsARingOf200Points) {
    m_context->Start();
    // Steps of 200 units are well over the 128 needed, so every tick adds one point.
    for (int i = 0; i < 200; ++i)
        TickAt(200.0f * i);
    ASSERT_EQ(Trail().Count(), 200u);
    EXPECT_EQ(m_context->GetTrailCursor(), 0u);
    EXPECT_TRUE(m_listener.removed.empty());
    IWorldMapModel* first = m_listener.added[0];
    IWorldMapModel* second = m_listener.added[1];
    // The second point has 198 newer ones after it, which leaves 200 - 198 = 2 parts of 200.
    EXPECT_FLOAT_EQ(static_cast<CWorldMapPath*>(second)->GetOpacityFactor(), 2.0f / 200.0f);

    TickAt(200.0f * 200);
    EXPECT_EQ(Trail().Count(), 200u);
    ASSERT_EQ(m_listener.removed.size(), 1u);
    EXPECT_EQ(m_listener.removed[0], first);
    // The new point takes the slot of the one it replaced, so the list is no longer in order of
    // age from its front.
    EXPECT_EQ(Trail()[0], m_listener.added.back());
    EXPECT_EQ(m_context->GetTrailCursor(), 1u);

    // The newest point is now the one before the cursor: a step from it.
    TickAt(200.0f * 200 + 127.0f);
    // The newest point is in slot 0 at 40000. Measuring from slot 199 at 39800 instead would give
    // 327 units and wrongly replace a point.
    EXPECT_EQ(m_listener.removed.size(), 1u) << "127 units from the newest point";
    TickAt(200.0f * 201);
    ASSERT_EQ(m_listener.removed.size(), 2u);
    EXPECT_EQ(m_listener.removed[1], second);

    // These 198 ticks and the two replacements above make 200, one full turn of the ring.
    for (int i = 202; i < 400; ++i)
        TickAt(200.0f * i);
    EXPECT_EQ(m_context->GetTrailCursor(), 0u);
    EXPECT_EQ(m_listener.removed.size(), 200u);
}

TEST_F(WmmContextTest, PingTimersRunFrom2AndWrapTo1) {
    const struct {
        uint32_t last, next;
    } cases[] = {{1, 2}, {2, 3}, {0xFFFFF, 0x100000}, {0x100000, 1}};
    // The cases cover an ordinary step and both sides of the wrap. The serials wrap to 0 but the
    // ping ids to 1, as id 0 is the trail's.
    for (const auto& c : cases)
        EXPECT_EQ(WmmNextPingTimer(c.last), c.next) << c.last;
    const struct {
        uint32_t serial, next;
    } serials[] = {{0, 1}, {0xFFFFE, 0xFFFFF}, {0xFFFFF, 0}};
    for (const auto& c : serials)
        EXPECT_EQ(WmmNextStrokeSerial(c.serial), c.next) << c.serial;

    const uint32_t before = m_context->GetPingTimerId();
    m_context->AddPing({1.0f, 2.0f}, WORLD_MAP_COORD_MAP, 0);
    EXPECT_EQ(m_context->GetPingTimerId(), WmmNextPingTimer(before));
    // The second ping comes while the first is still pending, so it has to take an id of its own.
    m_context->AddPing({1.0f, 2.0f}, WORLD_MAP_COORD_CONTINENT, 0);
    EXPECT_EQ(m_context->GetPingTimerId(), WmmNextPingTimer(WmmNextPingTimer(before)));
}

TEST_F(WmmContextTest, APingGoesAfterThreeSeconds) {
    m_context->AddPing({1.0f, 2.0f}, WORLD_MAP_COORD_MAP, 0);
    Wait(1000);
    m_context->AddPing({3.0f, 4.0f}, WORLD_MAP_COORD_MAP, 0);
    const TFArray<IWorldMapModel*>& pings = m_context->GetObjects(WORLD_MAP_MODEL_TYPE_PING);
    ASSERT_EQ(pings.Count(), 2u);
    IWorldMapModel* second = pings[1];
    // The first ping is now 2999 ms old and the second 1999 ms, so the next millisecond ends only
    // the first. The second follows 1000 ms later, at 4000 ms on this clock.
    Wait(1999);
    EXPECT_EQ(pings.Count(), 2u);
    Wait(1);
    ASSERT_EQ(pings.Count(), 1u);
    EXPECT_EQ(pings[0], second);
    Wait(1000);
    EXPECT_EQ(pings.Count(), 0u);
    EXPECT_EQ(m_listener.log, (std::vector<std::string>{"added 7", "added 7", "removed 7", "removed 7"}));
}

TEST_F(WmmContextTest, APingOfAnUnknownCoordinateTypeIsRefused) {
    CAssertCatcher asserts;
    m_context->AddPing({1.0f, 2.0f}, WORLD_MAP_COORD_COUNT, 0);
    // The refusal happens before the feeds are asked, so no ping is made that someone would have
    // to delete.
    EXPECT_TRUE(asserts.Saw("coordType < WORLD_MAP_COORD_COUNT"));
    EXPECT_EQ(m_context->GetObjectCount(), 0u);
}

// A stroke lives 3 seconds after its last point, whatever its points' ages.
TEST_F(WmmContextTest, AStrokeGoesThreeSecondsAfterItsLastPoint) {
    m_context->AddStrokePoint(0x105, 9, {1.0f, 1.0f}, 0, 0.0f);
    Wait(2000);
    // Both ids end in the byte 0x05, so this point joins the existing stroke instead of starting
    // another. It also moves the end from 3000 ms to 5000 ms.
    m_context->AddStrokePoint(0x205, 9, {2.0f, 2.0f}, 0, 0.0f);  // the same player's low byte
    const TFArray<IWorldMapModel*>& strokes = m_context->GetObjects(WORLD_MAP_MODEL_TYPE_STROKE);
    ASSERT_EQ(strokes.Count(), 1u);
    auto* stroke = static_cast<CWmmTestStroke*>(strokes[0]);
    EXPECT_EQ(stroke->points.size(), 2u);
    // This reaches 4999 ms, well past the end that the first point alone would have set.
    Wait(2999);
    EXPECT_EQ(strokes.Count(), 1u);
    Wait(1);
    EXPECT_EQ(strokes.Count(), 0u);
}

TEST_F(WmmContextTest, StrokesAreFoundByIdAndThePlayersLowByte) {
    const uint32_t first = m_context->GetStrokeSerial();
    m_context->AddStrokePoint(0x105, 9, {1.0f, 1.0f}, 0, 0.0f);
    m_context->AddStrokePoint(0x105, 10, {1.0f, 1.0f}, 0, 0.0f);
    m_context->AddStrokePoint(0x106, 9, {1.0f, 1.0f}, 0, 0.0f);
    // Three strokes took three serials: another stroke id or another low byte of the player id
    // each makes a separate stroke.
    EXPECT_EQ(m_context->GetStrokeSerial(), first + 3);
    const struct {
        uint32_t player, stroke;
        bool found;
        uint32_t serial;
    } cases[] = {{0x105, 9, true, 0}, {0x305, 9, true, 0}, {0x105, 10, true, 1},
                 {0x106, 9, true, 2}, {0x107, 9, false, 0}, {0x105, 11, false, 0}};
    // Player 0x305 finds the stroke of 0x105 because both end in 0x05, while 0x107 shares its low
    // byte with no stroke here.
    for (const auto& c : cases) {
        IWorldMapStroke* stroke = m_context->FindStroke(c.player, c.stroke);
        EXPECT_EQ(stroke != nullptr, c.found) << c.player << " " << c.stroke;
        if (stroke) {
            EXPECT_EQ(stroke->GetSerial(), first + c.serial) << c.player << " " << c.stroke;
        }
    }
}

TEST_F(WmmContextTest, AdvanceAgesPingsAndStrokes) {
    m_context->AddPing({1.0f, 2.0f}, WORLD_MAP_COORD_MAP, 0);
    m_context->AddStrokePoint(1, 1, {1.0f, 1.0f}, 0, 0.0f);
    m_context->Advance(0.25f);
    EXPECT_FLOAT_EQ(static_cast<CWmmTestPing*>(m_context->GetObjects(WORLD_MAP_MODEL_TYPE_PING)[0])->advanced, 0.25f);
    EXPECT_FLOAT_EQ(static_cast<CWmmTestStroke*>(m_context->GetObjects(WORLD_MAP_MODEL_TYPE_STROKE)[0])->advanced,
                    0.25f);
}

TEST_F(WmmContextTest, StartTwiceFillsAndSubscribesOnceAndStopWithoutStartDoesNothing) {
    // The flag is not set yet, so Stop returns before it reaches the feeds.
    m_context->Stop();
    EXPECT_EQ(m_feeds.unsubscribes, 0);
    m_context->Start();
    m_context->Start();
    EXPECT_EQ(m_feeds.fills, 1);
    EXPECT_EQ(m_feeds.subscribes, 1);
    m_context->Stop();
    m_context->Stop();
    EXPECT_EQ(m_feeds.unsubscribes, 1);
    EXPECT_FALSE(m_context->IsStarted());
}

// Stop tells the listeners once, before the objects go, and takes their
// timers with them.
TEST_F(WmmContextTest, StopClearsTheModelWithOneNotice) {
    m_context->Start();
    TickAt(0.0f);
    m_context->AddPing({1.0f, 2.0f}, WORLD_MAP_COORD_MAP, 0);
    m_context->AddStrokePoint(1, 1, {1.0f, 1.0f}, 0, 0.0f);
    // The log is emptied after a trail point, a ping and a stroke were added, so what follows
    // comes from Stop alone.
    m_listener.log.clear();
    m_context->Stop();
    EXPECT_EQ(m_listener.log, (std::vector<std::string>{"cleared"}));
    EXPECT_EQ(m_context->GetObjectCount(), 0u);
    // The trail, ping and stroke timers were all pending, and Stop has to drop each of them.
    EXPECT_TRUE(m_heap.IsEmpty());
    m_context->RebuildLabels();
    EXPECT_EQ(m_feeds.labelBuilds, 0) << "no rebuild while stopped";
}

TEST_F(WmmContextTest, RebuildLabelsRemovesEveryLabelAndAsksTheFeeds) {
    m_context->Start();
    // The labels are added directly, since the test feeds only count the request and make none.
    // That is why the log shows two removals and no addition.
    for (int i = 0; i < 2; ++i)
        m_context->AddObject(new CWmmTestLabel);
    m_listener.log.clear();
    m_context->RebuildLabels();
    EXPECT_EQ(m_listener.log, (std::vector<std::string>{"removed 3", "removed 3"}));
    EXPECT_EQ(m_feeds.labelBuilds, 1);
}

// The enumerations walk the lists in type order; a null cursor is
// reported.
TEST_F(WmmContextTest, EnumerationsWalkTheListsInTypeOrder) {
    CMkrTestMarker shown, other;
    shown.eventId = 4;
    // The ping is added first and the label last, so the order found below can only come from the
    // types: 3 is the label, 4 the markers and 7 the ping.
    m_context->AddPing({1.0f, 2.0f}, WORLD_MAP_COORD_MAP, 0);
    auto* marker = new CWmmTestMarker(&shown);
    m_context->AddObject(marker);
    m_context->AddObject(new CWmmTestMarker(&other));
    auto* label = new CWmmTestLabel;
    m_context->AddObject(label);
    EXPECT_EQ(m_context->GetObjectCount(), 4u);

    std::vector<uint32_t> types;
    uint32_t cursor = 0;
    while (IWorldMapModel* object = m_context->EnumObjects(&cursor))
        types.push_back(object->GetModelType());
    EXPECT_EQ(types, (std::vector<uint32_t>{3, 4, 4, 7}));
    cursor = 0;
    EXPECT_EQ(m_context->EnumMarkers(&cursor), marker);
    // Each enumeration needs its own cursor starting at 0, because it indexes a single list. The
    // second call then finds the cursor at 1, the end of a list of one label.
    cursor = 0;
    EXPECT_EQ(m_context->EnumLabels(&cursor), static_cast<IWorldMapLabel*>(label));
    EXPECT_EQ(m_context->EnumLabels(&cursor), nullptr);

    TFArray<IWorldMapMarker*> found;
    m_context->FindMarkersByKey(4, &found);
    ASSERT_EQ(found.Count(), 1u);
    EXPECT_EQ(found[0], marker);
    EXPECT_TRUE(m_context->HasMarker(&other));
    CMkrTestMarker absent;
    EXPECT_FALSE(m_context->HasMarker(&absent));

    CAssertCatcher asserts;
    EXPECT_EQ(m_context->EnumObjects(nullptr), nullptr);
    EXPECT_EQ(m_context->EnumMarkers(nullptr), nullptr);
    EXPECT_TRUE(asserts.Saw("index"));
    // The shown markers point at marker objects on this test's stack, so they have to leave the
    // model before those go out of scope.
    m_context->RemoveAll(WORLD_MAP_MODEL_TYPE_MARKER);
    m_context->RemoveAll(WORLD_MAP_MODEL_TYPE_LABEL);
    m_context->RemoveAll(WORLD_MAP_MODEL_TYPE_PING);
}

// A listener may remove another during a notice; each is listed once.
TEST_F(WmmContextTest, ListenersAreListedOnceAndMayLeaveDuringANotice) {
    struct CLeaver final : IWorldMapModelContextNotify {
        void OnObjectAdded(IWorldMapModel*) override {
            ++calls;
            // The second listener stands behind this one in the list, so it is taken out before
            // its turn comes in the same notice.
            WmmContextGetOwn()->RemoveNotify(other);
        }
        IWorldMapModelContextNotify* other = nullptr;
        int calls = 0;
    } leaver;
    CWmmTestListener second;
    leaver.other = &second;
    m_context->AddNotify(&leaver);
    // The second registration has to be ignored, or the one ping would be counted twice.
    m_context->AddNotify(&leaver);
    m_context->AddNotify(&second);
    m_context->AddPing({1.0f, 2.0f}, WORLD_MAP_COORD_MAP, 0);
    EXPECT_EQ(leaver.calls, 1);
    EXPECT_TRUE(second.log.empty());
    // This listener lives on the stack and must leave the static context before the test ends. The
    // second one already left during the notice.
    m_context->RemoveNotify(&leaver);
    m_context->RemoveAll(WORLD_MAP_MODEL_TYPE_PING);
}

TEST_F(WmmContextTest, ShowAgentShowsTheCharacterForItsTime) {
    CMlTestCharacter other(2);
    other.agent.position = {5000.0f, 0.0f, 0.0f};
    m_context->ShowAgent(2, 2500);
    // The repeated call finds the object already listed and only schedules its removal again, so
    // there is still one.
    m_context->ShowAgent(2, 2500);
    m_context->ShowAgent(77, 2500);  // no character of that agent
    const TFArray<IWorldMapModel*>& agents = m_context->GetObjects(WORLD_MAP_MODEL_TYPE_AGENT);
    ASSERT_EQ(agents.Count(), 1u);
    EXPECT_TRUE(agents[0]->IsOnFloor(2));
    Wait(2499);
    EXPECT_EQ(agents.Count(), 1u);
    Wait(1);
    EXPECT_EQ(agents.Count(), 0u);

    // With the rule in force, ShowAgent returns before it makes an object or schedules anything.
    m_feeds.agentShown = true;
    m_context->ShowAgent(2, 2500);
    EXPECT_EQ(agents.Count(), 0u) << "the character rule shows it anyway";
}

// The game scene starts the model, the frame step advances it and the end
// of the game connection stops it.
TEST_F(WmmContextTest, TheMissionClientsRunTheModelWithTheGameScene) {
    Mission::IClients* clients = MissionClientsGet();
    clients->OnGameplay();
    EXPECT_TRUE(m_context->IsStarted());
    m_context->AddPing({1.0f, 2.0f}, WORLD_MAP_COORD_MAP, 0);
    clients->WorldMapAdvance(0.5f);
    EXPECT_FLOAT_EQ(static_cast<CWmmTestPing*>(m_context->GetObjects(WORLD_MAP_MODEL_TYPE_PING)[0])->advanced, 0.5f);
    // The end of another part of the connection must leave the model running; only the world map's
    // own one stops it.
    clients->OnGameDisconnected(MISSION_MARKER);
    EXPECT_TRUE(m_context->IsStarted());
    clients->OnGameDisconnected(MISSION_WORLD_MAP);
    EXPECT_FALSE(m_context->IsStarted());
    EXPECT_EQ(m_context->GetObjectCount(), 0u);
}

}  // namespace
}  // namespace WorldMapModel
