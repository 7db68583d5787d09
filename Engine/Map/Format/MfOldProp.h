#pragma once
// The older layouts of the placed-props chunk "prp2" (versions 3 to 20; the
// prop module reads version 21, Engine/Map/Prop/PrApi.h) and of the physics
// chunks "phys" and "pnvm", with the conversion steps that bring them up to
// date (docs/map-chunks.md). Records keep their stored byte-packed layout;
// pointer fields are self-relative (docs/pack-files.md).

#include "Engine/Map/Prop/PrApi.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include <cstdint>

// ---------------------------------------------------------------------------
// "prp2": versions 0 to 21, layouts from version 3.

inline constexpr uint32_t MAP_PROP_VERSION_COUNT = MapPropNs::PROP_CHUNK_VERSION + 1;
inline constexpr uint32_t MAP_PROP_FIRST_LAYOUT = 3;

// Old level-of-detail values: fractions in 1/65536; 0xBAAD is "not set".
inline constexpr uint16_t MAP_PROP_LOD_NOT_SET = 0xBAAD;
// Props smaller than this keep their level-of-detail values in version 9.
inline constexpr float MAP_PROP_SCALE_MIN = 0.05f;
inline constexpr uint32_t MAP_PROP_FLAG_LOD_DISTANCES = MapPropNs::PROP_FLAG_LOD_DISTANCES;
// Version 10 moves the tool layer of bit 28 to bit 27.
inline constexpr uint32_t MAP_PROP_LAYER_OLD = 1u << 28;
inline constexpr uint32_t MAP_PROP_LAYER_NEW = 1u << 27;
// Half the side of the square a prop gets in version 11's index.
inline constexpr float MAP_PROP_INDEX_HALF_SIDE = 50.0f;
// Tool entries that version 12 splits out.
inline constexpr uint8_t MAP_PROP_GLOM_META = 2;
inline constexpr uint8_t MAP_PROP_GLOM_VOLUME = 3;
inline constexpr uint8_t MAP_PROP_COLOR_DEFAULT = 128;

#pragma pack(push, 1)
using MapPropNs::PackBroadphaseType;
using MapPropNs::PackMapPropTransform;
using MapPropNs::PackPropFloat3;
using MapPropNs::PackPropRect;

// Versions 3 to 5: 16-bit level-of-detail fractions.
struct PackMapPropObjV5 {
    NPackFile::TPackPtr<char16_t> filename;
    uint64_t guid;
    PackPropFloat3 position;
    PackPropFloat3 rotation;
    float scale;
    uint16_t lod1;
    uint16_t lod2;
    uint32_t flags;
    uint8_t byte;
};
static_assert(sizeof(PackMapPropObjV5) == 49);

// Version 6: fractions as floats.
struct PackMapPropObjV6 {
    NPackFile::TPackPtr<char16_t> filename;
    uint64_t guid;
    PackPropFloat3 position;
    PackPropFloat3 rotation;
    float scale;
    float lod1;
    float lod2;
    uint32_t flags;
    uint8_t byte;
};
static_assert(sizeof(PackMapPropObjV6) == 53);

// Versions 7 and 8: a colour.
struct PackMapPropObjV7 {
    NPackFile::TPackPtr<char16_t> filename;
    uint64_t guid;
    PackPropFloat3 position;
    PackPropFloat3 rotation;
    uint8_t color[4];
    float scale;
    float lod1;
    float lod2;
    uint32_t flags;
    uint8_t byte;
};
static_assert(sizeof(PackMapPropObjV7) == 57);

// Versions 9 and 10: blit textures.
struct PackMapPropObjV9 {
    NPackFile::TPackPtr<char16_t> filename;
    NPackFile::TPackArray<NPackFile::TPackPtr<char16_t>> blitTextures;
    uint64_t guid;
    PackPropFloat3 position;
    PackPropFloat3 rotation;
    uint8_t color[4];
    float scale;
    float lod1;
    float lod2;
    uint32_t flags;
    uint8_t byte;
};
static_assert(sizeof(PackMapPropObjV9) == 65);

