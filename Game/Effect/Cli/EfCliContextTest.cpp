// The effect context: creation by type, the frame's walk and its sums, the
// ways effects go, the shared preloads of model files, the listeners, the
// server's effect events, the game-pad vibration and the effect agents.

#include "Engine/Gr/GrTrans.h"
#include "Game/Agent/AgContext.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Effect/Cli/EfCliAgentFactory.h"
#include "Game/Gameplay/Gameplay.h"
#include "Game/Effect/Cli/EfCliAudio.h"
#include "Game/Effect/Cli/EfCliCompound.h"
#include "Game/Effect/Cli/EfCliEmitter.h"
#include "Game/Effect/Cli/EfCliShake.h"
#include "Game/Effect/Cli/EfCliTestUtil.h"
#include "Services/Token/Token.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace EffectClient {

namespace {

// ModelA, ModelA2 and StreakA share model file 1 while FluxB has file 2; the preload tests see
// them as fx/a.mdl and fx/b.mdl. Changing a FileModel here breaks their counts. Pair, Sides and
// Spray name their children by definition name, so renaming ModelA, FluxB or StreakA means
// changing those references too. Quake carries GlobalShake, so its shakes count without being tied
// to the controlled character, and its sustain of 2 is what the frame test adds up.
const char* const s_contextTestDocs =
    "<EffectDef Name=\"Boom\" Type=\"Audio\"><Audio AudioToken=\"Boom\"/></EffectDef>"
    "<EffectDef Name=\"ModelA\" Type=\"Model\"><Model FileModel=\"1\"/></EffectDef>"
    "<EffectDef Name=\"ModelA2\" Type=\"Model\"><Model FileModel=\"1\"/></EffectDef>"
    "<EffectDef Name=\"FluxB\" Type=\"Flux\"><Flux FileModel=\"2\"/></EffectDef>"
    "<EffectDef Name=\"StreakA\" Type=\"Streak\"><Streak FileModel=\"1\"/></EffectDef>"
    "<EffectDef Name=\"Pair\" Type=\"Compound\"><Compound><Effect Name=\"ModelA\"/><Effect Name=\"FluxB\"/>"
    "</Compound></EffectDef>"
    "<EffectDef Name=\"Sides\" Type=\"Team\"><Team><EffectAlly Name=\"ModelA\"/><EffectEnemy Name=\"FluxB\"/>"
    "</Team></EffectDef>"
    "<EffectDef Name=\"Spray\" Type=\"Emitter\"><Emitter TimeEmit=\"1\" Effect=\"StreakA\"/></EffectDef>"
    "<EffectDef Name=\"Decal\" Type=\"Decal\"/>"
    "<EffectDef Name=\"Material\" Type=\"Material\"><Material Operation=\"Add\"/></EffectDef>"
    "<EffectDef Name=\"PostProc\" Type=\"PostProc\"/>"
    "<EffectDef Name=\"Quake\" Type=\"Shake\"><Shake Flags=\"GlobalShake\" Radius=\"100\" MagnitudeAttack=\"2\""
    " MagnitudeSustain=\"2\"/></EffectDef>"
    "<EffectDef Name=\"Kick\" Type=\"ShakeSpring\"><ShakeSpring Radius=\"100\"/></EffectDef>";

class EfCliContextTest : public CEffectTest {
protected:
    EfCliContextTest() : CEffectTest(s_contextTestDocs) {}
};

// A definition of a type the client does not know.
class CEffectTestUnknownDef final : public Content::TContentDef<Content::IEffectDef> {
public:
    // The header is zeroed because this definition is built by hand and not loaded from the
    // documents above.
    CEffectTestUnknownDef() { m_header = {}; }
    // A value for which neither the creation switch nor the preload switch has a case, so both end
    // in their assertion.
    uint32_t GetEffectType() const override { return Content::EFFECT_TYPES; }
    uint32_t GetFlags() const override { return 0; }
    // The typed blocks are null from here on: the type alone must be enough to turn the definition
    // down, before a block is read.
    const Content::IEffectAudio* GetEffectAudio() const override { return nullptr; }
    const Content::IEffectCompound* GetEffectCompound() const override { return nullptr; }
    const Content::IEffectDecal* GetEffectDecal() const override { return nullptr; }
    const Content::IEffectEmitter* GetEffectEmitter() const override { return nullptr; }
    const Content::IEffectFlux* GetEffectFlux() const override { return nullptr; }
    const Content::IEffectMaterial* GetEffectMaterial() const override { return nullptr; }
    const Content::IEffectModel* GetEffectModel() const override { return nullptr; }
    const Content::IEffectPostProc* GetEffectPostProc() const override { return nullptr; }
    const Content::IEffectShake* GetEffectShake() const override { return nullptr; }
    const Content::IEffectShakeSpring* GetEffectShakeSpring() const override { return nullptr; }
    const Content::IEffectStreak* GetEffectStreak() const override { return nullptr; }
    const Content::IEffectTeam* GetEffectTeam() const override { return nullptr; }
    int32_t GetNoiseLevel() const override { return 0; }
};

// The 13 bytes of an effect agent's creation block.
AgentBehavior EffectTestCreationBlock(uint32_t effectDefId, uint32_t durationMs, uint32_t hostAgentId,
                                      uint32_t byteCount = EFFECT_AGENT_CREATION_BYTES) {
    // Three bytes larger than the block, so the 14-byte case still reads inside the array. A
    // byteCount above 16 would not.
    uint8_t bytes[16] = {};
    // Writes the three 32-bit fields low byte first. A duration of 500 (0x1F4) becomes F4 01 00 00
    // at offsets 4 to 7. The host id starts at 9, not 8 or 12, because the block is packed around
    // one reserved byte.
    for (uint32_t i = 0; i < 4; ++i) {
        bytes[i] = uint8_t(effectDefId >> (8 * i));
        bytes[4 + i] = uint8_t(durationMs >> (8 * i));
        bytes[9 + i] = uint8_t(hostAgentId >> (8 * i));
    }
    // Nonzero so that a host id read one byte too early shows up: for host 40 it would come out as
    // 0x28AB instead of 0x28.
    bytes[8] = 0xAB;
    // The size is independent of the contents, so a caller can pass 12 or 14 and get a block whose
    // fields are good and whose length is the one thing wrong.
    return AgentBehavior(byteCount, bytes);
}

// Creates one effect for every definition type in the documents and checks the class behind the
// interface by dynamic_cast. A new type needs a definition above and a row in the table.
TEST_F(EfCliContextTest, EachTypeMakesItsKind) {
    using Kind = std::function<bool(IEffect*)>;
    // A dynamic_cast of null gives null, so a creation that failed also fails its kind check here.
    const Kind audio = [](IEffect* e) { return dynamic_cast<CEffectAudio*>(e) != nullptr; };
    const Kind compound = [](IEffect* e) { return dynamic_cast<CEffectCompound*>(e) != nullptr; };
    const Kind emitter = [](IEffect* e) { return dynamic_cast<CEffectEmitter*>(e) != nullptr; };
    const Kind shake = [](IEffect* e) { return dynamic_cast<CEffectShake*>(e) != nullptr; };
    const Kind spring = [](IEffect* e) { return dynamic_cast<CEffectShakeSpring*>(e) != nullptr; };
    // The kinds of their own files: none of the ones above.
    const Kind other = [&](IEffect* e) {
        // The test for null comes first: without it a failed creation would be none of the listed
        // kinds and would pass as "other".
        return e && !audio(e) && !compound(e) && !emitter(e) && !shake(e) && !spring(e);
    };
    // The rows hold references to the kinds, so the lambdas must be declared before the table and
    // outlive it. Sides expects the compound class: team effects share it.
    const struct {
        const char16_t* name;
        const Kind& kind;
    } cases[] = {
        {u"Boom", audio},     {u"Pair", compound},  {u"Decal", other},   {u"Spray", emitter},
        {u"FluxB", other},    {u"Material", other}, {u"ModelA", other},  {u"PostProc", other},
        {u"Quake", shake},    {u"Kick", spring},    {u"StreakA", other}, {u"Sides", compound},
    };
    for (const auto& c : cases) {
        IEffect* effect = Create(c.name);
        // The name is narrowed character by character for the failure message, which works because
        // the definition names are ASCII.
        EXPECT_TRUE(c.kind(effect)) << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name));
        // Must stop the test on null, since the next line calls through the pointer; the check
        // above reports and carries on.
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->GetEffectDef(), Def(c.name));
        // A new effect goes to the end of the list. This holds for Pair and Sides too: right after
        // creation no child stands behind its parent.
        EXPECT_EQ(Effects().back(), effect);
    }
}

