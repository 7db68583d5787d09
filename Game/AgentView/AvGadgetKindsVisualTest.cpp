/*
 * Runs the gadget visuals against a fake world and checks what they do to their model, effects and
 * listeners. The fixture makes each visual through AvGadgetCreate; a test then changes the fake
 * agent or gadget, advances the visual or sends it an event, and reads the result. A recording
 * model stands in where only the calls matter, while the meter and the prop boss also get real
 * clips whose playing time counts. Fakes are declared before the visual that points to them, so
 * they outlive it. Tests that need a graphics device skip without one, and the capture area's step
 * and colour functions are tested alone at the end.
 */
#include "Game/AgentView/AvGadgetCapturePoint.h"
#include "Game/AgentView/AvGadgetKinds.h"

#include "Engine/Model/AnimControl.h"
#include "Engine/Model/ModelInt.h"
#include "Engine/Model/ModelPlaybackTestFiles.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Game/AgentView/AvGadgetTestUtil.h"
#include "Game/AgentView/AvUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/ModelStub.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace AgentView {

namespace {

constexpr float kAvKindsVisualEps = 1e-4f;

// A model that keeps its transform and records what is played and set on it.
class CAvKindsTestModel final : public CModelStub {
public:
    // headBone starts at 0, so a lookup of the turret's head bone gives -1 until a test sets it;
    // that one field chooses between turning the whole model and turning the bone.
    int GetBoneIndex(Token64 bone) const override { return bone == headBone ? 3 : -1; }
    void SetTransform(const Transform& transform) override { placed = transform; }
    // Hands back what SetTransform stored, row by row with the translation in the fourth column,
    // so a visual that reads its model's transform sees its own last placement.
    void GetTransform(Vec4* row0, Vec4* row1, Vec4* row2) const override {
        Vec4* rows[3] = {row0, row1, row2};
        for (uint32_t r = 0; r < 3; ++r)
            *rows[r] = {placed.m[r][0], placed.m[r][1], placed.m[r][2], placed.m[r][3]};
    }
    // Keeps the last matrix only; the count tells a bone never written from one written with
    // zeros.
    int SetWorldBoneMatrix(uint32_t index, Transform& transform) override {
        boneIndex = index;
        bone = transform;
        ++boneWrites;
        return 1;
    }
    // Every value is kept in order, so a test can see both the current alpha and whether a call
    // reached the model at all.
    void SetAlpha(float value, uint32_t mode) override { alphas.push_back(value); }
    // The masks add up over the calls, but only the last call's propagate is kept.
    void AddRenderFlags(uint32_t mask, bool propagate) override {
        renderFlags |= mask;
        renderFlagsPropagated = propagate;
    }
    void PlayAnimations(uint32_t layerId, uint32_t count, const ModelAnimRequest* requests) override {
        for (uint32_t i = 0; i < count; ++i)
            played.push_back(requests[i].token);
    }

    Token64 headBone = 0;
    Transform placed = {};
    Transform bone = {};
    uint32_t boneIndex = 0;
    uint32_t boneWrites = 0;
    std::vector<float> alphas;
    uint32_t renderFlags = 0;
    // Starts as true so that reading false proves a call passed false.
    bool renderFlagsPropagated = true;
    std::vector<Token64> played;
};

// Real models of the small rig for the meter and the prop boss, the
// recording model for the turret, and the test world.
class AvGadgetKindsVisualTest : public NModel::CModelTest {
protected:
    // The base fixture is set up first, since Put and the model files rest on it. The clips file
    // holds one rig with fill and attack at 2 seconds and full and empty at 1; the tests' frame
    // counts depend on these lengths.
    void SetUp() override {
        NModel::CModelTest::SetUp();
        m_clips = Put(u"Models/AvKindsClips.modl",
                      ModelPlaybackTestFiles::RigText() + ModelPlaybackTestFiles::Clip("fill", "2") +
                          ModelPlaybackTestFiles::Clip("full", "1") + ModelPlaybackTestFiles::Clip("empty", "1") +
                          ModelPlaybackTestFiles::Clip("attack", "2"));
        // The recording model is the default; a test that needs real clips must set modelFile
        // before Make, because the visual asks for its model while it is being made.
        m_world.modelFile = kRecordingModel;
        m_world.makeModel = [this](const char16_t* file) -> IModel* {
            if (std::u16string(file) != kRecordingModel)
                return NModel::ModelTestCreate(file);
            // The recorder is a fixture member, not a heap object, so each hand-out adds a
            // reference and the fixture's own is never the one given up.
            m_recording.AddRef();
            return &m_recording;
        };
        // Only the address matters: it gives the sparkle's name a definition that is not null. It
        // points to an int, so nothing may read an effect definition through it.
        static const int s_sparkle = 0;
        m_world.effects.defs[AVGADGET_SPARKLE_EFFECT] = reinterpret_cast<const Content::IEffectDef*>(&s_sparkle);
    }

