#pragma once
// Portal groups (a guild's membership list) and their roles as the portal
// context keeps them. The context reaches a group through this interface
// only.

#include "Game/Portal/Cli/PlCliContext.h"

#include <cstdint>

namespace PortalClient {

class CContext;
class IRequests;

class IRole {
public:
    virtual const char16_t* GetName() = 0;

protected:
    ~IRole() = default;
};

class IGroup : public IPortalObject {
public:
    uint32_t GetPortalObjectType() override { return PORTAL_OBJECT_TYPE_GROUP; }
    IGroup* AsGroup() override { return this; }

    virtual const Guid& GetGroupId() = 0;
    // The group type the portal names it with.
    virtual uint32_t GetNetworkType() = 0;
    // Whether the signed-in user has joined it.
    virtual bool IsJoined() = 0;
    // The guild's id, GROUP_GUILD_ID_BYTES bytes.
    virtual const uint8_t* GetGuildId() = 0;
    virtual uint32_t GetMemberCount() = 0;
    virtual bool IsRemovable() = 0;
};

// Listeners of the portal groups; every operation has an empty default.
class IGroupNotify {
public:
    virtual void OnGroupMemberChanged(IGroup* group, IUser* member) {}

protected:
    ~IGroupNotify() = default;
};

// Records of the portal glue the context hands to the group side, with
// their bytes as posted (heads included).
void PlCliGroupOnRecord(CContext* context, uint32_t code, const uint8_t* data, uint32_t bytes);
// A user's group membership (code 191): the packed bytes.
void PlCliGroupOnUserGroup(CContext* context, const uint8_t* data, uint32_t bytes);
// Sends the group's watch bits with its event-list specs.
void PlCliGroupSendWatch(IRequests* requests, IGroup* group);

}  // namespace PortalClient
