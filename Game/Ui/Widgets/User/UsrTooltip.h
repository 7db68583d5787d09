#pragma once
// The user tool tip: a portal user's status, account name and, for a close
// contact with a character (UserIsCloseContact), achievement points,
// character name, profession with level and location. It follows the
// portal's reports of the user and switches between the short and the
// detailed form on each of them. Its create parameter is the user (an
// IUser*; a null one is refused with an Error line and the tool tip stays
// empty). Open it with CtlDialogCreateToolTip (parent, child code,
// {style, UserTooltipProc, user}). Client context thread only.

#include "Core/Common/RefLink.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Portal/Cli/PlCliContext.h"

#include <cstdint>

namespace Ui::User {

enum : uint32_t {
    USER_TOOLTIP_CHILD_STATUS_ICON = 0,
    USER_TOOLTIP_CHILD_STATUS_NAME = 1,
    USER_TOOLTIP_CHILD_ACCOUNT = 2,
    USER_TOOLTIP_CHILD_POINTS = 3,
    USER_TOOLTIP_CHILD_SEPARATOR = 4,
    USER_TOOLTIP_CHILD_CHARACTER = 5,
    USER_TOOLTIP_CHILD_PROFESSION = 6,
    USER_TOOLTIP_CHILD_LOCATION = 7,
    USER_TOOLTIP_CHILDREN = 8,
};

class IUserTooltip {
public:
    // Whether the tool tip shows its detailed rows.
    virtual bool ShowsDetails() const = 0;

protected:
    ~IUserTooltip() = default;
};

class CUserTooltip final : public TFrame<CUserTooltip, IUserTooltip>, public PortalClient::IContextNotify {
public:
    CUserTooltip();
    ~CUserTooltip();

    void OnCreate(const PortalClient::IUser* user);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    bool ShowsDetails() const override { return m_details; }

    // PortalClient::IContextNotify
    void OnUserCraftValueC(PortalClient::IUser* user) override;
    void OnUserCraftValueA(PortalClient::IUser* user) override;
    void OnUserCraftValueB(PortalClient::IUser* user) override;
    void OnUserCharacterNameChanged(PortalClient::IUser* user, const char16_t* oldName) override;
    void OnUserMsChanged(PortalClient::IUser* user) override;
    void OnUserStatusChanged(PortalClient::IUser* user) override;
    void OnUserNameChanged(PortalClient::IUser* user) override;
    void OnContactAdded(PortalClient::IContact* contact) override;
    void OnContactRemoved(PortalClient::IContact* contact) override;
    void OnContactUpdated(PortalClient::IContact* contact) override;

private:
    PortalClient::IUser* User() const;
    void RefreshFor(PortalClient::IUser* user);
    void RefreshForContact(PortalClient::IContact* contact, PortalClient::IContact* leaving = nullptr);
    // leaving: a contact the portal is removing.
    void Refresh(PortalClient::IContact* leaving = nullptr);
    void ShowDetail(uint32_t childCode, const char16_t* codedText, bool raw = false) const;

    TRefLink<PortalClient::IPortalObject> m_user;
    bool m_details = false;
};

}  // namespace Ui::User

// The create parameter: the PortalClient::IUser* shown.
void UserTooltipProc(const FrameMsgHdr* hdr, void* param, void* out);
