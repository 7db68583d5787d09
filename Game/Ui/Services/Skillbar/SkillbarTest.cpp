// The skill-bar service against a scripted world: key indices to slots,
// skills with and without a range, the target tests (attitude, refused
// characters and gadgets, attack targets, range, the strict and lenient
// screen tests), the slot activation's target choice and the kennel rule.

#include "Game/Ui/Services/Skillbar/Skillbar.h"

#include "Game/Agent/AgCharTestStub.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentParserFixture.h"
#include "Game/Content/ContentPool.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// An agent of a type at a place, with a radius.
class CSkillbarTestAgent final : public CAgCharTestStub {
public:
    // Position and radius default to the origin and 0, so a test that cares about identity or
    // attitude alone can leave them out.
    CSkillbarTestAgent(uint32_t agentId, uint32_t type, Vec3 position = {}, float radius = 0.0f)
        : CAgCharTestStub(agentId, 0), m_type(type), m_position(position), m_radius(radius) {}
    uint32_t GetType() const override { return m_type; }
    Vec3 GetPosition() override { return m_position; }
    // Keeps the centre 50 above the base position so the two can be told apart. The row "just in
    // range" depends on it: a base 700 away less the radius 100.5 gives 599.5, under 600, while
    // the centre is about 701.8 away and would give 601.3.
    Vec3 GetCenterPosition() override { return m_position + Vec3{0.0f, 0.0f, 50.0f}; }
    float GetRadius() const override { return m_radius; }

private:
    uint32_t m_type;
    Vec3 m_position;
    float m_radius;
};

struct SkillbarTestScreen {
    float x, y, z;
};

// Answers from its fields and writes one line per change it is asked for.
class CSkillbarTestWorld final : public Ui::ISkillbarServiceWorld {
public:
    bool HasControlledCharacter() override { return controlled; }
    bool GetPrefFlag(uint32_t pref) override { return prefs.count(pref) != 0; }
    IAgent* GetSelectedAgent() override { return selected; }
    IAgent* GetLockedAgent() override { return locked; }
    IAgent* FindBestTarget() override { return best; }
    void SelectAgent(IAgent* agent) override { Note("Select " + Id(agent)); }
    void SetAutoSelection(IAgent* agent) override { Note("Auto " + Id(agent)); }
    // An agent without an entry answers 1, the attitude of the "hostile" row, so agents a test
    // doesn't list pass the attitude test.
    uint32_t GetAttitudeToward(IAgent* agent) override {
        const auto found = attitudes.find(agent);
        return found == attitudes.end() ? 1u : found->second;
    }
    // The controlled character stands at the origin, so a target's x coordinate is its distance.
    Vec3 GetControlledBasePosition() override { return {0.0f, 0.0f, 0.0f}; }
    IAgent* GetKennelAgent() override { return kennel; }
    bool IsCharacterRefused(IAgent* agent) override { return refused.count(agent) != 0; }
    bool IsGadgetAliveCombatant(IAgent* agent) override { return alive.count(agent) != 0; }
    // Ignores the point it is given: whatever agent is asked about lands at the same screen place,
    // and a test sets the result of the screen tests through one field.
    void ProjectToScreen(const Vec3&, float* x, float* y, float* z) override {
        *x = screen.x;
        *y = screen.y;
        *z = screen.z;
    }
    // A slot that is not in the map answers null, which stands for an empty slot.
    const Content::ISkillDef* GetSlotSkill(uint32_t slot) override {
        const auto found = skills.find(slot);
        return found == skills.end() ? nullptr : found->second;
    }
    // The fixed answer 1 lets a test tell a call that reached the world from one the service
    // turned down with 0. The written line shows the target that was handed over.
    uint32_t ActivateSlot(uint32_t slot, IAgent* target) override {
        Note("Activate " + std::to_string(slot) + " " + Id(target));
        return 1;
    }
    uint32_t ReleaseSlot(uint32_t slot) override {
        Note("Release " + std::to_string(slot));
        return 1;
    }

