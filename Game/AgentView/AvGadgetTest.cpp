// The visual gadget over real models of a small rig (a Nameplate bone, the
// Reset and Idle clips) and a test world: the visual chosen by gadget type,
// the fade-in once the model loads, the spawn clip or spawn effect, state
// clips from the time already spent in the state, the leave fade, props
// that go missing and come back, the target point, and the agent view
// context making and destroying the visuals with the gadgets.

#include "Game/AgentView/AvGadget.h"

#include "Engine/Model/AnimControl.h"
#include "Engine/Model/ModelPlaybackTestFiles.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Game/Agent/AgTimerTestUtil.h"
#include "Game/AgentView/AvContext.h"
#include "Game/AgentView/AvGadgetKinds.h"
#include "Game/AgentView/AvGadgetTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using AgentView::CAvGadget;

const Token64 kAvGadgetTestIdle = Token64FromStr("Idle");
constexpr Vec3 kAvGadgetTestAt = {100.0f, 200.0f, -5.0f};

// The rig with a Nameplate bone three units above its root, with the clips
// given.
std::string AvGadgetTestModelText(const std::string& clips) {
    return std::string(ModelTestFiles::kRigBones) + "bone Nameplate Root 0 0 -3\n" + ModelTestFiles::kBodyMesh +
           ModelTestFiles::kEffectsAndMaterials + clips;
}

// The tokens of the model's live controls and their local times.
struct AvGadgetTestClip {
    Token64 token;
    float time;
};
std::vector<AvGadgetTestClip> AvGadgetTestClips(IModel* model) {
    TFArray<IAnimationControl*> controls;
    model->GetControls(&controls);
    std::vector<AvGadgetTestClip> clips;
    for (uint32_t i = 0; i < controls.Count(); ++i)
        clips.push_back({controls[i]->GetToken(), controls[i]->GetLocalTime(false)});
    return clips;
}

class AvGadgetTest : public NModel::CModelTest {
protected:
    void SetUp() override {
        NModel::CModelTest::SetUp();
        m_withSpawn = Put(u"Models/AvGadgetSpawn.modl",
                          AvGadgetTestModelText(ModelPlaybackTestFiles::Clip("Reset", "1") +
                                                ModelPlaybackTestFiles::Clip("Idle", "4")));
        m_withoutSpawn =
            Put(u"Models/AvGadgetPlain.modl", AvGadgetTestModelText(ModelPlaybackTestFiles::Clip("Idle", "4")));
        m_world.modelFile = m_withSpawn;
        m_world.makeModel = [](const char16_t* file) -> IModel* { return NModel::ModelTestCreate(file); };
        m_world.effects.defs[AgentView::AVGADGET_SPAWN_EFFECT] = SpawnDef();
    }
    void TearDown() override {
        m_visual.reset();
        if (m_world.propModel)
            m_world.propModel->Release();
        NModel::CModelTest::TearDown();
    }
    static const Content::IEffectDef* SpawnDef() {
        static const int s_spawn = 0;
        return reinterpret_cast<const Content::IEffectDef*>(&s_spawn);
    }
    CAvGadget* Make() {
        m_visual.reset(static_cast<CAvGadget*>(AgentView::AvGadgetCreate(&m_gadget)));
        return m_visual.get();
    }
    IModel* Model() const { return m_visual->GetGadgetModel(); }

    CAgTestTimerHeap m_timers;
    CAvGadgetTestWorld m_world;
    CAvGadgetTestAgent m_agent{21, kAvGadgetTestAt};
    CAvGadgetTestGadget m_gadget{&m_agent, GadgetClient::GADGET_TYPE_LEVER};
    std::u16string m_withSpawn;
    std::u16string m_withoutSpawn;
    std::unique_ptr<CAvGadget> m_visual;
};

// A derived visual the table's maker makes.
class CAvGadgetTestKind final : public CAvGadget {
public:
    explicit CAvGadgetTestKind(GadgetClient::IGadget* gadget) : CAvGadget(gadget) {}
};
CAvGadget* AvGadgetTestMakeKind(GadgetClient::IGadget* gadget) {
    return new CAvGadgetTestKind(gadget);
}

}  // namespace

