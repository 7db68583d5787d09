// The user cells that show a widget or an icon: status, name, looking for
// group and profession.

#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Char/ConstChar.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/CommonLookup.h"
#include "Game/Ui/Widgets/User/UsrData.h"
#include "Game/Ui/Widgets/User/UsrGridCellBase.h"
#include "Game/Ui/Widgets/User/UsrName.h"
#include "Game/Ui/Widgets/User/UsrStatus.h"

#include <algorithm>
#include <cstring>

namespace Ui::User {

namespace {

// Code of the one widget that the status and name cells hold. The other two cells here draw
// themselves and have no such child.
constexpr uint32_t USER_CELL_CHILD = 0;
constexpr uint32_t USER_CELL_CHILD_FRAME = FRAME_STYLE_NATIVE_TO_PARENT;
constexpr uint32_t USER_CELL_ART_SHADER = 1;
constexpr float USER_NAME_CELL_HEIGHT = 25;
constexpr float USER_LFG_CELL_SIZE = 16;
constexpr float USER_PROFESSION_CELL_SIZE = 32;
// Equal to USER_CELL_CHILD without a clash, because the profession cell creates no widget.
constexpr uint32_t USER_PROFESSION_CHILD_TOOL_TIP = 0;

// Draws a square of the given side. The message's rectangle is passed on separately, so a larger
// cell does not enlarge the art.
void UserCellDrawArt(uint32_t frame, uint32_t fileId, float side, const FramePaintMsg& msg) {
    FrameContentParams params;
    params.Init();
    UiArtDrawQuad(frame, fileId, USER_CELL_ART_SHADER, {side, side}, params, {msg.x0, msg.y0, msg.x1, msg.y1}, 0);
}

// Whether the user represents the group (its id is his guild's).
bool UserRepresents(PortalClient::IUser* user, PortalClient::IGroup* group) {
    // A null guild id means he represents no group; otherwise every byte of the ids must match.
    // The group is dereferenced, so callers check it first.
    const uint8_t* guild = user->GetGuildId();
    const Guid& id = group->GetId();
    return guild && std::memcmp(guild, &id, sizeof(Guid)) == 0;
}

// Shows the status in an IStatus child and keeps a copy of what it last showed. The copy serves as
// the sort value and decides whether the owner is told.
class CStatusGridCell final : public TUserGroupCell<CStatusGridCell, IStatusGridCell> {
public:
    static constexpr uint32_t WATCH = PortalClient::PORTAL_USER_WATCH_STATUS;

    void OnCreate(const void*) {
        FrameCreate(ThisFrame(), USER_CELL_CHILD_FRAME, USER_CELL_CHILD, UserStatusProc, nullptr);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
        TCtlInstanceMeasureFromContent(hdr, param);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        FrameRect rect = {msg->x0, msg->y0, msg->x1, msg->y1};
        if (const uint32_t status = GetChildFrame(USER_CELL_CHILD))
            FrameSetMargins(status, FRAME_MARGINS_PLACE_CENTER, &rect, nullptr);
    }

    // Answers what is shown, not the user's live status, so the order agrees with the icons. A
    // member without a real role gives USER_STATUS_NONE and sorts last.
    uint32_t GetSortValue() const override { return m_status; }
    void Init(PortalClient::IUser* user, PortalClient::IGroup* group) override {
        if (BindInGroup(user, group))
            Refresh();
    }
    void Refresh() {
        PortalClient::IUser* user = GetUser();
        PortalClient::IGroup* group = Group();
        // No user or no real role gives none, whatever the user's own status is. An invited user
        // who is online therefore shows no status.
        const uint32_t status = !user ? USER_STATUS_NONE : IsRealMember() ? UserStatusClamp(user->GetStatus())
                                                                          : USER_STATUS_NONE;
        // Independent of the role: an invited user can have no status and this flag together.
        // Without a group there is nothing to represent, so the flag stays clear.
        const uint32_t flags = user && group && !UserRepresents(user, group) ? uint32_t(USER_STATUS_FLAG_NOT_REPRESENTING) : 0u;
        // Has to be worked out before the two fields are overwritten.
        const bool changed = status != m_status || flags != m_flags;
        m_status = status;
        m_flags = flags;
        // The widget is set even when nothing changed; only the notice to the owner depends on
        // that.
        if (const uint32_t child = GetChildFrame(USER_CELL_CHILD))
            CtlInstanceFromFrame<IStatus>(child)->SetStatus(status, flags);
        // Comes last, so an owner that reads GetSortValue from its callback gets the new value.
        if (changed)
            Changed();
    }

