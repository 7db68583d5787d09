// The account storage window: the tab it opens on from the remembered
// preference, the tab remembered when it closes, outside changes of the
// preference, its dialog id; and the bank page: the vault's coins and the
// account value it shows, the deposits and withdrawals it passes to the
// account manager within the coin cap, and the player going away.

#include "Game/Ui/Widgets/AccountStorage/AccountStorage.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Char/Cli/ChCliAccountMgr.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Game/Ui/Widgets/Common/CoinTransfer.h"
#include "Game/Ui/Widgets/Common/CountMeter.h"
#include "Game/Ui/Widgets/Common/EditMeter.h"
#include "Game/Ui/Widgets/Common/MoneyMeter.h"
#include "Game/Ui/Widgets/Inventory/InvDialogTestUtil.h"
#include "Game/Ui/Widgets/Inventory/InvPage.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Ui::AccountStorageDialog;
using namespace Ui::Bank;

// Advances of 10 ms that outlast the window's wipe.
constexpr int STORAGE_TEST_WIPE_STEPS = 100;

class CStorageTestRequests final : public CharClient::IAccountRequests {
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

// The structure of the coded text a text control shows.
std::string StorageTestCoded(uint32_t text) {
    TFArray<char16_t> coded;
    FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
    return coded.Count() ? ErrorTestRender(coded.Ptr()) : std::string();
}

class AccountStorageTest : public CInvWindowTestBase {
protected:
    void SetUp() override {
        CInvWindowTestBase::SetUp();
        if (IsSkipped())
            return;
        TextSetDecoder(&m_render);
        ChCliAccountMgrSetRequests(&m_accountRequests);
    }
    void TearDown() override {
        if (!IsSkipped()) {
            FrameDestroyChildren(m_parent);
            Advance();
            ChCliAccountMgrSetRequests(nullptr);
        }
        CInvWindowTestBase::TearDown();
    }

    // The window as the dialog manager makes it, laid out once it has
    // wiped in.
    void Open() {
        m_dialog = CtlDialogCreate(m_parent, ACCOUNT_STORAGE_DIALOG_STYLE, 1, 0, AccountStorageDialogProc, nullptr);
        ASSERT_NE(m_dialog, 0u);
        FrameSetPosAndSize(m_dialog, {10, 10}, {1000, 740});
        for (int step = 0; step < STORAGE_TEST_WIPE_STEPS; ++step)
            Advance();
    }
    void Close() {
        FrameDestroy(m_dialog);
        Advance();
    }
    uint32_t Page() const { return FrameGetChild(CtlDialogGetPage(m_dialog), ACCOUNT_STORAGE_CHILD_PAGE); }
    // Which page the window shows: the bank page is the one with a vault.
    std::string Shown() const {
        const uint32_t page = Page();
        if (!page)
            return "none";
        return FrameGetChild(page, BANK_PAGE_CHILD_VAULT) ? "bank" : "collections";
    }

    // The bank page alone, laid out at a size of the window's page.
    uint32_t OpenBank() {
        const uint32_t page = FrameCreate(m_parent, ACCOUNT_STORAGE_PAGE_STYLE, 20, BankPageProc, nullptr);
        EXPECT_NE(page, 0u);
        FrameSetPosAndSize(page, {0, 0}, {900, 620});
        Advance();
        return page;
    }
    CharClient::CAccountMgr& Account() { return *m_player.GetAccountMgr(); }
    static uint32_t Coins(uint32_t page) { return FrameGetChild(page, BANK_PAGE_CHILD_COINS); }
    // The coin transfer widget's numbers, gold silver copper.
    static std::string Vault(uint32_t page) {
        const uint32_t meter = FrameGetChild(Coins(page), COIN_TRANSFER_CHILD_METER);
        std::string out;
        for (uint32_t coin = 0; coin < MONEY_METER_COINS; ++coin) {
            const uint32_t number = FrameGetChild(meter, MoneyMeterNumberChild(coin));
            out += (out.empty() ? "" : " ") + (FrameIsShown(number) ? StorageTestCoded(number) : std::string("-"));
        }
        return out;
    }
    // The player enters an amount in the transfer widget and confirms it.
    static void Transfer(uint32_t page, uint32_t button, uint32_t amount) {
        const uint32_t coins = Coins(page);
        CtlBtnClick(FrameGetChild(coins, button));
        FrameSendMsg(FrameGetChild(coins, COIN_TRANSFER_CHILD_ENTRY), EDIT_METER_MSG_SET_VALUE, &amount, nullptr);
        CtlBtnClick(FrameGetChild(coins, button));
    }

