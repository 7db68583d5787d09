/*
 * Keeps the record of open dialogs as bits of one mask and ties the manager to the process's
 * contexts through thin adapters. A widget built on CDialogBase sets its bit when constructed and
 * clears it when destroyed. Each change is stored first, then told to the listeners, and last
 * applied to the kick and boundary notices, which may open or close a further dialog through the
 * same manager.
 */
#include "Game/Ui/Services/DialogManager/DialogManager.h"

#include "Core/Common/Assert.h"

namespace {

class CDialogMgrProcessComm final : public Ui::IDialogMgrComm {
public:
    void AddNotify(ICommNotify* notify) override { CommAddNotify(notify); }
    void RemoveNotify(ICommNotify* notify) override { CommRemoveNotify(notify); }
};

class CDialogMgrProcessMission final : public Ui::IDialogMgrMission {
public:
    const Content::IMapDef* GetMapDef() override { return MsCliGetMapDef(); }
    uint16_t GetRedirectQueuePosition() override { return uint16_t(MsCliGetQueueMapId()); }
    uint32_t GetRedirectReadyTime() override { return MsCliGetReadyTimeLeft(); }
    bool GetAnnounceFlag() override { return MsCliIsMapIdFlagged(); }
    void AddNotify(IMissionClientNotify* notify) override { MsCliAddNotify(notify); }
    void RemoveNotify(IMissionClientNotify* notify) override { MsCliRemoveNotify(notify); }
};

class CDialogMgrProcessContexts final : public Ui::IDialogMgrContexts {
public:
    View::IContext* GetView() override { return ViewContextGet(); }
    CharClient::IContext* GetCharClient() override { return CharClientContext(); }
    Ui::IDialogMgrComm* GetComm() override { return &m_comm; }
    EventClient::IContext* GetEvent() override { return EvtCliContextGet(); }
    GuildClient::IContext* GetGuild() override { return GldCliContextGet(); }
    InstanceClient::IContext* GetInstance() override { return InsCliContextGet(); }
    LootClient::IContext* GetLoot() override { return LootCliContextGet(); }
    Ui::IDialogMgrMission* GetMission() override { return &m_mission; }
    PortalClient::IContext* GetPortal() override { return PlCliContextGet(); }
    VendorClient::IContext* GetVendor() override { return VendCliContextGet(); }
    WvwClient::IContext* GetWvw() override { return WvwCliContextGet(); }

private:
    // Held by value, so the pointers that GetComm and GetMission give out stay good as long as
    // this object lives.
    CDialogMgrProcessComm m_comm;
    CDialogMgrProcessMission m_mission;
};

CDialogMgrProcessContexts s_dialogMgrContexts;
Ui::CDialogMgr s_dialogMgr(&s_dialogMgrContexts);

uint64_t DialogMgrBit(uint32_t dialogId) {
    // The one is widened before the shift, since a 32-bit one could not reach ids of 32 and up.
    // Callers must keep the id below 64.
    return uint64_t(1) << dialogId;
}

}  // namespace

namespace Ui {

IDialogMgrCommand* CDialogMgr::SetCommand(IDialogMgrCommand* command) {
    ASSERTMSG((m_command || command) && !(m_command && command),
              "(m_command || command) && !(m_command && command)");
    IDialogMgrCommand* previous = m_command;
    // Stores only when exactly one of the two is null: a target fills an empty slot, or null
    // empties a full one. Otherwise the old target stays and is still the answer.
    if (!previous != !command)
        m_command = command;
    return previous;
}

bool CDialogMgr::IsLeaveButtonWanted() {
    return m_flags & DIALOG_MGR_LEAVE_BUTTON;
}

// An id past the mask is refused and never open.
bool CDialogMgr::IsDialogOpen(uint32_t dialogId) {
    ASSERTMSG(dialogId < DIALOG_ID_LIMIT, "dialogId < DIALOG_ID_LIMIT");
    // The range test comes first so that an id past the limit never reaches the shift.
    return dialogId < DIALOG_ID_LIMIT && (m_openMask & DialogMgrBit(dialogId));
}

bool CDialogMgr::IsAnyDialogOpen(uint32_t mask) {
    // Sees the low 32 bits of the mask only, so dialogs with ids of 32 or more cannot be asked
    // about here.
    return static_cast<uint32_t>(m_openMask) & mask;
}

void CDialogMgr::AddNotify(IDialogMgrNotify* notify) {
    ASSERTMSG(notify, "notify");
    if (notify && !m_notify.Contains(notify))
        m_notify.Add(notify);
}

void CDialogMgr::RemoveNotify(IDialogMgrNotify* notify) {
    m_notify.Remove(notify);
}

// The kick notice stands in for the boundary notice while it is open.
void CDialogMgr::MarkDialogOpen(uint32_t dialogId) {
    // Set before the walk, so a listener that asks IsDialogOpen already gets true.
    m_openMask |= DialogMgrBit(dialogId);
    m_notify.Walk([dialogId](IDialogMgrNotify* notify) { notify->OnDialogOpened(dialogId); });
    if (dialogId == DIALOG_ID_INSTANCE_KICK && IsDialogOpen(DIALOG_ID_INSTANCE_BOUNDARY))
        CloseDialog(DIALOG_ID_INSTANCE_BOUNDARY);
}

// The boundary notice comes back after the kick notice while the instance
// client still asks for it.
void CDialogMgr::MarkDialogClosed(uint32_t dialogId) {
    // Must be cleared before the boundary notice is reopened below, because the kick bit is in
    // that request's gate and would block it.
    m_openMask &= ~DialogMgrBit(dialogId);
    m_notify.Walk([dialogId](IDialogMgrNotify* notify) { notify->OnDialogClosed(dialogId); });
    if (dialogId == DIALOG_ID_INSTANCE_KICK && m_contexts->GetInstance()->HasInstanceFlag3())
        OpenInstanceBoundary();
}

CDialogBase::CDialogBase(uint32_t dialogId) : m_dialogId(dialogId) {
    ASSERTMSG(dialogId < DIALOG_ID_LIMIT, "dialogId < DIALOG_ID_LIMIT");
    if (dialogId >= DIALOG_ID_LIMIT)
        return;
    ASSERTMSG(!s_dialogMgr.IsDialogOpen(dialogId), "!UiDialogMgr()->IsDialogOpen(dialogId)");
    // Leaves m_marked false, so the destructor of this second widget does not clear the bit that
    // belongs to the first.
    if (s_dialogMgr.IsDialogOpen(dialogId))
        return;
    m_marked = true;
    s_dialogMgr.MarkDialogOpen(dialogId);
}

CDialogBase::~CDialogBase() {
    if (m_marked)
        s_dialogMgr.MarkDialogClosed(m_dialogId);
}

}  // namespace Ui

Ui::CDialogMgr* UiDialogMgr() {
    return &s_dialogMgr;
}
