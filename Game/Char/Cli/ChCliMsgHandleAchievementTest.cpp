// The account, achievement and biography messages over the thread's real
// character context: each reaches the controlled player's manager it
// feeds, the bit sets keep to their bounds, the done hints restart the
// hint context, and messages without their player change nothing.

#include "Game/Agent/AgTimer.h"
#include "Game/Char/Cli/ChCliMsgAccount.h"
#include "Game/Char/Cli/ChCliMsgPlayerTestUtil.h"
#include "Game/Hint/HintContext.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace CharClient {
namespace {

// An achievement the done message can name, and a biography of one
// question.
const char* const s_achMsgTestContent =
    "<ProgressDef Name='Kills' DataId='1' DataType='Counter' DisplayType='Combat' Lifetime='AccountPermanent'/>"
    "<AchievementDef Name='Hunter' DataId='5' Progress='Kills'/>"
    "<MadLibDef Name='Bio'><Question Id='1' Name='Calling' Flags='ShowHuman ShowAllProfessions'>"
    "<Answer Id='11' Name='Soldier'><TextAnswer Id='111'/><TextMadLib Id='121'/></Answer>"
    "</Question></MadLibDef>";

// What the player's and the achievement manager's listeners heard.
class CAchMsgTestListener final : public IPlayerNotify, public IAchievementMgrNotify {
public:
    // Both interfaces write to one list, so a test can compare the order of notices across the
    // player and its achievement manager. The points 10, 20 and 30 become "points 10 20 30".
    void OnAccountStorageChanged(IPlayer*) override { heard.push_back("storage"); }
    void OnAccountWalletChanged(IPlayer*) override { heard.push_back("wallet"); }
    void OnAccountValueChanged(IPlayer*) override { heard.push_back("value"); }
    void OnAccountValuesChanged(IPlayer*) override { heard.push_back("values"); }
    void OnAchievementEvent(uint32_t value) override { heard.push_back("event " + std::to_string(value)); }
    void OnAchievementDone(uint32_t id) override { heard.push_back("done " + std::to_string(id)); }
    void OnPointsChanged(uint32_t a, uint32_t b, uint32_t c) override {
        heard.push_back("points " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
    }
    // Grows until a test clears it; a test that compares several sends one by one has to empty it
    // before each.
    std::vector<std::string> heard;
};

// Builds any message whose words member is a list of one-field items. The type cannot be deduced
// from the argument, so the caller names it, as in AchMsgWords<ChMsgHintRecord>({0x1}).
template <class T>
T AchMsgWords(std::vector<uint32_t> words) {
    T msg;
    for (uint32_t word : words)
        msg.words.push_back({word});
    return msg;
}

// Adds a timer heap and one listener to the player fixture. The player is not yet the controlled
// one after SetUp; a test calls Control() when it wants that.
class ChCliMsgHandleAchievementTest : public ChCliTest::CChCliMsgPlayerTest {
protected:
    const char* TestContent() const override { return s_achMsgTestContent; }
    void SetUp() override {
        // The heap has to be in place before the base fixture builds its objects, and TearDown
        // takes it away only after the base has finished with them.
        Agent::AgentTimerHeapSet(&m_heap);
        CChCliMsgPlayerTest::SetUp();
        // A failed assertion leaves SetUp before the listener is added, which is why TearDown
        // checks the player again.
        ASSERT_NE(m_player, nullptr);
        m_player->AddNotify(&m_listener);
        m_player->GetAchievementMgr()->AddNotify(&m_listener);
    }
    void TearDown() override {
        if (m_player) {
            // The listener is a member of this fixture, so it is taken off both lists while the
            // player still exists, before the base TearDown.
            m_player->GetAchievementMgr()->RemoveNotify(&m_listener);
            m_player->RemoveNotify(&m_listener);
        }
        CChCliMsgPlayerTest::TearDown();
        Agent::AgentTimerHeapSet(nullptr);
    }
    CAccountMgr* Account() { return m_player->GetAccountMgr(); }

