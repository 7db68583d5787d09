// The family-independent half of NetAddress: construction, ports, text,
// classification, comparison and arithmetic. IPv6 work goes to the AddressV6
// functions.

#include "Core/Platform/Common/Address.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

#include <arpa/inet.h>

namespace {

// Longest IPv4 text with port: "255.255.255.255:65535".
constexpr unsigned ADDRESS_IPV4_TEXT_CHARS = 22;
// Longest text of any address, with its terminator.
constexpr unsigned ADDRESS_TEXT_CHARS = ADDRESS_V6_TEXT_CHARS + 1;
// Longest text AddressFromString reads from a narrow text.
constexpr unsigned ADDRESS_PARSE_CHARS = 256;
constexpr unsigned ADDRESS_IPV4_PARTS = 4;
constexpr uint32_t ADDRESS_BYTE_MAX = 255;
constexpr uint32_t ADDRESS_PORT_MAX = 65535;
// Class of IPv6 fc00::/7 in AddressGetClass.
constexpr uint32_t ADDRESS_CLASS_V6_UNIQUE_LOCAL = 1;

bool AddressIsSpace(char16_t ch) {
    return ch == u' ' || (ch >= u'\t' && ch <= u'\r');
}

struct AddressIPv4Range {
    uint32_t base;
    uint32_t mask;
    uint32_t type;
};

constexpr AddressIPv4Range s_addressIPv4Ranges[] = {
    {0x0A000000, 0xFF000000, ADDRESS_TYPE_PRIVATE_10},
    {0xAC100000, 0xFFF00000, ADDRESS_TYPE_PRIVATE_172},
    {0xC0A80000, 0xFFFF0000, ADDRESS_TYPE_PRIVATE_192},
    {0x7F000000, 0xFFFFFF00, ADDRESS_TYPE_LOOPBACK},
    {0xA9FE0000, 0xFFFF0000, ADDRESS_TYPE_LINK_LOCAL},
};

uint32_t AddressTypeIPv4(uint32_t hostOrder) {
    for (const AddressIPv4Range& range : s_addressIPv4Ranges) {
        if ((hostOrder & range.mask) == range.base)
            return range.type;
    }
    return ADDRESS_TYPE_PUBLIC;
}

// The type of an IPv6 address, with uniqueLocal for fc00::/7.
uint32_t AddressTypeIPv6(const NetAddress& address, uint32_t uniqueLocal) {
    static const uint8_t s_loopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    if ((address.ipv6[0] & 0xFE) == 0xFC)
        return uniqueLocal;
    if (!MemCompare(address.ipv6, s_loopback, sizeof(s_loopback)))
        return ADDRESS_TYPE_LOOPBACK;
    if (address.ipv6[0] == 0xFE && (address.ipv6[1] & 0x80))
        return ADDRESS_TYPE_LINK_LOCAL;
    return ADDRESS_TYPE_PUBLIC;
}

int AddressSign(int value) {
    return (value > 0) - (value < 0);
}

NetAddress AddressNormalized(const NetAddress& address) {
    NetAddress normal;
    AddressNormalize(&normal, address);
    return normal;
}

// Reads "a.b.c.d" after white space; the cursor stops after the address.
bool AddressParseIPv4(const char16_t** cursor, uint32_t* hostOrder) {
    const char16_t* text = *cursor;
    while (AddressIsSpace(*text))
        ++text;
    uint32_t value = 0;
    for (unsigned part = 0;; ++part) {
        const char16_t* end;
        const uint32_t number = StrToUnsigned(text, &end, 0);
        if (end == text || number > ADDRESS_BYTE_MAX)
            return false;
        value |= number << (8 * (ADDRESS_IPV4_PARTS - 1 - part));
        text = end;
        if (*text == u'.' && part + 1 < ADDRESS_IPV4_PARTS) {
            ++text;
            continue;
        }
        if (*text && !AddressIsSpace(*text) && *text != u':')
            return false;
        break;
    }
    *cursor = text;
    *hostOrder = value;
    return value != 0;
}

}  // namespace

