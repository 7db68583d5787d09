#pragma once
// Self-patch of the executable, in two hops ordered by the patch lock: the
// old client writes the new executable beside itself as "<name>.tmp" (or
// "<name>.000" to "<name>.999") with its signature in "<copy>.sig" and
// starts it; the copy writes itself over the real executable and starts
// that; the real executable removes the copies. Every executable started
// here must carry a signature that the configured key accepts.
//
// The executable has no extension: a copy's name is the real name followed
// by ".tmp" or by "." and three digits, and the real executable is the one
// whose name ends in neither.

#include "Core/Collections/Array.h"

#include <cstdint>

// Creation modes of the files written here (the user's umask applies).
enum : unsigned {
    PATCH_MODE_EXECUTABLE = 0755,
    PATCH_MODE_DATA = 0644,
};

enum : unsigned {
    PATCH_COPY_ATTEMPTS = 1000,     // numbered copies ".000" to ".999"
    PATCH_MOVE_ASIDE_NAMES = 100,   // ".000" to ".099" for a file moved aside
    PATCH_REPLACE_WAIT_MS = 2000,   // for the old executable to become free
};

// Takes the patch lock (a lock file in the user's runtime folder), waiting
// while another process holds it. An owner that ends releases it. Failing
// to create it logs "CreateMutex() failed with error %u" and asserts.
void PatchMutexAcquire();
// Releases the lock when this process holds it.
void PatchMutexRelease();

// The executable patcher's replacement routine: verifies the signature of
// the bytes, writes them beside the running executable and starts the copy
// with the same arguments. False (logged) when the signature is refused;
// nothing is written or started then. The lock stays held until this
// process ends.
bool PatchWriteAndRun(const void* data, uint32_t size, const uint8_t* signature);
// The same for the executable at exePath (PatchWriteAndRun passes the running
// one's path).
bool PatchWriteAndRunAt(const char16_t* exePath, const void* data, uint32_t size,
                        const uint8_t* signature);
// The start-up's first step; false when another copy was started and this
// process must end.
bool PatchComplete();
// Starts the executable with this process's arguments (the process command
// line after its program name, split as it was built), after checking its
// signature.
bool PatchRelaunch(const char16_t* exePath);

// The steps of the hops, for any executable path.
// Whether the file name of path is that of a temporary copy.
bool PatchIsCopyName(const char16_t* path);
// path without the suffix of a temporary copy.
void PatchGetRealPath(char16_t* dest, const char16_t* path, unsigned dstChars);
// The real path of path followed by "." and the three digits of number;
// false when it does not fit.
bool PatchGetNumberedPath(char16_t* dest, const char16_t* path, unsigned number,
                          unsigned dstChars);
// Writes the bytes as the first writable copy name of exePath and the
// signature beside it; copyPath (ENV_MAX_PATH characters, may be exePath)
// receives the copy's path. Asserts "Unable to write patch file '...'" when no name can
// be written.
bool PatchWriteCopy(const char16_t* exePath, const void* data, uint32_t size,
                    const uint8_t* signature, char16_t* copyPath);
// The copy's hop: writes its own bytes and signature over the real
// executable and its signature and starts it.
bool PatchReplaceReal(const char16_t* copyPath);
// The real executable's clean-up: an empty ".tmp" copy is left, its
// signature and the numbered copies with theirs are removed up to the first
// that cannot be.
void PatchRemoveCopies(const char16_t* realPath);

// A descriptor (close on exec) or -1 with errno set. For writing the file
// is created with createMode when missing; for reading it must exist. A
// first failure moves an existing file at path aside to the first free of
// the numbered names; while the file stays busy (a running program) and
// waitMs is left, the open is tried again every 50 ms.
int PatchOpenFile(const char16_t* path, bool forWriting, uint32_t waitMs, unsigned createMode);
// Writes the bytes as the whole file; false (logged) on failure.
bool PatchWriteFile(const char16_t* path, const void* data, uint32_t size, uint32_t waitMs,
                    unsigned createMode);
// Reads the whole file into bytes; true only when every byte was read.
bool PatchReadFile(const char16_t* path, TFArray<uint8_t>* bytes);
