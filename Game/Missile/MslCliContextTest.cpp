/*
 * Drives the missile client over a small loaded content, with agents that the fixture creates and
 * destroys itself, and checks the table, the motion and what the listeners hear. A test makes a
 * missile through the context's factory, launches it by a behaviour signal or by message 370,
 * moves time on with Frame and reads the missile back. Listeners write down events as text, and
 * Take hands them over and empties the record, so each check sees only what came since the last
 * one. A missile pointer must not be used after Destroy.
 */
#include "Game/Missile/MslCliContext.h"

#include "Apps/DemoServers/DemoMsgWriter.h"
#include "Game/Agent/AgTimerTestUtil.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Gameplay/Gameplay.h"
#include "Game/Missile/MslCliMissile.h"
#include "Game/Missile/MslCliMsg.h"
#include "Game/Missile/MslTestUtil.h"
#include "Game/Net/GcConn.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/MsgTestDispatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

using MissileClient::AGENT_TYPE_MISSILE;
using MissileClient::BehaviorSrvCreateData;
using MissileClient::CMissile;
using MissileClient::MISSILE_FLAG_CAN_HIT_ALLY;
using MissileClient::MSL_MISSILE_LIMIT;
using MissileClient::MSL_SIGNAL_EFFECT;
using MissileClient::MSL_SIGNAL_EFFECT_BYTES;
using MissileClient::MSL_SIGNAL_IMPACT;
using MissileClient::MSL_SIGNAL_LAUNCH;
using MissileClient::MSL_SIGNAL_LAUNCH_BYTES;
using MissileCommon::MISSILE_MOTION_BALLISTIC;
using MissileCommon::MISSILE_MOTION_STRAIGHT_LINE;
using MslTest::CMslTestAgent;
using MslTest::CMslTestContextListener;
using MslTest::CMslTestMissileListener;

// Must equal the DataId of the skill in the test content below, or the factory refuses every
// record.
constexpr uint32_t kMslTestSkill = 40;

const char* const s_mslTestContent =
    "<SkillDef Name='Arrow' DataId='40' Type='Ability'/>"
    "<EffectDef Name='Trail' Type='Audio'/>";

AgentBehavior MslTestCreateData(uint32_t key, Point3f start = {0, 0, 0, 0}, uint8_t flags = 0,
                                uint32_t skill = kMslTestSkill, uint32_t targetId = 0) {
    // The record's order is key, target, skill, unlike the parameters. Seven 4-byte fields and two
    // single bytes make the 30 bytes that the factory demands; the 9 is the byte that
    // GetLaunchByte gives back.
    const BehaviorSrvCreateData record = {key, targetId, skill, start.x, start.y, start.z, start.tag, 9, flags};
    return AgentBehavior(sizeof(record), reinterpret_cast<const uint8_t*>(&record));
}

AgentBehavior MslTestBytes(std::vector<uint8_t> bytes) {
    return AgentBehavior(uint32_t(bytes.size()), bytes.data());
}

// Copies the bytes because the offsets used, such as 5 and 26, are not aligned. The type of the
// value sets how many bytes are written, and they must fit in the vector.
template <class T>
void MslTestPut(std::vector<uint8_t>* bytes, size_t at, T value) {
    std::memcpy(bytes->data() + at, &value, sizeof(value));
}

// Signal 0 as the server sends it; bytes 1 to 4 hold junk.
std::vector<uint8_t> MslTestLaunchSignal(uint8_t kind, Point3f point, float speed, uint8_t flags = 0) {
    // The layout is the signal at 0, the motion at 5, a dword at 6, the point's 16 bytes at 10,
    // the speed at 26 and the flags at 30: 31 bytes in all. The junk would show up in the results
    // if a reader took a field from the wrong place.
    std::vector<uint8_t> bytes(MSL_SIGNAL_LAUNCH_BYTES, 0xEE);
    bytes[0] = MSL_SIGNAL_LAUNCH;
    bytes[5] = kind;
    MslTestPut<uint32_t>(&bytes, 6, 0);
    MslTestPut(&bytes, 10, point);
    MslTestPut(&bytes, 26, speed);
    bytes[30] = flags;
    return bytes;
}

