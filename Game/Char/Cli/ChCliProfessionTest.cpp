// The professions: the regenerating bar and the counters, each kind's cost,
// fill and usable slots, the warrior's stages from the configuration, the
// thief's palettes, the listeners and the state's path to the skill bar.

#include "Game/Char/Cli/ChCliProfession.h"

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliProfessionTestUtil.h"
#include "Game/Char/Cli/ChCliSkillbar.h"
#include "Game/Char/Cli/ChCliSkillbarWorld.h"
#include "Game/Char/ConstChar.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace CharClient {
namespace {

// NaN compares false with every number, so a clamp written with plain comparisons can let it
// through. The tables below feed it in to check for that.
constexpr float CH_PROF_TEST_NAN = std::numeric_limits<float>::quiet_NaN();
constexpr float CH_PROF_TEST_INF = std::numeric_limits<float>::infinity();

// Writes one line per event; leaves when the profession goes.
class CChProfTestListener final : public IProfessionNotify, public ICharacterNotify {
public:
    // The old state is written in decimal, so a change from state 7 is heard as "state from 7".
    void OnProfessionStateChanged(CCharacter*, uint32_t oldState) override {
        heard.push_back("state from " + std::to_string(oldState));
    }
    // The listener takes itself off while the profession is still telling its listeners, so that
    // walk has to survive a removal from inside the callback.
    void OnProfessionDestroyed(CCharacter*) override {
        heard.push_back("destroyed");
        // Null unless Listen was called. A listener that was added directly only writes its line.
        if (m_profession)
            m_profession->RemoveNotify(this);
    }
    // The different prefix keeps the character's channel apart from the profession's, so one list
    // can show the order between the two.
    void OnProfessionChanged(CCharacter*, uint32_t oldState) override {
        heard.push_back("character from " + std::to_string(oldState));
    }
    // Remembers the profession so that the destroyed event can remove the listener again. One
    // listener follows one profession, as a second call would overwrite the pointer.
    void Listen(IProfession* profession) {
        m_profession = profession;
        profession->AddNotify(this);
    }
    std::vector<std::string> heard;

private:
    // Not owned. It is read only in the destroyed event, while the profession can still be called.
    IProfession* m_profession = nullptr;
};

// A player's character (agent 6 of player 3) that is not yet controlled.
class ChCliProfessionTest : public ::testing::Test {
protected:
    // The body runs before the members are destroyed, so the agent and the thread context still
    // exist when the character is removed.
    ~ChCliProfessionTest() override { m_context->RemoveCharacter(m_character); }

    // Members are built in the order they are declared: the thread context comes before the client
    // context is fetched, and the agent before the character that takes its address. Keep this
    // order.
    CContentTestThreadContext m_thread;
    CContext* m_context = CharClientContext();
    // The player's id is added to the kind, so this agent belongs to player 3, the id the skill
    // bar test passes to CreatePlayer.
    ChCliTest::CChCliTestAgent m_agent{6, CHAR_KIND_PLAYER + 3};
    CCharacter* m_character = m_context->CreateCharacter(&m_agent);
};

}  // namespace

// The value at a tick: the stored value plus the rate since the stamp,
// within 0..maximum; tick 0 reads the stored value.
TEST(ChCliProfessionBarTest, TheRegeneratingBarReadsAtATick) {
    struct Case {
        ProfessionRegenBar bar;
        uint32_t now;
        float value;
    };
    // The bar's fields are value, maximum, rate per second and the stamp in milliseconds. At 1500
    // the first row gives 10 + 2 * 0.5 = 11; at 3000 it would be 14 and is held at 12. With rate
    // -2, six seconds give -2, held at 0. A maximum that is not a number does not cap the value,
    // while such a value reads 0. The infinite rate at its own stamp would be infinity times 0,
    // which is not a number, so no elapsed time has to mean no gain.
    const Case cases[] = {
        {{10, 12, 2, 1000}, 1500, 11},
        {{10, 12, 2, 1000}, 3000, 12},
        {{10, 12, 2, 1000}, 900000, 12},
        {{10, 12, -2, 1000}, 7000, 0},
        {{10, 12, 2, 1000}, 0, 10},
        {{10, 12, 2, 0xFFFFFE0Cu}, 500, 12},  // the tick wrapped: 1 s later
        {{10, CH_PROF_TEST_NAN, 2, 1000}, 1500, 11},
        {{CH_PROF_TEST_NAN, 12, 2, 1000}, 1500, 0},
        {{10, 12, CH_PROF_TEST_INF, 1000}, 1000, 10},  // no time passed: no gain
        {{10, 12, CH_PROF_TEST_INF, 1000}, 1001, 12},
    };
    // The comparison allows for rounding but fails on NaN, so a NaN leaking out of ValueAt cannot
    // pass.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.bar.ValueAt(c.now), c.value) << c.bar.m_value << " at " << c.now;
}