// Versions 11 to 13: the index identifier.
struct PackMapPropObjV11 {
    NPackFile::TPackPtr<char16_t> filename;
    NPackFile::TPackArray<NPackFile::TPackPtr<char16_t>> blitTextures;
    uint64_t guid;
    PackPropFloat3 position;
    PackPropFloat3 rotation;
    uint8_t color[4];
    float scale;
    float lod1;
    float lod2;
    uint32_t flags;
    uint16_t broadId;
    uint8_t byte;
};
static_assert(sizeof(PackMapPropObjV11) == 67);

// Versions 14 to 16: the bucket.
struct PackMapPropObjV14 {
    NPackFile::TPackPtr<char16_t> filename;
    NPackFile::TPackArray<NPackFile::TPackPtr<char16_t>> blitTextures;
    uint64_t guid;
    PackPropFloat3 position;
    PackPropFloat3 rotation;
    uint8_t color[4];
    float scale;
    float lod1;
    float lod2;
    uint32_t flags;
    uint16_t broadId;
    uint16_t bucketId;
    uint8_t byte;
};
static_assert(sizeof(PackMapPropObjV14) == 69);

// Versions 17 to 20: permutation and bounds (version 21 adds constants, a
// reserved word and the sort layer).
struct PackMapPropObjV17 {
    NPackFile::TPackPtr<char16_t> filename;
    NPackFile::TPackArray<NPackFile::TPackPtr<char16_t>> blitTextures;
    uint64_t guid;
    uint64_t permutation;
    PackPropRect bounds;
    PackPropFloat3 position;
    PackPropFloat3 rotation;
    uint8_t color[4];
    float scale;
    float lod1;
    float lod2;
    uint32_t flags;
    uint16_t broadId;
    uint16_t bucketId;
    uint8_t byte;
};
static_assert(sizeof(PackMapPropObjV17) == 93);

template <class THead>
struct TPackMapPropObjAnimSeq {
    THead base;
    uint64_t animSequence;
};

template <class THead>
struct TPackMapPropObjMeta {
    THead base;
    uint32_t layerMask;
    uint8_t glomType;
    uint64_t parent;
    PackPropFloat3 glomOrigin;
};

struct PackMapPropObjInstanceV17 {
    PackMapPropObjV17 base;
    NPackFile::TPackArray<PackMapPropTransform> transforms;
    NPackFile::TPackArray<uint64_t> origGuidArray;
};
static_assert(sizeof(PackMapPropObjInstanceV17) == 109);

// Versions 3 to 11: a tool entry with its glom placement.
struct PackMapPropObjToolV5 {
    uint64_t guid;
    uint32_t layerMask;
    PackPropFloat3 glomOrigin;
    PackPropFloat3 glomClipScale;
    uint64_t glomTargetId;
    uint8_t glomType;
};
static_assert(sizeof(PackMapPropObjToolV5) == 45);

// Versions 12 to 20 (version 21 adds children).
struct PackMapPropObjToolV12 {
    uint64_t guid;
    uint32_t layerMask;
    uint8_t glomType;
};
static_assert(sizeof(PackMapPropObjToolV12) == 13);

struct PackMapPropObjVolumeV12 {
    uint64_t guid;
    uint32_t layerMask;
    uint8_t glomType;
    PackPropFloat3 glomClipScale;
    PackPropFloat3 position;
    PackPropFloat3 rotation;
    float scale;
};
static_assert(sizeof(PackMapPropObjVolumeV12) == 53);

// Versions 3 to 10.
template <class THead>
struct TPackMapPropV3 {
    NPackFile::TPackArray<THead> propArray;
    NPackFile::TPackArray<TPackMapPropObjAnimSeq<THead>> propAnimArray;
    NPackFile::TPackArray<PackMapPropObjToolV5> propToolArray;
};
static_assert(sizeof(TPackMapPropV3<PackMapPropObjV5>) == 24);

// Version 11: the index.
struct PackMapPropV11 {
    NPackFile::TPackArray<PackMapPropObjV11> propArray;
    NPackFile::TPackArray<TPackMapPropObjAnimSeq<PackMapPropObjV11>> propAnimArray;
    NPackFile::TPackArray<PackMapPropObjToolV5> propToolArray;
    PackBroadphaseType broadPhase;
    uint32_t nextBroadId;
};
static_assert(sizeof(PackMapPropV11) == 36);