    // The guild id feeds the not-representing flag, so a change of guild can alter the icon while
    // the status stays the same.
    void OnUserGuildChanged(PortalClient::IUser* user) override { RefreshFor(user); }
    void OnUserStatusChanged(PortalClient::IUser* user) override { RefreshFor(user); }

private:
    uint32_t m_status = USER_STATUS_NONE;
    uint32_t m_flags = 0;
};

// Keeps no copy of the name. The child widget holds the text, and the owner is told when the
// widget reports a new name, not from Refresh.
class CNameGridCell final : public TUserGroupCell<CNameGridCell, INameGridCell>, public INameNotify {
public:
    static constexpr uint32_t WATCH = PortalClient::PORTAL_USER_WATCH_APP_DATA;

    void OnCreate(const void*) {
        // The class has more than one base, so the INameNotify part can lie at another address
        // than this. The cast hands over the pointer that the widget calls back through.
        FrameCreate(ThisFrame(), USER_CELL_CHILD_FRAME | FRAME_STYLE_NOTIFY, USER_CELL_CHILD, UserNameProc,
                    static_cast<INameNotify*>(this));
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const uint32_t name = GetChildFrame(USER_CELL_CHILD);
        const Vec2 size = name ? FrameGetNativeSize(name) : Vec2{0, 0};
        msg->answer[0] = size.x;
        // The height is at least 25: a name 18 high gives 25, one 30 high gives 30. Without the
        // child the answer is 0 by 25.
        msg->answer[1] = std::max(size.y, USER_NAME_CELL_HEIGHT);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        FrameRect rect = {msg->x0, msg->y0, msg->x1, msg->y1};
        if (const uint32_t name = GetChildFrame(USER_CELL_CHILD))
            FrameSetMargins(name, FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_LEFT, &rect, nullptr);
    }

    // Sorting by name reads this. Without the widget it answers an empty string, and writes even
    // that only if the buffer has room for one character.
    void GetText(char16_t* text, uint32_t chars) const override {
        if (const uint32_t name = GetChildFrame(USER_CELL_CHILD))
            CtlInstanceFromFrame<IName>(name)->GetText(text, chars);
        else if (text && chars)
            text[0] = 0;
    }
    void Init(PortalClient::IUser* user, PortalClient::IGroup* group) override {
        if (BindInGroup(user, group))
            Refresh();
    }
    void Refresh() {
        const uint32_t name = GetChildFrame(USER_CELL_CHILD);
        PortalClient::IUser* user = GetUser();
        // Without a user the widget is left alone, so the last name stays visible.
        if (!name || !user)
            return;
        IName* widget = CtlInstanceFromFrame<IName>(name);
        widget->SetColor(IsRealMember() ? USER_CELL_COLOR_MEMBER : USER_CELL_COLOR_NOT_MEMBER);
        // A change of role comes through here with the same user. It then only recolours the name
        // and does not set the user again.
        if (!PortalClient::PlGuidEquals(widget->GetUser(), user->GetId()))
            widget->SetUser(user->GetId());
    }

    // INameNotify
    void OnNameChanged(uint32_t) override { Changed(); }
};

// Draws its icon itself and stays hidden until it has a user.
class CLfgGridCell final : public TUserCell<CLfgGridCell, ILfgGridCell> {
public:
    static constexpr uint32_t WATCH = PortalClient::PORTAL_USER_WATCH_STATUS | PortalClient::PORTAL_USER_WATCH_APP_DATA;

