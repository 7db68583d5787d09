// The character's effects against a recording effect client over a small
// content pool: the material priorities, hits and deaths by damage type
// (an unknown type reported once and playing nothing), knockdowns and
// landings above and below the water level, stun markers, conversations,
// footfalls and their pacing, water effects, water transitions, skill
// lists with the fizzle, suppression and the built-in table's resolution.

#include "Game/AgentView/AvCharEffect.h"

#include "Game/Agent/AgAgent.h"
#include "Game/AgentView/AvCharacter.h"
#include "Game/AgentView/AvConst.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentParserFixture.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace AgentView;
using ContentFixture::CDocuments;
using ContentFixture::FixtureDoc;
using EffectClient::IEffect;

// These go to FixtureFind together with an interface type, and the two must fit each other: 65 is
// asked with IEffectDef in FindEffect, 30 with ISkillDef in Skill.
constexpr uint32_t AVCHAR_TEST_CONTENT_TYPE_EFFECT = 65;
constexpr uint32_t AVCHAR_TEST_CONTENT_TYPE_SKILL = 30;

// Every effect the character names, in the content's namespaces, with two
// material effects of different priorities and a file material.
const char16_t* const s_avCharTestEffectNames[] = {
    u"Kx2.Common.Effect.Common.Common Cold Air Breath", u"Kx2.Common.Effect.Common Footfall Dirt",
    u"Kx2.Common.Effect.Common Land", u"Kx2.Common.Effect.Common LandHard",
    u"Kx2.Common.Effect.Common Footfall Mud", u"Kx2.Common.Effect.Common Footfall Sand",
    u"Kx2.Common.Effect.Common Footfall Snow", u"Kx2.Common.Effect.Common Footfall Water",
    u"Kx2.Common.Effect.Common Land Water", u"Kx2.Common.Effect.Common LandHard Water",
    u"Kx2.Common.Effect.Common Footfall Water Prop", u"Kx2.Common.Effect.Vemmaro.Vemmaro Shatter",
    u"Kx2.Common.Effect.Common Underwater Breath", u"Kx2.Common.Effect.Common Water Hand Splash",
    u"Kx2.Common.Effect.Common Underwater Mask Breath", u"Kx2.Common.Effect.Common Water Rings",
    u"Kx2.Common.Effect.Common Water Rings Standing", u"Kx2.Common.Effect.Common Water Splash",
    u"Kx2.Common.Effect.Common Water Splash Medium", u"Kx2.Common.Effect.Common Water Wake",
    u"Kx2.Common.Effect.Common Water Wake Running", u"Kx2.Common.Effect.Common Choking HitT",
    u"Kx2.Common.Effect.Common Choking CritT", u"Kx2.Common.Effect.Common Physical HitT",
    u"Kx2.Common.Effect.Common Physical CritT", u"Kx2.Common.Effect.Common Fire HitT",
    u"Kx2.Common.Effect.Common Fire CritT", u"Kx2.Common.Effect.Common Ice HitT",
    u"Kx2.Common.Effect.Common Ice CritT", u"Kx2.Common.Effect.Common Lightning HitT",
    u"Kx2.Common.Effect.Common Lightning CritT", u"Kx2.Common.Effect.Death Fire",
    u"Kx2.Common.Effect.Death Ice", u"Kx2.Common.Effect.Death Lightning",
    u"Kx2.Common.Effect.Common Hit Flash", u"Kx2.Common.Effect.Common Block",
    u"Kx2.Common.Effect.Common Knockdown", u"Kx2.Common.Effect.Common Knockdown Water",
    u"Kx2.Common.Effect.Conversation.Charisma Activate", u"Kx2.Common.Effect.Conversation.Dignity Activate",
    u"Kx2.Common.Effect.Conversation.Ferocity Activate", u"Kx2.Common.Effect.Common Corpse Sparkle",
    u"Kx2.Common.Effect.Common Daze BuffT", u"Kx2.Common.Effect.Common Stun BuffT",
    u"Kx2.Common.Effect.Common Skill Fizzle", u"Kx2.Common.Effect.Strike Hit",
    u"Kx2.Common.Effect.Strike Swing", u"Kx2.Common.Effect.Strike Glow", u"Kx2.Common.Effect.Ward Aura",
    u"Kx2.Common.Effect.Ward Burst", u"Kx2.Common.Effect.Camouflage Aura",
};

// The namespace and short name of a full name.
std::pair<std::string, std::string> AvCharTestSplit(const char16_t* fullName) {
    // The split is at the last dot, because a namespace holds dots itself:
    // "Kx2.Common.Effect.Common.Common Cold Air Breath" gives "Kx2.Common.Effect.Common" and
    // "Common Cold Air Breath". Short names may hold spaces but no dot. A name without any dot
    // would come back whole in both halves.
    const std::u16string wide(fullName);
    const size_t dot = wide.rfind(u'.');
    // Each UTF-16 unit is cut to one char, which is right for plain ASCII names only.
    const auto narrow = [](const std::u16string& text) { return std::string(text.begin(), text.end()); };
    return {narrow(wide.substr(0, dot)), narrow(wide.substr(dot + 1))};
}

// A character agent with a fixed size whose position is a public member, so a test moves the
// character by writing m_position and needs no movement code.
class CAvCharTestAgent final : public IAgent {
public:
    explicit CAvCharTestAgent(uint32_t id, const Vec3& position) : m_id(id), m_position(position) {}
    uint32_t GetCategory() const override { return AGENT_CATEGORY_CHAR; }
    IAgentKeyframed* AsKeyframed() override { return nullptr; }
    uint32_t GetAgentId() const override { return m_id; }
    uint32_t GetCreationValue() const override { return 0; }
    uint32_t GetType() const override { return AGENT_TYPE_CHAR; }
    float GetHeight() const override { return 100.0f; }
    float GetRadius() const override { return 30.0f; }
    Vec3 GetPosition() override { return m_position; }

    uint32_t m_id;
    Vec3 m_position;
};

// An effect the recording client made.
class CAvCharTestEffect final : public IEffect {
public:
    // The start is copied, so a test can still read the definition and the duration long after the
    // character's call has returned.
    CAvCharTestEffect(const AvCharEffectStart& start, bool controlled) : m_start(start), m_controlled(controlled) {}
    ~CAvCharTestEffect() override { ClearRefs(); }

    // The host is what the tests look at: it tells which component an effect hangs on. Null means
    // never attached or detached since, and the two can't be told apart.
    void Attach(EffectClient::IEffectHost* host, IModel* target, IModel* source, uint64_t attachToken, bool flagA,
                bool flagB) override {
        m_host = host;
        m_bone = attachToken;
    }
    void Finish() override {}
    void Detach() override { m_host = nullptr; }
    // The flag is set by the client's StopEffect and by nothing else here; Finish leaves it alone.
    bool IsStopped() const override { return m_stopped; }
    void SetSourceAgent(IAgent* agent) override {}
    void UpdateTransform() override {}
    // Counted, so that a test can tell which materials were asked to apply themselves again and
    // how often.
    void Reapply() override { ++m_reapplied; }
    const Content::IEffectDef* GetEffectDef() const override { return m_start.def; }
    void Advance(float seconds, const Vec3& cameraPosition) override {}
    bool AdvanceStopped(float seconds, const Vec3& cameraPosition) override { return true; }
    void OnAttach(IModel* target, IModel* source, uint64_t attachToken, bool flagA, bool flagB) override {}
    void OnDetach() override {}

