// The death breakdown: the three fills over a test log and over the
// process's log as the combat tracker feeds it, the rounding of a row's
// damage (totals past the rounding's range show its largest value), and
// the page with its views and rows.

#include "Game/Ui/Widgets/DeathBreakdown/DeathBreakdownMain.h"
#include "Game/Ui/Widgets/DeathBreakdown/DeathBreakdownMultiSkillList.h"
#include "Game/Ui/Widgets/DeathBreakdown/DeathBreakdownSkillEntry.h"

#include "Engine/Controls/CtlDropList.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Char/Cli/ChCliHealth.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using Ui::DeathBreakdown::SkillRow;

// Seven skills and three attackers: 5 a Wolf, 6 a Bear, 7 without a name.
struct CDeathTestSkills {
    Content::CSkillDef skills[7]{};
    const Content::ISkillDef* operator[](size_t i) const { return &skills[i]; }
};

struct DeathTestHit {
    int skill;  // -1: none
    uint32_t agent;
    float amount;
};

// Appends the hits oldest first.
void DeathTestFill(Ui::CDamageLog* log, const CDeathTestSkills& skills, const std::vector<DeathTestHit>& hits) {
    for (const DeathTestHit& hit : hits) {
        const char16_t* name = hit.agent == 5 ? u"Wolf" : hit.agent == 6 ? u"Bear" : nullptr;
        log->AppendEntry(hit.amount, hit.skill < 0 ? nullptr : skills[size_t(hit.skill)], hit.agent, name);
    }
}

// A row as skill number, attacker index (or -1 without one), hits, damage.
struct DeathTestRow {
    int skill;
    int attacker;
    uint32_t hits;
    float damage;
    bool operator==(const DeathTestRow&) const = default;
};

std::vector<DeathTestRow> DeathTestRows(const CDeathTestSkills& skills, const std::vector<SkillRow>& rows) {
    std::vector<DeathTestRow> out;
    for (const SkillRow& row : rows) {
        int skill = 0;
        while (skill < 7 && skills[size_t(skill)] != row.skill)
            ++skill;
        out.push_back({skill, row.withAttacker ? int(row.attackerIndex) : -1, row.hits, row.damage});
    }
    return out;
}

void PrintTo(const DeathTestRow& row, std::ostream* os) {
    *os << "{" << row.skill << ", " << row.attacker << ", " << row.hits << ", " << row.damage << "}";
}

}  // namespace

