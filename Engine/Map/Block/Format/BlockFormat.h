#pragma once
// The stored record of the map's block list, chunk "bloc" version 0: the
// block grid's dimensions and one file name a block, row-major; and the
// names of block pack files made from a map's name (docs/map-data.md).

#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include <cstdint>

inline constexpr uint32_t MAP_BLOCK_FOURCC = PackFourcc('b', 'l', 'o', 'c');
inline constexpr uint32_t MAP_BLOCK_VERSION = 0;
// Characters of a stored block file name, terminator included.
inline constexpr unsigned BLOCK_FILE_NAME_CHARS = 260;

#pragma pack(push, 1)
struct PackMapBlockRecord {
    NPackFile::TPackPtr<char16_t> filename;
};
static_assert(sizeof(PackMapBlockRecord) == 4);

struct PackMapBlock {
    uint32_t blockDims[2];
    NPackFile::TPackArray<PackMapBlockRecord> blockRecordArray;
};
static_assert(sizeof(PackMapBlock) == 16);
#pragma pack(pop)

extern const NPackFile::PackTypeDef g_packMapBlockRecordDef[];
extern const NPackFile::PackTypeDef g_packMapBlockDef[];

// The block file of block (x, y) of the map named mapName (a path):
// mapFolder/mapStem/Blocks/mapStem_block_XXXX_YYYY.cvblock (joined as
// PathCombine joins). False (out empty) when it does not fit in chars characters.
bool BlockFileName(const char16_t* mapName, uint32_t x, uint32_t y, char16_t* out, unsigned chars);
