#pragma once
// The layouts of chunk "env" from version 29 (the oldest this client reads)
// to the current one, and the chunk's version table with its conversion
// steps (docs/map-chunks.md). Each older layout is the next one without the
// fields that a later step fills, or with the form that a step converts.

#include "Engine/Map/Environment/EnvFormat.h"

#include <array>
#include <cstdint>

inline constexpr uint32_t MF_ENV_FIRST_LAYOUT = 29;
inline constexpr uint32_t MF_ENV_VERSION_COUNT = ENV_VERSION + 1;

// The root definition of a version, null below version 29 and above the
// current one.
const NPackFile::PackTypeDef* MfOldEnvRootDef(uint32_t version);

// Versions 0 to 74: layouts from 29, steps at the versions that have one.
extern const std::array<PackFilterVersion, MF_ENV_VERSION_COUNT> g_mfEnvVersions;