// Each view over the same kinds of logs. Attacker indices follow the
// first hit of each agent in the log: 1 for the first agent, 2 for the next.
TEST(DeathBreakdownFillTest, EachViewOverALog) {
    CDeathTestSkills skills;
    using Rows = std::vector<DeathTestRow>;
    const struct {
        const char* name;
        std::vector<DeathTestHit> hits;
        Rows recent;
        Rows top;
        Rows attacker0;
        Rows attacker1;
    } cases[] = {
        {"an empty log", {}, {}, {}, {}, {}},
        {"hits without a skill count for nothing", {{-1, 5, 40}, {-1, 6, 10}}, {}, {}, {}, {}},
        {"three hits of one skill by one attacker make one row",
         {{0, 5, 10}, {0, 5, 20}, {0, 5, 30}},
         {{0, 1, 3, 60}},
         {{0, -1, 3, 60}},
         {{0, 1, 3, 60}},
         {}},
        {"another attacker between them splits the run",
         {{0, 5, 10}, {0, 6, 5}, {0, 5, 20}},
         {{0, 1, 1, 20}, {0, 2, 1, 5}, {0, 1, 1, 10}},
         {{0, -1, 3, 35}},
         {{0, 1, 2, 30}},
         {{0, 2, 1, 5}}},
        {"a hit without a skill splits the run too",
         {{1, 5, 10}, {-1, 5, 99}, {1, 5, 20}},
         {{1, 1, 1, 20}, {1, 1, 1, 10}},
         {{1, -1, 2, 30}},
         {{1, 1, 2, 30}},
         {}},
        {"another skill between them splits the run",
         {{0, 6, 10}, {1, 6, 7}, {0, 6, 20}},
         {{0, 1, 1, 20}, {1, 1, 1, 7}, {0, 1, 1, 10}},
         {{0, -1, 2, 30}, {1, -1, 1, 7}},
         {{0, 1, 2, 30}, {1, 1, 1, 7}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ui::CDamageLog log;
        DeathTestFill(&log, skills, c.hits);
        EXPECT_EQ(DeathTestRows(skills, Ui::DeathBreakdown::DeathBreakdownRecentHits(log)), c.recent);
        EXPECT_EQ(DeathTestRows(skills, Ui::DeathBreakdown::DeathBreakdownTopSkills(log)), c.top);
        EXPECT_EQ(DeathTestRows(skills, Ui::DeathBreakdown::DeathBreakdownTopAttackerSkills(log, 0)), c.attacker0);
        EXPECT_EQ(DeathTestRows(skills, Ui::DeathBreakdown::DeathBreakdownTopAttackerSkills(log, 1)), c.attacker1);
        EXPECT_EQ(DeathTestRows(skills, Ui::DeathBreakdown::DeathBreakdownTopAttackerSkills(log, 2)), Rows{});
    }
}

// The process's log, fed with the tracker's health events of the
// controlled character, gives the recent hits newest first, by attacker.
TEST(DeathBreakdownFillTest, TheViewsReadTheHitsTheTrackerFedTheLog) {
    CDeathTestSkills skills;
    ChCliTest::CChCliTestControlled controlled;
    controlled.Get()->CreateHealth(500, 1000, 0, CharClient::CHAR_LIFE_ALIVE);
    ChCliTest::CChCliTestAgent wolfAgent(5, CharClient::CHAR_KIND_MONSTER);
    CharClient::CCharacter* wolf = CharClientContext()->CreateCharacter(&wolfAgent);
    wolf->Finalize();
    wolf->SetNameOverride(u"Wolf");
    Ui::CDamageLog* log = UiDamageLog();
    log->Initialize();
    for (const auto& [skill, amount] : {std::pair{0, -10.0f}, {0, -20.0f}, {1, -5.0f}}) {
        Ui::CCombatTrackerEvent hit(Ui::COMBAT_TRACKER_EVENT_TYPE_HEALTH_ADJUSTMENT, &wolfAgent,
                                    controlled.Get()->GetAgent(), skills[size_t(skill)], {0, 0, 0});
        hit.SetAmounts(amount, 0);
        log->OnCombatEvent(&hit);
    }
    EXPECT_EQ(DeathTestRows(skills, Ui::DeathBreakdown::DeathBreakdownRecentHits(*log)),
              (std::vector<DeathTestRow>{{1, 1, 1, 5}, {0, 1, 2, 30}}));
    EXPECT_EQ(std::u16string(log->GetAttackerName(1)), u"Wolf");
    log->Shutdown();
    CharClientContext()->RemoveCharacter(wolf);
}

// Seven skills of two attackers: the top skills show the five largest
// totals, largest first, summed over both attackers; each attacker column
// at most five of its own, the third column none.
TEST(DeathBreakdownFillTest, TheTopViewsShowFiveLargestFirst) {
    CDeathTestSkills skills;
    Ui::CDamageLog log;
    std::vector<DeathTestHit> hits;
    for (int skill = 0; skill < 7; ++skill) {
        hits.push_back({skill, 5, float(10 * (skill + 1))});
        hits.push_back({skill, 6, 1});
    }
    DeathTestFill(&log, skills, hits);
    using Rows = std::vector<DeathTestRow>;
    EXPECT_EQ(DeathTestRows(skills, Ui::DeathBreakdown::DeathBreakdownTopSkills(log)),
              (Rows{{6, -1, 2, 71}, {5, -1, 2, 61}, {4, -1, 2, 51}, {3, -1, 2, 41}, {2, -1, 2, 31}}));
    EXPECT_EQ(DeathTestRows(skills, Ui::DeathBreakdown::DeathBreakdownTopAttackerSkills(log, 0)),
              (Rows{{6, 1, 1, 70}, {5, 1, 1, 60}, {4, 1, 1, 50}, {3, 1, 1, 40}, {2, 1, 1, 30}}));
    const Rows bear = DeathTestRows(skills, Ui::DeathBreakdown::DeathBreakdownTopAttackerSkills(log, 1));
    ASSERT_EQ(bear.size(), 5u);
    for (const DeathTestRow& row : bear)
        EXPECT_EQ(row.attacker, 2);
    EXPECT_TRUE(Ui::DeathBreakdown::DeathBreakdownTopAttackerSkills(log, 2).empty());
    EXPECT_TRUE(Ui::DeathBreakdown::DeathBreakdownTopAttackerSkills(log, 0xFFFFFFFF).empty());
}

// To the nearest whole number, a half to the even neighbour; a total past
// the rounding's range (0x3FFFFF) shows that value instead of asserting.
TEST(DeathBreakdownFillTest, DamageRoundsToTheNearestWithinItsRange) {
    const struct {
        float damage;
        uint32_t shown;
    } cases[] = {
        {12.6f, 13},
        {12.4f, 12},
        {12.5f, 12},
        {13.5f, 14},
        {0, 0},
        {-3, 0},
        {float(0x3FFFFF), 0x3FFFFF},
        {float(0x3FFFFF) + 100, 0x3FFFFF},
        {1e30f, 0x3FFFFF},
        {std::numeric_limits<float>::infinity(), 0x3FFFFF},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        CAssertCatcher catcher;
        EXPECT_EQ(DeathBreakdownRoundDamage(c.damage), c.shown) << c.damage;
        EXPECT_EQ(catcher.Count(), 0u) << c.damage;
    }
}

namespace {

// The page on the test's parent, over the process's damage log.
class DeathBreakdownPageTest : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        if (IsSkipped())
            return;
        DeathTestFill(UiDamageLog(), m_skills,
                      {{0, 5, 10}, {0, 5, 20}, {1, 6, 1e9f}, {2, 5, 12.6f}, {-1, 7, 50}, {0, 5, 5}});
    }
    void TearDown() override {
        UiDamageLog()->Clear();
        CCtlSkinTestBase::TearDown();
    }
    uint32_t MakePage() {
        const uint32_t page = FrameCreate(m_parent, 0x30, 1, DeathBreakdownDialogPageProc, nullptr);
        FrameSetPosAndSize(page, {10, 10}, FrameGetNativeSize(page));
        Advance();
        return page;
    }
    static uint32_t Content(uint32_t page) {
        return CtlInstanceFromFrame<Ui::IInsetView>(FrameGetChild(page, DEATH_BREAKDOWN_PAGE_CHILD_INSET))
            ->GetContentFrame();
    }
    static std::string Shown(uint32_t text) {
        TFArray<char16_t> coded;
        CtlInstanceFromFrame<ICtlText>(text)->GetCodedText(&coded);
        return coded.Count() > 1 ? ErrorTestRender(coded.Ptr()) : std::string();
    }
    // Each row of a list as its damage and hits texts.
    static std::vector<std::string> Rows(uint32_t skillList) {
        const uint32_t list = FrameGetChild(skillList, DEATH_BREAKDOWN_CHILD_LIST);
        std::vector<std::string> rows;
        for (uint32_t code = 0; const uint32_t row = CtlFrameListGetItemFrameId(list, code); ++code) {
            const uint32_t damage = FrameGetChild(row, DEATH_BREAKDOWN_ENTRY_CHILD_DAMAGE);
            const uint32_t info = FrameGetChild(row, DEATH_BREAKDOWN_ENTRY_CHILD_INFO);
            rows.push_back(Shown(FrameGetChild(damage, DEATH_BREAKDOWN_DAMAGE_CHILD_DAMAGE)) + " " +
                           Shown(FrameGetChild(damage, DEATH_BREAKDOWN_DAMAGE_CHILD_HITS)) + " " +
                           Shown(FrameGetChild(info, DEATH_BREAKDOWN_INFO_CHILD_ATTACKER)));
        }
        return rows;
    }

    CDeathTestSkills m_skills;
};

}  // namespace

