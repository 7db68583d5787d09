#pragma once
// The process's source of random bytes for keys, client randoms, IVs,
// private values and salts: fresh bytes of the kernel's generator, stirred
// with a 20-byte pool kept for the whole run. Any thread; callers never
// receive the same bytes.

#include <cstdint>

// XORs bytes random bytes into buffer; 0 bytes do nothing.
void RandomFill(unsigned bytes, void* buffer);
// The same for a 4-byte buffer.
void RandomFill4(void* buffer);
