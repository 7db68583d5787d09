// Feeds arbitrary bytes to the demo game server's side of a connection.
// With the first byte odd they are the raw stream from its start (the
// connect header and the key packet); with it even they are the client's
// messages after the join of a redirect and a well-formed key exchange,
// enciphered as the client would, so that the message reader and the join
// road's steps see them as they are.
#include "Apps/DemoServers/DemoGame.h"
#include "Apps/DemoServers/DemoMsgClient.h"

#include <cstdint>
#include <string>

namespace {

struct DemoGameFuzzWorld {
    DemoGameFuzzWorld() {
        std::string error;
        DemoWorldSetPassword(&world, "demo", "pass-word", u"Alda", &error);
        DemoGamePrepareTables();
        join.account = "demo";
        join.character = u"Alda";
        join.userId = world.accounts[0].userId;
        join.mapId = 15;
    }
    DemoWorld world;
    DemoJoin join;
    CDemoTokens tokens;
    CDemoLog log;
    CDemoJoins joins;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DemoGameFuzzWorld s_world;
    if (!size || size > (1u << 16))
        return 0;
    std::string sent;
    CDemoWorldStore world(s_world.world, std::string());
    CDemoGameConnection server(1, DemoServiceContext{&world, &s_world.tokens, &s_world.log, &s_world.joins},
                               [&sent](const void* bytes, size_t count) {
                                   sent.append(static_cast<const char*>(bytes), count);
                                   return true;
                               });
    if (data[0] & 1) {
        server.Receive(data + 1, size - 1);
        return 0;
    }
    DemoJoin join = s_world.join;
    join.joinKey = s_world.joins.Issue(join);
    DemoMsgCiphers client;
    if (!DemoMsgClientKey(&server, DemoMsgClientGameHeader(join), &sent, &client))
        abort();
    const std::vector<uint8_t> wire = DemoMsgRun(client.send.get(), data + 1, unsigned(size - 1));
    if (server.Receive(wire.data(), wire.size()) && server.GetWaitMilliseconds() >= 0)
        server.OnTime();
    return 0;
}
