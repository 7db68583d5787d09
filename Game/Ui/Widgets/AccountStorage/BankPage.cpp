// The bank page of the account storage window: the character's inventory,
// the account's vault, the account value and the coin transfer widget,
// over the controlled player's account manager.

#include "Game/Ui/Widgets/AccountStorage/AccountStorage.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/Cli/ChCliAccountMgr.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Ui/Services/Sizing/Sizing.h"
#include "Game/Ui/Widgets/Common/CoinTransfer.h"
#include "Game/Ui/Widgets/Common/CountMeter.h"
#include "Game/Ui/Widgets/Inventory/InvInt.h"
#include "Game/Ui/Widgets/Inventory/InvPage.h"

#include <initializer_list>

namespace Ui::Bank {

namespace {

constexpr uint32_t BANK_COINS_STYLE = FRAME_STYLE_NOTIFY | FRAME_STYLE_NATIVE_TO_PARENT | FRAME_STYLE_SIZE_TO_PARENT;
constexpr uint32_t BANK_VALUE_STYLE = FRAME_STYLE_NATIVE_TO_PARENT | FRAME_STYLE_SIZE_TO_PARENT;
constexpr uint32_t BANK_INVENTORY_STYLE = uint32_t(INV_PAGE_STYLE_NO_MONEY) | FRAME_STYLE_NOTIFY | FRAME_STYLE_SIZE_TO_PARENT;

constexpr uint32_t BANK_PLACE_COLUMN = FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y;
constexpr uint32_t BANK_PLACE_ROW = FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_FILL_X | FRAME_MARGINS_CONSUME_Y;
constexpr uint32_t BANK_PLACE_VALUE = FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_CONSUME_X;
constexpr uint32_t BANK_PLACE_COINS = FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_CONSUME_X;
constexpr uint32_t BANK_PLACE_VAULT = FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y;

// Where each inventory page shows its items and what a double-click on
// an item does there.
struct BankInventory {
    uint32_t childCode;
    uint32_t location;
    uint32_t slotMode;
};
// CreateChildren makes a page for each row, and Listen finds it again by childCode to configure
// it. The slot modes cross over: an item in the vault goes to the inventory, and an item in the
// inventory goes to the vault.
constexpr BankInventory BANK_INVENTORIES[] = {
    {BANK_PAGE_CHILD_VAULT, ConstItem::LOCATION_INVENTORY_ACCOUNT, ITEM_SLOT_MODE_TO_INVENTORY},
    {BANK_PAGE_CHILD_INVENTORY, ConstItem::LOCATION_INVENTORY, ITEM_SLOT_MODE_TO_ACCOUNT},
};

// The page registers with the player for changes and serves as the coin widget's receiver. Amounts
// entered in the widget go out through the account manager, and the numbers shown come back
// through the player's notifications.
class CBankPageFrame final : public TFrame<CBankPageFrame, IBankPageFrame>,
                             public CharClient::IPlayerNotify,
                             public ICurrencyNotify {
public:
    // Ends the registration so that the player is not left with a pointer to a destroyed page.
    // After OnPlayerDestroyed there is nothing left to end.
    ~CBankPageFrame() { StopListening(); }

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    // The page takes the size it is offered.
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = msg->maxWidth;
        msg->answer[1] = msg->maxHeight;
    }

    // CharClient::IPlayerNotify
    void OnAccountWalletChanged(CharClient::IPlayer* player) override;
    void OnAccountValueChanged(CharClient::IPlayer* player) override;
    void OnPlayerDestroyed(CharClient::IPlayer* player) override;

    // ICurrencyNotify: the account manager refuses what is beyond its
    // limits and sends nothing then.
    void OnDeposit(uint32_t amount) override;
    void OnWithdraw(uint32_t amount) override;

private:
    void CreateChildren();
    void Listen();
    void StopListening();
    bool IsListenedPlayer(const CharClient::IPlayer* player) const;
    // Null once the player is gone, so callers test the result before using it.
    CharClient::CAccountMgr* AccountMgr() const { return m_player ? m_player->GetAccountMgr() : nullptr; }
    void RefreshCoins();
    void RefreshValue();
    void LayOutVaultColumn(FrameRect* rect) const;

