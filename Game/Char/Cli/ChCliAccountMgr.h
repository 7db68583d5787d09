#pragma once
// The account manager of a player: the account-wide values the server
// pushes (bank tabs, the account wallet that supplements the character's
// coins, an account value, glory and a second 64-bit currency, two bit
// sets) and the megaphone's cooldown, an agent-time timer. It works out how
// many coins may move between the character and the wallet and sends the
// wallet, bank and account-option requests. The player stores the server's
// values through the setters and then tells its own listeners. Client
// context thread only.

#include "Core/Collections/BitArray.h"
#include "Game/Agent/AgTimer.h"

#include <cstdint>

namespace CharClient {

class IPlayer;

enum : uint32_t {
    // Neither the wallet nor the character's coins go above this.
    ACCOUNT_COIN_CAP = 1000000000,
    ACCOUNT_BANK_SLOTS_PER_TAB = 30,
    ACCOUNT_BANK_TABS_MAX = 8,
    ACCOUNT_BANK_SLOTS_MAX = ACCOUNT_BANK_SLOTS_PER_TAB * ACCOUNT_BANK_TABS_MAX,
    // The cooldown when the content has no integer for it.
    ACCOUNT_MEGAPHONE_SECONDS_DEFAULT = 60,
    // The bit sets keep no bit at or past these (the server's replacing
    // lists hold at most 254 and 255 words).
    ACCOUNT_FLAG_A_BITS = 254 * 32,
    ACCOUNT_FLAG_B_BITS = 255 * 32,
};

// The configuration that names the megaphone's cooldown in seconds.
inline constexpr char16_t ACCOUNT_MEGAPHONE_CONFIG_NAME[] =
    u"Kx2.Common.Configuration.Megaphone Rate Limit Seconds";

class IAccountMgr {
public:
    // Sends the account-option request with the value's low byte.
    virtual void SendAccountOption(uint32_t value) = 0;
    // Starts the cooldown after the player used a megaphone.
    virtual void StartMegaphoneCooldown() = 0;
    virtual void SendBankExpand() = 0;
    // Each sends its request and answers true when the amount is within its
    // maximum; otherwise it sends nothing and answers false.
    virtual bool DepositCoins(uint32_t amount) = 0;
    virtual bool WithdrawCoins(uint32_t amount) = 0;
    virtual bool CanExpandBank() const = 0;
    virtual uint32_t GetBankTabCount() const = 0;
    virtual uint32_t GetWalletCoins() const = 0;
    // min(the character's coins, the wallet's room); 0 with a full wallet.
    virtual uint32_t GetMaxDeposit() const = 0;
    // min(the wallet, the character's room); 0 with a full character.
    virtual uint32_t GetMaxWithdraw() const = 0;
    virtual uint32_t GetAccountValue() const = 0;
    virtual uint64_t GetGlory() const = 0;
    virtual uint64_t GetCurrency2() const = 0;
    // Milliseconds of agent-world time; 0 while no cooldown runs.
    virtual uint32_t GetMegaphoneCooldownRemaining() const = 0;
    // A bit beyond the stored words reads as clear.
    virtual bool IsFlagASet(uint32_t bit) const = 0;
    virtual bool IsFlagBSet(uint32_t bit) const = 0;

protected:
    ~IAccountMgr() = default;
};

// Where the account manager sends its requests; each answers whether it
// was queued.
class IAccountRequests {
public:
    virtual bool SendDeposit(uint32_t amount) = 0;
    virtual bool SendWithdraw(uint32_t amount) = 0;
    virtual bool SendAccountOption(uint8_t value) = 0;
    virtual bool SendBankExpand() = 0;

protected:
    ~IAccountRequests() = default;
};

class CAccountMgr final : public IAccountMgr, public Agent::CAgentTimer {
public:
    // The player owns the manager; the character's coins come from its
    // controlled character.
    explicit CAccountMgr(IPlayer* player) : m_player(player) {}
    ~CAccountMgr() override;
    CAccountMgr(const CAccountMgr&) = delete;
    CAccountMgr& operator=(const CAccountMgr&) = delete;

    // IAccountMgr
    void SendAccountOption(uint32_t value) override;
    void StartMegaphoneCooldown() override;
    void SendBankExpand() override;
    bool DepositCoins(uint32_t amount) override;
    bool WithdrawCoins(uint32_t amount) override;
    bool CanExpandBank() const override { return m_bankTabCount < ACCOUNT_BANK_TABS_MAX; }
    uint32_t GetBankTabCount() const override { return m_bankTabCount; }
    uint32_t GetWalletCoins() const override { return m_walletCoins; }
    uint32_t GetMaxDeposit() const override;
    uint32_t GetMaxWithdraw() const override;
    uint32_t GetAccountValue() const override { return m_accountValue; }
    uint64_t GetGlory() const override { return m_glory; }
    uint64_t GetCurrency2() const override { return m_currency2; }
    uint32_t GetMegaphoneCooldownRemaining() const override;
    bool IsFlagASet(uint32_t bit) const override { return m_flagsA.Test(bit); }
    bool IsFlagBSet(uint32_t bit) const override { return m_flagsB.Test(bit); }

    // The bank's slots: tabs times ACCOUNT_BANK_SLOTS_PER_TAB, at most
    // ACCOUNT_BANK_SLOTS_MAX.
    uint32_t GetBankSlotCount() const;
    // The titles the account unlocked are the second bit set's bits.
    bool IsTitleUnlocked(uint32_t titleId) const { return IsFlagBSet(titleId); }

    // The server's values; the player tells its listeners afterwards.
    void SetBankTabCount(uint8_t count) { m_bankTabCount = count; }
    // A value above ACCOUNT_COIN_CAP is stored as the cap (with a Warning
    // line): the limits rely on the wallet never exceeding it.
    void SetWalletCoins(uint32_t coins);
    void SetAccountValue(uint32_t value) { m_accountValue = value; }
    void SetCurrencies(uint64_t glory, uint64_t currency2);
    // A bit at or past the set's bound is refused with an Error line.
    void SetFlagA(uint32_t bit);
    void SetFlagsA(const uint32_t* words, uint32_t count);
    void ClearFlagsA() { m_flagsA.Reset(); }
    void SetFlagB(uint32_t bit);
    // An empty list leaves the set as it is.
    void SetFlagsB(const uint32_t* words, uint32_t count);
    // The server's remaining cooldown.
    void SetMegaphoneCooldown(uint32_t seconds);

    // Agent::CAgentTimer: the cooldown's end needs nothing done.
    void OnTimer() override {}

private:
    // The controlled character's coins; 0 (reported) without the
    // character or its inventory.
    uint32_t GetCharacterCoins() const;
    void ScheduleCooldown(uint32_t seconds);

    IPlayer* m_player;
    uint32_t m_bankTabCount = 1;
    uint32_t m_walletCoins = 0;
    uint32_t m_accountValue = 0;
    uint64_t m_glory = 0;
    uint64_t m_currency2 = 0;
    TBitArray<> m_flagsA;
    TBitArray<> m_flagsB;
};

// The megaphone's cooldown in seconds: the configuration's integer when the
// content has one, else ACCOUNT_MEGAPHONE_SECONDS_DEFAULT; a negative
// value counts as 0.
uint32_t ChCliAccountMegaphoneSeconds();

}  // namespace CharClient

// Where the account managers send their requests: null (the start) is the
// character protocol on the game connection.
void ChCliAccountMgrSetRequests(CharClient::IAccountRequests* requests);
