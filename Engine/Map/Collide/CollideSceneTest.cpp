// The collision scene's steps, listeners, batches, deferred collider work
// and notification queue, over a recording world.

#include "Engine/Map/Collide/CollideSceneInt.h"
#include "Engine/Map/Collide/CollideTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace CollideTest;
using MapCollide::CCollideScene;
using Log = std::vector<std::string>;

// Drives a real collision scene over a recording world and compares what the scene asks of the
// world, and what it tells listeners and colliders, with expected text. The fixture gives the
// world to the scene and keeps m_world as a plain pointer, valid only while m_scene lives.
// Colliders and listeners write to one log, so a test sees the order between them; constructing a
// collider writes there too, so tests clear the log before the part they check. insideStep runs
// code during an integration, where deletions and notifications wait until the step is over.
class CollideSceneTest : public testing::Test {
protected:
    CollideSceneTest() {
        auto world = std::make_unique<CTestSceneWorld>();
        m_world = world.get();
        m_scene = std::make_unique<CCollideScene>(nullptr, COLLIDE_TEST_SETUP, std::move(world));
    }

    // Before the scene: colliders the scene deletes write to it.
    Log m_log;
    CTestSceneWorld* m_world;
    std::unique_ptr<CCollideScene> m_scene;
};

// One run of a fresh scene. The vectors run in parallel, one entry for each frame, and the
// counters are running totals, not steps per frame.
struct CollideStepCase {
    std::vector<float> frames;
    std::vector<uint32_t> counters;  // step counter after each frame
    std::vector<float> factors;      // interpolation factor after each frame
};

TEST_F(CollideSceneTest, FramesRunFixedStepsAheadOfTheFrameTime) {
    // Steps last 0.04 s and run until the solver time reaches the frame time. A first frame of 0.1
    // s needs three steps, to 0.12, and lies halfway from 0.08 to 0.12: factor 0.5. Adding 0.015
    // gives 0.115, still below 0.12, so no step runs and the factor is 0.035 / 0.04 = 0.875. A
    // frame time equal to the solver time gives 1, not 0.
    const CollideStepCase cases[] = {
        {{0.1f, 0.015f}, {3, 3}, {0.5f, 0.875f}},
        {{0.04f, 0.04f}, {1, 2}, {1.0f, 1.0f}},
        {{0.02f, 0.02f, 0.001f}, {1, 1, 2}, {0.5f, 1.0f, 0.025f}},
        {{0.0f}, {0}, {1.0f}},
        {{0.99f}, {25}, {0.75f}},
        // Frame times the clock cannot have: no step, no change.
        {{0.1f, -1.0f, NAN, INFINITY, 0.015f}, {3, 3, 3, 3, 3}, {0.5f, 0.5f, 0.5f, 0.5f, 0.875f}},
    };
    for (const CollideStepCase& c : cases) {
        auto world = std::make_unique<CTestSceneWorld>();
        CTestSceneWorld* worldPtr = world.get();
        CCollideScene scene(nullptr, COLLIDE_TEST_SETUP, std::move(world));
        for (size_t i = 0; i < c.frames.size(); ++i) {
            scene.Advance(c.frames[i]);
            EXPECT_EQ(scene.GetStepCounter(), c.counters[i]) << c.frames[i];
            EXPECT_NEAR(scene.InterpolationFactor(), c.factors[i], 1e-4) << c.frames[i];
            EXPECT_EQ(worldPtr->integrations, c.counters[i]);
        }
    }
}