// The six kinds with visuals of their own get their maker's visual; every
// other type the plain one. A type beyond the table is refused.
TEST_F(AvGadgetTest, EachGadgetTypeGetsItsKindsVisualOrThePlainOne) {
    const uint32_t kinds[] = {2, 3, 8, 10, 13, 17};
    for (uint32_t type : kinds)
        AgentView::AvGadgetSetKindMaker(type, AvGadgetTestMakeKind);
    m_world.modelFile.clear();
    for (uint32_t type = 0; type <= 18; ++type) {
        m_gadget.type = type;
        Make();
        const bool kind = std::find(std::begin(kinds), std::end(kinds), type) != std::end(kinds);
        EXPECT_EQ(dynamic_cast<CAvGadgetTestKind*>(m_visual.get()) != nullptr, kind) << "type " << type;
        EXPECT_EQ(m_visual->AsGadget()->GetGadget(), &m_gadget);
    }
    // The kinds' own makers again, as every other test finds them.
    AgentView::AvGadgetKindsRegister();
    CLogCatcher log;
    AgentView::AvGadgetSetKindMaker(19, AvGadgetTestMakeKind);
    EXPECT_EQ(log.Count(), 1u);
}

// Invisible while the file loads; on loading a spawning gadget plays the
// spawn clip when the model has it, else the spawn effect shows; any other
// state plays its clip from the time already spent in it.
TEST_F(AvGadgetTest, TheModelFadesInOnLoadingWithTheSpawnClipEffectOrStateClip) {
    struct Case {
        const char* what;
        bool withSpawnClip;
        uint64_t state;
        uint32_t elapsedMs;
        Token64 clip;
        float clipTime;
        size_t spawnEffects;
        size_t clips;
    };
    const Case cases[] = {
        {"spawning, clip", true, AgentView::AVGADGET_STATE_SPAWNING, 0, AgentView::AVGADGET_ANIM_SPAWN, 0.0f, 0, 1},
        {"spawning, no clip", false, AgentView::AVGADGET_STATE_SPAWNING, 0, 0, 0.0f, 1, 0},
        {"idle, joined late", true, kAvGadgetTestIdle, 2500, kAvGadgetTestIdle, 2.5f, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_world.modelFile = c.withSpawnClip ? m_withSpawn : m_withoutSpawn;
        m_gadget.state = c.state;
        m_world.stateElapsedMs = c.elapsedMs;
        m_world.effects.made.clear();
        Make();
        ASSERT_NE(Model(), nullptr);
        EXPECT_EQ(Model()->GetAlpha(), 0.0f);
        NModel::ModelTestAdvanceFiles();
        EXPECT_EQ(Model()->GetAlpha(), 1.0f);
        const std::vector<AvGadgetTestClip> clips = AvGadgetTestClips(Model());
        ASSERT_EQ(clips.size(), c.clips);
        if (c.clip) {
            EXPECT_EQ(clips[0].token, c.clip);
            EXPECT_NEAR(clips[0].time, c.clipTime, 1e-4f);
        }
        EXPECT_EQ(m_world.effects.Of(SpawnDef()).size(), c.spawnEffects);
        m_visual.reset();
    }
}

// A state change replays the new state's clip from its start.
TEST_F(AvGadgetTest, AStateChangeReplaysTheClipFromItsStart) {
    m_gadget.state = kAvGadgetTestIdle;
    m_world.stateElapsedMs = 3000;
    Make();
    NModel::ModelTestAdvanceFiles();
    m_gadget.state = AgentView::AVGADGET_ANIM_SPAWN;
    m_gadget.Tell([this](GadgetClient::IGadgetNotify* notify) { notify->OnGadgetStateChanged(&m_gadget); });
    std::vector<AvGadgetTestClip> clips = AvGadgetTestClips(Model());
    ASSERT_FALSE(clips.empty());
    EXPECT_EQ(clips.back().token, AgentView::AVGADGET_ANIM_SPAWN);
    EXPECT_EQ(clips.back().time, 0.0f);
}

// The leave event starts the timer once; a second one does not move it.
// A second after the first the fade runs, critically damped with smooth
// time 1, every frame.
TEST_F(AvGadgetTest, ALeavingGadgetFadesOutASecondAfterTheFirstLeaveEvent) {
    Make();
    NModel::ModelTestAdvanceFiles();
    const auto leave = [this] {
        m_gadget.Tell([this](GadgetClient::IGadgetNotify* notify) { notify->OnGadgetOwnerCleared(&m_gadget); });
    };
    leave();
    m_timers.Advance(600);
    leave();
    m_visual->Advance(0.5f, {});
    EXPECT_EQ(Model()->GetAlpha(), 1.0f) << "no fade before the timer";
    m_timers.Advance(399);
    EXPECT_EQ(m_visual->GetFade().target, 1.0f);
    m_timers.Advance(1);
    EXPECT_EQ(m_visual->GetFade().target, 0.0f);

    MathSmoothDampState expected = {1.0f, 1.0f, 0.0f, 0.0f};
    for (int frame = 0; frame < 3; ++frame) {
        m_visual->Advance(0.25f, {});
        MathSmoothDamp(&expected, 0.25f);
        EXPECT_FLOAT_EQ(Model()->GetAlpha(), expected.value) << "frame " << frame;
    }
    EXPECT_LT(Model()->GetAlpha(), 0.6f);
}

// The target point is the Nameplate bone's once the model has it, else the
// gadget's position; a bone the model lacks answers the zero vector.
TEST_F(AvGadgetTest, TheTargetPointAndBonePositionsComeFromTheLoadedModel) {
    Make();
    EXPECT_EQ(m_visual->GetTargetPoint(), kAvGadgetTestAt) << "before loading";
    NModel::ModelTestAdvanceFiles();
    m_visual->Advance(0.0f, {});
    Model()->AnimateNow();
    const Vec3 target = m_visual->GetTargetPoint();
    EXPECT_NEAR(target.x, kAvGadgetTestAt.x, 1e-3f);
    EXPECT_NEAR(target.y, kAvGadgetTestAt.y, 1e-3f);
    EXPECT_NEAR(target.z, kAvGadgetTestAt.z - 3.0f, 1e-3f);
    EXPECT_EQ(m_visual->GetBonePosition(AgentView::AVGADGET_BONE_TARGET), target);
    EXPECT_EQ(m_visual->GetBonePosition(Token64FromStr("Nothing")), (Vec3{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(m_visual->GetPosition(), kAvGadgetTestAt);
}

// A gadget without a model file shows nothing and never asks again for
// one it cannot have; its questions answer from the agent.
TEST_F(AvGadgetTest, AGadgetWithoutAModelFileHasNoModel) {
    m_world.modelFile.clear();
    Make();
    m_visual->Advance(0.1f, {});
    EXPECT_EQ(Model(), nullptr);
    EXPECT_EQ(m_world.modelsCreated, 0);
    EXPECT_EQ(m_visual->GetModelRef(), nullptr);
    EXPECT_EQ(m_visual->GetTargetPoint(), kAvGadgetTestAt);
    m_visual->SetAlpha(0.5f);
    m_visual->AsGadget()->PlayAnimation(kAvGadgetTestIdle);
}

// Each visual takes a share of the selection circle's shared resources and
// gives it back when it goes, whatever its type and whether it shows a
// model of its own or a prop's.
TEST_F(AvGadgetTest, TheVisualGivesBackItsSelectionShareWhenItGoes) {
    struct Case {
        const char* what;
        uint32_t type;
        bool prop;
    };
    const Case cases[] = {
        {"plain", GadgetClient::GADGET_TYPE_LEVER, false},
        {"kind", GadgetClient::GADGET_TYPE_TURRET, false},
        {"prop", GadgetClient::GADGET_TYPE_LEVER, true},
    };
    const uint32_t before = AvSelectionEffectGetShareCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_gadget.type = c.type;
        m_world.propGadget = c.prop;
        Make();
        EXPECT_EQ(AvSelectionEffectGetShareCount(), before + 1);
        m_visual.reset();
        EXPECT_EQ(AvSelectionEffectGetShareCount(), before);
    }
}

// A prop that is not there is logged once however often the visual tries;
// once the prop's model has loaded it is taken (emblem and all), and when
// the prop loses it the visual lets it go and applies the emblem again on
// the next model.
TEST_F(AvGadgetTest, APropGadgetWaitsForItsPropAndFollowsItsModel) {
    m_world.propGadget = true;
    m_gadget.tag[0] = 9;
    CLogCatcher log;
    Make();
    m_gadget.Tell([this](GadgetClient::IGadgetNotify* notify) { notify->OnGadgetTagChanged(&m_gadget, {}); });
    for (int frame = 0; frame < 3; ++frame)
        m_visual->Advance(0.1f, {});
    const std::vector<std::u16string> errors = log.Texts(LOG_SEVERITY_ERROR);
    EXPECT_EQ(std::count(errors.begin(), errors.end(),
                         u"Content is referencing a propID that doesn't exist propId='77'"),
              1);
    EXPECT_EQ(Model(), nullptr);

    m_world.hasProp = true;
    m_world.propModel = Finalized(m_withSpawn);
    m_visual->Advance(0.1f, {});
    EXPECT_EQ(Model(), m_world.propModel);
    EXPECT_TRUE(m_world.propEnabled);
    EXPECT_EQ(m_visual->GetEmblem()[0], 9);
    EXPECT_TRUE(m_visual->GetFlags() & AgentView::AVGADGET_FLAG_EMBLEM_APPLIED);

    IModel* lost = m_world.propModel;
    m_world.propModel = nullptr;
    m_visual->Advance(0.1f, {});
    EXPECT_EQ(Model(), nullptr);
    m_gadget.tag[0] = 4;
    m_world.propModel = lost;
    m_visual->Advance(0.1f, {});
    EXPECT_EQ(Model(), lost);
    EXPECT_EQ(m_visual->GetEmblem()[0], 4) << "applied again";
}

// Every gadget notification names the visual's own gadget; a null state
// record is reported.
TEST_F(AvGadgetTest, NotificationsOfAnotherGadgetAndANullStateAreReported) {
    Make();
    CAvGadgetTestGadget other{&m_agent, 0};
    CAssertCatcher asserts;
    m_visual->OnGadgetStateChanged(&other);
    m_visual->GetState(nullptr);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"gadget == m_gadget", "state"}));
    AvGadgetState state;
    m_gadget.state = kAvGadgetTestIdle;
    m_visual->GetState(&state);
    EXPECT_EQ(state.stateToken, kAvGadgetTestIdle);
}

