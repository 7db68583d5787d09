#pragma once
// The process's source of random bytes for keys, client randoms, IVs,
// private values and salts: fresh bytes of the kernel's generator, stirred
// with a 20-byte pool kept for the whole run. Any thread; callers never
// receive the same bytes.

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

// XORs bytes random bytes into buffer; 0 bytes do nothing. A kernel
// generator that fails ends the process with a fatal error.
void CryptRandomFill(unsigned bytes, void* buffer);
// The same for a 4-byte buffer.
void CryptRandomFill4(void* buffer);

// The kernel's generator as the fill asks it (getrandom's contract: bytes
// written, or -1 with errno). Tests stand in a failing one; null restores
// the kernel's.
using FCryptKernelRandom = ssize_t (*)(void* buffer, size_t bytes);
void CryptRandomSetKernelSource(FCryptKernelRandom source);
