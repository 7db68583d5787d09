// The model effect on real models: how it ends (by its duration, with its
// animation, never while unlimited), that nothing counts before its model
// has loaded, the draw distance, the clamped transform scale, linking to a
// target that loads later, placing once with "CreateDetached", detaching
// at the detach time, re-linking to a host's new model, and the LOD
// budget's level hiding it.

#include "Game/Effect/Cli/EfCliModel.h"

#include "Core/Common/Prop.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Model/ModelPlaybackTestFiles.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Game/Effect/Cli/EfCliContext.h"
#include "Game/Effect/Cli/EfCliModelTestUtil.h"
#include "Game/Effect/Cli/EfCliTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace EffectClient {
namespace {

// Each document varies one thing that a test turns on: with or without a sequence, the scale, the
// detach time, the noise. Attach="Hips" matters as well, because tests that attach with token 0
// rely on the definition to name the bone.
const char* const s_efModelTestDocs =
    "<EffectDef Name=\"Spin\" Type=\"Model\"><Model FileModel=\"1\" Sequence=\"Spin\" Attach=\"Hips\" Scale=\"1\"/></EffectDef>"
    "<EffectDef Name=\"Still\" Type=\"Model\"><Model FileModel=\"1\" Attach=\"Hips\" Scale=\"1\"/></EffectDef>"
    "<EffectDef Name=\"Leaving\" Type=\"Model\"><Model FileModel=\"1\" Sequence=\"Spin\" Attach=\"Hips\""
    " TimeDetach=\"0.5\"/></EffectDef>"
    "<EffectDef Name=\"Placed\" Type=\"Model\" Flags=\"CreateDetached\"><Model FileModel=\"1\" Attach=\"Hips\"/>"
    "</EffectDef>"
    "<EffectDef Name=\"Lost\" Type=\"Model\"><Model FileModel=\"2\" Sequence=\"Spin\" Scale=\"1\"/></EffectDef>"
    "<EffectDef Name=\"Zap\" Type=\"Flux\"><Flux AttachToken=\"Hips\" FileModel=\"1\" Sequence=\"Spin\">"
    "<Bolt Token=\"Arc\"><ActionPoint Src=\"Hips\" Dest=\"Thigh_L\"/></Bolt></Flux></EffectDef>"
    "<EffectDef Name=\"Trail\" Type=\"Streak\"><Streak FileModel=\"1\" Token=\"Blade\">"
    "<Anchor Attach=\"Thigh_L\"/><Anchor Attach=\"Hips\"/></Streak></EffectDef>"
    "<EffectDef Name=\"Noisy\" Type=\"Model\" NoiseLevel=\"3000\"><Model FileModel=\"1\" Scale=\"1\"/></EffectDef>"
    "<EffectDef Name=\"NoisyBolt\" Type=\"Flux\" NoiseLevel=\"3000\"><Flux FileModel=\"1\"/></EffectDef>"
    "<EffectDef Name=\"Tiny\" Type=\"Model\"><Model FileModel=\"1\" Scale=\"0\"/></EffectDef>"
    "<EffectDef Name=\"Double\" Type=\"Model\"><Model FileModel=\"1\" Scale=\"2\"/></EffectDef>"
    "<EffectDef Name=\"Huge\" Type=\"Model\"><Model FileModel=\"1\" Scale=\"500\"/></EffectDef>";

// The test documents' model files: 1 the effect's, 2 one without a skeleton.
constexpr char16_t kEfModelTestEffectFile[] = u"fx/a.mdl";
constexpr char16_t kEfModelTestBonelessFile[] = u"fx/b.mdl";
// No document names this file. Tests load it themselves as the host's model, which is why one test
// can delay its loading while the effect's own model is already loaded.
constexpr char16_t kEfModelTestTargetFile[] = u"Models/EfModelTarget.modl";

// Tests hold their effects in local pointers, so an effect is gone before m_effects, whose
// definition it was made from, and before m_host, which it was attached to.
class EfCliModelTest : public NModel::CModelTest {
protected:
    EfCliModelTest() : m_effects(s_efModelTestDocs) {}