    // Hands over the lines and leaves the list empty, so the next case starts without those of the
    // last.
    Lines Take() { return std::exchange(lines, {}); }

    bool controlled = true;
    std::set<uint32_t> prefs;
    IAgent* selected = nullptr;
    IAgent* locked = nullptr;
    IAgent* best = nullptr;
    IAgent* kennel = nullptr;
    // This map and the sets below are keyed by address. A test that makes its agents inside a loop
    // must reset them each round, since a new agent may get the address of a destroyed one.
    std::map<IAgent*, uint32_t> attitudes;
    std::set<IAgent*> refused, alive;
    // By default a point straight ahead, which passes the strict screen test.
    SkillbarTestScreen screen = {0.0f, 0.0f, 10.0f};
    std::map<uint32_t, const Content::ISkillDef*> skills;
    Lines lines;

private:
    // Spells a null agent as "none", so a call without a target shows up in the lines instead of
    // crashing.
    static std::string Id(const IAgent* agent) { return agent ? std::to_string(agent->GetAgentId()) : "none"; }
    void Note(std::string line) { lines.push_back(std::move(line)); }
};

class SkillbarServiceTest : public ::testing::Test {
protected:
    // Sets up one skill per outcome: Bolt has a range of 600, Shout a range of 0, and Field a
    // range of 600 that doesn't count because it is ground-targeted. The world is handed to the
    // service last, so a failed parse leaves none registered.
    void SetUp() override {
        m_documents.Add(u"Test.Bar",
                        ContentFixture::FixtureDoc(
                            "Test.Bar",
                            "<SkillDef Name='Bolt' DataId='1' Type='Ability'><Ability Range='0,600'/></SkillDef>"
                            "<SkillDef Name='Shout' DataId='2' Type='Ability'><Ability Range='0,0'/></SkillDef>"
                            "<SkillDef Name='Field' DataId='3' Type='Ability' Flags='GroundTargeted'>"
                            "<Ability Range='0,600'/></SkillDef>"));
        m_pool = ContentFixture::FixtureParseSchema(m_documents);
        ASSERT_NE(m_pool, nullptr);
        Ui::SkillbarServiceSetWorld(&m_world);
    }
    // The service keeps the pointer it was given, and m_world dies with the fixture, so the
    // pointer must be taken back here.
    void TearDown() override { Ui::SkillbarServiceSetWorld(nullptr); }
    // Looks the skill up by its full name, for example "Test.Bar.Bolt", under content type 30. It
    // uses EXPECT because gtest's ASSERT macros can't be used in a function that returns a value.
    const Content::ISkillDef* Skill(const char16_t* name) const {
        const Content::ISkillDef* skill =
            ContentFixture::FixtureFind<Content::ISkillDef>(*m_pool, 30, (std::u16string(u"Test.Bar.") + name).c_str());
        EXPECT_NE(skill, nullptr);
        return skill;
    }

    // Declared before the pool and therefore destroyed after it, so the parsed pool doesn't
    // outlive its documents.
    ContentFixture::CDocuments m_documents;
    std::unique_ptr<Content::CPool> m_pool;
    CSkillbarTestWorld m_world;
};

}  // namespace

TEST(SkillbarKeyIndexTest, KeysSwapTheHalvesOfTheBar) {
    // Indexed by key: key 0 gives slot 5 and key 5 gives slot 0, which is (key + 5) % 10.
    const uint32_t slots[Ui::SKILLBAR_KEY_INDICES] = {5, 6, 7, 8, 9, 0, 1, 2, 3, 4};
    for (uint32_t key = 0; key < Ui::SKILLBAR_KEY_INDICES; ++key)
        EXPECT_EQ(Ui::SkillbarKeyIndexToSlot(key), slots[key]) << key;
    CAssertCatcher asserts;
    // Key 10 is the first one past the bar. It asserts and still returns a value, 17, which lies
    // outside the slots 0 to 9.
    EXPECT_EQ(Ui::SkillbarKeyIndexToSlot(10), 17u) << "no slot";
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'skillbarKeyIndex'"));
}

