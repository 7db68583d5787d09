#pragma once
// What the start-up asks of the network layer before it exists.

#include <cstdint>

// A fixed authentication server ("host" or "host:port"); kept only.
void GcConnSetAuthServer(const char16_t* server);

enum : uint32_t {
    DNS_DOMAIN_GAME = 0,
    DNS_DOMAIN_PORTAL = 1,
};
// A service host name: base, the server index when non-zero, "." and the
// variant when it is not 1, "." and the domain of the kind, and a final ".".
void DnsNameBuild(uint32_t domainKind, const char16_t* baseName, uint32_t serverIndex,
                  int32_t variant, unsigned chars, char16_t* dst);
