/*
 * Tests the missile visual, its launch point functions and its manager against a scripted world,
 * so no map, model or collision scene is loaded. A test sets the fake missile, skill and world,
 * builds a visual, drives it by Advance or a notification, and then reads what the fakes recorded:
 * effects made and placed, rays cast, the disturbance set, launch points received. Messages and
 * assertions are caught and compared as text, so changing their wording in the game code breaks
 * these tests. The visual must be destroyed before the fakes it points to, which the order of
 * declarations ensures.
 */
#include "Game/AgentView/AvMissile.h"

#include "Engine/Map/MorphRegion/MorphRegion.h"
#include "Game/AgentView/AvItemTestUtil.h"
#include "Game/AgentView/AvMissileManager.h"
#include "Game/AgentView/AvMissileTestUtil.h"
#include "Game/AgentView/AvVisualTestUtil.h"
#include "Game/Content/ContentInterfaces.h"
#include "Services/File3/File.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using AgentView::CAvItemTestEffects;
using AgentView::CAvMissile;
using AgentView::AvMissileManager;
using AgentView::CAvMissileTestMissile;
using AgentView::CAvMissileTestSkill;

// Records the last Set and counts its own deletion through a pointer, because the object itself is
// gone by the time a test asks. The counter must outlive it.
class CAvMissileTestMorpher final : public IMapMorpher {
public:
    explicit CAvMissileTestMorpher(int* deleted) : m_deleted(deleted) {}
    ~CAvMissileTestMorpher() override { ++*m_deleted; }
    void Set(const Vec3& s, const Vec3& e, float r, float k) override {
        start = s;
        end = e;
        radius = r;
        strength = k;
    }
    void Clear() override {}
    Vec3 start = {}, end = {};
    float radius = 0.0f, strength = 0.0f;

private:
    int* m_deleted;
};

// Only the addresses of these bytes matter: each stands for a distinct model that the fake world
// compares but does not read through. The index must stay below 4.
uint8_t s_avMissileTestModels[4];
IModel* AvMissileTestModel(uint32_t index) {
    return reinterpret_cast<IModel*>(&s_avMissileTestModels[index]);
}

// Answers from public fields that a test fills in beforehand, and keeps the rays it was asked for.
// With the defaults there is no hit, no source, no model and no bone.
class CAvMissileTestWorld final : public AgentView::IAvMissileWorld {
public:
    bool CastRay(const Vec3& from, const Vec3& to, Vec3* hit) override {
        // Recorded whether or not a hit is scripted, so a test can tell a ray that missed from one
        // that was not cast.
        rays.push_back({from, to});
        *hit = hitPoint;
        return hasHit;
    }
    IMapMorpher* CreateDisturbance() override {
        // The caller owns the new object, and this pointer is only for looking at it: read it
        // while the visual lives, and use morphersDeleted afterwards.
        morpher = new CAvMissileTestMorpher(&morphersDeleted);
        return morpher;
    }
    IAgent* GetSource(MissileClient::IMissile*, bool* needs) override {
        *needs = needsLaunchPoint;
        return source;
    }
    bool GetBonePosition(IModel* model, uint64_t bone, Vec3* out) override {
        // A bone is found only for the exact pair of model and bone, so asking the right bone of
        // the wrong model fails just as an absent bone does.
        auto found = bones.find({model, bone});
        if (found == bones.end())
            return false;
        *out = found->second;
        return true;
    }
    // The file name points into gadgetFile, so it is valid only until a test assigns another name.
    IModel* GetGadgetModel(IAgent*, bool* boss, const char16_t** file) override {
        *boss = propBoss;
        *file = gadgetFile.c_str();
        return gadgetModel;
    }
    IModel* GetHeldItemModel(IAgent*, uint32_t hand, const char16_t** name) override {
        *name = u"Recruit Bow";
        // The second hand is empty whatever heldModel holds, which is what the launch type 2 case
        // relies on.
        return hand == 1 ? heldModel : nullptr;
    }

