// Feeds arbitrary bytes to the demo game server's guild vault, influence
// and role requests: each request begins with a byte that picks the
// keeper's interaction or one of the thirteen requests, whose wire body
// follows, unpacked with its definition as the game server unpacks it and
// answered by the vault session (with the fuzz character's inventory) or
// the player's guild side. After each, the vault, the queue and the roles
// keep their bounds, and the vault and the character hold the coins they
// held together.
#include "Apps/DemoServers/DemoFuzzRecord.h"
#include "Apps/DemoServers/DemoGuildBank.h"
#include "Apps/DemoServers/DemoGuildMsg.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const uint16_t kDemoGuildBankFuzzRequests[] = {
    DEMO_GUILD_REQUEST_BAG_NOTE,       DEMO_GUILD_REQUEST_DEPOSIT_COINS,  DEMO_GUILD_REQUEST_DEPOSIT_ITEM,
    DEMO_GUILD_REQUEST_SWAP_ITEMS,     DEMO_GUILD_REQUEST_WITHDRAW_COINS, DEMO_GUILD_REQUEST_WITHDRAW_ITEM,
    DEMO_GUILD_REQUEST_CLOSE_BANK,     DEMO_GUILD_REQUEST_QUEUE_UPGRADE,  DEMO_GUILD_REQUEST_BOOST,
    DEMO_GUILD_REQUEST_QUEUE_ORDER,    DEMO_GUILD_REQUEST_ACTIVATE_TECH,  DEMO_GUILD_REQUEST_ROLE,
    DEMO_GUILD_REQUEST_PERMISSION,
};

DemoWorld DemoGuildBankFuzzWorld() {
    DemoWorld world;
    std::string error;
    DemoWorldParse(
        "[account demo]\nuser-id = 70D93BE1-6575-93A0-FB5E-0FFAF302CC5D\nsalt = 00\nverifier = 02\n"
        "guild = leader\ncharacter = Alda\n",
        &world, &error);
    return world;
}

uint64_t DemoGuildBankFuzzCoins(const DemoGuild& guild, const CDemoInventory& inventory) {
    uint64_t coins = inventory.GetCoins();
    for (const DemoGuildBankBag& bag : guild.vault)
        coins += bag.coins;
    return coins;
}

bool DemoGuildBankFuzzHolds(const DemoGuild& guild, size_t bags) {
    const auto bagHolds = [](const DemoGuildBankBag& bag) {
        return bag.coins <= bag.maxCoins && bag.note.size() <= DEMO_GUILD_BAG_NOTE_CHARS &&
               std::all_of(bag.items.begin(), bag.items.end(),
                           [](const DemoGuildBankItem& item) { return (item.dataId == 0) == (item.count == 0); });
    };
    return guild.vault.size() == bags && std::all_of(guild.vault.begin(), guild.vault.end(), bagHolds) &&
           guild.vaultLog.size() <= DEMO_GUILD_BANK_EVENTS && guild.queue.size() <= DEMO_GUILD_QUEUE_MAX &&
           guild.roles.size() <= DEMO_GUILD_ROLES_MAX && guild.influence >= 0 &&
           guild.events.size() <= DEMO_GUILD_EVENTS;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool s_prepared = (DemoGuildPrepareTables(), true);
    static const DemoWorld s_world = DemoGuildBankFuzzWorld();
    (void)s_prepared;
    if (!size || size > (1u << 14) || s_world.accounts.size() != 1)
        return 0;
    auto now = std::chrono::system_clock::time_point() + std::chrono::hours(24 * 365 * 30);
    CDemoGuilds guilds(DemoGuildOfWorld(s_world, now));
    const DemoAccount& account = s_world.accounts[0];
    const Guid groupId = guilds.GuildsOf(account.userId).at(0).id;
    CDemoGuildGame game(&guilds, DemoGuildMember{account.userId, "kx2:demo", ""});
    CDemoGuildBank bank(&guilds, account.userId);
    CDemoInventory inventory(DemoFuzzCharacter(), nullptr);
    inventory.ChangeCoins(5000);
    const size_t bags = guilds.Find(groupId)->vault.size();
    const uint64_t coins = DemoGuildBankFuzzCoins(*guilds.Find(groupId), inventory);
    const uint8_t* at = data;
    const uint8_t* end = data + size;
    while (at < end) {
        const uint8_t pick = *at++;
        const size_t choice = pick % (std::size(kDemoGuildBankFuzzRequests) + 1);
        DemoReply reply;
        if (choice == std::size(kDemoGuildBankFuzzRequests)) {
            reply = bank.Open("Signal(16)", groupId, now);
        } else {
            const uint16_t msgId = kDemoGuildBankFuzzRequests[choice];
            CDemoFuzzRecord record;
            if (!record.Read(DemoGuildClientDef(msgId), msgId, &at, end))
                return 0;
            DemoGuildRequest request;
            if (!DemoGuildDecode(msgId, record.Data(), &request))
                abort();
            reply = DemoGuildIsVaultRequest(msgId) ? bank.Receive(request, &inventory, 1, now)
                                                  : game.Receive(request, true, now);
        }
        if (reply.request.empty() || reply.result.empty())
            abort();
        now += std::chrono::seconds(1);
        const DemoGuild guild = *guilds.Find(groupId);
        if (!DemoGuildBankFuzzHolds(guild, bags) || DemoGuildBankFuzzCoins(guild, inventory) != coins)
            abort();
    }
    return 0;
}
