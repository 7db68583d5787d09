#pragma once
// The guild client, as far as it exists: it knows no guild, unless a test
// sets a context of its own. A guild tells its listeners when its data
// changes and when it goes away. Client context thread only.

#include "Core/Common/Guid.h"

#include <cstdint>

namespace PortalClient {
class IGroup;
}

namespace GuildClient {

class IGuild;

// Listeners of one guild; every operation has an empty default.
class IGuildNotify {
public:
    // The guild's data (name, tag, ...) changed.
    virtual void OnGuildChanged(IGuild* guild) {}
    virtual void OnTagChanged(IGuild* guild) {}
    // The guild goes away; it is still valid during the call.
    virtual void OnGuildDestroyed(IGuild* guild) {}

protected:
    ~IGuildNotify() = default;
};

// A guild the client knows; the defaults are a guild without data and
// without listeners.
class IGuild {
public:
    virtual const char16_t* GetName() { return u""; }
    virtual const char16_t* GetTag() { return u""; }
    // The name of the member in a leader role; empty when there is none.
    virtual const char16_t* GetLeaderName() { return u""; }
    virtual uint32_t GetMemberCount() { return 0; }
    virtual uint64_t GetInfluence() { return 0; }
    // The guild's message (coded text); empty for none.
    virtual const char16_t* GetMessage() { return u""; }
    // The guild's portal group, null while the portal context lacks it.
    virtual PortalClient::IGroup* GetGroup() const { return nullptr; }
    virtual const Guid& GetGroupId() const { return s_noGroupId; }
    // Portal watch bits on the guild's group; owner names the holder.
    virtual void AddWatch(uint32_t watchFlags, const char* owner) {}
    virtual void RemoveWatch(uint32_t watchFlags, const char* owner) {}
    // A listener already listed is not listed again.
    virtual void AddNotify(IGuildNotify* notify) {}
    virtual void RemoveNotify(IGuildNotify* notify) {}

protected:
    ~IGuild() = default;

private:
    static constexpr Guid s_noGroupId{};
};

// Listeners of the context; every event has an empty default.
class IContextNotify {
public:
    // The game server's result of a request (0 is success).
    virtual void OnRequestResult(uint32_t requestId, uint64_t result) {}

protected:
    ~IContextNotify() = default;
};

class IContext {
public:
    // The guild of a 16-byte guild id; null when the client does not know
    // it.
    virtual IGuild* GetGuild(const uint8_t* guildId) = 0;
    // A listener already listed is not listed again.
    virtual void AddNotify(IContextNotify* notify) {}
    virtual void RemoveNotify(IContextNotify* notify) {}
    // The guild of the controlled character, or null.
    virtual IGuild* GetControlledGuild() const { return nullptr; }
    // The guild of a group id; null for the zero id or an unknown group.
    virtual IGuild* FindGuild(const Guid& groupId) const { return nullptr; }
    // Starts the creation of a guild; answers the request id its result
    // will carry.
    virtual uint32_t CreateGuild(const char16_t* name, const char16_t* tag) { return 0; }

protected:
    ~IContext() = default;
};

}  // namespace GuildClient

GuildClient::IContext* GldCliContextGet();
// Null restores the context that knows no guild.
void GldCliContextSet(GuildClient::IContext* context);
