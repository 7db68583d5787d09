// Feeds arbitrary bytes to the demo authentication or game server's side
// of a connection (the game server's with bit 1 of the first byte set).
// With bit 0 of the first byte set they are the raw stream from its start
// (the connect header and the key packet); with it clear they are the
// client's messages after a well-formed key exchange (for the game server
// with the connect header of a redirect's join), enciphered as the client
// would, so that the message reader and the handlers see them as they are.
#include "Apps/DemoServers/DemoAuth.h"
#include "Apps/DemoServers/DemoGame.h"
#include "Apps/DemoServers/DemoMsgClient.h"
#include "Apps/DemoServers/DemoQuest.h"
#include "Apps/DemoServers/DemoSkills.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct DemoMsgFuzzWorld : DemoMsgClientWorld {
    DemoMsgFuzzWorld() {
        DemoAuthPrepareTables();
        DemoGamePrepareTables();
        join.character = u"Alda";
        join.mapId = 15;
        // Skills on the bar, so that uses reach the skill orders.
        world.accounts[0].characters.at(0).skills[5] = DemoSkillFind("Ironbite Swing")->dataId;
        world.accounts[0].characters.at(0).skills[0] = DemoSkillFind("Mending Roar")->dataId;
        // The story quest and the event ahead of the start point, so that
        // position reports reach its area and uses its creatures.
        world.questId = DEMO_QUEST_DATA_ID;
        world.event = DemoWorldEvent{7, 1000.0f, 0.0f, 400, 2, {DemoWorldCreature{"Thornling", 950.0f, 120.0f, 120, 8, 2000},
                                                                DemoWorldCreature{"Thornling", 1050.0f, -100.0f, 120, 8, 2000}}};
        // The hollow's gate in the event's area, so that the reports reach
        // its offer and its join orders the hollow's; its kick at once.
        world.instance = DemoWorldInstance{true, 1400.0f, 0.0f, 400, 1, 0};
        // The watch captain by the start, and the map cinematic at once.
        world.story = DemoWorldStory{DemoWorldVendor{true, 150.0f, 60.0f}, true, 0, 0};
        // The rewards at once from the first move, so that a move reaches
        // the point of interest's, the item's and the level's sends.
        world.rewards = DemoWorldRewards{{true, 0, 2, 0}, {true, 0, 105, 250}, {true, 0, 13, 0}};
        // The account's side: the vault and the collections take the
        // transfers, the banker by the captain, the survey at once from
        // the entry.
        world.accountSide =
            DemoWorldAccountSide{true, true, true, 40, 7, DemoWorldVendor{true, -150.0f, 60.0f}, true, 0, {4, 27, 46}};
        // Potions and the helm in the backpack, so that stores reach the
        // collections' counts.
        for (const char* line : {"bag 0 111", "slot 0 103 5", "slot 1 106"}) {
            std::string reason;
            if (!DemoCharacterTakeField(&world.accounts[0].characters.at(0), "inventory", line, &reason))
                abort();
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DemoMsgFuzzWorld s_world;
    if (!size || size > (1u << 16))
        return 0;
    std::string sent;
    // A deletion changes this input's world alone.
    CDemoWorldStore world(s_world.world, std::string());
    const DemoServiceContext context{&world, &s_world.tokens, &s_world.log, &s_world.joins};
    const FDemoSend sink = [&sent](const void* bytes, size_t count) {
        sent.append(static_cast<const char*>(bytes), count);
        return true;
    };
    const bool game = data[0] & 2;
    std::unique_ptr<IDemoConnection> server;
    std::string header(DEMO_AUTH_HEADER_BYTES, '\0');
    if (game) {
        server = std::make_unique<CDemoGameConnection>(1, context, sink);
        DemoJoin join = s_world.join;
        join.joinKey = s_world.joins.Issue(join);
        header = DemoMsgClientGameHeader(join);
    } else {
        server = std::make_unique<CDemoAuthConnection>(1, context, sink);
    }
    if (data[0] & 1) {
        server->Receive(data + 1, size - 1);
        return 0;
    }
    DemoMsgCiphers client;
    if (!DemoMsgClientKey(server.get(), header, &sent, &client))
        abort();
    const std::vector<uint8_t> wire = DemoMsgRun(client.send.get(), data + 1, unsigned(size - 1));
    // The game server's hold ends at once for a world without one.
    if (server->Receive(wire.data(), wire.size()) && server->GetWaitMilliseconds() >= 0)
        server->OnTime();
    return 0;
}