    // The kind's visual, made and initialised as the agent view makes it.
    template <class T>
    std::unique_ptr<T> Make(CAvGadgetTestGadget* gadget) {
        // The caller owns the new visual. If the kind is wrong the result is empty, so each test
        // asserts it before use.
        IAvBase* visual = AvGadgetCreate(gadget);
        T* kind = dynamic_cast<T*>(visual);
        EXPECT_NE(kind, nullptr);
        // The failed cast leaves no pointer for the unique_ptr to hold, so the visual is deleted
        // here or it would leak.
        if (!kind)
            delete visual;
        return std::unique_ptr<T>(kind);
    }

    // One frame: the models' clocks, then the visual.
    static void Frame(CAvGadget* visual, float dt) {
        // The clocks go first so that the visual sees the clip time of this same frame; in the
        // other order it would lag one frame behind.
        NModel::ModelAdvance(0, dt, dt);
        visual->Advance(dt, {});
    }

    static constexpr const char16_t* kRecordingModel = u"recording";
    CAvGadgetTestWorld m_world;
    CAvKindsTestModel m_recording;
    std::u16string m_clips;
    // The tests compare the absolute value, so they check how far something turned and leave the
    // sign convention open.
    float PlacedYaw(const Transform& transform) {
        // The rotation about the vertical axis of a transform without tilt.
        return std::atan2(transform.m[1][0], transform.m[0][0]);
    }

};

}  // namespace

// Each row is tested against all six classes, so a kind must get its own class and none of the
// others. The lever must match none of them and still get a visual.
TEST_F(AvGadgetKindsVisualTest, EachKindGetsItsOwnVisual) {
    struct Case {
        uint32_t type;
        const char* kind;
    };
    const Case cases[] = {
        {GadgetClient::GADGET_TYPE_TURRET, "turret"},       {GadgetClient::GADGET_TYPE_RESOURCE_NODE, "resource"},
        {GadgetClient::GADGET_TYPE_PROP_BOSS, "prop boss"}, {GadgetClient::GADGET_TYPE_CONTAINER, "container"},
        {GadgetClient::GADGET_TYPE_METER, "meter"},         {GadgetClient::GADGET_TYPE_CAPTURE_POINT, "capture"},
        {GadgetClient::GADGET_TYPE_LEVER, "plain"},
    };
    for (const Case& c : cases) {
        CAvGadgetTestAgent agent(42, {});
        CAvGadgetTestGadget gadget(&agent, c.type);
        // Declared after the agent and the gadget it points to, so it is destroyed before them.
        std::unique_ptr<IAvBase> visual(AvGadgetCreate(&gadget));
        ASSERT_NE(visual, nullptr);
        CAvGadget* base = dynamic_cast<CAvGadget*>(visual.get());
        const bool isTurret = dynamic_cast<CAvGadgetTurret*>(base) != nullptr;
        const bool isNode = dynamic_cast<CAvGadgetResourceNode*>(base) != nullptr;
        const bool isBoss = dynamic_cast<CAvGadgetPropBoss*>(base) != nullptr;
        const bool isContainer = dynamic_cast<CAvGadgetContainer*>(base) != nullptr;
        const bool isMeter = dynamic_cast<CAvGadgetMeter*>(base) != nullptr;
        const bool isCapture = dynamic_cast<CAvGadgetCapturePoint*>(base) != nullptr;
        EXPECT_EQ(isTurret, c.type == GadgetClient::GADGET_TYPE_TURRET) << c.kind;
        EXPECT_EQ(isNode, c.type == GadgetClient::GADGET_TYPE_RESOURCE_NODE) << c.kind;
        EXPECT_EQ(isBoss, c.type == GadgetClient::GADGET_TYPE_PROP_BOSS) << c.kind;
        EXPECT_EQ(isContainer, c.type == GadgetClient::GADGET_TYPE_CONTAINER) << c.kind;
        EXPECT_EQ(isMeter, c.type == GadgetClient::GADGET_TYPE_METER) << c.kind;
        EXPECT_EQ(isCapture, c.type == GadgetClient::GADGET_TYPE_CAPTURE_POINT) << c.kind;
    }
}