    void OnCreate(const void*) { FrameShow(ThisFrame(), false); }
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        if (m_lfg)
            UserCellDrawArt(ThisFrame(), USER_CELL_ART_LFG, USER_LFG_CELL_SIZE, *static_cast<const FramePaintMsg*>(param));
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        // The size is the same with or without the icon, so the layout does not depend on the
        // status.
        msg->answer[0] = msg->answer[1] = USER_LFG_CELL_SIZE;
    }

    bool GetSortValue() const override { return m_lfg; }
    void Init(PortalClient::IUser* user) override {
        if (Bind(user))
            Refresh();
    }
    void Refresh() {
        PortalClient::IUser* user = GetUser();
        // Must come before the early return. A first user who is not looking for a group leaves
        // m_lfg at false, yet the cell still has to be shown.
        FrameShow(ThisFrame(), user != nullptr);
        // Without a user this is false, so a mark left from an earlier user is cleared and the
        // owner hears of it.
        const bool lfg = user && user->GetStatus() == PortalClient::PORTAL_STATUS_LOOKING_FOR_GROUP;
        if (lfg == m_lfg)
            return;
        m_lfg = lfg;
        FrameInvalidate(ThisFrame());
        Changed();
    }

    void OnUserStatusChanged(PortalClient::IUser* user) override { RefreshFor(user); }

private:
    bool m_lfg = false;
};

class CProfessionGridCell final : public TUserCell<CProfessionGridCell, INumberGridCell> {
public:
    static constexpr uint32_t WATCH = PortalClient::PORTAL_USER_WATCH_APP_DATA;

    // The tooltip is made in answer to the mouse-over message, which needs hover enabled.
    void OnCreate(const void*) { FrameEnableMouse(ThisFrame(), FRAME_MOUSE_ENABLE_HOVER); }
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        // An icon of 0 means there is none for this profession, and the cell stays blank.
        if (const uint32_t icon = UiProfessionIcon(m_profession, true))
            UserCellDrawArt(ThisFrame(), icon, USER_PROFESSION_CELL_SIZE, *static_cast<const FramePaintMsg*>(param));
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        // The profession comes from the portal: one outside the table has no name.
        const char16_t* name = m_profession < CHAR_PROFESSIONS ? CharProfessionGetName(m_profession) : nullptr;
        if (param && name)
            CtlDialogCreateToolTipCoded(ThisFrame(), USER_PROFESSION_CHILD_TOOL_TIP, name);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = msg->answer[1] = USER_PROFESSION_CELL_SIZE;
    }

    // The raw number, even one outside the table; the comparison puts those after the player
    // professions.
    uint32_t GetSortValue() const override { return m_profession; }
    void Init(PortalClient::IUser* user) override {
        if (Bind(user))
            Refresh();
    }
    void Refresh() {
        const uint32_t profession = UserGetProfession(GetUser());
        // Reports that leave the profession as it was end here, with no repaint and no notice to
        // the owner.
        if (profession == m_profession)
            return;
        m_profession = profession;
        FrameInvalidate(ThisFrame());
        Changed();
    }

    // This report is the one that carries the profession.
    void OnUserCraftValueA(PortalClient::IUser* user) override { RefreshFor(user); }

private:
    // Binding a user without a profession matches this start value and so tells the owner nothing.
    uint32_t m_profession = CHAR_PROFESSION_NONE;
};

}  // namespace

}  // namespace Ui::User

// These four functions are the way to the classes above, which are local to this file. Their
// addresses also identify the cell classes: the comparisons pass them to FrameHasClass, so each
// class needs a function of its own.
void UserStatusGridCellProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::User::CStatusGridCell::FrameProc(hdr, param, out);
}

void UserNameGridCellProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::User::CNameGridCell::FrameProc(hdr, param, out);
}

void UserLfgGridCellProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::User::CLfgGridCell::FrameProc(hdr, param, out);
}

void UserProfGridCellProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::User::CProfessionGridCell::FrameProc(hdr, param, out);
}
