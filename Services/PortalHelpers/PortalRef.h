#pragma once
// References to portal users and channels: the caller's UTF-16 form and the
// UTF-8 form that requests hold.

#include "Core/Common/Guid.h"

enum : unsigned {
    // Storage in characters, terminator included.
    PORTAL_USER_NAME_CHARS = 72,
    PORTAL_CHANNEL_NAME_CHARS = 128,
};

// UTF-8 bytes that hold chars - 1 UTF-16 units and the terminator.
constexpr unsigned PortalUtf8Bytes(unsigned chars) {
    return (chars - 1) * 3 + 1;
}

bool PortalGuidIsZero(const Guid& guid);

// Valid when the id is not zero or the name is not empty.
struct PortalUserRef {
    char16_t name[PORTAL_USER_NAME_CHARS];
    Guid userId;
    bool IsValid() const;
};

// Valid when any of the user name, the user id or the channel name is set;
// an empty channel name is the private channel of the user.
struct PortalChannelRef {
    PortalUserRef user;
    char16_t channelName[PORTAL_CHANNEL_NAME_CHARS];
    bool IsValid() const;
};

struct PortalUserRefUtf8 {
    char name[PortalUtf8Bytes(PORTAL_USER_NAME_CHARS)];
    Guid userId;
    bool IsValid() const;
};

struct PortalChannelRefUtf8 {
    PortalUserRefUtf8 user;
    char channelName[PortalUtf8Bytes(PORTAL_CHANNEL_NAME_CHARS)];
    bool IsValid() const;
};

// The UTF-8 forms always hold the whole name (an unterminated source array
// is read up to its size).
void PortalUserRefToUtf8(const PortalUserRef& source, PortalUserRefUtf8* dest);
void PortalChannelRefToUtf8(const PortalChannelRef& source, PortalChannelRefUtf8* dest);

// The user's private channel: that user and an empty channel name.
PortalChannelRefUtf8 PhMakeChannelRef(const PortalUserRefUtf8& userRef);

// Empty name, zero id; the channel references hold the empty user and an
// empty channel name.
extern const PortalUserRef g_portalEmptyUserRef;
extern const PortalChannelRef g_portalEmptyChannelRef;
extern const PortalUserRefUtf8 g_portalEmptyUserRefUtf8;
extern const PortalChannelRefUtf8 g_portalEmptyChannelRefUtf8;
