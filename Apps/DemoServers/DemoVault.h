#pragma once
// The account's vault on map 15 (the world description's account-vault
// line, docs/demo-achievements.md): the coins the account keeps beside
// the character's and the account value. The build-up hands out the
// bank's one tab (42), the vault's coins (43) and the value (44); the
// client's deposit (18) and withdrawal (19) of coins are checked against
// the character's coins and the vault's and answered with both new
// balances (the character's 107, the vault's 43) or refused with nothing
// sent. Neither side goes beyond DEMO_VAULT_COINS_MAX and a transfer of 0
// coins is refused.

#include "Apps/DemoServers/DemoInventory.h"
#include "Apps/DemoServers/DemoMsgWriter.h"
#include "Apps/DemoServers/DemoWorld.h"

#include <cstdint>

enum : uint16_t {
    DEMO_VAULT_MSG_BANK_TABS = 42,
    DEMO_VAULT_MSG_COINS = 43,
    DEMO_VAULT_MSG_VALUE = 44,
    DEMO_VAULT_REQUEST_DEPOSIT = 18,
    DEMO_VAULT_REQUEST_WITHDRAW = 19,
};

enum : uint32_t {
    // The most coins the vault or the character holds after a transfer.
    DEMO_VAULT_COINS_MAX = 1000000000,
    DEMO_VAULT_BANK_TABS = 1,
};

class CDemoVault {
public:
    // No vault: every request is refused.
    CDemoVault() = default;
    explicit CDemoVault(const DemoWorldAccountSide& side);

    bool IsPresent() const { return m_present; }
    uint32_t GetCoins() const { return m_coins; }
    // The bank's tabs, the vault's coins and the account value.
    DemoMsgOuts EntryMsgs() const;
    // The request (a deposit or a withdrawal of the amount) checked
    // against the vault and the character's inventory (null before the
    // character's build-up) and answered.
    DemoReply Transfer(uint16_t msgId, uint32_t amount, CDemoInventory* inventory, uint16_t agentId);

private:
    DemoMsgOut CoinsMsg() const;

    bool m_present = false;
    uint32_t m_coins = 0;
    uint32_t m_value = 0;
};