// With a 0.1 s frame, three whole rounds run in one Advance. The time a collider gets is the
// solver time before its step, so the steps read 0.00, 0.04 and 0.08 while the solver ends at
// 0.12.
TEST_F(CollideSceneTest, ListenersSeeEachStepBeforeAndAfterTheColliders) {
    CTestAgentWorld agents(&m_log, "agents");
    new CTestCollider(m_scene.get(), &agents, &m_log, "char");
    m_scene->AddNotify(&agents, COLLIDE_NOTIFY_PRIORITY_AGENTS);
    m_log.clear();
    m_scene->Advance(0.1f);
    const Log expected = {
        "agents: AdvanceBegin 40 1", "char: step 1 at 0.00", "agents: AdvanceEnd 40 1",
        "agents: AdvanceBegin 40 2", "char: step 2 at 0.04", "agents: AdvanceEnd 40 2",
        "agents: AdvanceBegin 40 3", "char: step 3 at 0.08", "agents: AdvanceEnd 40 3",
    };
    EXPECT_EQ(m_log, expected);
    EXPECT_NEAR(m_scene->GetSolverTime(), 0.12, 1e-9);
    m_log.clear();
    m_scene->Advance(0.015f);
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(m_scene->GetStepCounter(), 3u);
}

TEST_F(CollideSceneTest, ALongFrameRunsAtMostOneSecondOfStepsAndDropsTheRest) {
    CLogCatcher logs;
    CTestAgentWorld agents(&m_log, "agents");
    m_scene->AddNotify(&agents, COLLIDE_NOTIFY_PRIORITY_AGENTS);
    m_scene->Advance(10.0f);
    EXPECT_EQ(m_scene->GetStepCounter(), MapCollide::COLLIDE_MAX_STEPS_PER_ADVANCE);
    EXPECT_EQ(m_log.size(), 2u * MapCollide::COLLIDE_MAX_STEPS_PER_ADVANCE);
    EXPECT_EQ(logs.Count(), 1u);
    // A factor of 1 means the frame time was pulled back to the solver time; had the rest of the
    // 10 s been kept, the next frame would run more than one step.
    EXPECT_NEAR(m_scene->InterpolationFactor(), 1.0f, 1e-4);
    // The dropped time is not made up later: the next frame is ordinary.
    m_scene->Advance(0.04f);
    EXPECT_EQ(m_scene->GetStepCounter(), MapCollide::COLLIDE_MAX_STEPS_PER_ADVANCE + 1);
    EXPECT_EQ(logs.Count(), 1u);
}

TEST_F(CollideSceneTest, ListenersAreCalledByPriorityThenOrderOfAddition) {
    struct Case {
        std::vector<std::pair<std::string, int32_t>> adds;
        std::vector<std::string> removes;
        std::string order;
    };
    // Lower priority numbers come first, and equal ones keep the order of addition: d at -1, then
    // b and e at 0, then a and c at 2 give "dbeac".
    const Case cases[] = {
        {{{"a", 2}, {"b", 0}}, {}, "ba"},
        {{{"a", 2}, {"b", 2}, {"c", 2}}, {}, "abc"},
        {{{"a", 2}, {"b", 0}, {"c", 2}, {"d", -1}, {"e", 0}}, {}, "dbeac"},
        {{{"a", 2}, {"b", 0}, {"c", 2}}, {"b"}, "ac"},
    };
    for (const Case& c : cases) {
        auto world = std::make_unique<CTestSceneWorld>();
        CCollideScene scene(nullptr, COLLIDE_TEST_SETUP, std::move(world));
        Log log;
        // Entry i belongs to c.adds[i], which the removal loop relies on. Each listener is
        // allocated by itself because the scene is given its address, which must not move when the
        // vector grows.
        std::vector<std::unique_ptr<CTestAgentWorld>> listeners;
        for (const auto& [name, priority] : c.adds) {
            listeners.push_back(std::make_unique<CTestAgentWorld>(&log, name));
            scene.AddNotify(listeners.back().get(), priority);
        }
        for (const std::string& name : c.removes)
            for (size_t i = 0; i < c.adds.size(); ++i)
                if (c.adds[i].first == name)
                    scene.RemoveNotify(listeners[i].get());
        scene.Advance(0.04f);
        std::string order;
        for (const std::string& line : log)
            if (line.find("AdvanceBegin") != std::string::npos)
                order += line.substr(0, line.find(':'));
        EXPECT_EQ(order, c.order);
    }
}