    // Needs a definition: an effect started with a null one can't be asked its name, nor can
    // Made() be called once it is in the list.
    std::u16string Name() const { return m_start.def->GetFullName().m_str; }

    AvCharEffectStart m_start;
    bool m_controlled;
    EffectClient::IEffectHost* m_host = nullptr;
    uint64_t m_bone = 0;
    bool m_stopped = false;
    int m_reapplied = 0;
    // Tells an effect placed at the origin from one never placed. The position starts as zeros, so
    // a check for height 0 alone would also pass for an effect that nobody placed.
    bool m_placed = false;
    Vec3 m_position{};
    Vec3 m_forward{};
};

// The effect client: definitions from the pool, effects it keeps.
class CAvCharTestClient final : public IAvCharEffectClient {
public:
    // The pool is held by reference and must outlive the client. The suite's pool does, as it goes
    // only after the last test.
    explicit CAvCharTestClient(const Content::CPool& pool) : m_pool(pool) {}

    const Content::IEffectDef* FindEffect(const char16_t* name) override {
        return ContentFixture::FixtureFind<Content::IEffectDef>(m_pool, AVCHAR_TEST_CONTENT_TYPE_EFFECT, name);
    }
    IEffect* CreateEffect(const AvCharEffectStart& start, bool controlled) override {
        // The client owns each effect until it is destroyed itself, stopped or not. The pointers
        // handed out therefore stay valid after a stop and while the vector grows, and tests keep
        // them across later calls.
        m_effects.push_back(std::make_unique<CAvCharTestEffect>(start, controlled));
        return m_effects.back().get();
    }
    // The forward of a placement is its negated second axis.
    void PlaceEffect(IEffect* effect, const Transform& transform) override {
        auto* made = static_cast<CAvCharTestEffect*>(effect);
        made->m_placed = true;
        // The translation is the fourth column of the first three rows, so the matrix is read as
        // row, then column.
        made->m_position = {transform.m[0][3], transform.m[1][3], transform.m[2][3]};
        // A second column of (0, -1, 0) reads as the forward (0, 1, 0).
        made->m_forward = {-transform.m[0][1], -transform.m[1][1], -transform.m[2][1]};
    }
    void StopEffect(IEffect* effect, bool immediate) override {
        // An immediate stop and a gradual one leave the same mark; a stopped effect stays in the
        // list and in Made().
        static_cast<CAvCharTestEffect*>(effect)->m_stopped = true;
    }
    // Only counts the call. The host's effects stay in the list, so they can still be examined
    // after their component is gone.
    void DestroyHostEffects(EffectClient::IEffectHost* host) override { ++m_hostsDestroyed; }
    void ReattachHostEffects(EffectClient::IEffectHost* host, IModel* model) override {}
    // Keeps the strength of each call in order and drops the duration.
    void HitFeedback(float strength, float seconds) override { m_feedback.push_back(strength); }

    // The names of the effects made, in order, and of those still running.
    std::vector<std::u16string> Made() const {
        // Definitions are compared by full name, and the order is that of creation, so an expected
        // list also fixes the order in which the character starts its effects.
        std::vector<std::u16string> names;
        for (const auto& effect : m_effects)
            names.push_back(effect->Name());
        return names;
    }
    std::vector<std::u16string> Running() const {
        std::vector<std::u16string> names;
        for (const auto& effect : m_effects) {
            if (!effect->m_stopped)
                names.push_back(effect->Name());
        }
        return names;
    }
    // The effect made last, or null if there is none yet. It moves on with each new effect, so
    // keep the pointer before a further call if the earlier effect is still needed.
    CAvCharTestEffect* Last() const { return m_effects.empty() ? nullptr : m_effects.back().get(); }

    const Content::CPool& m_pool;
    std::vector<std::unique_ptr<CAvCharTestEffect>> m_effects;
    std::vector<float> m_feedback;
    int m_hostsDestroyed = 0;
};

// The visual character's side.
class CAvCharTestOwner final : public IAvCharEffectOwner {
public:
    IAgent* GetAgent() override { return &m_agent; }
    Vec3 GetPosition() override { return m_agent.m_position; }
    Vec3 GetFacing() override { return {1.0f, 0.0f, 0.0f}; }
    Vec3 GetScaledMovement() override { return m_movement; }
    uint32_t GetMovementMode() override { return m_mode; }
    uint32_t GetMedium() override { return m_medium; }
    bool IsControlled() override { return m_controlled; }
    bool IsAlert() override { return m_alert; }
    // The index operator adds a zero entry for a skill not seen before, so a buff that no test has
    // set counts as no stacks.
    uint32_t CountBuffs(const Content::ISkillDef* skill) override { return m_buffCounts[skill]; }
    uint64_t GetTerrainToken() override { return m_terrain; }
    bool IsOnShallowWater() override { return m_shallowFlag; }
    IModel* GetModel() override { return nullptr; }
    // The centre lies 50 above the feet, since z points down: a position at z -10 gives a centre
    // at z -60.
    Vec3 GetModelCenter() override { return m_agent.m_position + Vec3{0.0f, 0.0f, -50.0f}; }
    float GetModelRadius() override { return 40.0f; }
    // The ground is an endless plane at height 0. The hit is straight above or below the start and
    // the end is not looked at; the normal points up, which is negative z. Without ground the
    // outputs are left untouched.
    bool CastGround(const Vec3& start, const Vec3& end, Vec3* hit, Vec3* normal) override {
        if (!m_ground)
            return false;
        *hit = {start.x, start.y, 0.0f};
        *normal = {0.0f, 0.0f, -1.0f};
        return true;
    }
    // Finds another character's component by the agent's address. An agent nobody registered has
    // none and gives null.
    CAvCharEffect* FindCharEffect(IAgent* agent) override {
        const auto found = m_others.find(agent);
        return found == m_others.end() ? nullptr : found->second;
    }
    void ShakeCamera(uint32_t shake) override { m_shakes.push_back(shake); }
    // Time stands still unless Walk moves m_now, so the pacing of effects doesn't depend on how
    // fast the test runs.
    uint32_t GetTickMs() override { return m_now; }

    // At z -10 the character stands 10 above height 0, which serves both as the ground and as the
    // water level.
    CAvCharTestAgent m_agent{1, {0.0f, 0.0f, -10.0f}};
    Vec3 m_movement{};
    uint32_t m_mode = 0;
    uint32_t m_medium = AVCHAR_MEDIUM_GROUND;
    bool m_controlled = false;
    bool m_alert = false;
    // Keyed by the definition's address, which stays the same for the whole suite because the pool
    // is parsed once.
    std::map<const Content::ISkillDef*, uint32_t> m_buffCounts;
    uint64_t m_terrain = 0;
    bool m_shallowFlag = false;
    bool m_ground = true;
    std::map<IAgent*, CAvCharEffect*> m_others;
    std::vector<uint32_t> m_shakes;
    uint32_t m_now = 100000;
};

