/*
 * Runs CGroundTargeting against a fake world and checks range, turret arc, line of sight, self
 * mode, casting and cancelling. A test sets the fake's fields (pick, character, turret, wall,
 * skill table), calls Begin, and then reads the targeting's answers, the state the fake decal
 * recorded and the fake's log of calls. A field changed during targeting is followed by Advance
 * before the test looks at the result. Take empties the log, and BeginAt does so right after
 * Begin, so a test compares just the lines its own later steps produced.
 */
#include "Game/Ui/Scenes/Gameplay/GpGroundTargeting.h"

#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Scenes/Gameplay/GpMouseTestUtil.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

namespace Gp = Ui::Gameplay;

// Keeps the parameter writes in order, so a test can tell a repeated write from none, while
// transform and visibility hold just the last value.
class CGpTargetingTestDecal final : public Gp::IGpTargetingDecal {
public:
    void SetParam(float value) override { m_params.push_back(value); }
    void SetTransform(Vec3 centre, float rotationZ, float scale) override {
        m_centre = centre;
        m_rotationZ = rotationZ;
        m_scale = scale;
    }
    void Show(bool shown) override { m_shown = shown; }
    bool IsShown() override { return m_shown; }
    // Sets a flag and leaves the object alive, so a test may still read the decal after End; the
    // world's m_decals owns it.
    void Release() override { m_released = true; }

    std::vector<float> m_params;
    Vec3 m_centre = {0, 0, 0};
    float m_rotationZ = 0;
    float m_scale = 0;
    bool m_shown = false;
    bool m_released = false;
};

// A straight wall: a ray from the eye is stopped where it crosses x = m_wallX
// while both ends' z is above m_wallTop (z grows downward, so the eye's z is
// the smaller).
class CGpTargetingTestWorld final : public Gp::IGroundTargetingWorld {
public:
    // A skill not in the table gets a value-initialised entry, because operator[] inserts one.
    Gp::GpTargetingSkill GetSkill(const Content::ISkillDef* skillDef) override { return m_skills[skillDef]; }
    bool GetControlled(Vec3* position, float* height) override {
        *position = m_controlled;
        *height = m_height;
        return m_hasControlled;
    }
    bool GetOwnedTurret(Gp::GpTargetingTurret* turret) override {
        *turret = m_turret;
        return m_hasTurret;
    }
    bool GetCameraRay(Vec3* origin, Vec3* ahead) override {
        *origin = m_cameraOrigin;
        *ahead = m_cameraAhead;
        return true;
    }
    bool GetMousePick(Vec3* hit) override {
        *hit = m_pick;
        return m_hasPick;
    }
    bool CastRay(Vec3 from, Vec3 to, Vec3* hit) override {
        // A ray that stays on one side of the wall, or touches its plane with an end, gives a
        // product of zero or more and is not stopped. The rays left have ends on opposite sides,
        // so the division below cannot be by zero.
        if (!m_hasWall || (from.x - m_wallX) * (to.x - m_wallX) >= 0)
            return false;
        // t is the share of the ray before the wall: from x 0 to 300 with the wall at 150 it is
        // 0.5, so a ray falling from z -100 to 0 crosses at z -50.
        const float t = (m_wallX - from.x) / (to.x - from.x);
        *hit = {m_wallX, from.y + t * (to.y - from.y), from.z + t * (to.z - from.z)};
        // A smaller z is higher, so a crossing above the top passes: with the top at -70, one at
        // -50 is stopped and one at -100 is not. hit is written either way, and the return value
        // tells whether it counts.
        if (hit->z < m_wallTop)
            return false;
        return true;
    }
    void SetSelectionGroundTargeting(bool active) override { Log(active ? "selection on" : "selection off"); }
    Gp::IGpTargetingDecal* CreateDecal(Gp::GpTargetingFile valid, Gp::GpTargetingFile invalid) override {
        // A plus after a file id marks that a path came with it.
        Log("decal " + std::to_string(valid.fileId) + (valid.path ? "+" : "") + " " + std::to_string(invalid.fileId) +
            (invalid.path ? "+" : ""));
        m_decals.push_back(std::make_unique<CGpTargetingTestDecal>());
        return m_decals.back().get();
    }
    // Flags other than the smart cast one read as off.
    bool GetPrefFlag(uint32_t flag) override { return flag == PREF_FLAG_SMART_CAST && m_fastCast; }
    Vec2 GetScreenSize() override { return {1024, 768}; }
    void UseSkillAt(uint32_t slot, const Content::ISkillDef*, Vec3 position) override {
        m_castAt = position;
        Log("cast " + std::to_string(slot));
    }
    void CancelTargeting() override { Log("cancel"); }
    void ChatLine(uint32_t textId) override { Log("chat " + std::to_string(textId)); }

