// The IPv6 half of NetAddress. Text goes through the system's inet_ntop and
// inet_pton; the record keeps its own family number (23).

#include "Core/Platform/Common/Address.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Hash.h"
#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Mem.h"

#include <arpa/inet.h>
#include <cstddef>
#include <cstdio>

namespace {

constexpr unsigned ADDRESS_V6_BYTES = 16;
constexpr unsigned ADDRESS_V6_PREFIX_BYTES = 8;  // the /64 subnet
constexpr unsigned ADDRESS_V6_LOW_OFFSET = 14;   // the last 16 bits

// The last two bytes are read most significant first: 0x12, 0x34 give 0x1234.
uint32_t AddressV6GetLow(const NetAddress& addr) {
    return uint32_t(addr.ipv6[ADDRESS_V6_LOW_OFFSET]) << 8 | addr.ipv6[ADDRESS_V6_LOW_OFFSET + 1];
}

void AddressV6SetLow(NetAddress* addr, uint32_t low) {
    addr->ipv6[ADDRESS_V6_LOW_OFFSET] = static_cast<uint8_t>(low >> 8);
    addr->ipv6[ADDRESS_V6_LOW_OFFSET + 1] = static_cast<uint8_t>(low);
}

// The text of the address part, "address" or "address%scope"; false when
// the system cannot write it or it would not fit the record's text.
bool AddressV6FormatBracketed(const NetAddress& addr, unsigned format, char* text, unsigned bytes) {
    char address[INET6_ADDRSTRLEN];
    if (!IsSockAddrV6(addr) || !inet_ntop(AF_INET6, addr.ipv6, address, sizeof(address)))
        return false;
    char scope[16] = "";
    // Scope 0 means none and is left out. The largest 32-bit value takes ten digits, which fits
    // with the percent sign and terminator.
    if (addr.scopeId)
        StrPrintf(scope, arrsize(scope), "%%%u", addr.scopeId);
    const uint16_t port = ntohs(addr.port);
    // A port of 0 counts as unset, so even ADDRESS_FORMAT_WITH_PORT writes just "[::1]" for it;
    // port 80 gives "[::1]:80".
    const int written = format == ADDRESS_FORMAT_WITH_PORT && port
                            ? snprintf(text, bytes, "[%s%s]:%u", address, scope, unsigned(port))
                            : snprintf(text, bytes, "[%s%s]", address, scope);
    // snprintf returns the length the whole text needs, so a result equal to bytes already means a
    // cut text.
    return written > 0 && unsigned(written) < bytes;
}

}  // namespace

bool IsSockAddrV6(const NetAddress& addr) {
    return addr.family == NET_ADDRESS_FAMILY_IPV6;
}

unsigned AddressV6ToText(const NetAddress& addr, unsigned chars, char16_t* dest, unsigned format) {
    ASSERT(IsSockAddrV6(addr));
    if (!dest || !chars)
        return 0;
    char text[ADDRESS_V6_TEXT_CHARS + 1];
    if (!AddressV6FormatBracketed(addr, format, text, sizeof(text)))
        StrCopy(text, "InvalidAddr v6", sizeof(text));
    return StrAsciiToUnicode(dest, text, chars);
}

// Takes the characters from text up to end; the port is read from end on. The record is reset
// first, so a return of 0 does not keep the old address. For "[fe80::1%4]" the brackets go, part
// ends up as "fe80::1" and scope as 4.
int AddressV6FromText(NetAddress* addr, const char16_t* text, const char16_t* end,
                      uint16_t defaultPort) {
    *addr = NetAddress();
    const char16_t* first = text;
    const char16_t* last = end;
    if (first < last && *first == u'[')
        ++first;
    if (last > first && last[-1] == u']')
        --last;
    char part[ADDRESS_V6_TEXT_CHARS + 1];
    const ptrdiff_t length = last - first;
    // The longest accepted length still leaves room in part for the terminator.
    if (length <= 0 || length > ptrdiff_t(ADDRESS_V6_TEXT_CHARS))
        return 0;
    // An embedded null would end the text early and a character from 0x80 up would not survive the
    // narrowing, so both are refused.
    for (ptrdiff_t i = 0; i < length; ++i) {
        if (!first[i] || first[i] >= 0x80)
            return 0;
        part[i] = static_cast<char>(first[i]);
    }
    part[length] = 0;
    uint32_t scope = 0;
    // inet_pton takes no scope, so it is cut off first. Only decimal scopes pass: the digit test
    // refuses "%eth0" and a bare "%", the stop test refuses "%4x".
    if (char* percent = StrChr(part, '%')) {
        const char* stop;
        if (percent[1] < '0' || percent[1] > '9')
            return 0;
        scope = StrToUnsigned(percent + 1, &stop, 10);
        if (*stop)
            return 0;
        *percent = 0;
    }
    in6_addr bytes;
    uint16_t port;
    if (inet_pton(AF_INET6, part, &bytes) != 1 || !AddressReadPort(end, defaultPort, &port))
        return 0;
    // This resets the whole record, so port and scope must be stored after it.
    AddressV6FromBytes(addr, bytes.s6_addr);
    addr->port = htons(port);
    addr->scopeId = scope;
    return 1;
}

