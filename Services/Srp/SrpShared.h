#pragma once
// What both SRP clients share: the group they compute in (the 1024-bit prime
// of the TLS-SRP standard's first group, generator 2) and the hash of a user
// name and password.

#include "Services/BigInt/BigInt.h"
#include "Services/Crypt/Crypt.h"

#include <cstdint>

enum : unsigned {
    SRP_PRIME_BYTES = 128,
    SRP_GENERATOR   = 2,
};

// The prime's big-endian bytes.
const uint8_t* SrpGroupPrimeBytes();
const CBigInt& SrpGroupPrime();

// digest(user ":" password) into out (the digest's size); passwordBytes -1
// stands for the password's terminated length.
void SrpHashCredentials(ICryptDigest* digest, const char* user, const void* password,
                        int passwordBytes, uint8_t* out);

// S = base ^ (a + u * x) mod N, the last step of both variants; the exponent
// is wiped.
void SrpSharedSecret(CBigInt* secret, const CBigInt& base, const CBigInt& scramble,
                     const CBigInt& privateKey, const CBigInt& privateValue);
