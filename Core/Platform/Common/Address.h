#pragma once
// Network addresses. NetAddress is the program's one value type for an IPv4
// or IPv6 endpoint (address and port), a 28-byte record laid out as an IPv6
// socket address. Its family numbers are the program's own (2 IPv4, 23
// IPv6): the socket layer converts a record to the system's socket address
// at the system call and never hands the record itself to the system.
//
// An IPv6 address of the form ::ffff:a.b.c.d is IPv4-mapped; the operations
// of the first half treat it as the IPv4 address a.b.c.d. The AddressV6
// functions serve the IPv6 half and assert "IsSockAddrV6(addr)" when given
// anything else.

#include "Core/Collections/Array.h"

#include <cstdint>

enum : uint16_t {
    NET_ADDRESS_FAMILY_EMPTY = 0,
    NET_ADDRESS_FAMILY_IPV4  = 2,
    NET_ADDRESS_FAMILY_IPV6  = 23,
};

struct NetAddress {
    uint16_t family = NET_ADDRESS_FAMILY_EMPTY;
    uint16_t port = 0;          // network byte order
    union {
        uint32_t ipv4 = 0;      // IPv4: the address, network byte order
        uint32_t flowInfo;      // IPv6
    };
    uint8_t ipv6[16] = {};      // IPv6: the address; zero for IPv4
    uint32_t scopeId = 0;       // IPv6; zero for IPv4
};
static_assert(sizeof(NetAddress) == 28, "NetAddress is the 28-byte record");

// Answers of AddressGetType.
enum : uint32_t {
    ADDRESS_TYPE_PUBLIC     = 0,
    ADDRESS_TYPE_PRIVATE_10 = 1,  // 10.0.0.0/8
    ADDRESS_TYPE_PRIVATE_172 = 2, // 172.16.0.0/12
    ADDRESS_TYPE_PRIVATE_192 = 3, // 192.168.0.0/16, IPv6 fc00::/7
    ADDRESS_TYPE_LOOPBACK   = 4,  // 127.0.0.0 to 127.0.0.255, ::1
    ADDRESS_TYPE_LINK_LOCAL = 5,  // 169.254.0.0/16, IPv6 fe80::/9
};

// Text formats: the address alone, or the address with ":" and the port.
enum : unsigned {
    ADDRESS_FORMAT_ADDRESS  = 0,
    ADDRESS_FORMAT_WITH_PORT = 1,
    ADDRESS_FORMATS         = 2,
};

// Longest IPv6 text, "[address%scope]:port", without the terminator.
enum : unsigned { ADDRESS_V6_TEXT_CHARS = 54 };

// The address becomes IPv4 with a host-order address and port; every other
// byte is zero.
void AddressSetIPv4(NetAddress* address, uint32_t ipv4, uint16_t port);

bool AddressIsEmpty(const NetAddress& address);
bool AddressIsIPv4(const NetAddress& address);
bool AddressIsIPv6(const NetAddress& address);
bool AddressIsMappedIPv4(const NetAddress& address);

// Host-order port; 0 for an empty address or one of another family.
uint16_t AddressGetPort(const NetAddress& address);
// IPv4 and IPv6 keep the port; an empty address becomes the unspecified
// IPv6 address with that port; any other family logs an error.
void AddressSetPort(NetAddress* address, uint16_t port);

// Host-order IPv4 address, also of a mapped address; 0 (logged) for any
// other IPv6 address and for an empty one.
uint32_t AddressGetIPv4(const NetAddress& address);

// One of ADDRESS_TYPE_*; a mapped address is typed as IPv4.
uint32_t AddressGetType(const NetAddress& address);

// Writes the address as text (format ADDRESS_FORMAT_*) and answers the
// characters written. IPv4 is dotted decimal, with ":port" in format 1 when
// it fits; IPv6 is bracketed. An empty address gives "0.0.0.0".
unsigned AddressToString(const NetAddress& address, char16_t* buffer, unsigned chars,
                         unsigned format);
unsigned AddressToString(const NetAddress& address, char* buffer, unsigned chars, unsigned format);

// Parses "a.b.c.d[:port]" (numbers in C notation, trailing parts 0) or
// "[IPv6][:port]"; the port defaults to defaultPort. On failure the address
// is made empty.
bool AddressFromString(NetAddress* address, const char16_t* text, uint16_t defaultPort);
bool AddressFromString(NetAddress* address, const char* text, uint16_t defaultPort);
// The port after an address: ":" and a number in C notation, else
// defaultPort; false for a port above 65,535.
bool AddressReadPort(const char16_t* text, uint16_t defaultPort, uint16_t* port);

