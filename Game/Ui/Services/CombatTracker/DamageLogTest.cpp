// The damage log's least form: the walk in both directions, the attackers'
// indices and names, the ageing and expiry of entries.

#include "Game/Ui/Services/CombatTracker/CombatTracker.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<float> DamageLogTestAmounts(const Ui::IDamageLog& log) {
    std::vector<float> amounts;
    for (const Ui::IDamageLogEntry* e = log.GetFirstEntry(); e; e = log.GetNextEntry(e))
        amounts.push_back(e->GetAmount());
    return amounts;
}

}  // namespace

// Oldest first one way, newest first the other; a hit's size is positive.
TEST(DamageLogTest, EntriesWalkBothWays) {
    Ui::CDamageLog log;
    EXPECT_EQ(log.GetFirstEntry(), nullptr);
    EXPECT_EQ(log.GetLastEntry(), nullptr);
    log.AppendEntry(10, nullptr, 5, u"Wolf");
    log.AppendEntry(-20, nullptr, 6, nullptr);
    log.AppendEntry(30, nullptr, 5, u"Wolf");
    EXPECT_EQ(DamageLogTestAmounts(log), (std::vector<float>{10, 20, 30}));
    std::vector<float> back;
    for (const Ui::IDamageLogEntry* e = log.GetLastEntry(); e; e = log.GetPrevEntry(e))
        back.push_back(e->GetAmount());
    EXPECT_EQ(back, (std::vector<float>{30, 20, 10}));
    CAssertCatcher catcher;
    EXPECT_EQ(log.GetPrevEntry(nullptr), nullptr);
    EXPECT_EQ(log.GetNextEntry(nullptr), nullptr);
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"node", "node"}));
}

// Hits of one agent share an index (never 0); an agent without a name has
// none; after a clear, indices are handed out again, the last freed first.
TEST(DamageLogTest, AttackersShareTheirIndexUntilAClear) {
    Ui::CDamageLog log;
    log.AppendEntry(1, nullptr, 5, u"Wolf");
    log.AppendEntry(1, nullptr, 6, nullptr);
    log.AppendEntry(1, nullptr, 5, u"Wolf");
    const Ui::IDamageLogEntry* first = log.GetFirstEntry();
    const Ui::IDamageLogEntry* second = log.GetNextEntry(first);
    EXPECT_EQ(first->GetAttackerIndex(), 1u);
    EXPECT_EQ(second->GetAttackerIndex(), 2u);
    EXPECT_EQ(log.GetLastEntry()->GetAttackerIndex(), 1u);
    EXPECT_EQ(std::u16string(log.GetAttackerName(1)), u"Wolf");
    const struct {
        uint32_t index;
        const char* why;
    } none[] = {{0, "never handed out"}, {2, "no name"}, {3, "past the table"}, {0xFFFFFFFF, "far past"}};
    for (const auto& c : none)
        EXPECT_EQ(log.GetAttackerName(c.index), nullptr) << c.why;
    log.Clear();
    EXPECT_EQ(log.GetFirstEntry(), nullptr);
    EXPECT_EQ(log.GetAttackerName(1), nullptr) << "freed";
    log.AppendEntry(1, nullptr, 5, u"Wolf");
    EXPECT_EQ(log.GetLastEntry()->GetAttackerIndex(), 2u) << "the last freed index comes back first";
}

// A hit of age 0 is still there at 45.0 s and gone after the advance that
// takes it past; younger hits stay.
TEST(DamageLogTest, EntriesExpireAfter45Seconds) {
    Ui::CDamageLog log;
    log.AppendEntry(250, nullptr, 5, nullptr);
    log.Advance(30);
    log.AppendEntry(100, nullptr, 5, nullptr);
    log.Advance(15);
    EXPECT_EQ(DamageLogTestAmounts(log), (std::vector<float>{250, 100}));
    EXPECT_FLOAT_EQ(log.GetFirstEntry()->GetAge(), 45.0f);
    log.Advance(0.01f);
    EXPECT_EQ(DamageLogTestAmounts(log), std::vector<float>{100});
    log.Advance(-5);
    EXPECT_FLOAT_EQ(log.GetFirstEntry()->GetAge(), 15.01f) << "no time back";
}

TEST(DamageLogTest, OneStaticLog) {
    EXPECT_EQ(UiDamageLog(), UiDamageLog());
    EXPECT_EQ(UiDamageLog()->GetFirstEntry(), nullptr);
}