// The agent view context makes the visual when the gadget client reports
// the gadget (and an attack target's), tells its listeners, finds it by
// agent, and destroys it with the gadget. The attack target's visual
// stands at the bone it names on its gadget's model, at its agent without.
TEST_F(AvGadgetTest, TheViewContextMakesAndDestroysTheVisualsWithTheGadgets) {
    CGdCliTestContext gadgets;
    gadgets.gadgets[m_agent.GetAgentId()] = &m_gadget;
    CAvGadgetTestAgent targetAgent{22, {1.0f, 2.0f, 3.0f}, AGENT_TYPE_GADGET_ATTACK_TARGET};
    CAvGadgetTestAttackTarget target{&targetAgent, &m_gadget};
    gadgets.attackTargets[targetAgent.GetAgentId()] = &target;
    AgentView::CContext context;

    context.OnGadgetCreated(&m_gadget);
    context.OnAttackTargetCreated(&target);
    AgentView::IAvBase* visual = context.Find(&m_agent);
    ASSERT_NE(visual, nullptr);
    EXPECT_EQ(visual->AsGadget()->GetGadget(), &m_gadget);
    EXPECT_EQ(m_gadget.listeners.size(), 1u);
    AgentView::IAvBase* targetVisual = context.Find(&targetAgent);
    ASSERT_NE(targetVisual, nullptr);
    EXPECT_EQ(targetVisual->AsAttackTarget()->GetAttackTarget(), &target);
    EXPECT_EQ(targetVisual->GetModel(), nullptr);
    TFArray<IAvGadget*> list;
    context.GetAvGadgets(&list);
    EXPECT_EQ(list.Count(), 1u);

    EXPECT_EQ(targetVisual->GetPosition(), (Vec3{1.0f, 2.0f, 3.0f})) << "no bone named";
    target.bone = AgentView::AVGADGET_BONE_TARGET;
    EXPECT_EQ(targetVisual->GetPosition(), (Vec3{1.0f, 2.0f, 3.0f})) << "the model is not loaded";

    context.OnAttackTargetDestroyed(&target);
    context.OnGadgetDestroyed(&m_gadget);
    EXPECT_EQ(context.Find(&m_agent), nullptr);
    EXPECT_EQ(context.Find(&targetAgent), nullptr);
    EXPECT_TRUE(m_gadget.listeners.empty()) << "the visual stopped listening";
}

