#pragma once
// Placed props, map module 16 "Prop" (docs/map-props.md): the prop context
// owns every prop of the map's "prp2" chunk, keeps their ground rectangles
// in a static broadphase, loads the models of the props inside a square
// window around the camera, fades them by distance and shares models of
// props of one appearance through a model cache. Instance groups draw many
// members with one model; a member splits out into a prop of its own on
// demand.
//
// The stored records of "prp2" (version 21) keep their byte-packed layout;
// their fields are read by member access (copies), never bound to
// references (docs/pack-files.md).

#include "Core/Basics/Math.h"
#include "Core/Basics/MathTransform.h"
#include "Core/Collections/Array.h"
#include "Engine/Map/MapModuleApi.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"
#include "Services/Token/Token.h"

#include <cstddef>
#include <cstdint>

class CIGrScene;
class IModel;
class IPackFile;

namespace NMap {
class IMap;
}

namespace MapPropNs {

class IProp;

inline constexpr uint32_t PROP_CHUNK_FOURCC = PackFourcc('p', 'r', 'p', '2');
inline constexpr uint32_t PROP_CHUNK_VERSION = 21;

// Broadphase identifiers are 16-bit: the by-identifier array never grows
// past this many entries, whatever the chunk's nextBroadId says.
inline constexpr uint32_t PROP_BROAD_ID_LIMIT = 0x10000;
inline constexpr uint32_t PROP_BLIT_TEXTURES = 5;
inline constexpr uint16_t PROP_BUCKET_NONE = 0xFFFF;
inline constexpr uint32_t PROP_FILENAME_CHARS = 260;

// Context flags.
enum : uint32_t {
    PROP_CONTEXT_INACTIVE = 0x1,
    PROP_CONTEXT_VISIBLE = 0x2,
    PROP_CONTEXT_DEBUG_DRAW_A = 0x8,
    PROP_CONTEXT_DEBUG_DRAW_B = 0x10,
    PROP_CONTEXT_BUCKET_TINT = 0x200,
    PROP_CONTEXT_LOD_TINT = 0x1000,
    PROP_CONTEXT_CACHE_OFF = 0x2000,
};

// Render flags a prop is given by its context.
enum : uint32_t {
    PROP_RENDER_HIDDEN = 0x1,
    PROP_RENDER_DEBUG = 0x2,
    PROP_RENDER_BUCKET_TINT = 0x20,
    PROP_RENDER_LOD_TINT = 0x80,
};

// Prop flags (the chunk's flags & PROP_FLAGS_KEPT).
enum : uint32_t {
    PROP_FLAG_ANIM_VARIANT = 0x2,
    PROP_FLAG_FLOAT_ON_WATER = 0x4,
    PROP_FLAG_MODEL_209 = 0x8,
    PROP_FLAG_OWN_LOD = 0x10,
    PROP_FLAG_CREATE_10 = 0x80,
    PROP_FLAG_NO_PASS_2 = 0x800,
    PROP_FLAG_NO_REFLECTION = 0x1000,
    PROP_FLAG_ALWAYS_VISIBLE = 0x2000,
    PROP_FLAG_UNBOUNDED = 0x8000,
    PROP_FLAG_LOD_DISTANCES = 0x10000,
    PROP_FLAG_ANIM_RESTART = 0x40000,
    PROP_FLAG_PREF_PROPS_ONLY = 0x80000,
    PROP_FLAGS_KEPT = 0xFFFDF,
    PROP_FLAGS_RELOAD = 0x10380A,
    PROP_FLAGS_APPEARANCE = 0x11814,
};

// Prop state bits.
enum : uint32_t {
    PROP_STATE_LOADED = 0x1,
    PROP_STATE_HIDDEN = 0x4,
    PROP_STATE_FADING_IN = 0x8,
    PROP_STATE_FADING_OUT = 0x10,
    PROP_STATE_FADED_OUT = 0x20,
    PROP_STATE_REFRESH = 0x200,
};

inline constexpr Token64 PROP_DEFAULT_ANIM = 0x2CDF07C8BAull;
inline constexpr uint32_t PROP_APPEARANCE_SEED = 0x325D1EAE;
inline constexpr float PROP_VIEW_THRESHOLD = 121.0f;
inline constexpr float PROP_MAP_MARGIN = 15360.0f;
inline constexpr float PROP_LOAD_LEVEL_STEP = 3072.0f;
inline constexpr float PROP_LOAD_DISTANCE_DEFAULT = 5 * PROP_LOAD_LEVEL_STEP;
inline constexpr float PROP_FADE_IN_DIST2 = 207618048.0f;
inline constexpr float PROP_FADE_OUT_DIST2 = 226492416.0f;
inline constexpr uint32_t PROP_CACHE_COUNTDOWN = 900;
inline constexpr uint32_t PROP_CACHE_RELEASES_PER_PASS = 10;
// Material constants.
inline constexpr uint32_t PROP_CONSTANT_TINT = 0x471582;
inline constexpr uint32_t PROP_CONSTANT_TINT_OFF = 0x2cc22;

// ---------------------------------------------------------------------------
// "prp2" version 21.

#pragma pack(push, 1)
struct PackPropFloat3 {
    float x, y, z;
};
static_assert(sizeof(PackPropFloat3) == 12);

struct PackPropRect {
    float x0, y0, x1, y1;
};
static_assert(sizeof(PackPropRect) == 16);

struct PackMapPropConstant {
    uint32_t token;
    float constant[4];
    uint32_t submodel;
};
static_assert(sizeof(PackMapPropConstant) == 24);

struct PackMapPropObj {
    NPackFile::TPackPtr<char16_t> filename;
    NPackFile::TPackArray<NPackFile::TPackPtr<char16_t>> blitTextures;
    NPackFile::TPackArray<PackMapPropConstant> constants;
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
    uint32_t reserved;
    uint16_t broadId;
    uint16_t bucketId;
    uint8_t byte;
    uint8_t sortLayer;
};
static_assert(sizeof(PackMapPropObj) == 106);
static_assert(offsetof(PackMapPropObj, guid) == 20 && offsetof(PackMapPropObj, bounds) == 36);
static_assert(offsetof(PackMapPropObj, color) == 76 && offsetof(PackMapPropObj, broadId) == 100);

struct PackMapPropObjAnimSeq {
    PackMapPropObj base;
    uint64_t animSequence;
};
static_assert(sizeof(PackMapPropObjAnimSeq) == 114);

struct PackMapPropTransform {
    PackPropFloat3 position;
    PackPropFloat3 rotation;
    float scale;
};
static_assert(sizeof(PackMapPropTransform) == 28);

struct PackMapPropObjInstance {
    PackMapPropObj base;
    NPackFile::TPackArray<PackMapPropTransform> transforms;
    NPackFile::TPackArray<uint64_t> origGuidArray;
};
static_assert(sizeof(PackMapPropObjInstance) == 122);

struct PackMapPropObjTool {
    uint64_t guid;
    uint32_t layerMask;
    uint8_t glomType;
    NPackFile::TPackArray<uint64_t> children;
};
static_assert(sizeof(PackMapPropObjTool) == 21);

struct PackMapPropObjMeta {
    PackMapPropObj base;
    uint32_t layerMask;
    uint8_t glomType;
    uint64_t parent;
    PackPropFloat3 glomOrigin;
};
static_assert(sizeof(PackMapPropObjMeta) == 131);

struct PackMapPropObjVolume {
    uint64_t guid;
    uint32_t layerMask;
    uint8_t glomType;
    NPackFile::TPackArray<uint64_t> children;
    PackPropFloat3 glomClipScale;
    PackPropFloat3 position;
    PackPropFloat3 rotation;
    float scale;
};
static_assert(sizeof(PackMapPropObjVolume) == 61);

struct PackBroadphaseType {
    NPackFile::TPackArray<uint8_t> broadphaseData;
};
static_assert(sizeof(PackBroadphaseType) == 8);

struct PackMapProp {
    NPackFile::TPackArray<PackMapPropObj> propArray;
    NPackFile::TPackArray<PackMapPropObjAnimSeq> propAnimArray;
    NPackFile::TPackArray<PackMapPropObjInstance> propInstanceArray;
    NPackFile::TPackArray<PackMapPropObjTool> propToolArray;
    NPackFile::TPackArray<PackMapPropObjMeta> propMetaArray;
    NPackFile::TPackArray<PackMapPropObjVolume> propVolumeArray;
    NPackFile::TPackPtr<char16_t> reserved;
    PackBroadphaseType broadPhase;
    uint32_t nextBroadId;
};
static_assert(sizeof(PackMapProp) == 64);
static_assert(offsetof(PackMapProp, broadPhase) == 52 && offsetof(PackMapProp, nextBroadId) == 60);
using PackMapPropV21 = PackMapProp;
#pragma pack(pop)

// Definitions of version 21 (the chunk's root and its records).
extern const NPackFile::PackTypeDef g_packMapPropConstantDef[];
extern const NPackFile::PackTypeDef g_packMapPropObjDef[];
extern const NPackFile::PackTypeDef g_packMapPropObjAnimSeqDef[];
extern const NPackFile::PackTypeDef g_packMapPropTransformDef[];
extern const NPackFile::PackTypeDef g_packMapPropObjInstanceDef[];
extern const NPackFile::PackTypeDef g_packMapPropObjToolDef[];
extern const NPackFile::PackTypeDef g_packMapPropObjMetaDef[];
extern const NPackFile::PackTypeDef g_packMapPropObjVolumeDef[];
extern const NPackFile::PackTypeDef g_packMapPropDef[];

// ---------------------------------------------------------------------------
// Props.

// What IPropTool::GetInfo fills for the map tools.
struct PropToolInfo {
    char16_t filename[PROP_FILENAME_CHARS];
    uint64_t animSequence;
    uint64_t permutation;
    Vec3 position;
    Vec3 rotation;
    uint8_t color[4];
    float scale;
    float lod1;
    float lod2;
    uint32_t flags;
    uint64_t guid;
    uint16_t bucket;
    uint8_t byte;
    const char16_t* blitTextures[PROP_BLIT_TEXTURES];
};

class IPropTool {
public:
    virtual ~IPropTool() = default;
    virtual uint64_t GetAnimSequence() = 0;
    virtual void GetInfo(PropToolInfo* info) = 0;
    virtual const char16_t* GetFilename() = 0;
    // Instance groups: the member identifier at index, the group's own for
    // index >= the member count.
    virtual uint64_t GetGuid(uint32_t index) = 0;
    virtual uint32_t GetFlags() = 0;
    // One added reference, or null.
    virtual IModel* GetModel(bool create) = 0;
    // Nonzero on a hit nearer than *distance (which it shortens).
    virtual uint32_t Trace(const Vec3& start, const Vec3& end, float* distance,
                           uint32_t* memberIndex) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual uint32_t IsModelProp() = 0;
    virtual void Load(CIGrScene* scene, const Vec3& viewPosition, uint32_t renderFlags,
                      uint32_t loadFlag) = 0;
    virtual void Unload(bool releaseNow) = 0;
    virtual void Reserved(uint32_t a, uint32_t b) = 0;
    virtual uint32_t TraceModel(const Vec3& start, const Vec3& end, float* distance,
                                uint32_t* memberIndex) = 0;
    virtual void Refresh(uint32_t ignored, bool animation, bool permutation) = 0;
    virtual void UpdateRenderState() = 0;
};

class IProp : public IPropTool {};

// ---------------------------------------------------------------------------
// The context.

class IPropContextTool : public IMapProp {
public:
    // Advance (dt, view position, map rectangle, distance, load flag) is
    // IMapProp's.
    virtual uint32_t GetPropCount() = 0;
    // The first prop for null, null after the last.
    virtual IProp* GetNextProp(IProp* prop) = 0;
    // Splits a member out of its instance group on the first lookup.
    virtual IProp* FindProp(uint64_t guid) = 0;
    // Appends the props whose rectangles overlap a clamped into b.
    virtual void FindPropsInRect(const MapRect& a, const MapRect& b, TFArray<IProp*>* out) = 0;
    virtual uint32_t IsVisible() = 0;
    // The nearest prop hit among the window's, or null; *distance shortens.
    virtual IProp* TraceRay(const Vec3& start, const Vec3& end, float* distance,
                            uint32_t* memberIndex) = 0;
    virtual void SetActive(bool active) = 0;
    virtual void SetLodUpdates(bool on) = 0;
    virtual void SetModelCache(bool on) = 0;
    virtual void SetLodTint(bool on) = 0;
    virtual void CycleDebugDraw() = 0;
    virtual void ReapplyAnimSequences() = 0;
    // Maximum load distance = level x 3072.
    virtual void SetLoadLevel(uint32_t level) = 0;
    virtual void SetDebugDraw(bool on) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void ToggleBucketTint() = 0;
    virtual void RefreshModelFlags() = 0;
};

// What the props ask of their context.
class IPropContext : public IPropContextTool {
public:
    // A cached model of the prop's appearance, or a new one.
    virtual IModel* AcquireModel(IProp* prop, const char16_t* filename, uint32_t createFlags) = 0;
    // Takes the prop's model reference into the cache.
    virtual void ReleaseModel(IProp* prop, const char16_t* filename, IModel* model) = 0;
    virtual uint32_t GetRenderFlags() = 0;
    // Null for a context made without a map.
    virtual NMap::IMap* GetMap() = 0;
    virtual Vec3 GetWindowPosition() = 0;
    virtual CIGrScene* GetScene() = 0;
};

// The module's create procedure: an empty context without a pack file, null
// when the pack file has no usable "prp2" chunk.
IMapModule* PropContextCreate(NMap::IMap* map, const MapModuleCreateParams* params,
                              IPackFile* packFile);
// The thread's map's prop context, or null.
IPropContext* PropContextGet();

}  // namespace MapPropNs