// The content is parsed once for the suite and shared by its tests, which only read it. The owner
// is new for each test, the client and the component for each SetUp.
class AvCharEffectTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Gathers the definitions by namespace, so that each namespace becomes one document even
        // though its names are scattered over the list.
        std::map<std::string, std::string> bodies;
        for (const char16_t* name : s_avCharTestEffectNames) {
            const auto [nameSpace, shortName] = AvCharTestSplit(name);
            // The plain effects are of type Audio, so none of them is a material; the test of a
            // refused material relies on that for "Common Land".
            bodies[nameSpace] += "<EffectDef Name=\"" + shortName + "\" Type=\"Audio\"/>";
        }
        // Appended, because the loop above has already filled this namespace with effects such as
        // "Death Fire"; an assignment would lose them.
        bodies["Kx2.Common.Effect"] +=
            "<EffectDef Name=\"Glow High\" Type=\"Material\"><Material Operation=\"Add\" Priority=\"5\"/></EffectDef>"
            "<EffectDef Name=\"Glow Low\" Type=\"Material\"><Material Operation=\"Add\" Priority=\"1\"/></EffectDef>"
            "<EffectDef Name=\"Stone\" Type=\"Material\"><Material Operation=\"File\" Priority=\"1\"/></EffectDef>";
        // Each skill covers one situation: Strike has a hit list, a one-shot and a looping cast
        // effect but no critical list, Plain has no effects, Ward has a standing and an adding
        // effect, Camouflage can be stowed and Bare is a buff without effects. The effects are
        // named in full and must be among those defined above.
        bodies["Kx2.Test.Skill"] =
            "<SkillDef Name=\"Strike\" Type=\"Ability\" DataId=\"7\">"
            "<Effect Name=\"Kx2.Common.Effect.Strike Hit\" Type=\"Hit\" Orient=\"Facing\"/>"
            "<Effect Name=\"Kx2.Common.Effect.Strike Swing\" Type=\"CastPlayer\" Orient=\"Facing\"/>"
            "<Effect Name=\"Kx2.Common.Effect.Strike Glow\" Type=\"CastPlayerLoop\" Orient=\"Facing\"/>"
            "</SkillDef>"
            "<SkillDef Name=\"Plain\" Type=\"Ability\" DataId=\"8\"/>"
            "<SkillDef Name=\"Ward\" Type=\"Buff\" DataId=\"9\"><Buff Type=\"Boon\"/>"
            "<Effect Name=\"Kx2.Common.Effect.Ward Aura\" Type=\"Buff\"/>"
            "<Effect Name=\"Kx2.Common.Effect.Ward Burst\" Type=\"BuffOnAdd\"/></SkillDef>"
            "<SkillDef Name=\"Camouflage\" Type=\"Buff\" DataId=\"10\"><Buff Type=\"Boon\" Flags=\"StowEffects\"/>"
            "<Effect Name=\"Kx2.Common.Effect.Camouflage Aura\" Type=\"Buff\"/></SkillDef>"
            "<SkillDef Name=\"Bare\" Type=\"Buff\" DataId=\"11\"><Buff Type=\"Condition\"/></SkillDef>";
        // Kept until the suite ends and freed after the pool.
        s_documents = new CDocuments;
        for (const auto& [nameSpace, body] : bodies) {
            s_documents->Add(std::u16string(nameSpace.begin(), nameSpace.end()), FixtureDoc(nameSpace, body));
        }
        // The raw pointer owns the pool from here on, and TearDownTestSuite deletes it. SetUp
        // checks it for null before it is used.
        s_pool = ContentFixture::FixtureParseSchema(*s_documents).release();
    }
    static void TearDownTestSuite() {
        delete s_pool;
        delete s_documents;
        s_pool = nullptr;
        s_documents = nullptr;
    }

    // The table tests also call this for each case, to get an empty list of effects and a new
    // component. The owner is not renewed: its position, flags, recorded shakes and clock carry
    // over, so a case must set what it depends on.
    void SetUp() override {
        ASSERT_NE(s_pool, nullptr);
        // The component goes before its client is replaced, because its destructor still calls the
        // client through a plain pointer.
        m_effects.reset();
        // The table of built-in effects is shared by all components. It is emptied before the new
        // component is made, whose construction fills it again through the new client.
        CAvCharEffect::ResetBuiltIns();
        m_client = std::make_unique<CAvCharTestClient>(*s_pool);
        m_effects = std::make_unique<CAvCharEffect>(&m_owner, m_client.get());
    }
    void TearDown() override {
        // The component goes while the client still lives, and then the shared table is emptied so
        // that the next test starts without it.
        m_effects.reset();
        CAvCharEffect::ResetBuiltIns();
    }

    // The definition belongs to the pool and not to the client, so it stays valid when SetUp makes
    // a new client.
    const Content::IEffectDef* Effect(const char16_t* name) { return m_client->FindEffect(name); }
    const Content::ISkillDef* Skill(const char16_t* name) {
        return ContentFixture::FixtureFind<Content::ISkillDef>(*s_pool, AVCHAR_TEST_CONTENT_TYPE_SKILL, name);
    }
    // Makes a material effect as the effect client would and adds it.
    IEffect* AddMaterial(const char16_t* name) {
        // Creating the effect doesn't tell the component about it; the call to OnEffectAdded does.
        // The client owns the effect and the caller only borrows it.
        IEffect* effect = m_client->CreateEffect({Effect(name), -1, true, nullptr}, false);
        m_effects->OnEffectAdded(effect);
        return effect;
    }
    // Advances by steps of a frame and answers the effects made meanwhile.
    std::vector<std::u16string> Walk(uint32_t ms, uint32_t stepMs) {
        // The effects made so far are counted first, so that the answer holds only those of this
        // walk.
        const size_t before = m_client->m_effects.size();
        // The step must not be 0, or the loop wouldn't end. A time that is no multiple of the step
        // is rounded up: 250 ms in steps of 100 are three steps, 300 ms in all.
        for (uint32_t at = 0; at < ms; at += stepMs) {
            // The clock moves before the component advances, so that the tick it reads already
            // includes the step it is told of: 100 ms on the clock and 0.1 seconds as the
            // argument.
            m_owner.m_now += stepMs;
            m_effects->Advance(stepMs / 1000.0f);
        }
        std::vector<std::u16string> made = m_client->Made();
        return std::vector<std::u16string>(made.begin() + long(before), made.end());
    }

    static CDocuments* s_documents;
    static Content::CPool* s_pool;
    // The order matters: members are destroyed in reverse, so the component goes before the client
    // and the owner it points to.
    CAvCharTestOwner m_owner;
    std::unique_ptr<CAvCharTestClient> m_client;
    std::unique_ptr<CAvCharEffect> m_effects;
};

