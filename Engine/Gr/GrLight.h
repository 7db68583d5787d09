#pragma once
// Lights: reference-counted renderer objects (point, spot, spherical
// harmonics and volume) that take part in a view while linked into a
// scene. Each rendered view collects up to 63 of them into the frame light
// array, SH first, then volumes, then points and spots by depth, and hands
// point and SH records to the driver layer. Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Collections/List.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/Gr/GrBound.h"

#include <cstdint>

class CIGrCamera;
class CIGrCompute;
class CIGrScene;
class CIGrTexture;
class IGrDdi;

enum : int32_t {
    DDI_LIGHT_POINT = 0,
    DDI_LIGHT_PORTAL = 1,  // reserved
    DDI_LIGHT_SH = 2,
    DDI_LIGHT_SPOT = 3,
    DDI_LIGHT_VOLUME = 4,
    DDI_LIGHTS = 5,
};

enum : uint32_t {
    DDI_LIGHT_MAX_COUNT = 63,
    GR_LIGHT_FLAG_OFFLINE = 0x1,  // never in a rendered view
    GR_LIGHT_FLAG_SHADOW = 0x2,   // a spot light that casts shadows
    GR_LIGHT_FLAG_SHIFT = 8,      // where lights keep the caller's flags
    GR_LIGHT_FLAG_MASK = 0xFF00,
    GR_RENDER_FLAG_ALL_LIGHTS = 0x20,  // collect every linked light, unculled
};

inline constexpr float HUGE_EXTENT = 1000000.0f;

// What lights and wind points share: the scene link, the bound, the flags
// (shifted), the kind and the stamp of the last frame their compute object ran.
template <class T>
class TGrEmitter {
public:
    explicit TGrEmitter(int32_t kind) : m_kind(kind) {}
    virtual ~TGrEmitter() = default;
    // Copies the driver record into the driver layer's table entry.
    virtual void Submit(IGrDdi* ddi, uint32_t index) = 0;

    TLink<T> m_sceneLink;
    GrBound m_bound = {};
    uint32_t m_flags = 0;
    int32_t m_kind;
    uint32_t m_stamp = 0;
};

class CGrLight : public TGrEmitter<CGrLight> {
public:
    using TGrEmitter::TGrEmitter;

    // The fade weight of a shadow-casting spot light in this view's
    // shadow selection; 0 when not selected.
    float m_shadowWeight = 0;
};

class IGrLightPoint : public IRefCount {
public:
    // Both below HUGE_EXTENT.
    virtual void SetRange(float nearDist, float farDist) = 0;
    virtual void SetColor(const Vec3& color, float intensity) = 0;
    virtual void SetEnabled(int32_t enabled) = 0;
    // At most 255.
    virtual void SetFlags(uint32_t flags) = 0;
    // Every coordinate's magnitude below HUGE_EXTENT.
    virtual void SetPosition(const Vec3& position) = 0;
    virtual void SetScene(CIGrScene* scene) = 0;
};

class IGrLightSpot : public IRefCount {
public:
    // Half-angles in radians from the direction.
    virtual void SetCone(float innerAngle, float outerAngle, float nearDist, float farDist) = 0;
    virtual void SetColor(const Vec3& color, float intensity) = 0;
    // A unit vector.
    virtual void SetDirection(const Vec3& direction) = 0;
    virtual void SetEnabled(int32_t enabled) = 0;
    virtual void SetFlags(uint32_t flags) = 0;
    // Null allowed.
    virtual void SetCookie(CIGrTexture* texture) = 0;
    virtual void SetPosition(const Vec3& position) = 0;
    virtual void SetScene(CIGrScene* scene) = 0;
};

class IGrLightSh : public IRefCount {
public:
    virtual void AddDirectional(const Vec3& direction, const Vec3& color, float intensity) = 0;
    virtual void AddIntensity(const Vec3& direction, float intensity) = 0;
    virtual void SetDominantParam(float value) = 0;
    virtual void SetMono(int32_t mono) = 0;
    virtual void Evaluate(Vec3* result, const Vec3& normal) = 0;
    virtual float GetIntensity(int32_t mono) = 0;
    virtual void SetFlags(uint32_t flags) = 0;
    virtual void SetScene(CIGrScene* scene) = 0;
    // Zeroes the whole record.
    virtual void Clear() = 0;
};

