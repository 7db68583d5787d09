// The visual gadget as an effect host, against the recording effect client
// over a small content pool: placement of every kind, the hit reaction by
// damage type and source, the skill's hit entries, the hit parameters, and
// the effects the server relays between agents.

#include "Game/AgentView/AvGadget.h"

#include "Engine/Model/ModelPlaybackTestFiles.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Game/Agent/AgTimerTestUtil.h"
#include "Game/AgentView/AvGadgetTestUtil.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentParserFixture.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using AgentView::CAvGadget;
using ContentFixture::CDocuments;
using ContentFixture::FixtureDoc;

// The index FixtureFind takes for effect definitions; it must stay paired with IEffectDef in
// Effect(), as the next one must with ISkillDef in Strike().
constexpr uint32_t kAvGadgetTestContentEffect = 65;
constexpr uint32_t kAvGadgetTestContentSkill = 30;
// Where the gadget's agent stands. The placement tests expect rays to start here, and the relayed
// effect to land here.
constexpr Vec3 kAvGadgetFxAt = {10.0f, 20.0f, -30.0f};
// The gadget faces -y.
constexpr Vec3 kAvGadgetFxForward = {0.0f, -1.0f, 0.0f};

// The index is the damage type: entry 2 is what a hit of damage type 2 must show. The text up to
// the last dot has to match the document name added in SetUpTestSuite, or Effect() will not find
// the definition.
const char16_t* const s_hitNames[] = {
    u"Kx2.Common.Effect.Common Prop Choking HitT", u"Kx2.Common.Effect.Common Prop Physical HitT",
    u"Kx2.Common.Effect.Common Prop Fire HitT",    u"Kx2.Common.Effect.Common Prop Ice HitT",
    u"Kx2.Common.Effect.Common Prop Lightning HitT",
};

// The translation is the fourth column, so the first index picks the axis.
Vec3 AvGadgetFxPosition(const Transform& t) {
    return {t.m[0][3], t.m[1][3], t.m[2][3]};
}
// A placement's forward is its negated second axis, its up the negated
// third.
Vec3 AvGadgetFxForward(const Transform& t) {
    // With an unrotated matrix m[1][1] is 1, which gives (0, -1, 0), the same direction as
    // kAvGadgetFxForward.
    return {-t.m[0][1], -t.m[1][1], -t.m[2][1]};
}
Vec3 AvGadgetFxUp(const Transform& t) {
    return {-t.m[0][2], -t.m[1][2], -t.m[2][2]};
}
// Compares with a tolerance, since the vectors come out of normalising and matrix building. The
// checks are non-fatal, so one failure still reports the other axes.
void AvGadgetFxExpectNear(const Vec3& got, const Vec3& expected, const char* what) {
    EXPECT_NEAR(got.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, expected.z, 1e-4f) << what;
}

