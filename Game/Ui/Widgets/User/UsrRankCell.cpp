// The guild rank cell: the member's rank name, and the menu of the ranks
// the client user may give the member.

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Widgets/ContextMenu/CmInt.h"
#include "Game/Ui/Widgets/User/UsrGridCellBase.h"

#include <algorithm>

namespace Ui::User {

namespace {

constexpr uint32_t RANK_CELL_CHILD_TEXT = 0;
constexpr uint32_t RANK_CELL_TEXT_STYLE = uint32_t(FRAME_STYLE_NATIVE_TO_PARENT) | uint32_t(CTL_TEXT_STYLE_SINGLE_LINE);
constexpr int32_t RANK_CELL_FONT = 3;
constexpr float RANK_CELL_HEIGHT = 25;
// The right button opens the menu.
constexpr uint32_t RANK_CELL_MOUSE = FRAME_MOUSE_ENABLE_BUTTON2;

// Gives null unless group and user are both there and the user's role in the group is a real one.
// The cell and UserRankChoices share it, so a member without a real role shows no name and gets no
// menu.
PortalClient::IRole* RankRealRole(PortalClient::IGroup* group, PortalClient::IUser* user) {
    PortalClient::IRole* role = group && user ? group->FindRoleOfUser(user) : nullptr;
    return role && role->IsReal() ? role : nullptr;
}

// Ties a rank name to a menu that changes it. A right click builds the list of roles and the menu
// in the same order, the menu reports the chosen entry's index, and Choose turns that back into a
// role and sends it to the portal. The cell does not show the new rank itself at that point; the
// text follows with the next Refresh.
class CRankGridCell final : public TUserGroupCell<CRankGridCell, IRankGridCell> {
public:
    static constexpr uint32_t WATCH = 0;

    void OnCreate(const void*) {
        if (const uint32_t text = FrameCreate(ThisFrame(), RANK_CELL_TEXT_STYLE, RANK_CELL_CHILD_TEXT,
                                              CtlTextFrameProc, nullptr))
            CtlTextSetStyle(text, RANK_CELL_FONT);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const uint32_t text = GetChildFrame(RANK_CELL_CHILD_TEXT);
        const Vec2 size = text ? FrameGetNativeSize(text) : Vec2{0, 0};
        msg->answer[0] = size.x;
        // A minimum, not a fixed height: a text 18 high still gives 25, one 30 high gives 30.
        msg->answer[1] = std::max(size.y, RANK_CELL_HEIGHT);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        FrameRect rect = {msg->x0, msg->y0, msg->x1, msg->y1};
        if (const uint32_t text = GetChildFrame(RANK_CELL_CHILD_TEXT))
            FrameSetMargins(text, FRAME_MARGINS_PLACE_CENTER, &rect, nullptr);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameMouseMsg*>(param);
        OpenMenu({msg->x, msg->y});
    }
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        // The menu's param is the index given to ContextMenuInit, which is also the index into
        // m_choices.
        if (msg && msg->childCode == USER_RANK_CELL_CHILD_MENU && msg->notifyId == CONTEXT_MENU_NOTIFY_CHOSEN)
            Choose(msg->param);
    }

    uint32_t GetSortValue() const override { return m_order; }
    void Init(PortalClient::IUser* user, PortalClient::IGroup* group) override {
        if (!group) {
            LogMsg(LOG_SEVERITY_ERROR, "Rank cell: bound to no group");
            return;
        }
        if (BindInGroup(user, group))
            Refresh();
    }
    void Refresh() {
        // An open menu was built for the old state of the group, so it goes before the role is
        // read again.
        CloseMenu();
        PortalClient::IRole* role = RankRealRole(Group(), GetUser());
        // Without a real role there is nothing to change, so the cell takes no mouse input.
        FrameEnableMouse(ThisFrame(), role ? RANK_CELL_MOUSE : 0);
        const uint32_t order = role ? role->GetRank() : USER_RANK_NONE;
        if (const uint32_t text = GetChildFrame(RANK_CELL_CHILD_TEXT))
            CtlTextSetRawText(text, role && role->GetName() ? role->GetName() : u"");
        // Tested after the text is set, so a rank renamed at the same order still shows its new
        // name. Changed() is called just for a new sort value; a first bind to a member without a
        // role keeps USER_RANK_NONE and skips it.
        if (order == m_order)
            return;
        m_order = order;
        Changed();
    }

