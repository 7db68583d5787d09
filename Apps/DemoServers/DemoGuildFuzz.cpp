// Feeds arbitrary bytes to the demo servers' guild request readers: each
// request begins with a byte whose low bit picks the side. A game request
// (bit set; the rest of the byte picks one of the seventeen) is the wire
// body that follows, unpacked with its definition as the game server
// unpacks it, and answered by the player's guild side; a portal group
// request (bit clear; the rest picks one of the five paths) is the bytes
// up to the next zero byte, its address header up to the first line feed
// and its body after it, read and served by the account's guild side. The
// portal side's changes are taken after each request, so watches meet the
// game server's changes, creations and leaves in any order.
#include "Apps/DemoServers/DemoFuzzRecord.h"
#include "Apps/DemoServers/DemoGuildMsg.h"
#include "Apps/DemoServers/DemoGuildPortal.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const uint16_t kDemoGuildFuzzRequests[] = {
    DEMO_GUILD_REQUEST_BAG_NOTE,      DEMO_GUILD_REQUEST_CREATE,        DEMO_GUILD_REQUEST_REPRESENT,
    DEMO_GUILD_REQUEST_MOTD,          DEMO_GUILD_REQUEST_QUEUE_UPGRADE, DEMO_GUILD_REQUEST_ACTIVATE_TECH,
    DEMO_GUILD_REQUEST_ROLE,          DEMO_GUILD_REQUEST_PERMISSION,    DEMO_GUILD_REQUEST_DEPOSIT_COINS,
    DEMO_GUILD_REQUEST_DEPOSIT_ITEM,  DEMO_GUILD_REQUEST_SWAP_ITEMS,    DEMO_GUILD_REQUEST_WITHDRAW_COINS,
    DEMO_GUILD_REQUEST_WITHDRAW_ITEM, DEMO_GUILD_REQUEST_EMBLEM,        DEMO_GUILD_REQUEST_BOOST,
    DEMO_GUILD_REQUEST_CLOSE_BANK,    DEMO_GUILD_REQUEST_QUEUE_ORDER,
};

const char* const kDemoGuildFuzzPaths[] = {"Group/GetGroupInfo", "Group/Invite", "Group/SetRole", "Group/SetRoleData",
                                           "Group/SetWatch"};

DemoWorld DemoGuildFuzzWorld() {
    DemoWorld world;
    std::string error;
    DemoWorldParse(
        "[account demo]\nuser-id = 70D93BE1-6575-93A0-FB5E-0FFAF302CC5D\nsalt = 00\nverifier = 02\n"
        "guild = leader\nguild-member = brannoc officer\ncharacter = Alda\n"
        "[account brannoc]\nuser-id = 3C5A9E10-7B21-4D4E-9A0C-2F6B81D4E5A7\nscripted = yes\n"
        "character = Brannoc\n",
        &world, &error);
    return world;
}

// What no request may break: the servers' bounds of guilds, their texts
// and their events.
bool DemoGuildFuzzHolds(const CDemoGuilds& guilds, const Guid& userId) {
    const std::vector<DemoGuild> own = guilds.GuildsOf(userId);
    return own.size() <= DEMO_GUILD_MAX && std::all_of(own.begin(), own.end(), [](const DemoGuild& guild) {
               return guild.events.size() <= DEMO_GUILD_EVENTS && guild.tag.size() <= DEMO_GUILD_TAG_CHARS &&
                      guild.roles.size() <= DEMO_GUILD_ROLES_MAX && guild.members.size() <= DEMO_GUILD_MEMBERS &&
                      guild.motd.size() <= DEMO_GUILD_MOTD_CHARS * 3;
           });
}

// A portal request from the bytes up to the next zero byte.
void DemoGuildFuzzPortal(uint8_t pick, const uint8_t** at, const uint8_t* end, CDemoGuildPortal* portal,
                         const CDemoSocial& social) {
    const std::string path = kDemoGuildFuzzPaths[(pick >> 1) % std::size(kDemoGuildFuzzPaths)];
    const uint8_t* stop = std::find(*at, end, uint8_t(0));
    const std::string chunk(reinterpret_cast<const char*>(*at), size_t(stop - *at));
    *at = stop < end ? stop + 1 : end;
    const size_t line = chunk.find('\n');
    const std::string to = chunk.substr(0, line);
    const std::string body = line == std::string::npos ? std::string() : chunk.substr(line + 1);
    DemoSocialRequest request;
    std::string reason;
    if (DemoSocialReadRequest(path, to, reinterpret_cast<const uint8_t*>(body.data()), body.size(), &request, &reason))
        portal->Serve(request, social);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool s_prepared = (DemoGuildPrepareTables(), true);
    static const DemoWorld s_world = DemoGuildFuzzWorld();
    (void)s_prepared;
    if (!size || size > (1u << 14) || s_world.accounts.size() != 2)
        return 0;
    auto now = std::chrono::system_clock::time_point() + std::chrono::hours(24 * 365 * 30);
    CDemoGuilds guilds(DemoGuildOfWorld(s_world, now));
    const DemoAccount& account = s_world.accounts[0];
    CDemoSocial social(s_world, account, &guilds);
    CDemoGuildPortal portal(&guilds, account.userId);
    CDemoGuildGame game(&guilds, DemoGuildMember{account.userId, "kx2:demo", ""});
    const uint8_t* at = data;
    const uint8_t* end = data + size;
    while (at < end) {
        const uint8_t pick = *at++;
        if (pick & 1) {
            const uint16_t msgId = kDemoGuildFuzzRequests[(pick >> 1) % std::size(kDemoGuildFuzzRequests)];
            CDemoFuzzRecord record;
            if (!record.Read(DemoGuildClientDef(msgId), msgId, &at, end))
                return 0;
            DemoGuildRequest request;
            if (!DemoGuildDecode(msgId, record.Data(), &request))
                abort();
            const DemoReply reply = game.Receive(request, true, now);
            if (reply.request.empty() || reply.result.empty())
                abort();
        } else {
            DemoGuildFuzzPortal(pick, &at, end, &portal, social);
        }
        now += std::chrono::seconds(1);
        portal.TakeChanges(social);
        if (!DemoGuildFuzzHolds(guilds, account.userId))
            abort();
    }
    return 0;
}
