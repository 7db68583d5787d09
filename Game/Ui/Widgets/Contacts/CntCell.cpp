// The contact cells: one family that shares its binding to the contact,
// its watch of the contact's user and its report to the owner, and differs
// in the child it shows and the reports it follows.

#include "Game/Ui/Widgets/Contacts/CntCell.h"

#include "Core/Common/RefLink.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Portal/Portal.h"
#include "Game/Ui/Widgets/User/UsrData.h"
#include "Game/Ui/Widgets/User/UsrStatus.h"

#include <algorithm>

namespace Ui::Contacts {

namespace {

// AddWatch and RemoveWatch must be given the same tag, so both take it from here.
constexpr const char* CELL_WATCH_TAG = "Game/Ui/Widgets/Contacts/CntCell";

constexpr uint32_t CELL_STATUS_STYLE = FRAME_STYLE_NATIVE_TO_PARENT | FRAME_STYLE_ROOT_CHILD;
constexpr uint32_t CELL_LOCATION_STYLE = 0x4A8;
constexpr uint32_t CELL_POINTS_STYLE = 0xA8;
constexpr int32_t CELL_TEXT_STYLE = 3;
constexpr uint32_t CELL_NAME_STYLE = 0xB0;
constexpr uint32_t CELL_RENAME_STYLE = 0x31;
constexpr int32_t CELL_RENAME_TEXT_STYLE = 6;
constexpr uint32_t CELL_ICON_SHADER = 1;

// Gives null when there is no portal, when the id is zero (a cell without a contact) or when the
// portal does not know the contact. Looking the contact up each time spares the cells from keeping
// a pointer that could outlive it.
PortalClient::IContact* CellFindContact(const Guid& userId) {
    PortalClient::IContext* portal = PlCliContextGet();
    return portal && !PortalClient::PlGuidIsZero(userId) ? portal->FindContact(userId) : nullptr;
}

// Whether the player is a member of the channel.
bool CellPlayerIsMember(PortalClient::IChannel* channel) {
    // Unlike CellFindContact this does not test the context, so a portal context must exist. A
    // missing player or channel counts as no role.
    PortalClient::IUser* player = PlCliContextGet()->GetClientUser();
    const uint32_t role = player && channel ? player->GetChannelRole(channel) : PortalClient::PORTAL_CHANNEL_ROLE_NONE;
    // Leaders count as members; any other role does not.
    return role == PortalClient::PORTAL_CHANNEL_ROLE_MEMBER || role == PortalClient::PORTAL_CHANNEL_ROLE_LEADER;
}

// The content child fills the cell; the cell is as large as its content
// within the width (0: any width).
void CellFillWithContent(uint32_t cell, const void* param) {
    const auto* msg = static_cast<const FrameSizedMsg*>(param);
    FrameSetPosAndSize(FrameGetChild(cell, CELL_CHILD_CONTENT), {0, 0}, {msg->width, msg->height});
}

// The height limit of the request is passed on to the content, while the width limit comes from
// the cell's class and not from the request.
void CellMeasureContent(uint32_t cell, void* param, float width) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const Vec2 size = FrameGetNativeSizeFit(FrameGetChild(cell, CELL_CHILD_CONTENT), {width, msg->maxHeight});
    msg->answer[0] = size.x;
    msg->answer[1] = size.y;
}

// The family: the contact kept by its user id, the watch of the user
// (bits Watch) from SetContact or the user's arrival to the user's
// departure or the cell's end, and the report to the owner. C refreshes
// with Refresh().
template <class C, class I, uint32_t Watch>
class TContactCell : public TFrame<C, I>, public PortalClient::IContextNotify {
public:
    // The cell listens to the whole portal from construction on, before it has a contact, so
    // reports about any user arrive here and handlers filter them with IsOurs. A portal context
    // must exist both now and in the destructor.
    TContactCell() { PlCliContextGet()->AddNotify(this); }
    ~TContactCell() {
        // The watch goes first, then the registration; without the latter the portal would keep a
        // pointer to a destroyed cell.
        EndWatch();
        PlCliContextGet()->RemoveNotify(this);
    }