// A maximum of 0, negative or not finite never divides: the fill is 0.
TEST(ChCliProfessionBarTest, AMaximumThatCannotDivideFillsNothing) {
    struct Case {
        float current, maximum, fraction;
    };
    // The fill is held within 0..1 as well: 15 of 10 gives 1 and -3 of 10 gives 0.
    const Case cases[] = {
        {5, 10, 0.5f}, {10, 10, 1}, {15, 10, 1}, {5, 0, 0}, {0, 0, 0}, {5, -1, 0},
        {5, CH_PROF_TEST_NAN, 0}, {5, CH_PROF_TEST_INF, 0}, {CH_PROF_TEST_NAN, 10, 0}, {-3, 10, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CharProfessionFraction(c.current, c.maximum), c.fraction) << c.current << "/" << c.maximum;
}

TEST_F(ChCliProfessionTest, TheResourceSettersClampTheCurrentValue) {
    // Each row calls its setter and then reads the value back through the comma operator. The rows
    // run in table order on shared objects, which works because each call sets both the value and
    // its maximum again.
    struct Case {
        const char* name;
        std::function<float()> set;
        float current;
    };
    CProfessionWarrior warrior(m_character);
    CProfessionElemental elemental(m_character);
    CProfessionEngineer engineer(m_character);
    CProfessionNecro necro(m_character);
    CProfessionThief thief(m_character);
    // The argument order differs by kind: the warrior, elemental and engineer take the maximum
    // first, the necro takes the current value first, and the thief takes maximum, rate, value. So
    // necro.SetValues(5, 3) is 5 of 3 and reads 3.
    const Case cases[] = {
        {"warrior below 0", [&] { return warrior.SetValues(100, -5), float(warrior.GetCurrent()); }, 0},
        {"warrior past the maximum", [&] { return warrior.SetValues(100, 250), float(warrior.GetCurrent()); }, 100},
        {"elemental within", [&] { return elemental.SetValues(100, 40), float(elemental.GetCurrent()); }, 40},
        {"engineer past", [&] { return engineer.SetValues(3, 7), float(engineer.GetCurrent()); }, 3},
        {"necro past", [&] { return necro.SetValues(5, 3), necro.GetValue(); }, 3},
        {"necro below", [&] { return necro.SetValues(-1, 3), necro.GetValue(); }, 0},
        {"necro not a number", [&] { return necro.SetValues(CH_PROF_TEST_NAN, 3), necro.GetValue(); }, 0},
        {"thief past", [&] { return thief.SetBar(6, 0, 9), thief.GetBar().m_value; }, 6},
        {"thief below", [&] { return thief.SetBar(6, 1, -2), thief.GetBar().m_value; }, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.set(), c.current) << c.name;
    // This kind starts with a maximum of 1 and does not clamp: 9 in use of 3 stays 9. Code that
    // subtracts the two has to allow for more in use than the maximum.
    CProfessionVemmaro vemmaro(m_character);
    EXPECT_EQ(vemmaro.GetMaximum(), 1u);
    vemmaro.SetCounts(3, 9);
    EXPECT_EQ(vemmaro.GetMaximum(), 3u);
    EXPECT_EQ(vemmaro.GetInUse(), 9u);
}

TEST_F(ChCliProfessionTest, EachKindPaysFromItsOwnResource) {
    CProfessionWarrior warrior(m_character);
    warrior.SetValues(100, 10);
    CProfessionVemmaro fullVemmaro(m_character);
    fullVemmaro.SetCounts(3, 3);
    CProfessionVemmaro freeVemmaro(m_character);
    freeVemmaro.SetCounts(5, 0);
    // 2 - 200 in unsigned arithmetic would wrap to a huge free count and wrongly pay, so this case
    // has to be refused.
    CProfessionVemmaro overVemmaro(m_character);
    overVemmaro.SetCounts(2, 200);
    // The necro's cost is a percentage of its maximum, not an amount: 30 of 60 is 50%, so 50 pays
    // and 51 does not.
    CProfessionNecro necro(m_character);
    necro.SetValues(30, 60);
    CProfessionNecro emptyNecro(m_character);
    emptyNecro.SetValues(30, 0);
    CProfessionThief thief(m_character);
    thief.SetBar(10, 0, 4);
    struct Case {
        const char* name;
        const IProfession& profession;
        int32_t cost;
        bool pays;
    };
    // A cost equal to what is left still pays. The vemmaro needs one free for a cost of 1 and
    // nothing for a cost of 0; a cost of 2 is refused even with five free.
    const Case cases[] = {
        {"warrior at its current", warrior, 10, true},
        {"warrior past", warrior, 11, false},
        {"vemmaro full, cost 1", fullVemmaro, 1, false},
        {"vemmaro full, cost 0", fullVemmaro, 0, true},
        {"vemmaro free, cost 1", freeVemmaro, 1, true},
        {"vemmaro, cost 2", freeVemmaro, 2, false},
        {"vemmaro more in use than its maximum", overVemmaro, 1, false},
        {"necro half, 50%", necro, 50, true},
        {"necro half, 51%", necro, 51, false},
        {"necro of no maximum, 1%", emptyNecro, 1, false},
        {"thief at its value", thief, 4, true},
        {"thief past", thief, 5, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.profession.CanPayCost(c.cost), c.pays) << c.name;
    // The monster has no resource to pay from, so asking is itself an error: it asserts and
    // answers false even for a cost of 0. The catcher has to exist before the call to record the
    // assertion.
    CProfessionMonster monster(m_character);
    CAssertCatcher asserts;
    EXPECT_FALSE(monster.CanPayCost(0));
    EXPECT_TRUE(asserts.Saw("false"));
}

// Every kind's fill; a maximum of 0 or more in use than the maximum fills
// nothing instead of dividing by zero or wrapping.
TEST_F(ChCliProfessionTest, EachKindsFillNeverDividesByNothing) {
    CProfessionWarrior warrior(m_character);
    warrior.SetValues(40, 10);
    CProfessionEngineer engineer(m_character);
    engineer.SetValues(0, 0);
    // The vemmaro's fill is the free share, not the used one: 4 with 1 in use gives (4 - 1) / 4 =
    // 0.75. With 5 in use of 2 the difference would wrap, so the fill is 0.
    CProfessionVemmaro vemmaro(m_character);
    vemmaro.SetCounts(4, 1);
    CProfessionVemmaro emptyVemmaro(m_character);
    emptyVemmaro.SetCounts(0, 0);
    CProfessionVemmaro overVemmaro(m_character);
    overVemmaro.SetCounts(2, 5);
    CProfessionNecro necro(m_character);
    necro.SetValues(1, CH_PROF_TEST_INF);
    CProfessionRanger ranger(m_character);
    ranger.SetBar(0, 5, 3);
    CProfessionMonster monster(m_character);
    const std::pair<const IProfession*, float> cases[] = {
        {&warrior, 0.25f}, {&engineer, 0}, {&vemmaro, 0.75f}, {&emptyVemmaro, 0}, {&overVemmaro, 0},
        {&necro, 0},       {&ranger, 0},   {&monster, 0},
    };
    // The table holds no names, so a failure prints the row's index, counted from 0.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_FLOAT_EQ(cases[i].first->GetBarFraction(), cases[i].second) << i;
}

TEST_F(ChCliProfessionTest, EachKindTellsWhichProfessionSlotsItMayUse) {
    // Rows hold a factory instead of an object, so each one starts from a fresh profession and no
    // state carries over from the row before.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CProfession>()> make;
        uint32_t state;
        std::vector<bool> usable;  // slots 12..15
    };
    // A lambda can capture a local by value but not a member by name. The copy lets the factories
    // hold the character's pointer without holding the fixture.
    CCharacter* owner = m_character;
    // The profession type appears only in the body and cannot be deduced, which is why the rows
    // call operator() with the type spelled out.
    const auto make = [owner]<class P>() {
        return std::function<std::unique_ptr<CProfession>()>([owner] { return std::make_unique<P>(owner); });
    };
    // An elemental's state n blocks slot 11 + n, the slot of the attunement it already has: state
    // 3 blocks slot 14. State 0 blocks none. The warrior's slot 12 opens only from state 6, so
    // state 5 tests the edge just below stage 1.
    const Case cases[] = {
        {"elemental, none", make.operator()<CProfessionElemental>(), 0, {true, true, true, true}},
        {"elemental, fire", make.operator()<CProfessionElemental>(), 1, {false, true, true, true}},
        {"elemental, water", make.operator()<CProfessionElemental>(), 2, {true, false, true, true}},
        {"elemental, air", make.operator()<CProfessionElemental>(), 3, {true, true, false, true}},
        {"elemental, earth", make.operator()<CProfessionElemental>(), 4, {true, true, true, false}},
        {"vizudovo", make.operator()<CProfessionVizudovo>(), 0, {true, true, true, false}},
        {"engineer", make.operator()<CProfessionEngineer>(), 0, {true, true, true, true}},
        {"vemmaro", make.operator()<CProfessionVemmaro>(), 0, {true, true, true, true}},
        {"thief", make.operator()<CProfessionThief>(), 0, {true, false, false, false}},
        {"necro", make.operator()<CProfessionNecro>(), 0, {true, false, false, false}},
        {"warrior, state 0", make.operator()<CProfessionWarrior>(), 0, {false, false, false, false}},
        {"warrior, state 5", make.operator()<CProfessionWarrior>(), 5, {false, false, false, false}},
        {"warrior, stage 1", make.operator()<CProfessionWarrior>(), 6, {true, false, false, false}},
        {"warrior, stage 2", make.operator()<CProfessionWarrior>(), 7, {true, false, false, false}},
        {"warrior, stage 3", make.operator()<CProfessionWarrior>(), 8, {true, false, false, false}},
        {"ranger", make.operator()<CProfessionRanger>(), 0, {false, false, false, false}},
        {"monster", make.operator()<CProfessionMonster>(), 0, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CProfession> profession = c.make();
        profession->SetState(c.state);
        std::vector<bool> usable;
        for (uint32_t slot = CHAR_PROFESSION_SLOT_FIRST; slot <= CHAR_PROFESSION_SLOT_LAST; ++slot)
            usable.push_back(profession->IsProfessionSlotUsable(slot));
        // Comparing whole vectors also checks that the slot range holds exactly four slots.
        EXPECT_EQ(usable, c.usable) << c.name;
    }
}

// Stages full at 100, 200 and 300: the share of the stage being filled.
TEST_F(ChCliProfessionTest, TheWarriorsStagesFollowItsConfiguration) {
    ChCliTest::CChCliProfessionTestContent content;
    ASSERT_TRUE(content.Loaded());
    CProfessionWarrior warrior(m_character);
    // At 150 the second stage is (150 - 100) / (200 - 100) = 0.5 full. A value exactly on a
    // threshold starts the next stage at 0, and from 300 on no stage is left to fill, so the share
    // stays 0.
    const std::pair<int32_t, float> fractions[] = {{0, 0},     {50, 0.5f},  {100, 0},    {150, 0.5f},
                                                   {200, 0},   {275, 0.75f}, {300, 0},   {999, 0}};
    for (const auto& [adrenaline, fraction] : fractions) {
        // The maximum of 1000 lies above every row, so the setter's clamp cannot change the value
        // under test.
        warrior.SetValues(1000, adrenaline);
        EXPECT_FLOAT_EQ(warrior.GetStageFraction(), fraction) << adrenaline;
    }
    // The two tables are read with the same index, so their states have to stay in the same order.
    // States below 6 count as stage 0 with 100 percent.
    const std::pair<uint32_t, uint32_t> stages[] = {{0, 0}, {5, 0}, {6, 1}, {7, 2}, {8, 3}};
    const std::pair<uint32_t, uint32_t> damage[] = {{0, 100}, {5, 100}, {6, 110}, {7, 120}, {8, 135}};
    for (size_t i = 0; i < std::size(stages); ++i) {
        warrior.SetState(stages[i].first);
        EXPECT_EQ(warrior.GetAdrenalineStage(), stages[i].second) << stages[i].first;
        // Compared as whole numbers: the multiplier 1.35 has to come out as 135, and a conversion
        // that lost one to rounding would fail here.
        EXPECT_EQ(warrior.GetStageDamagePercent(), damage[i].second) << damage[i].first;
    }
    // The warrior was made before these stats, so it has to look up its owner's level when asked.
    // 14 and 34 sit one below the required levels 15 and 35; the first stage is open from level 1.
    CCoreStats* stats = m_character->CreateCoreStats();
    const std::pair<uint32_t, uint32_t> unlocked[] = {{1, 1}, {14, 1}, {15, 2}, {34, 2}, {35, 3}, {80, 3}};
    for (const auto& [level, count] : unlocked) {
        stats->SetEffectiveLevel(level);
        EXPECT_EQ(warrior.GetUnlockedStageCount(), count) << level;
    }
}

// Without the configuration the thresholds read 0: reported, and the share
// is 0 rather than a division by zero.
TEST_F(ChCliProfessionTest, AWarriorWithoutItsConfigurationNeverDivides) {
    CProfessionWarrior warrior(m_character);
    warrior.SetValues(100, 50);
    CLogCatcher log;
    EXPECT_FLOAT_EQ(warrior.GetStageFraction(), 0);
    // The percentage is 0 here, not the 100 of stage 0, because that figure also comes from the
    // configuration.
    EXPECT_EQ(warrior.GetStageDamagePercent(), 0u);
    EXPECT_FALSE(log.Texts(LOG_SEVERITY_ERROR).empty());
}

TEST_F(ChCliProfessionTest, TheConfigurationIsReadByItsEntrysTypeOnly) {
    ChCliTest::CChCliProfessionTestContent content;
    ASSERT_TRUE(content.Loaded());
    CLogCatcher log;
    EXPECT_EQ(CharProfessionConfigGetInteger(CHAR_PROFESSION_CONFIG_WARRIOR_STAGE_2), 200);
    EXPECT_FLOAT_EQ(CharProfessionConfigGetNumber(CHAR_PROFESSION_CONFIG_WARRIOR_STAGE_3_DAMAGE), 1.35f);
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
    // An entry read as the wrong type gives 0 and logs one line with its index and the failed
    // condition. Index 0 fails earlier, on the entry itself. The texts are compared whole, so
    // changing a condition or the numbering of the entries means changing them here too.
    const struct {
        std::function<float()> read;
        const char* line;
    } refused[] = {
        {[] { return float(CharProfessionConfigGetInteger(CHAR_PROFESSION_CONFIG_WARRIOR_STAGE_1_DAMAGE)); },
         "Profession configuration 24: config->GetType() == Content::CONTENT_TYPE_INTEGER"},
        {[] { return CharProfessionConfigGetNumber(CHAR_PROFESSION_CONFIG_WARRIOR_STAGE_1); },
         "Profession configuration 23: config->GetType() == Content::CONTENT_TYPE_NUMBER"},
        {[] { return float(CharProfessionConfigGetInteger(0)); }, "Profession configuration 0: config"},
    };
    for (const auto& c : refused) {
        // Cleared for each row, so the comparison below proves that one read logs exactly one
        // line.
        log.Clear();
        EXPECT_FLOAT_EQ(c.read(), 0) << c.line;
        // The expected text is plain ASCII, so widening it one character at a time gives the same
        // UTF-16 text.
        const std::string line = c.line;
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{std::u16string(line.begin(), line.end())});
    }
    // An index past the table is a caller's error and asserts, unlike an unusable entry, which is
    // logged. Both give 0.
    CAssertCatcher asserts;
    EXPECT_EQ(CharProfessionConfigGetInteger(CHAR_PROFESSION_CONFIGS), 0);
    EXPECT_TRUE(asserts.Saw("profValue < arrsize(s_professionConfig)"));
}

// The thief's bar is its own palette until one is stolen; null returns it.
TEST_F(ChCliProfessionTest, TheThiefsPaletteIsItsOwnOrTheStolenOne) {
    ChCliTest::CChCliProfessionTestContent content;
    ASSERT_TRUE(content.Loaded());
    const Content::CContext* cn = CnContextGet();
    const Content::ISkillDef* steal = cn->GetSkill(1);
    const Content::ISkillDef* bite = cn->GetSkill(3);
    ASSERT_TRUE(steal && bite);
    CProfessionThief thief(m_character);
    ASSERT_NE(thief.GetProfessionPalette(), nullptr);
    EXPECT_EQ(thief.GetProfessionPalette()->GetDataId(), 10u);
    EXPECT_TRUE(thief.IsPaletteSkill(steal));
    EXPECT_FALSE(thief.IsPaletteSkill(bite));
    // The stolen palette replaces the thief's own instead of adding to it: Bite becomes a palette
    // skill and Steal stops being one.
    thief.SetStolenPalette(cn->GetSkillPalette(11));
    EXPECT_EQ(thief.GetProfessionPalette()->GetDataId(), 11u);
    EXPECT_FALSE(thief.IsPaletteSkill(steal));
    EXPECT_TRUE(thief.IsPaletteSkill(bite));
    thief.SetStolenPalette(nullptr);
    EXPECT_EQ(thief.GetProfessionPalette()->GetDataId(), 10u);
    CProfessionWarrior warrior(m_character);
    CProfessionEngineer engineer(m_character);
    EXPECT_EQ(warrior.GetProfessionPalette(), nullptr) << "the content lacks it";
    EXPECT_EQ(engineer.GetProfessionPalette(), nullptr);
    // A profession without a palette answers false for a skill and does not need a palette to look
    // in.
    EXPECT_FALSE(warrior.IsPaletteSkill(steal));
}

// One entry per listener; the state change tells the old state to the
// character's listeners and the profession's; the destroyed event lets
// listeners leave.
TEST_F(ChCliProfessionTest, ListenersHearTheOldStateAndTheEnd) {
    CChProfTestListener listener;
    // The same object listens to the character and, below, to the profession, so its one list
    // records which of the two is told first.
    m_character->AddNotify(&listener);
    // The character owns the warrior once it is adopted, and DestroyProfession ends it. The test
    // must not delete it.
    auto* warrior = new CProfessionWarrior(m_character);
    ASSERT_TRUE(m_character->AdoptProfession(warrior));
    listener.Listen(warrior);
    // A second add of the same listener must not double its lines, and removing one that was never
    // added must do nothing.
    warrior->AddNotify(&listener);
    CChProfTestListener absent;
    warrior->RemoveNotify(&absent);
    warrior->SetState(CHAR_PROFESSION_STATE_ADRENALINE_2);
    warrior->SetState(CHAR_PROFESSION_STATE_ADRENALINE_3);
    EXPECT_EQ(warrior->GetState(), CHAR_PROFESSION_STATE_ADRENALINE_3);
    CAssertCatcher asserts;
    m_character->DestroyProfession();
    // For each change the character's listeners hear first, then the profession's. The first
    // change tells 0 and the second tells 7, the state just left.
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"character from 0", "state from 0", "character from 7",
                                                        "state from 7", "destroyed"}));
    EXPECT_EQ(asserts.Count(), 0u);
    // The character outlives this local listener, as the fixture removes it later, so the listener
    // has to leave before it goes out of scope.
    m_character->RemoveNotify(&listener);
}