// Found through the thread's agent view context, the attack target's visual
// stands at its named bone of the loaded gadget model.
TEST_F(AvGadgetTest, AnAttackTargetStandsAtTheBoneItNamesOnItsGadgetsModel) {
    CGdCliTestContext gadgets;
    gadgets.gadgets[m_agent.GetAgentId()] = &m_gadget;
    IAvContext* context = AgentViewContextGet();
    context->Start();
    auto* view = static_cast<AgentView::CContext*>(context);
    view->OnGadgetCreated(&m_gadget);
    NModel::ModelTestAdvanceFiles();
    context->Advance(0.0f);
    CAvGadget* visual = AvGadgetFindBase(&m_agent);
    ASSERT_NE(visual, nullptr);
    EXPECT_EQ(AvGadgetGet(&m_gadget), visual);
    visual->GetGadgetModel()->AnimateNow();

    CAvGadgetTestAgent targetAgent{23, {1.0f, 2.0f, 3.0f}, AGENT_TYPE_GADGET_ATTACK_TARGET};
    CAvGadgetTestAttackTarget target{&targetAgent, &m_gadget};
    target.bone = AgentView::AVGADGET_BONE_TARGET;
    std::unique_ptr<AgentView::IAvBase> targetVisual(AgentView::AvGadgetAttackTargetCreate(&target));
    const Vec3 at = targetVisual->GetPosition();
    EXPECT_NEAR(at.z, kAvGadgetTestAt.z - 3.0f, 1e-3f);
    EXPECT_EQ(targetVisual->GetTargetPoint(), at);
    context->Stop();
    EXPECT_EQ(AvGadgetFindBase(&m_agent), nullptr);
}