bool AddressReadPort(const char16_t* text, uint16_t defaultPort, uint16_t* port) {
    *port = defaultPort;
    if (*text != u':')
        return true;
    const char16_t* end;
    const uint32_t value = StrToUnsigned(text + 1, &end, 0);
    if (end == text + 1)
        return true;
    if (value > ADDRESS_PORT_MAX)
        return false;
    *port = static_cast<uint16_t>(value);
    return true;
}

void AddressSetIPv4(NetAddress* address, uint32_t ipv4, uint16_t port) {
    *address = NetAddress();
    address->family = NET_ADDRESS_FAMILY_IPV4;
    address->port = htons(port);
    address->ipv4 = htonl(ipv4);
}

bool AddressIsEmpty(const NetAddress& address) {
    return address.family == NET_ADDRESS_FAMILY_EMPTY;
}

bool AddressIsIPv4(const NetAddress& address) {
    return address.family == NET_ADDRESS_FAMILY_IPV4;
}

bool AddressIsIPv6(const NetAddress& address) {
    return address.family == NET_ADDRESS_FAMILY_IPV6;
}

bool AddressIsMappedIPv4(const NetAddress& address) {
    return AddressIsIPv6(address) && AddressV6IsV4Mapped(address);
}

uint16_t AddressGetPort(const NetAddress& address) {
    switch (address.family) {
        case NET_ADDRESS_FAMILY_IPV4:
            return ntohs(address.port);
        case NET_ADDRESS_FAMILY_IPV6:
            return AddressV6GetPort(address);
        default:
            return 0;
    }
}

void AddressSetPort(NetAddress* address, uint16_t port) {
    switch (address->family) {
        case NET_ADDRESS_FAMILY_IPV4:
            address->port = htons(port);
            break;
        case NET_ADDRESS_FAMILY_EMPTY:
        case NET_ADDRESS_FAMILY_IPV6:
            AddressV6SetPort(address, port);
            break;
        default:
            LogMsg(LOG_SEVERITY_ERROR,
                   "Failed to set port number, unrecognized NetAddress contents!");
            break;
    }
}

uint32_t AddressGetIPv4(const NetAddress& address) {
    if (AddressIsIPv4(address))
        return ntohl(address.ipv4);
    if (!AddressIsIPv6(address))
        return 0;
    if (AddressV6IsV4Mapped(address))
        return AddressV6GetV4(address);
    LogMsg(LOG_SEVERITY_ERROR, "Cannot convert IPv6 address to IPv4!");
    return 0;
}

uint32_t AddressGetType(const NetAddress& address) {
    const NetAddress normal = AddressNormalized(address);
    switch (normal.family) {
        case NET_ADDRESS_FAMILY_IPV4:
            return AddressTypeIPv4(ntohl(normal.ipv4));
        case NET_ADDRESS_FAMILY_IPV6:
            return AddressTypeIPv6(normal, ADDRESS_TYPE_PRIVATE_192);
        default:
            LogMsg(LOG_SEVERITY_ERROR, u"Unrecognized NetAddress in AddressGetType");
            return ADDRESS_TYPE_PUBLIC;
    }
}

