/*
 * Makes one material per light kind from built-in packs and computes a light's linear falloff.
 * Build checks the textures, drops the old set, reads the device capabilities once and creates
 * each material through a helper that picks the pack and pads the texture list with white. The
 * tables are indexed by kind, so their rows must keep the order of the kind enum.
 */
#include "Engine/Gr/GrLightVol.h"

#include "Core/Common/Assert.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevModes.h"

#include "GrBuiltinPacks.h"

namespace {

// The device capability bit of RAWZ depth textures (the driver layer's).
constexpr uint32_t GR_LIGHT_VOL_CAP_RAWZ = 0x10;

// Needs the array itself: with a pointer, sizeof would give the pointer's size instead of the
// pack's.
#define GR_LIGHT_VOL_PACK(array) GrMaterialPackBytes{array, uint32_t(sizeof(array))}

const GrMaterialPackBytes s_packs[GR_LIGHT_VOL_KINDS] = {
    GR_LIGHT_VOL_PACK(GR_PACK_LIGHT_VOL_POINT), GR_LIGHT_VOL_PACK(GR_PACK_LIGHT_VOL_PORTAL),
    GR_LIGHT_VOL_PACK(GR_PACK_LIGHT_VOL_SH),    GR_LIGHT_VOL_PACK(GR_PACK_LIGHT_VOL_SPOT),
    GR_LIGHT_VOL_PACK(GR_PACK_LIGHT_VOL_VOLUME),
};

const GrMaterialPackBytes s_packsRawz[GR_LIGHT_VOL_KINDS] = {
    GR_LIGHT_VOL_PACK(GR_PACK_LIGHT_VOL_POINT_RAWZ), GR_LIGHT_VOL_PACK(GR_PACK_LIGHT_VOL_PORTAL_RAWZ),
    GR_LIGHT_VOL_PACK(GR_PACK_LIGHT_VOL_SH_RAWZ),    GR_LIGHT_VOL_PACK(GR_PACK_LIGHT_VOL_SPOT_RAWZ),
    GR_LIGHT_VOL_PACK(GR_PACK_LIGHT_VOL_VOLUME_RAWZ),
};

#undef GR_LIGHT_VOL_PACK

// What each kind's material is made with: the pack's texture count, the
// material flags and whether the buffer's third texture follows depth.
struct GrLightVolKind {
    uint32_t textureCount;
    uint32_t flags;
    bool third;
};

constexpr GrLightVolKind GR_LIGHT_VOL_KIND[GR_LIGHT_VOL_KINDS] = {
    {2, 0x44000, false}, {2, 0x44000, false}, {3, 0x4E000, true}, {4, 0x44000, true}, {6, 0x44000, false},
};

// The order the materials are made in: shared materials of the dictionaries
// take their ids in it.
constexpr unsigned GR_LIGHT_VOL_BUILD_ORDER[GR_LIGHT_VOL_KINDS] = {
    GR_LIGHT_VOL_SH, GR_LIGHT_VOL_SPOT, GR_LIGHT_VOL_POINT, GR_LIGHT_VOL_PORTAL, GR_LIGHT_VOL_VOLUME,
};

// Must not be less than the largest textureCount in the table, the volume's 6, or the list below
// would overflow.
constexpr uint32_t GR_LIGHT_VOL_MAX_TEXTURES = 6;

CIGrMaterial* GrLightVolCreate(uint32_t devCaps, unsigned kind, const GrLightVolTextures& textures) {
    const GrLightVolKind& info = GR_LIGHT_VOL_KIND[kind];
    CIGrTexture* list[GR_LIGHT_VOL_MAX_TEXTURES] = {textures.normalSpec, textures.depth};
    uint32_t given = 2;
    if (info.third && textures.third)
        list[given++] = textures.third;
    // A spot declares 4 textures: with a third texture given only slot 3 turns white, without one
    // slots 2 and 3 do.
    for (uint32_t i = given; i < info.textureCount; ++i)
        list[i] = textures.white;
    const GrMaterialPackBytes pack = GrLightVolGetPack(devCaps, kind);
    return GrMaterialCreateFromData(pack.bytes, pack.data, info.textureCount, list, info.flags, GR_SORT_DEFAULT);
}

}  // namespace

GrMaterialPackBytes GrLightVolGetPack(uint32_t devCaps, unsigned kind) {
    if (kind >= GR_LIGHT_VOL_KINDS)
        return {nullptr, 0};
    return (devCaps & GR_LIGHT_VOL_CAP_RAWZ) ? s_packsRawz[kind] : s_packs[kind];
}

uint32_t GrLightVolGetTextureCount(unsigned kind) {
    return kind < GR_LIGHT_VOL_KINDS ? GR_LIGHT_VOL_KIND[kind].textureCount : 0;
}

void CGrLightVolMaterials::Build(const GrLightVolTextures& textures) {
    ASSERTMSG(textures.depth, "m_depth");
    ASSERTMSG(textures.normalSpec, "m_normalSpec");
    ASSERTMSG(textures.white, "white");
    // The asserts do not replace this return. It comes before Release, so a refused call leaves an
    // earlier set in place.
    if (!textures.depth || !textures.normalSpec || !textures.white)
        return;
    Release();
    const uint32_t devCaps = GrDevGetMetric(GR_METRIC_DEVICE_CAPS);
    for (const unsigned kind : GR_LIGHT_VOL_BUILD_ORDER)
        m_materials[kind] = GrLightVolCreate(devCaps, kind, textures);
    m_built = 1;
}

void CGrLightVolMaterials::Release() {
    for (CIGrMaterial*& material : m_materials) {
        GrMaterialRelease(material);
        // Cleared so that a second Release, such as the destructor's, does not drop the same
        // reference twice.
        material = nullptr;
    }
    m_built = 0;
}

// For the pair (2, 6), distance 5 gives 1 - 3 / 4 = 0.25. The two early returns cover every
// distance when near is not below far, so the division is not reached with a zero span: (3, 3)
// gives 1 at 3 and 0 just past it.
float GrLightFalloff(const GrLightFalloffPair& pair, float distance) {
    if (distance <= pair.nearDist)
        return 1.0f;
    if (distance > pair.farDist)
        return 0.0f;
    return float(1.0 - (double(distance) - pair.nearDist) / (double(pair.farDist) - pair.nearDist));
}
