// The effect base and the kinds without a model of their own: the
// once-only entry points and attachment, audio, compound and team,
// emitter, shake and spring shake.

#include "Core/Common/Random.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Model/ModelInt.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Effect/Cli/EfCliAudio.h"
#include "Game/Effect/Cli/EfCliCompound.h"
#include "Game/Effect/Cli/EfCliEmitter.h"
#include "Game/Effect/Cli/EfCliShake.h"
#include "Game/Effect/Cli/EfCliTestUtil.h"
#include "Services/Token/Token.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace EffectClient {

namespace {

// The tests look these definitions up by name, and their expected numbers come from the
// attributes: the 2 of Quake's MagnitudeSustain is the shake sum checked later, and Kick's
// direction 3,4 becomes 0.6,0.8. The order of the names in Pair and Sides is the order of the
// children, so an edit here can change several tests.
const char* const s_kindsTestDocs =
    "<EffectDef Name=\"Boom\" Type=\"Audio\"><Audio AudioToken=\"Boom\"/></EffectDef>"
    "<EffectDef Name=\"Empty\" Type=\"Compound\"/>"
    "<EffectDef Name=\"Pair\" Type=\"Compound\"><Compound><Effect Name=\"Held\"/><Effect Name=\"Quake\"/>"
    "</Compound></EffectDef>"
    "<EffectDef Name=\"Sides\" Type=\"Team\"><Team><EffectAlly Name=\"Held\"/><EffectEnemy Name=\"Quake\"/>"
    "<EffectEnemy Name=\"Kick\"/></Team></EffectDef>"
    "<EffectDef Name=\"Held\" Type=\"Shake\"><Shake Radius=\"100\"/></EffectDef>"
    "<EffectDef Name=\"Every\" Type=\"Emitter\"><Emitter TimeEmit=\"0\" Effect=\"Quake\"/></EffectDef>"
    "<EffectDef Name=\"Tenth\" Type=\"Emitter\"><Emitter TimeEmit=\"0.1\" Effect=\"Quake\"/></EffectDef>"
    "<EffectDef Name=\"Placed\" Type=\"Emitter\"><Emitter TimeEmit=\"0\" Effect=\"Quake\" OffsetX=\"5,5\""
    " OffsetY=\"1,1\" OffsetZ=\"2,2\" RotationZ=\"90,90\"/></EffectDef>"
    "<EffectDef Name=\"Quake\" Type=\"Shake\"><Shake Flags=\"GlobalShake\" Radius=\"100\" MagnitudeAttack=\"4\""
    " MagnitudeSustain=\"2\" TimeDelay=\"0.1\" TimeAttack=\"0.1\" TimeDecay=\"0.1\" TimeSustain=\"0.1\""
    " TimeRelease=\"0.1\"/></EffectDef>"
    "<EffectDef Name=\"Near\" Type=\"Shake\"><Shake Radius=\"100\" MagnitudeAttack=\"4\" MagnitudeSustain=\"2\""
    " TimeRelease=\"0.5\"/></EffectDef>"
    "<EffectDef Name=\"Kick\" Type=\"ShakeSpring\"><ShakeSpring Radius=\"100\" InitialVelocity=\"8\""
    " Direction=\"3,4\" SpringConstant=\"5\" Damping=\"0.5\"/></EffectDef>"
    "<EffectDef Name=\"Falloff\" Type=\"ShakeSpring\"><ShakeSpring Radius=\"100\" InitialVelocity=\"8\""
    " Direction=\"1,0\" Flags=\"VelocityFalloff\"/></EffectDef>"
    "<EffectDef Name=\"Random\" Type=\"ShakeSpring\"><ShakeSpring Radius=\"100\" InitialVelocity=\"1\""
    " Flags=\"RandomDirection\"/></EffectDef>"
    "<EffectDef Name=\"Tiny\" Type=\"ShakeSpring\"><ShakeSpring Radius=\"100\" InitialVelocity=\"1\""
    " Direction=\"0.0000001,0\"/></EffectDef>";

class EfCliKindsTest : public CEffectTest {
protected:
    // The base fixture gets the definitions before a test body runs, so Create and Def can find
    // each name from the first line of a test.
    EfCliKindsTest() : CEffectTest(s_kindsTestDocs) {}

