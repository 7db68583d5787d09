#pragma once
// The asset service: the one door through which game code reads, writes and
// deletes its data files, forwarding to a back end installed at start-up.
// A path that names an archive file id is a numbered file; any other path is
// a disk file.

#include "Services/SerialLoader/SerialLoader.h"

#include <cstdint>

using FAssetGetInfo = bool (*)(const char16_t* path, uint32_t* size);
using FAssetLoad = void (*)(const char16_t* path, uint32_t size, void* buffer,
                            ILoadNotify* notify, ILoadHandle** handle);
using FAssetWrite = bool (*)(const char16_t* path, uint32_t size, const void* data);
using FAssetDelete = bool (*)(const char16_t* path);

// Installs the back end once (each slot already set is an assertion).
void AssetSetBackend(FAssetGetInfo getInfo, FAssetLoad load, FAssetWrite write,
                     FAssetDelete remove);
// Empties the back-end table, for tests: the program never replaces it.
void AssetClearBackend();
// Whether load is the installed load function.
bool AssetBackendIs(FAssetLoad load);
bool AssetGetInfo(const char16_t* path, uint32_t* size);
// Loads exactly size bytes into buffer; handle (may be null) receives a
// reference to the load record.
void AssetLoad(const char16_t* path, uint32_t size, void* buffer, ILoadNotify* notify,
               ILoadHandle** handle);
// Without a write (delete) function nothing happens and the answer is false.
bool AssetWrite(const char16_t* path, uint32_t size, const void* data);
bool AssetDelete(const char16_t* path);

// Starts the CPU worker and installs the PC back end (archives, local
// cache, content delivery service); nothing more once it is installed.
void AssetPcInitialize();