// The fixture builds one visual gadget over fake agents and a recording world. The parsed content
// is shared by the suite, while the world, agents and visual are new for each test, so a test may
// change them freely. Tests act through Hit, Placed or the visual itself and then read what
// m_world recorded.
class AvGadgetEffectsTest : public NModel::CModelTest {
protected:
    static void SetUpTestSuite() {
        std::string effects;
        for (const char16_t* name : s_hitNames) {
            const std::u16string wide(name);
            // Takes the part after the last dot, such as "Common Prop Fire HitT", since the
            // document supplies the rest of the name. Narrowing each char16_t to char loses
            // nothing because the names are plain ASCII.
            const std::string shortName(wide.begin() + wide.rfind(u'.') + 1, wide.end());
            effects += "<EffectDef Name=\"" + shortName + "\" Type=\"Audio\"/>";
        }
        effects += "<EffectDef Name=\"Strike Facing\" Type=\"Audio\"/><EffectDef Name=\"Strike Bounds\" Type=\"Audio\"/>"
                   "<EffectDef Name=\"Relayed\" Type=\"Audio\"/>";
        s_documents = new CDocuments;
        s_documents->Add(u"Kx2.Common.Effect", FixtureDoc("Kx2.Common.Effect", effects));
        // Strike has two entries of type Hit and none for critical hits. They differ in Orient,
        // and the Facing one also names a source bone, so one hit can show both ways of handling
        // an entry.
        s_documents->Add(u"Kx2.Test.Skill",
                         FixtureDoc("Kx2.Test.Skill",
                                    "<SkillDef Name=\"Strike\" Type=\"Ability\" DataId=\"7\">"
                                    "<Effect Name=\"Kx2.Common.Effect.Strike Facing\" Type=\"Hit\" Orient=\"Facing\""
                                    " ObstacleAttach=\"Source\" ObstacleBone=\"Hips\"/>"
                                    "<Effect Name=\"Kx2.Common.Effect.Strike Bounds\" Type=\"Hit\" Orient=\"Bounds\"/>"
                                    "</SkillDef>"));
        // release() hands the pool to a raw static pointer, so TearDownTestSuite has to delete it.
        s_pool = ContentFixture::FixtureParseSchema(*s_documents).release();
    }
    // Deletes in the reverse order of creation, the pool before the documents it was parsed from.
    static void TearDownTestSuite() {
        delete s_pool;
        delete s_documents;
        s_pool = nullptr;
        s_documents = nullptr;
    }
    // The order matters: the base fixture comes first, then the world's definitions, model file
    // and model maker, and only then the gadget that draws on them. A failed parse ends the setup
    // here, before Effect() would dereference a null pool.
    void SetUp() override {
        NModel::CModelTest::SetUp();
        ASSERT_NE(s_pool, nullptr);
        for (const char16_t* name : s_hitNames)
            m_world.effects.defs[name] = Effect(name);
        m_world.modelFile = Put(u"Models/AvGadgetFx.modl",
                                ModelPlaybackTestFiles::RigText() + ModelPlaybackTestFiles::Clip("Idle", "1"));
        m_world.makeModel = [](const char16_t* file) -> IModel* { return NModel::ModelTestCreate(file); };
        m_agent.forward = kAvGadgetFxForward;
        // The cast is unchecked. It relies on the breakable type being made as a CAvGadget.
        m_visual.reset(static_cast<CAvGadget*>(AgentView::AvGadgetCreate(&m_gadget)));
        // The model file is moved along before the visual's first Advance, so the tests start with
        // a gadget that has its model.
        NModel::ModelTestAdvanceFiles();
        m_visual->Advance(0.0f, {});
        // Drops whatever creation and the first Advance may have made, so that the counts in a
        // test cover its own effects.
        m_world.effects.made.clear();
    }
    // The visual goes before the base fixture's teardown, while the model support it uses is still
    // up.
    void TearDown() override {
        m_visual.reset();
        NModel::CModelTest::TearDown();
    }
    // Needs a parsed pool. SetUp uses it as well, to fill the world's table by name.
    static const Content::IEffectDef* Effect(const char16_t* name) {
        return ContentFixture::FixtureFind<Content::IEffectDef>(*s_pool, kAvGadgetTestContentEffect, name);
    }
    static const Content::ISkillDef* Strike() {
        return ContentFixture::FixtureFind<Content::ISkillDef>(*s_pool, kAvGadgetTestContentSkill,
                                                                u"Kx2.Test.Skill.Strike");
    }
    // Fixes the amount at 10 and the last argument at 0, and leaves the source, damage type, flags
    // and skill to the test. Without a skill, the damage type's own effect is what is left to
    // play.
    void Hit(IAgent* source, uint32_t damageType, uint32_t hitFlags, const Content::ISkillDef* skill = nullptr) {
        m_visual->OnGadgetHit(&m_gadget, 10.0f, skill, source, damageType, hitFlags, 0);
    }
    // p is the point aimed at and q the point given for the effect itself. The cast holds because
    // the effects passed in come from the recording client. The same effect is returned so its
    // transform can be read.
    CAvGadgetTestEffect* Placed(EffectClient::IEffect* effect, uint32_t kind, const Vec3& p, const Vec3& q) {
        m_visual->PlaceEffect(effect, kind, p, q);
        return static_cast<CAvGadgetTestEffect*>(effect);
    }

    static CDocuments* s_documents;
    static Content::CPool* s_pool;
    // Members are destroyed from the last to the first, so the visual goes before the gadget, the
    // gadget before the agents it points to, and the timers last. Keep m_visual at the end.
    CAgTestTimerHeap m_timers;
    CAvGadgetTestWorld m_world;
    CAvGadgetTestAgent m_agent{31, kAvGadgetFxAt};
    // A character, so it can serve as the controlled one. Its position at the origin differs from
    // the gadget's.
    CAvGadgetTestAgent m_source{32, {0.0f, 0.0f, 0.0f}, AGENT_TYPE_CHAR};
    CAvGadgetTestGadget m_gadget{&m_agent, GadgetClient::GADGET_TYPE_BREAKABLE};
    std::unique_ptr<CAvGadget> m_visual;
};

CDocuments* AvGadgetEffectsTest::s_documents = nullptr;
Content::CPool* AvGadgetEffectsTest::s_pool = nullptr;

}  // namespace

