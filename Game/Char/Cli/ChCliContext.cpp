#include "Game/Char/Cli/ChCliContext.h"

#include "Game/Char/Cli/ChCliCharacter.h"

#include "Core/Collections/NotifyList.h"
#include "Core/Common/Assert.h"

namespace {

const CharClient::AccountStats s_chCliNoStats = {};

class CChCliContext final : public CharClient::IContext {
public:
    void AddNotify(CharClient::IContextNotify* notify) override { m_notify.Add(notify); }
    void RemoveNotify(CharClient::IContextNotify* notify) override { m_notify.Remove(notify); }
    CharClient::CCharacter* GetControlledCharacter() override { return m_controlled; }
    CharClient::IPlayer* GetControlledPlayer() override {
        return m_controlled ? m_controlled->GetPlayer() : nullptr;
    }
    uint32_t GetPlayerCount() override { return 0; }
    CharClient::IPlayer* GetPlayer(uint32_t index) override {
        ASSERTMSG(index < GetPlayerCount(), "index < m_count");
        return nullptr;
    }

    const CharClient::AccountStats& GetAccountStats() override { return m_stats; }
    void SetAccountStats(const CharClient::AccountStats& stats) { m_stats = stats; }

    void ReceivePrefData(const uint8_t* bytes, uint32_t byteCount) {
        m_notify.Walk([&](CharClient::IContextNotify* notify) { notify->OnPrefData(bytes, byteCount); });
    }

    void SetControlled(CharClient::CCharacter* character) { m_controlled = character; }

private:
    TNotifyList<CharClient::IContextNotify> m_notify;
    CharClient::CCharacter* m_controlled = nullptr;
    CharClient::AccountStats m_stats = {};
};

CChCliContext s_chCliContext;

}  // namespace

const CharClient::AccountStats& CharClient::IContext::GetAccountStats() {
    return s_chCliNoStats;
}

CharClient::IContext* ChCliContextGet() {
    return &s_chCliContext;
}

void CharClientReceivePrefData(const uint8_t* bytes, uint32_t byteCount) {
    s_chCliContext.ReceivePrefData(bytes, byteCount);
}

void CharClientSetAccountStats(const CharClient::AccountStats& stats) {
    s_chCliContext.SetAccountStats(stats);
}

void CharClientSetControlledCharacter(CharClient::CCharacter* character) {
    s_chCliContext.SetControlled(character);
}