    void SetContact(PortalClient::IContact* contact) override {
        // The old watch must end before the new one starts, since StartWatch does nothing while a
        // user is still watched and the cell would go on watching the previous contact's user.
        EndWatch();
        if (!contact) {
            LogMsg(LOG_SEVERITY_ERROR, "Contacts: a cell was given no contact.");
            // With a zero id Contact() and User() give null and IsOurs refuses every user, so
            // Refresh shows an empty cell and later reports pass it by.
            m_userId = Guid{};
            Self()->Refresh();
            return;
        }
        // The id is set before OnContactSet and Refresh, which both read the contact through it.
        m_userId = contact->GetTargetUserId();
        Self()->OnContactSet();
        // The contact may have no user yet. Nothing is watched then, and OnUserAdded starts the
        // watch when the user arrives.
        StartWatch(contact->GetUser());
        Self()->Refresh();
    }
    const Guid& GetContactUserId() const override { return m_userId; }

    // PortalClient::IContextNotify
    void OnUserAdded(PortalClient::IUser* user) override {
        if (!IsOurs(user))
            return;
        StartWatch(user);
        Self()->Refresh();
    }
    // The portal still holds the user while it tells of his removal: the
    // cell shows him gone already.
    void OnUserRemoved(PortalClient::IUser* user) override {
        if (!IsOurs(user))
            return;
        EndWatch();
        // User() hides this user during the Refresh below. The mark is cleared straight after, so
        // no pointer to a removed user stays behind and the same user can be shown again if he
        // returns.
        m_leaving = user;
        Self()->Refresh();
        m_leaving = nullptr;
    }

protected:
    PortalClient::IContact* Contact() const { return CellFindContact(m_userId); }
    // The user is reached through the contact on every call and may be null; a cell can have a
    // contact without a user.
    PortalClient::IUser* User() const {
        PortalClient::IContact* contact = Contact();
        PortalClient::IUser* user = contact ? contact->GetUser() : nullptr;
        return user == m_leaving ? nullptr : user;
    }
    // Users are matched by id, not by pointer, so a user object that comes anew for the same
    // person still belongs to the cell. The zero id is ruled out first, so a cell without a
    // contact never matches.
    bool IsOurs(PortalClient::IUser* user) const {
        return user && !PortalClient::PlGuidIsZero(m_userId) && PortalClient::PlGuidEquals(user->GetId(), m_userId);
    }
    void TellOwner() const {
        // The parent gets the frame notification only when no notify target took the call, so an
        // owner hears of a change by one way and not twice.
        if (!this->NotifyTarget(&User::IUserCellNotify::OnUserCellChanged))
            this->NotifyParent(User::USER_CELL_NOTIFY_CHANGED, 0, nullptr);
    }
    // What a cell adds to SetContact before the watch starts.
    void OnContactSet() {}

private:
    C* Self() { return static_cast<C*>(this); }
    void StartWatch(PortalClient::IUser* user) {
        // A second arrival report for a watched user is dropped here, which keeps one RemoveWatch
        // to one AddWatch. A Watch of 0 asks for nothing.
        if (!Watch || !user || m_watched.Get())
            return;
        user->AddWatch(Watch, CELL_WATCH_TAG);
        m_watched.Set(user);
    }
    // Works from m_watched and not from m_userId, so it releases the right user even when the
    // contact has changed. Calling it with nothing watched is harmless.
    void EndWatch() {
        if (PortalClient::IPortalObject* user = m_watched.Get())
            user->RemoveWatch(Watch, CELL_WATCH_TAG);
        m_watched.Set(nullptr);
    }

