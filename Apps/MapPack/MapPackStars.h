#pragma once
// The sky's data: star files (a pack file of one "STAR" chunk: a scale, the
// stars and the texture name) with stars generated from a seed, and the
// generated art of a map's sky box and star dome ("envsky").

#include "Apps/MapPack/MapPack.h"
#include "Engine/Map/Environment/EnvStars.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CMpkWords;
class IPackFile;
struct PackMapEnvDataGlobal;

// The sky's art files from the statement's file id on: the day mode's
// north-east, south-west and top faces, the night mode's three, the star
// texture, the star file. The alternate modes show the same textures.
inline constexpr uint32_t MAP_PACK_SKY_FILES = 8;
inline constexpr uint32_t MAP_PACK_SKY_STARS = 600;
inline constexpr uint32_t MAP_PACK_SKY_STAR_SEED = 15;
// A star's quad is scale x 0.5 x 2,500 = 25 units each way of its centre:
// on the client's dome (half its view distance, 4,608 on map 15) about five
// pixels of the stages' view across.
inline constexpr float MAP_PACK_SKY_STAR_SCALE = 0.02f;

// envsky <first file id>
bool MapPackSkyParse(CMpkWords& words, SMapPackDesc* desc, std::string* reason);
// The global record's four modes and star file, when the map has a sky.
void MapPackSkyNames(const SMapPackDesc& desc, NPackFile::CRecordHeap* heap, PackMapEnvDataGlobal* global);
// The generated files: the day faces a gradient from a pale horizon to a
// deep blue overhead, the night faces dark blue, four soft star sprites.
bool MapPackSkyArtFiles(const SMapPackDesc& desc, std::vector<SMapPackFile>* files, std::string* error);

// The chunk into file; false when the records or the chunk cannot be
// written. texture is relative to the star file's folder.
bool MapPackStarsWrite(IPackFile* file, float scale, std::span<const NMap::IEnv::PackEnvStar> stars,
                       const char16_t* texture);
// count stars over the upper half of the sky, the same for the same seed:
// azimuths all round, elevations from the horizon up, each drawing one of
// the four quarters of the texture.
std::vector<NMap::IEnv::PackEnvStar> MapPackStarsGenerate(uint32_t count, uint32_t seed);
// The star file's bytes (file type "STAR").
bool MapPackStarsFile(float scale, std::span<const NMap::IEnv::PackEnvStar> stars, const char16_t* texture,
                      std::vector<uint8_t>* bytes);
