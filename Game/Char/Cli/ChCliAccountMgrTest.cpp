// The account manager: the coin limits between the character and the
// wallet and the requests they guard, the wallet's cap, the bank's tabs,
// the megaphone's cooldown by the content's configuration, and the two
// flag sets.

#include "Game/Char/Cli/ChCliAccountMgr.h"

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CharClient {
namespace {

enum : uint32_t {
    ACCOUNT_TEST_AGENT = 31,
    ACCOUNT_TEST_PLAYER = 6,
};

// Writes each request down as a line of text in the order sent, so a test can compare the whole
// list and also see that a refused call sent nothing. It answers true as if the request had been
// queued.
class CAccountTestRequests final : public IAccountRequests {
public:
    bool SendDeposit(uint32_t amount) override { return Add("deposit " + std::to_string(amount)); }
    bool SendWithdraw(uint32_t amount) override { return Add("withdraw " + std::to_string(amount)); }
    bool SendAccountOption(uint8_t value) override { return Add("option " + std::to_string(value)); }
    bool SendBankExpand() override { return Add("expand"); }

    std::vector<std::string> sent;

private:
    bool Add(const std::string& line) {
        sent.push_back(line);
        return true;
    }
};

// A player controlling a finalized character with an inventory, over
// content that may hold the megaphone's configuration; the agent time is
// the test's own heap.
class ChCliAccountMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both globals now point at members of this fixture. TearDown resets them before those
        // members are destroyed, so no later test reaches them.
        ChCliAccountMgrSetRequests(&m_requests);
        Agent::AgentTimerHeapSet(&m_heap);
    }
    void TearDown() override {
        ForgetCharacter();
        Agent::AgentTimerHeapSet(nullptr);
        ChCliAccountMgrSetRequests(nullptr);
    }

    // Undoes ControlCharacterWithCoins from the outside in: the context and the player let go of
    // the character before the context removes it. Clearing m_character makes a second call do
    // nothing, which lets a test call this in a loop and TearDown call it once more.
    void ForgetCharacter() {
        if (!m_character)
            return;
        CharClientContext()->SetControlledPlayer(nullptr);
        m_player.ForgetCharacter(m_character);
        CharClientContext()->RemoveCharacter(m_character);
        m_character = nullptr;
    }
    // configuration: the document of Kx2.Common.Configuration.
    void Load(const std::string& configuration) {
        // Drops the content of an earlier call first, as one test loads several configurations in
        // turn.
        ContentDataRelease();
        const char16_t* const namespaces[] = {u"Kx2.Common.Configuration"};
        ContentPackSource source = ContentTestNamespacesSource(namespaces);
        ContentTestSetDocument(&source, u"Kx2.Common.Configuration", configuration);
        m_packs.Write(source);
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
    }
    // The stats and the inventory are adopted before Finalize, and the player takes control by
    // agent id afterwards. A failed ASSERT in here leaves only this helper, not the test that
    // called it.
    void ControlCharacterWithCoins(uint32_t coins) {
        m_character = CharClientContext()->CreateCharacter(&m_agent);
        ASSERT_NE(m_character, nullptr);
        ASSERT_TRUE(m_character->AdoptCoreStats(new CCoreStats(m_character)));
        auto* inventory = new CInventory(m_character);
        ASSERT_TRUE(m_character->AdoptInventory(inventory));
        inventory->SetCoins(coins);
        ASSERT_TRUE(m_character->Finalize());
        ASSERT_TRUE(m_player.SetControlledCharacter(m_agent.GetAgentId()));
        ASSERT_EQ(m_player.GetControlledCharacter(), m_character);
    }
    CAccountMgr* Mgr() { return m_player.GetAccountMgr(); }

    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    // Declared before m_player and so destroyed after it: the account manager's timer is
    // unscheduled by its destructor while this heap still exists.
    Agent::CAgentTimerHeap m_heap;
    CAccountTestRequests m_requests;
    ChCliTest::CChCliTestAgent m_agent{ACCOUNT_TEST_AGENT, CHAR_KIND_MONSTER};
    CCharacter* m_character = nullptr;
    CPlayer m_player{ACCOUNT_TEST_PLAYER, u"Alda", PlayerGuid{}.bytes};
};

TEST_F(ChCliAccountMgrTest, CoinsMoveOnlyWithinBothSidesRoom) {
    // In the third row the wallet has room for 999999990 of the character's 999999999 coins, and
    // the character has room for 1 of the wallet's 10. In the fourth the character is full, so
    // nothing can be withdrawn.
    const struct {
        uint32_t characterCoins, walletCoins, maxDeposit, maxWithdraw;
    } cases[] = {
        {2000, 999999500, 500, 999998000},
        {2000, 0, 2000, 0},
        {999999999, 10, 999999990, 1},
        {1000000000, 10, 999999990, 0},
        {0, 1000000000, 0, 1000000000},
        {500, 999999999, 1, 999999500},
    };
    for (const auto& c : cases) {
        // Each row needs a character with other coins, while the player and its manager stay the
        // same; the wallet is therefore set anew too.
        ForgetCharacter();
        ControlCharacterWithCoins(c.characterCoins);
        Mgr()->SetWalletCoins(c.walletCoins);
        const std::string at = std::to_string(c.characterCoins) + " / " + std::to_string(c.walletCoins);
        EXPECT_EQ(Mgr()->GetMaxDeposit(), c.maxDeposit) << at;
        EXPECT_EQ(Mgr()->GetMaxWithdraw(), c.maxWithdraw) << at;
    }
}

