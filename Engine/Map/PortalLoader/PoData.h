#pragma once
// The portal manifest of a map, chunk "mfst" of a pack file of its own
// (docs/portal-loader.md): per map its portals (the destination map, the
// start point there, a trigger circle) and its start points with the models
// to preload there. One version; the records keep their stored 32-bit
// layout and are read where they lie.

#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include <cstdint>

inline constexpr uint32_t PORTAL_MANIFEST_FOURCC = PackFourcc('m', 'f', 's', 't');
inline constexpr uint32_t PORTAL_MANIFEST_VERSION = 0;

// ContentMapModelV0::flags: preload the model.
inline constexpr uint32_t PORTAL_MODEL_FLAG_PRELOAD = 0x1;
// ContentMapModelV0::type: the only valid type, a model.
inline constexpr uint32_t PORTAL_MODEL_TYPE_MODEL = 0;

#pragma pack(push, 1)
struct ContentMapModelV0 {
    NPackFile::TPackPtr<char16_t> filename;
    uint32_t flags;  // PORTAL_MODEL_FLAG_...
    uint32_t type;   // PORTAL_MODEL_TYPE_...
};
static_assert(sizeof(ContentMapModelV0) == 12);

// A portal: where it stands and where it leads.
struct ContentMapRedirectorV0 {
    uint32_t mapId;  // the destination map
    uint32_t token;  // the destination's start point
    float position[3];
    float radius;
};
static_assert(sizeof(ContentMapRedirectorV0) == 24);

struct ContentMapStartV0 {
    uint32_t token;
    NPackFile::TPackArray<ContentMapModelV0> modelArray;
    float position[3];
    float radius;
};
static_assert(sizeof(ContentMapStartV0) == 28);

struct ContentMapV0 {
    uint32_t mapId;
    NPackFile::TPackArray<ContentMapRedirectorV0> mapRedirectorArray;
    NPackFile::TPackArray<ContentMapStartV0> mapStartArray;
};
static_assert(sizeof(ContentMapV0) == 20);

// The chunk's root record.
struct ContentPortalManifestV0 {
    NPackFile::TPackArray<ContentMapV0> mapArray;
};
static_assert(sizeof(ContentPortalManifestV0) == 8);
#pragma pack(pop)

extern const NPackFile::PackTypeDef g_contentPortalManifestV0Def[];

// Brings "mfst" of a loaded manifest file to its version and locks it;
// null, with an Error line naming path, when the file has no readable
// chunk (absent, newer than this program, or records reaching past it).
// Unlock with PortalManifestRelease.
const ContentPortalManifestV0* PortalManifestLock(IPackFile* file, const char16_t* path);
void PortalManifestRelease(IPackFile* file);
// The manifest's entry of a map, or null.
const ContentMapV0* PortalManifestFindMap(const ContentPortalManifestV0& manifest, uint32_t mapId);