// The aim jumps from 0 to 1 radian after the turret is made. One second covers 0.5 of it at the
// test gadget's default turn speed, and the model's own transform must carry that yaw while no
// bone is written.
TEST_F(AvGadgetKindsVisualTest, TurretWithoutHeadBoneTurnsAsAWhole) {
    CAvGadgetTestAgent agent(42, {10.0f, 20.0f, 0.0f});
    CAvGadgetTestGadget gadget(&agent, GadgetClient::GADGET_TYPE_TURRET);
    agent.angles = {0.0f, 0.0f, 0.0f};
    auto turret = Make<CAvGadgetTurret>(&gadget);
    ASSERT_TRUE(turret);
    // The model's own render flag, not its parts'.
    EXPECT_EQ(m_recording.renderFlags, 1u);
    EXPECT_FALSE(m_recording.renderFlagsPropagated);
    agent.angles = {1.0f, 0.0f, 0.0f};
    turret->Advance(1.0f, {});
    EXPECT_NEAR(turret->GetHeadYaw(), 0.5f, kAvKindsVisualEps);
    EXPECT_NEAR(std::fabs(PlacedYaw(m_recording.placed)), 0.5f, kAvKindsVisualEps);
    EXPECT_EQ(m_recording.boneWrites, 0u);
    EXPECT_EQ(m_recording.placed.m[0][3], 10.0f);
    EXPECT_EQ(m_recording.placed.m[1][3], 20.0f);
}

// From 0.25 to 1.25 is one radian, which takes both one-second steps at 0.5 radians a second.
TEST_F(AvGadgetKindsVisualTest, TurretWithHeadBoneTurnsOnlyTheBone) {
    CAvGadgetTestAgent agent(42, {});
    CAvGadgetTestGadget gadget(&agent, GadgetClient::GADGET_TYPE_TURRET);
    // Set before Make, so that the turret finds the bone from its first placement on.
    m_recording.headBone = AVTURRET_BONE_HEAD;
    agent.angles = {0.25f, 0.0f, 0.0f};
    auto turret = Make<CAvGadgetTurret>(&gadget);
    ASSERT_TRUE(turret);
    // The body yaw is taken from the agent at creation, so the angles have to be set before Make.
    EXPECT_EQ(turret->GetBodyYaw(), 0.25f);
    agent.angles = {1.25f, 0.0f, 0.0f};
    turret->Advance(1.0f, {});
    turret->Advance(1.0f, {});
    EXPECT_NEAR(turret->GetHeadYaw(), 1.25f, kAvKindsVisualEps);
    // The body keeps the yaw it was made with; the head bone carries the aim.
    EXPECT_NEAR(std::fabs(PlacedYaw(m_recording.placed)), 0.25f, kAvKindsVisualEps);
    EXPECT_EQ(m_recording.boneIndex, 3u);
    EXPECT_NEAR(std::fabs(PlacedYaw(m_recording.bone)), 1.25f, kAvKindsVisualEps);
}

TEST_F(AvGadgetKindsVisualTest, TurretTurnTimeZeroSnapsEachFrame) {
    CAvGadgetTestAgent agent(42, {});
    CAvGadgetTestGadget gadget(&agent, GadgetClient::GADGET_TYPE_TURRET);
    // With no turn time there is no speed to compute, so even a 0.01 second frame must land on the
    // aim exactly.
    gadget.turnTimeMs = 0;
    auto turret = Make<CAvGadgetTurret>(&gadget);
    ASSERT_TRUE(turret);
    agent.angles = {-2.5f, 0.0f, 0.0f};
    turret->Advance(0.01f, {});
    EXPECT_EQ(turret->GetHeadYaw(), -2.5f);
}

// A climbing relative path, an absolute path and a bare word must each leave the turret without a
// ring model.
TEST_F(AvGadgetKindsVisualTest, TurretRingTextureThatIsNoFileIdIsRefused) {
    CAvGadgetTestAgent agent(42, {});
    CAvGadgetTestGadget gadget(&agent, GadgetClient::GADGET_TYPE_TURRET);
    auto turret = Make<CAvGadgetTurret>(&gadget);
    ASSERT_TRUE(turret);
    const char16_t* names[] = {u"../../../../home/user/secret.dds", u"/tmp/ring.dds", u"ring"};
    for (const char16_t* name : names) {
        // A fresh catcher for each name, so every refusal has to log its own error and cannot pass
        // on an earlier one.
        CLogCatcher log;
        turret->OnTurretTextChanged(&gadget, name);
        EXPECT_EQ(turret->GetRangeModel(), nullptr);
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Turret 42: its range texture is not an archive file id; no range ring"));
    }
    // The flag alone makes no ring.
    turret->OnTurretValueChanged(&gadget, true);
    // The flag is remembered even without a ring, so the two events may come in either order.
    EXPECT_TRUE(turret->IsRangeShown());
    EXPECT_EQ(turret->GetRangeModel(), nullptr);
}