    Agent::CAgentTimerHeap m_heap;
    CAchMsgTestListener m_listener;
};

// Each value reaches its setter, and the player tells its listeners which.
TEST_F(ChCliMsgHandleAchievementTest, AccountValuesReachTheAccountManager) {
    Control();
    // A row holds a send, a check of the stored value and the exact notices expected. The first
    // currency is 2 to the 40th, which would be lost if any step cut it to 32 bits. The megaphone
    // row expects no notice, as its value bypasses the player.
    const struct {
        const char* what;
        std::function<void()> send;
        std::function<bool()> stored;
        std::vector<std::string> heard;
    } rows[] = {
        {"bank tabs", [&] { Send(ChMsgAccountBankTabs{{3}}); }, [&] { return Account()->GetBankTabCount() == 3; },
         {"storage"}},
        {"wallet", [&] { Send(ChMsgAccountWallet{{1234}}); }, [&] { return Account()->GetWalletCoins() == 1234; },
         {"wallet"}},
        {"account value", [&] { Send(ChMsgAccountValue{{77}}); }, [&] { return Account()->GetAccountValue() == 77; },
         {"value"}},
        {"currencies", [&] { Send(ChMsgAccountCurrencies{{uint64_t(1) << 40, 9}}); },
         [&] { return Account()->GetGlory() == uint64_t(1) << 40 && Account()->GetCurrency2() == 9; }, {"values"}},
        {"megaphone", [&] { Send(ChMsgAccountMegaphone{{30}}); },
         [&] { return Account()->GetMegaphoneCooldownRemaining() == 30000; }, {}},
    };
    for (const auto& row : rows) {
        // Without this, the notices of earlier rows would be compared again.
        m_listener.heard.clear();
        row.send();
        EXPECT_TRUE(row.stored()) << row.what;
        // The whole list is compared, so a second or wrong notice fails the row as well as a
        // missing one.
        EXPECT_EQ(m_listener.heard, row.heard) << row.what;
    }
}

// Single bits past a set's bound would grow it without end: refused with
// an Error line. A bit of the player's second array grows it.
TEST_F(ChCliMsgHandleAchievementTest, BitsKeepToTheirBounds) {
    Control();
    // Catches the Error lines from here on, so that the two refusals can be compared word for word
    // at the end.
    CLogCatcher log;
    Send(ChMsgHintDone{{5}});
    // 70000 is past set A's 8128 bits, while the 5 before it is within them. Set B is tried the
    // same way with 100 and the largest 32-bit value, against 8160 bits.
    Send(ChMsgHintDone{{70000}});
    Send(ChMsgAccountFlagB{{100}});
    Send(ChMsgAccountFlagB{{0xFFFFFFFF}});
    Send(ChMsgPlayerBitSet{{100}});
    Send(ChMsgPlayerBitSet{{65535}});
    Send(ChMsgPlayerBitClear{{40000}});
    EXPECT_TRUE(Account()->IsFlagASet(5));
    EXPECT_FALSE(Account()->IsFlagASet(70000));
    EXPECT_TRUE(Account()->IsFlagBSet(100));
    EXPECT_TRUE(m_player->IsSecondBitSet(100));
    EXPECT_TRUE(m_player->IsSecondBitSet(65535));
    // The neighbour of bit 100 shows that growing the array sets just the bit named.
    EXPECT_FALSE(m_player->IsSecondBitSet(99));
    // The first array never had this bit set; clearing it leaves it reading as clear and logs no
    // Error line.
    EXPECT_FALSE(m_player->IsFirstBitSet(40000));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{
                  u"Account manager: bit 70000 of flag set A is past its 8128 bits; not kept",
                  u"Account manager: bit 4294967295 of flag set B is past its 8160 bits; not kept"}));
}

// The done hints' set is replaced or cleared, and the hint context starts
// its lessons over: a context that has not run yet runs.
class ChCliMsgHandleHintRecordTest : public ChCliMsgHandleAchievementTest {
protected:
    // The player is controlled before the test body runs, since the record messages reach the hint
    // context only through a controlled player.
    void SetUp() override {
        ChCliMsgHandleAchievementTest::SetUp();
        Control();
        m_hints.emplace();
        HintContextSet(&*m_hints);
    }
    void TearDown() override {
        // The global pointer is dropped before the context it refers to is destroyed, and both go
        // before the base fixture takes the player and the timer heap away.
        HintContextSet(nullptr);
        m_hints.reset();
        ChCliMsgHandleAchievementTest::TearDown();
    }
    // Optional so that the context is built after the base SetUp and destroyed before the base
    // TearDown, instead of living as long as the fixture object.
    std::optional<HintClient::CContext> m_hints;
};