    CGpTargetingTestDecal* Decal() { return m_decals.empty() ? nullptr : m_decals.back().get(); }
    std::vector<std::string> Take() {
        // The swap leaves m_lines empty, so a call returns what was logged since the one before.
        std::vector<std::string> lines;
        lines.swap(m_lines);
        return lines;
    }

    std::map<const Content::ISkillDef*, Gp::GpTargetingSkill> m_skills;
    Vec3 m_controlled = {0, 0, 0};
    float m_height = 100;
    bool m_hasControlled = true;
    Gp::GpTargetingTurret m_turret = {{0, 0, 0}, 0, {1, 0, 0}};
    bool m_hasTurret = false;
    Vec3 m_cameraOrigin = {0, -100, 0};
    Vec3 m_cameraAhead = {0, 0, 0};
    Vec3 m_pick = {0, 0, 0};
    bool m_hasPick = true;
    bool m_hasWall = false;
    float m_wallX = 0;
    float m_wallTop = 0;
    bool m_fastCast = false;
    Vec3 m_castAt = {0, 0, 0};
    // Decals stay here after their Release until the world goes. Growth of the vector moves the
    // unique_ptrs and not the decals, so the pointers that tests hold stay valid.
    std::vector<std::unique_ptr<CGpTargetingTestDecal>> m_decals;
    std::vector<std::string> m_lines;

private:
    void Log(const std::string& line) { m_lines.push_back(line); }
};

// Two distinct addresses serve as two skills; the fake world uses them as map keys and does not
// read through them.
const char kGpTargetingTestSkills[2] = {};
const Content::ISkillDef* const kGpTargetingSkillA = reinterpret_cast<const Content::ISkillDef*>(&kGpTargetingTestSkills[0]);
const Content::ISkillDef* const kGpTargetingSkillB = reinterpret_cast<const Content::ISkillDef*>(&kGpTargetingTestSkills[1]);
constexpr uint32_t kGpTargetingSlot = 3;

class GpGroundTargetingFixture : public ::testing::Test {
protected:
    // m_world is declared before m_targeting, so it is built first and destroyed last, and the
    // pointer handed over here stays valid.
    GpGroundTargetingFixture() : m_targeting(&m_world) {
        // In order: no flags, radius 20, range 100 to 500, and no decal paths.
        m_world.m_skills[kGpTargetingSkillA] = {0, 20, 100, 500, nullptr, nullptr};
    }

    // Begins with the mouse over the scene at a point.
    void BeginAt(Vec3 pick, uint32_t flags = 0) {
        // Skill, pick and mouse state must be in place before Begin, because tests look at the
        // decal and the range right after it, without an Advance in between.
        m_world.m_skills[kGpTargetingSkillA].flags = flags;
        m_world.m_pick = pick;
        m_targeting.SetMouseOverScene(true);
        m_targeting.Begin(kGpTargetingSlot, kGpTargetingSkillA);
        // Drops the lines Begin logged; a test that wants them calls Begin itself.
        m_world.Take();
    }

    CGpTargetingTestWorld m_world;
    Gp::CGroundTargeting m_targeting;
};

// Both limits belong to the range: 100 and 500 pass, 99.9 and 500.1 fail. Out of range, the line
// of sight is expected to fail as well, although no wall is set.
TEST_F(GpGroundTargetingFixture, RangeIsTestedSquaredAgainstTheAbilitysPair) {
    struct Case {
        float x;
        bool inRange;
    };
    const Case cases[] = {{99.9f, false}, {100, true}, {300, true}, {500, true}, {500.1f, false}};
    for (const Case& c : cases) {
        BeginAt({c.x, 0, 0});
        EXPECT_EQ(m_targeting.IsTargetInRange(), c.inRange) << c.x;
        EXPECT_EQ(m_targeting.IsLineOfSightOk(), c.inRange) << c.x;
        CGpTargetingTestDecal* decal = m_world.Decal();
        EXPECT_TRUE(decal->m_shown);
        // Written once at the start (1, invalid), then only on a change.
        const std::vector<float> params = c.inRange ? std::vector<float>{1, 0} : std::vector<float>{1};
        EXPECT_EQ(decal->m_params, params) << c.x;
        // Nothing has moved, so this step must not write the parameter a second time.
        m_targeting.Advance();
        EXPECT_EQ(decal->m_params, params) << c.x;
        EXPECT_EQ(decal->m_scale, 20);
        m_targeting.End();
        EXPECT_TRUE(decal->m_released);
    }
}