    Guid m_userId{};
    TRefLink<PortalClient::IPortalObject> m_watched;
    PortalClient::IUser* m_leaving = nullptr;
};

// ---- Status ----

class CStatusGridCell final : public TContactCell<CStatusGridCell, IStatusGridCell, CELL_WATCH_STATUS> {
public:
    void OnCreate(const void*) {
        FrameCreate(ThisFrame(), CELL_STATUS_STYLE, CELL_CHILD_CONTENT, UserStatusProc, nullptr);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        CellFillWithContent(ThisFrame(), param);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        CellMeasureContent(ThisFrame(), param, 0);
    }

    // The key is the status last given to the child, so the order always matches what the cell
    // shows.
    uint32_t GetSortKey() const override { return m_status; }

    void OnUserStatusChanged(PortalClient::IUser* user) override {
        if (IsOurs(user))
            Refresh();
    }

    void Refresh() {
        PortalClient::IContact* contact = Contact();
        // The status is asked of the contact but counts only while the user is there. During
        // OnUserRemoved User() is null, so the cell turns offline at once even if the contact
        // still reports the old status.
        m_status = contact && User() ? contact->GetUserStatus() : PortalClient::PORTAL_STATUS_OFFLINE;
        if (const uint32_t status = GetChildFrame(CELL_CHILD_CONTENT))
            CtlInstanceFromFrame<User::IStatus>(status)->SetStatus(m_status, 0);
        TellOwner();
    }

private:
    uint32_t m_status = PortalClient::PORTAL_STATUS_OFFLINE;
};

// ---- Looking for group ----

class CLfgGridCell final : public TContactCell<CLfgGridCell, ILfgGridCell, CELL_WATCH_LFG> {
public:
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        // A user with another status leaves the cell shown but blank.
        if (!GetSortKey())
            return;
        const auto* msg = static_cast<const FramePaintMsg*>(param);
        FrameContentParams params;
        params.Init();
        UiArtDrawQuad(ThisFrame(), User::USER_CELL_ART_LFG, CELL_ICON_SHADER, {CELL_LFG_SIZE, CELL_LFG_SIZE}, params,
                      {msg->x0, msg->y0, msg->x1, msg->y1}, 0);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = CELL_LFG_SIZE;
        msg->answer[1] = CELL_LFG_SIZE;
    }

    // Worked out afresh from the user on each call, so painting and sorting use the same answer: 1
    // while he looks for a group, otherwise 0.
    uint32_t GetSortKey() const override {
        PortalClient::IUser* user = User();
        return user && user->GetStatus() == PortalClient::PORTAL_STATUS_LOOKING_FOR_GROUP ? 1 : 0;
    }

    void OnUserStatusChanged(PortalClient::IUser* user) override {
        if (IsOurs(user))
            Refresh();
    }

    void Refresh() {
        const bool shown = User() != nullptr;
        FrameShow(ThisFrame(), shown);
        // Without a user the cell is hidden and ends here, with nothing to redraw and no report to
        // the owner.
        if (!shown)
            return;
        FrameInvalidate(ThisFrame());
        TellOwner();
    }
};

// ---- Text cells ----

// A cell that shows a text control (style Style) as large as its text
// within C::MEASURE_WIDTH (0: any width); C hears of each new text with
// OnTextShown.
template <class C, class I, uint32_t Watch, uint32_t Style>
class TTextCell : public TContactCell<C, I, Watch>, public ICtlTextNotify {
public:
    void OnCreate(const void*) {
        // The text control is given the notify base as its create parameter, so its reports arrive
        // at the ICtlTextNotify methods below.
        const uint32_t text = FrameCreate(this->ThisFrame(), Style, CELL_CHILD_CONTENT, CtlTextFrameProc,
                                          static_cast<ICtlTextNotify*>(this));
        CtlTextSetStyle(text, CELL_TEXT_STYLE);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        CellFillWithContent(this->ThisFrame(), param);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        CellMeasureContent(this->ThisFrame(), param, C::MEASURE_WIDTH);
    }