// The sparkle needs both usable and ready, and the node checks them on each Advance; no event is
// sent here.
TEST_F(AvGadgetKindsVisualTest, ResourceNodeSparklesWhileItCanBeGathered) {
    CAvGadgetTestAgent agent(42, {5.0f, 6.0f, 7.0f});
    CAvGadgetTestGadget gadget(&agent, GadgetClient::GADGET_TYPE_RESOURCE_NODE);
    agent.forward = {1.0f, 0.0f, 0.0f};
    auto node = Make<CAvGadgetResourceNode>(&gadget);
    ASSERT_TRUE(node);
    struct Step {
        bool usable, ready;
        bool shown;
        uint32_t made;
    };
    // The made column counts every effect ever started: hiding leaves it at 1, and showing again
    // makes a second effect instead of reviving the first.
    const Step steps[] = {
        {false, true, false, 0}, {true, false, false, 0}, {true, true, true, 1},
        {true, true, true, 1},  // one sparkle, not one a frame
        {false, true, false, 1}, {true, true, true, 2},
    };
    for (const Step& step : steps) {
        gadget.usable = step.usable;
        gadget.ready = step.ready;
        node->Advance(0.1f, {});
        EXPECT_EQ(node->IsSparkleShown(), step.shown);
        EXPECT_EQ(m_world.effects.made.size(), step.made);
    }
    // Unlimited, looping, at the gadget, facing the agent's way, scale 1.
    EXPECT_EQ(m_world.effects.made[0]->start.durationMs, -1);
    EXPECT_TRUE(m_world.effects.made[0]->start.loop);
    // The fourth column holds the position, the negated second column the direction faced, and the
    // length of the first column the scale. With forward at 1, 0, 0 the entry m[0][1] must
    // therefore be -1.
    const Transform& at = m_world.effects.made[0]->transform;
    EXPECT_EQ((Vec3{at.m[0][3], at.m[1][3], at.m[2][3]}), node->GetPosition());
    EXPECT_NEAR(-at.m[0][1], 1.0f, kAvKindsVisualEps);
    EXPECT_NEAR(MathLength(Vec3{at.m[0][0], at.m[1][0], at.m[2][0]}), 1.0f, kAvKindsVisualEps);
}

TEST_F(AvGadgetKindsVisualTest, LootBasedContainerStaysInvisibleWithoutLoot) {
    struct Case {
        bool lootBased;
        bool combatant;
        bool hidden;
        bool plays;
    };
    // The combatant flag decides whether the state animation plays and lootBased whether the alpha
    // is set to 0; the second row shows that a hidden model can still animate.
    const Case cases[] = {
        {true, false, true, false},
        {true, true, true, true},  // a combatant container still animates
        {false, false, false, false},
    };
    for (const Case& c : cases) {
        // The recorder is shared by all rows, so it is emptied before the next container is made;
        // otherwise an alpha or animation of the row before would count.
        m_recording.alphas.clear();
        m_recording.played.clear();
        CAvGadgetTestAgent agent(42, {});
    CAvGadgetTestGadget gadget(&agent, GadgetClient::GADGET_TYPE_CONTAINER);
        gadget.state = Token64FromStr("Closed");
        gadget.lootBased = c.lootBased;
        gadget.combatant = c.combatant;
        auto container = Make<CAvGadgetContainer>(&gadget);
        ASSERT_TRUE(container);
        // The emptiness test comes first because back() on an empty vector is undefined. No alpha
        // set at all counts as not hidden.
        EXPECT_EQ(!m_recording.alphas.empty() && m_recording.alphas.back() == 0.0f, c.hidden) << c.lootBased;
        // The fade-in after loading and the spawn effect do not reach it.
        const size_t alphas = m_recording.alphas.size();
        // The number of calls is compared, not the last value, so even a repeated alpha of 0 would
        // be noticed.
        container->SetAlpha(1.0f);
        container->PlaySpawnEffect();
        container->OnModelLoaded(&m_recording);
        EXPECT_EQ(m_recording.alphas.size(), alphas) << c.lootBased;
        EXPECT_EQ(!m_recording.played.empty(), c.plays) << c.lootBased;
        EXPECT_FALSE(container->WasSparkleShown());
        EXPECT_TRUE(m_world.effects.made.empty());
    }
}

