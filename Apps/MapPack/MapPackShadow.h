#pragma once
// The baked shadow map of a map description:
//
//   shadow <tiles x> <tiles y> [<shadow file>]
//   shadowtile <x> <y> constant <value>
//   shadowtile <x> <y> quantized|delta <min> <max>
//   shadowsun <x> <y> <z>
//   shadowcaster <x> <y> <z> <half x> <half y> <height>
//
// The shadow map covers the map rectangle with tiles x x tiles y tiles of
// 64 x 64 samples, seen straight down (z down) over depths 0 to 1,000;
// tiles not named are constant at 1 (nothing casts). A quantised or delta
// tile is a ramp from min at its west edge to max at its east edge. With a
// shadow file the map names it in chunk "shex" and the file (type "mpsd",
// written beside the map under that name) holds chunk "shad"; without one
// the map holds chunk "shad" itself.
//
// With shadowsun the map is baked instead: the shadow map looks along the
// sun's light (the direction the light travels, z down) over the whole map
// and holds, per sample, the depth of the first thing the light meets: the
// terrain, or one of the caster boxes (a box of half x by half y round x, y,
// standing on z and rising height above it, as a prop's bounds). Ground
// another thing stands in front of, seen from the sun, is in its shadow.

#include "Core/Basics/Math.h"
#include "Engine/Map/Shadow/ShadowFormat.h"

#include <string>
#include <vector>

class CMpkWords;
class IPackFile;
struct SMapPackDesc;
struct SMapPackFile;

struct SMapPackShadowCaster {
    Vec3 base;      // the middle of its foot
    float half[2];  // half its size in x and y
    float height;
};

struct SMapPackShadow {
    bool present = false;
    uint32_t tiles[2] = {};
    std::string fileName;  // empty: chunk "shad" in the map
    std::vector<ShadowTileData> tileData;  // row-major
    bool baked = false;                     // shadowsun given
    Vec3 sun = {};                          // normalised
    std::vector<SMapPackShadowCaster> casters;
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