    // ICtlTextNotify
    void OnTextMouse(uint32_t, const CtlTextMouseMsg&) override {}
    void OnTextHover(uint32_t, const CtlTextHoverMsg&) override {}
    void OnTextEdited(uint32_t, TFArray<char16_t>*) override {}
    void OnTextReplaced(uint32_t, uint32_t) override { static_cast<C*>(this)->OnTextShown(); }

protected:
    uint32_t Text() const { return this->GetChildFrame(CELL_CHILD_CONTENT); }
    void OnTextShown() {}
};

// ---- Location ----

// The owner hears of the text once it is decoded.
class CLocationGridCell final
    : public TTextCell<CLocationGridCell, ILocationGridCell, CELL_WATCH_LOCATION, CELL_LOCATION_STYLE> {
public:
    static constexpr float MEASURE_WIDTH = CELL_LOCATION_MEASURE_WIDTH;

    // The key is copied from the text control and not from the user, so it is the plain text on
    // display.
    void GetSortKey(char16_t* text, uint32_t chars) const override { User::UserTextCopyPlain(Text(), text, chars); }

    void OnUserMsChanged(PortalClient::IUser* user) override {
        if (IsOurs(user))
            Refresh();
    }

    // The report waits for the text because the sort key is read from the control. Told from
    // Refresh, the owner could still sort by the previous place.
    void OnTextShown() { TellOwner(); }
    void Refresh() {
        // User() may be null here; the text for that case is left to PortalGetLocationText.
        if (const uint32_t text = Text())
            CtlTextSetCodedText(text, PortalGetLocationText(User()));
    }
};

// ---- Achievement points ----

class CAchPointsGridCell final
    : public TTextCell<CAchPointsGridCell, IAchPointsGridCell, CELL_WATCH_NONE, CELL_POINTS_STYLE> {
public:
    static constexpr float MEASURE_WIDTH = 0;

    // Read from the user and not from the text, so unknown points are returned as
    // USER_POINTS_UNKNOWN itself, while a missing user gives 0.
    int32_t GetSortKey() const override {
        PortalClient::IUser* user = User();
        return user ? User::UserGetAchievementPoints(user) : 0;
    }

    void OnUserCraftValueC(PortalClient::IUser* user) override {
        if (IsOurs(user))
            Refresh();
    }

    void Refresh() {
        PortalClient::IUser* user = User();
        FrameShow(ThisFrame(), user != nullptr);
        if (!user)
            return;
        const int32_t points = User::UserGetAchievementPoints(user);
        if (const uint32_t text = Text()) {
            // The unknown mark is tested before the cast to unsigned, otherwise it would be
            // formatted as if it were a number of points.
            CtlTextSetCodedText(text, points == User::USER_POINTS_UNKNOWN
                                          ? TextGetCoded(CELL_TEXT_UNKNOWN)
                                          : TextFormat(CELL_TEXT_NUMBER, TEXT_PARAM_NUMERIC1, uint32_t(points),
                                                       TEXT_PARAM_END));
        }
        // The key does not depend on the text control, so the owner can be told at once without
        // waiting for the text, unlike in the location cell.
        TellOwner();
    }
};

// ---- Name ----

