#pragma once
// The light buffer's passes as data: for one light, the shader constants,
// the material and its pass key, the textures handed per draw and what is
// drawn (the screen rectangle or a proxy geoset). Computing a pass changes
// nothing; the light buffer draws it.

#include "Core/Basics/Math.h"
#include "Engine/Gr/GrLight.h"

#include <cstdint>

class CIGrTexture;

enum : uint32_t {
    GR_LIGHT_PASS_RECT = 0,  // the screen rectangle, from inside the light
    GR_LIGHT_PASS_SPHERE,
    GR_LIGHT_PASS_CONE,
    GR_LIGHT_PASS_BOX,
    GR_LIGHT_PASS_MAX_CONSTANTS = 6,
    GR_LIGHT_PASS_MAX_TEXTURES = 6,
};

// The sphere geoset's radius: 1 / cos(pi / 8), so that its 8 x 8 facets
// enclose the unit sphere.
inline constexpr float GR_LIGHT_PASS_SPHERE_RADIUS = 1.08239f;

struct GrLightPassConstant {
    uint32_t id;
    float value[4];
};

struct GrLightPass {
    uint32_t kind;  // GR_LIGHT_VOL_*
    uint32_t shape;
    uint32_t keyLow;
    uint32_t keyHigh;
    uint32_t constantCount;
    GrLightPassConstant constants[GR_LIGHT_PASS_MAX_CONSTANTS];
    uint32_t textureCount;  // 0: the material's own textures
    CIGrTexture* textures[GR_LIGHT_PASS_MAX_TEXTURES];
};

// What every pass of one render shares.
struct GrLightPassView {
    Vec3 eye;
    Vec3 forward;    // the view's forward axis
    float nearDist;  // the frustum's
    CIGrTexture* normalSpec;
    CIGrTexture* depth;
    CIGrTexture* white;
    CIGrTexture* shadow;  // null for none
    int32_t shadowFlag;
};

// The SH ambient over the screen.
GrLightPass GrLightPassSh(const GrLightPassView& view, const GrLightShRecord& light);
// 1 / the dominant intensity (at least 0.001): the scale of the point
// lights' highlight constant.
float GrLightPassPointScale(const GrLightShRecord& light);

// A point light of colour (already weighted) with the frame's point scale.
GrLightPass GrLightPassPoint(const GrLightPassView& view, const GrLightPointRecord& light, const Vec3& color,
                             float pointScale);

// The spot's basis: the cone's two side axes.
struct GrLightSpotBasis {
    Vec3 side1;
    Vec3 side2;
};
GrLightSpotBasis GrLightPassSpotBasis(const Vec3& direction);
// Whether the spot draws and renders a shadow map: a shadow surface is
// set, its shadow weight is above 0 and it casts shadows.
bool GrLightPassSpotShadowed(const GrLightPassView& view, const CGrLight& light);
// Whether the light matrix is the light's projection (a cookie or a shadow).
bool GrLightPassSpotProjects(const GrLightSpotRecord& light, bool shadowed);
// A spot light of colour (already weighted) and shadow weight.
GrLightPass GrLightPassSpot(const GrLightPassView& view, const GrLightSpotRecord& light, const Vec3& color,
                            float shadowWeight, bool shadowed);

// How far a volume light's box grows on every side; false when the light
// is not drawn (no rgbm texture, or q2 not above 2: the pad divides by
// q2 - 2). A pad past the whole numbers the rounding takes is clamped.
bool GrLightPassVolumePad(const GrLightVolumeRecord& light, uint32_t* pad);
// A volume light; false when nothing is drawn.
bool GrLightPassVolume(const GrLightPassView& view, const GrLightVolumeRecord& light, bool variant,
                       GrLightPass* pass);