// Versions 12 to 16: meta and volume props.
template <class THead>
struct TPackMapPropV12 {
    NPackFile::TPackArray<THead> propArray;
    NPackFile::TPackArray<TPackMapPropObjAnimSeq<THead>> propAnimArray;
    NPackFile::TPackArray<PackMapPropObjToolV12> propToolArray;
    NPackFile::TPackArray<TPackMapPropObjMeta<THead>> propMetaArray;
    NPackFile::TPackArray<PackMapPropObjVolumeV12> propVolumeArray;
    PackBroadphaseType broadPhase;
    uint32_t nextBroadId;
};
static_assert(sizeof(TPackMapPropV12<PackMapPropObjV11>) == 52);

// Versions 17 to 20: instance groups.
struct PackMapPropV17 {
    NPackFile::TPackArray<PackMapPropObjV17> propArray;
    NPackFile::TPackArray<TPackMapPropObjAnimSeq<PackMapPropObjV17>> propAnimArray;
    NPackFile::TPackArray<PackMapPropObjInstanceV17> propInstanceArray;
    NPackFile::TPackArray<PackMapPropObjToolV12> propToolArray;
    NPackFile::TPackArray<TPackMapPropObjMeta<PackMapPropObjV17>> propMetaArray;
    NPackFile::TPackArray<PackMapPropObjVolumeV12> propVolumeArray;
    PackBroadphaseType broadPhase;
    uint32_t nextBroadId;
};
static_assert(sizeof(PackMapPropV17) == 60);
#pragma pack(pop)

// The version table of "prp2" (layouts and steps).
extern const PackFilterVersion g_mapPropVersions[MAP_PROP_VERSION_COUNT];
// The root layout of a version; null below the first layout or past the
// newest.
const NPackFile::PackTypeDef* MapPropRootDef(uint32_t version);

// ---------------------------------------------------------------------------
// "phys": versions 0 to 10, layouts from version 1; no module of this
// client reads it. "pnvm": versions 0 to 2.

inline constexpr uint32_t MAP_PHYSICS_FOURCC = PackFourcc('p', 'h', 'y', 's');
inline constexpr uint32_t MAP_PHYSICS_VERSION_COUNT = 11;
inline constexpr uint32_t MAP_PHYSICS_FIRST_LAYOUT = 1;
inline constexpr uint32_t MAP_PHYSICS_NAV_MESH_FOURCC = PackFourcc('p', 'n', 'v', 'm');
inline constexpr uint32_t MAP_PHYSICS_NAV_MESH_VERSION_COUNT = 3;

// The scene file of an object from version 9: a pack file of this type
// with the object's game record ("GAME" version 6) and physics record
// ("PHYS" version 7).
inline constexpr uint32_t SCENE_FILE_TYPE = PackFourcc('S', 'C', 'E', 'N');
inline constexpr uint32_t SCENE_FILE_GAME_FOURCC = PackFourcc('G', 'A', 'M', 'E');
inline constexpr uint32_t SCENE_FILE_GAME_VERSION = 6;
inline constexpr uint32_t SCENE_FILE_PHYSICS_FOURCC = PackFourcc('P', 'H', 'Y', 'S');
inline constexpr uint32_t SCENE_FILE_PHYSICS_VERSION = 7;

#pragma pack(push, 1)
struct SceneFileGameV6 {
    uint32_t flags;
    uint64_t surface;
};
static_assert(sizeof(SceneFileGameV6) == 12);

struct SceneFilePhysicsV7 {
    float mass;
    float friction;
};
static_assert(sizeof(SceneFilePhysicsV7) == 8);

// Versions 1 to 6: placed models (their data is cleared on the way up).
struct PackMapPhysicsModelV1 {
    NPackFile::TPackPtr<char16_t> mesh;
    PackPropFloat3 position;
    PackPropFloat3 rotation;
    float scale;
};
static_assert(sizeof(PackMapPhysicsModelV1) == 32);

