// Conversion between NetAddress records and the system's socket addresses.

#include "Core/Platform/Posix/PosixAddress.h"

#include "Core/Platform/Common/Mem.h"

#include <netinet/in.h>

// The families are translated case by case because the numbers differ: a record's 23 has to come
// out as AF_INET6, whose value the system headers set.
int AddressGetSystemFamily(const NetAddress& address) {
    switch (address.family) {
        case NET_ADDRESS_FAMILY_IPV4:
            return AF_INET;
        case NET_ADDRESS_FAMILY_IPV6:
            return AF_INET6;
        default:
            return AF_UNSPEC;
    }
}

socklen_t AddressToSockAddr(const NetAddress& address, sockaddr_storage* dest) {
    // The whole storage is cleared first, so bytes not assigned below, such as sin_zero, are 0 and
    // not leftovers of the caller's.
    MemZero(dest, sizeof(*dest));
    switch (address.family) {
        case NET_ADDRESS_FAMILY_IPV4: {
            auto* v4 = reinterpret_cast<sockaddr_in*>(dest);
            v4->sin_family = AF_INET;
            // Copied without a byte swap, because the record holds port and IPv4 address in
            // network order too. An htons here would turn port 80 (0x0050) into 20480 (0x5000) on
            // a little-endian machine.
            v4->sin_port = address.port;
            v4->sin_addr.s_addr = address.ipv4;
            return sizeof(sockaddr_in);
        }
        case NET_ADDRESS_FAMILY_IPV6: {
            auto* v6 = reinterpret_cast<sockaddr_in6*>(dest);
            v6->sin6_family = AF_INET6;
            v6->sin6_port = address.port;
            v6->sin6_flowinfo = address.flowInfo;
            MemCopy(&v6->sin6_addr, address.ipv6, sizeof(address.ipv6));
            v6->sin6_scope_id = address.scopeId;
            return sizeof(sockaddr_in6);
        }
        default:
            return 0;
    }
}

bool AddressFromSockAddr(const sockaddr* source, socklen_t bytes, NetAddress* dest) {
    *dest = NetAddress();
    // The size has to cover the whole structure before its fields are read; one byte less gives
    // false, with dest already emptied.
    if (source->sa_family == AF_INET && bytes >= sizeof(sockaddr_in)) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(source);
        dest->family = NET_ADDRESS_FAMILY_IPV4;
        dest->port = v4->sin_port;
        dest->ipv4 = v4->sin_addr.s_addr;
        return true;
    }
    if (source->sa_family == AF_INET6 && bytes >= sizeof(sockaddr_in6)) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(source);
        // This sets the family along with the 16 address bytes, so only port, flow info and scope
        // are left to assign.
        AddressV6FromBytes(dest, v6->sin6_addr.s6_addr);
        dest->port = v6->sin6_port;
        dest->flowInfo = v6->sin6_flowinfo;
        dest->scopeId = v6->sin6_scope_id;
        return true;
    }
    return false;
}