// A request within its limit goes out; one amount beyond sends nothing.
TEST_F(ChCliAccountMgrTest, DepositAndWithdrawSendOnlyWithinTheirLimits) {
    ControlCharacterWithCoins(2000);
    Mgr()->SetWalletCoins(999999500);
    EXPECT_FALSE(Mgr()->DepositCoins(501));
    EXPECT_TRUE(Mgr()->DepositCoins(500));
    // The character's room is 1000000000 - 2000 = 999998000. The deposit just sent has not moved
    // any coins on this side, so it does not shift this limit.
    EXPECT_FALSE(Mgr()->WithdrawCoins(999998001));
    EXPECT_TRUE(Mgr()->WithdrawCoins(999998000));
    EXPECT_EQ(m_requests.sent, (std::vector<std::string>{"deposit 500", "withdraw 999998000"}));
}

// Without a controlled character the character's side counts as empty,
// reported.
TEST_F(ChCliAccountMgrTest, WithoutACharacterNothingIsDeposited) {
    // Must exist before the first query, which raises the assertion it is to catch. The wallet of
    // 100 has plenty of room, so the 0 below comes from the character's side.
    CAssertCatcher asserts;
    Mgr()->SetWalletCoins(100);
    EXPECT_EQ(Mgr()->GetMaxDeposit(), 0u);
    EXPECT_FALSE(Mgr()->DepositCoins(1));
    EXPECT_TRUE(asserts.Saw("character"));
    EXPECT_TRUE(m_requests.sent.empty());
}

// The limits rely on the wallet staying at or below the cap: a larger
// server value is stored as the cap, with a warning.
TEST_F(ChCliAccountMgrTest, AWalletAboveTheCapIsStoredAsTheCap) {
    ControlCharacterWithCoins(10);
    const struct {
        uint32_t sent, kept;
        bool warned;
    } cases[] = {{1000000000, 1000000000, false}, {1000000001, 1000000000, true}, {0xFFFFFFFF, 1000000000, true},
                 {7, 7, false}};
    for (const auto& c : cases) {
        // A new catcher for each row, so that a warning from the row before cannot count for this
        // one.
        CLogCatcher log;
        m_player.ReceiveWalletCoins(c.sent);
        EXPECT_EQ(Mgr()->GetWalletCoins(), c.kept) << c.sent;
        // The warning is logged at debug severity and marked only by its text, hence the search by
        // prefix.
        const std::vector<std::u16string> lines = log.Texts(LOG_SEVERITY_DEBUG);
        EXPECT_EQ(!lines.empty() && lines[0].starts_with(u"Warning:"), c.warned) << c.sent;
    }
    // The last row left 7 coins in the wallet, so it is filled again. The character holds 10,
    // which leaves room for 999999990 of the full wallet.
    m_player.ReceiveWalletCoins(0xFFFFFFFF);
    EXPECT_EQ(Mgr()->GetMaxDeposit(), 0u) << "a full wallet takes nothing";
    EXPECT_EQ(Mgr()->GetMaxWithdraw(), 1000000000u - 10);
}

TEST_F(ChCliAccountMgrTest, TheBankExpandsBelowEightTabs) {
    EXPECT_EQ(Mgr()->GetBankTabCount(), 1u) << "one tab to begin with";
    // SetBankTabCount stores 0 and 9 as they come; only the comparison with the maximum of 8
    // decides whether the bank can expand.
    for (uint8_t tabs : {0, 1, 7, 8, 9}) {
        Mgr()->SetBankTabCount(tabs);
        EXPECT_EQ(Mgr()->CanExpandBank(), tabs < 8) << int(tabs);
    }
    Mgr()->SendBankExpand();
    // Only the low byte travels: 0x1FF becomes 0xFF, which is 255.
    Mgr()->SendAccountOption(0x1FF);
    EXPECT_EQ(m_requests.sent, (std::vector<std::string>{"expand", "option 255"}));
}