// The attunement is the state; a state that is none asserts and changes
// nothing.
TEST_F(ChCliProfessionTest, TheVirozuzoridasAttunementIsItsState) {
    CProfessionElemental elemental(m_character);
    elemental.SetAttunement(3);
    EXPECT_EQ(elemental.GetAttunement(), 3u);
    // No cooldown has been set, so another attunement is available and its remaining time reads 0.
    EXPECT_TRUE(elemental.IsAttunementAvailable(1));
    EXPECT_FALSE(elemental.IsAttunementOnCooldown(1));
    EXPECT_FLOAT_EQ(elemental.GetAttunementCooldown(4), 0);
    CAssertCatcher asserts;
    // The attunements are states 1 to 4, so 5 is the first value past them. The attunement set
    // before has to survive the refused call.
    elemental.SetAttunement(5);
    EXPECT_EQ(elemental.GetAttunement(), 3u);
    EXPECT_TRUE(asserts.Saw("ConstCharProfessionStateIsAttunement(attunement)"));
}

// The controlled character's skill bar refreshes on a state change; one
// without a bar is reported instead.
TEST_F(ChCliProfessionTest, TheControlledCharactersStateReachesItsSkillbar) {
    const uint8_t guid[16] = {1};
    // Id 3 matches the player in the fixture's agent kind, which ties this player to the
    // character.
    CPlayer* player = m_context->CreatePlayer(3, u"Alda", guid);
    m_context->SetControlledPlayer(player);
    m_character->Finalize();
    m_context->SetControlledCharacter(m_character);
    // Stops the test here if the character did not become the controlled one, since the checks
    // below would then say nothing about that path.
    ASSERT_EQ(m_context->GetControlledCharacter(), m_character);
    auto* thief = new CProfessionThief(m_character);
    ASSERT_TRUE(m_character->AdoptProfession(thief));
    // Caught only from here on, so lines logged by the setup do not count.
    CLogCatcher log;
    thief->SetState(1);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{u"Character 6: profession: skillbar"});
    log.Clear();
    ASSERT_TRUE(m_character->CreateSkillbar());
    // Moves to a state other than 1, so that this is a real change and the path to the skill bar
    // runs again, now with a bar to refresh.
    thief->SetState(2);
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
    EXPECT_EQ(thief->GetState(), 2u);
    // Undone in reverse: the context lets go of the character and the player before the player is
    // destroyed, and the fixture then removes the character.
    m_context->SetControlledCharacter(nullptr);
    m_context->SetControlledPlayer(nullptr);
    m_context->DestroyPlayer(player);
}