// A loot client whose one lootable the test fills; it tells its listeners.
class CAvKindsTestLoot final : public LootClient::IContext, public LootClient::ILootable {
public:
    // Registers itself as the client's loot context, so it must exist before the container is made
    // and must outlive it.
    CAvKindsTestLoot() { LootCliContextSet(this); }
    ~CAvKindsTestLoot() { LootCliContextSet(nullptr); }
    CAvKindsTestLoot(const CAvKindsTestLoot&) = delete;
    CAvKindsTestLoot& operator=(const CAvKindsTestLoot&) = delete;

    // The match on the agent id ties the lootable to one gadget; changing agentId in a test hands
    // it to another agent.
    LootClient::ILootable* FindLootableByAgent(uint32_t id) override {
        return exists && id == agentId ? this : nullptr;
    }
    void AddNotify(LootClient::IContextNotify* notify) override { listeners.push_back(notify); }
    void RemoveNotify(LootClient::IContextNotify* notify) override {
        // Removes every entry of this listener and does nothing for one that was never added.
        listeners.erase(std::remove(listeners.begin(), listeners.end(), notify), listeners.end());
    }
    uint32_t GetAgentId() const override { return agentId; }
    bool HasLoot() const override { return hasLoot; }
    // The rest of a lootable: empty, never looted.
    uint32_t GetLootingValue() const override { return 0; }
    LootClient::LootItemEntry GetItem(uint32_t) const override { return {}; }
    uint32_t GetItemCount() const override { return 0; }
    uint32_t GetKind() const override { return 0; }
    uint32_t GetLootableId() const override { return 1; }
    uint32_t GetOwnerPlayerId() const override { return 0; }
    bool IsOwnedByOther() const override { return false; }
    bool WasOpened() const override { return false; }
    bool IsFinished() const override { return false; }
    bool IsLooting() const override { return false; }
    bool IsWaitingForContents() const override { return false; }
    void Close() override {}
    void Open() override {}
    void Finish() override {}
    void TakeItem(uint32_t) override {}
    void TakeAll() override {}

    uint32_t agentId = 42;
    // When false the lookup finds nothing, as for an agent without a lootable.
    bool exists = true;
    bool hasLoot = true;
    std::vector<LootClient::IContextNotify*> listeners;
};

// Follows one container from hidden, through its first sparkle, to its removal. The sparkle may go
// and come again, but the model shown with it stays visible.
TEST_F(AvGadgetKindsVisualTest, ContainerShowsWithItsFirstSparkleAndStaysShown) {
    CAvKindsTestLoot loot;
    // Without loot at creation the container starts hidden even though the gadget is usable.
    loot.hasLoot = false;
    CAvGadgetTestAgent agent(42, {});
    CAvGadgetTestGadget gadget(&agent, GadgetClient::GADGET_TYPE_CONTAINER);
    gadget.usable = true;
    auto container = Make<CAvGadgetContainer>(&gadget);
    ASSERT_TRUE(container);
    ASSERT_EQ(loot.listeners.size(), 1u);
    EXPECT_EQ(m_recording.alphas.back(), 0.0f);
    // Loot comes: the sparkle shows (scale 2) and the model with it.
    loot.hasLoot = true;
    // Changing hasLoot alone tells nobody; the container looks again only when an event such as
    // this one arrives.
    container->OnGadgetFlagsChanged(&gadget);
    EXPECT_TRUE(container->IsSparkleShown());
    EXPECT_EQ(m_recording.alphas.back(), 1.0f);
    const Transform& at = m_world.effects.made.at(0)->transform;
    EXPECT_NEAR(MathLength(Vec3{at.m[0][0], at.m[1][0], at.m[2][0]}), 2.0f, kAvKindsVisualEps);
    // Its state goes to 0: the sparkle stops, the model stays and takes
    // the base's alpha changes from now on.
    loot.listeners[0]->OnLootableHasLootChanged(&loot, 0);
    EXPECT_FALSE(container->IsSparkleShown());
    EXPECT_TRUE(container->WasSparkleShown());
    // The same call is dropped while the container is still hidden; that it now reaches the model
    // shows that the first sparkle ended the hiding for good.
    container->SetAlpha(0.5f);
    EXPECT_EQ(m_recording.alphas.back(), 0.5f);
    // Another agent's lootable changes nothing; its own in state 1 shows it.
    LootClient::IContextNotify* notify = loot.listeners[0];
    // The same object now answers for agent 7 while the gadget's agent stays 42, so the container
    // has to compare ids, not trust that an event is meant for it.
    loot.agentId = 7;
    notify->OnLootableHasLootChanged(&loot, 1);
    EXPECT_FALSE(container->IsSparkleShown());
    loot.agentId = 42;
    notify->OnLootableHasLootChanged(&loot, 1);
    EXPECT_TRUE(container->IsSparkleShown());
    notify->OnLootableRemoved(&loot);
    EXPECT_FALSE(container->IsSparkleShown());
    // Destroyed while the loot context still lives, so the destructor can take its listener out;
    // one left in the list would be a dangling pointer.
    container.reset();
    EXPECT_TRUE(loot.listeners.empty());
}