// The page opens on the top skills; each choice rebuilds the view from the
// log as it is then; a hit of a billion shows as 4194303 and asserts
// nothing.
TEST_F(DeathBreakdownPageTest, ThePageOpensOnTheTopSkillsAndEachChoiceRebuilds) {
    CAssertCatcher catcher;
    const uint32_t page = MakePage();
    const uint32_t dropList = FrameGetChild(page, DEATH_BREAKDOWN_PAGE_CHILD_DROP_LIST);
    EXPECT_EQ(CtlDropListGetSelectionValue(dropList), uint32_t{DEATH_BREAKDOWN_TOP_SKILLS});
    EXPECT_EQ(Rows(Content(page)), (std::vector<std::string>{"186607(n1=4194303) 186608(n1=1) ",
                                                             "186607(n1=35) 186608(n1=3) ",
                                                             "186607(n1=13) 186608(n1=1) "}));

    CtlDropListSelect(dropList, DEATH_BREAKDOWN_RECENT_HITS);
    EXPECT_EQ(Rows(Content(page)), (std::vector<std::string>{
                                       "186607(n1=5) 186608(n1=1) 186606(l1='Wolf')",
                                       "186607(n1=13) 186608(n1=1) 186606(l1='Wolf')",
                                       "186607(n1=4194303) 186608(n1=1) 186606(l1='Bear')",
                                       "186607(n1=30) 186608(n1=2) 186606(l1='Wolf')",
                                   }));

    UiDamageLog()->Clear();
    CtlDropListSelect(dropList, DEATH_BREAKDOWN_TOP_ATTACKERS);
    const uint32_t columns = Content(page);
    for (uint32_t code = 0; code < DEATH_BREAKDOWN_ATTACKER_COLUMNS; ++code) {
        ASSERT_NE(FrameGetChild(columns, code), 0u) << code;
        EXPECT_TRUE(Rows(FrameGetChild(columns, code)).empty()) << code;
    }
    EXPECT_EQ(catcher.Count(), 0u) << ::testing::PrintToString(catcher.Texts());
}
