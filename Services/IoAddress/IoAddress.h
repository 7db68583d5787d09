#pragma once
// Network addresses for the network code: text forms, ports, and host-name
// lookups that complete through a plain procedure and can be cancelled by
// that procedure.

#include "Core/Platform/Common/Address.h"

#include <cstdint>

// Writes the address as text, format ADDRESS_FORMAT_ADDRESS or
// ADDRESS_FORMAT_WITH_PORT, cut to chars characters and terminated. Another
// format is an assertion and writes an empty text.
void IoAddressToString(const NetAddress& address, unsigned format, char16_t* text, unsigned chars);

// Parses "[IPv6]:port" (at most 54 characters inside the brackets) or a
// dotted IPv4 address with an optional ":port"; a missing port is
// defaultPort and a port above 65,535 fails. On failure the address is
// cleared.
bool IoAddressParse(NetAddress* address, const char16_t* text, uint16_t defaultPort);

// Host-order port; 0 for an address that is neither IPv4 nor IPv6.
uint16_t IoAddressGetPort(const NetAddress& address);
// An empty address becomes the unspecified IPv6 address with that port;
// other unknown contents are logged and kept.
void IoAddressSetPort(NetAddress* address, uint16_t port);

// Completion of a lookup, on a Compute pool thread (or on the starting
// thread for a literal address): the addresses, each with the port, are
// valid during the call only; a count of 0 means the name resolved to
// nothing or the lookup was cancelled.
using FIoAddressLookupProc = void (*)(void* userValue, const char16_t* host, unsigned count,
                                      const NetAddress* addresses);

// Starts resolving host (":port" after it replaces defaultPort); *lookupId
// receives the lookup's id, 0 for a literal address, which completes before
// the call returns. Every lookup completes exactly once.
void IoAddressLookupStart(uint32_t* lookupId, FIoAddressLookupProc proc, const char16_t* host,
                          uint16_t defaultPort, void* userValue);
// Cancels the pending lookups of proc: the one with lookupId, or all of
// them for 0. A cancelled lookup completes with no addresses; a lookup that
// already completed is not touched.
void IoAddressLookupCancel(FIoAddressLookupProc proc, uint32_t lookupId);