    // The files are put in place after the base fixture is set up and before a test creates a
    // model, so every path resolves to the text given here.
    void SetUp() override {
        NModel::CModelTest::SetUp();
        // Effect and target share one rig, so bone names such as Hips and Thigh_L exist on both
        // sides of a link. Only the effect's file has the Spin clip, which lasts one second; the
        // end times below depend on that length.
        Put(kEfModelTestEffectFile, ModelPlaybackTestFiles::RigText() + ModelPlaybackTestFiles::Clip("Spin", "1"));
        Put(kEfModelTestTargetFile, ModelPlaybackTestFiles::RigText());
        // A file without a skeleton: its model never becomes ready.
        Put(kEfModelTestBonelessFile, "mesh Plate rigid material 0\nvertex 0 0 0 0 0 1 0 0\nvertex 1 0 0 0 0 1 1 0\n"
                                      "vertex 0 1 0 0 0 1 0 1\ntri 0 1 2\npermutation Default\n"
                                      "material Plate - id 0 sort 1\ntexture -\n");
    }

    // Returns an effect whose model has loaded but which has not yet been attached or advanced, so
    // its elapsed time is still 0. The caller owns it. The check inside is an EXPECT because an
    // ASSERT returns without a value and cannot be used in a function that returns one.
    std::unique_ptr<CEffectModel> Make(const std::u16string& name, uint32_t durationMs, bool load = true) {
        CEffectArgs args;
        args.effectDef = m_effects.Get(name);
        args.durationMs = durationMs;
        auto effect = std::make_unique<CEffectModel>(args);
        EXPECT_NE(effect->GetModel(), nullptr);
        // The constructor has already asked for the model and its sequence by now, so the load
        // always completes after the effect exists, as it would with a file still on its way.
        if (load)
            NModel::ModelTestAdvanceFiles();
        return effect;
    }

    // Places the effect through the world stack, as its host would.
    static void Place(CEffectModel* effect, const Vec3& position) {
        // UpdateTransform takes the placement from the top of the world stack, so it has to run
        // between the push and the pop. The push keeps the identity load from overwriting the
        // caller's matrix, and the pop of one entry brings that matrix back.
        GrTransPush(GR_TRANSFORM_WORLD);
        GrTransLoadIdentity(GR_TRANSFORM_WORLD);
        GrTransTranslate(GR_TRANSFORM_WORLD, position);
        effect->UpdateTransform();
        GrTransPop(GR_TRANSFORM_WORLD, 1);
    }