// Each placement kind: where the effect stands, where it faces, and the
// ray it cast (none for kinds that cast none).
TEST_F(AvGadgetEffectsTest, EffectsArePlacedByTheirKind) {
    // The far point lies 100 units from the gadget along +x, and hitPoint lies on the same line,
    // 40 units out. q is off that line, so a result shows which of the points was used.
    const Vec3 far = {110.0f, 20.0f, -30.0f};
    const Vec3 q = {12.0f, 22.0f, -30.0f};
    const Vec3 hitPoint = {50.0f, 20.0f, -30.0f};
    const Vec3 wall = {-1.0f, 0.0f, 0.0f};
    const Vec3 camera = {0.0f, -500.0f, -100.0f};
    // One row gives the input and the expected outcome. at and facing count only when placed is
    // true, and rayTo only when ray is true.
    struct Case {
        const char* what;
        uint32_t kind;
        Vec3 p;
        bool rayHits;
        bool hasCamera;
        bool placed;
        Vec3 at;
        Vec3 facing;
        bool ray;
        Vec3 rayTo;
    };
    // The ground ray runs along z alone, so its end shares x and y with the gadget.
    const Vec3 ground = kAvGadgetFxAt + Vec3{0.0f, 0.0f, AgentView::AVGADGET_GROUND_RAY};
    // For kind 5 the facing runs from the gadget to p: (110, 20, -30) minus (10, 20, -30) is (100,
    // 0, 0), normalised to (1, 0, 0). With p zero or on the gadget there is no such direction, and
    // the gadget's own forward is expected. For kind 2 with p equal to q, the ray goes to the
    // camera, or to the origin when there is none.
    const Case cases[] = {
        {"toward a far point, hit", 2, far, true, false, true, hitPoint, wall, true, far},
        {"toward a far point, no hit", 2, far, false, false, true, q, kAvGadgetFxForward, true, far},
        {"points close: at the camera", 2, q, false, true, true, q, kAvGadgetFxForward, true, camera},
        {"points close, no camera", 2, q, false, false, true, q, kAvGadgetFxForward, true, {0.0f, 0.0f, 0.0f}},
        {"at the point", 3, far, true, false, true, q, kAvGadgetFxForward, false, {}},
        {"kind 4", 4, far, true, false, false, {}, {}, false, {}},
        {"from the gadget", 5, far, false, false, true, q, {1.0f, 0.0f, 0.0f}, false, {}},
        {"from the gadget, no point", 5, {0.0f, 0.0f, 0.0f}, false, false, true, q, kAvGadgetFxForward, false, {}},
        {"from the gadget, on it", 5, kAvGadgetFxAt, false, false, true, q, kAvGadgetFxForward, false, {}},
        {"ground, none below", 6, far, false, false, true, q, kAvGadgetFxForward, true, ground},
        {"unknown kind", 9, far, true, false, false, {}, {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The world is shared by the rows, so each one sets the ray and camera answers again and
        // clears the recorded rays.
        m_world.rayHits = c.rayHits;
        m_world.rayHit = hitPoint;
        m_world.rayNormal = wall;
        m_world.hasCamera = c.hasCamera;
        m_world.camera = camera;
        m_world.rays.clear();
        EffectClient::IEffect* effect = m_world.effects.CreateEffect({Effect(s_hitNames[0]), 0, false, nullptr}, false);
        CAvGadgetTestEffect* placed = Placed(effect, c.kind, c.p, q);
        EXPECT_EQ(placed->placed, c.placed);
        // Fatal on purpose: the checks below index rays[0], which must exist.
        ASSERT_EQ(m_world.rays.size(), c.ray ? 1u : 0u);
        if (c.ray) {
            AvGadgetFxExpectNear(m_world.rays[0].first, kAvGadgetFxAt, "ray from the gadget");
            AvGadgetFxExpectNear(m_world.rays[0].second, c.rayTo, "ray's end");
            EXPECT_EQ(m_world.rayMask, AgentView::AVGADGET_RAY_MASK);
        }
        // Kinds that place nothing leave no transform worth comparing.
        if (c.placed) {
            AvGadgetFxExpectNear(AvGadgetFxPosition(placed->transform), c.at, "position");
            AvGadgetFxExpectNear(AvGadgetFxForward(placed->transform), c.facing, "forward");
        }
    }
}

// On ground within reach the effect keeps the point given and stands up
// along the ground's normal.
TEST_F(AvGadgetEffectsTest, AGroundEffectTiltsToTheGroundsNormal) {
    const Vec3 q = {12.0f, 22.0f, -30.0f};
    // Normalised to about (0.287, 0, -0.958), because the up axis read back from the placement is
    // a unit vector.
    const Vec3 slope = MathNormalizeCopy(Vec3{0.3f, 0.0f, -1.0f}, 0.0f);
    m_world.rayHits = true;
    // The ground is hit at z 0 while q has z -30. An effect moved to the hit would therefore fail
    // the position check.
    m_world.rayHit = {10.0f, 20.0f, 0.0f};
    m_world.rayNormal = slope;
    EffectClient::IEffect* effect = m_world.effects.CreateEffect({Effect(s_hitNames[0]), 0, false, nullptr}, false);
    CAvGadgetTestEffect* placed = Placed(effect, AgentView::AVGADGET_PLACE_ON_GROUND, {}, q);
    ASSERT_TRUE(placed->placed);
    AvGadgetFxExpectNear(AvGadgetFxPosition(placed->transform), q, "the given point");
    AvGadgetFxExpectNear(AvGadgetFxUp(placed->transform), slope, "up along the normal");
}

// The controlled character's hits show the damage type's effect (the
// physical one for falling and the siege types), at the gadget, started on
// it with both flags; other sources' hits show none.
TEST_F(AvGadgetEffectsTest, TheDamageTypesHitEffectPlaysForTheControlledCharactersHits) {
    // Types 0 to 4 map to their own entry, and 5 to 8 share entry 1.
    const struct {
        uint32_t damageType;
        const char16_t* effect;
    } cases[] = {
        {0, s_hitNames[0]}, {1, s_hitNames[1]}, {2, s_hitNames[2]}, {3, s_hitNames[3]}, {4, s_hitNames[4]},
        {5, s_hitNames[1]}, {6, s_hitNames[1]}, {7, s_hitNames[1]}, {8, s_hitNames[1]},
    };
    // The source is the controlled character throughout the loop, which is what lets the damage
    // type's effect show.
    m_world.controlled = &m_source;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damageType);
        m_world.effects.made.clear();
        Hit(&m_source, c.damageType, 0);
        ASSERT_EQ(m_world.effects.made.size(), 1u);
        // Borrowed from the world's list; the pointer must not be used after the next clear().
        CAvGadgetTestEffect* effect = m_world.effects.made[0].get();
        EXPECT_EQ(effect->start.def, Effect(c.effect));
        EXPECT_EQ(effect->host, m_visual.get());
        EXPECT_EQ(effect->targetModel, m_visual->GetGadgetModel());
        EXPECT_TRUE(effect->flagA && effect->flagB);
        EXPECT_TRUE(effect->placed);
    }
    m_world.effects.made.clear();
    // Damage type 2 has just produced an effect from this same source, so the empty list that
    // follows can only come from the changed controlled character.
    m_world.controlled = nullptr;
    Hit(&m_source, 2, 0);
    EXPECT_TRUE(m_world.effects.made.empty()) << "another source's hit";
}