std::vector<uint8_t> MslTestLaunchMsg(uint32_t key, uint8_t kind, uint32_t targetId, Point3f point, float speed,
                                      uint8_t flags = 0) {
    // The floats travel as their bit patterns in dwords, so the point and the speed are copied
    // into words first. The key and the target id are varints, unlike the fixed fields of the
    // signal.
    uint32_t words[4];
    std::memcpy(words, &point, sizeof(words));
    uint32_t speedWord;
    std::memcpy(&speedWord, &speed, sizeof(speedWord));
    CDemoMsgWriter msg(MSL_MSG_RECV_LAUNCH);
    msg.Varint(key).Byte(kind).Varint(targetId);
    for (uint32_t word : words)
        msg.Dword(word);
    msg.Dword(speedWord).Byte(flags);
    return msg.Bytes();
}

// True means that the message was dispatched, not that a missile was launched: a message for a key
// without a missile also gives true.
bool MslTestReceive(const std::vector<uint8_t>& wire) {
    MslCliMsgRegisterTables();
    return MsgTestDispatchWire(GC_PROTOCOL_GAME, wire.data(), wire.size());
}

// A thread context with the test skill and effect, the thread's missile
// context listened to, and missile agents that the test creates and
// destroys as the agent world would.
class MslCliTest : public ::testing::Test {
protected:
    // The agent is owned here, the missile is not: OnUnbound is the last call made on it, and
    // nothing here deletes it.
    struct Agent {
        std::unique_ptr<CMslTestAgent> agent;
        CMissile* missile;
    };

    void SetUp() override {
        ASSERT_TRUE(m_content.Loaded());
        m_context = MslCliContextGet();
        ASSERT_NE(m_context, nullptr);
        m_context->AddNotify(&m_listener);
    }
    // The newest first, as each leaves the end of the table.
    void TearDown() override {
        while (!m_agents.empty()) {
            // OnDestroy comes before OnUnbound, as in Destroy; the agent object must outlive both
            // calls.
            m_agents.back().missile->OnDestroy();
            m_agents.back().missile->OnUnbound();
            m_agents.pop_back();
        }
        // The listener is destroyed before m_thread, being declared after it, so it has to leave
        // the context's list here.
        m_context->RemoveNotify(&m_listener);
    }

    // The factory's object for a new agent, made ready; null when refused.
    CMissile* Create(const AgentBehavior& data, uint32_t category = AGENT_CATEGORY_KEYFRAMED) {
        // Ids count up from 100 by the agents held. A refused agent is not kept, so the next one
        // is 100 again, which the error texts in the refusal test rely on.
        auto agent = std::make_unique<CMslTestAgent>(100 + uint32_t(m_agents.size()), AGENT_TYPE_MISSILE);
        agent->category = category;
        IAgentNotify* notify = m_context->GetAgentFactory()->Create(agent.get(), data);
        // The casts keep null as null, so a refusal comes through as a null missile, and the agent
        // is freed on return.
        auto* missile = static_cast<CMissile*>(static_cast<IAgentKeyframedNotify*>(notify));
        if (missile) {
            missile->OnCreated();
            m_agents.push_back({std::move(agent), missile});
        }
        return missile;
    }
    CMissile* CreateKey(uint32_t key, Point3f start = {0, 0, 0, 0}, uint8_t flags = 0) {
        return Create(MslTestCreateData(key, start, flags));
    }
    // The agent's destruction, as the world reports it.
    void Destroy(CMissile* missile) {
        for (auto it = m_agents.begin(); it != m_agents.end(); ++it) {
            if (it->missile != missile)
                continue;
            missile->OnDestroy();
            missile->OnUnbound();
            m_agents.erase(it);
            // Returns at once because the erase invalidates the iterator.
            return;
        }
    }
    void Signal(CMissile* missile, std::vector<uint8_t> bytes) { missile->OnSignal(0, MslTestBytes(std::move(bytes))); }
    // The definition is called Trail in the test content; the rest of the full name comes from the
    // common source around it. 65 is the content type of effect definitions.
    const Content::IEffectDef* TrailEffect() {
        return static_cast<const Content::IEffectDef*>(
            CnContextGet()->FindTyped(65, CStrPtr::Make(u"Kx2.Common.Trail")));
    }
    // A frame: the missiles advance, then world time moves on.
    void Frame(uint32_t ms) {
        // Advance takes seconds and the timer heap milliseconds. The heap moves one millisecond at
        // a time, so timers due within the frame come up at their own time and not all at its end.
        m_context->Advance(float(ms) / 1000.0f);
        for (uint32_t i = 0; i < ms; ++i)
            m_heap.Advance(1);
    }

