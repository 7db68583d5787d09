#pragma once
// Older versions of the shore chunk "shor" (version 2, the first with a
// layout) and of the baked shadow chunks "shad" (version 0) and "shex"
// (version 1 only), with the steps that bring them to the layouts of the
// shores and the shadow module (docs/map-chunks.md).

#include "Engine/Map/Shadow/ShadowFormat.h"
#include "Engine/Map/Shore2/ShoreFormat.h"
#include "Services/Packfile/PackFile.h"

#include <cstdint>

namespace NPackFile {
class CRecordHeap;
}

inline constexpr uint32_t MF_SHORE_FIRST_LAYOUT = 2;
inline constexpr uint32_t MF_SHORE_VERSION_COUNT = MAP_SHORE_VERSION + 1;
inline constexpr uint32_t MF_SHADOW_VERSION_COUNT = MAP_SHADOW_VERSION + 1;
// What shores stored before version 3 simplify with.
inline constexpr float MF_SHORE_SIMPLIFY_DIST_MIN = 150.0f;
inline constexpr float MF_SHORE_SIMPLIFY_DIST_MAX = 300.0f;
inline constexpr float MF_SHORE_SIMPLIFY_DOT = 0.98f;

// The chunk table's version entries (layouts null below the first). Version
// 1 of both shadow chunks may be passed over by a conversion chain.
extern const PackFilterVersion g_mfShoreVersions[MF_SHORE_VERSION_COUNT];
extern const PackFilterVersion g_mfShadowVersions[MF_SHADOW_VERSION_COUNT];
extern const PackFilterVersion g_mfShadowExtVersions[MF_SHADOW_VERSION_COUNT];

// "shor" version 3: every chain simplifies with the defaults above.
void MfShoreStepV3(void* context, const void* oldData, void* newData, NPackFile::CRecordHeap* heap);
// "shad" version 1: the record cleared, so older shadow data is dropped.
void MfShadowStepV1(void* context, const void* oldData, void* newData, NPackFile::CRecordHeap* heap);
