// Feeds arbitrary bytes to the demo game server as the body of a character
// creation request (110) on a creation's join, enciphered as the client
// would: with bit 0 of the first byte clear after the hello and the ready
// (the server then takes creation requests), with it set before them. The
// request reader, its checks and the world's change see what a client can
// send.
#include "Apps/DemoServers/DemoGame.h"
#include "Apps/DemoServers/DemoMsgClient.h"
#include "Game/Mission/MsnState.h"

#include <cstdint>
#include <string>

namespace {

struct DemoCreateFuzzWorld : DemoMsgClientWorld {
    DemoCreateFuzzWorld() {
        DemoGamePrepareTables();
        join.gameType = MSN_GAME_TYPE_CHARCREATE;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DemoCreateFuzzWorld s_world;
    if (!size || size > (1u << 12))
        return 0;
    std::string sent;
    // An added character changes this input's world alone.
    CDemoWorldStore world(s_world.world, std::string());
    const DemoServiceContext context{&world, &s_world.tokens, &s_world.log, &s_world.joins};
    CDemoGameConnection server(1, context, [&sent](const void* bytes, size_t count) {
        sent.append(static_cast<const char*>(bytes), count);
        return true;
    });
    DemoJoin join = s_world.join;
    join.joinKey = s_world.joins.Issue(join);
    CDemoMsgClient client(&server, &sent);
    if (!client.Key(DemoMsgClientGameHeader(join)))
        abort();
    if (!(data[0] & 1) && !(client.Send(CDemoMsgWriter(MSN_MSG_SEND_HELLO).String(u"").Byte(0).Byte(0)) &&
                            client.Send(CDemoMsgWriter(MSN_MSG_SEND_READY))))
        abort();
    client.Send(CDemoMsgWriter(MSN_MSG_SEND_CHARACTER_CREATE).Raw(data + 1, size - 1));
    return 0;
}