    // Declared first, so the thread context exists when the content loads and outlives the other
    // members.
    CContentTestThreadContext m_thread;
    CContentTestLoaded m_content{ContentTestCommonSource(s_mslTestContent)};
    CAgTestTimerHeap m_heap;
    MissileClient::CContext* m_context = nullptr;
    CMslTestContextListener m_listener;
    std::vector<Agent> m_agents;
};

TEST_F(MslCliTest, TheFactoryRefusesBadCreateRecords) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A valid record that the two length cases cut by one byte and extend by one, so that only the
    // length is wrong in them.
    const AgentBehavior good = MslTestCreateData(5);
    std::vector<uint8_t> longer(good.Data(), good.Data() + good.bytes);
    longer.push_back(0);
    const struct {
        const char* name;
        AgentBehavior data;
        uint32_t category;
        const char* report;
        const char16_t* error;
    } cases[] = {
        {"29 bytes", MslTestBytes(std::vector<uint8_t>(good.Data(), good.Data() + 29)), AGENT_CATEGORY_KEYFRAMED,
         "m_dataBytes == sizeof(T)", u"Missile client: the create record of agent 100 has 29 bytes, not 30; no missile"},
        {"31 bytes", MslTestBytes(longer), AGENT_CATEGORY_KEYFRAMED, "m_dataBytes == sizeof(T)",
         u"Missile client: the create record of agent 100 has 31 bytes, not 30; no missile"},
        {"start not finite", MslTestCreateData(5, {0, nan, 0, 0}), AGENT_CATEGORY_KEYFRAMED, nullptr,
         u"Missile client: missile 5 of agent 100 starts at no finite point; no missile"},
        {"unknown skill", MslTestCreateData(5, {0, 0, 0, 0}, 0, 99), AGENT_CATEGORY_KEYFRAMED, "skillDef", nullptr},
        {"character agent", MslTestCreateData(5), AGENT_CATEGORY_CHAR,
         "agent->GetCategory() == AGENT_CATEGORY_KEYFRAMED", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAssertCatcher asserts;
        CLogCatcher log;
        EXPECT_EQ(Create(c.data, c.category), nullptr);
        // A case without a report must raise no assertion at all: a start that is not finite gives
        // only the log line.
        EXPECT_EQ(c.report ? asserts.Saw(c.report) : asserts.Count() == 0, true);
        if (c.error) {
            EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, c.error));
        }
        EXPECT_EQ(m_context->GetMissileCount(), 0u);
    }
    EXPECT_TRUE(m_listener.Take().empty());
}

// The missile starts where the record says, with its key, skill, flags and
// motion byte, at rest until launched; an agent id without an agent gives
// no target.
TEST_F(MslCliTest, AMissileTakesItsCreateRecord) {
    // 4321 is the id of no agent, so the target is null while the missile is still made.
    CMissile* missile = Create(MslTestCreateData(77, {10, 20, -30, 0}, 0x21, kMslTestSkill, 4321));
    ASSERT_NE(missile, nullptr);
    EXPECT_EQ(missile->GetKey(), 77u);
    EXPECT_EQ(missile->GetSkillDef(), CnContextGet()->GetSkill(kMslTestSkill));
    EXPECT_EQ(missile->GetTarget(), nullptr);
    EXPECT_EQ(missile->GetMotion().GetLaunchByte(), 9u);
    EXPECT_FALSE(missile->GetMotion().HasStarted());
    Point3f position;
    missile->GetPosition(&position);
    EXPECT_EQ(position, (Point3f{10, 20, -30, 0}));
    missile->ComputePosition(&position);
    EXPECT_EQ(position, (Point3f{10, 20, -30, 0}));
    Vec3 direction;
    missile->GetDirection(&direction);
    EXPECT_EQ(direction, (Vec3{0, 0, 0}));
    // Without a launch a frame must leave the missile where it started.
    Frame(100);
    missile->GetPosition(&position);
    EXPECT_EQ(position, (Point3f{10, 20, -30, 0}));
    EXPECT_EQ(m_context->FindMissile(77), missile);
    EXPECT_EQ(m_context->FindMissile(78), nullptr);
}

