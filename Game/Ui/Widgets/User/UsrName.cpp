/*
 * Works out the display name of a portal user and keeps it up to date in a text child.
 * UserNameText does the lookup afresh at every refresh, so the widget stores just the id and no
 * name that could go stale. The portal callbacks reduce to an id and meet in RefreshFor, which
 * drops reports about other users. Once the control has replaced its text, OnTextReplaced passes
 * that on to the owner, so the owner hears later than the call that caused it.
 */
#include "Game/Ui/Widgets/User/UsrName.h"

#include "Core/Basics/Str.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Services/Portal/Portal.h"

#include <algorithm>

namespace Ui::User {

namespace {

constexpr uint32_t USER_NAME_TEXT_STYLE_FRAME = FRAME_STYLE_NOTIFY | FRAME_STYLE_NATIVE_TO_PARENT;
constexpr int32_t USER_NAME_TEXT_STYLE = 3;
// Placed at the left, centred on the height.
constexpr uint32_t USER_NAME_PLACE = FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_LEFT;

// The contact's own name for the user: its nickname, else its stored name.
const char16_t* UserContactName(PortalClient::IContact* contact) {
    if (!contact)
        return nullptr;
    if (!StrIsNullOrEmpty(contact->GetNickname()))
        return contact->GetNickname();
    return StrIsNullOrEmpty(contact->GetContactName()) ? nullptr : contact->GetContactName();
}

}  // namespace

const char16_t* UserNameText(const Guid& userId, PortalClient::IContact* leaving) {
    PortalClient::IContext* portal = PlCliContextGet();
    PortalClient::IContact* contact = portal ? portal->FindContact(userId) : nullptr;
    // A contact being removed can still be found while the callback runs, so it is dropped here
    // and the account name takes over. With no contact and no leaving both are null, and the line
    // changes nothing.
    if (contact == leaving)
        contact = nullptr;
    PortalClient::IUser* user = portal ? portal->FindUser(userId) : nullptr;
    const char16_t* name = UserContactName(contact);
    if (!name && user)
        name = user->GetName();
    // Reached with no name when neither contact nor user is found, and also when the user's
    // account name is empty.
    if (StrIsNullOrEmpty(name))
        return TextGetCoded(USER_NAME_TEXT_UNKNOWN);
    return PortalFormatName(name, user ? user->GetCharacterName() : nullptr);
}

// Listening starts before OnCreate has made the text child. A report in between does no harm, as
// Refresh skips a missing child and OnCreate ends with a refresh of its own.
CName::CName() {
    if (PortalClient::IContext* portal = PlCliContextGet())
        portal->AddNotify(this);
}

CName::~CName() {
    if (PortalClient::IContext* portal = PlCliContextGet())
        portal->RemoveNotify(this);
}

void CName::OnCreate(const void*) {
    const uint32_t text = FrameCreate(ThisFrame(), USER_NAME_TEXT_STYLE_FRAME, USER_NAME_CHILD_TEXT, CtlTextFrameProc,
                                      static_cast<ICtlTextNotify*>(this));
    if (text)
        CtlTextSetStyle(text, USER_NAME_TEXT_STYLE);
    Refresh();
}

void UserTextCopyPlain(uint32_t textFrame, char16_t* text, uint32_t chars) {
    if (!text || !chars)
        return;
    // Ended at once, so that frame 0 yields an empty string and not the caller's old characters.
    text[0] = 0;
    if (!textFrame)
        return;
    TFArray<char16_t> plain;
    CtlTextGetPlainText(textFrame, &plain);
    // One place is kept for the terminator: chars 6 copies at most 5 characters, chars 1 none. The
    // count is tested first so that StrLen does not run on an empty array.
    const uint32_t length = plain.Count() ? std::min<uint32_t>(StrLen(plain.Ptr()), chars - 1) : 0;
    std::copy(plain.Ptr(), plain.Ptr() + length, text);
    text[length] = 0;
}

void CName::GetText(char16_t* text, uint32_t chars) const {
    UserTextCopyPlain(GetChildFrame(USER_NAME_CHILD_TEXT), text, chars);
}

void CName::SetUser(const Guid& userId) {
    m_userId = userId;
    Refresh();
}

void CName::SetColor(uint32_t color) {
    if (const uint32_t text = GetChildFrame(USER_NAME_CHILD_TEXT))
        CtlInstanceFromFrame<ICtlText>(text)->SetTextColor(color);
}

void CName::RefreshFor(const Guid& userId, PortalClient::IContact* leaving) {
    if (PortalClient::PlGuidEquals(userId, m_userId))
        Refresh(leaving);
}

void CName::Refresh(PortalClient::IContact* leaving) {
    if (const uint32_t text = GetChildFrame(USER_NAME_CHILD_TEXT))
        CtlTextSetCodedText(text, UserNameText(m_userId, leaving));
}

void CName::OnTextReplaced(uint32_t, uint32_t) {
    NotifyTarget(&INameNotify::OnNameChanged);
}

void CName::OnContactAdded(PortalClient::IContact* contact) {
    if (contact)
        RefreshFor(contact->GetTargetUserId());
}

void CName::OnContactRemoved(PortalClient::IContact* contact) {
    // The contact is passed as leaving too, or the lookup could find it again and keep showing its
    // nickname.
    if (contact)
        RefreshFor(contact->GetTargetUserId(), contact);
}

void CName::OnContactUpdated(PortalClient::IContact* contact) {
    if (contact)
        RefreshFor(contact->GetTargetUserId());
}

void CName::OnUserAdded(PortalClient::IUser* user) {
    if (user)
        RefreshFor(user->GetId());
}

void CName::OnUserNameChanged(PortalClient::IUser* user) {
    if (user)
        RefreshFor(user->GetId());
}

void CName::OnUserCharacterNameChanged(PortalClient::IUser* user, const char16_t*) {
    if (user)
        RefreshFor(user->GetId());
}

void CName::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameSizedMsg*>(param);
    FrameRect rect = {msg->x0, msg->y0, msg->x1, msg->y1};
    if (const uint32_t text = GetChildFrame(USER_NAME_CHILD_TEXT))
        FrameSetMargins(text, USER_NAME_PLACE, &rect, nullptr);
}

void CName::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
    TCtlInstanceMeasureFromContent(hdr, param);
}

}  // namespace Ui::User

void UserNameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::User::CName::FrameProc(hdr, param, out);
}