    CEffectTestDefs m_effects;
    CEfModelTestHost m_host;
    // With the eye at the origin, the distance of a placed effect is simply the length of its
    // position.
    const Vec3 m_camera = {0.0f, 0.0f, 0.0f};
};

// Frames of the given seconds; after each, whether the effect has stopped.
TEST_F(EfCliModelTest, AnEffectEndsByItsDurationOrItsAnimation) {
    // The two lists of a row run in parallel and must have the same length. In the first row 0.5 +
    // 0.4 leaves the effect running at 0.9 seconds and the last 0.1 reaches the full second. With
    // a duration of 300 the third frame makes 100 + 100 + 100 = 300, so reaching the duration is
    // enough to stop. The opening frames of 0 seconds let the model become ready without using up
    // time.
    const struct {
        const char16_t* effect;
        uint32_t durationMs;
        std::vector<float> frames;
        std::vector<bool> stopped;
    } cases[] = {
        // Duration 0: the animation's remaining second.
        {u"Spin", 0, {0.0f, 0.5f, 0.4f, 0.1f}, {false, false, false, true}},
        // No animation to wait for: it stops in its first ready frame.
        {u"Still", 0, {0.0f}, {true}},
        {u"Spin", 300, {0.1f, 0.1f, 0.1f}, {false, false, true}},
        // Unlimited: never by itself.
        {u"Spin", EFFECT_DURATION_UNLIMITED, {5.0f, 5.0f, 5.0f}, {false, false, false}},
    };
    // A stopped effect does not start again, so each row needs a new one. A row that expects a
    // stop ends with that frame, so Advance is not called on an effect that has already stopped.
    for (const auto& c : cases) {
        std::unique_ptr<CEffectModel> effect = Make(c.effect, c.durationMs);
        for (size_t i = 0; i < c.frames.size(); ++i) {
            effect->Advance(c.frames[i], m_camera);
            EXPECT_EQ(effect->IsStopped(), c.stopped[i])
                << std::string(c.effect, c.effect + std::char_traits<char16_t>::length(c.effect)) << " "
                << c.durationMs << " frame " << i;
        }
    }
}

// A model that never becomes ready leaves the effect waiting until it is
// stopped from outside.
TEST_F(EfCliModelTest, NothingCountsBeforeTheModelHasLoaded) {
    // Three frames of one second are ten times the duration of 300 ms, so any time counted by
    // mistake would have ended the effect. Files are advanced in the loop too, which rules out a
    // load that is merely late.
    std::unique_ptr<CEffectModel> effect = Make(u"Lost", 300);
    for (int frame = 0; frame < 3; ++frame) {
        effect->Advance(1.0f, m_camera);
        NModel::ModelTestAdvanceFiles();
    }
    EXPECT_FALSE(effect->GetModelFlags() & EFFECT_MODEL_READY);
    EXPECT_EQ(effect->GetElapsedMs(), 0u);
    EXPECT_FALSE(effect->IsStopped());
    // Stopping does not depend on the ready flag; otherwise an effect whose model never becomes
    // ready could not be ended at all.
    effect->Stop();
    EXPECT_TRUE(effect->IsStopped());
}

TEST_F(EfCliModelTest, AStoppedEffectWithoutAnimationFinishesAtOnce) {
    std::unique_ptr<CEffectModel> effect = Make(u"Still", EFFECT_DURATION_UNLIMITED);
    effect->Advance(0.1f, m_camera);
    effect->Stop();
    // Stopping replaces the unlimited duration with a finite one. Without a sequence there is
    // nothing to wait for, so it becomes 0 and the first stopped frame already reports the end.
    EXPECT_EQ(effect->GetDurationMs(), 0u);
    EXPECT_TRUE(effect->AdvanceStopped(0.1f, m_camera));
}

// Stopped with its animation still playing: it waits for the animation,
// then for its model's effect components, and then finishes.
TEST_F(EfCliModelTest, AStoppedEffectWaitsForItsAnimationThenFinishes) {
    std::unique_ptr<CEffectModel> effect = Make(u"Spin", EFFECT_DURATION_UNLIMITED);
    effect->Advance(0.1f, m_camera);
    effect->Stop();
    int frames = 0;
    // The limit keeps a failure from looping for ever: 100 frames of 0.1 are ten seconds, against
    // a sequence of one. The counter rises only for calls that return false, so reaching 100 means
    // that the effect never finished.
    while (!effect->AdvanceStopped(0.1f, m_camera) && frames < 100)
        ++frames;
    EXPECT_LT(frames, 100) << "a stopped effect finishes";
    EXPECT_TRUE(effect->AdvanceStopped(0.1f, m_camera)) << "and stays finished";
}

// The source model going away while the effect is attached leaves no
// listener behind on it.
TEST_F(EfCliModelTest, ASourceModelThatGoesIsForgotten) {
    std::unique_ptr<CEffectModel> effect = Make(u"Spin", EFFECT_DURATION_UNLIMITED);
    // Target and source are separate models made from the same file, so that releasing the source
    // leaves the target alive and linked.
    IModel* target = Finalized(kEfModelTestTargetFile);
    IModel* source = Finalized(kEfModelTestTargetFile);
    effect->Attach(&m_host, target, source, Token64FromStr("Hips"), false, false);
    effect->Advance(0.1f, m_camera);
    source->Release();
    // This frame and the detach after it both run with the source gone, which is where a pointer
    // left behind could still be followed.
    effect->Advance(0.1f, m_camera);
    effect->Detach();
    EXPECT_EQ(effect->GetTarget(), nullptr);
    // The test owns the reference it got for the target. It gives it up only after Detach, because
    // until then the effect still points at the model.
    target->Release();
}

TEST_F(EfCliModelTest, BeyondTheDrawDistanceTheModelIsNotDrawn) {
    const struct {
        float distance;
        // The limit is compared as a square, 694444.44. A distance of 833.333 squares to about
        // 694443.9 and is still drawn, while 833.34 squares to about 694455.6 and is not.
        bool drawn;
    } cases[] = {{0.0f, true}, {833.333f, true}, {833.34f, false}, {5000.0f, false}};
    for (const auto& c : cases) {
        std::unique_ptr<CEffectModel> effect = Make(u"Spin", EFFECT_DURATION_UNLIMITED);
        // The place must be set before the frame, since Advance measures the distance from the
        // transform the model has at that moment.
        Place(effect.get(), Vec3{c.distance, 0.0f, 0.0f});
        effect->Advance(0.1f, m_camera);
        EXPECT_EQ(effect->GetModel()->IsVisible(), c.drawn) << c.distance;
        EXPECT_EQ(effect->GetElapsedMs(), 100u) << "it keeps advancing";
    }
}

TEST_F(EfCliModelTest, TheTransformScaleIsClamped) {
    const struct {
        const char16_t* effect;
        // The definitions ask for 0, 1, 2 and 500. Only the first and last leave the permitted
        // range and come back as 0.001 and 100; a scale of 0 would collapse the matrix.
        float scale;
    } cases[] = {{u"Tiny", 0.001f}, {u"Spin", 1.0f}, {u"Double", 2.0f}, {u"Huge", 100.0f}};
    for (const auto& c : cases) {
        std::unique_ptr<CEffectModel> effect = Make(c.effect, EFFECT_DURATION_UNLIMITED);
        Place(effect.get(), Vec3{1.0f, 2.0f, 3.0f});
        // The tolerance is a thousandth of the expected scale, because a fixed one loose enough
        // for 100 would accept nearly anything at 0.001.
        EXPECT_NEAR(effect->GetModel()->GetScale(), c.scale, c.scale * 1e-3f) << c.scale;
    }
}

TEST_F(EfCliModelTest, ATargetThatLoadsLaterIsLinkedOnceItHas) {
    std::unique_ptr<CEffectModel> effect = Make(u"Spin", EFFECT_DURATION_UNLIMITED);
    // Created but not loaded: the files were last advanced inside Make, before this model existed.
    IModel* target = NModel::ModelTestCreate(kEfModelTestTargetFile);
    effect->Attach(&m_host, target, target, 0, false, false);
    EXPECT_FALSE(effect->GetModelFlags() & EFFECT_MODEL_ATTACHED);
    // The host's attach point is taken when the link is made, not when the attach is requested, so
    // a target that is still loading reserves nothing.
    EXPECT_TRUE(m_host.used.empty());
    NModel::ModelTestAdvanceFiles();
    effect->Advance(0.1f, m_camera);
    EXPECT_TRUE(effect->GetModelFlags() & EFFECT_MODEL_ATTACHED);
    EXPECT_TRUE(effect->GetModel()->IsLinked());
    // The attach passed token 0, so the Hips recorded here comes from the definition's Attach.
    // Detach must hand back the same token, or the host's uses and releases would not balance.
    EXPECT_EQ(m_host.used, std::vector<uint64_t>{Token64FromStr("Hips")});
    effect->Detach();
    EXPECT_FALSE(effect->GetModel()->IsLinked());
    EXPECT_EQ(m_host.released, std::vector<uint64_t>{Token64FromStr("Hips")});
    EXPECT_EQ(effect->GetTarget(), nullptr);
    target->Release();
}

TEST_F(EfCliModelTest, ACreateDetachedEffectIsPlacedAtTheBoneAndNotLinked) {
    std::unique_ptr<CEffectModel> effect = Make(u"Placed", EFFECT_DURATION_UNLIMITED);
    IModel* target = Finalized(kEfModelTestTargetFile);
    Transform moved;
    MathTransformTranslation(&moved, Vec3{10.0f, 20.0f, 30.0f});
    // The target is moved off the origin so that an effect model left where it was created cannot
    // pass the comparison below.
    target->SetTransform(moved);
    effect->Attach(&m_host, target, nullptr, 0, false, false);
    // The flag is set although there is no link: it records that the attach step is done, so
    // IsLinked is the call that tells the two cases apart.
    EXPECT_TRUE(effect->GetModelFlags() & EFFECT_MODEL_ATTACHED);
    EXPECT_FALSE(effect->GetModel()->IsLinked());
    EXPECT_TRUE(m_host.used.empty()) << "the host's attach point is not used";
    Transform bone;
    ASSERT_TRUE(target->GetWorldBoneMatrixByToken(Token64FromStr("Hips"), &bone));
    Vec4 rows[3];
    effect->GetModel()->GetTransform(&rows[0], &rows[1], &rows[2]);
    // The fourth component of each row holds the translation, which corresponds to column 3 of the
    // bone's matrix.
    EXPECT_NEAR(rows[0].w, bone.m[0][3], 1e-4f);
    EXPECT_NEAR(rows[1].w, bone.m[1][3], 1e-4f);
    EXPECT_NEAR(rows[2].w, bone.m[2][3], 1e-4f);
    effect->Detach();
    target->Release();
}

// Flux bolts link at their attach token, streaks at their first anchor;
// neither uses the host's attach points.
TEST_F(EfCliModelTest, FluxAndStreakEffectsLinkToTheirTarget) {
    for (const char16_t* name : {u"Zap", u"Trail"}) {
        std::unique_ptr<CEffectModel> effect = Make(name, EFFECT_DURATION_UNLIMITED);
        IModel* target = Finalized(kEfModelTestTargetFile);
        effect->Attach(&m_host, target, target, 0, false, false);
        effect->Advance(0.1f, m_camera);
        // The second letter tells the names apart for the message: Zap has an 'a' there, Trail an
        // 'r'.
        EXPECT_TRUE(effect->GetModel()->IsLinked()) << (name[1] == 'a' ? "flux" : "streak");
        effect->Detach();
        EXPECT_FALSE(effect->GetModel()->IsLinked());
        target->Release();
    }
    // The host is shared by both rounds and its lists only grow, so one check after the loop
    // covers both kinds.
    EXPECT_TRUE(m_host.used.empty());
    EXPECT_TRUE(m_host.released.empty());
}

TEST_F(EfCliModelTest, AnUnlimitedEffectStillDetachesAtItsDetachTime) {
    std::unique_ptr<CEffectModel> effect = Make(u"Leaving", EFFECT_DURATION_UNLIMITED);
    IModel* target = Finalized(kEfModelTestTargetFile);
    effect->Attach(&m_host, target, nullptr, 0, false, false);
    // The definition's TimeDetach is 0.5 seconds. After 400 ms the target is still held; the next
    // 100 ms reach 500 and release it, though the unlimited duration never ends the effect.
    effect->Advance(0.4f, m_camera);
    EXPECT_EQ(effect->GetTarget(), target);
    effect->Advance(0.1f, m_camera);
    EXPECT_EQ(effect->GetTarget(), nullptr);
    EXPECT_FALSE(effect->GetModel()->IsLinked());
    EXPECT_FALSE(effect->IsStopped()) << "only the link ends";
    // The host's own Detach may still arrive after the effect has let go by itself, and then finds
    // no target.
    effect->Detach();
    target->Release();
}

TEST_F(EfCliModelTest, AHostsNewModelIsLinkedWithBothAttachFlags) {
    std::unique_ptr<CEffectModel> effect = Make(u"Spin", EFFECT_DURATION_UNLIMITED);
    IModel* first = Finalized(kEfModelTestTargetFile);
    IModel* second = Finalized(kEfModelTestTargetFile);
    // Both flags start out false, so the two bits found afterwards can only come from the change
    // of model.
    effect->Attach(&m_host, first, first, Token64FromStr("Hips"), false, false);
    effect->OnHostModelChanged(second);
    EXPECT_EQ(effect->GetTarget(), second);
    EXPECT_EQ(effect->GetModelFlags() & (EFFECT_MODEL_FLAG_A | EFFECT_MODEL_FLAG_B),
              EFFECT_MODEL_FLAG_A | EFFECT_MODEL_FLAG_B);
    EXPECT_TRUE(effect->GetModelFlags() & EFFECT_MODEL_ATTACHED);
    // The sequence is use, release, use: the first model's attach point is given back before the
    // second's is taken, and the last use stays open until Detach.
    EXPECT_EQ(m_host.used.size(), 2u);
    EXPECT_EQ(m_host.released.size(), 1u);
    effect->Detach();
    first->Release();
    second->Release();
}

TEST_F(EfCliModelTest, TheLodLevelHidesOrShowsTheModel) {
    const struct {
        int32_t level;
        bool shown;
    } cases[] = {{EFFECT_LOD_DROPPED, false}, {0, true}, {2, true}};
    for (const auto& c : cases) {
        std::unique_ptr<CEffectModel> effect = Make(u"Spin", EFFECT_DURATION_UNLIMITED);
        // The level is set directly, without a budget, and has to show on the model at once,
        // before any frame has run.
        effect->SetLod(c.level, EFFECT_LOD_CLASS_OTHER);
        EXPECT_EQ(effect->GetModel()->IsVisible(), c.shown) << c.level;
        EXPECT_EQ(effect->GetLodClass(), EFFECT_LOD_CLASS_OTHER);
        // Coming into draw range does not undo the budget's hiding.
        effect->Advance(0.1f, m_camera);
        // The budget and the draw distance each keep their own reason for hiding, and the model is
        // visible only if neither applies. This effect is within range, so the level alone
        // decides.
        EXPECT_EQ(effect->GetModel()->IsVisible(), c.shown) << c.level;
    }
}

TEST_F(EfCliModelTest, AnAttachWithoutTargetAssertsAndLinksNothing) {
    std::unique_ptr<CEffectModel> effect = Make(u"Spin", EFFECT_DURATION_UNLIMITED);
    // The catcher must exist before the attach, so that it records the assert the missing target
    // raises.
    CAssertCatcher asserts;
    effect->Attach(&m_host, nullptr, nullptr, 0, false, false);
    EXPECT_TRUE(asserts.Saw("target"));
    EXPECT_EQ(effect->GetTarget(), nullptr);
    effect->Detach();
}

// The thread's effect context on a recording world, for the model kind as
// the context creates and deletes it.
class EfCliModelContextTest : public EfCliModelTest {
protected:
    void SetUp() override {
        EfCliModelTest::SetUp();
        m_prop = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
        PropContextSet(m_prop);
        m_context = EfCliContextGet();
        // A failed ASSERT here skips the test body, but TearDown still runs, which is why TearDown
        // checks the context for null.
        ASSERT_NE(m_context, nullptr);
        m_context->SetWorld(&m_world);
        m_context->LoadLodSettings();
        m_world.controlled = &m_player;
        // The budget learns the controlled agent in the frame's first step.
        m_context->Advance(0.016f);
    }
    void TearDown() override {
        if (m_context) {
            // Effects go first, while the world, the property context and the base fixture's
            // models they use still exist.
            m_context->DestroyAllEffects();
            m_context->SetWorld(nullptr);
        }
        // The property context is taken off the thread before it is destroyed, so the thread is
        // not left with a dead one as its current.
        PropContextSet(nullptr);
        PropContextDestroy(m_prop);
        EfCliModelTest::TearDown();
    }