TEST_F(MslCliTest, OnlyTheAllyFlagLetsAMissileHitAllies) {
    const struct {
        uint8_t flags;
        // 0xFE sets every bit but that of CanHitAlly and 0xFF sets them all, so the other flags
        // are shown to have no say.
        bool cannotHitAllies;
    } cases[] = {{0x00, true}, {MISSILE_FLAG_CAN_HIT_ALLY, false}, {0xFE, true}, {0xFF, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.flags));
        CMissile* missile = CreateKey(1, {0, 0, 0, 0}, c.flags);
        ASSERT_NE(missile, nullptr);
        EXPECT_EQ(missile->CannotHitAllies(), c.cannotHitAllies);
        // Frees key 1 for the next round; a second missile of that key would be refused.
        Destroy(missile);
    }
}

// The context hears of a missile's first launch and of its destruction,
// and of neither for a missile never launched; the missile's own
// listeners hear it go in any case.
TEST_F(MslCliTest, TheContextHearsOfLaunchedMissilesOnly) {
    CMslTestMissileListener quiet, launched;
    CMissile* first = CreateKey(1);
    CMissile* second = CreateKey(2);
    first->AddNotify(&quiet);
    second->AddNotify(&launched);
    // This missile was never launched, so its own listener hears it go and the context's does not.
    Destroy(first);
    EXPECT_TRUE(m_listener.Take().empty());
    EXPECT_EQ(quiet.Take(), (std::vector<std::string>{"destroyed 1"}));
    EXPECT_TRUE(MslTestReceive(MslTestLaunchMsg(2, MISSILE_MOTION_STRAIGHT_LINE, 0, {500, 0, 0, 0}, 250)));
    EXPECT_EQ(m_listener.Take(), (std::vector<std::string>{"created 2"}));
    {
        // The catcher covers only the destruction, which must find the missile in the table under
        // its key and raise nothing.
        CAssertCatcher asserts;
        Destroy(second);
        EXPECT_EQ(asserts.Count(), 0u);
    }
    EXPECT_EQ(m_listener.Take(), (std::vector<std::string>{"destroyed 2"}));
    EXPECT_EQ(launched.Take(), (std::vector<std::string>{"destroyed 2"}));
    EXPECT_EQ(m_context->GetMissileCount(), 0u);
}

// A second launch in flight is no new missile: it restarts the segment's
// time from where the missile is.
TEST_F(MslCliTest, ASecondLaunchRestartsTheSegment) {
    CMissile* missile = CreateKey(3);
    // At 500 units a second, two frames of 100 ms bring the drawn missile to x = 100. The second
    // launch then heads from (100, 0) to (0, 1000): a vector of (-100, 1000) with length about
    // 1005, so the direction's y is 0.995.
    Signal(missile, MslTestLaunchSignal(MISSILE_MOTION_STRAIGHT_LINE, {1000, 0, 0, 0}, 500));
    Frame(100);
    Frame(100);
    EXPECT_NEAR(missile->GetElapsed(), 0.2f, 1e-6f);
    Signal(missile, MslTestLaunchSignal(MISSILE_MOTION_STRAIGHT_LINE, {0, 1000, 0, 0}, 500));
    EXPECT_EQ(missile->GetElapsed(), 0.0f);
    // One event for two launches: only the first one announces the missile.
    EXPECT_EQ(m_listener.Take(), (std::vector<std::string>{"created 3"}));
    Point3f position;
    missile->ComputePosition(&position);
    EXPECT_NEAR(position.x, 100, 1e-3f);
    Vec3 direction;
    missile->GetDirection(&direction);
    EXPECT_NEAR(direction.y, 0.995f, 1e-3f);
}

