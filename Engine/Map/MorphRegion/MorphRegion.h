#pragma once
// Map module 11, the morph region: a square of the world around the camera,
// kept in a wrapping render-target texture, into which the paths of morphers
// (segments with a radius and a strength) are stamped as soft discs. Each
// frame the previous texture is faded into the other one of a pair, the new
// stamps are drawn on top, and the result is published to every shader as
// global texture slot 0 with the constant MORPH_CONSTANT_REGION.

#include "Core/Basics/Math.h"
#include "Core/Collections/List.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/Map/MapModuleApi.h"
#include "Engine/Map/MorphRegion/MorphStamps.h"

#include <cstdint>

class CIGrAppDynaset;
class CIGrMaterial;
class CIGrModel;
class CIGrTexture;

// The published constant: (1 / region size, target size, 0, 0).
inline constexpr uint32_t MORPH_CONSTANT_REGION = 0x357970D9;
// The passes' model constant: (1 / region size, 1 / target size, dt, 0).
inline constexpr uint32_t MORPH_CONSTANT_PASS = 0xBD6AC5F8;
// The global texture slot the region is published in.
inline constexpr uint32_t MORPH_GLOBAL_TEXTURE_SLOT = 0;
inline constexpr float MORPH_REGION_SIZE = 6144.0f;

// Quality levels: the effect's render-target size and format.
enum : uint32_t {
    MORPH_QUALITY_OFF = 0,
    MORPH_QUALITY_RG16F = 1,
    MORPH_QUALITY_RG32F = 2,
    MORPH_QUALITY_UNCHOSEN = 3,
};

struct MorphTargetDesc {
    uint32_t size;    // square; 0 for no effect
    uint32_t format;  // GR_FORMAT_*
};

// The level a device capability mask (GR_METRIC_DEVICE_CAPS) gives: its
// two-channel float formats, 16-bit first.
uint32_t MorphQualityFromCaps(uint32_t caps);
MorphTargetDesc MorphTargetForQuality(uint32_t level);
// The process's level, MORPH_QUALITY_UNCHOSEN until a region is created.
uint32_t MorphQualityGet();
// Forgets the chosen level, so that the next region asks the device again.
void MorphQualityForget();

// What registers a path with the region; deleted by its owner.
class IMapMorpher {
public:
    virtual ~IMapMorpher() = default;
    virtual void Set(const Vec3& start, const Vec3& end, float radius, float strength) = 0;
    // Start, end, radius and strength become 0.
    virtual void Clear() = 0;
};

class IMorphRegionContext : public IMapMorphRegion {
public:
    // A new morpher, all zero, registered with the region; the caller owns it.
    IMapMorpher* CreateMorpher() override = 0;
    virtual float GetHalfSize() = 0;
};

namespace NMap {

class CMorpher final : public IMapMorpher {
public:
    // Leaves the region's list through the link's own destructor.
    ~CMorpher() override = default;
    void Set(const Vec3& start, const Vec3& end, float radius, float strength) override;
    void Clear() override;

    TLink<CMorpher> m_link;
    Vec3 m_start = {};
    Vec3 m_end = {};
    float m_radius = 0.0f;
    float m_strength = 0.0f;
};

// The drawing resources, made on the first enabled Advance.
struct MorphRegionResources {
    CIGrMaterial* stampMaterials[2] = {};  // each reads target k and the brush
    CIGrModel* quad = nullptr;
    uint32_t current = 0;  // the target drawn into last
    CIGrTexture* targets[2] = {};
    CIGrMaterial* fadeMaterials[2] = {};  // each reads target k
    CIGrTexture* brush = nullptr;
    CIGrAppDynaset* stampSet = nullptr;
    CIGrModel* stampModel = nullptr;
};

class CMorphRegion final : public IMorphRegionContext, public IRefCount {
public:
    CMorphRegion(IMap* map, float size);
    // Releases the resources and unlinks the morphers still registered.
    ~CMorphRegion() override;

    // IRefCount: the last Release deletes the region.
    void Release() override;
    void AddRef() override { ++m_refCount; }
    uint32_t GetRefCount() const override { return m_refCount; }

    // IMorphRegionContext.
    IMapMorpher* CreateMorpher() override;
    float GetHalfSize() override { return m_half; }
    void Advance(float dt, const Vec3& eye, const Vec3& direction) override;

    bool IsEnabled() const { return m_enabled; }
    bool HasResources() const { return m_resourcesMade; }
    const MorphRegionResources& Resources() const { return m_resources; }
    const CMorphStamps& Stamps() const { return m_stamps; }

private:
    bool CreateResources();
    void ReleaseResources();
    void DrawFade(uint32_t source, float dt);
    void CollectStamps(const Vec3& eye, const Vec3& direction);
    void AddSceneMorphers(const Vec3& eye);
    void DrawStamps(uint32_t source, float dt);
    void Publish(uint32_t drawn);

    uint32_t m_refCount = 0;
    IMap* m_map;
    bool m_enabled = false;
    float m_size;
    float m_half;
    bool m_resourcesMade = false;
    TList<CMorpher> m_morphers;
    CMorphStamps m_stamps;
    MorphRegionResources m_resources;
};

}  // namespace NMap

// The module's create procedure: chooses the quality level on first use.
IMapModule* MorphRegionCreate(NMap::IMap* map, const MapModuleCreateParams* params, IPackFile* packFile);
