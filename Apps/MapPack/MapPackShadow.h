#pragma once
// The baked shadow map of a map description:
//
//   shadow <tiles x> <tiles y> [<shadow file>]
//   shadowtile <x> <y> constant <value>
//   shadowtile <x> <y> quantized|delta <min> <max>
//
// The shadow map covers the map rectangle with tiles x x tiles y tiles of
// 64 x 64 samples, seen straight down (z down) over depths 0 to 1,000;
// tiles not named are constant at 1 (nothing casts). A quantised or delta
// tile is a ramp from min at its west edge to max at its east edge. With a
// shadow file the map names it in chunk "shex" and the file (type "mpsd",
// written beside the map under that name) holds chunk "shad"; without one
// the map holds chunk "shad" itself.

#include "Engine/Map/Shadow/ShadowFormat.h"

#include <string>
#include <vector>

class CMpkWords;
class IPackFile;
struct SMapPackDesc;
struct SMapPackFile;

struct SMapPackShadow {
    bool present = false;
    uint32_t tiles[2] = {};
    std::string fileName;  // empty: chunk "shad" in the map
    std::vector<ShadowTileData> tileData;  // row-major
};

bool MapPackShadowKnows(const std::string& keyword);
bool MapPackShadowParse(const std::string& keyword, CMpkWords& words, SMapPackDesc* desc, std::string* reason);
// The chunk of the map file: "shad", or "shex" naming the shadow file;
// nothing without a shadow map.
bool MapPackShadowWrite(const SMapPackDesc& desc, IPackFile* file);
// The shadow file, when the description names one.
bool MapPackShadowFiles(const SMapPackDesc& desc, std::vector<SMapPackFile>* files, std::string* error);
// The chunk's records for a description (also for tests).
ShadowChunkData MapPackShadowChunk(const SMapPackDesc& desc);
