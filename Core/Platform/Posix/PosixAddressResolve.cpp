// Host names resolved into address records by the system's resolver
// (getaddrinfo), or by the one a test puts in its place.

#include "Core/Platform/Posix/PosixAddress.h"

#include <atomic>
#include <netdb.h>
#include <netinet/in.h>

namespace {

void AddressResolveSystem(const char* host, int family, TFArray<NetAddress>* found) {
    addrinfo hints = {};
    hints.ai_family = family;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* entries = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &entries))
        return;
    for (const addrinfo* entry = entries; entry; entry = entry->ai_next) {
        NetAddress address;
        if (AddressFromSockAddr(entry->ai_addr, entry->ai_addrlen, &address))
            found->Add(address);
    }
    freeaddrinfo(entries);
}

std::atomic<FAddressResolver> s_addressResolver{AddressResolveSystem};

}  // namespace

void AddressResolve(const char* host, int family, TFArray<NetAddress>* found) {
    s_addressResolver.load()(host, family, found);
}

void AddressSetResolver(FAddressResolver resolver) {
    s_addressResolver.store(resolver ? resolver : AddressResolveSystem);
}