TEST_F(EfCliContextTest, AnUnknownTypeOrNoDefinitionMakesNothing) {
    CEffectTestUnknownDef unknown;
    // The assertion text is the expression or switch variable as it is spelled in the context's
    // code, so renaming that variable there breaks the match.
    const struct {
        const Content::IEffectDef* def;
        const char* assertion;
    } cases[] = {
        {&unknown, "No valid case for switch variable 'effectType'"},
        {nullptr, "effectDef"},
    };
    for (const auto& c : cases) {
        // A new catcher per case, so that the assertion of the first case cannot satisfy the
        // second.
        CAssertCatcher asserts;
        EXPECT_EQ(m_context->CreateEffect(c.def, 0, false, false, nullptr), nullptr);
        EXPECT_TRUE(asserts.Saw(c.assertion)) << c.assertion;
        EXPECT_TRUE(Effects().empty());
    }
    CAssertCatcher asserts;
    // Preloading switches on the type separately from creation, which is why the asserted
    // expression differs. An unknown type must not ask for any file.
    m_context->PreloadEffect(&unknown);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'effectDef->GetEffectType()'"));
    EXPECT_TRUE(m_world.preloads.empty());
}

// Stopping leaves an effect for the frame to delete; immediately deletes
// it now; an effect created during the walk takes its first step there.
TEST_F(EfCliContextTest, EffectsGoWhenTheyFinishOrAreDestroyed) {
    IEffect* stopped = Create(u"Quake", EFFECT_DURATION_UNLIMITED, true);
    IEffect* deleted = Create(u"Quake", EFFECT_DURATION_UNLIMITED, true);
    IEffect* running = Create(u"Quake", EFFECT_DURATION_UNLIMITED, true);
    // The reference becomes null when its effect is deleted, which lets the test see the deletion
    // without touching the dead pointer.
    TEffectRef deletedRef(deleted);
    m_context->DestroyEffect(stopped, false);
    EXPECT_TRUE(stopped->IsStopped());
    EXPECT_TRUE(Holds(stopped));
    m_context->DestroyEffect(deleted, true);
    EXPECT_EQ(deletedRef.Get(), nullptr);
    // Deleting from the middle keeps the order of the others, and the stopped effect still holds
    // its place until the next frame.
    EXPECT_EQ(Effects(), (std::vector<IEffect*>{stopped, running}));
    // Released over 0 ms: its release is done in the next frame.
    Advance(0.0f);
    // A frame of zero seconds is enough to remove it. From here on the stopped pointer is dangling
    // and is not used again.
    EXPECT_EQ(Effects(), (std::vector<IEffect*>{running}));
    CAssertCatcher asserts;
    // Null is asserted and then ignored; the list must stay as it was.
    m_context->DestroyEffect(nullptr, true);
    EXPECT_TRUE(asserts.Saw("effectPtr"));
    EXPECT_EQ(Effects(), (std::vector<IEffect*>{running}));
}