// The angle counts from +y towards +x: a pick at (0, 200) gives 0 and one at (200, 0) a quarter
// turn, 1.5707964. Losing the pick and leaving the scene each hide the decal and put the target
// out of range.
TEST_F(GpGroundTargetingFixture, DecalFacesTheMousePointAndHidesOffTheScene) {
    BeginAt({0, 200, 0});
    CGpTargetingTestDecal* decal = m_world.Decal();
    EXPECT_NEAR(decal->m_rotationZ, 0, 1e-6f);
    EXPECT_EQ(decal->m_centre, (Vec3{0, 200, 0}));
    m_world.m_pick = {200, 0, 0};
    m_targeting.Advance();
    EXPECT_NEAR(decal->m_rotationZ, 1.5707964f, 1e-6f);
    m_world.m_hasPick = false;
    m_targeting.Advance();
    EXPECT_FALSE(decal->m_shown);
    EXPECT_FALSE(m_targeting.IsTargetInRange());
    m_world.m_hasPick = true;
    m_targeting.SetMouseOverScene(false);
    m_targeting.Advance();
    EXPECT_FALSE(decal->m_shown);
    EXPECT_FALSE(m_targeting.IsTargetInRange());
}

TEST_F(GpGroundTargetingFixture, TurretArcAndRangeCountFromTheTurret) {
    m_world.m_hasTurret = true;
    // A quarter circle's arc: 45 degrees either side of +x.
    m_world.m_turret = {{1000, 0, 0}, 1.5707964f, {1, 0, 0}};
    struct Case {
        Vec3 pick;
        bool inRange;
    };
    // The character stands at the origin, 1300 from the first pick, so that row passes just
    // because the distance counts from the turret, 300 away. Seen from the turret, (1200, 190) is
    // 43.5 degrees off +x and (1200, 210) is 46.4, one on each side of the limit. (1050, 0) is
    // inside the arc but 50 away, under the minimum of 100.
    const Case cases[] = {
        {{1300, 0, 0}, true},
        {{1200, 190, 0}, true},
        {{1200, 210, 0}, false},
        {{1000, 300, 0}, false},
        {{700, 0, 0}, false},
        {{1050, 0, 0}, false},
    };
    for (const Case& c : cases) {
        BeginAt(c.pick, Gp::GP_SKILL_FLAG_CONTROLS_TURRET);
        EXPECT_EQ(m_targeting.IsTargetInRange(), c.inRange) << c.pick.x << "," << c.pick.y;
        m_targeting.End();
    }
}

TEST_F(GpGroundTargetingFixture, AnchoredDecalIsAlwaysValidOneRadiusTowardTheMouse) {
    m_world.m_skills[kGpTargetingSkillA].radius = 0;  // the default 10
    m_world.m_controlled = {50, 50, 0};
    // The pick is 4950 from the character, far past the maximum of 500, yet the target must count
    // as in range. The decal sits one radius along the way to it, at y = 50 + 10 = 60, and Confirm
    // casts at that x and y instead of at the pick.
    BeginAt({50, 5000, 0}, Gp::GP_SKILL_FLAG_DECAL_ANCHORED);
    EXPECT_TRUE(m_targeting.IsTargetInRange());
    EXPECT_TRUE(m_targeting.IsLineOfSightOk());
    CGpTargetingTestDecal* decal = m_world.Decal();
    EXPECT_NEAR(decal->m_centre.x, 50, 1e-4f);
    EXPECT_NEAR(decal->m_centre.y, 60, 1e-4f);
    EXPECT_EQ(decal->m_scale, 10);
    EXPECT_EQ(m_targeting.Confirm(), 1u);
    EXPECT_NEAR(m_world.m_castAt.x, 50, 1e-4f);
    EXPECT_NEAR(m_world.m_castAt.y, 60, 1e-4f);
    EXPECT_NEAR(m_world.m_castAt.z, 10 * 100 / 2, 1e-4f);
}

