#include "Game/Char/Cli/ChCliContext.h"

#include "Core/Collections/NotifyList.h"
#include "Core/Common/Assert.h"

namespace {

class CChCliContext final : public CharClient::IContext {
public:
    void AddNotify(CharClient::IContextNotify* notify) override { m_notify.Add(notify); }
    void RemoveNotify(CharClient::IContextNotify* notify) override { m_notify.Remove(notify); }
    CharClient::CCharacter* GetControlledCharacter() override { return nullptr; }
    CharClient::IPlayer* GetControlledPlayer() override { return nullptr; }
    uint32_t GetPlayerCount() override { return 0; }
    CharClient::IPlayer* GetPlayer(uint32_t index) override {
        ASSERTMSG(index < GetPlayerCount(), "index < m_count");
        return nullptr;
    }

    void ReceivePrefData(const uint8_t* bytes, uint32_t byteCount) {
        m_notify.Walk([&](CharClient::IContextNotify* notify) { notify->OnPrefData(bytes, byteCount); });
    }

private:
    TNotifyList<CharClient::IContextNotify> m_notify;
};

CChCliContext s_chCliContext;

}  // namespace

CharClient::IContext* ChCliContextGet() {
    return &s_chCliContext;
}

void CharClientReceivePrefData(const uint8_t* bytes, uint32_t byteCount) {
    s_chCliContext.ReceivePrefData(bytes, byteCount);
}
