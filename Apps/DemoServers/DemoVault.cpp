/*
 * Builds the vault's messages and moves coins between two balances that have different owners:
 * m_coins here, and the character's coins in the CDemoInventory passed to Transfer. A transfer is
 * checked in full before either balance changes, so a refusal leaves both as they were and its
 * reply has no messages. Without a placed vault EntryMsgs returns nothing and Transfer refuses.
 */
#include "Apps/DemoServers/DemoVault.h"

#include <algorithm>
#include <string>

namespace {

const char* DemoVaultRequestName(uint16_t msgId) {
    return msgId == DEMO_VAULT_REQUEST_DEPOSIT ? "AccountDeposit(18)" : "AccountWithdraw(19)";
}

// Why the coins may not move from one side to the other, or null.
const char* DemoVaultRefusal(uint32_t amount, uint32_t from, uint32_t to) {
    if (!amount)
        return "no coins";
    if (amount > from)
        return "more coins than the giving side holds";
    // The room left is worked out by subtraction, since to + amount could wrap in 32 bits. With
    // 999999990 on the receiving side 10 coins fit and 11 are refused; a side already past the
    // limit is cut to it, so its room is 0 rather than a huge unsigned number.
    if (amount > DEMO_VAULT_COINS_MAX - std::min<uint32_t>(to, DEMO_VAULT_COINS_MAX))
        return "the receiving side would hold more than 1000000000 coins";
    return nullptr;
}

}  // namespace

CDemoVault::CDemoVault(const DemoWorldAccountSide& side)
    : m_present(side.vaultPlaced), m_coins(side.vaultCoins), m_value(side.accountValue) {}

DemoMsgOut CDemoVault::CoinsMsg() const {
    return {"AccountVaultCoins(43)", CDemoMsgWriter(DEMO_VAULT_MSG_COINS).Varint(m_coins),
            "ok vault coins " + std::to_string(m_coins)};
}

DemoMsgOuts CDemoVault::EntryMsgs() const {
    if (!m_present)
        return {};
    return {{"AccountBankTabs(42)", CDemoMsgWriter(DEMO_VAULT_MSG_BANK_TABS).Byte(DEMO_VAULT_BANK_TABS),
             "ok bank tabs " + std::to_string(DEMO_VAULT_BANK_TABS)},
            CoinsMsg(),
            {"AccountValue(44)", CDemoMsgWriter(DEMO_VAULT_MSG_VALUE).Varint(m_value),
             "ok account value " + std::to_string(m_value)}};
}

DemoReply CDemoVault::Transfer(uint16_t msgId, uint32_t amount, CDemoInventory* inventory, uint16_t agentId) {
    const bool deposit = msgId == DEMO_VAULT_REQUEST_DEPOSIT;
    const std::string text = std::to_string(amount) + (deposit ? " coins into the vault" : " coins out of the vault");
    if (!m_present || !inventory)
        return {DemoVaultRequestName(msgId), "refused: " + text + ": no vault or no character", {}};
    const uint32_t character = inventory->GetCoins();
    if (const char* refusal = deposit ? DemoVaultRefusal(amount, character, m_coins)
                                      : DemoVaultRefusal(amount, m_coins, character))
        return {DemoVaultRequestName(msgId), "refused: " + text + ": " + refusal, {}};
    m_coins = deposit ? m_coins + amount : m_coins - amount;
    const DemoInventoryAnswer coins = inventory->ChangeCoins(deposit ? -int64_t(amount) : int64_t(amount));
    DemoMsgOuts answers = DemoInventoryAnswerMsgs(agentId, {coins});
    // Read after m_coins has changed, so the message carries the new balance.
    answers.push_back(CoinsMsg());
    return {DemoVaultRequestName(msgId), "ok " + text, std::move(answers)};
}