TEST_F(GpGroundTargetingFixture, LineOfSightLooksOverLowWalls) {
    // The eye is at z = -100; the target on the ground at z = 0, 300 away.
    struct Case {
        bool wall;
        float wallTop;
        uint32_t flags;
        bool ok;
    };
    // In the third row the top at -120 is higher than the eye at -100, so the level ray is stopped
    // too. The fourth row keeps that wall, and the flag alone turns the answer. The target stays
    // in range in all rows: a blocked view does not change the range answer.
    const Case cases[] = {
        {false, 0, 0, true},
        // The ray to the foot is stopped, the one at eye height passes.
        {true, -70, 0, true},
        {true, -120, 0, false},
        {true, -120, Gp::GP_SKILL_FLAG_GROUND_IGNORE_LOS, true},
    };
    for (const Case& c : cases) {
        m_world.m_hasWall = c.wall;
        m_world.m_wallX = 150;
        m_world.m_wallTop = c.wallTop;
        BeginAt({300, 0, 0}, c.flags);
        EXPECT_EQ(m_targeting.IsLineOfSightOk(), c.ok) << c.wallTop << " " << c.flags;
        EXPECT_TRUE(m_targeting.IsTargetInRange());
        m_targeting.End();
    }
    // A hit just short of the target (within the slack) still sees it.
    m_world.m_hasWall = true;
    // The wall stands 0.01 before the target and its top is above both rays, so both are stopped
    // and the slack decides.
    m_world.m_wallX = 299.99f;
    m_world.m_wallTop = -1000;
    BeginAt({300, 0, 0});
    EXPECT_TRUE(m_targeting.IsLineOfSightOk());
}

TEST_F(GpGroundTargetingFixture, SelfModeFollowsTheCharacterUntilTheMouseEnters) {
    struct Case {
        float rangeMin;
        bool inRange;
    };
    for (const Case& c : {Case{0, true}, Case{100, false}}) {
        // A new object has not been told that the mouse is over the scene, so Begin starts at the
        // character. The distance is then 0, which is in range with a minimum of 0 and out of
        // range with 100.
        Gp::CGroundTargeting targeting(&m_world);
        m_world.m_skills[kGpTargetingSkillA].rangeMin = c.rangeMin;
        m_world.m_controlled = {7, 8, 9};
        m_world.m_pick = {300, 0, 0};
        targeting.Begin(kGpTargetingSlot, kGpTargetingSkillA);
        EXPECT_TRUE(targeting.IsSelfMode());
        EXPECT_EQ(targeting.GetTargetPosition(), (Vec3{7, 8, 9}));
        EXPECT_EQ(targeting.IsTargetInRange(), c.inRange);
        // The camera looks along +y: the decal faces it.
        EXPECT_NEAR(targeting.GetRotationZ(), 0, 1e-6f);
        EXPECT_TRUE(m_world.Decal()->m_shown);
        targeting.SetMouseOverScene(true);
        targeting.Advance();
        EXPECT_FALSE(targeting.IsSelfMode());
        EXPECT_EQ(targeting.GetTargetPosition(), (Vec3{300, 0, 0}));
        targeting.End();
    }
}

TEST_F(GpGroundTargetingFixture, ConfirmCastsOrRefusesWithAChatLine) {
    struct Case {
        Vec3 pick;
        bool wall;
        std::vector<std::string> lines;
    };
    // 300 is in range and casts, 600 is past the maximum of 500, and the last row is in range
    // behind a wall at 150. A refusal logs no "selection off", because the fake's CancelTargeting
    // just writes a line; the End in the loop finishes the targeting.
    const Case cases[] = {
        {{300, 0, 0}, false, {"cast 3", "selection off"}},
        {{600, 0, 0}, false, {"chat 305015", "cancel"}},
        {{300, 0, 0}, true, {"chat 305016", "cancel"}},
    };
    for (const Case& c : cases) {
        m_world.m_hasWall = c.wall;
        m_world.m_wallX = 150;
        m_world.m_wallTop = -1000;
        BeginAt(c.pick);
        m_targeting.Confirm();
        EXPECT_EQ(m_world.Take(), c.lines);
        m_targeting.End();
    }
    // The refusals must not cast, so the position is still the one from the first row.
    EXPECT_EQ(m_world.m_castAt, (Vec3{300, 0, 0}));
    // Clears what the last End logged. With no targeting active, both calls below must answer 0
    // and log nothing.
    m_world.Take();
    EXPECT_EQ(m_targeting.Confirm(), 0u);
    EXPECT_EQ(m_targeting.CancelKey(), 0u);
    EXPECT_TRUE(m_world.Take().empty());
}