struct PackMapPhysicsV1 {
    PackPropFloat3 boundsMin;
    PackPropFloat3 boundsMax;
    NPackFile::TPackArray<PackMapPhysicsModelV1> propModelArray;
    NPackFile::TPackArray<PackMapPhysicsModelV1> obsModelArray;
    NPackFile::TPackArray<PackMapPhysicsModelV1> terrainModelArray;
};
static_assert(sizeof(PackMapPhysicsV1) == 48);

// Versions 2 and 3.
struct PackMapPhysicsV2 {
    PackMapPhysicsV1 head;
    NPackFile::TPackArray<PackMapPhysicsModelV1> zoneModelArray;
};
static_assert(sizeof(PackMapPhysicsV2) == 56);

// Versions 4 to 6.
struct PackMapPhysicsV4 {
    PackMapPhysicsV2 head;
    NPackFile::TPackArray<uint8_t> navMesh;
};
static_assert(sizeof(PackMapPhysicsV4) == 64);

// Versions 7 and 8.
struct PackMapPhysicsObjectV7 {
    NPackFile::TPackPtr<char16_t> mesh;
    NPackFile::TPackPtr<SceneFilePhysicsV7> physics;
    NPackFile::TPackPtr<SceneFileGameV6> game;
};
static_assert(sizeof(PackMapPhysicsObjectV7) == 12);

// Versions 9 and 10.
struct PackMapPhysicsObjectV9 {
    NPackFile::TPackPtr<char16_t> mesh;
    NPackFile::TPackArray<uint8_t> sceneFilePtr;
};
static_assert(sizeof(PackMapPhysicsObjectV9) == 12);

template <class TObject>
struct TPackMapPhysicsBlock {
    NPackFile::TPackArray<TObject> objectArray;
};

template <class TObject>
struct TPackMapPhysicsV8 {
    PackPropFloat3 boundsMin;
    PackPropFloat3 boundsMax;
    NPackFile::TPackArray<TPackMapPhysicsBlock<TObject>> blockArray;
};
using PackMapPhysicsV8 = TPackMapPhysicsV8<PackMapPhysicsObjectV7>;
using PackMapPhysicsV9 = TPackMapPhysicsV8<PackMapPhysicsObjectV9>;
static_assert(sizeof(PackMapPhysicsV9) == 32);

// "pnvm" version 0, version 1 (40 bytes) and version 2.
struct PackMapPhysicsNavMeshV0 {
    NPackFile::TPackArray<uint8_t> navMesh;
};
struct PackMapPhysicsNavMeshV1 {
    PackPropFloat3 boundsMin;
    PackPropFloat3 boundsMax;
    NPackFile::TPackArray<uint8_t> navMesh;
    NPackFile::TPackArray<uint8_t> graph;
};
static_assert(sizeof(PackMapPhysicsNavMeshV1) == 40);
struct PackMapPhysicsNavMeshV2 {
    PackMapPhysicsNavMeshV1 head;
    NPackFile::TPackArray<uint8_t> mediator;
};
static_assert(sizeof(PackMapPhysicsNavMeshV2) == 48);
#pragma pack(pop)

extern const NPackFile::PackTypeDef g_sceneFileGameV6Def[];
extern const NPackFile::PackTypeDef g_sceneFilePhysicsV7Def[];
extern const PackFilterVersion g_mapPhysicsVersions[MAP_PHYSICS_VERSION_COUNT];
extern const PackFilterVersion g_mapPhysicsNavMeshVersions[MAP_PHYSICS_NAV_MESH_VERSION_COUNT];
const NPackFile::PackTypeDef* MapPhysicsRootDef(uint32_t version);
const NPackFile::PackTypeDef* MapPhysicsNavMeshRootDef(uint32_t version);

// The bytes of an object's scene file: a "SCEN" pack file holding the game
// and physics records that are given (either may be null). False when
// neither is given (an empty *bytes) or the file cannot be written.
bool MapPhysicsSceneFileWrite(const SceneFileGameV6* game, const SceneFilePhysicsV7* physics,
                              TFArray<uint8_t>* bytes);
