/*
 * Turns one light record and the view into a GrLightPass: the material kind and key, the shape to
 * draw, and the shader constants and textures in binding order. Point, spot and volume lights
 * first test where the eye is. Near or inside the light's reach they take the screen rectangle,
 * otherwise the light's own sphere, cone or box, and the key follows that choice. Nothing is drawn
 * and no state is kept between calls.
 */
#include "Engine/Gr/GrLightBufferPass.h"

#include "Core/Basics/MathRound.h"
#include "Engine/Gr/GrLightVol.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t GR_LIGHT_PASS_DEFAULT_KEY = 0x2CC22;
constexpr float GR_LIGHT_PASS_SQRT2 = 1.4142135f;
constexpr float GR_LIGHT_PASS_FLOOR = 0.001f;
// The largest pad MathFloorToUnsigned takes.
constexpr float GR_LIGHT_PASS_MAX_PAD = 4194303.0f;
// How far outside a volume light's box the eye still counts as inside.
constexpr float GR_LIGHT_PASS_BOX_MARGIN = 64.0f;

// The count is both the list's length and its next free slot, so a pass must come from
// GrLightPassStart, which zeroes it.
void GrLightPassAdd(GrLightPass* pass, uint32_t id, float x, float y, float z, float w) {
    pass->constants[pass->constantCount++] = {id, {x, y, z, w}};
}

void GrLightPassAdd(GrLightPass* pass, uint32_t id, const Vec3& v, float w) {
    GrLightPassAdd(pass, id, v.x, v.y, v.z, w);
}

void GrLightPassAdd(GrLightPass* pass, uint32_t id, const Vec4& v) {
    GrLightPassAdd(pass, id, v.x, v.y, v.z, v.w);
}

GrLightPass GrLightPassStart(uint32_t kind, uint32_t shape, uint32_t keyLow, uint32_t keyHigh) {
    GrLightPass pass = {};
    pass.kind = kind;
    pass.shape = shape;
    pass.keyLow = keyLow;
    pass.keyHigh = keyHigh;
    return pass;
}

// Normal-and-specular and depth first, as every per-draw list starts.
void GrLightPassAddTexture(GrLightPass* pass, CIGrTexture* texture) {
    pass->textures[pass->textureCount++] = texture;
}

void GrLightPassAddSurfaces(GrLightPass* pass, const GrLightPassView& view) {
    GrLightPassAddTexture(pass, view.normalSpec);
    GrLightPassAddTexture(pass, view.depth);
}

// The comparison is written so that a NaN also gives the floor.
float GrLightPassAtLeastFloor(float value) {
    return value > GR_LIGHT_PASS_FLOOR ? value : GR_LIGHT_PASS_FLOOR;
}

Vec3 GrLightPassAbs(const Vec3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

}  // namespace

// The constants are the same in all three variants; the shadow surface and its flag choose just
// the key. No textures are listed here, unlike in the spot and volume passes.
GrLightPass GrLightPassSh(const GrLightPassView& view, const GrLightShRecord& light) {
    uint32_t keyLow = GR_LIGHT_PASS_DEFAULT_KEY;
    uint32_t keyHigh = 0;
    if (view.shadow && view.shadowFlag) {
        keyLow = 0x904AE;
    } else if (view.shadow) {
        keyLow = 0x870904AE;
        keyHigh = 1;
    }
    GrLightPass pass = GrLightPassStart(GR_LIGHT_VOL_SH, GR_LIGHT_PASS_RECT, keyLow, keyHigh);
    GrLightPassAdd(&pass, 0x4C47272B, light.rows[0]);
    GrLightPassAdd(&pass, 0x5989D4A6, light.rows[1]);
    GrLightPassAdd(&pass, 0xDB81F116, light.rows[2]);
    GrLightPassAdd(&pass, 0xA176387E, light.luminance);
    GrLightPassAdd(&pass, 0x7807744A, light.dominantDirection, light.dominantParam);
    GrLightPassAdd(&pass, 0x894AF0B5, light.dominantColor, light.dominantIntensity);
    return pass;
}

// Reciprocal of the SH light's dominant intensity: 4 gives 0.25. The floor caps the scale at 1000
// when the intensity is zero.
float GrLightPassPointScale(const GrLightShRecord& light) {
    return 1.0f / std::max(light.dominantIntensity, GR_LIGHT_PASS_FLOOR);
}

