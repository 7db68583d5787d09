#include "Game/Ui/Services/DialogManager/DialogManager.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameCore.h"

namespace {

Ui::CDialogMgr s_dialogMgr;

uint64_t DialogMgrBit(uint32_t dialogId) {
    return uint64_t(1) << dialogId;
}

}  // namespace

namespace Ui {

void CDialogMgr::Startup() {
    ASSERTMSG(!m_isStarted, "!m_isStarted");
    m_isStarted = true;
}

void CDialogMgr::Shutdown() {
    ASSERTMSG(m_isStarted, "m_isStarted");
    m_isStarted = false;
    m_hasEnteredGame = false;
}

void CDialogMgr::GameEntered() {
    m_hasEnteredGame = true;
}

void CDialogMgr::GameLeft() {
    m_hasEnteredGame = false;
}

bool CDialogMgr::IsDialogOpen(uint32_t dialogId) const {
    ASSERTMSG(dialogId < DIALOG_ID_LIMIT, "dialogId < DIALOG_ID_LIMIT");
    return dialogId < DIALOG_ID_LIMIT && (m_openMask & DialogMgrBit(dialogId));
}

void CDialogMgr::AddNotify(IDialogMgrNotify* notify) {
    ASSERTMSG(notify, "notify");
    ASSERTMSG(!m_notify.Contains(notify), "!m_notify.Contains(notify)");
    if (notify && !m_notify.Contains(notify))
        m_notify.Add(notify);
}

void CDialogMgr::RemoveNotify(IDialogMgrNotify* notify) {
    m_notify.Remove(notify);
}

void CDialogMgr::SetCommandTarget(IDialogMgrCommand* target) {
    ASSERTMSG(!target || !m_commandTarget, "!m_commandTarget");
    if (target && m_commandTarget)
        return;
    m_commandTarget = target;
}

void CDialogMgr::RequestCloseDialog(uint32_t dialogId) {
    if (dialogId == DIALOG_ID_OPTIONS) {
        FrameBroadcastMsg(DIALOG_MGR_MSG_CLOSE_OPTIONS, nullptr, nullptr);
        return;
    }
    if (IsDialogOpen(dialogId) && m_commandTarget)
        m_commandTarget->RequestCloseDialog(dialogId);
}

void CDialogMgr::MarkOpen(uint32_t dialogId) {
    m_openMask |= DialogMgrBit(dialogId);
    m_notify.Walk([dialogId](IDialogMgrNotify* notify) { notify->OnDialogOpened(dialogId); });
    if (dialogId == DIALOG_ID_INSTANCE_KICK && IsDialogOpen(DIALOG_ID_INSTANCE_BOUNDARY))
        RequestCloseDialog(DIALOG_ID_INSTANCE_BOUNDARY);
}

void CDialogMgr::MarkClosed(uint32_t dialogId) {
    m_openMask &= ~DialogMgrBit(dialogId);
    m_notify.Walk([dialogId](IDialogMgrNotify* notify) { notify->OnDialogClosed(dialogId); });
}

// A second live widget of an open id is refused: the mask holds one bit
// per id, so it neither marks the id again nor clears it when it dies.
CDialogBase::CDialogBase(uint32_t dialogId) : m_dialogId(dialogId) {
    ASSERTMSG(dialogId < DIALOG_ID_LIMIT, "dialogId < DIALOG_ID_LIMIT");
    if (dialogId >= DIALOG_ID_LIMIT)
        return;
    ASSERTMSG(!s_dialogMgr.IsDialogOpen(dialogId), "!UiDialogMgr()->IsDialogOpen(dialogId)");
    if (s_dialogMgr.IsDialogOpen(dialogId))
        return;
    m_marked = true;
    s_dialogMgr.MarkOpen(dialogId);
}

CDialogBase::~CDialogBase() {
    if (m_marked)
        s_dialogMgr.MarkClosed(m_dialogId);
}

}  // namespace Ui

Ui::CDialogMgr* UiDialogMgr() {
    return &s_dialogMgr;
}
