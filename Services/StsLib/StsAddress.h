#pragma once
// An Sts address: a socket address and the identity of the process behind
// it. Identity fields of 0 mean "not known".

#include "Core/Platform/Common/Address.h"

#include <cstdint>

struct StsAddress {
    NetAddress address;
    uint32_t productType;
    uint32_t appIndex;
    uint32_t deployment;
    uint32_t epoch;
};

// The address with zero identity fields.
StsAddress StsAddressFromNet(const NetAddress& address);
// Orders by address, then productType, appIndex, deployment, epoch; 0 when
// all five parts are equal.
int StsAddressCompare(const StsAddress& a, const StsAddress& b);
inline bool StsAddressEqual(const StsAddress& a, const StsAddress& b) {
    return StsAddressCompare(a, b) == 0;
}

enum : unsigned { STS_ADDRESS_TEXT_CHARS = 96 };
// "address[:port] productType appIndex deployment epoch" (the port only when
// not 0); the text's length, cut to fit chars.
unsigned StsAddressToText(const StsAddress& address, char* text, unsigned chars);
// Reads the text form (an optional fifth number may follow; *extra gets it,
// 0 without one). A port of 9 or none reads as 0. False unless all four
// numbers are present and the text ends after them or the fifth.
bool StsAddressFromText(const char* text, StsAddress* address, uint32_t* extra = nullptr);