CDocuments* AvCharEffectTest::s_documents = nullptr;
Content::CPool* AvCharEffectTest::s_pool = nullptr;

TEST_F(AvCharEffectTest, TheBuiltInEffectsAreResolvedOnceAndAskedBeforeThatAssert) {
    // A built-in effect whose name is missing from the pool is null here, so each new one also
    // needs its name in s_avCharTestEffectNames.
    for (uint32_t effect = 0; effect < AVCHAR_EFFECTS; ++effect)
        EXPECT_NE(CAvCharEffect::GetBuiltIn(effect), nullptr) << effect;
    EXPECT_EQ(CAvCharEffect::GetBuiltIn(AVCHAR_EFFECT_WATER_WAKE_RUNNING),
              Effect(u"Kx2.Common.Effect.Common Water Wake Running"));
    // The component made by SetUp is still alive, yet the lookup counts as not done: the state
    // belongs to the table and not to a component.
    CAvCharEffect::ResetBuiltIns();
    // Must exist before the call that asserts; it collects the text and lets the test go on.
    CAssertCatcher asserts;
    EXPECT_EQ(CAvCharEffect::GetBuiltIn(AVCHAR_EFFECT_LAND), nullptr);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"s_effectLookupInitialized"});
}

// Highest written priority first; a file material is asked apart.
TEST_F(AvCharEffectTest, OnlyTheFirstMaterialOfTheListShowsAndARemovalShowsTheNext) {
    // Added as low, high, stone: the high one comes out on top by its priority of 5 against 1, and
    // the stone added after it doesn't push it aside.
    IEffect* low = AddMaterial(u"Kx2.Common.Effect.Glow Low");
    IEffect* high = AddMaterial(u"Kx2.Common.Effect.Glow High");
    IEffect* stone = AddMaterial(u"Kx2.Common.Effect.Stone");
    EXPECT_TRUE(m_effects->IsEffectShown(high));
    EXPECT_FALSE(m_effects->IsEffectShown(low));
    // The file material never counts as shown in the ordinary sense, just as the high one doesn't
    // count as a shown file effect; each question covers its own kind.
    EXPECT_FALSE(m_effects->IsEffectShown(stone));
    EXPECT_TRUE(m_effects->IsFileEffectShown(stone));
    EXPECT_FALSE(m_effects->IsFileEffectShown(high));

    m_effects->OnEffectRemoved(high);
    EXPECT_TRUE(m_effects->IsEffectShown(low));
    // The low one and the stone are left; the count takes in both kinds of material.
    EXPECT_EQ(m_effects->GetMaterialCount(), 2u);
    // Every material left is told to apply itself again.
    EXPECT_EQ(static_cast<CAvCharTestEffect*>(low)->m_reapplied, 1);
    EXPECT_EQ(static_cast<CAvCharTestEffect*>(stone)->m_reapplied, 1);
    // The material removed is out of the list before the others are told, so it isn't applied
    // again itself.
    EXPECT_EQ(static_cast<CAvCharTestEffect*>(high)->m_reapplied, 0);
}

TEST_F(AvCharEffectTest, AmongEqualPrioritiesTheNewestShows) {
    // Both come from one definition but are two effects, so the list has to tell them apart by the
    // effect and not by its definition.
    IEffect* first = AddMaterial(u"Kx2.Common.Effect.Glow Low");
    IEffect* second = AddMaterial(u"Kx2.Common.Effect.Glow Low");
    EXPECT_TRUE(m_effects->IsEffectShown(second));
    EXPECT_FALSE(m_effects->IsEffectShown(first));
}

TEST_F(AvCharEffectTest, AnEffectThatIsNotAMaterialIsNotListed) {
    CAssertCatcher asserts;
    // The effect itself is still made by the client; only the component's list turns it away, with
    // an assert.
    IEffect* audio = AddMaterial(u"Kx2.Common.Effect.Common Land");
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"effectMaterial"});
    EXPECT_EQ(m_effects->GetMaterialCount(), 0u);
    EXPECT_FALSE(m_effects->IsEffectShown(audio));
}

// A damage type past the table plays nothing and is reported once.
TEST_F(AvCharEffectTest, HitsPlayTheirDamageTypesEffectsOrTheSkillsListAndAFlash) {
    // Flag 1 selects the critical effect. Type 8 plays the same effects as type 1. The last two
    // cases have unknown types: not even the flash plays, and neither does the list of the skill
    // given with the last one.
    const struct {
        uint32_t damageType;
        uint32_t flags;
        const char16_t* skill;
        std::vector<std::u16string> made;
    } cases[] = {
        {0, 0, nullptr, {u"Kx2.Common.Effect.Common Choking HitT", u"Kx2.Common.Effect.Common Hit Flash"}},
        {1, 1, nullptr, {u"Kx2.Common.Effect.Common Physical CritT", u"Kx2.Common.Effect.Common Hit Flash"}},
        {2, 0, u"Kx2.Test.Skill.Plain", {u"Kx2.Common.Effect.Common Fire HitT", u"Kx2.Common.Effect.Common Hit Flash"}},
        {3, 1, nullptr, {u"Kx2.Common.Effect.Common Ice CritT", u"Kx2.Common.Effect.Common Hit Flash"}},
        {4, 0, nullptr, {u"Kx2.Common.Effect.Common Lightning HitT", u"Kx2.Common.Effect.Common Hit Flash"}},
        {8, 0, nullptr, {u"Kx2.Common.Effect.Common Physical HitT", u"Kx2.Common.Effect.Common Hit Flash"}},
        // The skill's own hit list replaces the damage type's.
        {2, 0, u"Kx2.Test.Skill.Strike", {u"Kx2.Common.Effect.Strike Hit", u"Kx2.Common.Effect.Common Hit Flash"}},
        // The skill has no critical list: the damage type's plays.
        {1, 1, u"Kx2.Test.Skill.Strike",
         {u"Kx2.Common.Effect.Common Physical CritT", u"Kx2.Common.Effect.Common Hit Flash"}},
        {9, 0, nullptr, {}},
        {0xFFFFFFFFu, 1, u"Kx2.Test.Skill.Strike", {}},
    };
    for (const auto& c : cases) {
        // Each case needs an empty list of effects, because the whole of Made() is compared.
        SetUp();
        CLogCatcher log;
        // Played twice on purpose: a known type must play its effects both times, while an unknown
        // one must log its error at the first hit and stay quiet at the second.
        m_effects->PlayHit(c.skill ? Skill(c.skill) : nullptr, nullptr, c.damageType, c.flags);
        m_effects->PlayHit(c.skill ? Skill(c.skill) : nullptr, nullptr, c.damageType, c.flags);
        // The expected list is doubled, not just its length: effect, flash, effect, flash. For an
        // unknown type it stays empty.
        std::vector<std::u16string> twice = c.made;
        twice.insert(twice.end(), c.made.begin(), c.made.end());
        EXPECT_EQ(m_client->Made(), twice) << c.damageType;
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), c.damageType < AVCHAR_DAMAGE_TYPES ? 0u : 1u)
            << c.damageType;
    }
}

