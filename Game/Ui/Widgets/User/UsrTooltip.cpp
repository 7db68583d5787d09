/*
 * Shows a portal user as a tool tip: status icon, account name and points in a top row, then
 * status name, separator, character, profession and location below. Creation stores the user,
 * makes the children from a table and fills them through Refresh. Portal notifications about that
 * user, or about a contact for them, run the same Refresh, which rewrites the contents and asks
 * for a new size. Whether the details are shown is decided there and kept in m_details, which the
 * size calculation reads as well. Measuring and placing walk the same row list and skip hidden
 * children, so the two must be changed together.
 */
#include "Game/Ui/Widgets/User/UsrTooltip.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Char/ConstChar.h"
#include "Game/Ui/Controls/CtlGridView.h"
#include "Game/Ui/Services/Portal/Portal.h"
#include "Game/Ui/Widgets/User/UsrData.h"
#include "Game/Ui/Widgets/User/UsrStatus.h"

#include <algorithm>

namespace Ui::User {

namespace {

constexpr uint32_t USER_TOOLTIP_CHILD_STYLE = FRAME_STYLE_NOTIFY | FRAME_STYLE_NATIVE_TO_PARENT;
constexpr uint32_t USER_TOOLTIP_SEPARATOR_STYLE = FRAME_STYLE_NATIVE_TO_PARENT;

// "Level %num1% %str1%", "%num1%" and the empty text.
enum : uint32_t {
    USER_TOOLTIP_TEXT_PROFESSION = 47325,
    USER_TOOLTIP_TEXT_NUMBER = 49780,
    USER_TOOLTIP_TEXT_EMPTY = 49789,
};

// The children: class, style and text style (-1 none).
struct UserTooltipChild {
    FFrameProc proc;
    uint32_t style;
    int32_t textStyle;
};
// The position in the table is the child code: OnCreate passes the index to FrameCreate, and
// Refresh later treats the child of a code as a status widget or a text control. Rows therefore
// have to stay in the order of the USER_TOOLTIP_CHILD values. A text style of -1 skips the style
// call, which is meant for text controls only.
const UserTooltipChild USER_TOOLTIP_CHILDREN_TABLE[USER_TOOLTIP_CHILDREN] = {
    {UserStatusProc, USER_TOOLTIP_CHILD_STYLE, -1},
    {UserStatusProc, USER_TOOLTIP_CHILD_STYLE | USER_STATUS_STYLE_NAME, -1},
    {CtlTextFrameProc, USER_TOOLTIP_CHILD_STYLE, 21},
    {CtlTextFrameProc, USER_TOOLTIP_CHILD_STYLE, 6},
    {CtlDividerProc, USER_TOOLTIP_SEPARATOR_STYLE, -1},
    {CtlTextFrameProc, USER_TOOLTIP_CHILD_STYLE, 4},
    {CtlTextFrameProc, USER_TOOLTIP_CHILD_STYLE, 6},
    {CtlTextFrameProc, USER_TOOLTIP_CHILD_STYLE, 6},
};

// Placement flags (FRAME_MARGINS_*): the top row from the left, the points
// at the right; the rows below each from the left taking their height,
// the separator across.
enum : uint32_t {
    USER_TOOLTIP_PLACE_TOP_ROW = 0x94,
    USER_TOOLTIP_PLACE_POINTS = 0x18,
    USER_TOOLTIP_PLACE_ROW = 0x114,
    USER_TOOLTIP_PLACE_SEPARATOR = 0x130,
    USER_TOOLTIP_INSET_TOP = 0x10,
};
// Counts only towards the width asked for. The layout does not add it: the points sit at the right
// edge, so the spare width falls between them and the account name.
constexpr float USER_TOOLTIP_POINTS_GAP = 10;

// The rows below the top one, from top to bottom. The icon, account and points are left out
// because they share the top row and are measured and placed separately.
const uint32_t USER_TOOLTIP_ROWS[] = {USER_TOOLTIP_CHILD_STATUS_NAME, USER_TOOLTIP_CHILD_SEPARATOR,
                                      USER_TOOLTIP_CHILD_CHARACTER, USER_TOOLTIP_CHILD_PROFESSION,
                                      USER_TOOLTIP_CHILD_LOCATION};

// The child's natural size; nothing for a hidden or missing child.
Vec2 UserTooltipSizeOf(uint32_t frame) {
    return frame && FrameIsShown(frame) ? FrameGetNativeSize(frame) : Vec2{0, 0};
}

// The placed height (0 for a hidden or missing child).
float UserTooltipPlace(uint32_t frame, uint32_t flags, FrameRect* rect) {
    // Returning early leaves the rectangle untouched, so the next row moves up into the place of a
    // hidden one.
    if (!frame || !FrameIsShown(frame))
        return 0;
    FrameMarginsParams params{};
    FrameSetMargins(frame, flags, rect, &params);
    return params.resultHeight;
}

const char16_t* UserTooltipProfessionText(PortalClient::IUser* user) {
    // The profession comes from the portal: one outside the table has no name.
    const uint32_t profession = UserGetProfession(user);
    // The range check comes before the lookup, and a null name is also replaced by the empty text.
    // A level 80 user with an unknown profession thus still shows the level, with nothing after
    // it.
    const char16_t* name = profession < CHAR_PROFESSIONS ? CharProfessionGetName(profession) : nullptr;
    return TextFormat(USER_TOOLTIP_TEXT_PROFESSION, TEXT_PARAM_NUMERIC1, UserGetLevel(user), TEXT_PARAM_SEGMENT1,
                      name ? name : TextGetCoded(USER_TOOLTIP_TEXT_EMPTY), TEXT_PARAM_END);
}

const char16_t* UserTooltipPointsText(PortalClient::IUser* user) {
    const int32_t points = UserGetAchievementPoints(user);
    // Negative means there is no number to show, while 0 is shown as "0". The check also protects
    // the unsigned cast below, which would turn -1 into 4294967295.
    if (points < 0)
        return TextGetCoded(USER_TOOLTIP_TEXT_EMPTY);
    return TextFormat(USER_TOOLTIP_TEXT_NUMBER, TEXT_PARAM_NUMERIC1, uint32_t(points), TEXT_PARAM_END);
}

}  // namespace

CUserTooltip::CUserTooltip() {
    // Registration comes before any user is set. A notification arriving in between is ignored,
    // because both refresh filters require a user. Without a portal the tool tip still works but
    // gets no updates.
    if (PortalClient::IContext* portal = PlCliContextGet())
        portal->AddNotify(this);
}

CUserTooltip::~CUserTooltip() {
    if (PortalClient::IContext* portal = PlCliContextGet())
        portal->RemoveNotify(this);
    m_user.Set(nullptr);
}

void CUserTooltip::OnCreate(const PortalClient::IUser* user) {
    // Without a user no children are made. The other methods cope with that, since they check each
    // child frame before using it.
    if (!user) {
        LogMsg(LOG_SEVERITY_ERROR, "User tool tip: no user to show");
        return;
    }
    // The create parameter carries the portal's own (mutable) user.
    m_user.Set(const_cast<PortalClient::IUser*>(user));
    const uint32_t self = ThisFrame();
    for (uint32_t code = 0; code < USER_TOOLTIP_CHILDREN; ++code) {
        const UserTooltipChild& child = USER_TOOLTIP_CHILDREN_TABLE[code];
        const uint32_t frame = FrameCreate(self, child.style, code, child.proc, nullptr);
        // Creating a child can run code that destroys this frame, and the object with it. The
        // check therefore uses the local copy of the frame id, and the return touches no member.
        if (!FrameIsValid(self))
            return;
        if (frame && child.textStyle >= 0)
            CtlTextSetStyle(frame, child.textStyle);
    }
    Refresh();
}

// Null when no object is held or when the held object is not a user, so callers have to check the
// result.
PortalClient::IUser* CUserTooltip::User() const {
    PortalClient::IPortalObject* object = m_user.Get();
    return object ? object->AsUser() : nullptr;
}

void CUserTooltip::RefreshFor(PortalClient::IUser* user) {
    // Compares addresses. The null test matters, as a null argument would otherwise equal the null
    // User() of a tool tip without a user.
    if (user && user == User())
        Refresh();
}

void CUserTooltip::RefreshForContact(PortalClient::IContact* contact, PortalClient::IContact* leaving) {
    PortalClient::IUser* user = User();
    // A contact is matched by its target's id instead of by a user pointer, so the contact need
    // not supply a user object.
    if (contact && user && PortalClient::PlGuidEquals(contact->GetTargetUserId(), user->GetId()))
        Refresh(leaving);
}

// Shows or hides one detail according to m_details, which Refresh must have set beforehand. When
// hiding, the text is not read, so null may be passed. Raw is for literal text such as a character
// name; otherwise the text is taken as coded.
void CUserTooltip::ShowDetail(uint32_t childCode, const char16_t* text, bool raw) const {
    const uint32_t frame = GetChildFrame(childCode);
    if (!frame)
        return;
    FrameShow(frame, m_details);
    if (!m_details)
        return;
    if (raw)
        CtlTextSetRawText(frame, text);
    else
        CtlTextSetCodedText(frame, text);
}

void CUserTooltip::Refresh(PortalClient::IContact* leaving) {
    PortalClient::IUser* user = User();
    if (!user) {
        LogMsg(LOG_SEVERITY_ERROR, "User tool tip: the user is gone");
        return;
    }
    // Has to come first: ShowDetail and the size calculation both depend on it. The leaving
    // contact is handed over so that the closeness check knows which contact is being removed.
    m_details = UserIsCloseContact(user, leaving);
    // The icon and the name get the same status, with no flags, so neither a note nor a crossing
    // bar appears here.
    for (uint32_t code : {USER_TOOLTIP_CHILD_STATUS_ICON, USER_TOOLTIP_CHILD_STATUS_NAME}) {
        if (const uint32_t status = GetChildFrame(code))
            CtlInstanceFromFrame<IStatus>(status)->SetStatus(user->GetStatus(), 0);
    }
    if (const uint32_t account = GetChildFrame(USER_TOOLTIP_CHILD_ACCOUNT))
        CtlTextSetRawText(account, UserStripPrefix(user->GetName()));
    // The separator holds no text, so it is switched directly and not through ShowDetail.
    if (const uint32_t separator = GetChildFrame(USER_TOOLTIP_CHILD_SEPARATOR))
        FrameShow(separator, m_details);
    if (!m_details) {
        for (uint32_t code : {USER_TOOLTIP_CHILD_POINTS, USER_TOOLTIP_CHILD_CHARACTER, USER_TOOLTIP_CHILD_PROFESSION,
                              USER_TOOLTIP_CHILD_LOCATION})
            ShowDetail(code, nullptr);
    } else {
        ShowDetail(USER_TOOLTIP_CHILD_POINTS, UserTooltipPointsText(user));
        ShowDetail(USER_TOOLTIP_CHILD_CHARACTER, user->GetCharacterName(), true);
        ShowDetail(USER_TOOLTIP_CHILD_PROFESSION, UserTooltipProfessionText(user));
        ShowDetail(USER_TOOLTIP_CHILD_LOCATION, PortalGetLocationText(user));
    }
    // Comes last because new texts and shown or hidden rows can all change the natural size.
    FrameInvalidateNativeSize(ThisFrame());
}

void CUserTooltip::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameSizedMsg*>(param);
    FrameRect rect = {msg->x0, msg->y0, msg->x1, msg->y1};
    // The rectangle is shared by all placements and shrinks as it goes: the icon takes its part at
    // the left, and the account name starts where the icon ends.
    const float icon = UserTooltipPlace(GetChildFrame(USER_TOOLTIP_CHILD_STATUS_ICON), USER_TOOLTIP_PLACE_TOP_ROW, &rect);
    const float account = UserTooltipPlace(GetChildFrame(USER_TOOLTIP_CHILD_ACCOUNT), USER_TOOLTIP_PLACE_TOP_ROW,
                                           &rect);
    UserTooltipPlace(GetChildFrame(USER_TOOLTIP_CHILD_POINTS), USER_TOOLTIP_PLACE_POINTS, &rect);
    // Moves the top edge below the taller of icon and account: heights of 16 and 20 take off 20.
    // The height of the points is not considered, neither here nor in the natural size.
    FrameMarginsInset(USER_TOOLTIP_INSET_TOP, &rect, std::max(icon, account));
    // The top row has moved the left edge inwards, so it is put back for the rows below to start
    // at the tool tip's own left side.
    rect.x0 = msg->x0;
    for (uint32_t code : USER_TOOLTIP_ROWS)
        UserTooltipPlace(GetChildFrame(code),
                         code == USER_TOOLTIP_CHILD_SEPARATOR ? USER_TOOLTIP_PLACE_SEPARATOR : USER_TOOLTIP_PLACE_ROW,
                         &rect);
}

