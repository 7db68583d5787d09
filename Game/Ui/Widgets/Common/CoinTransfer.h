#pragma once
// The coin transfer widget (Ui::CCurrency) of the account bank page and the
// guild vault: the coins stored (a money meter), and a deposit and a
// withdraw action, each of which first opens a coin entry (a money edit
// meter with a cancel button) and, when pressed again, tells the owner the
// amount (Ui::ICurrencyNotify). Owners create it with CoinTransferProc and
// FRAME_STYLE_NOTIFY (the create parameter is then the owner) and drive it
// through Ui::ICurrency. Client context thread only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

enum : uint32_t {
    COIN_TRANSFER_CHILD_METER = 0,
    COIN_TRANSFER_CHILD_ENTRY = 1,
    COIN_TRANSFER_CHILD_CANCEL = 2,
    COIN_TRANSFER_CHILD_DEPOSIT = 3,
    COIN_TRANSFER_CHILD_WITHDRAW = 4,
    COIN_TRANSFER_CHILDREN = 5,
};

// The states: entering a deposit, idle, entering a withdrawal, and being
// created.
enum : uint32_t {
    COIN_TRANSFER_STATE_DEPOSIT = 0,
    COIN_TRANSFER_STATE_IDLE = 1,
    COIN_TRANSFER_STATE_WITHDRAW = 2,
    COIN_TRANSFER_STATE_CREATING = 3,
};
// The flags: which actions are offered.
enum : uint8_t {
    COIN_TRANSFER_FLAG_DEPOSIT = 0x1,
    COIN_TRANSFER_FLAG_WITHDRAW = 0x4,
};

// The button labels: cancel is the general "Cancel".
enum : uint32_t {
    COIN_TRANSFER_TEXT_CANCEL = 2,
    COIN_TRANSFER_TEXT_DEPOSIT = 191460,
    COIN_TRANSFER_TEXT_WITHDRAW = 191461,
};

// The children a state hides, one bit per child code.
uint32_t CoinTransferHiddenChildren(uint32_t state, uint8_t flags);

namespace Ui {

class ICurrencyNotify {
public:
    virtual void OnDeposit(uint32_t amount) = 0;
    virtual void OnWithdraw(uint32_t amount) = 0;

protected:
    ~ICurrencyNotify() = default;
};

class ICurrency {
public:
    using Notify = ICurrencyNotify;
    // Clearing an action while its entry is open closes the entry.
    virtual void SetDepositEnabled(bool enabled) = 0;
    virtual void SetWithdrawEnabled(bool enabled) = 0;
    // The coins stored, in copper.
    virtual void SetAmount(uint32_t amount) = 0;

protected:
    ~ICurrency() = default;
};

}  // namespace Ui

void CoinTransferProc(const FrameMsgHdr* hdr, void* param, void* out);