TEST_F(AvCharEffectTest, AHitOnTheControlledCharacterFeedsBackAndACriticalOneShakes) {
    m_owner.m_controlled = true;
    // The order of the two hits gives the order of the strengths: 0.2 for the ordinary hit, 0.5
    // for the critical one. A single shake is expected, so the ordinary hit must not cause any.
    m_effects->PlayHit(nullptr, nullptr, 1, 0);
    m_effects->PlayHit(nullptr, nullptr, 1, AVCHAR_HIT_FLAG_CRITICAL);
    EXPECT_EQ(m_client->m_feedback, (std::vector<float>{0.2f, 0.5f}));
    EXPECT_EQ(m_owner.m_shakes, std::vector<uint32_t>{AvConst::CAMERA_SHAKE_CRITICAL_HIT});
    // Hit effects are told that the controlled character plays them.
    EXPECT_TRUE(m_client->Last()->m_controlled);
}

TEST_F(AvCharEffectTest, DeathsPlayTheirDamageTypesDeathEffect) {
    // Only fire, ice and lightning have a death effect. Unlike a hit, a death by the unknown type
    // 9 must not log an error.
    const struct {
        uint32_t damageType;
        std::vector<std::u16string> made;
    } cases[] = {
        {0, {}},
        {1, {}},
        {2, {u"Kx2.Common.Effect.Death Fire"}},
        {3, {u"Kx2.Common.Effect.Death Ice"}},
        {4, {u"Kx2.Common.Effect.Death Lightning"}},
        {9, {}},
    };
    for (const auto& c : cases) {
        SetUp();
        CLogCatcher log;
        // Both calls are made, but one effect at most is expected, so being downed must add
        // nothing to the death's own effect.
        m_effects->PlayDeath(c.damageType);
        m_effects->PlayDowned(c.damageType);
        EXPECT_EQ(m_client->Made(), c.made) << c.damageType;
        EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
    }
}

// z points down: a character below height 0 is under the water level.
TEST_F(AvCharEffectTest, KnockdownsAndLandingsPlayOnTheGroundOrAtTheWaterLevel) {
    using Play = void (CAvCharEffect::*)();
    // Heights of -10 and 40 stand for above and below the water level. A splat uses the effect of
    // a hard landing but its own camera shake.
    const struct {
        Play play;
        float z;
        const char16_t* made;
        uint32_t shake;
    } cases[] = {
        {&CAvCharEffect::PlayKnockdown, -10.0f, u"Kx2.Common.Effect.Common Knockdown", AvConst::CAMERA_SHAKE_KNOCKDOWN},
        {&CAvCharEffect::PlayKnockdown, 40.0f, u"Kx2.Common.Effect.Common Knockdown Water", AvConst::CAMERA_SHAKE_KNOCKDOWN},
        {&CAvCharEffect::PlayLandEffect, -10.0f, u"Kx2.Common.Effect.Common Land", AvConst::CAMERA_SHAKE_LANDING},
        {&CAvCharEffect::PlayLandEffect, 40.0f, u"Kx2.Common.Effect.Common Land Water", AvConst::CAMERA_SHAKE_LANDING},
        {&CAvCharEffect::PlayLandHardEffect, -10.0f, u"Kx2.Common.Effect.Common LandHard", AvConst::CAMERA_SHAKE_HARD_LANDING},
        {&CAvCharEffect::PlayLandHardEffect, 40.0f, u"Kx2.Common.Effect.Common LandHard Water",
         AvConst::CAMERA_SHAKE_HARD_LANDING},
        {&CAvCharEffect::PlaySplatEffect, -10.0f, u"Kx2.Common.Effect.Common LandHard", AvConst::CAMERA_SHAKE_SPLAT},
    };
    for (const auto& c : cases) {
        // SetUp leaves the owner as the last case had it, so the shakes are cleared by hand;
        // otherwise the second case would find two.
        SetUp();
        m_owner.m_controlled = true;
        m_owner.m_shakes.clear();
        m_owner.m_agent.m_position = {5.0f, 6.0f, c.z};
        (m_effects.get()->*c.play)();
        ASSERT_EQ(m_client->Made(), std::vector<std::u16string>{c.made}) << c.z;
        EXPECT_EQ(m_owner.m_shakes, std::vector<uint32_t>{c.shake});
        // Both sit at height 0: the ground of the test and the water level.
        EXPECT_TRUE(m_client->Last()->m_placed);
        // The character is at -10 or 40, so a height of 0 shows that the effect was moved to the
        // surface and didn't stay at the character's feet. The x of 5 shows that it is still under
        // the character.
        EXPECT_EQ(m_client->Last()->m_position.z, 0.0f);
        EXPECT_EQ(m_client->Last()->m_position.x, 5.0f);
    }
}

TEST_F(AvCharEffectTest, AGroundEffectWithoutGroundIsNotPlaced) {
    // The cast fails, so there is no point to place the effect at. The effect is still made, just
    // never placed.
    m_owner.m_ground = false;
    m_effects->PlayKnockdown();
    ASSERT_NE(m_client->Last(), nullptr);
    EXPECT_FALSE(m_client->Last()->m_placed);
}

TEST_F(AvCharEffectTest, ABlockFacesTheAttackerAndIsNotAttached) {
    // The attacker stands along y while the owner faces along x, so a forward along y can only
    // come from the attacker's position.
    CAvCharTestAgent attacker(2, {0.0f, 100.0f, -10.0f});
    m_effects->PlayBlock(&attacker);
    CAvCharTestEffect* block = m_client->Last();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->Name(), u"Kx2.Common.Effect.Common Block");
    // It stays where it was placed and doesn't follow the character.
    EXPECT_EQ(block->m_host, nullptr);
    EXPECT_NEAR(block->m_forward.y, 1.0f, 1e-6f);
    // Inside the model's bounds toward the attacker: radius 40 less 12.
    EXPECT_NEAR(block->m_position.y, 28.0f, 1e-4f);
    // Without an attacker it faces the character's way.
    m_effects->PlayBlock(nullptr);
    EXPECT_NEAR(m_client->Last()->m_forward.x, 1.0f, 1e-6f);
}

TEST_F(AvCharEffectTest, ConversationKindsPlayTheirActivation) {
    // Several kinds share an effect: 0 and 3 play Charisma, 1 and 6 Ferocity, 4 and 8 Dignity. A
    // null name means that nothing may play, as for kind 9.
    const struct {
        uint32_t kind;
        const char16_t* made;
    } cases[] = {
        {0, u"Kx2.Common.Effect.Conversation.Charisma Activate"},
        {1, u"Kx2.Common.Effect.Conversation.Ferocity Activate"},
        {3, u"Kx2.Common.Effect.Conversation.Charisma Activate"},
        {4, u"Kx2.Common.Effect.Conversation.Dignity Activate"},
        {6, u"Kx2.Common.Effect.Conversation.Ferocity Activate"},
        {8, u"Kx2.Common.Effect.Conversation.Dignity Activate"},
        {9, nullptr},
    };
    for (const auto& c : cases) {
        SetUp();
        m_effects->PlayConversation(c.kind);
        EXPECT_EQ(m_client->Made(), c.made ? std::vector<std::u16string>{c.made} : std::vector<std::u16string>{})
            << c.kind;
    }
}

