#pragma once
// The guild client, as far as it exists: it knows no guild. Client context
// thread only.

#include <cstdint>

namespace GuildClient {

class IGuild {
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
