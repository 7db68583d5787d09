// The machine's own addresses: the host name resolved for IPv4 and IPv6.

#include "Core/Platform/Posix/PosixAddress.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Mem.h"

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>

namespace {

// A computer name of more characters does not fit and counts as unknown.
constexpr unsigned ADDRESS_COMPUTER_NAME_CHARS = 16;

// Appends what hostName resolves to in one family, ports 0.
void AddressLocalResolve(const char* hostName, int family, TFArray<NetAddress>* found) {
    addrinfo hints = {};
    hints.ai_flags = AI_PASSIVE;
    hints.ai_family = family;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* result = nullptr;
    if (getaddrinfo(hostName, nullptr, &hints, &result))
        return;
    for (const addrinfo* entry = result; entry; entry = entry->ai_next) {
        NetAddress address;
        if (family == AF_INET) {
            const auto* v4addr = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
            ASSERT(v4addr->sin_family == AF_INET);
            if (v4addr->sin_family != AF_INET)
                continue;
            AddressSetIPv4(&address, ntohl(v4addr->sin_addr.s_addr), 0);
        } else {
            const auto* v6addr = reinterpret_cast<const sockaddr_in6*>(entry->ai_addr);
            ASSERT(v6addr->sin6_family == AF_INET6);
            if (v6addr->sin6_family != AF_INET6 ||
                !AddressFromSockAddr(entry->ai_addr, entry->ai_addrlen, &address))
                continue;
        }
        found->Add(address);
    }
    freeaddrinfo(result);
}

}  // namespace

void AddressGetLocalListOf(const char* hostName, TFArray<NetAddress>* list) {
    TFArray<NetAddress> found(MEM_ARENA_TEMP);
    AddressLocalResolve(hostName, AF_INET, &found);
    AddressLocalResolve(hostName, AF_INET6, &found);
    if (!found.Count()) {
        NetAddress loopback;
        AddressFromString(&loopback, "127.0.0.1", 0);
        list->Add(loopback);
        return;
    }
    std::sort(found.begin(), found.end(), [](const NetAddress& a, const NetAddress& b) {
        return AddressCompareByClass(a, b) < 0;
    });
    list->Add(found.Ptr(), found.Count());
}

void AddressGetLocalList(TFArray<NetAddress>* list) {
    char16_t wide[ADDRESS_COMPUTER_NAME_CHARS];
    EnvGetComputerName(ADDRESS_COMPUTER_NAME_CHARS, wide);
    char name[ADDRESS_COMPUTER_NAME_CHARS * 3];
    if (wide[0])
        StrUnicodeToUtf8(name, wide, sizeof(name));
    else
        StrCopy(name, "localhost", sizeof(name));
    AddressGetLocalListOf(name, list);
}