TEST_F(AvCharEffectTest, AStunMarkerStaysUntilStoppedAndOnlyDazeAndStunHaveOne) {
    // Kind 1 has no marker, kind 0 is the daze and kind 2 the stun.
    m_effects->PlayStunMarker(1);
    EXPECT_EQ(m_effects->GetStunMarker(), nullptr);
    m_effects->PlayStunMarker(0);
    IEffect* daze = m_effects->GetStunMarker();
    ASSERT_NE(daze, nullptr);
    EXPECT_EQ(static_cast<CAvCharTestEffect*>(daze)->Name(), u"Kx2.Common.Effect.Common Daze BuffT");
    // A duration of -1 goes with effects that run until they are stopped, as the loops and auras
    // further down do.
    EXPECT_EQ(static_cast<CAvCharTestEffect*>(daze)->m_start.durationMs, -1);
    // A marker still running is kept.
    m_effects->PlayStunMarker(2);
    EXPECT_EQ(m_effects->GetStunMarker(), daze);
    EXPECT_EQ(m_client->Made().size(), 1u);
    m_effects->StopStunMarker();
    EXPECT_EQ(m_effects->GetStunMarker(), nullptr);
    // The pointer taken earlier can still be asked, because the client keeps stopped effects.
    EXPECT_TRUE(daze->IsStopped());
    m_effects->PlayStunMarker(2);
    EXPECT_EQ(static_cast<CAvCharTestEffect*>(m_effects->GetStunMarker())->Name(),
              u"Kx2.Common.Effect.Common Stun BuffT");
}

TEST_F(AvCharEffectTest, TheCorpseSparkleRunsOnceUntilTurnedOff) {
    m_effects->SetCorpseSparkle(true);
    // The second call finds the sparkle running and must not start another.
    m_effects->SetCorpseSparkle(true);
    EXPECT_EQ(m_client->Made(), std::vector<std::u16string>{u"Kx2.Common.Effect.Common Corpse Sparkle"});
    IEffect* sparkle = m_effects->GetCorpseSparkle();
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(static_cast<CAvCharTestEffect*>(sparkle)->m_host, m_effects.get());
    // Turning it off both stops the effect and empties the slot.
    m_effects->SetCorpseSparkle(false);
    EXPECT_TRUE(sparkle->IsStopped());
    EXPECT_EQ(m_effects->GetCorpseSparkle(), nullptr);
}

// A walk of 2 seconds in frames of 100 ms: one footfall every 500 ms.
TEST_F(AvCharEffectTest, FootfallsFollowTheTerrainAtMostOneEvery500Ms) {
    // In the last case the shallow flag outweighs the mud. As the whole list is compared, the flag
    // without the shallow water terrain must not start a wake either.
    const struct {
        uint64_t terrain;
        bool shallowFlag;
        const char16_t* made;
    } cases[] = {
        {AVCHAR_TERRAIN_MUD, false, u"Kx2.Common.Effect.Common Footfall Mud"},
        {AVCHAR_TERRAIN_SAND, false, u"Kx2.Common.Effect.Common Footfall Sand"},
        {AVCHAR_TERRAIN_SNOW, false, u"Kx2.Common.Effect.Common Footfall Snow"},
        {AVCHARACTER_TERRAIN_DEEP_WATER, false, u"Kx2.Common.Effect.Common Footfall Water"},
        {0, false, u"Kx2.Common.Effect.Common Footfall Dirt"},
        {AVCHAR_TERRAIN_MUD, true, u"Kx2.Common.Effect.Common Footfall Water Prop"},
    };
    for (const auto& c : cases) {
        SetUp();
        m_owner.m_terrain = c.terrain;
        m_owner.m_shallowFlag = c.shallowFlag;
        m_owner.m_movement = {100.0f, 0.0f, 0.0f};
        // 2000 ms in 20 frames at one footfall per 500 ms makes 4. The clock runs on from case to
        // case, but each case has a new component.
        EXPECT_EQ(Walk(2000, 100), std::vector<std::u16string>(4, c.made)) << c.terrain;
    }
}

TEST_F(AvCharEffectTest, StandingStillOrInTheAirPlaysNoFootfall) {
    m_owner.m_terrain = AVCHAR_TERRAIN_MUD;
    // The terrain alone isn't enough: with no movement the 20 frames must pass without an effect.
    EXPECT_TRUE(Walk(2000, 100).empty());
    m_owner.m_movement = {100.0f, 0.0f, 0.0f};
    // Now the character moves, but through the air, so the same terrain must stay silent again.
    m_owner.m_medium = AVCHAR_MEDIUM_AIR;
    EXPECT_TRUE(Walk(2000, 100).empty());
}

// Wading: shallow water under a character on the ground.
TEST_F(AvCharEffectTest, WadingSwitchesBetweenTheWakeAndTheRings) {
    m_owner.m_movement = {100.0f, 0.0f, 0.0f};
    // A frame on dry ground first, to show that movement alone fills no water slot.
    Walk(100, 100);
    EXPECT_EQ(m_effects->GetWaterEffect(true), nullptr);

    // Wading needs both the terrain and the flag set here. The argument true of GetWaterEffect
    // asks for the slot used while moving, false for the one used while standing.
    m_owner.m_terrain = AVCHARACTER_TERRAIN_SHALLOW_WATER;
    m_owner.m_shallowFlag = true;
    Walk(100, 100);
    IEffect* wake = m_effects->GetWaterEffect(true);
    ASSERT_NE(wake, nullptr);
    EXPECT_EQ(static_cast<CAvCharTestEffect*>(wake)->Name(), u"Kx2.Common.Effect.Common Water Wake Running");
    // The slot is kept while wading on, and sits at the water level.
    Walk(300, 100);
    // The same pointer after three more frames means that the wake was neither stopped nor started
    // anew.
    EXPECT_EQ(m_effects->GetWaterEffect(true), wake);
    EXPECT_EQ(static_cast<CAvCharTestEffect*>(wake)->m_position.z, 0.0f);

    // Standing still must change both slots within one frame: the wake is stopped and its slot
    // emptied, and the rings take the other.
    m_owner.m_movement = {};
    Walk(100, 100);
    EXPECT_TRUE(wake->IsStopped());
    EXPECT_EQ(m_effects->GetWaterEffect(true), nullptr);
    ASSERT_NE(m_effects->GetWaterEffect(false), nullptr);
    EXPECT_EQ(static_cast<CAvCharTestEffect*>(m_effects->GetWaterEffect(false))->Name(),
              u"Kx2.Common.Effect.Common Water Rings Standing");

    // Leaving the water empties the standing slot too, though the character still doesn't move.
    m_owner.m_terrain = 0;
    m_owner.m_shallowFlag = false;
    Walk(100, 100);
    EXPECT_EQ(m_effects->GetWaterEffect(false), nullptr);
}

