/*
 * Keeps one decal's state and turns elapsed time into its remaining life and its texture
 * transform. Init copies the creation arguments and derives the z axis, the radius and the first
 * transform; the constructor and Reset go through it too, so it is where a new field gets its
 * starting value. AnimateTexture moves scale, phase and angle on and then rebuilds the eight
 * transform floats. The two Apply methods only push stored values to a model's submodel, so the
 * transform they send is as old as the last AnimateTexture or Init.
 */
#include "Engine/Decal/Decal.h"

#include "Core/Common/Assert.h"
#include "Engine/Gr/GrModelAppearance.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

enum : unsigned {
    CONSTANT_ID_GROW_SIZE = 64,
    CONSTANT_VALUE_GROW_SIZE = 16,
    WORLD_DATA_GROW_SIZE = 32,
};

constexpr float BOUNDING_RADIUS_FACTOR = 1.4142135f;

Vec3 DecalCross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The count of an array that is there; a missing one with a count asserts
// and counts 0.
uint32_t DecalArrayCount(bool present, uint32_t count) {
    ASSERT(present || !count);
    return present ? count : 0;
}

// Moves a scale on, turning its speed back when it leaves [low, high].
void DecalBounceScale(float* scale, float* speed, float dt, float low, float high) {
    *scale += *speed * dt;
    // With range [1, 2], speed 1 and dt 0.2, a scale of 1.9 reaches 2.1, so the speed becomes -1
    // and the scale is clamped to 2. Without the clamp a shorter next step could still end outside
    // and turn the speed outward again.
    if (*scale < low || *scale > high)
        *speed = -*speed;
    *scale = MathClamp(*scale, low, high);
}

}  // namespace

CDecal::CDecal() {
    m_constantIds.SetGrowSize(CONSTANT_ID_GROW_SIZE);
    m_constantValues.SetGrowSize(CONSTANT_VALUE_GROW_SIZE);
    m_worldData.SetGrowSize(WORLD_DATA_GROW_SIZE);
    Reset();
}

// The values of default arguments, but for the material, the z axis, the
// radius and the texture rows.
void CDecal::Reset() {
    DecalArgs empty;
    empty.materialIndex = DECAL_MATERIAL_NONE;
    Init(empty, {0, 0});
    // These overrides must follow Init, which derives z as {0, 0, 1} from the default axes, a
    // radius of 0 from zero extents and non-zero texture rows.
    m_zAxis = {0.0f, 0.0f, -1.0f};
    m_boundingRadius = 1.0f;
    std::fill(std::begin(m_textureTransform), std::end(m_textureTransform), 0.0f);
}

void CDecal::Init(const DecalArgs& args, DecalId id) {
    m_centre = args.centre;
    m_halfExtents = args.halfExtents;
    m_xAxis = args.xAxis;
    m_yAxis = args.yAxis;
    m_zAxis = DecalCross(args.xAxis, args.yAxis);
    m_materialIndex = args.materialIndex;
    m_texScale0 = args.texScale0;
    m_texOffset0 = args.texOffset0;
    m_texScale1 = args.texScale1;
    m_texOffset1 = args.texOffset1;
    m_textureAnimation = args.textureAnimation;
    m_scrollSpeed = args.scrollSpeed;
    std::copy(std::begin(args.scaleRange), std::end(args.scaleRange), m_scaleRange);
    m_scaleSpeed = args.scaleSpeed;
    m_rotationSpeed = args.rotationSpeed;
    m_scale = {1.0f, 1.0f};
    m_phase = {0.0f, 0.0f};
    m_angle = 0.0f;
    // Both arrays get the same count, and 0 if either is missing; ApplyConstants indexes the
    // values by the count of the ids.
    const uint32_t constantCount = DecalArrayCount(args.constantIds && args.constantValues, args.constantCount);
    m_constantIds.Set(args.constantIds, constantCount);
    m_constantValues.Set(args.constantValues, constantCount);
    m_worldData.Set(args.worldData, DecalArrayCount(args.worldData, args.worldDataCount));
    m_sortValue = args.sortValue;
    m_lifeTime = args.lifeTime;
    m_lifeRemaining = args.lifeTime;
    m_projection = args.projection;
    m_type = args.type;
    m_flags = args.flags;
    m_id = id;
    m_worldAnswer = 0;
    m_boundingRadius =
        std::max({args.halfExtents.x, args.halfExtents.y, args.halfExtents.z}) * BOUNDING_RADIUS_FACTOR;
    ComputeTextureTransform();
}

// An empty decal has no life time.
bool CDecal::CountDownLife(float frameTime) {
    if (m_lifeTime <= 0.0f)
        return true;
    m_lifeRemaining -= frameTime;
    // Reaching exactly zero ends the life: a life time of 1 lasts one step of 0.5 and ends on the
    // second.
    return m_lifeRemaining > 0.0f;
}

void CDecal::AnimateTexture(float dt) {
    if (!m_textureAnimation)
        return;
    DecalBounceScale(&m_scale.x, &m_scaleSpeed.x, dt, m_scaleRange[0], m_scaleRange[1]);
    DecalBounceScale(&m_scale.y, &m_scaleSpeed.y, dt, m_scaleRange[2], m_scaleRange[3]);
    // Keeps only the fraction, so 0.9 + 0.2 becomes 0.1. The sign survives: scrolling backwards
    // gives phases between -1 and 0.
    m_phase.x = std::fmod(m_phase.x + dt * m_scrollSpeed.x, 1.0f);
    m_phase.y = std::fmod(m_phase.y + dt * m_scrollSpeed.y, 1.0f);
    m_angle += dt * m_rotationSpeed;
    ComputeTextureTransform();
}

// Scales about the texture's middle, rotates by the angle and scrolls.
void CDecal::ComputeTextureTransform() {
    // The angle starts at 0 and moves only by this speed, so without rotation the exact values 1
    // and 0 replace the trigonometry.
    const float c = m_rotationSpeed != 0.0f ? std::cos(m_angle) : 1.0f;
    const float s = m_rotationSpeed != 0.0f ? std::sin(m_angle) : 0.0f;
    const float su = m_scale.x;
    const float sv = m_scale.y;
    // The last column subtracts the transformed middle, so (0.5, 0.5) lands on the phase. Scale 1,
    // no rotation and phase 0.25 give a u offset of 0.25 - 0.5 = -0.25.
    const float rows[8] = {
        su * c, -sv * s, 0.0f, m_phase.x - (su * c - sv * s) / 2.0f,
        su * s, sv * c,  0.0f, m_phase.y - (su * s + sv * c) / 2.0f,
    };
    std::copy(std::begin(rows), std::end(rows), m_textureTransform);
}

void CDecal::ApplyTextureTransform(CIGrModel* model, uint32_t submodel, uint32_t transformIndex) const {
    if (m_textureAnimation)
        GrModelSetSubmodelTextureTransform(model, submodel, transformIndex, m_textureTransform);
}

void CDecal::ApplyConstants(CIGrModel* model, uint32_t submodel) const {
    for (unsigned i = 0; i < m_constantIds.Count(); ++i) {
        const Vec4& value = m_constantValues[i];
        GrModelSetSubmodelConstant(model, submodel, m_constantIds[i], GrVec4A{{value.x, value.y, value.z, value.w}});
    }
}

bool CDecal::IsExclusive() const {
    return m_textureAnimation || (m_flags & DECAL_FLAG_EXCLUSIVE);
}

void CDecal::SetVisible(uint32_t visible) {
    if (visible)
        m_flags &= ~DECAL_FLAG_HIDDEN;
    else
        m_flags |= DECAL_FLAG_HIDDEN;
}