    // The context owns the result, so the pointer is valid only until the effect is destroyed or
    // has finished. The casts hold for model, flux and streak definitions alone; a null effect
    // stays null through them, so callers can check for it.
    CEffectModel* Create(const std::u16string& name, IAgent* hostAgent) {
        IEffect* effect = m_context->CreateEffect(m_effects.Get(name), EFFECT_DURATION_UNLIMITED, false, false,
                                                  hostAgent);
        NModel::ModelTestAdvanceFiles();
        return static_cast<CEffectModel*>(static_cast<CEffect*>(effect));
    }

    PropContext* m_prop = nullptr;
    IContext* m_context = nullptr;
    CEffectTestWorld m_world;
    // The agents are members, so they outlive the effects they host, which TearDown destroys.
    // Their differing ids separate the player from everybody else.
    CEffectTestAgent m_player{7};
    CEffectTestAgent m_stranger{9};
};

// Each new effect gets its level from the noise already playing; a
// dropped one is hidden and not counted, the player's own are spared, and
// points leave with their effect.
TEST_F(EfCliModelContextTest, TheContextGivesEachNewModelEffectItsLevel) {
    // The order of the rows matters, since each total builds on the one before. Two strangers'
    // effects of 3000 bring it to 6000; the third is dropped and adds nothing. The player's own is
    // shown in spite of that total, but still counts, which makes 9000.
    const struct {
        IAgent* host;
        uint32_t lodClass;
        bool shown;
        float total;
    } arrivals[] = {
        {&m_stranger, EFFECT_LOD_CLASS_OTHER, true, 3000.0f},
        {&m_stranger, EFFECT_LOD_CLASS_OTHER, true, 6000.0f},
        {&m_stranger, EFFECT_LOD_CLASS_NONE, false, 6000.0f},
        {&m_player, EFFECT_LOD_CLASS_HOSTED, true, 9000.0f},
    };
    std::vector<CEffectModel*> effects;
    for (const auto& arrival : arrivals) {
        CEffectModel* effect = Create(u"Noisy", arrival.host);
        ASSERT_NE(effect, nullptr);
        effects.push_back(effect);
        EXPECT_EQ(effect->GetLodClass(), arrival.lodClass) << effects.size();
        EXPECT_EQ(effect->GetModel()->IsVisible(), arrival.shown) << effects.size();
        EXPECT_FLOAT_EQ(m_context->GetLod()->GetTotalPoints(), arrival.total) << effects.size();
    }
    // Passing true deletes the effect at once, so its entry in the vector must not be used again.
    // Its 3000 points leave with it: 9000 - 3000 = 6000.
    m_context->DestroyEffect(effects[0], true);
    EXPECT_FLOAT_EQ(m_context->GetLod()->GetTotalPoints(), 6000.0f);
    // The dropped one takes nothing away.
    m_context->DestroyEffect(effects[2], true);
    EXPECT_FLOAT_EQ(m_context->GetLod()->GetTotalPoints(), 6000.0f);
    m_context->DestroyAllEffects();
    EXPECT_FLOAT_EQ(m_context->GetLod()->GetTotalPoints(), 0.0f);
}

// Flux and streak effects never take part in the budget, whatever their
// noise.
TEST_F(EfCliModelContextTest, AFluxEffectGetsNoLevel) {
    // Noise and host are the same as for the first arrival above, which did get a class and
    // points, so the kind of effect is the only difference. Destroying it must not subtract 3000
    // that were never added.
    CEffectModel* bolt = Create(u"NoisyBolt", &m_stranger);
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(bolt->GetLodClass(), EFFECT_LOD_CLASS_NONE);
    EXPECT_FLOAT_EQ(m_context->GetLod()->GetTotalPoints(), 0.0f);
    m_context->DestroyEffect(bolt, true);
    EXPECT_FLOAT_EQ(m_context->GetLod()->GetTotalPoints(), 0.0f);
}

// A stopped model effect the context advances is deleted once it has
// finished.
TEST_F(EfCliModelContextTest, AStoppedEffectLeavesTheContextWhenItHasFinished) {
    CEffectModel* effect = Create(u"Still", nullptr);
    ASSERT_NE(effect, nullptr);
    m_context->Advance(0.1f);
    // Passing false only stops the effect and leaves it in the context, so it can still be read on
    // the next line. The following frame finds it finished and deletes it, after which only the
    // context's list may be examined.
    m_context->DestroyEffect(effect, false);
    EXPECT_TRUE(effect->IsStopped());
    m_context->Advance(0.1f);
    EXPECT_TRUE(EfCliTestEffects(m_context).empty());
}

}  // namespace
}  // namespace EffectClient