    // PortalClient::IGroupNotify: a rank the menu offers or the cell shows
    // went, or came back.
    void OnGroupRoleAdded(PortalClient::IGroup* group, PortalClient::IRole*) override {
        if (group && group == Group())
            Refresh();
    }
    void OnGroupRoleRemoved(PortalClient::IGroup* group, PortalClient::IRole* role) override {
        if (!group || group != Group())
            return;
        // The role is compared by address and not read.
        if (std::find(m_choices.begin(), m_choices.end(), role) != m_choices.end())
            CloseMenu();
        Refresh();
    }

private:
    void OpenMenu(Vec2 point) {
        PortalClient::IContext* portal = PlCliContextGet();
        // Without a portal the local user is null, which yields an empty list and so no menu.
        m_choices = UserRankChoices(Group(), GetUser(), portal ? portal->GetClientUser() : nullptr);
        if (m_choices.empty())
            return;
        const uint32_t menu = ContextMenuCreate(ThisFrame(), USER_RANK_CELL_CHILD_MENU);
        for (uint32_t index = 0; index < m_choices.size(); ++index) {
            ContextMenuInit(menu, index,
                            TextFormat(USER_RANK_TEXT_ENTRY, TEXT_PARAM_LITERAL1, m_choices[index]->GetName(),
                                       TEXT_PARAM_END),
                            0);
        }
        ContextMenuPlace(menu, point);
    }
    void Choose(uint32_t index) {
        ASSERTMSG(index < m_choices.size(), "index < m_count");
        PortalClient::IContext* portal = PlCliContextGet();
        PortalClient::IGroup* group = Group();
        PortalClient::IUser* user = GetUser();
        // The index is checked again besides the assertion, and portal, group and user may each be
        // null by the time an entry is chosen; then nothing is sent.
        if (index < m_choices.size() && portal && group && user)
            portal->SetGroupMemberRole(group->GetId(), user->GetId(), m_choices[index]);
        m_choices.clear();
    }
    // Drops the role pointers together with the menu whose entries index them.
    void CloseMenu() {
        m_choices.clear();
        if (const uint32_t menu = GetChildFrame(USER_RANK_CELL_CHILD_MENU))
            FrameDestroy(menu);
    }

    uint32_t m_order = USER_RANK_NONE;
    // Borrowed pointers to the group's roles, in the order of the menu entries; they have to be
    // dropped when a role goes.
    std::vector<PortalClient::IRole*> m_choices;
};

}  // namespace

// A lower GetRank() is a higher rank. The caller may hand out ranks from its own downwards, but
// not the one the member already has.
std::vector<PortalClient::IRole*> UserRankChoices(PortalClient::IGroup* group, PortalClient::IUser* member,
                                                  PortalClient::IUser* local) {
    PortalClient::IRole* target = RankRealRole(group, member);
    PortalClient::IRole* mine = RankRealRole(group, local);
    if (!target || !mine || !mine->HasPermission(USER_RANK_PERMISSION_SET_ROLES))
        return {};
    // Others must stand strictly below the local user: rank 1 may change a member of rank 2, but
    // not one of rank 1 or 0.
    if (member != local && mine->GetRank() >= target->GetRank())
        return {};
    // A leader who is the only member may not step down; with two or more members the menu opens.
    if (member == local && mine->IsLeader() && group->CountMembers() < 2)
        return {};
    std::vector<PortalClient::IRole*> choices;
    // EnumRoles starts at null and goes on from the role passed in. With the local user at 1, the
    // member at 3 and roles 0 to 3, the choices are 1 and 2.
    for (PortalClient::IRole* role = group->EnumRoles(nullptr); role; role = group->EnumRoles(role)) {
        if (role != target && role->GetRank() >= mine->GetRank())
            choices.push_back(role);
    }
    return choices;
}

}  // namespace Ui::User

void UserRankGridCellProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::User::CRankGridCell::FrameProc(hdr, param, out);
}