TEST_F(EfCliContextTest, DestroyHostEffectsTakesOnlyThatHostsEffects) {
    CEffectTestHost first;
    CEffectTestHost second;
    IEffect* a = Create(u"Quake", EFFECT_DURATION_UNLIMITED);
    IEffect* b = Create(u"Quake", EFFECT_DURATION_UNLIMITED);
    IEffect* loose = Create(u"Quake", EFFECT_DURATION_UNLIMITED);
    // The third effect is left without a host, to show that a missing host does not match the one
    // being cleared.
    a->Attach(&first, nullptr, nullptr, 0, false, false);
    b->Attach(&second, nullptr, nullptr, 0, false, false);
    m_context->DestroyHostEffects(&first);
    // The first effect is deleted at once, without waiting for a frame, so its pointer is not used
    // after this.
    EXPECT_EQ(Effects(), (std::vector<IEffect*>{b, loose}));
    // Clears the attached and the loose effect alike, and does so while the second host, a local
    // of this test, still exists.
    m_context->DestroyAllEffects();
    EXPECT_TRUE(Effects().empty());
}

// Definitions naming one model file share one record: the file is asked
// for once, released with the last reference, and asked for again later.
TEST_F(EfCliContextTest, ModelFilesArePreloadedOncePerFile) {
    IEffect* model = Create(u"ModelA");
    IEffect* sameFile = Create(u"ModelA2");
    IEffect* streak = Create(u"StreakA");
    IEffect* flux = Create(u"FluxB");
    Create(u"Boom");
    // Five effects ask for two files: the three on file 1 share one request, and the audio effect
    // has no model file.
    EXPECT_EQ(m_world.preloads, (std::vector<std::u16string>{u"fx/a.mdl", u"fx/b.mdl"}));
    for (IEffect* effect : {model, sameFile})
        m_context->DestroyEffect(effect, true);
    EXPECT_TRUE(m_world.releases.empty());
    // A model effect takes a second reference that only DestroyAllEffects
    // gives back, so its file stays loaded for the next one.
    m_context->DestroyEffect(streak, true);
    // The streak's own reference is gone now, but the extra ones of the two model effects still
    // hold the file.
    EXPECT_TRUE(m_world.releases.empty());
    Create(u"ModelA");
    // The file was never released, so creating the model effect again must not request it a second
    // time.
    EXPECT_EQ(m_world.preloads, (std::vector<std::u16string>{u"fx/a.mdl", u"fx/b.mdl"}));
    m_context->DestroyEffect(flux, true);
    m_context->DestroyAllEffects();
    // The order matters: the flux effect takes no extra reference, so its file goes when the
    // effect is deleted, while file 1 has to wait for DestroyAllEffects.
    EXPECT_EQ(m_world.releases, (std::vector<std::u16string>{u"fx/b.mdl", u"fx/a.mdl"}));
}