// Missiles are kept by key, one per key: a second missile of a key is
// refused and never flies; message 370 reaches the first.
TEST_F(MslCliTest, MissilesAreKeptByKeyOncePerKey) {
    // Added out of order, so that the lookups work only if the table is kept sorted.
    for (uint32_t key : {30u, 10u, 20u})
        ASSERT_NE(CreateKey(key), nullptr);
    for (uint32_t key : {10u, 20u, 30u})
        EXPECT_EQ(m_context->FindMissile(key)->GetKey(), key);
    CMissile* original = static_cast<CMissile*>(m_context->FindMissile(20));
    // Lives to the end of the test, so the final count of 1 also shows that destroying the twin
    // raises no assertion of its own.
    CAssertCatcher asserts;
    CMissile* twin = CreateKey(20);
    ASSERT_NE(twin, nullptr);
    EXPECT_TRUE(asserts.Saw("!missileKey"));
    EXPECT_EQ(m_context->GetMissileCount(), 3u);
    EXPECT_EQ(m_context->FindMissile(20), original);
    // The signal goes straight to the twin and not through the table, so the refusal itself must
    // keep it from flying.
    Signal(twin, MslTestLaunchSignal(MISSILE_MOTION_STRAIGHT_LINE, {1000, 0, 0, 0}, 500));
    EXPECT_FALSE(twin->GetMotion().HasStarted());
    EXPECT_TRUE(MslTestReceive(MslTestLaunchMsg(20, MISSILE_MOTION_STRAIGHT_LINE, 0, {500, 0, 0, 0}, 250)));
    EXPECT_TRUE(original->GetMotion().HasStarted());
    EXPECT_EQ(m_listener.Take(), (std::vector<std::string>{"created 20"}));
    Destroy(twin);
    // The twin's destruction must not take out the entry of the missile that holds the key.
    EXPECT_EQ(m_context->FindMissile(20), original);
    EXPECT_EQ(asserts.Count(), 1u);
}

// The behaviour signals, each read only as far as its data reaches.
TEST_F(MslCliTest, BehaviourSignals) {
    const uint32_t trailUid = TrailEffect()->GetUid();
    // The effect's uid lies at bytes 5 to 8, after the signal and four bytes of junk.
    std::vector<uint8_t> effect(MSL_SIGNAL_EFFECT_BYTES, 0xEE);
    effect[0] = MSL_SIGNAL_EFFECT;
    MslTestPut(&effect, 5, trailUid);
    std::vector<uint8_t> unknownEffect = effect;
    MslTestPut(&unknownEffect, 5, trailUid + 1000);
    // Flags 0x3 are CanHitAlly and TracksTarget.
    const std::vector<uint8_t> launch = MslTestLaunchSignal(MISSILE_MOTION_BALLISTIC, {480, 0, 0, 0}, 1000, 0x3);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* report;
        std::vector<std::string> missileHeard;
        bool launched;
    } cases[] = {
        {"launch", launch, nullptr, {}, true},
        {"short launch", std::vector<uint8_t>(launch.begin(), launch.end() - 1), "sizeof(T) <= m_dataBytes", {}, false},
        {"effect", effect, nullptr, {"effect 4"}, false},
        {"short effect", std::vector<uint8_t>(effect.begin(), effect.end() - 1), "sizeof(T) <= m_dataBytes", {}, false},
        {"unknown effect", unknownEffect, "effectDef", {}, false},
        {"impact", {MSL_SIGNAL_IMPACT}, nullptr, {"impact 4"}, false},
        {"impact with more bytes", {MSL_SIGNAL_IMPACT, 1, 2, 3}, nullptr, {"impact 4"}, false},
        {"signal 3", {3, 0, 0, 0, 0, 0, 0, 0, 0}, "No valid case for switch variable 'behaviorData.signal'", {}, false},
        {"no bytes", {}, "sizeof(T) <= m_dataBytes", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case has a missile of key 4 of its own, so no state carries over from the case
        // before.
        CMissile* missile = CreateKey(4, {0, 0, 0, 0});
        CMslTestMissileListener listener;
        missile->AddNotify(&listener);
        CAssertCatcher asserts;
        Signal(missile, c.bytes);
        EXPECT_EQ(c.report ? asserts.Saw(c.report) : asserts.Count() == 0, true);
        EXPECT_EQ(listener.Take(), c.missileHeard);
        EXPECT_EQ(missile->GetMotion().HasStarted(), c.launched);
        // The effect pointer means something only when an effect was heard.
        if (!c.missileHeard.empty() && c.missileHeard[0] == "effect 4") {
            EXPECT_EQ(listener.lastEffect, TrailEffect());
        }
        if (c.launched) {
            EXPECT_EQ(missile->GetMotion().GetMotion(), uint32_t(MISSILE_MOTION_BALLISTIC));
            EXPECT_EQ(missile->GetMotion().GetTargetPoint(), (Point3f{480, 0, 0, 0}));
            EXPECT_EQ(missile->GetMotion().GetSpeed(), 1000.0f);
            EXPECT_EQ(m_listener.Take(), (std::vector<std::string>{"created 4"}));
        } else {
            EXPECT_TRUE(m_listener.Take().empty());
        }
        // Destroyed while its listener, local to this round, is still alive. The Take after it
        // drops the "destroyed 4" of a launched missile, which would otherwise fail the next
        // case's check for silence.
        Destroy(missile);
        m_listener.Take();
    }
}