    CErrorTestDecoder m_render;
    CStorageTestRequests m_accountRequests;
    uint32_t m_dialog = 0;
};

// The remembered tab opens: 1 the collections, anything else shows the
// bank that the dialog frame selects with the first tab; the window's
// dialog id is open while it lives.
TEST_F(AccountStorageTest, OpensOnTheRememberedTab) {
    struct Case {
        int32_t remembered;
        uint32_t opened;
        const char* shown;
    };
    const Case cases[] = {
        {0, ACCOUNT_STORAGE_TAB_BANK, "bank"},
        {1, ACCOUNT_STORAGE_TAB_COLLECTIONS, "collections"},
        {2, ACCOUNT_STORAGE_TAB_BANK, "bank"},
        {7, ACCOUNT_STORAGE_TAB_BANK, "bank"},
        {-1, ACCOUNT_STORAGE_TAB_BANK, "bank"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remembered);
        PrefSetValue(PREF_VALUE_ACCOUNT_DIALOG_STORAGE_TAB, c.remembered);
        Open();
        EXPECT_TRUE(UiDialogMgr()->IsDialogOpen(Ui::DIALOG_ID_ACCOUNT_STORAGE));
        EXPECT_EQ(CtlDialogGetSelectedTab(m_dialog), c.opened);
        EXPECT_EQ(Shown(), c.shown);
        Close();
        EXPECT_FALSE(UiDialogMgr()->IsDialogOpen(Ui::DIALOG_ID_ACCOUNT_STORAGE));
    }
}

// The tab shown when the window closes is the one it reopens on.
TEST_F(AccountStorageTest, ReopensOnTheTabItClosedOn) {
    for (const uint32_t tab : {ACCOUNT_STORAGE_TAB_COLLECTIONS, ACCOUNT_STORAGE_TAB_BANK}) {
        SCOPED_TRACE(tab);
        Open();
        CtlDialogSelectTab(m_dialog, tab);
        Advance();
        Close();
        EXPECT_EQ(PrefGetValue(PREF_VALUE_ACCOUNT_DIALOG_STORAGE_TAB), int32_t(tab));
        Open();
        EXPECT_EQ(CtlDialogGetSelectedTab(m_dialog), tab);
        EXPECT_EQ(Shown(), tab == ACCOUNT_STORAGE_TAB_BANK ? "bank" : "collections");
        Close();
    }
}

// A change of the preference from elsewhere selects a shown tab and
// leaves a tab beyond the shown ones alone.
TEST_F(AccountStorageTest, FollowsOutsideChangesOfTheRememberedTab) {
    Open();
    PrefSetValue(PREF_VALUE_ACCOUNT_DIALOG_STORAGE_TAB, ACCOUNT_STORAGE_TAB_COLLECTIONS);
    Advance();
    EXPECT_EQ(CtlDialogGetSelectedTab(m_dialog), uint32_t(ACCOUNT_STORAGE_TAB_COLLECTIONS));
    EXPECT_EQ(Shown(), "collections");
    PrefSetValue(PREF_VALUE_ACCOUNT_DIALOG_STORAGE_TAB, 2);
    Advance();
    EXPECT_EQ(CtlDialogGetSelectedTab(m_dialog), uint32_t(ACCOUNT_STORAGE_TAB_COLLECTIONS));
    EXPECT_EQ(Shown(), "collections");
}

// A selection of a tab that is not shown is refused and keeps the page.
TEST_F(AccountStorageTest, ASelectionBeyondTheTabsKeepsThePage) {
    Open();
    const uint32_t page = Page();
    uint32_t tab = ACCOUNT_STORAGE_TABS;
    CAssertCatcher asserts;
    FrameSendMsg(CtlDialogGetPage(m_dialog), CTL_DIALOG_PAGE_MSG_TAB_SELECTED, &tab, nullptr);
    EXPECT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(Page(), page);
    EXPECT_EQ(Shown(), "bank");
}

// The window's natural size is 950 x 700 less the dialog's margins.
TEST_F(AccountStorageTest, NativeSizeIsTheWindowLessTheMargins) {
    Open();
    float margins[4] = {};
    CtlDialogGetMargins(m_dialog, margins);
    const Vec2 size = FrameGetNativeSize(CtlDialogGetPage(m_dialog));
    EXPECT_FLOAT_EQ(size.x, ACCOUNT_STORAGE_WIDTH - margins[0] - margins[2]);
    EXPECT_FLOAT_EQ(size.y, ACCOUNT_STORAGE_HEIGHT - margins[1] - margins[3]);
}

// The two inventories show the character's and the account's items; the
// vault's coins and the account value follow the player's notifications.
TEST_F(AccountStorageTest, TheBankShowsTheVaultAndTheAccountValue) {
    m_player.ReceiveWalletCoins(1234567);
    m_player.ReceiveAccountValue(42);
    const uint32_t page = OpenBank();
    const auto location = [page](uint32_t child) {
        return static_cast<Ui::Inventory::CInventoryPage*>(
                   CtlInstanceFromFrame<Ui::Inventory::IInventoryPage>(FrameGetChild(page, child)))
            ->GetLocation();
    };
    EXPECT_EQ(location(BANK_PAGE_CHILD_INVENTORY), uint32_t(ConstItem::LOCATION_INVENTORY));
    EXPECT_EQ(location(BANK_PAGE_CHILD_VAULT), uint32_t(ConstItem::LOCATION_INVENTORY_ACCOUNT));
    const uint32_t counter = FrameGetChild(FrameGetChild(page, BANK_PAGE_CHILD_VALUE), COUNT_METER_CHILD_TEXT);
    EXPECT_EQ(Vault(page), "49780(n1=123) 49780(n1=45) 49780(n1=67)");
    EXPECT_EQ(StorageTestCoded(counter), "49780(n1=42)");
    m_player.ReceiveWalletCoins(89);
    m_player.ReceiveAccountValue(7);
    EXPECT_EQ(Vault(page), "- - 49780(n1=89)");
    EXPECT_EQ(StorageTestCoded(counter), "49780(n1=7)");
}

// What the player enters in the transfer widget goes to the account
// manager, which sends only what keeps both sides within the coin cap
// and what the giving side holds.
TEST_F(AccountStorageTest, TransfersStayWithinTheCoinCap) {
    struct Case {
        const char* name;
        uint32_t character;
        uint32_t vault;
        uint32_t button;
        uint32_t amount;
        std::vector<std::string> sent;
    };
    const uint32_t deposit = COIN_TRANSFER_CHILD_DEPOSIT;
    const uint32_t withdraw = COIN_TRANSFER_CHILD_WITHDRAW;
    const Case cases[] = {
        {"deposit past the vault's cap", 100, 999999990, deposit, 20, {}},
        {"deposit up to the vault's cap", 100, 999999990, deposit, 10, {"deposit 10"}},
        {"deposit more than the character holds", 100, 0, deposit, 101, {}},
        {"deposit into a full vault", 100, 1000000000, deposit, 1, {}},
        {"withdraw past the character's cap", 999999995, 100, withdraw, 10, {}},
        {"withdraw up to the character's cap", 999999995, 100, withdraw, 5, {"withdraw 5"}},
        {"withdraw more than the vault holds", 0, 100, withdraw, 101, {}},
        {"withdraw all", 0, 100, withdraw, 100, {"withdraw 100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_inventory->SetCoins(c.character);
        m_player.ReceiveWalletCoins(c.vault);
        m_accountRequests.sent.clear();
        const uint32_t page = OpenBank();
        Transfer(page, c.button, c.amount);
        EXPECT_EQ(m_accountRequests.sent, c.sent);
        FrameDestroy(page);
    }
}

// A player going away is forgotten: later transfers send nothing.
TEST_F(AccountStorageTest, ThePlayerGoingAwayIsForgotten) {
    m_inventory->SetCoins(100);
    const uint32_t page = OpenBank();
    m_player.ReceiveWalletCoins(5);
    EXPECT_EQ(Vault(page), "- - 49780(n1=5)");
    CAssertCatcher asserts;
    m_player.NotifyDestroyed();
    m_player.ReceiveWalletCoins(6);
    EXPECT_EQ(Vault(page), "- - 49780(n1=5)");
    Transfer(page, COIN_TRANSFER_CHILD_DEPOSIT, 10);
    EXPECT_TRUE(m_accountRequests.sent.empty());
    EXPECT_TRUE(asserts.Saw("m_player"));
}

}  // namespace
