#include "Game/Pvp/Cli/PvpCli.h"

#include "Core/Collections/TagList.h"

namespace {

bool s_pvpCliInPvp = false;
bool s_pvpCliStateLocked = false;

class CPvpContext final : public PvpClient::IContext {
public:
    void AddNotify(PvpClient::IPvpContextNotify* notify) override { m_notifyList.AddUnique(notify); }
    void RemoveNotify(PvpClient::IPvpContextNotify* notify) override { m_notifyList.RemoveTag(notify); }
    bool IsGameTypeActive() const override { return s_pvpCliInPvp; }

    void NotifyMatchInfoChanged() { m_notifyList.NotifyAll(&PvpClient::IPvpContextNotify::OnPvpMatchInfoChanged); }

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

bool PvpCliIsInPvp() {
    return s_pvpCliInPvp;
}

void PvpCliSetInPvp(bool inPvp) {
    s_pvpCliInPvp = inPvp;
}

bool PvpCliIsStateLocked() {
    return s_pvpCliStateLocked;
}

void PvpCliSetStateLocked(bool locked) {
    s_pvpCliStateLocked = locked;
}
