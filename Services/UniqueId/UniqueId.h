#pragma once
// 64-bit ids unique on one machine within a second and unlikely to collide
// between machines: the UTC second in the high word, a counter mixed with a
// seed from the machine's first network address in the low word.

#include <cstdint>

struct CUniqueIdGenerator {
    volatile uint32_t counter = 0;  // changed atomically
    uint32_t seed = 0;
};

// Resets the counter and takes the seed from the machine's first address:
// an IPv4 address's bytes in network order read as a little-endian word,
// else a hash of the whole address record; 0 when there is no address.
void UniqueIdInit(CUniqueIdGenerator* generator);

// High 32 bits: program seconds (since 2001-01-01 00:00:00 UTC); low 32
// bits: the incremented counter XOR the seed. Safe from several threads.
uint64_t UniqueIdNext(CUniqueIdGenerator* generator);