// Message 370 launches the missile of its key with the message's motion,
// point, speed and flags; a key without a missile and a speed of 0 change
// nothing.
TEST_F(MslCliTest, MessageLaunchesTheMissileOfItsKey) {
    CMissile* missile = CreateKey(9);
    CAssertCatcher asserts;
    // Key 8 has no missile. That is no error: the message is dispatched, nothing is asserted, and
    // missile 9 stays at rest.
    EXPECT_TRUE(MslTestReceive(MslTestLaunchMsg(8, MISSILE_MOTION_STRAIGHT_LINE, 0, {500, 0, 0, 0}, 250)));
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_FALSE(missile->GetMotion().HasStarted());
    // A speed of 0 is asserted and leaves the missile unlaunched, so the proper launch below still
    // counts as its first and is announced.
    EXPECT_TRUE(MslTestReceive(MslTestLaunchMsg(9, MISSILE_MOTION_STRAIGHT_LINE, 0, {500, 0, 0, 0}, 0)));
    EXPECT_TRUE(asserts.Saw("speed > 0.0f"));
    EXPECT_FALSE(missile->GetMotion().HasStarted());
    EXPECT_TRUE(m_listener.Take().empty());
    // Agent 5000 does not exist, so the missile flies at the point, whose tag of 3 must come
    // through with it.
    EXPECT_TRUE(MslTestReceive(MslTestLaunchMsg(9, MISSILE_MOTION_STRAIGHT_LINE, 5000, {0, -500, 0, 3}, 250, 0x20)));
    EXPECT_EQ(missile->GetMotion().GetMotion(), uint32_t(MISSILE_MOTION_STRAIGHT_LINE));
    EXPECT_EQ(missile->GetMotion().GetTargetPoint(), (Point3f{0, -500, 0, 3}));
    EXPECT_EQ(missile->GetMotion().GetSpeed(), 250.0f);
    EXPECT_EQ(missile->GetMotion().GetFlags(), 0x20u);
    EXPECT_EQ(m_listener.Take(), (std::vector<std::string>{"created 9"}));
    // GetPosition gives the place at the start of the last step. The first frame leaves the
    // missile at its start, the second puts it where 0.2 s of flight lead: 250 * 0.2 = 50 units
    // towards y = -500.
    Frame(200);
    Frame(200);
    Point3f position;
    missile->GetPosition(&position);
    EXPECT_NEAR(position.y, -50, 1e-3f);
}