    bool hasHit = false;
    Vec3 hitPoint = {};
    std::vector<std::pair<Vec3, Vec3>> rays;
    CAvMissileTestMorpher* morpher = nullptr;
    int morphersDeleted = 0;
    IAgent* source = nullptr;
    bool needsLaunchPoint = true;
    std::map<std::pair<IModel*, uint64_t>, Vec3> bones;
    IModel* gadgetModel = nullptr;
    std::u16string gadgetFile;
    bool propBoss = false;
    IModel* heldModel = nullptr;
};

// Shared set of fakes with both skill effects present. The manager is declared last and so is
// destroyed first: a visual still in its table is deleted while the missile, world and effects it
// refers to exist.
class AvMissileTest : public testing::Test {
protected:
    AvMissileTest() {
        // Different numbers for projectile and impact let a test tell from the definition alone
        // which effect was started.
        m_skill.entries[AgentView::AV_MISSILE_EFFECT_PROJECTILE].def = CAvItemTestEffects::Def(20);
        m_skill.entries[AgentView::AV_MISSILE_EFFECT_IMPACT].def = CAvItemTestEffects::Def(21);
        m_missile.skill = &m_skill;
    }
    // Each call uses the same missile and so the same key; the previous visual has to be gone
    // before the next call, or the manager refuses the new one.
    std::unique_ptr<CAvMissile> Make() {
        return std::make_unique<CAvMissile>(&m_missile, &m_manager, &m_world, &m_effects);
    }

    CAvMissileTestSkill m_skill;
    CAvMissileTestMissile m_missile;
    CAvMissileTestWorld m_world;
    CAvItemTestEffects m_effects;
    AvMissileManager m_manager;
};

// The projectile effect starts with the visual, follows the missile's
// current point facing its direction each frame, and stops with the
// visual; the visual is the manager's for its key meanwhile and listens to
// the missile.
TEST_F(AvMissileTest, TheProjectileFollowsTheMissileAndStopsWithIt) {
    auto visual = Make();
    ASSERT_EQ(m_effects.made.size(), 1u);
    EXPECT_EQ(m_effects.made[0].def, CAvItemTestEffects::Def(20));
    EXPECT_EQ(m_manager.Find(&m_missile), visual.get());
    EXPECT_EQ(m_missile.listeners.size(), 1u);
    m_missile.current = {30.0f, 40.0f, -5.0f};
    visual->Advance(0.1f, {});
    ASSERT_TRUE(m_effects.made[0].placed);
    // The fourth column of the matrix holds the position, which is why the check below gathers
    // m[0][3], m[1][3] and m[2][3].
    const Transform& at = m_effects.made[0].transform;
    EXPECT_EQ((Vec3{at.m[0][3], at.m[1][3], at.m[2][3]}), (Vec3{30.0f, 40.0f, -5.0f}));
    EXPECT_NEAR(-at.m[0][1], 1.0f, 1e-5f) << "facing the direction";
    visual.reset();
    EXPECT_TRUE(m_effects.made[0].stopped);
    EXPECT_EQ(m_manager.Find(&m_missile), nullptr);
    EXPECT_TRUE(m_missile.listeners.empty());
    // The disturbance belongs to the visual, so exactly one deletion is expected once the visual
    // is reset.
    EXPECT_EQ(m_world.morphersDeleted, 1);
}