// Either the preference or the skill's flag is enough. Begin is called directly because BeginAt
// would discard the lines, and these must show the whole run inside one call: selection, decal,
// cast, end.
TEST_F(GpGroundTargetingFixture, FastCastConfirmsAtTheBegin) {
    for (const bool byPref : {true, false}) {
        m_world.m_fastCast = byPref;
        m_world.m_skills[kGpTargetingSkillA].flags = byPref ? 0u : uint32_t(Gp::GP_SKILL_FLAG_GROUND_FAST_CAST);
        m_world.m_pick = {300, 0, 0};
        m_targeting.SetMouseOverScene(true);
        m_targeting.Begin(kGpTargetingSlot, kGpTargetingSkillA);
        const std::vector<std::string> lines = {"selection on", "decal 102972 102904", "cast 3", "selection off"};
        EXPECT_EQ(m_world.Take(), lines);
        EXPECT_FALSE(m_targeting.IsActive());
    }
}

TEST_F(GpGroundTargetingFixture, RightClickCancelsAndADragDoesNot) {
    struct Case {
        float moved;
        bool cancels;
    };
    // A move of up to 1.9 between press and release still counts as a click, and one of 2.1 is a
    // drag that leaves the targeting running. The press itself answers 0 in both cases, so the
    // decision falls later.
    for (const Case& c : {Case{0, true}, Case{1.9f, true}, Case{2.1f, false}}) {
        BeginAt({300, 0, 0});
        EXPECT_EQ(m_targeting.OnMouseDown(GpMouseTestMsg(2, 100, 100, 4)), 0u);
        m_targeting.OnMouseMove(GpMouseTestMsg(0, 100 + c.moved, 100, 4));
        m_targeting.OnMouseUp(GpMouseTestMsg(2, 100 + c.moved, 100, 0));
        EXPECT_EQ(m_world.Take() == std::vector<std::string>{"cancel"}, c.cancels) << c.moved;
        m_targeting.End();
    }
    BeginAt({300, 0, 0});
    // With 5 as the last argument the press is not taken and the targeting goes on; with 1 it
    // confirms and ends it. The third press finds nothing active and answers 0.
    EXPECT_EQ(m_targeting.OnMouseDown(GpMouseTestMsg(0, 1, 1, 5)), 0u);
    EXPECT_TRUE(m_targeting.IsActive());
    EXPECT_EQ(m_targeting.OnMouseDown(GpMouseTestMsg(0, 1, 1, 1)), 1u);
    EXPECT_FALSE(m_targeting.IsActive());
    EXPECT_EQ(m_targeting.OnMouseDown(GpMouseTestMsg(0, 1, 1, 1)), 0u);
}

TEST_F(GpGroundTargetingFixture, SecondBeginIsIgnoredOrEndsTheOtherSkillFirst) {
    BeginAt({300, 0, 0});
    // The same skill again must leave no trace in the log.
    m_targeting.Begin(kGpTargetingSlot, kGpTargetingSkillA);
    EXPECT_TRUE(m_world.Take().empty());
    CGpTargetingTestDecal* first = m_world.Decal();
    m_world.m_skills[kGpTargetingSkillB] = {0, 20, 0, 50, u"valid.tex", nullptr};
    // Has to exist before the Begin whose assertion it records.
    CAssertCatcher asserts;
    m_targeting.Begin(5, kGpTargetingSkillB);
    EXPECT_TRUE(asserts.Saw("m_groundTargetingSkill == NULL"));
    EXPECT_TRUE(first->m_released);
    EXPECT_EQ(m_targeting.GetSkillbarSlot(), 5u);
    // The old targeting ends before the new one starts. The plus comes from the valid.tex path of
    // skill B; its invalid decal has no path and so no plus.
    const std::vector<std::string> lines = {"selection off", "selection on", "decal 102972+ 102904"};
    EXPECT_EQ(m_world.Take(), lines);
}

// Losing the character pauses the targeting and does not end it: Confirm answers 0 without an
// assertion, the first Advance after the character returns shows the decal again, and CancelKey
// still finds something to cancel.
TEST_F(GpGroundTargetingFixture, WithoutAControlledCharacterTheDecalWaitsHidden) {
    BeginAt({300, 0, 0});
    m_world.m_hasControlled = false;
    CAssertCatcher asserts;
    m_targeting.Advance();
    EXPECT_FALSE(m_world.Decal()->m_shown);
    EXPECT_FALSE(m_targeting.IsTargetInRange());
    EXPECT_EQ(m_targeting.Confirm(), 0u);
    EXPECT_EQ(asserts.Count(), 0u);
    m_world.m_hasControlled = true;
    m_targeting.Advance();
    EXPECT_TRUE(m_world.Decal()->m_shown);
    EXPECT_EQ(m_targeting.CancelKey(), 1u);
}

}  // namespace