// A compound's preload of its children stays until all effects go.
TEST_F(EfCliContextTest, ChildPreloadsStayUntilEveryEffectGoes) {
    Create(u"Pair");
    EXPECT_EQ(m_world.preloads, (std::vector<std::u16string>{u"fx/a.mdl", u"fx/b.mdl"}));
    // Asks for the first effect every time, because stepping on from the one just deleted would
    // use a dead pointer.
    while (IEffect* effect = m_context->GetNextEffect(nullptr))
        m_context->DestroyEffect(effect, true);
    // The list is empty at this point, yet both files are still held: deleting effects one by one
    // does not undo what the compound preloaded for its children.
    EXPECT_TRUE(m_world.releases.empty());
    m_context->DestroyAllEffects();
    // Sorted before comparing, so the test does not depend on the order in which the records are
    // dropped.
    std::sort(m_world.releases.begin(), m_world.releases.end());
    EXPECT_EQ(m_world.releases, (std::vector<std::u16string>{u"fx/a.mdl", u"fx/b.mdl"}));
}

TEST_F(EfCliContextTest, ListenersHearOfEffectsWithAHostAgentInOrder) {
    CEffectTestListener first;
    CEffectTestListener second;
    m_context->AddNotify(&first);
    m_context->AddNotify(&second);
    CEffectTestAgent host(7);
    // Created without a host agent, so it must not be announced; the count of one below belongs to
    // the hosted effect.
    Create(u"Quake");
    IEffect* hosted = Create(u"Quake", 0, false, &host);
    for (const CEffectTestListener* listener : {&first, &second}) {
        ASSERT_EQ(listener->created.size(), 1u);
        // The cast makes the pair's second type IAgent*, the same as the recorded one.
        EXPECT_EQ(listener->created[0], std::make_pair(hosted, static_cast<IAgent*>(&host)));
    }
    {
        CAssertCatcher asserts;
        // Subscribing twice is asserted and must leave a single entry. The end of the test relies
        // on this: one RemoveNotify has to be enough to silence the listener.
        m_context->AddNotify(&first);
        EXPECT_TRUE(asserts.Saw("!iterator.IsValid()"));
    }
    m_context->RemoveNotify(&first);
    m_context->RemoveNotify(&second);
    CAssertCatcher asserts;
    // Removing a listener that is no longer subscribed is asserted as well.
    m_context->RemoveNotify(&second);
    EXPECT_TRUE(asserts.Saw("iterator.IsValid()"));
    Create(u"Quake", 0, false, &host);
    // Still the one effect from before: a second entry left by the double subscription would have
    // made it two.
    EXPECT_EQ(first.created.size(), 1u);
}

