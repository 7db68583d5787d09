#pragma once
// Host names resolved without blocking the caller: the thread
// "AddressLookup" resolves them one after another, and each answer reaches
// the requester's sink on a Compute pool thread. Literal addresses are
// answered at once on the caller's thread.

#include "Core/Platform/Common/Address.h"

#include <cstdint>

// Lookup errors kept by the service (the system's codes).
enum : uint32_t {
    ADDRESS_LOOKUP_ERROR_SHUTDOWN  = 1115,   // shut-down in progress
    ADDRESS_LOOKUP_ERROR_CANCELLED = 1223,
    ADDRESS_LOOKUP_ERROR_NOT_FOUND = 11001,  // the name resolves to nothing
};

class IAddressNotify {
public:
    // The addresses are valid only during the call; a count of 0 means the
    // lookup failed or was cancelled. A name's IPv4 addresses come when it
    // has any, else its IPv6 ones, in the system's order and each as often
    // as the system lists it.
    virtual void OnAddressLookup(const char16_t* host, unsigned count,
                                 const NetAddress* addresses) = 0;
    virtual ~IAddressNotify() = default;
};

// Starts the platform when needed. A literal address (AddressFromString
// with defaultPort) is answered at once and no id is given (*lookupId 0).
// Otherwise ":port" after the last ":" replaces defaultPort unless it is 0,
// the rest (at most 127 characters) is resolved, *lookupId receives the
// lookup's id (never 0) and the sink is called once later. Answers 0, or
// the error with which the lookup was completed at once.
uint32_t AddressLookup(uint32_t* lookupId, const char16_t* host, uint16_t defaultPort,
                       IAddressNotify* notify);

// Every lookup with this id completes with no addresses, once, and is not
// answered later.
void AddressLookupCancel(uint32_t lookupId);

// Platform shut-down step: stops the lookup thread; lookups still pending
// complete with no addresses.
void AddressLookupShutdown();
