#pragma once
// Host names of the game's services: a base name, an optional server index
// and a variant under one of two service domains, written as a fully
// qualified name (with a final "."). The domains are settings of the
// deployment; until one is set, the defaults below apply.

#include <cstdint>

// Which service domain a name lies under.
enum EDnsBase : uint32_t {
    DNS_BASE_GAME   = 0,  // authentication and asset servers
    DNS_BASE_PORTAL = 1,  // portal gate
    DNS_BASES       = 2,
};

// Longest domain kept, without the terminator.
enum : unsigned { DNS_DOMAIN_CHARS = 127 };

// Default domains: neutral placeholders that resolve nowhere.
inline constexpr const char* DNS_DEFAULT_DOMAIN_GAME = "game.kx2.example";
inline constexpr const char* DNS_DEFAULT_DOMAIN_PORTAL = "portal.kx2.example";

// Replaces the domain of one kind (cut to DNS_DOMAIN_CHARS characters); null
// restores the default. Set during start-up, before any name is built.
void DnsNameSetDomain(EDnsBase dnsBase, const char* domain);

// baseName, then serverIndex in decimal when it is not 0, then "." and the
// variant in signed decimal when it is not 1 (at most three characters after
// the dot), then "." and the domain of dnsBase, then ".": for example
// "Auth2.101.game.kx2.example.". The text is cut to fit dstChars and always
// terminated. A dnsBase without a domain is an assertion and writes an
// empty text.
void DnsNameBuild(EDnsBase dnsBase, const char16_t* baseName, uint32_t serverIndex,
                  int32_t variant, unsigned dstChars, char16_t* dst);