// A mapped address becomes the IPv4 address with the same port; every other
// address is copied.
void AddressNormalize(NetAddress* dest, const NetAddress& address);

// -1, 0 or 1 on normalised addresses: by family number, then IPv4 by the
// host-order address and IPv6 by its bytes (ports ignored), other families
// by their 28 bytes.
int AddressCompare(const NetAddress& a, const NetAddress& b);
bool AddressLess(const NetAddress& a, const NetAddress& b);
bool AddressGreater(const NetAddress& a, const NetAddress& b);
// Same family and address; IPv6 ports must also agree unless one is 0.
bool AddressEqual(const NetAddress& a, const NetAddress& b);
// Same normalised family and address, with equal ports or a port of 0 on
// either side; two empty addresses match.
bool AddressMatch(const NetAddress& a, const NetAddress& b);

// The IPv4 subnet (last byte cleared, port 0), or the IPv6 /64 prefix; an
// empty address (logged) for any other family.
NetAddress AddressSubnet(const NetAddress& address);
// IPv4: the address plus or minus n as a 32-bit number; IPv6: the same on
// its last 16 bits. The port is kept.
NetAddress AddressAdd(const NetAddress& address, uint32_t n);
NetAddress AddressSub(const NetAddress& address, uint32_t n);
// Hash of the normalised address (the IPv4 word itself).
uint32_t AddressHash(const NetAddress& address);

// The list becomes the single address 127.0.0.1 with that port.
void AddressGetLoopbackList(uint16_t port, TFArray<NetAddress>* list);
// Copies at most count of the machine's addresses (AddressGetLocalList) and
// answers how many.
unsigned AddressGetLocal(unsigned count, NetAddress* destAddresses);
// The machine's addresses (AddressGetLocalList).
void AddressGetAll(TFArray<NetAddress>* addrs);

// ---------------------------------------------------------------------------
// The IPv6 half.

bool IsSockAddrV6(const NetAddress& addr);
inline bool IsSockAddrV6(const NetAddress* addr) {
    return IsSockAddrV6(*addr);
}

// "[address]" (format 0) or "[address]:port" (format 1, when the port is
// not 0), cut to chars; answers the characters written. An address that
// cannot be written gives "InvalidAddr v6".
unsigned AddressV6ToText(const NetAddress& addr, unsigned chars, char16_t* dest, unsigned format);
// Parses the address text from text up to end (brackets optional, an
// optional "%scope"); when ":" follows end, the number after it (C
// notation) is the port, else defaultPort. Nonzero on success.
int AddressV6FromText(NetAddress* addr, const char16_t* text, const char16_t* end,
                      uint16_t defaultPort);

bool AddressV6IsV4Mapped(const NetAddress& addr);
// The last four address bytes as a host-order IPv4 address.
uint32_t AddressV6GetV4(const NetAddress& addr);
// Family IPv6, port, flow information and scope 0, the 16 bytes given.
void AddressV6FromBytes(NetAddress* addr, const uint8_t* bytes);

// Byte comparison of the addresses (negative, 0, positive); ports ignored.
int AddressV6Compare(const NetAddress& a1, const NetAddress& a2);
// Equal bytes, and equal ports or a port of 0 on either side.
bool AddressV6Equal(const NetAddress& a1, const NetAddress& a2);
bool AddressV6Less(const NetAddress& a1, const NetAddress& a2);
bool AddressV6Greater(const NetAddress& a1, const NetAddress& a2);

// Add to or subtract from the last 16 bits, wrapping within them.
void AddressV6AddToLow(NetAddress* addr, uint32_t n);
void AddressV6SubtractFromLow(NetAddress* addr, uint32_t n);

uint16_t AddressV6GetPort(const NetAddress& addr);
// Setting the port of an empty record also makes it IPv6.
void AddressV6SetPort(NetAddress* addr, uint16_t port);

// The /64 prefix, port 0.
NetAddress AddressV6Subnet(const NetAddress& addr);
uint32_t AddressV6Hash(const NetAddress& addr);

// Order class of an address: public first, link-local last (the values of
// ADDRESS_TYPE_* for IPv4; IPv6 fc00::/7 is class 1). Other families: 0.
uint32_t AddressGetClass(const NetAddress& address);
// The class difference, or for equal classes the byte order of the records.
int AddressCompareByClass(const NetAddress& a, const NetAddress& b);

// The machine's addresses: its host name resolved for IPv4 and for IPv6,
// sorted by class; 127.0.0.1 alone when the name resolves to nothing.
void AddressGetLocalList(TFArray<NetAddress>* list);
