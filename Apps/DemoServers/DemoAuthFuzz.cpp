// Feeds arbitrary bytes to the demo authentication server's side of a
// connection. With the first byte odd they are the raw stream from its
// start (the connect header and the key packet); with it even they are the
// client's messages after a well-formed key exchange, enciphered as the
// client would, so that the message reader sees them as they are.
#include "Apps/DemoServers/DemoAuth.h"
#include "Apps/DemoServers/DemoMsgClient.h"

#include <cstdint>
#include <string>

namespace {

struct DemoAuthFuzzWorld {
    DemoAuthFuzzWorld() {
        std::string error;
        DemoWorldSetPassword(&world, "demo", "pass-word", u"Alda", &error);
        DemoAuthPrepareTables();
    }
    DemoWorld world;
    CDemoTokens tokens;
    CDemoLog log;
    CDemoJoins joins;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DemoAuthFuzzWorld s_world;
    if (!size || size > (1u << 16))
        return 0;
    std::string sent;
    // A deletion changes this input's world alone.
    CDemoWorldStore world(s_world.world, std::string());
    CDemoAuthConnection server(1, DemoServiceContext{&world, &s_world.tokens, &s_world.log, &s_world.joins},
                               [&sent](const void* bytes, size_t count) {
                                   sent.append(static_cast<const char*>(bytes), count);
                                   return true;
                               });
    if (data[0] & 1) {
        server.Receive(data + 1, size - 1);
        return 0;
    }
    DemoMsgCiphers client;
    if (!DemoMsgClientKey(&server, std::string(DEMO_AUTH_HEADER_BYTES, '\0'), &sent, &client))
        abort();
    const std::vector<uint8_t> wire = DemoMsgRun(client.send.get(), data + 1, unsigned(size - 1));
    server.Receive(wire.data(), wire.size());
    return 0;
}