// A normal hit plays the skill's hit entries for every source: each placed,
// the one toward its target not started; a critical hit plays the critical
// entries (the skill has none). The parameters follow the hit's flags.
TEST_F(AvGadgetEffectsTest, ASkillsHitEntriesPlayAndTheParametersFollowTheHit) {
    // Without this check a skill that failed to parse would pass a null into Hit, and the failures
    // would point at the wrong place.
    ASSERT_NE(Strike(), nullptr);
    // 0x02 has bit 1 set but not bits 0 and 4. The parameters below must therefore read 1 for
    // FLAG1 and 0 for CRITICAL and FLAG4.
    Hit(&m_source, 1, 0x02, Strike());
    const auto facing = m_world.effects.Of(Effect(u"Kx2.Common.Effect.Strike Facing"));
    const auto bounds = m_world.effects.Of(Effect(u"Kx2.Common.Effect.Strike Bounds"));
    ASSERT_EQ(facing.size(), 1u);
    ASSERT_EQ(bounds.size(), 1u);
    EXPECT_EQ(facing[0]->host, m_visual.get());
    EXPECT_FALSE(facing[0]->flagA) << "facing entries do not loop";
    EXPECT_TRUE(facing[0]->flagB);
    // The token comes from the entry's ObstacleBone attribute.
    EXPECT_EQ(facing[0]->attachToken, Token64FromStr("Hips"));
    EXPECT_TRUE(facing[0]->placed);
    EXPECT_TRUE(bounds[0]->placed);
    EXPECT_EQ(bounds[0]->host, nullptr) << "placed, not started";

    // Fetched once and read again after the second hit, so the visual must update the same object
    // and not replace it.
    const AgentView::CAvGadgetParams* params = m_visual->GetParams();
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->GetFloat(AgentView::AVGADGET_PARAM_HIT_CRITICAL), 0.0f);
    EXPECT_EQ(params->GetFloat(AgentView::AVGADGET_PARAM_HIT_FLAG1), 1.0f);
    EXPECT_EQ(params->GetFloat(AgentView::AVGADGET_PARAM_HIT_FLAG4), 0.0f);
    // Just the presence is checked; the value is left open.
    EXPECT_TRUE(params->HasFloat(AgentView::AVGADGET_PARAM_HIT_END));

    m_world.effects.made.clear();
    // 0x11 sets bits 0 and 4, so each of the three parameters flips from the first hit.
    Hit(&m_source, 1, 0x11, Strike());
    EXPECT_TRUE(m_world.effects.made.empty());
    EXPECT_EQ(params->GetFloat(AgentView::AVGADGET_PARAM_HIT_CRITICAL), 1.0f);
    EXPECT_EQ(params->GetFloat(AgentView::AVGADGET_PARAM_HIT_FLAG1), 0.0f);
    EXPECT_EQ(params->GetFloat(AgentView::AVGADGET_PARAM_HIT_FLAG4), 1.0f);
}