    // Places an effect at a point through the world stack.
    static void Place(IEffect* effect, const Vec3& at) {
        // Starting from the identity keeps a matrix left by an earlier placement or an emitted
        // child out of this position.
        GrTransLoadIdentity(GR_TRANSFORM_WORLD);
        GrTransTranslate(GR_TRANSFORM_WORLD, at);
        // The call takes no position: the effect picks it up from the world matrix, so it has to
        // follow the translation.
        effect->UpdateTransform();
    }
    // The frame's shake sum as the camera got it.
    float LastShake() const { return m_world.shakes.empty() ? -1.0f : m_world.shakes.back(); }
};

// A kind that counts its hooks; made outside the context's list.
class CEffectCounting final : public CEffect {
public:
    // A duration of 0 is the default, which counts as limited; the test of IsUnlimited passes the
    // unlimited value instead.
    explicit CEffectCounting(const Content::IEffectDef* def, uint32_t durationMs = 0)
        : CEffect(def, durationMs, nullptr) {}

    // The tests using this kind call its entry points directly and advance no frame, so both steps
    // can stay empty.
    void Advance(float, const Vec3&) override {}
    bool AdvanceStopped(float, const Vec3&) override { return true; }
    void OnFinish() override { ++finishes; }
    void OnStop() override { ++stops; }
    void OnAttach(IModel*, IModel*, uint64_t, bool, bool) override { ++attaches; }
    void OnDetach() override { ++detaches; }