TEST_F(CollideSceneTest, ListenerMistakesAssertAndChangeNothing) {
    CTestAgentWorld a(&m_log, "a");
    CTestAgentWorld b(&m_log, "b");
    m_scene->AddNotify(&a, 0);
    CAssertCatcher asserts;
    m_scene->AddNotify(&a, 5);
    m_scene->RemoveNotify(&b);
    // Saw looks for the text of the failed assertion, so renaming these variables in the scene
    // means changing the strings here.
    EXPECT_TRUE(asserts.Saw("m_notifyArray[index].notify != notify"));
    EXPECT_TRUE(asserts.Saw("index != count"));
    m_scene->Advance(0.04f);
    EXPECT_EQ(m_log, (Log{"a: AdvanceBegin 40 1", "a: AdvanceEnd 40 1"}));
}

// The scene and the recording world live through all three depths, so each depth needs its own
// body numbers: 11 and 12, then 21 and 22, then 31 and 32. The numbers merely make distinct
// addresses; nothing may be read through them.
TEST_F(CollideSceneTest, NestedBatchesAddNothingUntilTheOutermostCloses) {
    for (int depth = 1; depth <= 3; ++depth) {
        m_world->calls.clear();
        for (int i = 0; i < depth; ++i)
            m_scene->BatchBegin();
        m_scene->AddEntity(FakeBody(10 * depth + 1));
        m_scene->AddPhantom(FakePhantom(depth));
        m_scene->AddEntity(FakeBody(10 * depth + 2));
        for (int i = 1; i < depth; ++i) {
            m_scene->BatchEnd();
            EXPECT_TRUE(m_world->calls.empty()) << depth;
        }
        EXPECT_FALSE(m_world->IsInWorld(FakeBody(10 * depth + 1)));
        m_scene->BatchEnd();
        // The queued adds go out grouped by kind, phantoms first, in one call for each kind,
        // although the phantom was queued between the two bodies.
        EXPECT_EQ(m_world->calls, (std::vector<std::string>{"AddPhantoms 1", "AddBodies 2"})) << depth;
        EXPECT_TRUE(m_world->IsInWorld(FakeBody(10 * depth + 2)));
    }
    m_world->calls.clear();
    m_scene->AddEntity(FakeBody(99));
    EXPECT_EQ(m_world->calls, (std::vector<std::string>{"AddBodies 1"}));
    CAssertCatcher asserts;
    m_scene->BatchEnd();
    EXPECT_TRUE(asserts.Saw("m_batchRefCount > 0"));
}

TEST_F(CollideSceneTest, DestroyAndLeaveInsideAStepWaitForTheCleanupPass) {
    struct Case {
        bool destroy;
        Log afterStep;
    };
    const Case cases[] = {
        {true, {"agent: LeftScene", "agent: Destroyed", "char: deleted"}},
        {false, {"agent: LeftScene"}},
    };
    for (const Case& c : cases) {
        m_log.clear();
        CTestAgentWorld agent(&m_log, "agent");
        auto* collider = new CTestCollider(m_scene.get(), &agent, &m_log, "char");
        CPhysBody* body = collider->GetRigidBody();
        m_log.clear();
        bool sawInside = false;
        m_world->insideStep = [&] {
            // The callback runs at each integration; a second Destroy would use a collider that
            // may be gone.
            if (sawInside)
                return;
            sawInside = true;
            EXPECT_TRUE(m_scene->IsAdvancing());
            c.destroy ? collider->Destroy() : collider->LeaveScene();
            m_log.push_back("step ends");
        };
        m_scene->Advance(0.04f);
        // The callback refers to locals of this loop round, so it must not outlive them.
        m_world->insideStep = nullptr;
        // The collider steps before the world integrates, so its line comes first. Both cases
        // share one scene: the first runs step 1 at 0.00, the second step 2 at 0.04.
        Log expected = {"char: step " + std::to_string(m_scene->GetStepCounter()) + " at " +
                            (m_scene->GetStepCounter() == 1 ? "0.00" : "0.04"),
                        "step ends"};
        expected.insert(expected.end(), c.afterStep.begin(), c.afterStep.end());
        EXPECT_EQ(m_log, expected);
        // In the destroy case the body may already be freed; the recording world compares its
        // address and reads nothing through it.
        EXPECT_FALSE(m_world->IsInWorld(body));
        // Leaving the scene keeps the collider, so it is destroyed here while its listener still
        // exists.
        if (!c.destroy)
            collider->Destroy();
    }
}

