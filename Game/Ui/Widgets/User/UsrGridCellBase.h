#pragma once
// What every user cell shares (the cells' own files only): the bound user
// with its portal watch, the release when the portal drops the user, the
// owner's notice of a change, and the text child of the text cells that
// tells the owner once its new text is decoded. Client context thread
// only.

#include "Core/Common/RefLink.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Portal/Cli/PlCliGroup.h"
#include "Game/Ui/Widgets/User/UsrGridCell.h"
#include "Game/Ui/Widgets/User/UsrName.h"

#include <algorithm>
#include <string>

namespace Ui::User {

// The tag of the cells' portal watches.
inline constexpr char USER_CELL_WATCH_TAG[] = "Game/Ui/Widgets/User/UsrGridCell";

// C names its watch bits (C::WATCH, 0 for none).
template <class C, class I>
class TUserCell : public TFrame<C, I>, public PortalClient::IContextNotify {
public:
    TUserCell() {
        if (PortalClient::IContext* portal = PlCliContextGet())
            portal->AddNotify(this);
    }
    ~TUserCell() {
        Release();
        if (PortalClient::IContext* portal = PlCliContextGet())
            portal->RemoveNotify(this);
    }

    PortalClient::IUser* GetUser() const override {
        PortalClient::IPortalObject* object = m_user.Get();
        return object ? object->AsUser() : nullptr;
    }

    // PortalClient::IContextNotify: the cell keeps showing what it showed.
    void OnUserRemoved(PortalClient::IUser* user) override {
        if (IsBound(user))
            Release();
    }

protected:
    // False (an Error line) without a user.
    bool Bind(PortalClient::IUser* user) {
        if (!user) {
            LogMsg(LOG_SEVERITY_ERROR, "User cell: bound to no user");
            return false;
        }
        Release();
        m_user.Set(user);
        if (C::WATCH)
            user->AddWatch(C::WATCH, USER_CELL_WATCH_TAG);
        return true;
    }
    void Release() {
        PortalClient::IUser* user = GetUser();
        if (user && C::WATCH)
            user->RemoveWatch(C::WATCH, USER_CELL_WATCH_TAG);
        m_user.Set(nullptr);
    }
    bool IsBound(PortalClient::IUser* user) const { return user && user == GetUser(); }
    // The owner sorts again.
    void Changed() const {
        if (!this->NotifyTarget(&IUserCellNotify::OnUserCellChanged))
            this->NotifyParent(USER_CELL_NOTIFY_CHANGED, 0, nullptr);
    }
    // Refreshes the cell when the report is of its user.
    void RefreshFor(PortalClient::IUser* user) {
        if (IsBound(user))
            static_cast<C*>(this)->Refresh();
    }

private:
    TRefLink<PortalClient::IPortalObject> m_user;
};

// A cell bound within a portal group, which follows the group's member
// reports of its user.
template <class C, class I>
class TUserGroupCell : public TUserCell<C, I>, public PortalClient::IGroupNotify {
public:
    TUserGroupCell() {
        if (PortalClient::IContext* portal = PlCliContextGet())
            portal->AddGroupNotify(this);
    }
    ~TUserGroupCell() {
        if (PortalClient::IContext* portal = PlCliContextGet())
            portal->RemoveGroupNotify(this);
    }

    // PortalClient::IGroupNotify
    void OnGroupMemberInvited(PortalClient::IGroup* group, PortalClient::IUser* user) override {
        RefreshForMember(group, user);
    }
    void OnGroupMemberJoined(PortalClient::IGroup* group, PortalClient::IUser* user) override {
        RefreshForMember(group, user);
    }
    void OnGroupMemberRoleChanged(PortalClient::IGroup* group, PortalClient::IUser* user, const char16_t*) override {
        RefreshForMember(group, user);
    }
    void OnGroupMemberLeft(PortalClient::IGroup* group, PortalClient::IUser* user, const char16_t*) override {
        RefreshForMember(group, user);
    }
    void OnGroupMemberPending(PortalClient::IGroup* group, PortalClient::IUser* user, const char16_t*) override {
        RefreshForMember(group, user);
    }

protected:
    bool BindInGroup(PortalClient::IUser* user, PortalClient::IGroup* group) {
        if (!this->Bind(user))
            return false;
        m_group.Set(group);
        return true;
    }
    PortalClient::IGroup* Group() const {
        PortalClient::IPortalObject* object = m_group.Get();
        return object ? object->AsGroup() : nullptr;
    }
    // Whether the user holds a real role in the bound group (true without
    // a group).
    bool IsRealMember() const {
        PortalClient::IGroup* group = Group();
        if (!group)
            return true;
        PortalClient::IRole* role = group->FindRoleOfUser(this->GetUser());
        return role && role->IsReal();
    }

private:
    void RefreshForMember(PortalClient::IGroup* group, PortalClient::IUser* user) {
        if (group && group == Group())
            this->RefreshFor(user);
    }

    TRefLink<PortalClient::IPortalObject> m_group;
};

// A cell whose child 0 is a text control: the owner hears of a change
// once the new text is decoded.
template <class C, class I>
class TUserTextCell : public TUserCell<C, I>, public ICtlTextNotify {
public:
    void OnCreate(const void*) {
        const uint32_t text = FrameCreate(this->ThisFrame(), C::TEXT_STYLE, 0, CtlTextFrameProc,
                                          static_cast<ICtlTextNotify*>(this));
        if (text)
            CtlTextSetStyle(text, C::TEXT_FONT);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        FrameRect rect = {msg->x0, msg->y0, msg->x1, msg->y1};
        static_cast<C*>(this)->TextRect(&rect);
        if (const uint32_t text = Text())
            FrameSetMargins(text, FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_LEFT, &rect, nullptr);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const uint32_t text = Text();
        const Vec2 size = text ? FrameGetNativeSizeFit(text, {C::TEXT_MAX_WIDTH, 0}) : Vec2{0, 0};
        const Vec2 least = C::LeastSize();
        msg->answer[0] = std::max(size.x, least.x);
        msg->answer[1] = std::max(size.y, least.y);
    }

    // The shown text, plain.
    void CopyShownText(char16_t* text, uint32_t chars) const { UserTextCopyPlain(Text(), text, chars); }

    // ICtlTextNotify
    void OnTextMouse(uint32_t, const CtlTextMouseMsg&) override {}
    void OnTextHover(uint32_t, const CtlTextHoverMsg&) override {}
    void OnTextEdited(uint32_t, TFArray<char16_t>*) override {}
    void OnTextReplaced(uint32_t, uint32_t) override { this->Changed(); }

    // The text's rectangle within the cell's; the whole of it.
    void TextRect(FrameRect*) const {}
    static Vec2 LeastSize() { return {0, 0}; }

protected:
    uint32_t Text() const { return this->GetChildFrame(0); }
    // Sets a new text only: the owner hears of what changed.
    void Show(const char16_t* codedText) {
        const uint32_t text = Text();
        if (!text || !codedText || m_shown == codedText)
            return;
        m_shown = codedText;
        CtlTextSetCodedText(text, codedText);
    }

private:
    std::u16string m_shown;
};

}  // namespace Ui::User
