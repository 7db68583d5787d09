#pragma once
// The presence status selector: a drop list of the portal statuses 0 to 2,
// and 3 (looking for group) while the player is connected to the game
// outside the login scene. Bound (STATUS_SELECT_STYLE_BOUND) it starts at
// the client user's status, sets the player's status when the user picks
// another one and follows the portal's reports of the client user; unbound
// (the login panel's) it starts at the default status and only keeps the
// choice. The entry index of SelectEntry and GetSelectedEntry counts the
// offered entries from 0 in status order. Its owner (notify target, or
// else its parent with notification 3 and the status) hears of every pick
// by the user. Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Portal/Cli/PlCliContext.h"

#include <cstdint>

namespace Ui::Contacts {

enum : uint32_t {
    STATUS_SELECT_STYLE_BOUND = 0x100,
    STATUS_SELECT_STYLE_COMPACT = 0x200,
};

enum : uint32_t {
    STATUS_SELECT_CHILD_DROP_LIST = 0,
};

// The parent's notification when the user picked a status (param the
// status), without a notify target.
inline constexpr uint32_t STATUS_SELECT_NOTIFY_PICKED = 3;

class IStatusSelectNotify {
public:
    virtual void OnStatusPicked(uint32_t childCode, uint32_t status) = 0;

protected:
    ~IStatusSelectNotify() = default;
};

class IStatusSelect {
public:
    using Notify = IStatusSelectNotify;

    // Selects the entry of the status; a status not offered is refused.
    virtual void SetStatus(uint32_t status) = 0;
    virtual uint32_t GetStatus() = 0;
    // Selects the offered entry of that index; an index past them is
    // refused (asserted).
    virtual void SelectEntry(uint32_t index) = 0;
    virtual uint32_t GetSelectedEntry() = 0;

protected:
    ~IStatusSelect() = default;
};

// The statuses a selector made now offers, in entry order; answers their
// count.
uint32_t StatusSelectOffered(uint32_t statuses[PortalClient::PORTAL_STATUSES]);

class CStatusSelect final : public TFrame<CStatusSelect, IStatusSelect>, public PortalClient::IContextNotify {
public:
    ~CStatusSelect();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    void SetStatus(uint32_t status) override;
    uint32_t GetStatus() override;
    void SelectEntry(uint32_t index) override;
    uint32_t GetSelectedEntry() override;

    // PortalClient::IContextNotify
    void OnUserStatusChanged(PortalClient::IUser* user) override;

private:
    bool IsBound() const;
    uint32_t DropList() const { return GetChildFrame(STATUS_SELECT_CHILD_DROP_LIST); }
    // The index of the status among the offered ones; m_count when it is
    // not offered.
    uint32_t IndexOf(uint32_t status) const;
    // The status's entry, or the default one's for a status not offered.
    uint32_t Shown(uint32_t status) const;
    void OnPicked();

    uint32_t m_statuses[PortalClient::PORTAL_STATUSES] = {};
    uint32_t m_count = 0;
    bool m_listening = false;
};

}  // namespace Ui::Contacts

void StatusSelectProc(const FrameMsgHdr* hdr, void* param, void* out);