    // Counts rather than flags, so that a hook run twice differs from one run once.
    int finishes = 0;
    int stops = 0;
    int attaches = 0;
    int detaches = 0;
};

// A model that loads nothing, at a place, with one reference.
NModel::CModel* EffectTestModel(const Vec3& at) {
    auto* model = new (MEM_ARENA_DEFAULT, NModel::MODEL_MEM_CATEGORY) NModel::CModel;
    // This reference belongs to the caller, who has to release it. It is also the baseline for the
    // count checks: 1 means that no effect holds the model any more, 2 that one does.
    model->AddRef();
    Transform transform;
    MathTransformTranslation(&transform, at);
    model->SetTransform(transform);
    return model;
}

TEST_F(EfCliKindsTest, FinishAndStopRunTheirHooksOnce) {
    CEffectCounting effect(Def(u"Held"));
    // The second round calls both on an effect already finished and stopped. A hook run again
    // there would bring its count to 2.
    for (int i = 0; i < 2; ++i) {
        effect.Finish();
        effect.Stop();
    }
    EXPECT_EQ(effect.finishes, 1);
    EXPECT_EQ(effect.stops, 1);
    EXPECT_TRUE(effect.IsStopped());
    // Stopping does not clear the finishing state: both hold at the end.
    EXPECT_TRUE(effect.IsFinishing());
    EXPECT_FALSE(effect.IsUnlimited());
    EXPECT_TRUE(CEffectCounting(Def(u"Held"), EFFECT_DURATION_UNLIMITED).IsUnlimited());
}

TEST_F(EfCliKindsTest, AttachTakesOneHostAtATime) {
    CEffectTestHost host;
    CEffectTestHost other;
    CEffectCounting effect(Def(u"Held"));
    effect.Attach(&host, nullptr, nullptr, 0, false, false);
    // A second attachment to the same host is accepted and runs the hook again, hence the count of
    // 2. Only a different host or a null one is refused.
    effect.Attach(&host, nullptr, nullptr, 0, false, false);
    EXPECT_EQ(effect.attaches, 2);
    // The strings name the conditions as the assertions report them, so rewording a condition in
    // Attach means changing its row here.
    const struct {
        IEffectHost* host;
        const char* assertion;
    } refused[] = {{&other, "!m_host || m_host == effectHost"}, {nullptr, "effectHost"}};
    for (const auto& c : refused) {
        // A catcher for each row keeps the assertion of one refusal from satisfying the check of
        // the next.
        CAssertCatcher asserts;
        effect.Attach(c.host, nullptr, nullptr, 0, false, false);
        EXPECT_TRUE(asserts.Saw(c.assertion)) << c.assertion;
        // A refused call leaves the effect as it was: the hook is not run and the first host
        // stays.
        EXPECT_EQ(effect.attaches, 2);
        EXPECT_EQ(effect.GetHost(), &host);
    }
    // Detaching empties the host, which is what lets the other host, refused above, attach
    // afterwards.
    effect.Detach();
    EXPECT_EQ(effect.detaches, 1);
    EXPECT_EQ(effect.GetHost(), nullptr);
    effect.Attach(&other, nullptr, nullptr, 0, false, false);
    EXPECT_EQ(effect.GetHost(), &other);
}

// The sound plays once in the first frame and the effect is gone in the
// next, whatever its duration.
TEST_F(EfCliKindsTest, AudioPlaysOnceAndGoes) {
    for (uint32_t duration : {0u, 5000u, EFFECT_DURATION_UNLIMITED}) {
        SCOPED_TRACE(duration);
        CEffectTestHost host;
        IEffect* audio = Create(u"Boom", duration);
        audio->Attach(&host, nullptr, nullptr, 0, false, false);
        // This frame plays the sound and stops the effect but leaves it in the list, so the
        // pointer can still be read below. After the next frame it may only be compared, as Holds
        // does.
        Advance(0.016f);
        // Comparing the whole list checks both the token and that it was played exactly once.
        EXPECT_EQ(host.sounds, (std::vector<uint64_t>{Token64FromStr(u"Boom")}));
        EXPECT_TRUE(audio->IsStopped());
        Advance(0.016f);
        EXPECT_FALSE(Holds(audio));
        EXPECT_EQ(host.sounds.size(), 1u);
    }
    // An effect agent's sound without a host plays nowhere and ends.
    IEffect* unattached = Create(u"Boom");
    // The missing host has to be handled quietly: the catcher covers the frame, and a count of 0
    // shows that no assertion was raised.
    CAssertCatcher asserts;
    Advance(0.016f);
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_TRUE(unattached->IsStopped());
}

TEST_F(EfCliKindsTest, DetachStopsAudioShakesAndSprings) {
    for (const char16_t* name : {u"Boom", u"Quake", u"Kick"}) {
        CEffectTestHost host;
        IEffect* effect = Create(name);
        effect->Attach(&host, nullptr, nullptr, 0, false, false);
        // No frame runs between attaching and detaching, so the stop has to come from Detach
        // itself.
        effect->Detach();
        EXPECT_TRUE(effect->IsStopped());
    }
}

// A compound of duration 0 runs while it has children to play; one with a
// duration counts it down in whole milliseconds; an unlimited one never.
TEST_F(EfCliKindsTest, CompoundDurations) {
    // With 250 ms, two frames of 0.1 s leave 250 - 100 - 100 = 50. In the last row 150 ms are left
    // when a step of 200 ms comes: the remainder ends at 0 and does not wrap around.
    const struct {
        const char16_t* name;
        uint32_t durationMs;
        std::vector<float> frames;
        bool stopped;
        uint32_t remainingMs;
    } cases[] = {
        {u"Empty", 0, {0.016f}, true, 0},
        {u"Pair", 0, {1.0f, 1.0f}, false, 0},
        {u"Pair", EFFECT_DURATION_UNLIMITED, {100.0f}, false, EFFECT_DURATION_UNLIMITED},
        {u"Pair", 250, {0.1f, 0.1f}, false, 50},
        {u"Pair", 250, {0.1f, 0.1f, 0.05f}, true, 0},
        {u"Pair", 250, {0.1f, 0.2f}, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.durationMs);
        // Removes the children of the case before as well, which are effects of their own in the
        // context.
        m_context->DestroyAllEffects();
        auto* compound = static_cast<CEffectCompound*>(Create(c.name, c.durationMs));
        // The reference tells whether the compound still exists, so neither the loop nor the
        // checks touch a destroyed one.
        TEffectRef ref(compound);
        for (float seconds : c.frames) {
            if (ref.Get())
                compound->Advance(seconds, {});
        }
        // Running out of time only stops the compound. It has to exist still, since the next lines
        // read it.
        ASSERT_NE(ref.Get(), nullptr);
        EXPECT_EQ(compound->IsStopped(), c.stopped);
        EXPECT_EQ(compound->GetRemainingMs(), c.remainingMs);
    }
}

// The children are ordinary effects created before the compound, with its
// duration; stopping the compound stops them, and the compound goes in the
// next frame while they run on.
TEST_F(EfCliKindsTest, CompoundChildrenFollowTheCompound) {
    CEffectTestHost host;
    auto* compound = static_cast<CEffectCompound*>(Create(u"Pair", 5000));
    // Ends the test here on a wrong count, before the children are fetched by index and used.
    ASSERT_EQ(compound->GetChildCount(), 2u);
    IEffect* held = compound->GetChild(0);
    IEffect* quake = compound->GetChild(1);
    // The compound comes last in the context's list because its children were created first.
    EXPECT_EQ(Effects(), (std::vector<IEffect*>{held, quake, compound}));
    EXPECT_EQ(held->GetEffectDef(), Def(u"Held"));
    EXPECT_EQ(quake->GetEffectDef(), Def(u"Quake"));
    // Creation gives a child no host; it gets one only when the compound is attached, and then the
    // same one.
    EXPECT_EQ(static_cast<CEffect*>(held)->GetHost(), nullptr);
    compound->Attach(&host, nullptr, nullptr, 0, false, false);
    EXPECT_EQ(static_cast<CEffect*>(held)->GetHost(), &host);
    EXPECT_EQ(static_cast<CEffect*>(quake)->GetHost(), &host);
    compound->Finish();
    EXPECT_TRUE(static_cast<CEffect*>(held)->IsFinishing());
    // Placing the compound alone moves the child too: its origin becomes the compound's position
    // without a call on the child.
    Place(compound, {1, 2, 3});
    EXPECT_EQ(static_cast<CEffectShake*>(held)->GetOrigin(), (Vec3{1, 2, 3}));
    {
        // An index past the end asserts and returns null; with two children, 2 is the first such
        // index.
        CAssertCatcher asserts;
        EXPECT_EQ(compound->GetChild(2), nullptr);
        EXPECT_TRUE(asserts.Saw("index < m_count"));
    }
    // With false the effects are stopped but stay in the list, so their state can still be read.
    m_context->DestroyEffect(compound, false);
    EXPECT_TRUE(held->IsStopped());
    EXPECT_TRUE(quake->IsStopped());
    // With true the child is gone at once, and the compound's entry for it reads null instead of
    // pointing at a destroyed effect.
    m_context->DestroyEffect(held, true);
    EXPECT_EQ(compound->GetChild(0), nullptr);
    // A frame of no length is enough to remove the stopped compound. Quake was stopped with it but
    // is a separate effect, so it outlives the compound.
    Advance(0.0f);
    EXPECT_FALSE(Holds(compound));
    EXPECT_TRUE(Holds(quake));
}

// The enemy list plays for a host character Hostile (1) or Indifferent (2)
// toward the controlled character; the ally list otherwise.
TEST_F(EfCliKindsTest, TeamsPickTheirListByAttitude) {
    CEffectTestAgent player(1);
    CEffectTestAgent host(2);
    // The last three rows keep the hostile attitude and take away one input each, so they show
    // that every one of these is needed before the enemy list is chosen.
    const struct {
        const char* what;
        bool hostAgent;
        bool character;
        bool controlled;
        uint32_t attitude;
        bool enemy;
    } cases[] = {
        {"hostile", true, true, true, 1, true},       {"indifferent", true, true, true, 2, true},
        {"friendly", true, true, true, 0, false},     {"neutral", true, true, true, 3, false},
        {"no host agent", false, true, true, 1, false}, {"no character", true, false, true, 1, false},
        {"no controlled agent", true, true, false, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_context->DestroyAllEffects();
        // The world is set up before Create because the list is picked as the team is made: the
        // children are checked without any frame.
        m_world.controlled = c.controlled ? &player : nullptr;
        m_world.attitudes.clear();
        // An entry in this map is what makes the host agent a character here; leaving it out gives
        // the "no character" case.
        if (c.character)
            m_world.attitudes[&host] = c.attitude;
        auto* team = static_cast<CEffectCompound*>(Create(u"Sides", 0, false, c.hostAgent ? &host : nullptr));
        // The two lists differ in length and in their first effect: two children starting with
        // Quake for enemies, Held alone for allies.
        ASSERT_EQ(team->GetChildCount(), c.enemy ? 2u : 1u);
        EXPECT_EQ(team->GetChild(0)->GetEffectDef(), Def(c.enemy ? u"Quake" : u"Held"));
    }
}

// One child a frame at most: the surplus carries into later frames.
TEST_F(EfCliKindsTest, EmittersEmitAtMostOneChildAFrame) {
    // Tenth in one frame of 350 ms emits one child and keeps 350 - 100 = 250. The empty frames
    // then take 100 each, to 150 and 50, and 50 is too little for another child. Every has an
    // interval of 0, so it emits each frame and takes nothing off: its 16 ms stay.
    const struct {
        const char16_t* name;
        std::vector<float> frames;
        std::vector<uint32_t> accumulated;
        std::vector<size_t> children;
    } cases[] = {
        {u"Every", {0.0f, 0.0f, 0.016f}, {0, 0, 16}, {1, 2, 3}},
        {u"Tenth", {0.05f, 0.05f, 0.05f}, {50, 0, 50}, {0, 1, 1}},
        {u"Tenth", {0.35f, 0.0f, 0.0f, 0.0f}, {250, 150, 50, 50}, {1, 2, 3, 3}},
    };
    for (const auto& c : cases) {
        m_context->DestroyAllEffects();
        auto* emitter = static_cast<CEffectEmitter*>(Create(c.name));
        for (size_t frame = 0; frame < c.frames.size(); ++frame) {
            // Advancing the emitter alone keeps the children from getting frames and leaving the
            // list, so the list's size shows how many were emitted.
            emitter->Advance(c.frames[frame], {});
            EXPECT_EQ(emitter->GetAccumulatedMs(), c.accumulated[frame]) << frame;
            // The one added is the emitter itself, which is in the same list.
            EXPECT_EQ(Effects().size(), c.children[frame] + 1) << frame;
        }
    }
}

// A child lies at the emitter's transform after the drawn turn and offset,
// and at the target's place while the emitter has one, attached there.
TEST_F(EfCliKindsTest, EmittedChildrenArePlacedAndAttached) {
    CEffectTestHost host;
    auto* emitter = static_cast<CEffectEmitter*>(Create(u"Placed", 0, true));
    Place(emitter, {10, 20, 30});
    // An interval of 0 emits even in a frame of no length, so one child is expected from this
    // call.
    emitter->Advance(0.0f, {});
    // The newest effect is last in the list. Had nothing been emitted, that would be the emitter,
    // and the cast would give null.
    auto* first = dynamic_cast<CEffectShake*>(Effects().back());
    ASSERT_NE(first, nullptr);
    // The offset moves the child; the quarter turn about (0, 0, -1) turns
    // it (the world stack still holds the child's matrix).
    EXPECT_EQ(first->GetOrigin(), (Vec3{15, 21, 32}));
    // The matrix has to be read before anything else is placed. A quarter turn about z puts 0 at
    // the start of the first row and 1 or -1 next to it; the absolute value leaves the sense of
    // the turn unchecked.
    Vec4 rows[3];
    GrTransGetMatrix(GR_TRANSFORM_WORLD, &rows[0], &rows[1], &rows[2]);
    EXPECT_NEAR(rows[0].x, 0.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(rows[0].y), 1.0f, 1e-4f);
    EXPECT_NEAR(rows[2].z, 1.0f, 1e-4f);
    // An emitter without a host leaves its children without one as well.
    EXPECT_EQ(static_cast<CEffect*>(first)->GetHost(), nullptr);

    NModel::CModel* target = EffectTestModel({100, 200, 300});
    NModel::CModel* source = EffectTestModel({0, 0, 0});
    emitter->Attach(&host, target, source, 77, true, false);
    // One reference is the test's and one the emitter's, so the target cannot go away while the
    // emitter uses it.
    EXPECT_EQ(target->GetRefCount(), 2u);
    // Only the first of the two booleans was true, so only flag A may be set.
    EXPECT_EQ(emitter->GetFlags() & (EFFECT_FLAG_ATTACH_A | EFFECT_FLAG_ATTACH_B), uint32_t(EFFECT_FLAG_ATTACH_A));
    emitter->Advance(0.0f, {});
    auto* second = dynamic_cast<CEffectShake*>(Effects().back());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(static_cast<CEffect*>(second)->GetHost(), &host);
    // Attached, the child takes the target's place as its origin.
    EXPECT_EQ(second->GetOrigin(), (Vec3{100, 200, 300}));
    // The emitter itself has moved to the target as well: the x of its translation is 100 and no
    // longer the 10 from Place.
    EXPECT_NEAR(emitter->GetTransform().m[0][3], 100.0f, 1e-4f);

    NModel::CModel* replaced = EffectTestModel({1, 1, 1});
    // Replacing the target has to drop the reference on the old model, whose count falls back to
    // 1.
    m_context->NotifyHostEffects(&host, replaced);
    EXPECT_EQ(emitter->GetTarget(), replaced);
    EXPECT_EQ(target->GetRefCount(), 1u);
    emitter->Detach();
    EXPECT_EQ(emitter->GetTarget(), nullptr);
    EXPECT_EQ(emitter->GetSource(), nullptr);
    EXPECT_EQ(replaced->GetRefCount(), 1u);
    EXPECT_EQ(source->GetRefCount(), 1u);
    // Each count is back at 1, so these calls give up the last references. Releasing earlier would
    // make the count checks read freed models.
    for (NModel::CModel* model : {target, source, replaced})
        model->Release();
}

TEST_F(EfCliKindsTest, EachEmitterTakesTheNextSerial) {
    auto* first = static_cast<CEffectEmitter*>(Create(u"Every"));
    auto* second = static_cast<CEffectEmitter*>(Create(u"Every"));
    // Only the difference is compared, so the test does not depend on how many emitters took a
    // serial before.
    EXPECT_EQ(second->GetSerial(), first->GetSerial() + 1);
}

// The envelope: 100 ms each of delay, attack, decay and sustain, falling
// through the states that end within one frame; then 100 ms of release.
TEST_F(EfCliKindsTest, ShakeEnvelope) {
    // A step of 350 ms uses up delay, attack and decay (300 ms) and leaves 50 in sustain. Two of
    // 200 ms reach the end of sustain exactly, so release begins at 0 and the effect is stopped.
    // Unlimited, sustain does not end: 5000 - 300 = 4700.
    const struct {
        uint32_t durationMs;
        std::vector<float> frames;
        uint32_t state;
        uint32_t elapsedMs;
        bool stopped;
    } cases[] = {
        {0, {0.05f}, EFFECT_SHAKE_DELAY, 50, false},
        {0, {0.1f}, EFFECT_SHAKE_ATTACK, 0, false},
        {0, {0.15f}, EFFECT_SHAKE_ATTACK, 50, false},
        {0, {0.35f}, EFFECT_SHAKE_SUSTAIN, 50, false},
        {0, {0.2f, 0.2f}, EFFECT_SHAKE_RELEASE, 0, true},
        {EFFECT_DURATION_UNLIMITED, {5.0f}, EFFECT_SHAKE_SUSTAIN, 4700, false},
    };
    for (const auto& c : cases) {
        // Shakes of earlier rows stay in the context but do no harm, since each shake is advanced
        // directly and only its own state is read.
        auto* shake = static_cast<CEffectShake*>(Create(u"Quake", c.durationMs));
        for (float seconds : c.frames)
            shake->Advance(seconds, {});
        EXPECT_EQ(shake->GetState(), c.state) << c.frames.size() << " " << c.frames[0];
        EXPECT_EQ(shake->GetElapsedMs(), c.elapsedMs) << c.frames[0];
        EXPECT_EQ(shake->IsStopped(), c.stopped) << c.frames[0];
    }
}

// The value counts while the controlled agent stands strictly inside the
// radius, for a global shake or a local one only.
TEST_F(EfCliKindsTest, ShakesReachTheControlledAgentInsideTheirRadius) {
    CEffectTestAgent player(1);
    // The point 0,60,80 is exactly 100 away and so just outside, measured over all three axes.
    // Near lacks the GlobalShake flag, so it reaches the agent at its very centre only when made
    // local.
    const struct {
        const char16_t* name;
        bool local;
        bool controlled;
        Vec3 at;
        bool reaches;
    } cases[] = {
        {u"Quake", false, true, {99.9f, 0, 0}, true},
        {u"Quake", false, true, {100, 0, 0}, false},
        {u"Quake", false, true, {0, 60, 80}, false},
        {u"Quake", false, false, {0, 0, 0}, false},
        {u"Near", false, true, {0, 0, 0}, false},
        {u"Near", true, true, {0, 0, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at.x + c.at.y);
        m_context->DestroyAllEffects();
        m_world.controlled = c.controlled ? &player : nullptr;
        player.position = c.at;
        IEffect* shake = Create(c.name, EFFECT_DURATION_UNLIMITED, c.local);
        Place(shake, {0, 0, 0});
        // One second takes Quake past its 300 ms of delay, attack and decay. The unlimited
        // duration holds it in sustain, where its magnitude is the steady 2.
        Advance(1.0f);
        // Zero differs from LastShake's -1: the camera is given a sum even when no shake reaches
        // the agent.
        EXPECT_EQ(LastShake(), c.reaches ? 2.0f : 0.0f);
    }
}

// A stopped shake that reaches no one goes at once; one that reaches
// someone fades out over its release time.
TEST_F(EfCliKindsTest, StoppedShakesRelease) {
    CEffectTestAgent player(1);
    m_world.controlled = &player;
    // Near releases over 0.5 s. With frames of 0.2 s the local one is still held after 0.2 and 0.4
    // and gone at 0.6, which makes two frames. The other reaches no one and is gone after the
    // first.
    const struct {
        bool local;
        size_t framesHeld;
    } cases[] = {{false, 0}, {true, 2}};
    for (const auto& c : cases) {
        m_context->DestroyAllEffects();
        IEffect* shake = Create(u"Near", EFFECT_DURATION_UNLIMITED, c.local);
        Place(shake, {0, 0, 0});
        Advance(1.0f);
        m_context->DestroyEffect(shake, false);
        size_t held = 0;
        // The limit of four frames makes a shake that never goes fail the count instead of hanging
        // the test.
        for (int frame = 0; frame < 4 && Holds(shake); ++frame) {
            Advance(0.2f);
            held += Holds(shake) ? 1 : 0;
        }
        EXPECT_EQ(held, c.framesHeld) << c.local;
    }
}

TEST_F(EfCliKindsTest, ShakesTakeTheirOriginFromTheTarget) {
    CEffectTestHost host;
    auto* shake = static_cast<CEffectShake*>(Create(u"Quake"));
    NModel::CModel* target = EffectTestModel({4, 5, 6});
    // Attaching alone sets the origin: the shake is neither placed nor advanced before the check.
    shake->Attach(&host, target, nullptr, 0, false, false);
    EXPECT_EQ(shake->GetOrigin(), (Vec3{4, 5, 6}));
    target->Release();
}

// A spring waits for a camera, then pushes at most once and stops,
// whether or not the agent was in range (at the radius it still is).
TEST_F(EfCliKindsTest, SpringsPushOnceWithinTheirRadius) {
    CEffectTestAgent player(1);
    // The distance to 0,60,80 is exactly 100 and still pushes, unlike a shake at its radius;
    // 0,61,80 is about 100.6 away and does not.
    const struct {
        const char* what;
        bool placed;
        bool controlled;
        Vec3 center;
        bool pushes;
    } cases[] = {
        {"inside", true, true, {0, 30, 40}, true},  {"at the radius", true, true, {0, 60, 80}, true},
        {"outside", true, true, {0, 61, 80}, false}, {"no controlled agent", true, false, {}, false},
        {"never placed", false, true, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_context->DestroyAllEffects();
        m_world.springs.clear();
        m_world.controlled = c.controlled ? &player : nullptr;
        player.center = c.center;
        IEffect* spring = Create(u"Kick");
        if (c.placed)
            Place(spring, {0, 0, 0});
        // In the frame without a camera the spring must neither push nor stop, or its single push
        // would be lost.
        m_world.cameraAvailable = false;
        Advance(0.016f);
        EXPECT_FALSE(spring->IsStopped());
        EXPECT_TRUE(m_world.springs.empty());
        m_world.cameraAvailable = true;
        Advance(0.016f);
        EXPECT_TRUE(spring->IsStopped());
        ASSERT_EQ(m_world.springs.size(), c.pushes ? 1u : 0u);
        Advance(0.016f);
        EXPECT_FALSE(Holds(spring));
        // Without a push the list is empty, so there is no first entry to read.
        if (!c.pushes)
            continue;
        const CEffectTestWorld::SpringPush& push = m_world.springs[0];
        EXPECT_FLOAT_EQ(push.magnitude, 8.0f);
        // The direction 3,4 has length 5 and is passed on as 3/5 and 4/5; the strength travels
        // separately, as the magnitude.
        EXPECT_FLOAT_EQ(push.direction.x, 0.6f);
        EXPECT_FLOAT_EQ(push.direction.y, 0.8f);
        EXPECT_FLOAT_EQ(push.springConstant, 5.0f);
        EXPECT_FLOAT_EQ(push.damping, 0.5f);
    }
}

// With the falloff the push shrinks with the squared distance to 0 at the
// radius; a direction shorter than the epsilon pushes nowhere.
TEST_F(EfCliKindsTest, SpringFalloffAndShortDirections) {
    CEffectTestAgent player(1);
    m_world.controlled = &player;
    // At half the radius the push is 8 * (1 - 0.5 * 0.5) = 6. At the full radius it is 0 but is
    // still sent, so one push is expected in each row. Tiny keeps its magnitude of 1 while its
    // direction becomes zero.
    const struct {
        const char16_t* name;
        float distance;
        float magnitude;
        Vec2 direction;
    } cases[] = {
        {u"Falloff", 0, 8.0f, {1, 0}},  {u"Falloff", 50, 6.0f, {1, 0}}, {u"Falloff", 100, 0.0f, {1, 0}},
        {u"Tiny", 0, 1.0f, {0, 0}},
    };
    for (const auto& c : cases) {
        m_world.springs.clear();
        player.center = {c.distance, 0, 0};
        IEffect* spring = Create(c.name);
        Place(spring, {0, 0, 0});
        Advance(0.016f);
        ASSERT_EQ(m_world.springs.size(), 1u) << c.distance;
        EXPECT_FLOAT_EQ(m_world.springs[0].magnitude, c.magnitude) << c.distance;
        EXPECT_EQ(m_world.springs[0].direction.x, c.direction.x);
        EXPECT_EQ(m_world.springs[0].direction.y, c.direction.y);
    }
}

// The random direction draws a sign, then a size, for x and then for y;
// a sign draw of 1 (one in three) makes the component negative.
TEST_F(EfCliKindsTest, RandomSpringDirectionsDrawSignThenSize) {
    CEffectTestAgent player(1);
    m_world.controlled = &player;
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        m_world.springs.clear();
        RandomSeed(seed);
        Vec2 expected;
        expected.x = (RandomGetRange(0, 2) == 1 ? -1.0f : 1.0f) * RandomGetFloatRange(0.1f, 1.0f);
        expected.y = (RandomGetRange(0, 2) == 1 ? -1.0f : 1.0f) * RandomGetFloatRange(0.1f, 1.0f);
        // The spring passes on a direction of unit length, so the drawn one has to be normalised
        // before the two are compared.
        MathNormalizeSafe2D(&expected, 1e-6f);
        // The same seed again rewinds the generator, so the spring draws the numbers just used
        // above. An additional draw between here and the spring's own would shift them and break
        // the comparison.
        RandomSeed(seed);
        IEffect* spring = Create(u"Random");
        Place(spring, {0, 0, 0});
        Advance(0.016f);
        ASSERT_EQ(m_world.springs.size(), 1u);
        EXPECT_FLOAT_EQ(m_world.springs[0].direction.x, expected.x) << seed;
        EXPECT_FLOAT_EQ(m_world.springs[0].direction.y, expected.y) << seed;
    }
}

TEST(EfCliElapsedTest, StepsBecomeWholeMilliseconds) {
    // Steps are rounded to the nearest millisecond, so 16.4 gives 16 and 16.6 gives 17. A negative
    // step counts as 0, and a huge one is cut to 3600000 ms, one hour.
    const struct {
        float seconds;
        uint32_t ms;
    } cases[] = {{0.0f, 0}, {0.0164f, 16}, {0.0166f, 17}, {-1.0f, 0}, {1e9f, 3600000}};
    for (const auto& c : cases)
        EXPECT_EQ(EfCliElapsedMs(c.seconds), c.ms) << c.seconds;
    // NaN fails every ordered comparison, so a plain range check can let it through; it has to
    // come out as 0.
    EXPECT_EQ(EfCliElapsedMs(std::numeric_limits<float>::quiet_NaN()), 0u);
    EXPECT_EQ(EfCliTimeMs(Content::Time64{5, 0}), 5u);
    // With the second word set the time does not fit in 32 bits, and the result is the largest
    // value rather than a cut-off one.
    EXPECT_EQ(EfCliTimeMs(Content::Time64{5, 1}), UINT32_MAX);
}

}  // namespace

}  // namespace EffectClient
