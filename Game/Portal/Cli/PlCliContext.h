#pragma once
// The portal client, as far as it exists: not signed in to the portal
// service, it knows no user, no group and no current object, its listeners
// are never told anything and its requests go nowhere. Client context
// thread only.

#include "Core/Common/Assert.h"

#include <cstdint>

namespace CharClient {
class IPlayer;
}

namespace PortalClient {

enum : uint32_t { GROUP_GUILD_ID_BYTES = 16 };

// Presence statuses (EPortalStatus).
enum : uint32_t {
    PORTAL_STATUS_OFFLINE = 0,
    PORTAL_STATUS_DEFAULT = 2,
    PORTAL_STATUS_LOOKING_FOR_GROUP = 3,
    PORTAL_STATUSES = 4,
};

class IGroup;

// A portal user: the signed-in account (the client user) or another one.
class IUser {
public:
    virtual bool IsLocalUser() = 0;
    // The name as the service gives it: a product prefix, ':', the name.
    virtual const char16_t* GetName() = 0;
    virtual uint32_t GetStatus() = 0;
    // The user's first group; null when it has none.
    virtual IGroup* GetFirstGroup() { return nullptr; }
    // The id of the map the user is on; 0 when it reports none.
    virtual uint32_t GetMapId() { return 0; }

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
    virtual uint32_t GetMemberCount() { return 0; }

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

// Listeners of the portal's users; every operation has an empty default.
class IContextNotify {
public:
    // The user changed, for example its status.
    virtual void OnUserChanged(IUser* user) {}

protected:
    ~IContextNotify() = default;
};

class IContext {
public:
    virtual void AddNotify(IGroupNotify* notify) = 0;
    virtual void RemoveNotify(IGroupNotify* notify) = 0;
    // A listener already listed is not listed again.
    virtual void AddNotify(IContextNotify* notify) = 0;
    virtual void RemoveNotify(IContextNotify* notify) = 0;
    // The signed-in account's user; null when there is none.
    virtual IUser* GetClientUser() = 0;
    // Nothing when the status is the client user's already.
    virtual void SetStatus(uint32_t status) = 0;
    // Asks the service to make the user of that name a contact.
    virtual void AddContact(const char16_t* name) = 0;
    // The groups, in the context's order.
    virtual uint32_t GetGroupCount() = 0;
    virtual IGroup* GetGroup(uint32_t index) = 0;
    // Null when there is none.
    virtual IObject* GetCurrentObject() = 0;
    // The portal user of a player of the game; null when there is none.
    virtual IUser* GetPlayerUser(CharClient::IPlayer* player) { return nullptr; }

protected:
    ~IContext() = default;
};

// The client as long as there is no portal connection. Header only: the
// folder's library name is the portal service client's (Services/PortalCli).
class CNoPortalContext final : public IContext {
public:
    void AddNotify(IGroupNotify*) override {}
    void RemoveNotify(IGroupNotify*) override {}
    void AddNotify(IContextNotify*) override {}
    void RemoveNotify(IContextNotify*) override {}
    IUser* GetClientUser() override { return nullptr; }
    void SetStatus(uint32_t) override {}
    void AddContact(const char16_t*) override {}
    uint32_t GetGroupCount() override { return 0; }
    IGroup* GetGroup(uint32_t index) override {
        ASSERTMSG(index < GetGroupCount(), "index < m_count");
        return nullptr;
    }
    IObject* GetCurrentObject() override { return nullptr; }
};

// The current context: the process's until a test sets its own.
inline CNoPortalContext s_noPortalContext;
inline IContext* s_portalContext = &s_noPortalContext;

}  // namespace PortalClient

inline PortalClient::IContext* PlCliContextGet() {
    return PortalClient::s_portalContext;
}

// Null restores the context without a portal connection.
inline void PlCliContextSet(PortalClient::IContext* context) {
    PortalClient::s_portalContext = context ? context : &PortalClient::s_noPortalContext;
}
