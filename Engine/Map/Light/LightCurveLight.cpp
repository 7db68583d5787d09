// Point and spot lights: two groups blended by the time of day, an
// intensity curve, switching off at an intensity of -1.
#include "Engine/Map/Light/Light.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Light/LightContext.h"
#include "Engine/Map/Light/LightCurve.h"
#include "Engine/Map/Light/LightInt.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Gr/GrTexture.h"
#include "Core/Platform/Common/Mem.h"

#include <cmath>

namespace MapLightNs {

namespace {

constexpr float LIGHT_PI = 3.14159265f;
constexpr float LIGHT_OFF_EPSILON = 0.0001f;

// The curve index of a stored curve type: its highest shape bit.
uint32_t LightCurveIndex(uint32_t curveType) {
    // Bits outside the shape mask are dropped first. Shape bits of 8 shift through 4, 2 and 1 and
    // give index 3; with several bits set the highest one decides. No shape bit at all gives 0,
    // the same as bit 0 alone.
    const uint32_t shapes = curveType & MAP_CURVE_TYPE_SHAPES;
    uint32_t index = 0;
    for (uint32_t bits = shapes >> 1; bits; bits >>= 1)
        ++index;
    return index;
}

}  // namespace

void CCurveLight::GetGroup(CLightGroup* out, uint32_t group) const {
    *out = m_groups[group & 1];
    // The kind comes from the light itself, so the caller gets the right one whatever a previous
    // SetGroup stored in the group.
    out->kind = GetKind();
}

// Changes only the stored colour of one group: unlike SetGroup it neither copies to a linked group
// nor touches the renderer. The next Update that runs blends the new value in.
void CCurveLight::SetGroupColor(const uint8_t color[3], uint32_t group) {
    std::memcpy(m_groups[group & 1].color, color, 3);
}

void CCurveLight::SetGroupIntensity(float intensity, uint32_t group) {
    m_groups[group & 1].intensity = intensity;
}

// A square around the position in x and y, with half its side equal to the far distance of group
// 0. The position is the same for both groups, but the far distance of group 1 plays no part here.
BroadphaseRect CCurveLight::GetBounds2D() const {
    const CLightGroup& group = m_groups[0];
    const float far = group.farDistance;
    return {group.position.x - far, group.position.y - far, group.position.x + far, group.position.y + far};
}

// Puts back the colours and intensities of both groups, in the layout ReadGroups fills. Distances,
// position and curve stay as they are.
void CCurveLight::SetInitialValues(const CLightInitialValues& values) {
    for (uint32_t i = 0; i < MAP_LIGHT_GROUPS; ++i) {
        std::memcpy(m_groups[i].color, values.colors[i], 3);
        m_groups[i].intensity = values.intensities[i];
    }
}

void CCurveLight::SetCurve(const CLightCurve& curve) {
    // A refused curve leaves the previous one fully in place, as nothing is copied before this
    // check.
    if (curve.curve >= MATH_CURVES) {
        LogMsg(LOG_SEVERITY_ERROR, "Light: curve %u of light %llu is not one of the %u curves; it is refused",
               curve.curve, (unsigned long long)m_guid, MATH_CURVES);
        return;
    }
    m_curve = curve;
}

// Stores one group and pushes it to the renderer at once. A linked light gets the whole group on
// both sides; otherwise the other side takes only the position, because both groups must stand at
// the same place.
void CCurveLight::SetGroup(const CLightGroup& group, uint32_t index) {
    index &= 1;
    m_groups[index] = group;
    if (m_flags & LIGHT_FLAG_LINKED)
        m_groups[index ^ 1] = group;
    m_groups[index ^ 1].position = group.position;
    // Both groups are written before this call, so bounds taken from the light during it are
    // already the new ones.
    m_context->UpdateLightBroadphase(this);
    ApplyGroup(index);
}

// Sums the shape, a wobble and a gust. Only the gust keeps state between calls: m_curvePhase is
// its place on the wave, so calling this twice in a frame would advance the gust twice.
float CCurveLight::EvaluateCurve(float dt) {
    const float phase = m_curve.phase;
    // A phase of 0 has no period: the curve stays at its start.
    const float u = phase != 0.0f ? std::fmod(LightGetTime() + m_curve.offset, phase) / phase : 0.0f;
    const float shape = MathCurveEval(m_curve.curve, u);
    // Terms whose factor is 0 add nothing and are not evaluated.
    const float wobble = m_curve.noise != 0.0f
                             ? m_curve.noise * std::sin(2.0f * LIGHT_PI * u) * std::cos(LIGHT_PI * u + 0.7f) * 0.5f
                             : 0.0f;
    if (m_curve.gustFreq != 0.0f)
        m_curvePhase += m_curve.gustFreq * dt * LightGustSlope(m_curvePhase);
    const float gust = m_curve.gust != 0.0f ? m_curve.gust * LightGustWave(m_curvePhase) : 0.0f;
    return gust + wobble + shape;
}

// Turns the blended base intensity into the one sent to the renderer. A constant light adds 1,
// just as curve 0 would, so a base of -1 comes out as 0.
float CCurveLight::AnimateIntensity(float base, float dt) {
    if (m_flags & LIGHT_FLAG_CONSTANT)
        return base + 1.0f;
    // In noise mode two curve fields change their role: phase becomes the noise amount and gust
    // the speed at which the noise advances. The amplitude scales only the noise here, whereas the
    // curve below scales the base as well.
    if (m_curve.flags & LIGHT_CURVE_FLAG_NOISE) {
        m_noise.SetAmount(MathClamp(m_curve.phase, 0.0001f, 1.0f));
        m_noise.Advance(m_curve.gust * dt);
        return base + m_noise.GetValue() * m_curve.amplitude;
    }
    return (base + EvaluateCurve(dt)) * m_curve.amplitude;
}

// Must be given the blended base, not the animated intensity, since -1 marks "off" only in the
// base. The renderer is called just when the state changes: going from 0.5 to -1 disables the
// light once, and further frames at -1 do nothing.
void CCurveLight::Switch(float base) {
    const float last = m_lastIntensity;
    if (base != last) {
        // Blending can leave a value slightly beside -1, hence the tolerance.
        const bool off = std::fabs(base + 1.0f) < LIGHT_OFF_EPSILON;
        const bool wasOff = std::fabs(last + 1.0f) < LIGHT_OFF_EPSILON;
        if (off && !wasOff)
            SetRendererEnabled(false);
        else if (!off && wasOff)
            SetRendererEnabled(true);
    }
    m_lastIntensity = base;
}

// Shared by point and spot records, which both have lights, curves and broadId. The counts are
// checked before any member is written, so a refused record leaves the light as it was.
template <class TRecord>
bool CCurveLight::ReadGroups(const TRecord& record, CLightInitialValues* values) {
    const uint32_t lightCount = record.lights.Count();
    const uint32_t curveCount = record.curves.Count();
    if (lightCount != MAP_LIGHT_GROUPS || curveCount != 1 || !record.lights.Data() || !record.curves.Data()) {
        LogMsg(LOG_SEVERITY_ERROR, "Light: light %llu has %u groups and %u curves, not %u and 1; it is left out",
               (unsigned long long)m_guid, lightCount, curveCount, MAP_LIGHT_GROUPS);
        return false;
    }
    m_broadphaseId = record.broadId;
    const auto* lights = record.lights.Data();
    // The position of the first light serves both groups, which sets up the shared position that
    // SetGroup keeps.
    const Vec3 position = LightSafePosition(LightVec3(lights[0].position));
    for (uint32_t i = 0; i < MAP_LIGHT_GROUPS; ++i) {
        CLightGroup& group = m_groups[i];
        group.kind = GetKind();
        group.position = position;
        std::memcpy(group.color, lights[i].color, 3);
        group.intensity = lights[i].intensity;
        group.nearDistance = lights[i].nearDistance;
        group.farDistance = lights[i].farDistance;
        m_flags = FlagsFromFile(lights[i].flags, 3);
        // The caller gets the file's colours and intensities apart from the groups, so later edits
        // can be undone through SetInitialValues.
        std::memcpy(values->colors[i], group.color, 3);
        values->intensities[i] = group.intensity;
    }
    const PackMapCurve& curve = record.curves.Data()[0];
    const uint32_t curveType = curve.curveType;
    m_curve.curve = LightCurveIndex(curveType);
    m_curve.gust = curve.gust;
    m_curve.gustFreq = curve.gustFreq;
    m_curve.noise = curve.noise;
    m_curve.phase = curve.phase;
    m_curve.offset = curve.offset;
    m_curve.amplitude = curve.amplitude;
    // The noise bit lies beside the shape bits in the same word, and AnimateIntensity tests it
    // before it looks at the shape.
    m_curve.flags = (curveType & MAP_CURVE_TYPE_NOISE) ? LIGHT_CURVE_FLAG_NOISE : 0;
    return true;
}

namespace {

// The blend of both groups at t = 1 - time of day.
struct CLightBlend {
    Vec3 color;
    Vec3 position;
    float nearDistance;
    float farDistance;
    float intensity;
};

// At t = 0 the result is the day group and at t = 1 the night group. Callers pass 1 - blend: a
// blend of 0.25 gives t = 0.75, so day and night intensities of 2 and 0 mix to 0.5.
CLightBlend LightBlendGroups(const CLightGroup& day, const CLightGroup& night, float t) {
    return {MathLerp(LightColorFromBytes(day.color), LightColorFromBytes(night.color), t),
            LightSafePosition(MathLerp(day.position, night.position, t)),
            LightSafeValue(MathLerp(day.nearDistance, night.nearDistance, t)),
            LightSafeValue(MathLerp(day.farDistance, night.farDistance, t)),
            MathLerp(day.intensity, night.intensity, t)};
}

// The renderer's range of a group.
void LightGroupRange(const CLightGroup& group, float* nearDistance, float* farDistance) {
    *nearDistance = LightSafeValue(group.nearDistance);
    *farDistance = LightSafeValue(group.farDistance);
}

}  // namespace

// ---- CPointLight ----

CPointLight::~CPointLight() {
    if (m_light) {
        // The light leaves its scene first, because the pointer may not be used after Release.
        m_light->SetScene(nullptr);
        m_light->Release();
    }
}

bool CPointLight::Init(const PackMapPointLightgroups& record, CLightInitialValues* values) {
    // A refused record returns before a renderer light exists, so m_light stays null and Update
    // does nothing.
    if (!ReadGroups(record, values))
        return false;
    CreateRendererLight();
    ApplyGroup(0);
    return true;
}

void CPointLight::CreateRendererLight() {
    if (m_light)
        return;
    m_light = GrLightPointCreate();
    m_light->SetScene(m_context->GetScene());
}

// Shows one group unblended and without its curve; the next Update with a nonzero dt replaces
// these values. It creates the renderer light on demand, so SetGroup works even before one exists.
void CPointLight::ApplyGroup(uint32_t index) {
    CreateRendererLight();
    const CLightGroup& group = m_groups[index];
    float nearDistance, farDistance;
    LightGroupRange(group, &nearDistance, &farDistance);
    m_light->SetColor(LightColorFromBytes(group.color), group.intensity);
    m_light->SetPosition(LightSafePosition(group.position));
    m_light->SetRange(nearDistance, farDistance);
    ApplyFlags();
}

void CPointLight::Update(const Vec3&, float dt, float blend) {
    // A dt of 0 keeps the last values on the renderer, so a paused light holds still.
    if (dt == 0.0f || !m_light)
        return;
    const CLightBlend mix = LightBlendGroups(m_groups[0], m_groups[1], 1.0f - blend);
    m_light->SetColor(mix.color, AnimateIntensity(mix.intensity, dt));
    m_light->SetPosition(mix.position);
    m_light->SetRange(mix.nearDistance, mix.farDistance);
    // Takes the blended intensity rather than the animated one that SetColor received.
    Switch(mix.intensity);
}

void CPointLight::SetRendererEnabled(bool enabled) {
    // No null check here: Switch reaches this from Update, which has already returned if m_light
    // is null.
    m_light->SetEnabled(enabled ? 1 : 0);
}

void CPointLight::AttachToScene(CIGrScene* scene) {
    if (m_light)
        m_light->SetScene(scene);
}

void CPointLight::ApplyFlags() {
    if (m_light)
        m_light->SetFlags(GetMask());
}

// ---- CSpotLight ----

namespace {

// Compares the squared length, which avoids a root. A NaN component fails both comparisons and
// counts as not unit.
bool LightIsUnit(const Vec3& direction) {
    const float lengthSq = MathLengthSq(direction);
    return lengthSq >= 0.999998f && lengthSq <= 1.0000019f;
}

// Normalised, or (1, 0, 0) for a vector too short to have a direction.
Vec3 LightDirection(const Vec3& direction) {
    const float length = MathLength(direction);
    // Written as a negated comparison so that NaN is caught too; an infinite length is caught by
    // the second test.
    if (!(length > 1e-6f) || !std::isfinite(length))
        return {1.0f, 0.0f, 0.0f};
    const Vec3 unit = direction / length;
    return LightIsUnit(unit) ? unit : Vec3{1.0f, 0.0f, 0.0f};
}

}  // namespace

CSpotLight::~CSpotLight() {
    if (m_light) {
        m_light->SetScene(nullptr);
        m_light->Release();
    }
}

bool CSpotLight::Init(const PackMapSpotLightgroups& record, CLightInitialValues* values) {
    if (!ReadGroups(record, values))
        return false;
    const PackMapSpotLight* lights = record.lights.Data();
    for (uint32_t i = 0; i < MAP_LIGHT_GROUPS; ++i) {
        CSpotGroup& spot = m_spots[i];
        spot.direction = LightVec3(lights[i].direction);
        spot.innerAngle = lights[i].innerAngle;
        spot.outerAngle = lights[i].outerAngle;
        char16_t name[260];
        if (NPackFile::PackReadString(lights[i].textureName, name, 260)) {
            // Without a file table, or when it has no entry for the name, the name from the record
            // is used unchanged.
            const char16_t* resolved = MapFileTableExists() ? MapFileTableResolve(name) : name;
            spot.texture = resolved ? resolved : name;
        }
    }
    // The day direction is replaced, not normalised: (0, 0, 2) becomes (1, 0, 0) here, while
    // LightDirection would make it (0, 0, 1).
    if (!LightIsUnit(m_spots[0].direction))
        m_spots[0].direction = {1.0f, 0.0f, 0.0f};
    CreateRendererLight();
    ApplyGroup(0);
    return true;
}

void CSpotLight::CreateRendererLight() {
    if (m_light)
        return;
    m_light = GrLightSpotCreate();
    m_light->SetScene(m_context->GetScene());
}

void CSpotLight::ApplyGroup(uint32_t index) {
    CreateRendererLight();
    const CLightGroup& group = m_groups[index];
    const CSpotGroup& spot = m_spots[index];
    float nearDistance, farDistance;
    LightGroupRange(group, &nearDistance, &farDistance);
    m_light->SetColor(LightColorFromBytes(group.color), group.intensity);
    m_light->SetPosition(LightSafePosition(group.position));
    m_light->SetCone(spot.innerAngle, spot.outerAngle, nearDistance, farDistance);
    m_light->SetDirection(LightDirection(spot.direction));
    SetProjectedTexture(spot.texture);
    ApplyFlags();
}

void CSpotLight::GetSpotData(CSpotGroup* out, uint32_t group) const {
    *out = m_spots[group & 1];
}

// The spot data must be stored before SetGroup runs, because SetGroup ends in ApplyGroup, which
// reads m_spots. The light's own group is passed back unchanged just to trigger that push.
void CSpotLight::SetSpotData(const CSpotGroup& data, uint32_t group) {
    group &= 1;
    m_spots[group] = data;
    if (m_flags & LIGHT_FLAG_LINKED)
        m_spots[group ^ 1] = data;
    SetGroup(m_groups[group], group);
}

void CSpotLight::SetProjectedTexture(const std::u16string& file) {
    ASSERTMSG(m_light, "m_light");
    // Update calls this every frame, so an unchanged name must return before any texture is
    // loaded.
    if (!m_light || file == m_projected)
        return;
    // Remembered before loading, so a file that fails to load is not tried again each frame; the
    // cookie is then null.
    m_projected = file;
    if (file.empty()) {
        m_light->SetCookie(nullptr);
        return;
    }
    CIGrTexture* texture = GrTextureCreateFromFile(file.c_str(), 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    m_light->SetCookie(texture);
    // Drops the reference obtained from the creation call, so this class owns no texture.
    if (texture)
        GrTextureRelease(texture);
}

void CSpotLight::Update(const Vec3&, float dt, float blend) {
    if (dt == 0.0f || !m_light)
        return;
    const float t = 1.0f - blend;
    const CLightBlend mix = LightBlendGroups(m_groups[0], m_groups[1], t);
    m_light->SetColor(mix.color, AnimateIntensity(mix.intensity, dt));
    m_light->SetPosition(mix.position);
    // Blending two directions shortens the vector, so it is normalised again. Opposite directions
    // cancel out at t = 0.5 and fall back to (1, 0, 0).
    m_light->SetDirection(LightDirection(MathLerp(m_spots[0].direction, m_spots[1].direction, t)));
    m_light->SetCone(MathLerp(m_spots[0].innerAngle, m_spots[1].innerAngle, t),
                     MathLerp(m_spots[0].outerAngle, m_spots[1].outerAngle, t), mix.nearDistance, mix.farDistance);
    // Textures are not blended: the day texture shows from a blend of 0.5 upwards, the night
    // texture below.
    SetProjectedTexture(m_spots[blend >= 0.5f ? 0 : 1].texture);
    Switch(mix.intensity);
}

void CSpotLight::SetRendererEnabled(bool enabled) {
    m_light->SetEnabled(enabled ? 1 : 0);
}

void CSpotLight::AttachToScene(CIGrScene* scene) {
    if (m_light)
        m_light->SetScene(scene);
}

void CSpotLight::ApplyFlags() {
    if (m_light)
        m_light->SetFlags(GetMask());
}

}  // namespace MapLightNs
