#pragma once
// Map pack files: their file-type codes, the chunk kinds each map type
// carries with the versions they have had, and the record every conversion
// step receives.

#include "Services/Packfile/PackFile.h"

#include <cstdint>

// File-type codes (four characters in file order): a stem and the map type's
// letter.
constexpr uint32_t MapFileTypeCode(const char (&stem)[4], char letter) {
    return PackFourcc(stem[0], stem[1], stem[2], letter);
}

// 'r' 0, 'c' 1, 's' 2, anything else 3 (no map type).
uint32_t MapTypeFromFileType(uint32_t code);
// "ngm" 1, "map" 0, anything else 2.
int32_t ProjectFromMapFileType(uint32_t code);
// "ngb" 1, "blk" 0, anything else 2.
int32_t ProjectFromBlockFileType(uint32_t code);
// The code of a block file; asserts a map type below 3 and a project of 0 or
// 1 (and answers 0 for others).
uint32_t BlockFileType(uint32_t mapType, int32_t project);
// The code of a map file.
uint32_t MapFileType(uint32_t mapType, int32_t project);

// What every conversion step receives first.
struct MapFilterContext {
    uint32_t mapType;
    IPackFile* packFile;
    const char16_t* mapName;
};

// The chunk rows of a map type (the full, client or server table); null and
// 0 rows for another type.
const PackFilter* MapDataGetChunkTable(uint32_t mapType, unsigned* count);
// The row of a chunk kind in a map type's table, null when it has none.
const PackFilter* MapDataFindChunk(uint32_t mapType, uint32_t fourcc);
// The newest version of a chunk kind (versionCount - 1 of its row in the full
// table); asserts a known kind and answers 0 for others.
uint32_t MapDataChunkVersion(uint32_t fourcc);

// Brings the chunks of a map pack file to their current versions before any
// module reads them. Chunks newer than this program or older than their
// first readable layout are dropped (an Error line each); a module finds them
// missing.
void MapApplyChunkFilters(IPackFile* packFile, uint32_t mapType, const char16_t* mapName);
// The same with the collision chunk's row alone, for a collision file.
void CollideApplyHavokFilter(IPackFile* packFile);