bool AddressV6IsV4Mapped(const NetAddress& addr) {
    static const uint8_t s_mappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    ASSERT(IsSockAddrV6(addr));
    return !MemCompare(addr.ipv6, s_mappedPrefix, sizeof(s_mappedPrefix));
}

uint32_t AddressV6GetV4(const NetAddress& addr) {
    ASSERT(IsSockAddrV6(addr));
    return uint32_t(addr.ipv6[12]) << 24 | uint32_t(addr.ipv6[13]) << 16 |
           uint32_t(addr.ipv6[14]) << 8 | addr.ipv6[15];
}

void AddressV6FromBytes(NetAddress* addr, const uint8_t* bytes) {
    *addr = NetAddress();
    addr->family = NET_ADDRESS_FAMILY_IPV6;
    MemCopy(addr->ipv6, bytes, ADDRESS_V6_BYTES);
}

// Port and scope take no part, so fe80::1%4 and fe80::1%5 compare as 0.
int AddressV6Compare(const NetAddress& a1, const NetAddress& a2) {
    ASSERT(IsSockAddrV6(a1));
    ASSERT(IsSockAddrV6(a2));
    return MemCompare(a1.ipv6, a2.ipv6, ADDRESS_V6_BYTES);
}

// A port of 0 on either side matches any port, so equality is not transitive: 80 equals 0 and 0
// equals 443, but 80 does not equal 443.
bool AddressV6Equal(const NetAddress& a1, const NetAddress& a2) {
    return !AddressV6Compare(a1, a2) && (a1.port == a2.port || !a1.port || !a2.port);
}

bool AddressV6Less(const NetAddress& a1, const NetAddress& a2) {
    return AddressV6Compare(a1, a2) < 0;
}

bool AddressV6Greater(const NetAddress& a1, const NetAddress& a2) {
    return AddressV6Compare(a1, a2) > 0;
}

// Wraps within the last 16 bits, with no carry into the bytes above: 0xFFFF plus 1 gives 0.
void AddressV6AddToLow(NetAddress* addr, uint32_t n) {
    ASSERT(IsSockAddrV6(addr));
    AddressV6SetLow(addr, (AddressV6GetLow(*addr) + n) & 0xFFFF);
}

// Borrows nothing from the bytes above: 0 minus 1 gives 0xFFFF.
void AddressV6SubtractFromLow(NetAddress* addr, uint32_t n) {
    ASSERT(IsSockAddrV6(addr));
    AddressV6SetLow(addr, (AddressV6GetLow(*addr) - n) & 0xFFFF);
}

uint16_t AddressV6GetPort(const NetAddress& addr) {
    ASSERT(IsSockAddrV6(addr));
    return ntohs(addr.port);
}

// An empty record becomes IPv6 here. Calling AddressV6FromBytes afterwards would drop the port
// again.
void AddressV6SetPort(NetAddress* addr, uint16_t port) {
    if (addr->family == NET_ADDRESS_FAMILY_EMPTY)
        addr->family = NET_ADDRESS_FAMILY_IPV6;
    ASSERT(IsSockAddrV6(addr));
    addr->port = htons(port);
}

NetAddress AddressV6Subnet(const NetAddress& addr) {
    ASSERT(IsSockAddrV6(addr));
    uint8_t prefix[ADDRESS_V6_BYTES] = {};
    MemCopy(prefix, addr.ipv6, ADDRESS_V6_PREFIX_BYTES);
    NetAddress subnet;
    AddressV6FromBytes(&subnet, prefix);
    return subnet;
}

// Port and scope stay out of the hash, so addresses that AddressV6Equal accepts despite a port of
// 0 hash alike.
uint32_t AddressV6Hash(const NetAddress& addr) {
    ASSERT(IsSockAddrV6(addr));
    return HashBytes(addr.ipv6, ADDRESS_V6_BYTES);
}
