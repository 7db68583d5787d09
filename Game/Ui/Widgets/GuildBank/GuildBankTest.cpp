// The guild bank window over a session of the test's own: the first tab
// shows without being asked for, the window's close ends the session once
// and the server's end closes the window without asking again, the title
// without a guild or world; and the inventory panel's location choice.

#include "Game/Ui/Widgets/GuildBank/GuildBank.h"

#include "Engine/Controls/CtlDropList.h"
#include "Game/Guild/Cli/GldCliBankSession.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/GuildJoin/GuildJoinTestUtil.h"
#include "Game/Ui/Widgets/Inventory/InvPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace Ui::GuildBank;

// A session that keeps its listeners and counts the closes asked of it.
class CGuildBankTestSession final : public GuildClient::IBankSession {
public:
    bool EnumBags(uint32_t*, uint32_t* bagSlotIndex) const override {
        *bagSlotIndex = 20;
        return false;
    }
    bool EnumItems(uint32_t*, uint32_t, uint32_t*) const override { return false; }
    GuildClient::IBankEvent* EnumEvents(uint32_t*) const override { return nullptr; }
    uint64_t GetBagCoins(uint32_t) const override { return 0; }
    const Content::IGuildUpgradeBankBag* GetBagUpgradeDef(uint32_t) const override { return nullptr; }
    const Content::IItemDef* GetItem(uint32_t, uint32_t) const override { return nullptr; }
    uint32_t GetItemQuantity(uint32_t, uint32_t) const override { return 0; }
    const char16_t* GetBagNote(uint32_t) const override { return u"..."; }
    bool CanDepositToBag(uint32_t) const override { return false; }
    bool CanDepositCoins(uint32_t, uint64_t, uint32_t) const override { return false; }
    bool CanDepositItem(uint32_t, uint32_t, uint32_t, uint32_t) const override { return false; }
    bool CanWithdrawFromBag(uint32_t) const override { return false; }
    bool CanWithdrawCoins(uint32_t, uint64_t, uint32_t) const override { return false; }
    bool CanWithdrawItem(uint32_t, uint32_t, uint32_t, uint32_t) const override { return false; }
    bool CanSwapItems(uint32_t, uint32_t, uint32_t, uint32_t) const override { return false; }
    void DepositCoins(uint32_t, uint64_t, uint32_t) override {}
    void DepositItem(uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void WithdrawCoins(uint32_t, uint64_t, uint32_t) override {}
    void WithdrawItem(uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void SetBagNote(uint32_t, const char16_t*) override {}
    void SwapItems(uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void CloseSession() override { ++closes; }
    void AddNotify(GuildClient::IBankSessionNotify* notify) override {
        if (std::find(listeners.begin(), listeners.end(), notify) == listeners.end())
            listeners.push_back(notify);
    }
    void RemoveNotify(GuildClient::IBankSessionNotify* notify) override { std::erase(listeners, notify); }

    // The server ends the session.
    void End() {
        for (GuildClient::IBankSessionNotify* notify : std::vector(listeners))
            notify->OnBankSessionClosed(this);
    }

    uint32_t closes = 0;
    std::vector<GuildClient::IBankSessionNotify*> listeners;
};

class GuildBankTest : public CGuildJoinTestBase {
protected:
    uint32_t Open() {
        const uint32_t dialog = CtlDialogCreate(m_parent, 0x914, 12, 0, GuildBankDialogProc, &m_session);
        EXPECT_NE(dialog, 0u);
        FrameSetPosAndSize(dialog, {50, 50}, FrameGetNativeSize(dialog));
        Advance();
        return dialog;
    }
    static Ui::IGuildBankDialog* Dialog(uint32_t dialog) {
        return CtlInstanceFromFrame<Ui::IGuildBankDialog>(CtlDialogGetPage(dialog));
    }
    bool IsOpen() const { return FrameGetChild(m_parent, 12) != 0; }

    CGuildBankTestSession m_session;
};

// The dialog frame's tab group selects the vault by itself, and the page
// of the chosen tab replaces the last one.
TEST_F(GuildBankTest, TheVaultShowsFirst) {
    const uint32_t dialog = Open();
    EXPECT_EQ(Dialog(dialog)->GetActiveTab(), GUILD_BANK_TAB_VAULT);
    EXPECT_NE(FrameGetChild(CtlDialogGetPage(dialog), GUILD_BANK_CHILD_PAGE), 0u);
    CtlDialogSelectTab(dialog, GUILD_BANK_TAB_LOG);
    Advance();
    EXPECT_EQ(Dialog(dialog)->GetActiveTab(), GUILD_BANK_TAB_LOG);
    EXPECT_NE(FrameGetChild(CtlDialogGetPage(dialog), GUILD_BANK_CHILD_PAGE), 0u);
}

// Closing the window ends the session exactly once.
TEST_F(GuildBankTest, ClosingTheWindowEndsTheSessionOnce) {
    const uint32_t dialog = Open();
    ASSERT_EQ(m_session.listeners.size(), 1u);
    FrameDestroy(dialog);
    EXPECT_EQ(m_session.closes, 1u);
    EXPECT_TRUE(m_session.listeners.empty());
}

// The server's end closes the window without asking for an end again.
TEST_F(GuildBankTest, TheServersEndClosesTheWindow) {
    Open();
    m_session.End();
    EXPECT_TRUE(m_session.listeners.empty());
    for (int frame = 0; frame < 120 && IsOpen(); ++frame)
        Advance();
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(m_session.closes, 0u);
}

// Without a represented guild, or without the world's definition, the
// title is the plain one.
TEST_F(GuildBankTest, TheTitleWithoutGuildOrWorld) {
    for (const bool withGuild : {false, true}) {
        SCOPED_TRACE(withGuild);
        m_guildContext.controlledGuild = withGuild ? &AddGuild(1, u"member") : nullptr;
        const uint32_t dialog = Open();
        EXPECT_EQ(GuildJoinTestCoded(FrameGetChild(dialog, CHILD_TITLE)), std::to_string(GUILD_BANK_TEXT_TITLE));
        FrameDestroy(dialog);
    }
}

// The panel starts on the character's inventory; the drop list's account
// entry switches the page to the account's.
TEST_F(GuildBankTest, TheInventoryPanelSwitchesLocation) {
    for (int round = 0; round < 2; ++round) {
        const uint32_t panel = FrameCreate(m_parent, 0x10, 20, GuildBankInventoryProc, nullptr);
        FrameSetPosAndSize(panel, {0, 0}, {300, 400});
        Advance();
        auto* page = static_cast<Ui::Inventory::CInventoryPage*>(
            CtlInstanceFromFrame<Ui::Inventory::IInventoryPage>(FrameGetChild(panel, INVENTORY_CHILD_PAGE)));
        EXPECT_EQ(page->GetLocation(), ConstItem::LOCATION_INVENTORY);
        uint32_t selected = 0;
        const uint32_t list = FrameGetChild(panel, INVENTORY_CHILD_LOCATION);
        ASSERT_TRUE(CtlDropListGetSelection(list, &selected));
        EXPECT_EQ(selected, ConstItem::LOCATION_INVENTORY);
        CtlDropListSelect(list, ConstItem::LOCATION_INVENTORY_ACCOUNT);
        EXPECT_EQ(page->GetLocation(), ConstItem::LOCATION_INVENTORY_ACCOUNT);
        FrameDestroy(panel);
    }
}

}  // namespace