class CNameGridCell final : public TContactCell<CNameGridCell, INameGridCell, CELL_WATCH_NAME>,
                            public User::INameNotify {
public:
    void OnCreate(const void*) {
        FrameCreate(ThisFrame(), CELL_NAME_STYLE, CELL_CHILD_CONTENT, UserNameProc,
                    static_cast<User::INameNotify*>(this));
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        // The name keeps its natural size and is centred in height, while the rename box below
        // takes the full width: in a cell 30 high, a box 20 high is placed at y = 5.
        if (const uint32_t name = GetChildFrame(CELL_CHILD_CONTENT)) {
            const Vec2 size = FrameGetNativeSize(name);
            FrameSetPosAndSize(name, {0, (msg->height - size.y) / 2}, size);
        }
        if (const uint32_t edit = GetChildFrame(CELL_CHILD_RENAME)) {
            const float height = FrameGetNativeSize(edit).y;
            FrameSetPosAndSize(edit, {0, (msg->height - height) / 2}, {msg->width, height});
        }
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const uint32_t name = GetChildFrame(CELL_CHILD_CONTENT), edit = GetChildFrame(CELL_CHILD_RENAME);
        const Vec2 nameSize = name ? FrameGetNativeSize(name) : Vec2{};
        const Vec2 editSize = edit ? FrameGetNativeSize(edit) : Vec2{};
        // The cell has room for the larger of the two in each direction: a name of 80 by 14 and a
        // box of 60 by 22 ask for 80 by 22, or more height if CELL_NAME_MIN_HEIGHT is greater.
        msg->answer[0] = std::max(nameSize.x, editSize.x);
        msg->answer[1] = std::max({nameSize.y, editSize.y, CELL_NAME_MIN_HEIGHT});
    }
    // Ends a rename. Enter stores the text and Escape drops it, but both destroy the box, and it
    // is the box's destroy notice that brings the name back. The name therefore returns whichever
    // way the box goes.
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        if (msg->childCode != CELL_CHILD_RENAME)
            return;
        if (msg->notifyId == CTL_EDIT_NOTIFY_ENTER)
            FinishRename(msg->childId);
        else if (msg->notifyId == CTL_EDIT_NOTIFY_ESCAPE)
            FrameDestroy(msg->childId);
        else if (msg->notifyId == FRAME_NOTIFY_DESTROY)
            FrameShow(GetChildFrame(CELL_CHILD_CONTENT), true);
    }

    void GetSortKey(char16_t* text, uint32_t chars) const override {
        if (const uint32_t name = GetChildFrame(CELL_CHILD_CONTENT))
            CtlInstanceFromFrame<User::IName>(name)->GetText(text, chars);
        else if (text && chars)
            text[0] = 0;
    }

    void StartRename() override {
        // An earlier box goes first, before the name is hidden below: its destroy notice shows the
        // name, which would undo the hiding if it came later.
        if (const uint32_t old = GetChildFrame(CELL_CHILD_RENAME))
            FrameDestroy(old);
        const uint32_t edit = FrameCreate(ThisFrame(), CELL_RENAME_STYLE, CELL_CHILD_RENAME, CtlEditBoxProc, nullptr);
        // The name is still visible at this point, so a failed creation leaves the cell as it was.
        if (!FrameIsValid(edit))
            return;
        const int32_t style = CELL_RENAME_TEXT_STYLE;
        FrameSendMsg(edit, CTL_EDIT_MSG_SET_TEXT_STYLE, const_cast<int32_t*>(&style), nullptr);
        // One more than the characters allowed, for the terminator; FinishRename reads into a
        // buffer of the same size.
        const uint32_t maxChars = CELL_RENAME_CHARS + 1;
        FrameSendMsg(edit, CTL_EDIT_MSG_SET_MAX_CHARS, const_cast<uint32_t*>(&maxChars), nullptr);
        // The focus goes to the edit control inside the box, which is the frame that takes the
        // typing.
        FrameSetFocus(FrameGetChild(edit, CTL_EDIT_BOX_CHILD_EDIT));
        FrameShow(GetChildFrame(CELL_CHILD_CONTENT), false);
        // The box gets its place in the sized handler, so the layout has to run again once it
        // exists.
        FrameInvalidateLayout(ThisFrame());
    }

    // Hands the name widget the id, so it can follow the user by itself; this cell adds only the
    // colour.
    void OnContactSet() {
        if (const uint32_t name = GetChildFrame(CELL_CHILD_CONTENT))
            CtlInstanceFromFrame<User::IName>(name)->SetUser(GetContactUserId());
    }

    // User::INameNotify
    void OnNameChanged(uint32_t) override {
        // The size is marked stale before the owner is told, so an owner that measures the cell on
        // this report gets the new width.
        FrameInvalidateNativeSize(ThisFrame());
        TellOwner();
    }

    // PortalClient::IContextNotify
    void OnChannelMemberJoined(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t) override {
        OnMembership(channel, user);
    }
    void OnChannelMemberLeft(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t) override {
        OnMembership(channel, user);
    }
    // The player's own joining or leaving can change which contacts share his party, so the cell
    // refreshes whoever its contact is.
    void OnClientMembershipJoined(PortalClient::IChannel*, PortalClient::IUser*, uint32_t) override { Refresh(); }
    void OnClientMembershipLeft(PortalClient::IChannel*, uint32_t) override { Refresh(); }
    void OnContactUpdated(PortalClient::IContact* contact) override {
        if (contact && PortalClient::PlGuidEquals(contact->GetTargetUserId(), GetContactUserId()))
            Refresh();
    }
    void OnUserNameChanged(PortalClient::IUser* user) override {
        if (IsOurs(user))
            Refresh();
    }
    void OnUserCharacterNameChanged(PortalClient::IUser* user, const char16_t*) override {
        if (IsOurs(user))
            Refresh();
    }
    void OnUserStatusChanged(PortalClient::IUser* user) override {
        if (IsOurs(user))
            Refresh();
    }

    // The colour; the owner hears of the text when the name widget tells.
    void Refresh() {
        if (const uint32_t name = GetChildFrame(CELL_CHILD_CONTENT))
            CtlInstanceFromFrame<User::IName>(name)->SetColor(ContactsNameColor(Contact(), User()));
    }