TEST_F(EfCliContextTest, EffectEventsReachListenersOnlyWithATarget) {
    CEffectTestListener listener;
    m_context->AddNotify(&listener);
    CEffectTestAgent source(3);
    CEffectTestAgent target(4);
    m_world.agents = {{3, &source}, {4, &target}};
    m_world.defs = {{65, Def(u"Boom")}};
    // An unknown source (9) or an unknown definition (66) reaches the listener as null, so
    // listeners must cope with both. An unknown target or target 0 drops the event.
    const struct {
        uint32_t sourceId;
        uint32_t targetId;
        uint32_t defId;
        bool heard;
        IAgent* source;
        const Content::IEffectDef* def;
    } cases[] = {
        {3, 4, 65, true, &source, Def(u"Boom")},
        {9, 4, 65, true, nullptr, Def(u"Boom")},
        {3, 4, 66, true, &source, nullptr},
        {3, 9, 65, false, nullptr, nullptr},
        {3, 0, 65, false, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        listener.events.clear();
        // The placement is sent as a byte and arrives as 32 bits; 0xFE has its top bit set, so a
        // sign extension on the way would show.
        m_context->RelayEffectEvent(c.sourceId, c.targetId, c.defId, 1500, 0xFE, 11, 12);
        // Stops the test on a wrong count, since the first event is read below.
        ASSERT_EQ(listener.events.size(), c.heard ? 1u : 0u) << c.sourceId << " " << c.targetId;
        if (!c.heard)
            continue;
        const CEffectTestListener::Event& e = listener.events[0];
        EXPECT_EQ(e.source, c.source);
        EXPECT_EQ(e.target, &target);
        EXPECT_EQ(e.effectDef, c.def);
        EXPECT_EQ(e.durationMs, 1500u);
        EXPECT_EQ(e.placement, 0xFEu);
        EXPECT_EQ(e.valueA, 11u);
        EXPECT_EQ(e.valueB, 12u);
    }
    // The listener is a local and the context belongs to the fixture, which outlives it, so it
    // must unsubscribe before the test returns.
    m_context->RemoveNotify(&listener);
}

// Every frame: the shake sum goes to the camera while there is one, and
// the effects' post-processing is enabled.
TEST_F(EfCliContextTest, TheFrameHandsOnTheShakeSum) {
    CEffectTestAgent player(1);
    m_world.controlled = &player;
    // Two shakes, so that a sum can be told from a single value. UpdateTransform places the effect
    // from the current world transform, which is why identity is loaded first; it puts both at the
    // origin.
    for (int i = 0; i < 2; ++i) {
        IEffect* shake = Create(u"Quake", EFFECT_DURATION_UNLIMITED);
        GrTransLoadIdentity(GR_TRANSFORM_WORLD);
        shake->UpdateTransform();
    }
    const struct {
        bool camera;
        size_t shakes;
    } cases[] = {{true, 1}, {false, 0}};
    for (const auto& c : cases) {
        m_world.shakes.clear();
        m_world.postProcBits.clear();
        m_world.cameraAvailable = c.camera;
        // Far past the envelope: each shake holds its sustain magnitude.
        Advance(1.0f);
        ASSERT_EQ(m_world.shakes.size(), c.shakes);
        if (c.shakes) {
            // Two shakes at a sustain of 2 make 4, passed to the camera in one call instead of one
            // per shake.
            EXPECT_FLOAT_EQ(m_world.shakes[0], 4.0f);
        }
        // Sent once per frame, and not dependent on the camera.
        EXPECT_EQ(m_world.postProcBits, (std::vector<uint32_t>{0x4000}));
        // Also 4 in the second frame, not 8: the sum starts again every frame. It is gathered even
        // when there is no camera to receive it.
        EXPECT_FLOAT_EQ(m_context->GetShakeSum(), 4.0f);
    }
}

TEST_F(EfCliContextTest, MaterialIntensityIsClamped) {
    EXPECT_EQ(m_context->GetMaterialIntensity(), 1.0f);
    // The cases run on the same context, so each must overwrite the value before it. The results
    // are exact in binary, which permits an exact comparison.
    const struct {
        float set;
        float got;
    } cases[] = {{0.25f, 0.25f}, {-1.0f, 0.0f}, {2.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        m_context->SetMaterialIntensity(c.set);
        EXPECT_EQ(m_context->GetMaterialIntensity(), c.got) << c.set;
    }
}

// Vibration only with both preferences; it starts at once, glides back
// over the frames, and a rest of 0 is not sent again.
TEST_F(EfCliContextTest, RumbleNeedsBothPreferencesAndGlidesBack) {
    // With the preferences off the request is dropped, not kept for later: the next frame sends
    // nothing.
    m_context->StartRumble(0.8f, 0.5f);
    Advance(0.1f);
    EXPECT_TRUE(m_world.rumbles.empty());
    m_world.rumbleEnabled = true;
    m_context->StartRumble(0.8f, 0.5f);
    // Sent from within StartRumble, before any frame has passed.
    ASSERT_EQ(m_world.rumbles, (std::vector<float>{0.8f}));
    Advance(0.1f);
    ASSERT_EQ(m_world.rumbles.size(), 2u);
    // After 0.1 s of a 0.5 s smoothing the level lies strictly between 0 and 0.8. The exact curve
    // is left open.
    EXPECT_LT(m_world.rumbles[1], 0.8f);
    EXPECT_GT(m_world.rumbles[1], 0.0f);
    m_context->StartRumble(0.0f, 0.5f);
    // Discards whatever the call itself sent, so that the check below concerns the frame alone.
    m_world.rumbles.clear();
    Advance(0.1f);
    EXPECT_TRUE(m_world.rumbles.empty());
}

// An effect agent: the block names the definition, the duration and the
// host; the host's listeners hear of the effect twice (with the host, then
// with the effect agent). The agent's moves place the effect, and its
// removal stops it; the effect goes in the next frame.
TEST_F(EfCliContextTest, AnEffectAgentBindsItsEffect) {
    CEffectTestListener listener;
    m_context->AddNotify(&listener);
    CEffectTestAgent host(40);
    m_world.agents = {{40, &host}};
    m_world.defs = {{9, Def(u"Quake")}};
    IAgentFactoryNotify* factory = m_world.factories[AGENT_TYPE_EFFECT];
    ASSERT_NE(factory, nullptr);
    const struct {
        uint32_t hostId;
        size_t heard;
    } cases[] = {{40, 2}, {0, 0}, {41, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hostId);
        listener.created.clear();
        CEffectTestAgent agent(100);
        agent.position = {1, 2, 3};
        IAgentNotify* client = factory->Create(&agent, EffectTestCreationBlock(9, EFFECT_DURATION_UNLIMITED, c.hostId));
        ASSERT_NE(client, nullptr);
        // Exactly one effect also proves that the previous case left none behind.
        ASSERT_EQ(Effects().size(), 1u);
        auto* shake = dynamic_cast<CEffectShake*>(Effects()[0]);
        ASSERT_NE(shake, nullptr);
        EXPECT_EQ(static_cast<CEffect*>(shake)->GetAgent(), &agent);
        EXPECT_TRUE(static_cast<CEffect*>(shake)->IsUnlimited());
        ASSERT_EQ(listener.created.size(), c.heard);
        if (c.heard) {
            EXPECT_EQ(listener.created[0], std::make_pair(static_cast<IEffect*>(shake), static_cast<IAgent*>(&host)));
            EXPECT_EQ(listener.created[1], std::make_pair(static_cast<IEffect*>(shake), static_cast<IAgent*>(&agent)));
        }
        // The effect takes its first position from the agent here, not in the factory's Create.
        client->OnCreated();
        EXPECT_EQ(shake->GetOrigin(), (Vec3{1, 2, 3}));
        agent.position = {4, 5, 6};
        // The arguments are empty on purpose: the effect reads the position from the agent and not
        // from the command.
        static_cast<IAgentKeyframedNotify*>(client)->OnSetRotation({}, 0, AgentBehavior());
        EXPECT_EQ(shake->GetOrigin(), (Vec3{4, 5, 6}));
        // Between the agent's commands the frame follows it.
        agent.position = {7, 8, 9};
        Advance(0.0f);
        EXPECT_EQ(shake->GetOrigin(), (Vec3{7, 8, 9}));
        // Stopped from outside, a bound effect stays until its agent goes.
        m_context->DestroyEffect(shake, false);
        Advance(1.0f);
        EXPECT_EQ(Effects().size(), 1u);
        // Unbinding clears the effect's link to its agent, and that is what lets the following
        // frame delete it.
        client->OnUnbound();
        EXPECT_EQ(static_cast<CEffect*>(shake)->GetAgent(), nullptr);
        Advance(1.0f);
        EXPECT_TRUE(Effects().empty());
    }
    m_context->RemoveNotify(&listener);
}

// The context may delete an effect whose agent lives on (a change of map):
// the agent's later calls reach nothing.
TEST_F(EfCliContextTest, AnEffectDeletedBeforeItsAgentLeavesTheAgentSafe) {
    m_world.defs = {{9, Def(u"Quake")}};
    CEffectTestAgent agent(100);
    IAgentNotify* client =
        m_world.factories[AGENT_TYPE_EFFECT]->Create(&agent, EffectTestCreationBlock(9, 500, 0));
    ASSERT_NE(client, nullptr);
    CAssertCatcher asserts;
    // Deletes the effect while the agent's client object lives on, so that object must not keep a
    // bare pointer to it.
    m_context->DestroyAllEffects();
    EXPECT_TRUE(Effects().empty());
    client->OnCreated();
    client->OnUnbound();
    // The late calls are a normal order of events, so they must be quiet as well as harmless.
    EXPECT_EQ(asserts.Count(), 0u);
}

// The server's bad agent or block is reported and dropped.
TEST_F(EfCliContextTest, ABadAgentOrBlockMakesNoEffect) {
    m_world.defs = {{9, Def(u"Quake")}};
    IAgentFactoryNotify* factory = m_world.factories[AGENT_TYPE_EFFECT];
    CEffectTestAgent character(1, AGENT_CATEGORY_CHAR);
    CEffectTestAgent keyframed(2);
    // Each row breaks one condition and leaves the others good, so the message names the check
    // that failed. Sizes 12 and 14 lie on either side of the required 13, and definition 8 is not
    // among the world's definitions.
    const struct {
        IAgent* agent;
        AgentBehavior block;
        const char16_t* error;
    } cases[] = {
        {&character, EffectTestCreationBlock(9, 0, 0),
         u"Effect agent 1: dropped: agent->GetCategory() == AGENT_CATEGORY_KEYFRAMED"},
        {&keyframed, EffectTestCreationBlock(9, 0, 0, 12), u"Effect agent 2: dropped: m_dataBytes == sizeof(T) (12 bytes)"},
        {&keyframed, EffectTestCreationBlock(9, 0, 0, 14), u"Effect agent 2: dropped: m_dataBytes == sizeof(T) (14 bytes)"},
        {&keyframed, EffectTestCreationBlock(8, 0, 0), u"Effect agent 2: dropped: no effect definition 8"},
    };
    for (const auto& c : cases) {
        CAssertCatcher asserts;
        CLogCatcher log;
        EXPECT_EQ(factory->Create(c.agent, c.block), nullptr);
        // Exactly one error per bad block, and it names the agent's id.
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{c.error});
        // Bad data from the server is logged and not asserted.
        EXPECT_EQ(asserts.Count(), 0u);
        EXPECT_TRUE(Effects().empty());
    }
}

TEST(EfCliCreationDataTest, TheBlockIsReadLittleEndianAndOnlyAtItsSize) {
    // The bytes of both ids differ from one another, so a swapped order or a shifted offset
    // changes the result: 01 02 03 04 must read as 0x04030201, and the host id must start after
    // the 0x77.
    const uint8_t bytes[13] = {0x01, 0x02, 0x03, 0x04, 0xFF, 0xFF, 0xFF, 0xFF, 0x77, 0x10, 0x20, 0x30, 0x40};
    EffectAgentCreationData data = {};
    ASSERT_TRUE(EfCliReadCreationData(bytes, 13, &data));
    EXPECT_EQ(data.effectDefId, 0x04030201u);
    EXPECT_EQ(data.durationMs, EFFECT_DURATION_UNLIMITED);
    EXPECT_EQ(data.reserved, 0x77u);
    EXPECT_EQ(data.hostAgentId, 0x40302010u);
    for (uint32_t size : {0u, 8u, 12u, 14u}) {
        // Filled with known values to show that a refused block leaves the record alone.
        EffectAgentCreationData untouched = {1, 2, 3, 4};
        EXPECT_FALSE(EfCliReadCreationData(bytes, size, &untouched)) << size;
        EXPECT_EQ(untouched.effectDefId, 1u);
    }
    // A null pointer is refused even when the size is right.
    EXPECT_FALSE(EfCliReadCreationData(nullptr, 13, &data));
}

// The real thread context registers the factory of effect agents with the
// agent layer, and takes it back when it goes.
TEST(EfCliContextSlotTest, TheContextServesEffectAgentsOfItsThread) {
    PropContext* context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
    // The current context is kept so that it can be put back: the slot lookup goes through
    // whichever context is set on the thread.
    PropContext* previous = PropContextGet();
    PropContextSet(context);
    ASSERT_NE(EfCliContextGet(), nullptr);
    EXPECT_NE(dynamic_cast<CEffectAgentFactory*>(AgentGetFactory(AGENT_TYPE_EFFECT)), nullptr);
    // Restored before the destruction, so the thread is not left with a destroyed context as its
    // current one.
    PropContextSet(previous);
    PropContextDestroy(context);
}

// The process's gameplay contexts drive the thread's effect context: its
// frame, and every effect gone at a change of map.
TEST_F(EfCliContextTest, TheGameplayContextsDriveTheEffects) {
    Create(u"Quake", EFFECT_DURATION_UNLIMITED);
    GameplayContextsGet()->EffectInit();
    GameplayContextsGet()->EffectAdvance(0.016f);
    // The fixture's world received the frame's post-process bits, which proves that the gameplay
    // call reached this context and no other.
    EXPECT_EQ(m_world.postProcBits, (std::vector<uint32_t>{0x4000}));
    EXPECT_EQ(Effects().size(), 1u);
    GameplayContextsGet()->EffectResetMap();
    // The shake was unlimited, so the map reset deleted it; it did not run out.
    EXPECT_TRUE(Effects().empty());
    GameplayContextsGet()->EffectStop();
    // Stopping gives the render targets back, so the context has no atlas any more.
    EXPECT_EQ(m_context->GetRenderTargetAtlas(), nullptr);
}

}  // namespace

}  // namespace EffectClient
