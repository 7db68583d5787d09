#pragma once
// The portal client, as far as it exists: not signed in to the portal
// service, it knows no group and no current object, and its group
// listeners are never told anything. Client context thread only.

#include "Core/Common/Assert.h"

#include <cstdint>

namespace PortalClient {

enum : uint32_t { GROUP_GUILD_ID_BYTES = 16 };

// A portal user: the signed-in account or another one.
class IUser {
public:
    virtual bool IsLocalUser() = 0;

protected:
    ~IUser() = default;
};

// A portal group (a guild's membership list).
class IGroup {
public:
    // Whether the signed-in user has joined it.
    virtual bool IsJoined() = 0;
    // The guild's id, GROUP_GUILD_ID_BYTES bytes.
    virtual const uint8_t* GetGuildId() = 0;

protected:
    ~IGroup() = default;
};

// The object the portal client works on; it prepares itself before the
// dialog that shows it opens.
class IObject {
public:
    virtual void Prepare() = 0;

protected:
    ~IObject() = default;
};

// Listeners of the portal groups; every operation has an empty default.
class IGroupNotify {
public:
    virtual void OnGroupMemberChanged(IGroup* group, IUser* member) {}

protected:
    ~IGroupNotify() = default;
};

class IContext {
public:
    virtual void AddNotify(IGroupNotify* notify) = 0;
    virtual void RemoveNotify(IGroupNotify* notify) = 0;
    // The groups, in the context's order.
    virtual uint32_t GetGroupCount() = 0;
    virtual IGroup* GetGroup(uint32_t index) = 0;
    // Null when there is none.
    virtual IObject* GetCurrentObject() = 0;

protected:
    ~IContext() = default;
};

// The client as long as there is no portal connection. Header only: the
// folder's library name is the portal service client's (Services/PortalCli).
class CNoPortalContext final : public IContext {
public:
    void AddNotify(IGroupNotify*) override {}
    void RemoveNotify(IGroupNotify*) override {}
    uint32_t GetGroupCount() override { return 0; }
    IGroup* GetGroup(uint32_t index) override {
        ASSERTMSG(index < GetGroupCount(), "index < m_count");
        return nullptr;
    }
    IObject* GetCurrentObject() override { return nullptr; }
};

}  // namespace PortalClient

inline PortalClient::IContext* PlCliContextGet() {
    static PortalClient::CNoPortalContext context;
    return &context;
}