TEST_F(AvCharEffectTest, SwimmingAtTheSurfacePlaysTheSurfaceEffects) {
    // The medium is water here, and the mode says that the character is at the surface. Its
    // effects differ from those of wading: the plain wake and rings, not the running and standing
    // ones.
    m_owner.m_medium = AVCHAR_MEDIUM_WATER;
    m_owner.m_mode = AVCHAR_MODE_SURFACE_SWIM;
    m_owner.m_movement = {100.0f, 0.0f, 0.0f};
    Walk(100, 100);
    ASSERT_NE(m_effects->GetWaterEffect(true), nullptr);
    EXPECT_EQ(static_cast<CAvCharTestEffect*>(m_effects->GetWaterEffect(true))->Name(),
              u"Kx2.Common.Effect.Common Water Wake");
    m_owner.m_mode = AVCHAR_MODE_SURFACE_IDLE;
    m_owner.m_movement = {};
    Walk(100, 100);
    ASSERT_NE(m_effects->GetWaterEffect(false), nullptr);
    EXPECT_EQ(static_cast<CAvCharTestEffect*>(m_effects->GetWaterEffect(false))->Name(),
              u"Kx2.Common.Effect.Common Water Rings");
}

TEST_F(AvCharEffectTest, WaterTransitionsSplash) {
    // The new mode and medium come before the old ones, as in the call. Going between air and
    // water makes the full splash. Leaving water for the ground, diving and surfacing make the
    // medium one, and a change that stays at the surface makes none.
    const struct {
        uint32_t newMode, oldMode, newMedium, oldMedium;
        std::vector<std::u16string> made;
        float height;
    } cases[] = {
        {0, 0, AVCHAR_MEDIUM_WATER, AVCHAR_MEDIUM_AIR, {u"Kx2.Common.Effect.Common Water Splash"}, 0.0f},
        {0, 0, AVCHAR_MEDIUM_AIR, AVCHAR_MEDIUM_WATER, {u"Kx2.Common.Effect.Common Water Splash"}, 0.0f},
        {0, 0, AVCHAR_MEDIUM_GROUND, AVCHAR_MEDIUM_WATER, {u"Kx2.Common.Effect.Common Water Splash Medium"}, 0.0f},
        {AVCHAR_MODE_UNDERWATER_SWIM, AVCHAR_MODE_SURFACE_IDLE, AVCHAR_MEDIUM_WATER, AVCHAR_MEDIUM_WATER,
         {u"Kx2.Common.Effect.Common Water Splash Medium"}, 1.0f},
        {AVCHAR_MODE_SURFACE_SWIM, AVCHAR_MODE_UNDERWATER_IDLE, AVCHAR_MEDIUM_WATER, AVCHAR_MEDIUM_WATER,
         {u"Kx2.Common.Effect.Common Water Splash Medium"}, 1.0f},
        {0, 0, AVCHAR_MEDIUM_GROUND, AVCHAR_MEDIUM_AIR, {}, 0.0f},
        {AVCHAR_MODE_SURFACE_SWIM, AVCHAR_MODE_SURFACE_IDLE, AVCHAR_MEDIUM_WATER, AVCHAR_MEDIUM_WATER, {}, 0.0f},
    };
    for (const auto& c : cases) {
        SetUp();
        // The transition is passed in directly, so the owner's own mode and medium stay at their
        // defaults.
        m_effects->PlayMovementRecordEffects(c.newMode, c.oldMode, c.newMedium, c.oldMedium);
        EXPECT_EQ(m_client->Made(), c.made) << c.newMedium << " " << c.oldMedium;
        if (!c.made.empty()) {
            // Diving and surfacing splash at 1, just under the water level, because z points down.
            // The check is skipped when nothing was made, as Last() would be null.
            EXPECT_EQ(m_client->Last()->m_position.z, c.height);
        }
    }
}

// The skill's looping cast effects are kept for a fizzle; its one-shot
// ones are not.
TEST_F(AvCharEffectTest, AFizzleEndsTheSkillsLoopingCastEffectsAtOnce) {
    // The loop is expected first although the skill lists the swing before it, so index 0 below is
    // the glow and index 1 the swing.
    m_effects->PlaySkillPhase(Skill(u"Kx2.Test.Skill.Strike"));
    EXPECT_EQ(m_client->Made(),
              (std::vector<std::u16string>{u"Kx2.Common.Effect.Strike Glow", u"Kx2.Common.Effect.Strike Swing"}));
    // Only the glow is counted: it has a duration of -1, while the swing with 0 ends by itself and
    // needs no stopping.
    ASSERT_EQ(m_effects->GetFizzleCount(), 1u);
    CAvCharTestEffect* glow = m_client->m_effects[0].get();
    EXPECT_EQ(glow->m_start.durationMs, -1);
    EXPECT_EQ(m_client->m_effects[1]->m_start.durationMs, 0);
    EXPECT_EQ(glow->m_host, m_effects.get());
    // The fizzle stops the glow, forgets it and then plays its own effect. The glow's pointer
    // survives that new effect because the client holds each effect separately.
    m_effects->PlayFizzle();
    EXPECT_TRUE(glow->IsStopped());
    EXPECT_EQ(m_effects->GetFizzleCount(), 0u);
    EXPECT_EQ(m_client->Last()->Name(), u"Kx2.Common.Effect.Common Skill Fizzle");
}

TEST_F(AvCharEffectTest, TheEndOfASkillLetsItsEffectsEnd) {
    m_effects->PlaySkillPhase(Skill(u"Kx2.Test.Skill.Strike"));
    CAvCharTestEffect* glow = m_client->m_effects[0].get();
    // The glow is stopped and dropped from the list, so a later fizzle would find nothing left to
    // end.
    m_effects->StopSkillEffects(false);
    EXPECT_TRUE(glow->IsStopped());
    EXPECT_EQ(m_effects->GetFizzleCount(), 0u);
}

TEST_F(AvCharEffectTest, AStreakIndexPastTheTwoAssertsAndChangesNothing) {
    CAssertCatcher asserts;
    // Streaks 0 and 1 exist, so 2 is the first index out of range. Starting and stopping check it
    // separately, hence the same text twice.
    m_effects->StartStreak(Skill(u"Kx2.Test.Skill.Strike"), 2);
    m_effects->StopStreak(5);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>(2, "streakIndex < arrsize(m_streaks)"));
    EXPECT_TRUE(m_client->Made().empty());
}

TEST_F(AvCharEffectTest, WhileSuppressedNoEffectStartsAndRunningOnesStay) {
    // Started before the suppression, so it is the one effect expected both in the count and still
    // running below.
    m_effects->SetCorpseSparkle(true);
    m_effects->SetSuppressed(true);
    m_effects->PlayHit(nullptr, nullptr, 1, 0);
    m_effects->PlayConversation(0);
    EXPECT_EQ(m_client->Made().size(), 1u);
    EXPECT_NE(m_effects->GetCorpseSparkle(), nullptr);
    // The count goes from 1 to 2 and not to 4: the hit and the conversation asked for during the
    // suppression are dropped, not put off until it ends.
    m_effects->SetSuppressed(false);
    m_effects->PlayConversation(0);
    EXPECT_EQ(m_client->Made().size(), 2u);
}

