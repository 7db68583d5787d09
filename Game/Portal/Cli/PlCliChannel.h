#pragma once
// Portal channels (party, squad, guild and other chat channels) as the
// portal context keeps them. The context reaches a channel through this
// interface only.

#include "Game/Portal/Cli/PlCliContext.h"

#include <cstdint>

namespace PortalClient {

class CContext;
class CUser;

class IChannel : public IPortalObject {
public:
    uint32_t GetPortalObjectType() override { return PORTAL_OBJECT_TYPE_CHANNEL; }
    IChannel* AsChannel() override { return this; }

    // The channel's name, its key in the context's table.
    virtual const char16_t* GetName() = 0;
    // An EPortalChannelType.
    virtual uint32_t GetType() = 0;
    // Zero when the channel belongs to no group.
    virtual const Guid& GetGroupId() = 0;
    virtual uint32_t GetMemberCount() = 0;
    // Null past the last member.
    virtual IUser* GetMember(uint32_t index) = 0;
    // Takes the user out of the member list (the user's membership goes too).
    virtual void RemoveMember(IUser* user) = 0;
    virtual bool IsRemovable() = 0;
    // The client user's own role set to none.
    virtual uint32_t Leave() = 0;
};

// Records of the portal glue the context hands to the channel side.
// Channel information (code 128): the packed bytes.
void PlCliChannelOnInfo(CContext* context, const uint8_t* data, uint32_t bytes);
// A user's channel membership (code 145): the packed bytes.
void PlCliChannelOnUserChannel(CContext* context, const uint8_t* data, uint32_t bytes);

}  // namespace PortalClient
