#include "Services/PortalHelpers/PortalRef.h"

#include "Core/Basics/Str.h"

#include <cstring>

bool PortalGuidIsZero(const Guid& guid) {
    static const Guid s_zero{};
    return std::memcmp(&guid, &s_zero, sizeof(Guid)) == 0;
}

bool PortalUserRef::IsValid() const {
    return name[0] || !PortalGuidIsZero(userId);
}

bool PortalChannelRef::IsValid() const {
    return channelName[0] || user.IsValid();
}

bool PortalUserRefUtf8::IsValid() const {
    return name[0] || !PortalGuidIsZero(userId);
}

bool PortalChannelRefUtf8::IsValid() const {
    return channelName[0] || user.IsValid();
}

void PortalUserRefToUtf8(const PortalUserRef& source, PortalUserRefUtf8* dest) {
    StrUnicodeToUtf8(dest->name, source.name, sizeof(dest->name), PORTAL_USER_NAME_CHARS - 1);
    dest->userId = source.userId;
}

void PortalChannelRefToUtf8(const PortalChannelRef& source, PortalChannelRefUtf8* dest) {
    PortalUserRefToUtf8(source.user, &dest->user);
    StrUnicodeToUtf8(dest->channelName, source.channelName, sizeof(dest->channelName),
                     PORTAL_CHANNEL_NAME_CHARS - 1);
}

PortalChannelRefUtf8 PhMakeChannelRef(const PortalUserRefUtf8& userRef) {
    PortalChannelRefUtf8 channelRef{};
    channelRef.user = userRef;
    return channelRef;
}

const PortalUserRef g_portalEmptyUserRef{};
const PortalChannelRef g_portalEmptyChannelRef{g_portalEmptyUserRef, {}};
const PortalUserRefUtf8 g_portalEmptyUserRefUtf8{};
const PortalChannelRefUtf8 g_portalEmptyChannelRefUtf8 = PhMakeChannelRef(g_portalEmptyUserRefUtf8);