GrLightPass GrLightPassPoint(const GrLightPassView& view, const GrLightPointRecord& light, const Vec3& color,
                             float pointScale) {
    // Black counts as negative too, since no component is above zero.
    const bool negative = !(color.x > 0 || color.y > 0 || color.z > 0);
    // The eye must clear the range by a further 15 percent before the sphere is used; a distance
    // of exactly the reach counts as outside.
    const float reach = light.farDist * GR_LIGHT_PASS_SPHERE_RADIUS * 1.15f;
    const bool outside = MathLengthSq(view.eye - light.position) >= reach * reach;
    GrLightPass pass;
    if (outside)
        pass = GrLightPassStart(GR_LIGHT_VOL_POINT, GR_LIGHT_PASS_SPHERE, negative ? 0xAB3 : 0x2CC22, 0);
    else
        pass = GrLightPassStart(GR_LIGHT_VOL_POINT, GR_LIGHT_PASS_RECT, negative ? 0x1330AB3 : 0x1331081, 0);
    // The sign is carried by the key alone, so the shader gets absolute values: (-0.5, -0.25, 0)
    // becomes (0.5, 0.25, 0), with a luminance of about 0.285.
    const Vec3 magnitude = GrLightPassAbs(color);
    const float span = light.farDist - light.nearDist;
    const float luminance = 0.2125f * magnitude.x + 0.7154f * magnitude.y + 0.0721f * magnitude.z;
    GrLightPassAdd(&pass, 0xCB3C6756, light.position, light.farDist);
    // Equal near and far distances send 1 rather than divide by zero.
    GrLightPassAdd(&pass, 0xC10FAEB4, magnitude, span != 0 ? 1.0f / span : 1.0f);
    GrLightPassAdd(&pass, 0x30257303, luminance * pointScale, 0, 0, 0);
    return pass;
}

GrLightSpotBasis GrLightPassSpotBasis(const Vec3& direction) {
    // Within about 18 degrees of the y axis the cross product with y would shrink towards zero, so
    // -z takes over. For direction (0, 0, 1) the sides come out as (1, 0, 0) and (0, 1, 0).
    const Vec3 helper = std::fabs(direction.y) >= 0.95f ? Vec3{0, 0, -1} : Vec3{0, 1, 0};
    const Vec3 side1 = MathNormalizeCopy(MathCross(helper, direction), 1e-6f);
    return {side1, MathNormalizeCopy(MathCross(direction, side1), 1e-6f)};
}

bool GrLightPassSpotShadowed(const GrLightPassView& view, const CGrLight& light) {
    return view.shadow && light.m_shadowWeight > 0 && (GrLightGetOwnerFlags(&light) & GR_LIGHT_FLAG_SHADOW);
}

bool GrLightPassSpotProjects(const GrLightSpotRecord& light, bool shadowed) {
    return light.cookie || shadowed;
}

GrLightPass GrLightPassSpot(const GrLightPassView& view, const GrLightSpotRecord& light, const Vec3& color,
                            float shadowWeight, bool shadowed) {
    // The point tested lies 1.41 near distances ahead of the eye, not at the eye itself. It counts
    // as inside within a widened cone and range: outer angle 0.6 and far distance 5 are tested as
    // about 0.85 and 7.5.
    const Vec3 v = view.eye + view.forward * (view.nearDist * GR_LIGHT_PASS_SQRT2) - light.position;
    const bool inside = MathDot(light.direction, MathNormalizeCopy(v, 1e-6f)) >=
                            std::cos(light.outerAngle * GR_LIGHT_PASS_SQRT2) &&
                        MathLength(v) <= light.farDist * 1.5f;
    GrLightPass pass;
    if (inside)
        pass = GrLightPassStart(GR_LIGHT_VOL_SPOT, GR_LIGHT_PASS_RECT, shadowed ? 0xC8144E66 : 0x266, shadowed ? 0xBB : 0);
    else
        pass = GrLightPassStart(GR_LIGHT_VOL_SPOT, GR_LIGHT_PASS_CONE, shadowed ? 0x2EF20513 : 0x2CC22, 0);
    const GrLightSpotBasis basis = GrLightPassSpotBasis(light.direction);
    const float cone = GrLightPassAtLeastFloor(std::cos(light.innerAngle) - std::cos(light.outerAngle));
    const float range = GrLightPassAtLeastFloor(light.farDist - light.nearDist);
    // Radius of the cone at the far distance, 3.42 for angle 0.6 and distance 5. The outer angle
    // must stay below a right angle for the tangent to be usable.
    const float side = std::tan(light.outerAngle) * light.farDist;
    GrLightPassAdd(&pass, 0xCB3C6D89, light.position, 0);
    GrLightPassAdd(&pass, 0xC04F8E1A, light.direction, light.farDist);
    GrLightPassAdd(&pass, 0xC10FB4E7, color, shadowWeight);
    // Two linear fades as scale and offset pairs. The cosine to the axis maps to 0 at the outer
    // angle and 1 at the inner; the distance maps to 1 at near and 0 at far. With range 0.5 to 5,
    // a distance of 2.75 gives -0.611 + 1.111 = 0.5.
    GrLightPassAdd(&pass, 0xD5BE8CBF, 1 / cone, -std::cos(light.outerAngle) / cone, -1 / range,
                   light.farDist / range);
    GrLightPassAdd(&pass, 0xD168573B, basis.side1 * side, 0);
    GrLightPassAdd(&pass, 0x35B390E4, basis.side2 * side, 0);
    GrLightPassAddSurfaces(&pass, view);
    // The white texture fills in for an absent cookie, which keeps the shadow surface in the
    // fourth slot.
    GrLightPassAddTexture(&pass, light.cookie ? light.cookie : view.white);
    if (view.shadow)
        GrLightPassAddTexture(&pass, view.shadow);
    return pass;
}