unsigned AddressToString(const NetAddress& address, char16_t* buffer, unsigned chars,
                         unsigned format) {
    ASSERT(buffer);
    ASSERT(format < ADDRESS_FORMATS);
    if (!buffer || !chars)
        return 0;
    if (format >= ADDRESS_FORMATS) {
        buffer[0] = 0;
        return 0;
    }
    switch (address.family) {
        case NET_ADDRESS_FAMILY_IPV4: {
            const uint32_t ip = ntohl(address.ipv4);
            char16_t text[ADDRESS_IPV4_TEXT_CHARS + 1];
            unsigned length = StrPrintf(text, arrsize(text), u"%u.%u.%u.%u", ip >> 24,
                                        (ip >> 16) & 0xFF, (ip >> 8) & 0xFF, ip & 0xFF);
            // The port only when all of it fits.
            const unsigned withPort = length + StrPrintf(text + length, arrsize(text) - length,
                                                         u":%u", ntohs(address.port));
            if (format == ADDRESS_FORMAT_WITH_PORT && withPort < chars)
                length = withPort;
            text[length] = 0;
            return StrPrintf(buffer, chars, u"%s", text);
        }
        case NET_ADDRESS_FAMILY_IPV6:
            return AddressV6ToText(address, chars, buffer, format);
        case NET_ADDRESS_FAMILY_EMPTY:
            return StrPrintf(buffer, chars, u"0.0.0.0");
        default:
            return StrPrintf(buffer, chars, u"InvalidAddr v%s", u"?");
    }
}

unsigned AddressToString(const NetAddress& address, char* buffer, unsigned chars, unsigned format) {
    ASSERT(buffer);
    if (!buffer || !chars)
        return 0;
    char16_t text[ADDRESS_TEXT_CHARS];
    AddressToString(address, text, chars < arrsize(text) ? chars : arrsize(text), format);
    return StrUnicodeToAscii(buffer, text, chars);
}

bool AddressFromString(NetAddress* address, const char16_t* text, uint16_t defaultPort) {
    *address = NetAddress();
    if (*text == u'[') {
        const char16_t* close = StrChr(text, u']');
        if (!close || close + 1 - text > ADDRESS_V6_TEXT_CHARS)
            return false;
        return AddressV6FromText(address, text, close + 1, defaultPort) != 0;
    }
    uint32_t ip;
    uint16_t port;
    if (!AddressParseIPv4(&text, &ip) || !AddressReadPort(text, defaultPort, &port))
        return false;
    AddressSetIPv4(address, ip, port);
    return true;
}

bool AddressFromString(NetAddress* address, const char* text, uint16_t defaultPort) {
    char16_t wide[ADDRESS_PARSE_CHARS];
    StrAsciiToUnicode(wide, text, arrsize(wide));
    return AddressFromString(address, wide, defaultPort);
}

void AddressNormalize(NetAddress* dest, const NetAddress& address) {
    if (AddressIsMappedIPv4(address))
        AddressSetIPv4(dest, AddressV6GetV4(address), AddressV6GetPort(address));
    else
        *dest = address;
}

int AddressCompare(const NetAddress& a, const NetAddress& b) {
    const NetAddress na = AddressNormalized(a);
    const NetAddress nb = AddressNormalized(b);
    if (na.family != nb.family)
        return na.family < nb.family ? -1 : 1;
    switch (na.family) {
        case NET_ADDRESS_FAMILY_IPV4: {
            const uint32_t ia = ntohl(na.ipv4);
            const uint32_t ib = ntohl(nb.ipv4);
            return (ia > ib) - (ia < ib);
        }
        case NET_ADDRESS_FAMILY_IPV6:
            return AddressSign(AddressV6Compare(na, nb));
        default:
            return AddressSign(MemCompare(&na, &nb, sizeof(NetAddress)));
    }
}

bool AddressLess(const NetAddress& a, const NetAddress& b) {
    return AddressCompare(a, b) < 0;
}

bool AddressGreater(const NetAddress& a, const NetAddress& b) {
    return AddressCompare(a, b) > 0;
}

bool AddressEqual(const NetAddress& a, const NetAddress& b) {
    const NetAddress na = AddressNormalized(a);
    const NetAddress nb = AddressNormalized(b);
    if (AddressIsIPv6(na) && AddressIsIPv6(nb))
        return AddressV6Equal(na, nb);
    return AddressCompare(na, nb) == 0;
}

