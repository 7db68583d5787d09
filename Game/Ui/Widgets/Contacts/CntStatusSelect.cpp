/*
 * Keeps a drop list in step with a table of statuses worked out at creation. The drop list's entry
 * values are the statuses themselves, while callers may also count entries by index; IndexOf
 * translates, and its answer m_count marks a status outside the table. A bound selector also
 * registers with the portal, so the status travels both ways: a pick goes out through OnPicked,
 * and a report comes back through OnUserStatusChanged as a mere selection.
 */
#include "Game/Ui/Widgets/Contacts/CntStatusSelect.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlDropList.h"
#include "Game/Mission/MsCli.h"
#include "Game/Ui/Controls/UiDropList.h"
#include "Game/Ui/Widgets/Contacts/CntSelectEntry.h"
#include "Game/View/ViewContext.h"

namespace Ui::Contacts {

namespace {

constexpr uint32_t STATUS_SELECT_DROP_LIST_STYLE = 0x130;
constexpr uint32_t STATUS_SELECT_DROP_LIST_COMPACT_STYLE = 0x30;

bool StatusSelectOffersLookingForGroup() {
    return MsCliIsPlayerConnected() && ViewGetSceneKind() != VIEW_LOGIN;
}

}  // namespace

// The array needs room for every status, though only the first count elements are written. In the
// login scene it gets 0, 1, 2, the answer is 3 and the last element stays as it was.
uint32_t StatusSelectOffered(uint32_t statuses[PortalClient::PORTAL_STATUSES]) {
    uint32_t count = 0;
    for (uint32_t status = 0; status < PortalClient::PORTAL_STATUSES; ++status) {
        if (status != PortalClient::PORTAL_STATUS_LOOKING_FOR_GROUP || StatusSelectOffersLookingForGroup())
            statuses[count++] = status;
    }
    return count;
}

void CStatusSelect::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    const bool compact = FrameTestStyles(self, STATUS_SELECT_STYLE_COMPACT);
    const uint32_t dropList =
        FrameCreate(self, compact ? STATUS_SELECT_DROP_LIST_COMPACT_STYLE : STATUS_SELECT_DROP_LIST_STYLE,
                    STATUS_SELECT_CHILD_DROP_LIST, UiDropListProc, nullptr);
    // Worked out once: a later change of scene or connection does not alter this selector's
    // entries.
    m_count = StatusSelectOffered(m_statuses);
    for (uint32_t index = 0; index < m_count; ++index) {
        const SelectEntryRecord record{m_statuses[index]};
        CtlDropListAddEntryEx(dropList, {compact ? SELECT_ENTRY_STYLE_COMPACT : 0u, m_statuses[index],
                                         SelectEntryProc, &record, sizeof(record)});
    }
    uint32_t initial = PortalClient::PORTAL_STATUS_DEFAULT;
    if (IsBound()) {
        PortalClient::IContext* portal = PlCliContextGet();
        PortalClient::IUser* clientUser = portal->GetClientUser();
        ASSERTMSG(clientUser, "clientUser");
        // Without a client user the selector starts at the default but still registers, so a later
        // report can move it.
        if (clientUser)
            initial = Shown(clientUser->GetStatus());
        portal->AddNotify(static_cast<PortalClient::IContextNotify*>(this));
        m_listening = true;
    }
    CtlDropListSelect(dropList, initial);
}

CStatusSelect::~CStatusSelect() {
    // The flag is set only after AddNotify, so just a registration that was made is taken back.
    if (m_listening)
        PlCliContextGet()->RemoveNotify(static_cast<PortalClient::IContextNotify*>(this));
}

bool CStatusSelect::IsBound() const {
    return FrameTestStyles(ThisFrame(), STATUS_SELECT_STYLE_BOUND);
}

uint32_t CStatusSelect::IndexOf(uint32_t status) const {
    uint32_t index = 0;
    while (index < m_count && m_statuses[index] != status)
        ++index;
    return index;
}

// With 0, 1, 2 offered, status 3 gets index 3, which equals m_count, so the default is shown
// instead.
uint32_t CStatusSelect::Shown(uint32_t status) const {
    return IndexOf(status) < m_count ? status : PortalClient::PORTAL_STATUS_DEFAULT;
}

void CStatusSelect::SetStatus(uint32_t status) {
    const bool offered = IndexOf(status) < m_count;
    ASSERTMSG(offered, "status is offered");
    // The assert only reports; this test is what leaves the selection untouched.
    if (offered)
        CtlDropListSelect(DropList(), status);
}

uint32_t CStatusSelect::GetStatus() {
    return CtlDropListGetSelectionValue(DropList());
}

void CStatusSelect::SelectEntry(uint32_t index) {
    ASSERTMSG(index < m_count, "index < m_count");
    if (index < m_count)
        CtlDropListSelect(DropList(), m_statuses[index]);
}

uint32_t CStatusSelect::GetSelectedEntry() {
    return IndexOf(GetStatus());
}

void CStatusSelect::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    if (msg->childCode == STATUS_SELECT_CHILD_DROP_LIST && msg->notifyId == CTL_DROP_LIST_NOTIFY_SELECTION &&
        msg->param)
        OnPicked();
}

// A bound selector sets the player's status, unless it is the status the
// player has already.
void CStatusSelect::OnPicked() {
    const uint32_t status = GetStatus();
    if (IsBound()) {
        PortalClient::IContext* portal = PlCliContextGet();
        PortalClient::IUser* clientUser = portal->GetClientUser();
        // With no client user there is nothing to compare with, so the request is sent. It goes
        // out before the owner hears of the pick.
        if (!clientUser || clientUser->GetStatus() != status)
            portal->SetStatus(status);
    }
    if (!NotifyTarget(&IStatusSelectNotify::OnStatusPicked, status))
        NotifyParent(STATUS_SELECT_NOTIFY_PICKED, status, nullptr);
}

void CStatusSelect::OnUserStatusChanged(PortalClient::IUser* user) {
    // Selecting from code is no pick, so following a report sends nothing back to the portal.
    if (user && user->IsClient())
        CtlDropListSelect(DropList(), Shown(user->GetStatus()));
}

void CStatusSelect::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
    TCtlInstanceMeasureFromContent(hdr, param);
}

}  // namespace Ui::Contacts

void StatusSelectProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Contacts::CStatusSelect::FrameProc(hdr, param, out);
}