// The recording model has no fill clip to time, so the fill jumps to each new value and only the
// order of the animations is under test.
TEST_F(AvGadgetKindsVisualTest, MeterStartsFromTheGadgetAndPlaysItsState) {
    CAvGadgetTestAgent agent(42, {});
    CAvGadgetTestGadget gadget(&agent, GadgetClient::GADGET_TYPE_METER);
    gadget.meterValue = 0.3f;
    // An arbitrary state token: it must be played as it is when the meter is made, and be
    // remembered as the last animation.
    gadget.state = 0x1234;
    auto meter = Make<CAvGadgetMeter>(&gadget);
    ASSERT_TRUE(meter);
    EXPECT_EQ(meter->GetFill(), 0.3f);
    EXPECT_EQ(meter->GetLastAnimation(), 0x1234u);
    EXPECT_EQ(m_recording.played, std::vector<Token64>{0x1234});
    // Not filling: the display jumps to the value, and plays full at 1.
    gadget.meterValue = 1.0f;
    meter->Advance(0.1f, {});
    EXPECT_EQ(meter->GetFill(), 1.0f);
    EXPECT_EQ(meter->GetLastAnimation(), AVMETER_ANIM_FULL);
    // From full toward less, the fill animation starts; with no fill
    // sequence on the model the display jumps, and at 0 plays empty.
    gadget.meterValue = 0.0f;
    meter->Advance(0.1f, {});
    EXPECT_EQ(meter->GetFill(), 0.0f);
    // The whole list is compared, so an extra or repeated animation fails too. The last two come
    // from a single Advance: the fill starts, the value jumps to 0, and the empty animation
    // follows at once.
    EXPECT_EQ(m_recording.played,
              (std::vector<Token64>{0x1234, AVMETER_ANIM_FULL, AVMETER_ANIM_FILL, AVMETER_ANIM_EMPTY}));
}

TEST_F(AvGadgetKindsVisualTest, MeterFillFollowsTheValueAtOneClipLengthPerUnit) {
    CAvGadgetTestAgent agent(42, {});
    CAvGadgetTestGadget gadget(&agent, GadgetClient::GADGET_TYPE_METER);
    m_world.modelFile = m_clips;
    // The gadget starts in the fill animation, so the meter follows its value by steps; in another
    // state it would jump to 0.8 at once.
    gadget.state = AVMETER_ANIM_FILL;
    gadget.meterValue = 0.3f;
    auto meter = Make<CAvGadgetMeter>(&gadget);
    ASSERT_TRUE(meter);
    // The model's file must be loaded before any frame is counted, since the step is derived from
    // the clip's length.
    NModel::ModelTestAdvanceFiles();
    ASSERT_NE(meter->GetGadgetModel(), nullptr);
    ASSERT_TRUE(meter->GetGadgetModel()->IsReady(3));
    EXPECT_EQ(meter->GetLastAnimation(), AVMETER_ANIM_FILL);
    // The fill clip lasts 2 seconds: 0.3 to 0.8 takes one second of frames.
    gadget.meterValue = 0.8f;
    // Half a unit at 2 seconds per unit is one second, 60 frames of 1/120 each. One more is
    // allowed for rounding, and the cap of 200 ends a fill that never arrives.
    uint32_t frames = 0;
    while (meter->GetFill() != 0.8f && frames < 200) {
        Frame(meter.get(), 1.0f / 60.0f);
        ++frames;
    }
    EXPECT_GE(frames, 60u);
    EXPECT_LE(frames, 61u);
    // Reaching 1 plays the full clip once, and the fill stops following.
    gadget.meterValue = 1.0f;
    // The remaining 0.2 takes 24 frames; the other 16 show that the fill stays at 1 and the full
    // animation stays the last one.
    for (uint32_t i = 0; i < 40; ++i)
        Frame(meter.get(), 1.0f / 60.0f);
    EXPECT_EQ(meter->GetFill(), 1.0f);
    EXPECT_EQ(meter->GetLastAnimation(), AVMETER_ANIM_FULL);
}