TEST_F(AvCharEffectTest, ServerEffectsPlayOnTheCharacterOrOnTheirTarget) {
    // The point decides about attaching: a facing effect hangs on the character's component, one
    // toward the target is left without a host.
    m_effects->PlayEffect(Effect(u"Kx2.Common.Effect.Common Land"), 0, AVCHAR_POINT_FACING);
    EXPECT_EQ(m_client->Last()->m_host, m_effects.get());
    m_effects->PlayEffect(Effect(u"Kx2.Common.Effect.Common Land"), 0, AVCHAR_POINT_TOWARD_TARGET);
    EXPECT_EQ(m_client->Last()->m_host, nullptr);

    // A second character sharing the first one's client, so its effects land in the same list.
    // Both agents have the id 1, which does no harm as m_others goes by address.
    CAvCharTestOwner targetOwner;
    CAvCharEffect target(&targetOwner, m_client.get());
    m_owner.m_others[&targetOwner.m_agent] = &target;
    m_effects->PlayEffectsAtTarget(Effect(u"Kx2.Common.Effect.Common Block"), &targetOwner.m_agent, 1000,
                                   AVCHAR_POINT_ON_CHARACTER);
    // The host is the target's component and not the one that was called, and the duration of 1000
    // comes through unchanged.
    EXPECT_EQ(m_client->Last()->m_host, &target);
    EXPECT_EQ(m_client->Last()->m_start.durationMs, 1000);

    CAssertCatcher asserts;
    const size_t made = m_client->m_effects.size();
    // A null target asserts and makes nothing; it doesn't fall back to the character itself.
    m_effects->PlayEffectsAtTarget(Effect(u"Kx2.Common.Effect.Common Block"), nullptr, 0, 3);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"targetAgent"});
    EXPECT_EQ(m_client->m_effects.size(), made);
}

// The combatant adds a buff before telling and removes it before telling.
TEST_F(AvCharEffectTest, ABuffsStandingEffectRunsUntilItsLastStackGoes) {
    const Content::ISkillDef* ward = Skill(u"Kx2.Test.Skill.Ward");
    ASSERT_NE(ward, nullptr);
    // The count must be right before the component is told, since it asks the owner for the stacks
    // and keeps no count that a test could set.
    m_owner.m_buffCounts[ward] = 1;
    m_effects->AddBuffEffect(ward);
    // The one-time burst comes first, then the standing aura.
    EXPECT_EQ(m_client->Made(),
              (std::vector<std::u16string>{u"Kx2.Common.Effect.Ward Burst", u"Kx2.Common.Effect.Ward Aura"}));
    IEffect* aura = m_effects->GetBuffEffect(ward);
    ASSERT_NE(aura, nullptr);
    EXPECT_EQ(static_cast<CAvCharTestEffect*>(aura)->m_start.durationMs, -1);
    // A second stack neither bursts nor starts a second aura.
    m_owner.m_buffCounts[ward] = 2;
    m_effects->AddBuffEffect(ward);
    EXPECT_EQ(m_client->Made().size(), 2u);
    // One stack is left after this removal, so the aura must be the same effect as before. Only
    // the removal that finds a count of 0 stops it.
    m_owner.m_buffCounts[ward] = 1;
    m_effects->RemoveBuffEffect(ward);
    EXPECT_EQ(m_effects->GetBuffEffect(ward), aura);
    m_owner.m_buffCounts[ward] = 0;
    m_effects->RemoveBuffEffect(ward);
    EXPECT_EQ(m_effects->GetBuffEffect(ward), nullptr);
    EXPECT_TRUE(aura->IsStopped());
}

TEST_F(AvCharEffectTest, ABuffWithoutEffectsShowsNothing) {
    const Content::ISkillDef* bare = Skill(u"Kx2.Test.Skill.Bare");
    CAssertCatcher asserts;
    // Neither a buff without effects nor a null one is an error: adding and removing must pass
    // without an assert. The removal also finds nothing running.
    m_effects->AddBuffEffect(bare);
    m_effects->RemoveBuffEffect(bare);
    m_effects->AddBuffEffect(nullptr);
    EXPECT_TRUE(m_client->Made().empty());
    EXPECT_TRUE(asserts.Texts().empty());
}

// A stowable buff on a character that is not alert is remembered, shown
// once the character is alert and stowed again when it is not.
TEST_F(AvCharEffectTest, AStowableBuffShowsOnlyWhileTheCharacterIsAlert) {
    const Content::ISkillDef* camouflage = Skill(u"Kx2.Test.Skill.Camouflage");
    const Content::ISkillDef* ward = Skill(u"Kx2.Test.Skill.Ward");
    m_owner.m_buffCounts[camouflage] = 1;
    m_owner.m_buffCounts[ward] = 1;
    // The owner isn't alert by default, so the stowable buff is only remembered. Ward is added
    // beside it to show that a buff without the flag isn't held back.
    m_effects->AddBuffEffect(camouflage);
    m_effects->AddBuffEffect(ward);
    EXPECT_TRUE(m_effects->IsBuffEffectStowed(camouflage));
    EXPECT_EQ(m_effects->GetBuffEffect(camouflage), nullptr);

    // The argument is the alert state and not an order to stow: true shows the remembered effects,
    // false stows them. The owner's own alert flag isn't touched here.
    m_effects->StowBuffEffects(true);
    EXPECT_FALSE(m_effects->IsBuffEffectStowed(camouflage));
    IEffect* shown = m_effects->GetBuffEffect(camouflage);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(static_cast<CAvCharTestEffect*>(shown)->Name(), u"Kx2.Common.Effect.Camouflage Aura");

    m_effects->StowBuffEffects(false);
    EXPECT_TRUE(shown->IsStopped());
    // Stopped but remembered, so the next alert could show it again.
    EXPECT_TRUE(m_effects->IsBuffEffectStowed(camouflage));
    // A buff that is not stowable keeps running.
    EXPECT_NE(m_effects->GetBuffEffect(ward), nullptr);

    m_owner.m_buffCounts[camouflage] = 0;
    // Removing the buff while it is stowed must also forget it, or it would appear at the next
    // alert without being on the character.
    m_effects->RemoveBuffEffect(camouflage);
    EXPECT_FALSE(m_effects->IsBuffEffectStowed(camouflage));
}

TEST_F(AvCharEffectTest, TheComponentDropsItsEffectsWhenItGoes) {
    // The destructor must tell the client once to destroy the effects of this host. The pointer is
    // null afterwards, so the reset in TearDown does nothing.
    m_effects.reset();
    EXPECT_EQ(m_client->m_hostsDestroyed, 1);
}

}  // namespace
