#pragma once
// NetAddress at the system boundary: the program's records (families 2 and
// 23) become the system's socket addresses (AF_INET, AF_INET6) only here.

#include "Core/Platform/Common/Address.h"

#include <sys/socket.h>

// The system family of an address: AF_INET, AF_INET6, or AF_UNSPEC for an
// empty address or one of another family.
int AddressGetSystemFamily(const NetAddress& address);

// The system socket address of an address; answers its size, 0 (and
// nothing written) for an address of no known family.
socklen_t AddressToSockAddr(const NetAddress& address, sockaddr_storage* dest);

// The record of a system socket address; false, and the address empty, for
// a family other than AF_INET and AF_INET6 or a size too small for it.
bool AddressFromSockAddr(const sockaddr* source, socklen_t bytes, NetAddress* dest);

// Appends the addresses that host resolves to in one family (AF_INET,
// AF_INET6, or AF_UNSPEC for both), in the resolver's order, ports 0. An
// address the resolver lists twice is appended twice; a name that resolves
// to nothing appends nothing.
void AddressResolve(const char* host, int family, TFArray<NetAddress>* found);

// The addresses that hostName resolves to for IPv4 and for IPv6, sorted by
// class; 127.0.0.1 alone when it resolves to nothing.
void AddressGetLocalListOf(const char* hostName, TFArray<NetAddress>* list);

// Test support: the resolver behind AddressResolve, getaddrinfo by default
// (null restores it).
using FAddressResolver = void (*)(const char* host, int family, TFArray<NetAddress>* found);
void AddressSetResolver(FAddressResolver resolver);
