// The account manager of a player.

#include "Game/Char/Cli/ChCliAccountMgr.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliMsgSend.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Config/Cfg.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentValue.h"

#include <algorithm>

namespace CharClient {

namespace {

// The requests as character messages on the game connection.
class CAccountProtocolRequests final : public IAccountRequests {
public:
    bool SendDeposit(uint32_t amount) override {
        ChMsgSendAccountDeposit msg;
        msg.value = amount;
        return ChCliMsgSend(msg);
    }
    bool SendWithdraw(uint32_t amount) override {
        ChMsgSendAccountWithdraw msg;
        msg.value = amount;
        return ChCliMsgSend(msg);
    }
    bool SendAccountOption(uint8_t value) override {
        ChMsgSendAccountOption msg;
        msg.value = value;
        return ChCliMsgSend(msg);
    }
    bool SendBankExpand() override { return ChCliMsgSend(ChMsgSendBankExpand{}); }
};

CAccountProtocolRequests s_accountProtocolRequests;
// Never null, since ChCliAccountMgrSetRequests puts the protocol sender back for null; the methods
// below therefore call through it unchecked.
IAccountRequests* s_accountRequests = &s_accountProtocolRequests;

// The room left below the cap beside a value; none once it reaches it.
uint32_t AccountRoomBelowCap(uint32_t value) {
    // The comparison comes first because the subtraction is unsigned: a value above the cap would
    // otherwise wrap to a huge room.
    return value >= ACCOUNT_COIN_CAP ? 0 : ACCOUNT_COIN_CAP - value;
}

// Bits at or past limit are refused: the server's bit would grow the set
// without bound.
bool AccountFlagBitFits(uint32_t bit, uint32_t limit, const char* set) {
    if (bit < limit)
        return true;
    LogMsg(LOG_SEVERITY_ERROR, "Account manager: bit %u of flag set %s is past its %u bits; not kept", bit, set,
           limit);
    return false;
}

}  // namespace

CAccountMgr::~CAccountMgr() {
    // Takes a still running cooldown off its schedule before the timer object goes away.
    Unschedule();
}

void CAccountMgr::SendAccountOption(uint32_t value) {
    s_accountRequests->SendAccountOption(uint8_t(value & 0xFF));
}

void CAccountMgr::StartMegaphoneCooldown() {
    ScheduleCooldown(ChCliAccountMegaphoneSeconds());
}

void CAccountMgr::SendBankExpand() {
    s_accountRequests->SendBankExpand();
}

bool CAccountMgr::DepositCoins(uint32_t amount) {
    // Only the limit is checked here. The stored wallet does not change with the request; it
    // changes when SetWalletCoins is called with the server's new value.
    if (amount > GetMaxDeposit())
        return false;
    s_accountRequests->SendDeposit(amount);
    return true;
}

bool CAccountMgr::WithdrawCoins(uint32_t amount) {
    if (amount > GetMaxWithdraw())
        return false;
    s_accountRequests->SendWithdraw(amount);
    return true;
}

uint32_t CAccountMgr::GetMaxDeposit() const {
    // With 2000 coins on the character and 999999500 in the wallet, the room is 500, so 500 is the
    // most that may go in.
    return std::min(GetCharacterCoins(), AccountRoomBelowCap(m_walletCoins));
}

uint32_t CAccountMgr::GetMaxWithdraw() const {
    // The mirror of GetMaxDeposit: with the same 2000 and 999999500, the character has room for
    // 999998000, which is less than the wallet holds.
    return std::min(m_walletCoins, AccountRoomBelowCap(GetCharacterCoins()));
}

uint32_t CAccountMgr::GetMegaphoneCooldownRemaining() const {
    const Agent::CAgentTimerHeap* heap = Agent::AgentTimerHeapGet();
    if (!IsScheduled() || !heap)
        return 0;
    // The signed difference stays right when the 32-bit clock wraps between now and the due time.
    // Due at 61000 and now 21000 gives 40000; a due time already passed comes out negative and
    // counts as 0.
    const int32_t remaining = static_cast<int32_t>(GetDueTime() - heap->GetTime());
    return remaining > 0 ? static_cast<uint32_t>(remaining) : 0;
}

uint32_t CAccountMgr::GetBankSlotCount() const {
    // The tab count is stored as the server sent it, so the limit is applied here: 9 tabs would be
    // 270 slots and give 240.
    return std::min<uint32_t>(m_bankTabCount * ACCOUNT_BANK_SLOTS_PER_TAB, ACCOUNT_BANK_SLOTS_MAX);
}

void CAccountMgr::SetWalletCoins(uint32_t coins) {
    if (coins > ACCOUNT_COIN_CAP) {
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: account manager: a wallet of %u coins is above the cap; %u kept",
               coins, uint32_t(ACCOUNT_COIN_CAP));
        coins = ACCOUNT_COIN_CAP;
    }
    m_walletCoins = coins;
}

