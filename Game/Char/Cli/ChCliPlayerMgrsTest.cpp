// The player's managers: what the progress summary reads, the account's
// bounded values, and the build slots' bounds.

#include "Game/Char/Cli/ChCliPlayerMgrs.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace CharClient;

class CChCliMgrsTestListener final : public IProgressNotify, public IAchievementMgrNotify {
public:
    void OnProgressChanged(const Content::IProgressDef* def) override { log.push_back(def ? "def" : "progress"); }
    void OnAchievementMgrChanged(CAchievementMgr*) override { log.push_back("achievements"); }
    std::vector<std::string> log;
};

TEST(ChCliPlayerMgrsTest, ProgressEntriesAnswerTheirAccessorsByFullName) {
    CProgressMgr mgr;
    CChCliMgrsTestListener listener;
    mgr.AddNotify(&listener);
    EXPECT_EQ(mgr.FindByName(u"Kx2.Common.Progress.A"), nullptr);
    EXPECT_TRUE(mgr.SetValue(u"Kx2.Common.Progress.A", 3, 6, 41));
    EXPECT_TRUE(mgr.SetValue(u"Kx2.Common.Progress.A", 1, 6, 7));
    const struct {
        uint32_t accessor, index;
    } refused[] = {{0, 6}, {PROGRESS_ACCESSORS + 1, 6}, {2, PROGRESS_SET_VALUES}};
    for (const auto& c : refused)
        EXPECT_FALSE(mgr.SetValue(u"Kx2.Common.Progress.A", c.accessor, c.index, 1)) << c.accessor << " " << c.index;
    EXPECT_FALSE(mgr.SetValue(nullptr, 1, 6, 1));
    EXPECT_EQ(listener.log, (std::vector<std::string>{"progress", "progress"}));
    const CProgress* entry = mgr.FindByName(u"Kx2.Common.Progress.A");
    ASSERT_NE(entry, nullptr);
    const uint32_t expected[] = {0, 7, 0, 41, 0};
    for (uint32_t accessor = 0; accessor <= PROGRESS_ACCESSORS + 1; ++accessor)
        EXPECT_EQ(entry->GetAccessor(accessor).values[6], expected[accessor]) << accessor;
    EXPECT_EQ(mgr.FindByName(nullptr), nullptr);
    mgr.RemoveNotify(&listener);
}

TEST(ChCliPlayerMgrsTest, TheAchievementValueIsTheSumOfItsCounters) {
    CAchievementMgr mgr;
    CChCliMgrsTestListener listener;
    mgr.AddNotify(&listener);
    mgr.SetCounters(10, 20, 5);
    EXPECT_EQ(mgr.GetValue(), 35u);
    EXPECT_EQ(listener.log, std::vector<std::string>{"achievements"});
    mgr.RemoveNotify(&listener);
}

TEST(ChCliPlayerMgrsTest, AManagerGoingWithAListenerReportsIt) {
    CAssertCatcher asserts;
    CChCliMgrsTestListener listener;
    {
        CProgressMgr mgr;
        mgr.AddNotify(&listener);
    }
    EXPECT_TRUE(asserts.Saw("!m_notifyList.Head().IsValid()"));
}

TEST(ChCliPlayerMgrsTest, AccountValuesKeepTheirBounds) {
    CAccountMgr mgr(nullptr);
    const struct {
        uint8_t tabs;
        uint32_t slots;
    } storage[] = {{0, 0}, {1, 30}, {8, 240}, {255, 240}};
    for (const auto& c : storage) {
        mgr.SetBankTabCount(c.tabs);
        EXPECT_EQ(mgr.GetBankSlotCount(), c.slots) << c.tabs;
    }
    mgr.SetFlagB(63);
    mgr.SetFlagB(64);
    mgr.SetFlagB(ACCOUNT_FLAG_B_BITS);
    EXPECT_TRUE(mgr.IsTitleUnlocked(63));
    EXPECT_TRUE(mgr.IsTitleUnlocked(64));
    EXPECT_FALSE(mgr.IsTitleUnlocked(65));
    EXPECT_FALSE(mgr.IsTitleUnlocked(ACCOUNT_FLAG_B_BITS));
}

}  // namespace
