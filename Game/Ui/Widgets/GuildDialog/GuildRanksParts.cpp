// The ranks page's children as far as this client has them: each keeps what
// the page tells it, and the list and the header report what they are
// asked to through their interfaces.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Widgets/GuildDialog/GuildRanks.h"

namespace Ui::GuildRanks {

namespace {

// The creating flag and the role are independent: SetRole neither starts nor ends a creation, and
// BeginCreate leaves the role as it was. Only the end of a creation is reported.
class CHeader final : public TFrame<CHeader, IHeader> {
public:
    void BeginCreate() override { m_creating = true; }
    void EndCreate() override;
    void SetRole(PortalClient::IRole* role) override { m_role = role; }
    bool IsCreating() const override { return m_creating; }
    PortalClient::IRole* GetRole() const override { return m_role; }

private:
    bool m_creating = false;
    // Only kept and handed back, never read through here; whoever sets it has to replace it before
    // the role goes away.
    PortalClient::IRole* m_role = nullptr;
};

void CHeader::EndCreate() {
    // However often BeginCreate was called, one end is reported; a second EndCreate is silent.
    if (!m_creating)
        return;
    // Cleared before the report, so a target that asks IsCreating or calls EndCreate from
    // OnCreateEnded finds the creation already over.
    m_creating = false;
    if (IHeaderNotify* notify = GetNotifyTarget())
        notify->OnCreateEnded();
}

// Keeps no selection of its own: each call goes to the notify target before it returns, and is
// dropped when there is no target.
class CRankList final : public TFrame<CRankList, IRankList> {
public:
    void ChooseAddRank() override;
    void HoverRank(PortalClient::IRole* role) override;
    void SelectRank(PortalClient::IRole* role) override;
};

void CRankList::ChooseAddRank() {
    if (IRankListNotify* notify = GetNotifyTarget())
        notify->OnAddRank();
}

void CRankList::HoverRank(PortalClient::IRole* role) {
    if (IRankListNotify* notify = GetNotifyTarget())
        notify->OnRankHover(role);
}

void CRankList::SelectRank(PortalClient::IRole* role) {
    if (IRankListNotify* notify = GetNotifyTarget())
        notify->OnRankSelected(role);
}

// Three separate values: setting one never resets another, so leaving the new rank mode keeps the
// compared role until SetCompareRole changes it.
class CPermissionList final : public TFrame<CPermissionList, IPermissionList> {
public:
    void SetNewRankMode(bool on) override { m_newRank = on; }
    void SetCompareRole(PortalClient::IRole* role) override { m_compare = role; }
    void SetRole(PortalClient::IRole* role) override { m_role = role; }
    bool IsNewRankMode() const override { return m_newRank; }
    PortalClient::IRole* GetCompareRole() const override { return m_compare; }
    PortalClient::IRole* GetRole() const override { return m_role; }

private:
    bool m_newRank = false;
    PortalClient::IRole* m_compare = nullptr;
    PortalClient::IRole* m_role = nullptr;
};

}  // namespace

}  // namespace Ui::GuildRanks

void GuildRanksHeaderProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildRanks::CHeader::FrameProc(hdr, param, out);
}

void GuildRanksRankListProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildRanks::CRankList::FrameProc(hdr, param, out);
}

void GuildRanksPermissionListProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildRanks::CPermissionList::FrameProc(hdr, param, out);
}
