#pragma once
// Star files: a pack file of one "STAR" chunk (a scale, the stars and the
// texture name), with stars generated from a seed.

#include "Engine/Map/Environment/EnvStars.h"

#include <cstdint>
#include <span>
#include <vector>

class IPackFile;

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