void CUserTooltip::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const Vec2 icon = UserTooltipSizeOf(GetChildFrame(USER_TOOLTIP_CHILD_STATUS_ICON));
    const Vec2 account = UserTooltipSizeOf(GetChildFrame(USER_TOOLTIP_CHILD_ACCOUNT));
    const Vec2 points = UserTooltipSizeOf(GetChildFrame(USER_TOOLTIP_CHILD_POINTS));
    // With an icon 16 wide, an account name of 100 and points of 40, the top row asks for 16 + 100
    // + 40 + 10 = 166 with details and 116 without. A wider row below raises the result.
    float width = icon.x + account.x + (m_details ? points.x + USER_TOOLTIP_POINTS_GAP : 0);
    float height = std::max(icon.y, account.y);
    for (uint32_t code : USER_TOOLTIP_ROWS) {
        const Vec2 row = UserTooltipSizeOf(GetChildFrame(code));
        // The separator is stretched across the tool tip, so its own width must not widen it; its
        // height still counts.
        if (code != USER_TOOLTIP_CHILD_SEPARATOR)
            width = std::max(width, row.x);
        height += row.y;
    }
    msg->answer[0] = width;
    msg->answer[1] = height;
}

// Whichever value changed, the whole tool tip is filled again, so the handlers need not know which
// child shows it.
void CUserTooltip::OnUserCraftValueC(PortalClient::IUser* user) {
    RefreshFor(user);
}