// GetNextEffect is the index of the first entry not yet handled, so it shows the progress through
// the phase's list without any effect being made.
TEST_F(AvGadgetKindsVisualTest, PropBossFiresEachTimedEntryOnceAndReturnsToIdle) {
    CAvGadgetTestAgent agent(42, {});
    CAvGadgetTestGadget gadget(&agent, GadgetClient::GADGET_TYPE_PROP_BOSS);
    m_world.modelFile = m_clips;
    // No definition answers these ids here: each entry is skipped and
    // counts as played.
    gadget.records.Add({0, 11, 0, 0});
    gadget.records.Add({0, 12, 1, 0});
    gadget.records.Add({0, 13, 2, 500});
    auto boss = Make<CAvGadgetPropBoss>(&gadget);
    ASSERT_TRUE(boss);
    NModel::ModelTestAdvanceFiles();
    ASSERT_TRUE(boss->GetGadgetModel()->IsReady(3));
    // Sets the token and starts the clip whose clock the entries are measured against, so the
    // model has to be ready first.
    boss->PlayAnimation(Token64FromStr("attack"), 0.0f);
    EXPECT_EQ(boss->GetAnimationToken(), Token64FromStr("attack"));
    // The entries at 0 ms on the first frame, the one at 500 ms later.
    Frame(boss.get(), 0.1f);
    EXPECT_EQ(boss->GetNextEffect(), 2u);
    // Brings the clip to 1.1 seconds: past the entry at 500 ms, yet short of the clip's 2 seconds,
    // so the boss is still attacking.
    for (uint32_t i = 0; i < 10; ++i)
        Frame(boss.get(), 0.1f);
    EXPECT_EQ(boss->GetNextEffect(), 3u);
    // A new attack animation begins: the list starts over.
    boss->OnPropBossPhaseChanged(&gadget);
    EXPECT_EQ(boss->GetNextEffect(), 0u);
    // When the clip has run out, the boss is idle again.
    for (uint32_t i = 0; i < 40; ++i)
        Frame(boss.get(), 0.1f);
    EXPECT_EQ(boss->GetAnimationToken(), AVPROPBOSS_ANIM_IDLE);
}

// The area is made only by the area event, which is never sent here. Until then the other events
// and the frames must pass without an assert, and the texture offset must stay at 0.
TEST_F(AvGadgetKindsVisualTest, CapturePointWithoutAreaIgnoresAreaEvents) {
    CAvGadgetTestAgent agent(42, {});
    CAvGadgetTestGadget gadget(&agent, GadgetClient::GADGET_TYPE_CAPTURE_POINT);
    auto capture = Make<CAvGadgetCapturePoint>(&gadget);
    ASSERT_TRUE(capture);
    CAssertCatcher asserts;
    capture->OnCapturePointHidden(&gadget);
    capture->OnCapturePointShown(&gadget, 2);
    capture->OnCapturePointOwnerChanged(&gadget, 3);
    capture->Advance(1.0f, {});
    EXPECT_EQ(capture->GetAreaModel(), nullptr);
    EXPECT_EQ(capture->GetAreaState().scroll, 0.0f);
    EXPECT_EQ(asserts.Count(), 0u);
    // Another gadget's event is a fault of the caller.
    CAvGadgetTestAgent otherAgent(42, {});
    CAvGadgetTestGadget other(&otherAgent, GadgetClient::GADGET_TYPE_CAPTURE_POINT);
    capture->OnCapturePointHidden(&other);
    EXPECT_TRUE(asserts.Saw("gadget == m_gadget"));
}

TEST_F(AvGadgetKindsVisualTest, CapturePointAreaIsMadeOnceAndItsTextureSlides) {
    if (!m_device)
        GTEST_SKIP() << "no device";
    // The material and its textures are stored before the area event asks for them; texCount has
    // to be set before the header is packed.
    Store(157415, GrTexFileTestQtex({4, 4}, 1, 3));
    Store(23493, GrTexFileTestQtex({4, 4}, 1, 3));
    GrMatTestHeader header;
    header.texCount = 2;
    Store(157417, GrMatTestPack(header));
    CAvGadgetTestAgent agent(42, {100.0f, 50.0f, 0.0f});
    CAvGadgetTestGadget gadget(&agent, GadgetClient::GADGET_TYPE_CAPTURE_POINT);
    auto capture = Make<CAvGadgetCapturePoint>(&gadget);
    ASSERT_TRUE(capture);
    capture->OnCapturePointAreaChanged(&gadget);
    ASSERT_NE(capture->GetAreaModel(), nullptr);
    CIGrModel* area = capture->GetAreaModel();
    {
        // A second area event must assert and keep the first model, which the pointer taken above
        // proves. The catcher lives only in this block, so asserts in the frames that follow are
        // not swallowed.
        CAssertCatcher asserts;
        capture->OnCapturePointAreaChanged(&gadget);
        EXPECT_TRUE(asserts.Saw("!m_captureRadiusModel"));
        EXPECT_EQ(capture->GetAreaModel(), area);
    }
    // Eight seconds of frames: the offset is 2, the band built around the
    // area's centre.
    for (uint32_t i = 0; i < 32; ++i)
        capture->Advance(0.25f, {});
    EXPECT_NEAR(capture->GetAreaState().scroll, 2.0f, kAvKindsVisualEps);
    EXPECT_EQ(capture->GetAreaState().lastBuildCentre, (Vec3{100.0f, 50.0f, 0.0f}));
    // The visual goes first and the shared material after it, so the material is not given up
    // while the area model still exists; it belongs to no single visual, so the test releases it
    // itself.
    capture.reset();
    AvCaptureReleaseSharedMaterial();
}