// Without a projectile effect the skill's name is logged; a direction of
// 0.01 or less moves no effect.
TEST_F(AvMissileTest, NoProjectileIsLoggedAndNoDirectionMovesNothing) {
    m_skill.entries.erase(AgentView::AV_MISSILE_EFFECT_PROJECTILE);
    {
        // The catcher has to exist before the visual, because the missing effect is reported
        // during construction. The block also ends this visual's life, freeing the key for the
        // second one.
        CLogCatcher log;
        auto visual = Make();
        EXPECT_TRUE(m_effects.made.empty());
        ASSERT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR)[0], u"Couldn't find projectile effect for skill 'Thorn Spit'");
    }
    m_skill.entries[AgentView::AV_MISSILE_EFFECT_PROJECTILE].def = CAvItemTestEffects::Def(20);
    // Length 0.005 is below the 0.01 limit. The effect is still started, as the count of 1 shows;
    // only its placing is skipped.
    m_missile.direction = {0.005f, 0.0f, 0.0f};
    auto visual = Make();
    visual->Advance(0.1f, {});
    ASSERT_EQ(m_effects.made.size(), 1u);
    EXPECT_FALSE(m_effects.made[0].placed);
}

// The ground cover parts along the step with radius 20 and strength
// speed / 1500 x 5: 10 at 3000 units a second.
TEST_F(AvMissileTest, TheDisturbanceFollowsTheStep) {
    // For 1500 the ratio is 1, giving 1 x 5 = 5; a missile at rest gives 0.
    const std::pair<float, float> speeds[] = {{0.0f, 0.0f}, {1500.0f, 5.0f}, {3000.0f, 10.0f}};
    for (const auto& [speed, strength] : speeds)
        EXPECT_FLOAT_EQ(AgentView::AvMissileDisturbStrength(speed), strength) << speed;
    // Previous and current differ in each coordinate, so swapped ends or a mixed-up axis would
    // show.
    m_missile.previous = {1.0f, 2.0f, 3.0f};
    m_missile.current = {4.0f, 5.0f, 6.0f};
    m_missile.velocity = {0.0f, 3000.0f, 0.0f};
    auto visual = Make();
    visual->Advance(0.1f, {});
    ASSERT_NE(m_world.morpher, nullptr);
    // The disturbance runs backwards, from the point reached to the point left.
    EXPECT_EQ(m_world.morpher->start, m_missile.current);
    EXPECT_EQ(m_world.morpher->end, m_missile.previous);
    EXPECT_FLOAT_EQ(m_world.morpher->radius, 20.0f);
    EXPECT_FLOAT_EQ(m_world.morpher->strength, 10.0f);
}

// One row of the impact table: rays is the number of casts expected, shown whether the impact
// effect must appear.
struct AvMissileImpactCase {
    const char* name;
    Vec3 velocity;
    Vec3 direction;
    bool hit;
    bool impactEntry;
    size_t rays;
    bool shown;
};