    // Not owned. It is non-null just while this page is registered with that player; Listen and
    // StopListening alone change it.
    CharClient::CPlayer* m_player = nullptr;
};

// The order matters: Listen looks up the inventory pages by child code, and the refreshes need
// both the children and the player. The refreshes supply the starting numbers, since the
// notifications only report later changes.
void CBankPageFrame::OnCreate(const void*) {
    CreateChildren();
    Listen();
    RefreshCoins();
    RefreshValue();
}

void CBankPageFrame::CreateChildren() {
    const uint32_t self = ThisFrame();
    for (const BankInventory& inventory : BANK_INVENTORIES)
        FrameCreate(self, BANK_INVENTORY_STYLE, inventory.childCode, InvPageProc, nullptr);
    FrameCreate(self, BANK_VALUE_STYLE, BANK_PAGE_CHILD_VALUE, TokenMeterProc, nullptr);
    // The cast picks the ICurrencyNotify base before the pointer becomes an untyped create
    // parameter. With several bases, a plain this could carry a different address.
    FrameCreate(self, BANK_COINS_STYLE, BANK_PAGE_CHILD_COINS, CoinTransferProc, static_cast<ICurrencyNotify*>(this));
}

// The controlled player, given to both inventories.
void CBankPageFrame::Listen() {
    // A second call while listening would overwrite the pointer and lose track of the registration
    // with the earlier player.
    ASSERTMSG(!m_player, "!m_player");
    CharClient::CContext* chars = CharClientContext();
    m_player = chars ? chars->GetControlledPlayer() : nullptr;
    ASSERTMSG(m_player, "m_player");
    // Without a player the page stays up, but its inventories are given no player and the
    // refreshes change nothing.
    if (!m_player)
        return;
    m_player->AddNotify(this);
    for (const BankInventory& inventory : BANK_INVENTORIES) {
        const uint32_t frame = GetChildFrame(inventory.childCode);
        auto* page = frame ? CtlInstanceFromFrame<Inventory::IInventoryPage>(frame) : nullptr;
        // One missing inventory page does not keep the other from being set up.
        if (!page)
            continue;
        page->SetPlayer(m_player);
        page->SetLocation(inventory.location);
        page->SetSlotMode(inventory.slotMode);
    }
}

// Clearing the pointer makes a repeated call do nothing, which the destructor relies on after
// OnPlayerDestroyed.
void CBankPageFrame::StopListening() {
    if (m_player)
        m_player->RemoveNotify(this);
    m_player = nullptr;
}

bool CBankPageFrame::IsListenedPlayer(const CharClient::IPlayer* player) const {
    ASSERTMSG(player == m_player, "player == m_player");
    // The null test counts after StopListening: m_player is then null, and a null player would
    // otherwise match it.
    return player && player == m_player;
}

void CBankPageFrame::RefreshCoins() {
    const uint32_t coins = GetChildFrame(BANK_PAGE_CHILD_COINS);
    const CharClient::CAccountMgr* account = AccountMgr();
    // With no account manager the widget keeps its last amount: a vault showing 5 still shows 5
    // after the player has gone.
    if (coins && account)
        CtlInstanceFromFrame<ICurrency>(coins)->SetAmount(account->GetWalletCoins());
}

void CBankPageFrame::RefreshValue() {
    const uint32_t counter = GetChildFrame(BANK_PAGE_CHILD_VALUE);
    const CharClient::CAccountMgr* account = AccountMgr();
    if (!counter || !account)
        return;
    uint32_t value = account->GetAccountValue();
    FrameSendMsg(counter, COUNT_METER_MSG_SET_COUNT, &value, nullptr);
}

void CBankPageFrame::OnAccountWalletChanged(CharClient::IPlayer* player) {
    if (IsListenedPlayer(player))
        RefreshCoins();
}

void CBankPageFrame::OnAccountValueChanged(CharClient::IPlayer* player) {
    if (IsListenedPlayer(player))
        RefreshValue();
}

// Drops the pointer while the player is still making this call, so that neither a later transfer
// nor the destructor reaches a destroyed player.
void CBankPageFrame::OnPlayerDestroyed(CharClient::IPlayer* player) {
    if (IsListenedPlayer(player))
        StopListening();
}

// The amount is passed on unchecked. With 999999990 in the vault and a cap of 1000000000, a
// deposit of 10 is sent and one of 20 is not. The shown coins are not touched here; they change
// when OnAccountWalletChanged arrives.
void CBankPageFrame::OnDeposit(uint32_t amount) {
    ASSERTMSG(m_player, "m_player");
    if (CharClient::CAccountMgr* account = AccountMgr())
        account->DepositCoins(amount);
}

// Here the character's side meets the cap: a character holding 999999995 can withdraw 5 but not
// 10.
void CBankPageFrame::OnWithdraw(uint32_t amount) {
    ASSERTMSG(m_player, "m_player");
    if (CharClient::CAccountMgr* account = AccountMgr())
        account->WithdrawCoins(amount);
}

// The character's inventory at the left; the vault's column from
// BANK_PAGE_VAULT_LEFT to the right edge.
void CBankPageFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    if (const uint32_t inventory = GetChildFrame(BANK_PAGE_CHILD_INVENTORY))
        FrameSetRect(inventory, {0, 0, BANK_PAGE_INVENTORY_WIDTH, sized->height});
    FrameRect column = {BANK_PAGE_VAULT_LEFT, 0, sized->width, sized->height};
    // A page no wider than 266 leaves no room for the column, so its layout is skipped. At a width
    // of 900 the column runs from 266 to 900, 634 wide, with a gap of 15 after the inventory.
    if (column.x1 > column.x0)
        LayOutVaultColumn(&column);
}

// A row at the bottom with the account value at its left and the coin
// transfer widget at its right; the vault fills the height above.
void CBankPageFrame::LayOutVaultColumn(FrameRect* rect) const {
    SizingLayout layout;
    SizingInit(&layout, ThisFrame());
    SizingBeginColumn(&layout, BANK_PLACE_COLUMN, {});
    // The row comes before the vault because it takes its height off the bottom of the column
    // first; the vault, added last, fills what remains. The first SizingEnd closes the row and the
    // second the column.
    SizingBeginRow(&layout, BANK_PLACE_ROW, {});
    SizingAddFrame(&layout, BANK_PAGE_CHILD_VALUE, BANK_PLACE_VALUE, {});
    SizingAddFrame(&layout, BANK_PAGE_CHILD_COINS, BANK_PLACE_COINS, {});
    SizingEnd(&layout);
    SizingAddFrame(&layout, BANK_PAGE_CHILD_VAULT, BANK_PLACE_VAULT, {});
    SizingEnd(&layout);
    SizingApply(layout, rect);
    SizingClear(&layout);
}

}  // namespace

}  // namespace Ui::Bank

void BankPageProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Bank::CBankPageFrame::FrameProc(hdr, param, out);
}
