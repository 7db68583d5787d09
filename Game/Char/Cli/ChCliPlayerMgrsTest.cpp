// The player's managers: the account's bounded values, and managers that
// go with a listener.

#include "Game/Char/Cli/ChCliPlayerMgrs.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>


namespace {

using namespace CharClient;

class CChCliMgrsTestListener final : public IProgressNotify, public IAchievementMgrNotify {};

TEST(ChCliPlayerMgrsTest, AManagerGoingWithAListenerReportsIt) {
    CAssertCatcher asserts;
    CChCliMgrsTestListener listener;
    {
        // Locals are destroyed in reverse order, so the achievement manager goes before the
        // progress manager it was given. Neither has dropped the listener by then, and each
        // destructor reports its own list.
        CProgressMgr progress;
        CAchievementMgr achievements(&progress);
        achievements.AddNotify(&listener);
        progress.AddNotify(&listener);
    }
    EXPECT_TRUE(asserts.Saw("!m_head"));
    EXPECT_TRUE(asserts.Saw("!m_notifyList.Head().IsValid()"));
}

TEST(ChCliPlayerMgrsTest, AccountValuesKeepTheirBounds) {
    CAccountMgr mgr(nullptr);
    const struct {
        // A tab holds 30 slots and the count stops at 8 tabs: 8 * 30 = 240, and 255 tabs still
        // give 240.
        uint8_t tabs;
        uint32_t slots;
    } storage[] = {{0, 0}, {1, 30}, {8, 240}, {255, 240}};
    for (const auto& c : storage) {
        mgr.SetBankTabCount(c.tabs);
        EXPECT_EQ(mgr.GetBankSlotCount(), c.slots) << c.tabs;
    }
    mgr.SetFlagB(63);
    mgr.SetFlagB(64);
    // One past the last bit: the call must leave no title unlocked, as the last check shows.
    mgr.SetFlagB(ACCOUNT_FLAG_B_BITS);
    EXPECT_TRUE(mgr.IsTitleUnlocked(63));
    EXPECT_TRUE(mgr.IsTitleUnlocked(64));
    EXPECT_FALSE(mgr.IsTitleUnlocked(65));
    EXPECT_FALSE(mgr.IsTitleUnlocked(ACCOUNT_FLAG_B_BITS));
}

}  // namespace
