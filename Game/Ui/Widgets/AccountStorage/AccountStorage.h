#pragma once
// The account storage window, dialog 1: what the player's account keeps
// (not the character), in a dialog frame with two tabs, the bank and the
// collections. The page of the shown tab is made anew under the window's
// content frame each time its tab is selected (child code
// ACCOUNT_STORAGE_CHILD_PAGE) and destroyed when another tab is selected
// or the window closes. The last tab shown goes to the preference
// PREF_VALUE_ACCOUNT_DIALOG_STORAGE_TAB when the window closes, so that the
// window reopens on it; a change of that preference while the window is
// open selects the tab.
//
// The bank page moves coins and items between the character's inventory
// and the account's vault: the character's inventory at the left, the
// vault at the right above a row with the account value and the coin
// transfer widget. Deposits and withdrawals go through the controlled
// player's account manager, which refuses any transfer that would take
// the receiving side beyond CharClient::ACCOUNT_COIN_CAP. Client context
// thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace Ui {

// Neither frame has operations of its own.
class IAccountStorageDialogFrame {
protected:
    ~IAccountStorageDialogFrame() = default;
};

class IBankPageFrame {
protected:
    ~IBankPageFrame() = default;
};

}  // namespace Ui

namespace Ui::AccountStorageDialog {

enum : uint32_t {
    ACCOUNT_STORAGE_TAB_BANK = 0,
    ACCOUNT_STORAGE_TAB_COLLECTIONS = 1,
    ACCOUNT_STORAGE_TABS = 2,
};

enum : uint32_t {
    // The dialog manager's frame style of the window.
    ACCOUNT_STORAGE_DIALOG_STYLE = 0x904,
    // The shown page under the window's content frame.
    ACCOUNT_STORAGE_CHILD_PAGE = 0,
    ACCOUNT_STORAGE_PAGE_STYLE = 0x10,
    // The texts (Apps/TextPack): the title and the tab labels.
    ACCOUNT_STORAGE_TEXT_TITLE = 46900,
    ACCOUNT_STORAGE_TEXT_BANK = 47838,
    ACCOUNT_STORAGE_TEXT_COLLECTIONS = 152345,
};

// The window's native size before the dialog's margins are taken off.
inline constexpr float ACCOUNT_STORAGE_WIDTH = 950;
inline constexpr float ACCOUNT_STORAGE_HEIGHT = 700;

}  // namespace Ui::AccountStorageDialog

namespace Ui::Bank {

enum : uint32_t {
    BANK_PAGE_CHILD_COINS = 0,
    BANK_PAGE_CHILD_VALUE = 1,
    BANK_PAGE_CHILD_INVENTORY = 2,
    BANK_PAGE_CHILD_VAULT = 3,
};

// The character's inventory column at the left, and where the vault's
// column starts.
inline constexpr float BANK_PAGE_INVENTORY_WIDTH = 251;
inline constexpr float BANK_PAGE_VAULT_LEFT = 266;

}  // namespace Ui::Bank

// The window's page procedure (the dialog manager's table, dialog 1); no
// create parameter.
void AccountStorageDialogProc(const FrameMsgHdr* hdr, void* param, void* out);
// The bank tab's page; no create parameter.
void BankPageProc(const FrameMsgHdr* hdr, void* param, void* out);