struct GrLightVolumeDesc {
    Vec3 mins;
    Vec3 maxs;  // maxs >= mins on every axis
    float params[4];
    uint32_t firstCount;
    CIGrTexture* rgbm;
    CIGrTexture* sh;
    uint32_t secondCount;
    CIGrTexture* offset;
    uint32_t pair[2];
    CIGrTexture* sparse;
};

class IGrLightVolume : public IRefCount {
public:
    // Every texture non-null.
    virtual void SetVolume(const GrLightVolumeDesc& desc) = 0;
    virtual void SetEnabled(int32_t enabled) = 0;
    // The offline flag is refused.
    virtual void SetFlags(uint32_t flags) = 0;
    virtual void SetScale(float scale) = 0;
    virtual void SetScene(CIGrScene* scene) = 0;
};

// What the light buffer draws a light from.
struct GrLightPointRecord {
    Vec3 position;
    Vec3 color;
    float nearDist;
    float farDist;
};
static_assert(sizeof(GrLightPointRecord) == 32);

struct GrLightShRecord {
    Vec4 rows[3];  // red, green, blue: x, y, z of the first band, then the constant
    Vec4 luminance;
    Vec3 dominantDirection;
    Vec3 dominantColor;
    float dominantIntensity;
    float dominantParam;
};
static_assert(sizeof(GrLightShRecord) == 96);

struct GrLightSpotRecord {
    Vec3 position;
    Vec3 direction;
    Vec3 color;
    float innerAngle;
    float outerAngle;
    float nearDist;
    float farDist;
    CIGrTexture* cookie;  // null when none
};

struct GrLightVolumeRecord {
    GrLightVolumeDesc desc;
    float scale;
};

// A light's record, or null when it is of another kind.
const GrLightPointRecord* GrLightGetPointRecord(const CGrLight* light);
const GrLightShRecord* GrLightGetShRecord(const CGrLight* light);
const GrLightSpotRecord* GrLightGetSpotRecord(const CGrLight* light);
const GrLightVolumeRecord* GrLightGetVolumeRecord(const CGrLight* light);
// The flags the light's owner gave (SetFlags).
inline uint32_t GrLightGetOwnerFlags(const CGrLight* light) {
    return (light->m_flags & GR_LIGHT_FLAG_MASK) >> GR_LIGHT_FLAG_SHIFT;
}

// Each with one reference.
IGrLightPoint* GrLightPointCreate();
IGrLightSh* GrLightShCreate();
IGrLightSpot* GrLightSpotCreate();
IGrLightVolume* GrLightVolumeCreate();

// The light behind an interface.
CGrLight* GrLightOf(IGrLightPoint* light);
CGrLight* GrLightOf(IGrLightSpot* light);
CGrLight* GrLightOf(IGrLightSh* light);
CGrLight* GrLightOf(IGrLightVolume* light);

// Builds the frame light state for a view of the camera; answers the
// number of lights gathered before limiting.
uint32_t GrLightCollect(IGrDdi* ddi, CIGrCamera* camera, uint32_t renderFlags);
void GrLightReset();
// The bits of the frame's SH lights (the first entries).
uint64_t GrLightGetShMask();
// The bits of the frame's lights whose spheres touch (x, y, z, radius).
uint64_t GrLightGetMask(const Vec4& sphere);
// The frame light array and its fade weights, GrLightGetCount(DDI_LIGHTS) long.
CGrLight* const* GrLightGetArray();
const float* GrLightGetWeights();
// Entries of a kind, or all at DDI_LIGHTS.
uint32_t GrLightGetCount(int32_t kind);
uint32_t GrLightGetFirstIndex(int32_t kind);

// Shared with the wind points.
// The index of the far plane normal's largest component (ties: y over x,
// z over both), whether it is >= 0, and the eye. False, asserting and
// leaving the outputs, when the camera has no frustum.
bool GrLightViewAxis(CIGrCamera* camera, uint32_t* axis, bool* ascending, Vec3* eye);
// Bounds of radius 0 compare equal; others by centre along the axis.
int GrLightCompareDepth(const GrBound& a, const GrBound& b, uint32_t axis, bool ascending);
// |position - eye|^2 / far^2; the largest float for far 0.
float GrLightDistanceKey(const Vec3& position, float farDist, const Vec3& eye);
// Whether the bound's sphere and (x, y, z, radius) overlap.
bool GrLightSphereTouches(const GrBound& bound, const Vec4& sphere);