// A launch point on the motion's path draws the motion's path; one beside
// it converges on the target and arrives with the motion.
TEST_F(MslCliTest, TheDrawnMissileLeavesItsLaunchPointAndArrivesWithTheMotion) {
    // The second launch point lies about 162 units off the path (150 and 60 across it). Halfway in
    // time about half of that, 81, should be left, which the bound of 90 allows; at the target no
    // more than 3 may remain.
    const struct {
        const char* name;
        Point3f launchPoint;
        float midwayOff;
        float arrivalOff;
    } cases[] = {
        {"on the path", {0, 0, 0, 0}, 0.01f, 0.01f},
        {"beside the path", {0, 150, -60, 0}, 90.0f, 3.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMissile* missile = CreateKey(6);
        Signal(missile, MslTestLaunchSignal(MISSILE_MOTION_STRAIGHT_LINE, {1000, 0, 0, 0}, 500));
        missile->SetLaunchPoint(c.launchPoint);
        Point3f drawn;
        // 1000 units at 500 a second take 2 s, which is 100 frames of 20 ms, so frame 50 is
        // halfway and the last frame is the arrival.
        for (int frame = 1; frame <= 100; ++frame) {
            Frame(20);
            missile->ComputePosition(&drawn);
            const Point3f onPath = {500.0f * 0.02f * float(frame), 0, 0, 0};
            // The missile on the path is held to it in every frame, the one beside it only at the
            // halfway frame.
            if (frame == 50 || c.midwayOff < 1.0f) {
                EXPECT_LE(MslTest::MslTestDistance(drawn, onPath), c.midwayOff);
            }
        }
        EXPECT_LE(MslTest::MslTestDistance(drawn, {1000, 0, 0, 0}), c.arrivalOff);
        Point3f position;
        missile->GetPosition(&position);
        // GetPosition is one step behind, and a 20 ms step is 10 units at this speed, so it gets
        // 20 units more room than the drawn point.
        EXPECT_LE(MslTest::MslTestDistance(position, {1000, 0, 0, 0}), 20.0f + c.arrivalOff);
        Destroy(missile);
    }
}

// Dropping every missile tells the listeners as the agents' destruction
// would; the agents' own destruction later is silent.
TEST_F(MslCliTest, DestroyAllMissilesLetsTheAgentsGoLater) {
    CMslTestMissileListener listener;
    CMissile* launched = CreateKey(1);
    CMissile* waiting = CreateKey(2);
    launched->AddNotify(&listener);
    Signal(launched, MslTestLaunchSignal(MISSILE_MOTION_STRAIGHT_LINE, {1000, 0, 0, 0}, 500));
    // Drops the "created 1" so that the next Take shows only what DestroyAllMissiles tells.
    m_listener.Take();
    m_context->DestroyAllMissiles();
    // Missile 2 was never launched, so the context's listener is not told of it.
    EXPECT_EQ(m_listener.Take(), (std::vector<std::string>{"destroyed 1"}));
    EXPECT_EQ(listener.Take(), (std::vector<std::string>{"destroyed 1"}));
    EXPECT_EQ(m_context->GetMissileCount(), 0u);
    // The table no longer knows key 2, so the message changes nothing although the missile object
    // still exists.
    EXPECT_TRUE(MslTestReceive(MslTestLaunchMsg(2, MISSILE_MOTION_STRAIGHT_LINE, 0, {500, 0, 0, 0}, 250)));
    EXPECT_FALSE(waiting->GetMotion().HasStarted());
    CAssertCatcher asserts;
    // The objects are still with their agents, so the usual destruction calls must work on a
    // missile that has already left the table.
    Destroy(launched);
    Destroy(waiting);
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_TRUE(m_listener.Take().empty());
}

// The table holds one missile per agent id at most; another is refused
// with an Error line instead of growing it.
TEST_F(MslCliTest, TheTableIsBoundedByTheAgentIds) {
    // Keys 0 to 65535 fill the table exactly. They rise with each missile, so each new entry goes
    // to the end and moves no other.
    for (uint32_t key = 0; key < MSL_MISSILE_LIMIT; ++key)
        ASSERT_NE(CreateKey(key), nullptr);
    CLogCatcher log;
    // The factory still makes the missile and only the table refuses it. It stays with its agent,
    // and TearDown destroys it like the rest.
    CMissile* extra = CreateKey(MSL_MISSILE_LIMIT);
    ASSERT_NE(extra, nullptr);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Missile client: 65536 missiles already; missile 65536 refused"));
    EXPECT_EQ(m_context->GetMissileCount(), MSL_MISSILE_LIMIT);
    EXPECT_EQ(m_context->FindMissile(MSL_MISSILE_LIMIT), nullptr);
    Signal(extra, MslTestLaunchSignal(MISSILE_MOTION_STRAIGHT_LINE, {1000, 0, 0, 0}, 500));
    EXPECT_FALSE(extra->GetMotion().HasStarted());
}

// The process's gameplay contexts advance the thread's missiles each
// frame and drop them when the game server goes.
TEST_F(MslCliTest, TheGameplayContextsDriveTheMissiles) {
    CMissile* missile = CreateKey(5);
    Signal(missile, MslTestLaunchSignal(MISSILE_MOTION_STRAIGHT_LINE, {1000, 0, 0, 0}, 500));
    m_listener.Take();
    // Frame is not used here, so only these calls move the missile. The first step leaves it at
    // its start and the second puts it where 0.1 s of flight lead: 500 * 0.1 = 50.
    GameplayContextsGet()->MissileAdvance(0.1f);
    GameplayContextsGet()->MissileAdvance(0.1f);
    Point3f position;
    missile->GetPosition(&position);
    EXPECT_NEAR(position.x, 50, 1e-3f);
    // The missile leaves the table here but its agent remains, so TearDown later destroys a
    // missile that has already gone.
    GameplayContextsGet()->OnGameDisconnected(GAMEPLAY_MISSILE);
    EXPECT_EQ(m_listener.Take(), (std::vector<std::string>{"destroyed 5"}));
    EXPECT_EQ(m_context->GetMissileCount(), 0u);
}

}  // namespace