// A skill has a range with a range above 0 and not ground-targeted; one
// without accepts any target, none included.
TEST_F(SkillbarServiceTest, OnlyRangedSkillsTestTheirTarget) {
    const std::pair<const char16_t*, bool> cases[] = {{u"Bolt", true}, {u"Shout", false}, {u"Field", false}};
    CSkillbarTestAgent friendAgent(12, 0);
    // Attitude 0 makes the target fail for a ranged skill, so when Shout and Field accept it, that
    // shows they did not test it at all.
    m_world.attitudes[&friendAgent] = 0;
    for (const auto& [name, ranged] : cases) {
        EXPECT_EQ(Ui::SkillbarSkillHasRange(Skill(name)), ranged);
        // Screen test 2 and range test 1 are the strictest pair, and a null target passes even
        // those when the skill has no range.
        EXPECT_EQ(Ui::SkillbarIsTargetValid(nullptr, Skill(name), 2, 1), !ranged);
        EXPECT_EQ(Ui::SkillbarIsTargetValid(&friendAgent, Skill(name), 2, 1), !ranged);
    }
    CAssertCatcher asserts;
    // A null skill asserts and answers false in both calls, hence the count of 2.
    EXPECT_FALSE(Ui::SkillbarSkillHasRange(nullptr));
    EXPECT_FALSE(Ui::SkillbarIsTargetValid(&friendAgent, nullptr, 0, 0));
    EXPECT_EQ(asserts.Count(), 2u);
}

