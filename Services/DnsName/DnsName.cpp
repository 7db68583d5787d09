/*
 * Builds fully qualified host names from a base name, an index, a variant and one of two domains.
 * Each domain is reached through a table of pointers that starts at the defaults and is redirected
 * to a private copy when a domain is set. Nothing here locks that table, so setting has to be
 * finished before other threads build names.
 */
#include "Services/DnsName/DnsName.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"

namespace {

// "." and at most three characters of the variant, and the terminator.
enum : unsigned { DNS_VARIANT_CHARS = 5 };

// Domains that were set; s_dnsBaseNames points at these or at the defaults.
char s_dnsSetDomains[DNS_BASES][DNS_DOMAIN_CHARS + 1];
// Indexed by EDnsBase, so the order must follow the enumeration.
const char* s_dnsBaseNames[DNS_BASES] = {DNS_DEFAULT_DOMAIN_GAME, DNS_DEFAULT_DOMAIN_PORTAL};

}  // namespace

void DnsNameSetDomain(EDnsBase dnsBase, const char* domain) {
    ASSERT(static_cast<unsigned>(dnsBase) < arrsize(s_dnsBaseNames));
    if (static_cast<unsigned>(dnsBase) >= arrsize(s_dnsBaseNames))
        return;
    if (!domain) {
        s_dnsBaseNames[dnsBase] =
            dnsBase == DNS_BASE_PORTAL ? DNS_DEFAULT_DOMAIN_PORTAL : DNS_DEFAULT_DOMAIN_GAME;
        return;
    }
    // Copied, so the caller's text need not outlive the call.
    StrCopy(s_dnsSetDomains[dnsBase], domain, arrsize(s_dnsSetDomains[dnsBase]));
    s_dnsBaseNames[dnsBase] = s_dnsSetDomains[dnsBase];
}

void DnsNameBuild(EDnsBase dnsBase, const char16_t* baseName, uint32_t serverIndex,
                  int32_t variant, unsigned dstChars, char16_t* dst) {
    ASSERT(static_cast<unsigned>(dnsBase) < arrsize(s_dnsBaseNames));
    if (static_cast<unsigned>(dnsBase) >= arrsize(s_dnsBaseNames)) {
        if (dstChars)
            dst[0] = 0;
        return;
    }
    char16_t variantText[DNS_VARIANT_CHARS] = {};
    // The small buffer does the cutting: 12345 becomes ".123", four characters and the terminator.
    if (variant != 1)
        StrPrintf(variantText, DNS_VARIANT_CHARS, u".%d", variant);
    const char* domain = s_dnsBaseNames[dnsBase];
    if (serverIndex)
        StrPrintf(dst, dstChars, u"%s%u%s.%S.", baseName, serverIndex, variantText, domain);
    else
        StrPrintf(dst, dstChars, u"%s%s.%S.", baseName, variantText, domain);
}
