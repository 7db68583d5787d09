#pragma once
// The light buffer's materials: one per kind of light it draws (point,
// portal, spherical harmonics, spot, volume), made from built-in packs over
// the buffer's normal-and-specular and depth textures. Two tables of packs
// serve devices whose depth textures are RAWZ and all others. Every list is
// as long as its pack's texture count, white where the buffer has no
// texture, so that each material resolves valid. Client context thread only.

#include "Engine/Gr/GrMaterial.h"

#include <cstdint>

class CIGrMaterial;
class CIGrTexture;

enum : unsigned {
    GR_LIGHT_VOL_POINT = 0,
    GR_LIGHT_VOL_PORTAL = 1,
    GR_LIGHT_VOL_SH = 2,
    GR_LIGHT_VOL_SPOT = 3,
    GR_LIGHT_VOL_VOLUME = 4,
    GR_LIGHT_VOL_KINDS = 5,
};

// The pack of a kind for the device capability bits (GR_METRIC_DEVICE_CAPS);
// {null, 0} past the kinds.
GrMaterialPackBytes GrLightVolGetPack(uint32_t devCaps, unsigned kind);
// The number of textures the pack of a kind declares; 0 past the kinds.
uint32_t GrLightVolGetTextureCount(unsigned kind);

struct GrLightVolTextures {
    CIGrTexture* normalSpec;
    CIGrTexture* depth;
    CIGrTexture* third;  // null when the buffer has none
    CIGrTexture* white;
};

// The five materials, each holding one reference, and whether they exist.
class CGrLightVolMaterials {
public:
    CGrLightVolMaterials() = default;
    CGrLightVolMaterials(const CGrLightVolMaterials&) = delete;
    CGrLightVolMaterials& operator=(const CGrLightVolMaterials&) = delete;
    ~CGrLightVolMaterials() { Release(); }

    // Builds the five from the pack table of the current device. Without
    // the normal-and-specular, depth or white texture it asserts and builds
    // nothing.
    void Build(const GrLightVolTextures& textures);
    // Releases the five in kind order; harmless when nothing is built.
    void Release();
    bool IsBuilt() const { return m_built != 0; }
    // Null when not built or past the kinds.
    CIGrMaterial* Get(unsigned kind) const { return kind < GR_LIGHT_VOL_KINDS ? m_materials[kind] : nullptr; }

private:
    uint32_t m_built = 0;
    CIGrMaterial* m_materials[GR_LIGHT_VOL_KINDS] = {};
};

// A light's distances where it starts to fade and where it ends.
struct GrLightFalloffPair {
    float nearDist;
    float farDist;
};

// 1 up to nearDist, 0 beyond farDist, linear between; a pair whose near
// distance is not below its far one gives 1 up to nearDist and 0 beyond.
float GrLightFalloff(const GrLightFalloffPair& pair, float distance);