// The impact ray runs half the velocity each way from the missile (a point
// test at P without velocity); a hit shows the impact effect there facing
// the direction; no hit, no direction or no impact entry show none.
TEST_F(AvMissileTest, ImpactsShowWhereTheRayHits) {
    // In the first row the missile is at x = 100 with velocity 200, so the ray goes from 100 - 100
    // = 0 to 100 + 100 = 200. Without velocity both ends are 100, and a cast is still expected.
    // The last two rows script a hit yet expect no cast: a missing direction or impact entry ends
    // the work before the world is asked.
    const AvMissileImpactCase cases[] = {
        {"hit", {200.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, true, true, 1, true},
        {"no velocity", {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, true, true, 1, true},
        {"miss", {200.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, false, true, 1, false},
        {"no direction", {200.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, true, true, 0, false},
        {"no impact entry", {200.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, true, false, 0, false},
    };
    for (const AvMissileImpactCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh fakes for each row, so rays and effects counted below belong to that row alone.
        // The visual comes after them in the block and is therefore destroyed first.
        CAvMissileTestWorld world;
        CAvItemTestEffects effects;
        CAvMissileTestSkill skill;
        skill.entries[AgentView::AV_MISSILE_EFFECT_PROJECTILE].def = CAvItemTestEffects::Def(20);
        if (c.impactEntry)
            skill.entries[AgentView::AV_MISSILE_EFFECT_IMPACT].def = CAvItemTestEffects::Def(21);
        CAvMissileTestMissile missile;
        missile.skill = &skill;
        missile.current = {100.0f, 50.0f, 0.0f};
        missile.velocity = c.velocity;
        missile.direction = c.direction;
        world.hasHit = c.hit;
        world.hitPoint = {110.0f, 50.0f, 0.0f};
        // A null manager is allowed: the visual then works without being kept in a table.
        CAvMissile visual(&missile, nullptr, &world, &effects);
        visual.OnMissileImpact(&missile);
        ASSERT_EQ(world.rays.size(), c.rays);
        if (c.rays) {
            EXPECT_EQ(world.rays[0].first, (Vec3{100.0f - c.velocity.x / 2, 50.0f, 0.0f}));
            EXPECT_EQ(world.rays[0].second, (Vec3{100.0f + c.velocity.x / 2, 50.0f, 0.0f}));
        }
        // The projectile started by the constructor is always entry 0, so a shown impact makes the
        // count 2 and sits at index 1.
        ASSERT_EQ(effects.made.size(), c.shown ? 2u : 1u);
        if (c.shown) {
            EXPECT_EQ(effects.made[1].def, CAvItemTestEffects::Def(21));
            // The effect stands at the x of the hit, 110, not at the missile's 100.
            EXPECT_EQ(effects.made[1].transform.m[0][3], 110.0f);
        }
    }
}

// The missile's own effects join the list and follow it; notifications of
// another missile are reported and ignored; the destroyed notification
// leaves the missile's listeners.
TEST_F(AvMissileTest, NotificationsOfTheMissile) {
    auto visual = Make();
    visual->OnMissileEffect(&m_missile, CAvItemTestEffects::Def(22));
    // The projectile and the added effect make 2; the same count after the foreign notifications
    // proves that nothing joined.
    EXPECT_EQ(visual->GetEffectCount(), 2u);
    CAvMissileTestMissile other;
    // Catches the failed check so that the run goes on past it, letting the test see that the call
    // is also ignored and not just reported.
    CAssertCatcher asserts;
    visual->OnMissileEffect(&other, CAvItemTestEffects::Def(23));
    visual->OnMissileImpact(&other);
    EXPECT_TRUE(asserts.Saw("missile == m_missile"));
    EXPECT_EQ(visual->GetEffectCount(), 2u);
    visual->OnMissileDestroyed(&m_missile);
    EXPECT_TRUE(m_missile.listeners.empty());
    // Leaving the listeners does not end the visual: it can still be advanced, and the added
    // effect at index 1 is placed with the rest.
    visual->Advance(0.1f, {});
    EXPECT_TRUE(m_effects.made[1].placed);
}

// One row of the character table; a null log means that no error may be written.
struct AvMissileLaunchCase {
    const char* name;
    uint32_t launchType;
    bool heldModel;
    bool heldBone;
    Vec3 expected;
    const char16_t* log;
};

// A visual character launches from the bone of its held item; a held item
// without the bone is named in the message, a launch type without a model
// (a body without its model, an empty hand) says so.
TEST(AvMissileLaunch, CharacterLaunchPoints) {
    // The world, skill and character are shared by the rows, so each pass must set again whatever
    // the row before it changed.
    CAvMissileTestWorld world;
    CAvMissileTestSkill skill;
    skill.hasLaunch = true;
    skill.launch.bone = Token64FromStr("mouth");
    AgentView::CAvItemTestAgent agent(90, AGENT_TYPE_CHAR);
    TAvTestVisual<IAvCharacter> character(&agent);
    const Vec3 zero = {0.0f, 0.0f, 0.0f};
    const AvMissileLaunchCase cases[] = {
        {"held bone", 1, true, true, {7.0f, 8.0f, 9.0f}, nullptr},
        {"held without the bone", 1, true, false, zero,
         u"Couldn't find missile launch point 'mouth' on item 'Recruit Bow' for skill 'Thorn Spit'."},
        {"second hand empty", 2, false, false, zero,
         u"Couldn't launch missile from point 'mouth' for skill 'Thorn Spit'. No model found for launch type 2."},
        {"body without model", 0, false, false, zero,
         u"Couldn't launch missile from point 'mouth' for skill 'Thorn Spit'. No model found for launch type 0."},
    };
    for (const AvMissileLaunchCase& c : cases) {
        SCOPED_TRACE(c.name);
        skill.launch.type = c.launchType;
        world.heldModel = c.heldModel ? AvMissileTestModel(1) : nullptr;
        // Without this the bone from the first row would still be found in the second, which
        // expects it to be absent.
        world.bones.clear();
        if (c.heldBone)
            world.bones[{AvMissileTestModel(1), skill.launch.bone}] = {7.0f, 8.0f, 9.0f};
        // Made anew in each pass, so the line count covers one case only.
        CLogCatcher log;
        EXPECT_EQ(AgentView::AvMissileCharacterLaunchPoint(&world, &skill, &character), c.expected);
        const std::vector<std::u16string> lines = log.Texts(LOG_SEVERITY_ERROR);
        ASSERT_EQ(lines.size(), c.log ? 1u : 0u);
        if (c.log) {
            EXPECT_EQ(lines[0], c.log);
        }
    }
    // No character and no launch point are ordinary situations: both give the zero vector, and the
    // catcher must stay empty, unlike the failures above.
    CLogCatcher log;
    EXPECT_EQ(AgentView::AvMissileCharacterLaunchPoint(&world, &skill, nullptr), zero);
    skill.hasLaunch = false;
    EXPECT_EQ(AgentView::AvMissileCharacterLaunchPoint(&world, &skill, &character), zero);
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
}

// A gadget launches from its model's launch bone, a prop boss from the
// skill's; a gadget named by an archive file id is logged by the id in
// hexadecimal.
TEST(AvMissileLaunch, GadgetLaunchPoints) {
    CAvMissileTestWorld world;
    CAvMissileTestSkill skill;
    skill.hasLaunch = true;
    skill.launch.bone = Token64FromStr("mouth");
    AgentView::CAvItemTestAgent gadget(91, AGENT_TYPE_GADGET);
    world.gadgetModel = AvMissileTestModel(2);
    // The same model gets both bones at different points, so the returned vector shows which bone
    // was asked for: 1, 2, 3 for the fixed gadget bone, 4, 5, 6 for the skill's own.
    world.bones[{AvMissileTestModel(2), AgentView::AV_MISSILE_GADGET_BONE}] = {1.0f, 2.0f, 3.0f};
    world.bones[{AvMissileTestModel(2), skill.launch.bone}] = {4.0f, 5.0f, 6.0f};
    EXPECT_EQ(AgentView::AvMissileGadgetLaunchPoint(&world, &skill, &gadget), (Vec3{1.0f, 2.0f, 3.0f}));
    world.propBoss = true;
    EXPECT_EQ(AgentView::AvMissileGadgetLaunchPoint(&world, &skill, &gadget), (Vec3{4.0f, 5.0f, 6.0f}));
    // The prop boss flag is still set here, so without a launch point in the skill there is no
    // bone to ask for, and the result is zero although the model has bones.
    skill.hasLaunch = false;
    EXPECT_EQ(AgentView::AvMissileGadgetLaunchPoint(&world, &skill, &gadget), (Vec3{0.0f, 0.0f, 0.0f}));
    world.propBoss = false;
    // The model stays and only its bones go, which leads to the message about the missing launch
    // point.
    world.bones.clear();
    char16_t path[3] = {};
    // Writes the id in its path form, which is not readable text; that is why the message is
    // expected to show 0x1f00a in place of the name.
    MakeArchiveFileIdPath(0x1F00A, path);
    const std::pair<std::u16string, std::u16string> names[] = {
        {path, u"Couldn't find missile launch point for gadget '0x1f00a'."},
        {u"Gadgets/Turret.modl", u"Couldn't find missile launch point for gadget 'Gadgets/Turret.modl'."},
    };
    for (const auto& [file, line] : names) {
        world.gadgetFile = file;
        CLogCatcher log;
        EXPECT_EQ(AgentView::AvMissileGadgetLaunchPoint(&world, &skill, &gadget), (Vec3{0.0f, 0.0f, 0.0f}));
        ASSERT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR)[0], line);
    }
    // With no model at all the answer is again the zero vector; only the value is checked here,
    // not the log.
    world.gadgetModel = nullptr;
    EXPECT_EQ(AgentView::AvMissileGadgetLaunchPoint(&world, &skill, &gadget), (Vec3{0.0f, 0.0f, 0.0f}));
}

// Launch points: a source that wants one and answers one hands it to the
// missile; an item source gets none; a source that does not want one none.
TEST_F(AvMissileTest, TheLaunchPointGoesToTheMissile) {
    m_skill.hasLaunch = true;
    AgentView::CAvItemTestAgent gadget(91, AGENT_TYPE_GADGET);
    AgentView::CAvItemTestAgent item(92, AGENT_TYPE_ITEM);
    m_world.gadgetModel = AvMissileTestModel(2);
    m_world.bones[{AvMissileTestModel(2), AgentView::AV_MISSILE_GADGET_BONE}] = {1.0f, 2.0f, 3.0f};
    // The gadget appears twice with only the wish changed, so the second row shows that a usable
    // bone is not enough. The item and the null source both say yes to the wish and still get no
    // point.
    const struct {
        IAgent* source;
        bool needs;
        size_t points;
    } cases[] = {{&gadget, true, 1}, {&gadget, false, 0}, {&item, true, 0}, {nullptr, true, 0}};
    for (const auto& c : cases) {
        m_missile.launchPoints.clear();
        m_world.source = c.source;
        m_world.needsLaunchPoint = c.needs;
        // Lives for one pass only; its destruction clears the manager's slot, so the next pass can
        // register the same key.
        auto visual = Make();
        ASSERT_EQ(m_missile.launchPoints.size(), c.points);
        if (c.points) {
            EXPECT_EQ(m_missile.launchPoints[0], (Vec3{1.0f, 2.0f, 3.0f}));
        }
    }
}

// The manager: keys beyond 16 bits are refused, as is a second visual for
// one key (the first stays); teardown deletes what is left.
TEST_F(AvMissileTest, TheManagerKeepsOneVisualPerKey) {
    CAvMissileTestMissile far;
    // The limit is 65536, the first key refused; 65535 is the largest that fits.
    far.key = AgentView::AV_MISSILE_KEY_LIMIT;
    far.skill = &m_skill;
    {
        CLogCatcher log;
        // Refusal by the manager does not stop construction, and the visual must also be destroyed
        // cleanly without an entry of its own.
        CAvMissile visual(&far, &m_manager, &m_world, &m_effects);
        EXPECT_EQ(m_manager.Find(&far), nullptr);
        EXPECT_EQ(m_manager.GetCount(), 0u) << "no table grown to the key";
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    }
    // On the heap because the manager deletes it in DestroyAll below; the pointer must not be used
    // after that call.
    CAvMissile* first = new CAvMissile(&m_missile, &m_manager, &m_world, &m_effects);
    {
        CAssertCatcher asserts;
        // Destroyed at the end of the block, and that must leave the slot alone because it holds
        // the first visual. It can be a local because the manager did not take it.
        CAvMissile second(&m_missile, &m_manager, &m_world, &m_effects);
        EXPECT_TRUE(asserts.Saw("!m_missileArray[missileId]"));
    }
    EXPECT_EQ(m_manager.Find(&m_missile), first) << "the first stays";
    m_manager.DestroyAll();
    EXPECT_EQ(m_manager.Find(&m_missile), nullptr);
    // The empty listener list shows that the visual was really destroyed and not merely dropped
    // from the table.
    EXPECT_TRUE(m_missile.listeners.empty());
}

}  // namespace
