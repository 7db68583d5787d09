#pragma once
// The preference blob: the compact binary form in which the preferences of
// one location travel to the servers and into Local.dat, and the pack-file
// types and chunk tables that wrap it.
//
// A blob is a u16 version followed by sections {byte tag, u16 bytes, data};
// all numbers are little-endian without padding. Blobs come from the
// servers and from disk and are read as untrusted data.

#include "Core/Collections/Array.h"
#include "Game/Pref/PrefKeys.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include <cstdint>

// Current blob versions.
enum : uint32_t {
    PREF_VERSION_ACCOUNT   = 1,
    PREF_VERSION_CHARACTER = 1,
    PREF_VERSION_LOCAL     = 2,
};

// Pack-file types of the locations and the chunk that holds the blob.
inline constexpr uint32_t PREF_FILE_TYPE_ACCOUNT   = PackFourcc('a', 'c', 'c', 't');
inline constexpr uint32_t PREF_FILE_TYPE_CHARACTER = PackFourcc('c', 'h', 'a', 'r');
inline constexpr uint32_t PREF_FILE_TYPE_LOCAL     = PackFourcc('l', 'o', 'c', 'l');
inline constexpr uint32_t PREF_CHUNK_PREF          = PackFourcc('p', 'r', 'e', 'f');
inline constexpr uint32_t PREF_CHUNK_PLAYERS       = PackFourcc('p', 'l', 'r', 's');
inline constexpr uint32_t PREF_CHUNK_CHAT          = PackFourcc('c', 'h', 'a', 't');
inline constexpr uint32_t PREF_CHUNK_PREF_VERSION  = 0;

// The record of chunk 'pref': one byte-array field "data" holding the blob.
struct PrefChunk {
    NPackFile::TPackArray<uint8_t> data;
};
extern const NPackFile::PackTypeDef s_prefChunkDef[];

// The current blob version of a location.
uint32_t PrefBlobGetVersion(uint32_t location);
// The pack-file type of a location.
uint32_t PrefBlobGetFileType(uint32_t location);
// The chunk table a location's pack file is given when it is read and
// written (its entry count in *count).
const PackFilter* PrefBlobGetChunkTable(uint32_t location, unsigned* count);
// The stored form of a location's pack file, its chunks converted by the
// location's chunk table; false (and *bytes untouched) when a chunk does
// not convert.
bool PrefBlobPackToBytes(uint32_t location, IPackFile* packFile, TFArray<uint8_t>* bytes);
// A location's pack file from its stored form, its chunks brought to the
// versions of the location's chunk table; null when the bytes are no pack
// file.
IPackFile* PrefBlobPackFromBytes(uint32_t location, const uint8_t* bytes, uint32_t byteCount);

// Reads a blob of `location` into the store. Entries of other locations
// and unknown keys are ignored. On failure (false) the entries read so far
// stay applied, everything else keeps its value, and one line is logged.
bool PrefBlobRead(uint32_t location, const void* data, unsigned bytes);
// Appends the blob of `location` (the store's current preferences).
void PrefBlobWrite(uint32_t location, TFArray<uint8_t>* out);