private:
    void OnMembership(PortalClient::IChannel* channel, PortalClient::IUser* user) {
        // Two cases can change the colour: the contact's user joined or left some channel, or
        // someone did so in a channel the player belongs to. Other channels are ignored.
        if (IsOurs(user) || CellPlayerIsMember(channel))
            Refresh();
    }
    void FinishRename(uint32_t edit) {
        // The buffer starts zeroed, so it is a terminated string even if nothing is copied into
        // it.
        char16_t alias[CELL_RENAME_CHARS + 1] = {};
        CtlEditGetText(edit, alias, CELL_RENAME_CHARS + 1);
        // The contact is looked up now, as it may have gone while the player was typing; the text
        // is then dropped and the box still closes.
        if (PortalClient::IContact* contact = Contact())
            contact->SetNickname(alias);
        // Comes last because the text is read from the box.
        FrameDestroy(edit);
    }
};

}  // namespace

// The first rule that fits wins, and the party comes before the contact's kind and status: a
// blocked contact in the player's party gets the party colour, and outside it the inactive one. A
// contact without a user is inactive as well.
uint32_t ContactsNameColor(PortalClient::IContact* contact, PortalClient::IUser* user) {
    if (!contact)
        return CELL_NAME_COLOR_INACTIVE;
    PortalClient::IChannel* party = user ? user->GetPartyChannel() : nullptr;
    // The player must be a member or leader of that very party; with any other role in it the
    // rules below decide.
    if (party && CellPlayerIsMember(party))
        return CELL_NAME_COLOR_PARTY;
    if (user && contact->GetKind() != PortalClient::PORTAL_CONTACT_KIND_BLOCKED &&
        contact->GetUserStatus() != PortalClient::PORTAL_STATUS_OFFLINE)
        return CELL_NAME_COLOR_DEFAULT;
    return CELL_NAME_COLOR_INACTIVE;
}

}  // namespace Ui::Contacts

// The frame procedures from here on are the way to the cell classes from outside, as the classes
// themselves are local to this source.
void ContactsStatusCellProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Contacts::CStatusGridCell::FrameProc(hdr, param, out);
}

void ContactsNameCellProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Contacts::CNameGridCell::FrameProc(hdr, param, out);
}

void ContactsLfgCellProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Contacts::CLfgGridCell::FrameProc(hdr, param, out);
}

void ContactsLocationCellProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Contacts::CLocationGridCell::FrameProc(hdr, param, out);
}

void ContactsAchPointsCellProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Contacts::CAchPointsGridCell::FrameProc(hdr, param, out);
}
