#pragma once
// The guild client, as far as it exists: it knows no guild, unless a test
// sets a context of its own. A guild tells its listeners when its data
// changes and when it goes away. Client context thread only.

#include <cstdint>

namespace GuildClient {

class IGuild;

// Listeners of one guild; every operation has an empty default.
class IGuildNotify {
public:
    // The guild's data (name, tag, ...) changed.
    virtual void OnGuildChanged(IGuild* guild) {}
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
    // A listener already listed is not listed again.
    virtual void AddNotify(IGuildNotify* notify) {}
    virtual void RemoveNotify(IGuildNotify* notify) {}

protected:
    ~IGuild() = default;
};

class IContext {
public:
    // The guild of a 16-byte guild id; null when the client does not know
    // it.
    virtual IGuild* GetGuild(const uint8_t* guildId) = 0;

protected:
    ~IContext() = default;
};

}  // namespace GuildClient

GuildClient::IContext* GldCliContextGet();
// Null restores the context that knows no guild.
void GldCliContextSet(GuildClient::IContext* context);