// The cooldown counts down in agent time; the configuration's integer
// sets its length, negative counts as 0, anything else leaves 60 s.
TEST_F(ChCliAccountMgrTest, TheMegaphoneCooldownFollowsItsConfiguration) {
    // The last row has a usable number but the type Number instead of Integer, so its 30 is
    // ignored.
    const struct {
        const char* configuration;
        uint32_t seconds;
    } cases[] = {
        {"", 60},
        {"<ConfigurationDef Name='Megaphone Rate Limit Seconds' Type='Integer' Value='-5'/>", 0},
        {"<ConfigurationDef Name='Megaphone Rate Limit Seconds' Type='Integer' Value='30'/>", 30},
        {"<ConfigurationDef Name='Megaphone Rate Limit Seconds' Type='Number' Value='30'/>", 60},
    };
    for (const auto& c : cases) {
        Load(c.configuration);
        EXPECT_EQ(ChCliAccountMegaphoneSeconds(), c.seconds) << c.configuration;
    }
    Load("");
    EXPECT_EQ(Mgr()->GetMegaphoneCooldownRemaining(), 0u) << "not started";
    // Moves the heap's clock to 1000, so the default 60 s fall due at 61000. At 21000 there are
    // 40000 ms left, and at 61000 none.
    m_heap.FireUntil(1000);
    Mgr()->StartMegaphoneCooldown();
    EXPECT_EQ(Mgr()->GetMegaphoneCooldownRemaining(), 60000u);
    m_heap.FireUntil(21000);
    EXPECT_EQ(Mgr()->GetMegaphoneCooldownRemaining(), 40000u);
    m_heap.FireUntil(61000);
    EXPECT_EQ(Mgr()->GetMegaphoneCooldownRemaining(), 0u) << "run out";
    // The server's seconds are used directly, without the configuration: 5 gives 5000 ms.
    Mgr()->SetMegaphoneCooldown(5);
    EXPECT_EQ(Mgr()->GetMegaphoneCooldownRemaining(), 5000u) << "the server's remaining time";
}

// Bits beyond the stored words read clear; a bit past a set's bound is
// refused rather than grow the set; an empty list leaves set B.
TEST_F(ChCliAccountMgrTest, TheFlagSetsKeepTheirBitsWithinBounds) {
    CAccountMgr* mgr = Mgr();
    // 0x5 sets bits 0 and 2. The top bit of the second word is bit 32 + 31 = 63, and bit 64 is the
    // first one past the stored words.
    const uint32_t words[] = {0x5, 0x80000000u};
    mgr->SetFlagsA(words, 2);
    mgr->SetFlagsB(words, 2);
    const struct {
        uint32_t bit;
        bool set;
    } cases[] = {{0, true}, {1, false}, {2, true}, {63, true}, {64, false}, {0xFFFFFFFF, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(mgr->IsFlagASet(c.bit), c.set) << c.bit;
        EXPECT_EQ(mgr->IsFlagBSet(c.bit), c.set) << c.bit;
    }
    mgr->SetFlagsB(nullptr, 0);
    EXPECT_TRUE(mgr->IsFlagBSet(63)) << "an empty list leaves set B";
    mgr->ClearFlagsA();
    EXPECT_FALSE(mgr->IsFlagASet(0));
    // 300 words are more than set A takes: 254 are kept, so bit 8127 is the last one set and bit
    // 8128 reads clear.
    const std::vector<uint32_t> many(300, 0xFFFFFFFF);
    mgr->SetFlagsA(many.data(), uint32_t(many.size()));
    EXPECT_TRUE(mgr->IsFlagASet(ACCOUNT_FLAG_A_BITS - 1));
    EXPECT_FALSE(mgr->IsFlagASet(ACCOUNT_FLAG_A_BITS)) << "words past the bound are not kept";
    mgr->SetFlagsA(nullptr, 3);
    EXPECT_FALSE(mgr->IsFlagASet(0)) << "no words: an empty set";
    // Set A is empty at this point, so bit 100 has to grow it and must do so without an error
    // line. The exact comparison at the end allows only the two refusals.
    CLogCatcher log;
    mgr->SetFlagA(100);
    mgr->SetFlagA(ACCOUNT_FLAG_A_BITS);
    mgr->SetFlagB(ACCOUNT_FLAG_B_BITS);
    EXPECT_TRUE(mgr->IsFlagASet(100));
    EXPECT_FALSE(mgr->IsFlagASet(ACCOUNT_FLAG_A_BITS));
    EXPECT_FALSE(mgr->IsFlagBSet(ACCOUNT_FLAG_B_BITS));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{u"Account manager: bit 8128 of flag set A is past its 8128 bits; not kept",
                                           u"Account manager: bit 8160 of flag set B is past its 8160 bits; not kept"}));
}

// The player stores the server's values in its manager.
TEST_F(ChCliAccountMgrTest, ThePlayerStoresTheValuesItIsSent) {
    m_player.ReceiveAccountValue(44);
    // 1 << 40 does not fit in 32 bits, so it would be lost if the amount were narrowed on its way
    // to the manager.
    m_player.ReceiveCurrencies(1ull << 40, 9);
    EXPECT_EQ(Mgr()->GetAccountValue(), 44u);
    EXPECT_EQ(Mgr()->GetGlory(), 1ull << 40);
    EXPECT_EQ(Mgr()->GetCurrency2(), 9u);
}

}  // namespace
}  // namespace CharClient