void CUserTooltip::OnUserCraftValueA(PortalClient::IUser* user) {
    RefreshFor(user);
}

void CUserTooltip::OnUserCraftValueB(PortalClient::IUser* user) {
    RefreshFor(user);
}

// The name passed in is not used; Refresh asks the user for the current one.
void CUserTooltip::OnUserCharacterNameChanged(PortalClient::IUser* user, const char16_t*) {
    RefreshFor(user);
}

void CUserTooltip::OnUserMsChanged(PortalClient::IUser* user) {
    RefreshFor(user);
}

void CUserTooltip::OnUserStatusChanged(PortalClient::IUser* user) {
    RefreshFor(user);
}

void CUserTooltip::OnUserNameChanged(PortalClient::IUser* user) {
    RefreshFor(user);
}

// A new contact can make the user a close one, in which case the hidden details appear.
void CUserTooltip::OnContactAdded(PortalClient::IContact* contact) {
    RefreshForContact(contact);
}

void CUserTooltip::OnContactRemoved(PortalClient::IContact* contact) {
    // The same contact is passed twice: first to match the shown user, then as the one that is
    // leaving.
    RefreshForContact(contact, contact);
}

void CUserTooltip::OnContactUpdated(PortalClient::IContact* contact) {
    RefreshForContact(contact);
}

}  // namespace Ui::User

void UserTooltipProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::User::CUserTooltip::FrameProc(hdr, param, out);
}
