/*
 * Ties one contact record to the portal user it names and keeps that user's presence watched while
 * the two are friends. Update turns a record's relation bits into a kind, and SetKind adds or
 * drops the watch when friendship changes. The contact listens on its context from constructor to
 * destructor, so the watch also follows a user object that appears or goes later. The user is
 * looked up by id when needed, not held as a pointer.
 */
#include "Game/Portal/Cli/PlCliContact.h"

#include "Game/Portal/Cli/PlCliContextInt.h"

namespace PortalClient {

namespace {

const char PORTAL_CONTACT_TAG[] = "PlCliContact.cpp";

}  // namespace

// Order decides between overlapping bits: BLOCK together with FOLLOW and FOLLOWER gives the
// blocked kind, not mutual.
uint32_t PortalContactKindOf(uint32_t bits) {
    if (bits & PORTAL_RELATION_BLOCK)
        return PORTAL_CONTACT_KIND_BLOCKED;
    if (bits & PORTAL_RELATION_IGNORE)
        return PORTAL_CONTACT_KIND_IGNORED;
    if ((bits & PORTAL_RELATION_FOLLOW) && (bits & PORTAL_RELATION_FOLLOWER))
        return PORTAL_CONTACT_KIND_MUTUAL;
    if (bits & PORTAL_RELATION_FOLLOW)
        return PORTAL_CONTACT_KIND_FOLLOWING;
    if (bits & PORTAL_RELATION_FOLLOWER)
        return PORTAL_CONTACT_KIND_FOLLOWER;
    if (bits & PORTAL_RELATION_KEEP)
        return PORTAL_CONTACT_KIND_KEPT;
    return PORTAL_CONTACT_KIND_NONE;
}

CContact::CContact(CContext* context, const Guid& ownerId, const Guid& targetId, uint32_t serial)
    : m_context(context), m_ownerId(ownerId), m_targetId(targetId), m_serial(serial) {
    m_context->AddNotify(this);
}

CContact::~CContact() {
    m_context->RemoveNotify(this);
}

IUser* CContact::GetUser() {
    return m_context->FindUserObject(m_targetId);
}

const char16_t* CContact::GetDisplayName() {
    if (!m_nickname.empty())
        return m_nickname.c_str();
    IUser* user = GetUser();
    return user ? PortalNameUnscoped(user->GetName()) : u"<unknown>";
}

uint32_t CContact::GetUserStatus() {
    IUser* user = GetUser();
    return user ? user->GetStatus() : PORTAL_STATUS_OFFLINE;
}

// Sends the request and leaves m_nickname alone; the stored nickname changes in Update.
uint32_t CContact::SetNickname(const char16_t* nickname) {
    const uint32_t requestId = m_context->NextRequestId();
    PortalUserRef target{};
    target.userId = m_targetId;
    m_context->Requests()->PresSetContactData(requestId, m_context->ClientIdentity(), target, nickname);
    return requestId;
}

void CContact::Update(uint32_t relationBits, const char16_t* nickname, uint32_t value) {
    SetKind(PortalContactKindOf(relationBits));
    if (nickname && m_nickname != nickname)
        m_nickname = nickname;
    m_value = value;
}

void CContact::SetKind(uint32_t kind) {
    if (kind == m_kind)
        return;
    // Going from following to mutual is friend before and after, so the watch is not added twice.
    const bool wasFriend = PortalContactKindIsFriend(m_kind);
    m_kind = kind;
    if (wasFriend == PortalContactKindIsFriend(kind))
        return;
    if (IUser* user = GetUser()) {
        if (wasFriend)
            user->RemoveWatch(PORTAL_USER_WATCH_STATUS, PORTAL_CONTACT_TAG);
        else
            user->AddWatch(PORTAL_USER_WATCH_STATUS, PORTAL_CONTACT_TAG);
    }
}

void CContact::DropWatch() {
    SetKind(PORTAL_CONTACT_KIND_NONE);
}

// If the contact came first, SetKind found no user to watch, so the watch is added here.
void CContact::OnUserAdded(IUser* user) {
    if (PlGuidEquals(user->GetId(), m_targetId) && PortalContactKindIsFriend(m_kind))
        user->AddWatch(PORTAL_USER_WATCH_STATUS, PORTAL_CONTACT_TAG);
}

void CContact::OnUserRemoved(IUser* user) {
    if (PlGuidEquals(user->GetId(), m_targetId) && PortalContactKindIsFriend(m_kind))
        user->RemoveWatch(PORTAL_USER_WATCH_STATUS, PORTAL_CONTACT_TAG);
}

}  // namespace PortalClient
