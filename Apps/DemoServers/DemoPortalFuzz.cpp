// Feeds arbitrary bytes to the demo portal's side of a connection, in
// pieces: STS requests in and out of turn, and after a StartTls the TLS
// handshake with the SRP user of a one-account world. The first byte picks
// the piece size. The bytes after it are also read as a password change's
// body, which a connection reaches only after a whole SRP sign-in.
#include "Apps/DemoServers/DemoPortal.h"

#include <cstdint>
#include <string>

namespace {

DemoWorld DemoPortalFuzzAccount() {
    DemoWorld world;
    std::string error;
    DemoWorldSetPassword(&world, "demo", "pass-word", u"Alda", &error);
    return world;
}

struct DemoPortalFuzzWorld {
    CDemoWorldStore world{DemoPortalFuzzAccount(), std::string()};
    CDemoTokens tokens;
    CDemoLog log;
    CDemoTlsConfig tls{[this](const std::string& user, DemoTlsUser* entry) {
        return DemoPortalLookUp(world, user, entry);
    }};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DemoPortalFuzzWorld s_world;
    if (!size || size > (1u << 16))
        return 0;
    const size_t piece = size_t(data[0]) * 16 + 1;
    CDemoPortalConnection portal(1, DemoServiceContext{&s_world.world, &s_world.tokens, &s_world.log}, &s_world.tls,
                                 [](const void*, size_t) { return true; });
    for (size_t at = 1; at < size; at += piece) {
        if (!portal.Receive(data + at, std::min(piece, size - at)))
            break;
    }
    DemoPasswordChange change;
    std::string reason;
    DemoPortalReadPasswordChange(data + 1, size - 1, &change, &reason);
    return 0;
}