TEST_F(CollideSceneTest, DestroyOutsideAStepTellsTheListenerBeforeTheColliderGoes) {
    CTestAgentWorld agent(&m_log, "agent");
    auto* collider = new CTestCollider(m_scene.get(), &agent, &m_log, "char");
    CPhysBody* body = collider->GetRigidBody();
    EXPECT_TRUE(m_world->IsInWorld(body));
    m_log.clear();
    collider->Destroy();
    // A collider still in the scene leaves it first.
    EXPECT_EQ(m_log, (Log{"agent: LeftScene", "agent: Destroyed", "char: deleted"}));
    EXPECT_FALSE(m_world->IsInWorld(body));
    m_log.clear();
    m_scene->Advance(0.04f);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(CollideSceneTest, NotificationsPostedInsideAStepArriveAfterItInOrder) {
    CTestAgentWorld agent(&m_log, "agent");
    auto* collider = new CTestCollider(m_scene.get(), &agent, &m_log, "char");
    m_log.clear();
    CollideHit hit = {};
    hit.layer = 11;
    // Wider than 32 bits and logged as 4886718345, so a shortened id would show.
    hit.objectId = 0x123456789ull;
    const CollideRailRecord rail = {{5, 0, 0, 0, 0, 0, 9}};
    m_world->insideStep = [&] {
        collider->Post(MapCollide::COLLIDER_NOTIFY_WAKE);
        collider->Post(MapCollide::COLLIDER_NOTIFY_SLEEP);
        MapCollide::ColliderNotifyPayload railPayload;
        railPayload.rail = &rail;
        railPayload.railA = 3;
        railPayload.railB = 4;
        collider->Post(MapCollide::COLLIDER_NOTIFY_RAIL_PROGRESS, railPayload);
        collider->Post(MapCollide::COLLIDER_NOTIFY_RAIL_END);
        MapCollide::ColliderNotifyPayload hitPayload;
        hitPayload.hit = &hit;
        collider->Post(MapCollide::COLLIDER_NOTIFY_DYNAMIC_CONTACT, hitPayload);
        hit.layer = 0;  // the queue holds its own copy
        collider->Post(MapCollide::COLLIDER_NOTIFY_TARGET_REACHED);
        m_log.push_back("step ends");
    };
    m_scene->Advance(0.04f);
    const Log expected = {
        "char: step 1 at 0.00",           "step ends",          "agent: Wake",
        "agent: Sleep",                   "agent: RailProgress 5 9 3 4",
        "agent: RailEnd",                 "agent: DynamicContact 11 4886718345",
        "agent: TargetReached",
    };
    EXPECT_EQ(m_log, expected);
    EXPECT_EQ(m_scene->Notifications().Count(), 0u);
    m_world->insideStep = nullptr;
    collider->Destroy();
}

// Posting while deferring only stores a record. DeliverFor takes out one listener's records in
// posting order and leaves the others for DeliverAll, which also ends deferring, so a later Post
// calls the listener directly.
TEST(CollideNotifyQueueTest, DeliverForHandsOverOneListenersRecordsFirst) {
    Log log;
    CTestAgentWorld a(&log, "a");
    CTestAgentWorld b(&log, "b");
    MapCollide::CNotifyQueue queue;
    queue.BeginDeferring();
    queue.Post(MapCollide::COLLIDER_NOTIFY_WAKE, &a);
    queue.Post(MapCollide::COLLIDER_NOTIFY_ENTERED_SCENE, &b);
    queue.Post(MapCollide::COLLIDER_NOTIFY_SLEEP, &a);
    EXPECT_TRUE(log.empty());
    queue.DeliverFor(&a);
    EXPECT_EQ(log, (Log{"a: Wake", "a: Sleep"}));
    queue.DeliverAll();
    EXPECT_EQ(log, (Log{"a: Wake", "a: Sleep", "b: EnteredScene"}));
    EXPECT_FALSE(queue.IsDeferring());
    queue.Post(MapCollide::COLLIDER_NOTIFY_LEFT_SCENE, &b);
    EXPECT_EQ(log.back(), "b: LeftScene");
    // Records still held when the queue goes are dropped, not delivered.
    {
        MapCollide::CNotifyQueue dropped;
        dropped.BeginDeferring();
        dropped.Post(MapCollide::COLLIDER_NOTIFY_WAKE, &a);
    }
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(CollideSceneTest, SettleRunsOneStepWithoutListenersAndSettlesEveryCollider) {
    CTestAgentWorld agents(&m_log, "agents");
    m_scene->AddNotify(&agents, 0);
    auto* awake = new CTestCollider(m_scene.get(), &agents, &m_log, "awake");
    auto* asleep = new CTestCollider(m_scene.get(), &agents, &m_log, "asleep");
    asleep->Sleep();
    m_log.clear();
    m_scene->Settle();
    EXPECT_EQ(m_log, (Log{"awake: settle", "asleep: settle"}));
    EXPECT_EQ(m_world->integrations, 1u);
    // The settling step integrates the world but is not counted, so the next Advance starts at
    // step 1.
    EXPECT_EQ(m_scene->GetStepCounter(), 0u);
    // Settle left the frame marker a step ahead of the solver: the next
    // frame catches up. Only the awake list steps.
    m_log.clear();
    m_scene->Advance(0.04f);
    // The first collider time is 0.04 because Settle moved the solver by one step. With the marker
    // one step further, at 0.08, this frame takes it to 0.12, which needs the steps at 0.04 and
    // 0.08.
    EXPECT_EQ(m_log, (Log{"agents: AdvanceBegin 40 1", "awake: step 1 at 0.04", "agents: AdvanceEnd 40 1",
                          "agents: AdvanceBegin 40 2", "awake: step 2 at 0.08", "agents: AdvanceEnd 40 2"}));
    awake->Destroy();
    asleep->Destroy();
}

TEST_F(CollideSceneTest, TeardownTakesBodiesOutOfTheWorldAndDeletesColliders) {
    CTestAgentWorld agent(&m_log, "agent");
    new CTestCollider(m_scene.get(), &agent, &m_log, "one");
    auto* two = new CTestCollider(m_scene.get(), &agent, &m_log, "two");
    two->Sleep();
    m_log.clear();
    m_scene->AddEntity(FakeBody(50));
    m_scene->AddModelBody(FakeBody(50));
    m_scene->AddModelBody(FakeBody(51));  // never added to the world
    EXPECT_EQ(m_world->bodiesIn.size(), 3u);
    std::vector<std::string> calls;
    m_world->calls.clear();
    CTestSceneWorld* world = m_world;
    // The world dies with the scene, so its calls are copied out while its destructor runs;
    // m_world dangles after the reset.
    world->onDestroy = [&] { calls = world->calls; };
    m_scene.reset();
    // The colliders' bodies in one call, then the model body in the world.
    EXPECT_EQ(calls, (std::vector<std::string>{"RemoveBodies 2", "RemoveBodies 1"}));
    // Teardown deletes sleeping colliders as well and sends no LeftScene or Destroyed, unlike
    // Destroy.
    EXPECT_EQ(m_log, (Log{"one: deleted", "two: deleted"}));
}

TEST_F(CollideSceneTest, PlatformSectionsReachEveryListener) {
    CTestAgentWorld a(&m_log, "a");
    CTestAgentWorld b(&m_log, "b");
    m_scene->AddNotify(&a, 2);
    m_scene->AddNotify(&b, 0);
    CollideTest::CTestSectionPlatform platform(12, PHYS_TRANSFORM_IDENTITY, PHYS_TRANSFORM_IDENTITY, 0x100000005ull);
    m_scene->RegisterPlatform(&platform);
    // Listeners are called by priority, so b at 0 comes before a at 2. The object id does not fit
    // 32 bits and must come through whole.
    EXPECT_EQ(m_log, (Log{"b: ObjectSection 12 4294967301", "a: ObjectSection 12 4294967301"}));
    EXPECT_EQ(m_scene->GetObjectSection(0x100000005ull), 12);
    EXPECT_EQ(m_scene->GetObjectSection(77), -1);
    m_scene->SetObjectSection(3, 77);
    EXPECT_EQ(m_scene->GetObjectSection(77), 3);
    EXPECT_EQ(m_scene->GetSectionCollider(12), &platform);
    EXPECT_EQ(m_scene->FindPlatformByObjectId(0x100000005ull), &platform);
}

// The scene holds the adopted prop until TakeProp hands it back, once, for the caller to delete.
// With 0x20000002 taken by the prop, the ids go from 0x20000001 straight to 0x20000003.
TEST_F(CollideSceneTest, ObjectIdsSkipPropIdsAndPropsAreTakenOnce) {
    m_scene->AdoptProp(0x20000002, new MapCollide::CModelProp(nullptr, 0x20000002, MapCollide::COLLIDE_DEFAULT_TOKEN,
                                                              {0, 0, 0}, MATH_QUAT_IDENTITY, 1.0f));
    EXPECT_EQ(m_scene->NextObjectId(), 0x20000001u);
    EXPECT_EQ(m_scene->NextObjectId(), 0x20000003u);
    EXPECT_EQ(m_scene->TakeProp(12345), nullptr);
    std::unique_ptr<MapCollide::CModelProp> prop(m_scene->TakeProp(0x20000002));
    EXPECT_NE(prop, nullptr);
    EXPECT_EQ(m_scene->TakeProp(0x20000002), nullptr);
}

TEST_F(CollideSceneTest, BoundsAndTheBroadPhaseBoxFollowTheUnitRules) {
    Aabb box = {};
    m_scene->GetBounds(&box);
    // Clip 0..6144 game units is 0..192 kit units, 3 kit units in.
    EXPECT_FLOAT_EQ(box.min.x, 96.0f);
    EXPECT_FLOAT_EQ(box.max.y, 6048.0f);
    // Kit z -100..100 is game z -3200..3200 with the sign turned.
    EXPECT_FLOAT_EQ(box.min.z, -3200.0f);
    EXPECT_FLOAT_EQ(box.max.z, 3200.0f);
    struct Case {
        Vec3 point;
        bool inside;
    };
    // Points are in kit units. The box reaches 192 beyond the scene on each side: x and y run from
    // 0 - 192 to 192 + 192 = 384, z from -292 to 292. The edges themselves count as inside.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, true},          {{-192.0f, -192.0f, -292.0f}, true},
        {{384.0f, 384.0f, 292.0f}, true},    {{-192.1f, 0.0f, 0.0f}, false},
        {{0.0f, 384.1f, 0.0f}, false},       {{0.0f, 0.0f, 292.5f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_scene->BroadphaseContains(c.point), c.inside) << c.point.x << " " << c.point.z;
}

TEST_F(CollideSceneTest, ListenersRunOutsideTheKitStepAndMayOpenBatches) {
    CTestAgentWorld agents(&m_log, "agents");
    bool advancingSeen = false;
    agents.onBegin = [&](uint32_t step) {
        advancingSeen |= m_scene->IsAdvancing();
        m_scene->BatchBegin();
        m_scene->AddEntity(FakeBody(100 + step));
        m_scene->BatchEnd();
    };
    m_scene->AddNotify(&agents, 0);
    m_scene->Advance(0.08f);
    // The begin calls come before the scene counts as advancing; during the integration the same
    // query returns true.
    EXPECT_FALSE(advancingSeen);
    EXPECT_TRUE(m_world->IsInWorld(FakeBody(101)));
    // A frame of 0.08 s gives steps 1 and 2, hence bodies 101 and 102.
    EXPECT_TRUE(m_world->IsInWorld(FakeBody(102)));
}

}  // namespace