// A damage type past the table is reported and plays nothing; a gadget
// without a model plays and writes nothing.
TEST_F(AvGadgetEffectsTest, AnUnknownDamageTypeOrAMissingModelPlaysNothing) {
    // With the source controlled, a valid damage type would play its effect, so an empty list
    // shows that the type was refused.
    m_world.controlled = &m_source;
    {
        // The block limits the catcher to this one hit, so asserts in the rest of the test are not
        // collected here.
        CAssertCatcher asserts;
        // AVGADGET_DAMAGE_TYPES is the first value past the table. The skill is passed too, which
        // shows that its hit entries are dropped along with the type's effect.
        Hit(&m_source, AgentView::AVGADGET_DAMAGE_TYPES, 0, Strike());
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"damageType < Content::DAMAGE_TYPES"});
    }
    EXPECT_TRUE(m_world.effects.made.empty());
    EXPECT_EQ(AgentView::AvGadgetHitEffectName(AgentView::AVGADGET_DAMAGE_TYPES), nullptr);

    // Cleared before the second gadget is made; the fixture's own visual already has its model.
    m_world.modelFile.clear();
    // Declared before its visual, so it outlives the object that holds a pointer to it.
    CAvGadgetTestGadget bare{&m_agent, GadgetClient::GADGET_TYPE_BREAKABLE};
    std::unique_ptr<CAvGadget> visual(static_cast<CAvGadget*>(AgentView::AvGadgetCreate(&bare)));
    visual->OnGadgetHit(&bare, 1.0f, Strike(), &m_source, 1, 1, 0);
    EXPECT_TRUE(m_world.effects.made.empty());
    // A null parameter object is the proof that nothing was written.
    EXPECT_EQ(visual->GetParams(), nullptr);
}

// A relayed effect with no source onto the gadget plays on it; one from
// the gadget at an agent that is neither gadget nor character, or between
// two other agents, plays nothing.
TEST_F(AvGadgetEffectsTest, RelayedEffectsPlayOnTheGadgetOrTheirTarget) {
    const Content::IEffectDef* relayed = Effect(u"Kx2.Common.Effect.Relayed");
    CAvGadgetTestAgent item{40, {0.0f, 0.0f, 0.0f}, AGENT_TYPE_ITEM};
    // The target is the gadget's own agent, and the 500 has to arrive unchanged as the effect's
    // duration in milliseconds.
    m_visual->OnEffectEvent(nullptr, relayed, &m_agent, 500, AgentView::AVGADGET_PLACE_AT_POINT, 0, 0);
    ASSERT_EQ(m_world.effects.made.size(), 1u);
    CAvGadgetTestEffect* effect = m_world.effects.made[0].get();
    EXPECT_EQ(effect->start.durationMs, 500);
    EXPECT_EQ(effect->host, m_visual.get());
    EXPECT_TRUE(effect->flagA && effect->flagB);
    AvGadgetFxExpectNear(AvGadgetFxPosition(effect->transform), kAvGadgetFxAt, "at the gadget");

    // Neither of these two calls may add an effect, so the count stays at the one made above. The
    // first has the gadget as its source, the second does not involve it at all.
    m_visual->OnEffectEvent(&m_agent, relayed, &item, 500, AgentView::AVGADGET_PLACE_AT_POINT, 0, 0);
    m_visual->OnEffectEvent(&item, relayed, &m_source, 500, AgentView::AVGADGET_PLACE_AT_POINT, 0, 0);
    EXPECT_EQ(m_world.effects.made.size(), 1u);
}