bool GrLightPassVolumePad(const GrLightVolumeRecord& light, uint32_t* pad) {
    const GrLightVolumeDesc& desc = light.desc;
    // Written as a negated test so that a NaN parameter is rejected too; above 2, the divisor
    // below stays positive. On false the pad is left untouched.
    if (!desc.rgbm || !(desc.params[2] > 2))
        return false;
    const Vec3 extent = desc.maxs - desc.mins;
    const float largest = std::max({extent.x, extent.y, extent.z});
    // The half makes the floor round to nearest: a largest extent of 2 with parameter 6 gives 2 /
    // 4 + 0.5 = 1, so a pad of 1.
    const float value = largest / (desc.params[2] - 2) + 0.5f;
    // Also a NaN extent: the clamp keeps the rounding's range.
    *pad = MathFloorToUnsigned(value >= 0 ? std::min(value, GR_LIGHT_PASS_MAX_PAD) : 0.0f);
    return true;
}

// The pass is written only when the answer is true.
bool GrLightPassVolume(const GrLightPassView& view, const GrLightVolumeRecord& light, bool variant,
                       GrLightPass* pass) {
    uint32_t pad = 0;
    if (!GrLightPassVolumePad(light, &pad))
        return false;
    const GrLightVolumeDesc& desc = light.desc;
    const float grow = float(pad);
    const Vec3 lo = desc.mins - Vec3{grow, grow, grow};
    const Vec3 hi = desc.maxs + Vec3{grow, grow, grow};
    const Vec3 size = hi - lo;
    // The minimum keeps the division below finite for an empty box. A grown size of (4, 3, 3) is
    // sent as largest 4 and proportions (1, 0.75, 0.75).
    const float largest = std::max({size.x, size.y, size.z, 1e-6f});
    const Vec3 m = {GR_LIGHT_PASS_BOX_MARGIN, GR_LIGHT_PASS_BOX_MARGIN, GR_LIGHT_PASS_BOX_MARGIN};
    const Vec3 near = lo - m;
    const Vec3 far = hi + m;
    const Vec3& e = view.eye;
    const bool inside = near.x <= e.x && e.x < far.x && near.y <= e.y && e.y < far.y && near.z <= e.z && e.z < far.z;
    if (inside)
        *pass = GrLightPassStart(GR_LIGHT_VOL_VOLUME, GR_LIGHT_PASS_RECT, variant ? 0x6584E66 : 0x266, 0);
    else
        *pass = GrLightPassStart(GR_LIGHT_VOL_VOLUME, GR_LIGHT_PASS_BOX, variant ? 0x6132CC22 : 0x2CC22,
                                 variant ? 0x19 : 0);
    GrLightPassAdd(pass, 0xEE4ECF46, lo, largest);
    GrLightPassAdd(pass, 0x47E0670C, size * (1 / largest), grow);
    GrLightPassAdd(pass, 0x36B611A0, float(desc.firstCount), float(desc.secondCount), float(desc.pair[1]),
                   light.scale);
    GrLightPassAdd(pass, 0x337C8E42, desc.params[0], desc.params[1], desc.params[2], desc.params[3]);
    GrLightPassAddSurfaces(pass, view);
    // Just rgbm has been checked for null; the others are added as they are, so each keeps its
    // slot.
    for (CIGrTexture* texture : {desc.rgbm, desc.sh, desc.offset, desc.sparse})
        GrLightPassAddTexture(pass, texture);
    return true;
}
