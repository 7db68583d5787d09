#pragma once
// The exponentiation behind CBigInt::PowMod for odd moduli, on raw 64-bit
// limbs, least significant first.

#include <cstdint>

enum : unsigned { BIGINT_MONT_MAX_LIMBS = 32 };  // moduli up to 2,048 bits

// Whether a modulus of modulusWords 32-bit words (its top word non-zero)
// goes through BigIntMontgomeryPow when it is odd.
bool BigIntMontgomeryFits(unsigned modulusWords);

// result = base ^ exponent mod modulus, all values of limbs limbs: the odd
// modulus (greater than 1), base below it and rSquared = 2^(128 limbs) mod
// modulus. The exponent is exponentWords 32-bit words.
void BigIntMontgomeryPow(uint64_t* result, const uint64_t* base, const uint64_t* rSquared,
                         const uint32_t* exponent, unsigned exponentWords,
                         const uint64_t* modulus, unsigned limbs);

// result = 2 ^ exponent mod modulus, as BigIntMontgomeryPow with the base 2
// but without a table or rSquared: every exponent bit below the top one
// squares and then doubles by a mask of the bit, the same steps for a zero
// bit as for a one.
void BigIntMontgomeryPowOfTwo(uint64_t* result, const uint32_t* exponent, unsigned exponentWords,
                              const uint64_t* modulus, unsigned limbs);

// result = a * b / 2^(64 limbs) mod modulus, one product of the
// exponentiations (the square when a and b are the same limbs), for a and b
// below the odd modulus.
void BigIntMontgomeryProduct(uint64_t* result, const uint64_t* a, const uint64_t* b,
                             const uint64_t* modulus, unsigned limbs);