bool AddressMatch(const NetAddress& a, const NetAddress& b) {
    const NetAddress na = AddressNormalized(a);
    const NetAddress nb = AddressNormalized(b);
    if (na.family != nb.family)
        return false;
    switch (na.family) {
        case NET_ADDRESS_FAMILY_EMPTY:
            return true;
        case NET_ADDRESS_FAMILY_IPV4:
            return na.ipv4 == nb.ipv4 && (na.port == nb.port || !na.port || !nb.port);
        case NET_ADDRESS_FAMILY_IPV6:
            return AddressV6Equal(na, nb);
        default:
            return !MemCompare(&na, &nb, sizeof(NetAddress));
    }
}

NetAddress AddressSubnet(const NetAddress& address) {
    const NetAddress normal = AddressNormalized(address);
    NetAddress subnet;
    switch (normal.family) {
        case NET_ADDRESS_FAMILY_IPV4:
            AddressSetIPv4(&subnet, ntohl(normal.ipv4) & 0xFFFFFF00, 0);
            break;
        case NET_ADDRESS_FAMILY_IPV6:
            subnet = AddressV6Subnet(normal);
            break;
        default:
            LogMsg(LOG_SEVERITY_ERROR, "Unrecognized IP address version");
            break;
    }
    return subnet;
}

NetAddress AddressAdd(const NetAddress& address, uint32_t n) {
    NetAddress result = address;
    if (AddressIsIPv4(address))
        result.ipv4 = htonl(ntohl(address.ipv4) + n);
    else if (AddressIsIPv6(address))
        AddressV6AddToLow(&result, n);
    return result;
}

NetAddress AddressSub(const NetAddress& address, uint32_t n) {
    NetAddress result = address;
    if (AddressIsIPv4(address))
        result.ipv4 = htonl(ntohl(address.ipv4) - n);
    else if (AddressIsIPv6(address))
        AddressV6SubtractFromLow(&result, n);
    return result;
}

uint32_t AddressHash(const NetAddress& address) {
    const NetAddress normal = AddressNormalized(address);
    switch (normal.family) {
        case NET_ADDRESS_FAMILY_IPV4:
            return normal.ipv4;
        case NET_ADDRESS_FAMILY_IPV6:
            return AddressV6Hash(normal);
        default:
            return 0;
    }
}

void AddressGetLoopbackList(uint16_t port, TFArray<NetAddress>* list) {
    NetAddress loopback;
    AddressSetIPv4(&loopback, INADDR_LOOPBACK, port);
    list->SetCount(0);
    list->Add(loopback);
}

unsigned AddressGetLocal(unsigned count, NetAddress* destAddresses) {
    ASSERT(count);
    ASSERT(destAddresses);
    if (!count || !destAddresses)
        return 0;
    TFArray<NetAddress> list(MEM_ARENA_TEMP);
    AddressGetLocalList(&list);
    const unsigned written = list.Count() < count ? list.Count() : count;
    for (unsigned i = 0; i < written; ++i)
        destAddresses[i] = list[i];
    return written;
}

void AddressGetAll(TFArray<NetAddress>* addrs) {
    ASSERT(addrs);
    if (addrs)
        AddressGetLocalList(addrs);
}

uint32_t AddressGetClass(const NetAddress& address) {
    switch (address.family) {
        case NET_ADDRESS_FAMILY_IPV4:
            return AddressTypeIPv4(ntohl(address.ipv4));
        case NET_ADDRESS_FAMILY_IPV6:
            return AddressTypeIPv6(address, ADDRESS_CLASS_V6_UNIQUE_LOCAL);
        default:
            return ADDRESS_TYPE_PUBLIC;
    }
}

int AddressCompareByClass(const NetAddress& a, const NetAddress& b) {
    const uint32_t classA = AddressGetClass(a);
    const uint32_t classB = AddressGetClass(b);
    if (classA != classB)
        return static_cast<int>(classA) - static_cast<int>(classB);
    return MemCompare(&a, &b, sizeof(NetAddress));
}
