#pragma once
// Terrain, terrain image, zone, shore and shadow chunks written at an older
// version, for the tests of the chunk filter's steps:
//
//   oldterrain <chunk> <version>      trn 10..14, trni 0..3, zon2 11..21, shor 2..3, shad 0..1
//
// The chunk is built as usual at its newest version and then taken down,
// one version at a time, into the older layouts of Engine/Map/Format: by
// field name, and where a version changed what a field means, back to that
// meaning (heights in 32 x 32 tiles before "trn" 12, one tiling byte before
// "trn" 11, the paged image's version 2 records before "trni" 3).

#include "Apps/MapPack/MapPackOldChunk.h"

#include <cstdint>
#include <string>
#include <vector>

class CMpkWords;
class IPackFile;
struct SMapPackDesc;

struct SMapPackOldTerrain {
    std::vector<SMapPackOldChunk> chunks;
};

bool MapPackOldTerrainKnows(const std::string& keyword);
bool MapPackOldTerrainParse(CMpkWords& words, SMapPackDesc* desc, std::string* reason);
// Rewrites the named chunks of the map file at their versions; false when
// one cannot be (a chunk the description does not write is left out).
bool MapPackOldTerrainWrite(const SMapPackDesc& desc, IPackFile* file);