TEST_F(ChCliMsgHandleHintRecordTest, ANewRecordReplacesTheSetAndRestartsTheHints) {
    // Starting from STOPPED makes the RUNNING state below the work of the message.
    ASSERT_EQ(m_hints->GetState(), HintClient::HINT_STATE_STOPPED);
    // Bits count upward through the words, 32 to a word: 0x1 in word 0 is bit 0, and 0x80000000 in
    // word 1 is 32 + 31 = bit 63.
    Send(AchMsgWords<ChMsgHintRecord>({0x1, 0x80000000}));
    EXPECT_TRUE(Account()->IsFlagASet(0));
    EXPECT_TRUE(Account()->IsFlagASet(63));
    EXPECT_FALSE(Account()->IsFlagASet(1));
    EXPECT_EQ(m_hints->GetState(), HintClient::HINT_STATE_RUNNING);
}

TEST_F(ChCliMsgHandleHintRecordTest, AClearedRecordEmptiesTheSetAndRestartsTheHints) {
    // One done hint sets its bit without starting the context, as the next line asserts; the start
    // must therefore come from the clear message.
    Send(ChMsgHintDone{{7}});
    ASSERT_EQ(m_hints->GetState(), HintClient::HINT_STATE_STOPPED);
    Send(ChMsgHintRecordClear{});
    EXPECT_FALSE(Account()->IsFlagASet(7));
    EXPECT_EQ(m_hints->GetState(), HintClient::HINT_STATE_RUNNING);
}

// The second set is replaced; an empty list leaves it.
TEST_F(ChCliMsgHandleAchievementTest, AnEmptySecondSetLeavesIt) {
    Control();
    // 0x4 is bit 2 of word 0. The empty list that follows must not clear it, unlike an empty
    // unlocked-dyes list, which empties the dyes.
    Send(AchMsgWords<ChMsgAccountFlagsB>({0x4}));
    Send(AchMsgWords<ChMsgAccountFlagsB>({}));
    EXPECT_TRUE(Account()->IsFlagBSet(2));
    EXPECT_FALSE(Account()->IsFlagBSet(3));
}

TEST_F(ChCliMsgHandleAchievementTest, AchievementMessagesReachTheAchievementManager) {
    Control();
    CLogCatcher log;
    // Achievement 5 is in the test content and 2 stands for a count of 3. Achievement 6 is not
    // there, so its message gives an Error line and no "done" notice.
    Send(ChMsgAchievementDone{{5, 2}});
    Send(ChMsgAchievementDone{{6, 0}});
    Send(ChMsgAchievementPoints{{PLAYER, {10, 20, 30}}});
    // The points message names its player, and no player has this id, so it is reported and the
    // total stays 10 + 20 + 30 = 60.
    Send(ChMsgAchievementPoints{{PLAYER + 1, {1, 1, 1}}});
    Send(ChMsgAchievementEvent{{4}});
    EXPECT_EQ(m_listener.heard, (std::vector<std::string>{"done 5", "points 10 20 30", "event 4"}));
    uint32_t count = 0;
    EXPECT_TRUE(m_player->GetAchievementMgr()->GetDoneCount(CnContextGet()->GetAchievement(5), &count));
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(m_player->GetAchievementMgr()->GetTotalPoints(), 60u);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{u"Character message AchievementDone(45) not applied: achievementDef",
                                           u"Character message AchievementPoints(566) not applied: player"}));
}

TEST_F(ChCliMsgHandleAchievementTest, TheBiographyAnswersReachTheBiography) {
    Control();
    // Answer 11 belongs to the test content's one question and 99 to none, so two answers sent
    // leave a count of 1.
    Send(ChMsgBiography{{{{11}, {99}}}});
    EXPECT_EQ(m_player->GetMadLibMgr()->GetAnswerCount(), 1u);
}

// Without a controlled player the strict messages are reported, the others
// skipped quietly; nothing is stored.
TEST_F(ChCliMsgHandleAchievementTest, WithoutAControlledPlayerNothingIsStored) {
    // Control() is left out on purpose: the player exists and can be inspected, but it is not the
    // target of these messages.
    CLogCatcher log;
    Send(ChMsgAccountWallet{{50}});
    Send(ChMsgAchievementEvent{{1}});
    Send(ChMsgHintDone{{3}});
    Send(ChMsgPlayerBitSet{{3}});
    // Stops at the missing target, so it needs no hint context, and this fixture sets none.
    Send(ChMsgHintRecordClear{});
    EXPECT_EQ(Account()->GetWalletCoins(), 0u);
    EXPECT_FALSE(Account()->IsFlagASet(3));
    EXPECT_FALSE(m_player->IsSecondBitSet(3));
    EXPECT_TRUE(m_listener.heard.empty());
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{u"Character message AccountWallet(43) not applied: player",
                                           u"Character message AchievementEvent(46) not applied: player"}));
}

}  // namespace
}  // namespace CharClient
