/*
 * Keeps the current competitive game type and the state lock in two file variables and passes
 * match events to a list of listeners. The free functions work on one shared CPvpContext, and
 * whether the player is in competitive play is read from the game type alone.
 */
#include "Game/Pvp/Cli/PvpCli.h"

#include "Core/Collections/TagList.h"

namespace {

uint32_t s_pvpCliGameType = PvpClient::PVP_GAME_TYPE_NONE;
bool s_pvpCliStateLocked = false;

class CPvpContext final : public PvpClient::IContext {
public:
    void AddNotify(PvpClient::IPvpContextNotify* notify) override { m_notifyList.AddUnique(notify); }
    void RemoveNotify(PvpClient::IPvpContextNotify* notify) override { m_notifyList.RemoveTag(notify); }
    bool IsGameTypeActive() const override { return s_pvpCliGameType != PvpClient::PVP_GAME_TYPE_NONE; }
    uint32_t GetGameType() const override { return s_pvpCliGameType; }

    void NotifyMatchInfoChanged() { m_notifyList.NotifyAll(&PvpClient::IPvpContextNotify::OnPvpMatchInfoChanged); }
    void NotifyMatchInitialized() { m_notifyList.NotifyAll(&PvpClient::IPvpContextNotify::OnMatchInitialized); }

private:
    TTagList<PvpClient::IPvpContextNotify> m_notifyList;
};

CPvpContext& PvpCliContext() {
    static CPvpContext s_context;
    return s_context;
}

}  // namespace

PvpClient::IContext* PvpCliContextGet() {
    return &PvpCliContext();
}

void PvpCliNotifyMatchInfoChanged() {
    PvpCliContext().NotifyMatchInfoChanged();
}

void PvpCliInitMatch(uint32_t gameType) {
    // The type is stored first, because listeners may read it through GetGameType while they are
    // being told.
    s_pvpCliGameType = gameType;
    PvpCliContext().NotifyMatchInitialized();
}

bool PvpCliIsInPvp() {
    return PvpCliContext().IsGameTypeActive();
}

void PvpCliSetInPvp(bool inPvp) {
    if (!inPvp)
        s_pvpCliGameType = PvpClient::PVP_GAME_TYPE_NONE;
    else if (s_pvpCliGameType == PvpClient::PVP_GAME_TYPE_NONE)
        s_pvpCliGameType = 0;
}

bool PvpCliIsStateLocked() {
    return s_pvpCliStateLocked;
}

void PvpCliSetStateLocked(bool locked) {
    s_pvpCliStateLocked = locked;
}
