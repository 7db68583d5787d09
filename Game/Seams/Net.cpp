#include "Game/Seams/Net.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"

namespace {

enum : unsigned { NET_SERVER_CHARS = 256, NET_VARIANT_CHARS = 5 };

char16_t s_netAuthServer[NET_SERVER_CHARS];
// The deployment's domains; a setting of the network layer.
const char16_t* const s_dnsBaseNames[] = {u"game.invalid", u"portal.invalid"};

}  // namespace

void GcConnSetAuthServer(const char16_t* server) {
    StrCopy(s_netAuthServer, server, NET_SERVER_CHARS);
}

void DnsNameBuild(uint32_t dnsBase, const char16_t* baseName, uint32_t serverIndex,
                  int32_t variant, unsigned chars, char16_t* dst) {
    ASSERT(static_cast<unsigned>(dnsBase) < arrsize(s_dnsBaseNames));
    if (dnsBase >= arrsize(s_dnsBaseNames))
        dnsBase = DNS_DOMAIN_GAME;
    char16_t variantText[NET_VARIANT_CHARS] = {};
    if (variant != 1)
        StrPrintf(variantText, NET_VARIANT_CHARS, u".%d", variant);
    if (serverIndex)
        StrPrintf(dst, chars, u"%s%u%s.%s.", baseName, serverIndex, variantText,
                  s_dnsBaseNames[dnsBase]);
    else
        StrPrintf(dst, chars, u"%s%s.%s.", baseName, variantText, s_dnsBaseNames[dnsBase]);
}