// The bar's world asks the owner's profession: its state, the resource
// cost of a skill's ability and the resource's name.
TEST_F(ChCliProfessionTest, TheSkillbarsWorldAsksTheOwnersProfession) {
    ChCliTest::CChCliProfessionTestContent content;
    ASSERT_TRUE(content.Loaded());
    const Content::ISkillDef* rush = CnContextGet()->GetSkill(4);
    const Content::ISkillDef* steal = CnContextGet()->GetSkill(1);
    ASSERT_TRUE(rush && steal);
    CSkillbarWorldOwner world(m_character);
    // With no profession there is no resource to be short of, so the check passes and the name is
    // empty.
    EXPECT_TRUE(world.OwnerHasProfessionResource(rush)) << "no profession yet";
    EXPECT_EQ(world.OwnerGetProfessionResourceName(), std::u16string());
    auto* warrior = new CProfessionWarrior(m_character);
    ASSERT_TRUE(m_character->AdoptProfession(warrior));
    m_character->CreateCoreStats()->SetProfession(CHAR_PROFESSION_WARRIOR);
    // Rush costs 15, so 14 is refused and 15 pays. Steal has no cost in the test content and pays
    // even at 0.
    const struct {
        int32_t adrenaline;
        const Content::ISkillDef* skill;
        bool pays;
    } cases[] = {{14, rush, false}, {15, rush, true}, {0, steal, true}};
    for (const auto& c : cases) {
        warrior->SetValues(100, c.adrenaline);
        EXPECT_EQ(world.OwnerHasProfessionResource(c.skill), c.pays) << c.adrenaline;
    }
    warrior->SetState(CHAR_PROFESSION_STATE_ADRENALINE_2);
    EXPECT_EQ(world.OwnerGetProfessionState(), CHAR_PROFESSION_STATE_ADRENALINE_2);
    // Both sides become strings so that the text is compared and not the pointers.
    EXPECT_EQ(std::u16string(world.OwnerGetProfessionResourceName()),
              std::u16string(ConstCharProfessionGetResourceName(CHAR_PROFESSION_WARRIOR)));
}

}  // namespace CharClient