// The target tests in their order: attitude, refused characters, gadgets,
// attack targets at once, the range (equal fails), the screen tests.
TEST_F(SkillbarServiceTest, TargetsPassTheirTestsInOrder) {
    struct Case {
        const char* name;
        uint32_t type;
        uint32_t attitude;
        // The range test compares distance less radius with Bolt's 600: 700 - 100.5 = 599.5
        // passes, 700 - 100 = 600 fails, and 10 - 50 = -40 passes although it is negative.
        float distance, radius;
        // The strict test wants x and y from -1 up to but not including 1, and z above 0. The
        // lenient one turns down points at z -200 or further behind, and points behind that still
        // fall inside the screen bounds: (2, 0, -199) passes, (0, 0, -5) does not.
        SkillbarTestScreen screen;
        // Screen test 0 is none, 1 lenient and 2 strict; range test 0 is none and 1 checks the
        // range.
        uint32_t screenTest, rangeTest;
        bool refused, aliveGadget;
        bool valid;
    };
    const SkillbarTestScreen centre = {0.0f, 0.0f, 10.0f};
    // Most rows that expect a refusal for attitude, refusal or gadget state switch the range and
    // screen tests off, so nothing later can be the cause. The attack target does the opposite:
    // 5000 away and behind the viewer with both tests on, it passes only because its type is
    // accepted before they run. Types 8 and 9 are the gadget and the attack target.
    const Case cases[] = {
        {"hostile", 0, 1, 100, 0, centre, 2, 1, false, false, true},
        {"indifferent", 0, 2, 100, 0, centre, 2, 1, false, false, true},
        {"friendly", 0, 0, 100, 0, centre, 0, 0, false, false, false},
        {"neutral", 0, 3, 100, 0, centre, 0, 0, false, false, false},
        {"refused character", 0, 1, 100, 0, centre, 0, 0, true, false, false},
        {"gadget not fighting", 8, 1, 100, 0, centre, 0, 0, false, false, false},
        {"gadget fighting", 8, 1, 100, 0, centre, 0, 0, false, true, true},
        {"attack target far behind", 9, 1, 5000, 0, {0, 0, -500}, 2, 1, false, false, true},
        {"just in range", 0, 1, 700, 100.5f, centre, 0, 1, false, false, true},
        {"at the range", 0, 1, 700, 100, centre, 0, 1, false, false, false},
        {"out of range untested", 0, 1, 5000, 0, centre, 0, 0, false, false, true},
        {"inside its radius", 0, 1, 10, 50, centre, 0, 1, false, false, true},
        {"strict left edge", 0, 1, 100, 0, {-1, 0, 10}, 2, 0, false, false, true},
        {"strict right edge", 0, 1, 100, 0, {1, 0, 10}, 2, 0, false, false, false},
        {"strict bottom edge", 0, 1, 100, 0, {0, -1, 10}, 2, 0, false, false, true},
        {"strict top edge", 0, 1, 100, 0, {0, 1, 10}, 2, 0, false, false, false},
        {"strict on the view plane", 0, 1, 100, 0, {0, 0, 0}, 2, 0, false, false, false},
        {"strict behind", 0, 1, 100, 0, {0, 0, -5}, 2, 0, false, false, false},
        {"lenient behind outside", 0, 1, 100, 0, {2, 0, -199}, 1, 0, false, false, true},
        {"lenient far behind", 0, 1, 100, 0, {2, 0, -200}, 1, 0, false, false, false},
        {"lenient behind inside", 0, 1, 100, 0, {0, 0, -5}, 1, 0, false, false, false},
        {"lenient in front outside", 0, 1, 100, 0, {3, 3, 5}, 1, 0, false, false, true},
        {"no screen test behind", 0, 1, 100, 0, {0, 0, -500}, 0, 0, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The target is new in each round, so the attitudes, refusals and living gadgets keyed by
        // its address are replaced or cleared below before they are used.
        CSkillbarTestAgent target(12, c.type, {c.distance, 0.0f, 0.0f}, c.radius);
        m_world.attitudes = {{&target, c.attitude}};
        m_world.refused.clear();
        m_world.alive.clear();
        if (c.refused)
            m_world.refused.insert(&target);
        if (c.aliveGadget)
            m_world.alive.insert(&target);
        m_world.screen = c.screen;
        EXPECT_EQ(Ui::SkillbarIsTargetValid(&target, Skill(u"Bolt"), c.screenTest, c.rangeTest), c.valid);
    }
}

TEST_F(SkillbarServiceTest, UnknownTestsAssertAndFail) {
    // Stands 100 away with the default attitude, so it passes the earlier tests and the failure
    // comes from the unknown test number.
    CSkillbarTestAgent target(12, 0, {100.0f, 0.0f, 0.0f});
    // Pairs an unknown screen test with a valid range test, then the reverse. The first pair
    // spells out its type so that the list's element type can be deduced.
    for (const auto& [screenTest, rangeTest] : {std::pair<uint32_t, uint32_t>{3, 0}, {0, 2}}) {
        CAssertCatcher asserts;
        EXPECT_FALSE(Ui::SkillbarIsTargetValid(&target, Skill(u"Bolt"), screenTest, rangeTest));
        EXPECT_EQ(asserts.Count(), 1u);
    }
    // With both tests off this target would pass, so the missing character alone makes it fail,
    // and does so without an assert.
    m_world.controlled = false;
    CAssertCatcher asserts;
    EXPECT_FALSE(Ui::SkillbarIsTargetValid(&target, Skill(u"Bolt"), 0, 0)) << "no controlled character";
    EXPECT_EQ(asserts.Count(), 0u);
}

// The activation's target: the selection with preference 6, else the
// locked agent; with 6 a failing target gives way to a better candidate
// that passes the strict test in range; a valid target of a ranged skill
// becomes the selection (44) or the automatic one; plain skips the choice.
TEST_F(SkillbarServiceTest, ActivationChoosesItsTarget) {
    // The first three agents stand at the same place within Bolt's 600, so attitude and
    // preferences decide between them. The fourth is 900 away and fails on range alone.
    CSkillbarTestAgent selected(21, 0, {100.0f, 0.0f, 0.0f});
    CSkillbarTestAgent locked(22, 0, {100.0f, 0.0f, 0.0f});
    CSkillbarTestAgent best(23, 0, {100.0f, 0.0f, 0.0f});
    CSkillbarTestAgent farBest(24, 0, {900.0f, 0.0f, 0.0f});
    struct Case {
        const char* name;
        std::set<uint32_t> prefs;
        // Value 0 makes the selected agent friendly and thus a failing target; 1 makes it a valid
        // one.
        uint32_t selectedAttitude;
        IAgent* best;
        const char16_t* skill;
        uint32_t plain;
        Lines heard;
    };
    // A target that fails and finds no replacement is still handed to the activation: "no better
    // in range" activates on 21. What it loses is the Select or Auto line, which is written for a
    // valid target of a ranged skill.
    const Case cases[] = {
        {"locked", {}, 1, &best, u"Bolt", 0, {"Auto 22", "Activate 5 22"}},
        {"selected", {6}, 1, &best, u"Bolt", 0, {"Auto 21", "Activate 5 21"}},
        {"selection kept", {6, 44}, 1, &best, u"Bolt", 0, {"Select 21", "Activate 5 21"}},
        {"friend gives way", {6}, 0, &best, u"Bolt", 0, {"Auto 23", "Activate 5 23"}},
        {"no better in range", {6}, 0, &farBest, u"Bolt", 0, {"Activate 5 21"}},
        {"no candidate", {6}, 0, nullptr, u"Bolt", 0, {"Activate 5 21"}},
        {"unranged", {6}, 0, &best, u"Shout", 0, {"Activate 5 21"}},
        {"plain", {6}, 0, &best, u"Bolt", 1, {"Activate 5 21"}},
        {"empty slot", {6}, 0, &best, nullptr, 0, {"Activate 5 21"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_world.prefs = c.prefs;
        m_world.selected = &selected;
        m_world.locked = &locked;
        m_world.best = c.best;
        m_world.attitudes = {{&selected, c.selectedAttitude}};
        // Without this the last row would still find the skill of the row before and would not
        // test an empty slot.
        m_world.skills.clear();
        if (c.skill)
            m_world.skills[5] = Skill(c.skill);
        EXPECT_EQ(Ui::SkillbarActivateSlot(5, c.plain), 1u);
        // Compares order as well as content, so the selection must change before the slot is
        // activated.
        EXPECT_EQ(m_world.Take(), c.heard);
    }
}

// While the kennel holds an agent only slots 5..9 are activated; without a
// controlled character nothing is.
TEST_F(SkillbarServiceTest, TheKennelKeepsToTheWeaponSlots) {
    CSkillbarTestAgent pet(30, 0);
    m_world.kennel = &pet;
    for (uint32_t slot = 0; slot < 10; ++slot) {
        const bool used = slot >= 5;
        // Passes plain as 1, so no target is chosen and the line reads "none". Slots 0 to 4 return
        // 0 and leave no line, so the world was not asked.
        EXPECT_EQ(Ui::SkillbarActivateSlot(slot, 1), used ? 1u : 0u) << slot;
        EXPECT_EQ(m_world.Take(), used ? Lines{"Activate " + std::to_string(slot) + " none"} : Lines{}) << slot;
    }
    m_world.controlled = false;
    // Slot 7 is one the kennel allows, so the refusal here comes from the missing character.
    EXPECT_EQ(Ui::SkillbarActivateSlot(7, 0), 0u);
    EXPECT_EQ(Ui::SkillbarReleaseSlot(7), 0u);
    EXPECT_EQ(m_world.Take(), Lines{});
    m_world.controlled = true;
    // The kennel still holds its agent, and the release of slot 7 goes through.
    EXPECT_EQ(Ui::SkillbarReleaseSlot(7), 1u);
    EXPECT_EQ(m_world.Take(), Lines{"Release 7"});
}