// A name in file-id form passes the check that refuses other names, and the ring is built from the
// stored texture and material.
TEST_F(AvGadgetKindsVisualTest, TurretRingOfAnArchiveFileIdIsMadeAndReplaced) {
    if (!m_device)
        GTEST_SKIP() << "no device";
    Store(4242, GrTexFileTestQtex({4, 4}, 1, 3));
    GrMatTestHeader header;
    header.texCount = 1;
    Store(AVTURRET_RING_MATERIAL_FILE_ID, GrMatTestPack(header));
    CAvGadgetTestAgent agent(42, {});
    CAvGadgetTestGadget gadget(&agent, GadgetClient::GADGET_TYPE_TURRET);
    auto turret = Make<CAvGadgetTurret>(&gadget);
    ASSERT_TRUE(turret);
    char16_t name[ARCHIVE_FILE_ID_PATH_CHARS] = {};
    MakeArchiveFileIdPath(4242, name);
    turret->OnTurretTextChanged(&gadget, name);
    ASSERT_NE(turret->GetRangeModel(), nullptr);
    // The ring is switched on so that the next frame also runs with a visible ring; that frame is
    // only required to pass, as its placement is not compared.
    turret->OnTurretValueChanged(&gadget, true);
    turret->Advance(0.1f, {});
    // Another name replaces it; an empty one takes it away.
    turret->OnTurretTextChanged(&gadget, name);
    EXPECT_NE(turret->GetRangeModel(), nullptr);
    turret->OnTurretTextChanged(&gadget, u"");
    EXPECT_EQ(turret->GetRangeModel(), nullptr);
}

TEST(AvGadgetCapturePointArea, TextureSlidesAndBandRebuildsAfterFiveUnits) {
    AvCaptureAreaState state;
    struct Step {
        Vec3 centre;
        float dt;
        bool rebuild;
    };
    // The distance is measured from the centre of the last build, not from the last frame. From
    // 4.9, 0 to 3, 4 is only about 4.4 units, but from the built centre at 0, 0 it is exactly 5
    // and so rebuilds. The fourth step is 4 units away and does not.
    const Step steps[] = {
        {{0.0f, 0.0f, 0.0f}, 1.0f, true},  // the first frame builds
        {{4.9f, 0.0f, 0.0f}, 1.0f, false}, {{3.0f, 4.0f, 0.0f}, 1.0f, true},  // exactly 5 units
        {{3.0f, 4.0f, 4.0f}, 1.0f, false}, {{3.0f, 4.0f, 0.0f}, 4.0f, false},
    };
    for (const Step& step : steps)
        EXPECT_EQ(AvCaptureAreaStep(&state, step.centre, step.dt), step.rebuild) << step.centre.x;
    // After 8 seconds the texture has slid 2 units, never wrapped.
    EXPECT_EQ(state.scroll, 2.0f);
    // Steps that do not rebuild must leave the stored centre alone, or slow movement would never
    // add up to five units.
    EXPECT_EQ(state.lastBuildCentre, (Vec3{3.0f, 4.0f, 0.0f}));
}

// The first component lands in the lowest byte and the fourth in the highest. Values outside 0 to
// 1 are clamped before packing: 2.0 becomes 0xFF and -1.0 becomes 0, so neither spills into a
// neighbouring byte.
TEST(AvGadgetCapturePointArea, ColourBytes) {
    EXPECT_EQ(AvCaptureColorBytes(AvCaptureTeamColor(0)), 0xFF808080u);
    EXPECT_EQ(AvCaptureColorBytes(AvCaptureTeamColor(2)), 0xFF000869u);
    EXPECT_EQ(AvCaptureColorBytes({2.0f, -1.0f, 0.0f, 1.0f}), 0xFF0000FFu);
}

}  // namespace AgentView