void CAccountMgr::SetCurrencies(uint64_t glory, uint64_t currency2) {
    m_glory = glory;
    m_currency2 = currency2;
}

void CAccountMgr::SetFlagA(uint32_t bit) {
    if (AccountFlagBitFits(bit, ACCOUNT_FLAG_A_BITS, "A"))
        m_flagsA.Set(bit);
}

// The hint context re-evaluates the hints that read set A when the
// server's message has stored it (ChCliMsgHandleAccount.cpp).
void CAccountMgr::SetFlagsA(const uint32_t* words, uint32_t count) {
    // Replaces the whole set. Null words give a count of 0 and so an empty set, whatever count
    // says, while a list of 300 words is cut to its first 254.
    m_flagsA.Assign(words, words ? std::min<uint32_t>(count, ACCOUNT_FLAG_A_BITS / 32) : 0);
}

void CAccountMgr::SetFlagB(uint32_t bit) {
    if (AccountFlagBitFits(bit, ACCOUNT_FLAG_B_BITS, "B"))
        m_flagsB.Set(bit);
}

void CAccountMgr::SetFlagsB(const uint32_t* words, uint32_t count) {
    // Unlike SetFlagsA, null words or a count of 0 change nothing here.
    if (words && count)
        m_flagsB.Assign(words, std::min<uint32_t>(count, ACCOUNT_FLAG_B_BITS / 32));
}

void CAccountMgr::SetMegaphoneCooldown(uint32_t seconds) {
    // The seconds become milliseconds in 64 bits and stop at INT32_MAX: 3000000 s would be
    // 3000000000 ms and is scheduled as 2147483647 ms.
    ScheduleCooldown(seconds);
}

uint32_t CAccountMgr::GetCharacterCoins() const {
    CCharacter* character = m_player ? m_player->GetControlledCharacter() : nullptr;
    ASSERTMSG(character, "character");
    const CInventory* inventory = character ? character->GetInventory() : nullptr;
    // Passes when the character itself is missing, so that case is reported once, by the assertion
    // above, and not a second time as a missing inventory.
    ASSERTMSG(!character || inventory, "inventory");
    return inventory ? inventory->GetCoins() : 0;
}

// The chat context's megaphone state follows the cooldown once the client
// has chat channels; until then nothing else hears of it.
void CAccountMgr::ScheduleCooldown(uint32_t seconds) {
    // Due times compare by signed difference: a longer delay would read as past.
    ScheduleIn(uint32_t(std::min<uint64_t>(uint64_t(seconds) * 1000, INT32_MAX)));
}

uint32_t ChCliAccountMegaphoneSeconds() {
    const Content::CContext* content = CnContextGet();
    const Content::IContentDef* def =
        content ? content->Find({ACCOUNT_MEGAPHONE_CONFIG_NAME, CStrPtr::Hash(ACCOUNT_MEGAPHONE_CONFIG_NAME)})
                : nullptr;
    // The content type is checked before the cast below, which does no check of its own. A missing
    // context, a missing entry or an entry of another type all end in the default.
    if (!def || def->GetContentType() != CONTENT_TYPE_CONFIGURATION)
        return ACCOUNT_MEGAPHONE_SECONDS_DEFAULT;
    const auto* configuration = static_cast<const Content::IConfigurationDef*>(def);
    const Content::ContentValue* value = configuration->GetValue();
    // The entry must be an integer: one of type Number with the value 30 still gives the default
    // of 60.
    if (configuration->GetType() != Content::CONTENT_TYPE_INTEGER || !value)
        return ACCOUNT_MEGAPHONE_SECONDS_DEFAULT;
    // Limited to 0 before the conversion, since -5 as an unsigned number would be a cooldown of
    // over four billion seconds.
    return uint32_t(std::max(Content::ContentValueGetInteger(*value), 0));
}

}  // namespace CharClient

void ChCliAccountMgrSetRequests(CharClient::IAccountRequests* requests) {
    // Shared by all account managers. The pointer is kept without taking ownership, so the caller
    // must set null again before its object goes away.
    CharClient::s_accountRequests = requests ? requests : &CharClient::s_accountProtocolRequests;
}
