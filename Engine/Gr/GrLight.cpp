/*
 * Holds the concrete point, spot, SH and volume lights and gathers a camera's lights for drawing.
 * GrLightCollect asks the scene for lights, gives each a distance key, runs them through the
 * camera's fade sets, sorts them, and appends them to file-level arrays while submitting them to
 * the device. An index in those arrays is also the light's device index and its bit in the masks.
 * The getters and masks therefore describe the latest collection, and a new GrLightCollect or
 * GrLightReset replaces it. Setters that change a spot's or volume's shape rebuild its bound,
 * which sorting and mask tests read.
 */
#include "Engine/Gr/GrLight.h"

#include "Core/Collections/Array.h"
#include "Engine/Gr/Dev/GrDdi.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrLightInt.h"
#include "Engine/Gr/GrMemObject.h"
#include "Engine/Gr/GrTexture.h"

#include <cfloat>
#include <cstring>

namespace {

// Y0 scales the constant term, kept in w, and Y1 scales the directional terms in xyz.
constexpr float GR_LIGHT_SH_Y0 = 0.282095f;
constexpr float GR_LIGHT_SH_Y1 = 0.488603f;
// Fade progress added by each GrEmitterFade call. It is a fixed step, not measured time, so 30
// calls add up to 1.
constexpr float GR_LIGHT_FADE_STEP = 1.0f / 30.0f;
constexpr uint32_t GR_LIGHT_SHADOW_CANDIDATES = 32;
// Sort class by light kind, lower first. GrLightGetMask computes index ranges from counts and
// needs SH lights first, then volumes, points and spots, so a change here must be matched there.
// Kinds with equal classes are ordered among themselves by depth alone.
constexpr uint32_t GR_LIGHT_ORDER_CLASS[DDI_LIGHTS] = {2, 3, 0, 2, 1};

// Plain pointers with no reference taken, so a light must outlive its use through GrLightGetArray.
CGrLight* s_lights[DDI_LIGHT_MAX_COUNT];
float s_weights[DDI_LIGHT_MAX_COUNT];
// One counter per kind, plus a last slot at DDI_LIGHTS for the total.
uint32_t s_lightCount[DDI_LIGHTS + 1];
uint32_t s_firstIndex[DDI_LIGHTS];
// Sort settings for GrLightCompare, which has no parameter for them. GrLightViewAxis must fill
// them before the fade set is sorted.
uint32_t s_axis;
bool s_ascending;
TFArray<CGrLight*> s_gathered;
// Runs parallel to s_gathered: the key at i belongs to the light at i.
TFArray<float> s_keys;
TFArray<CGrLight*> s_offline;
TFArray<void*> s_shadowItems;
TFArray<float> s_shadowKeys;

// Stores the flags shifted; more than 8 bits assert.
void GrLightStoreFlags(CGrLight* light, uint32_t flags) {
    ASSERTMSG(!(flags & ~(GR_LIGHT_FLAG_MASK >> GR_LIGHT_FLAG_SHIFT)),
              "!(flags & ~(GrSubmodelInfo::LIGHT_FLAG_MASK >> GrSubmodelInfo::LIGHT_FLAG_SHIFT))");
    // Replaces the whole word. Callers pass unshifted flags, so every later test of m_flags must
    // shift its flag constant the same way.
    light->m_flags = flags << GR_LIGHT_FLAG_SHIFT;
}

// Swaps the texture in a slot that owns a reference; null just empties it. The new reference is
// taken before the old one is released, so setting the texture already held can't destroy it in
// between.
void GrLightTakeTexture(CIGrTexture** slot, CIGrTexture* texture) {
    if (texture)
        GrTextureAddRef(texture);
    if (*slot)
        GrTextureRelease(*slot);
    *slot = texture;
}

class CGrLightPoint final : public CGrLight, public TRefCounted<IGrLightPoint>, public CGrMemObject {
public:
    CGrLightPoint() : CGrLight(DDI_LIGHT_POINT) {}

    void Submit(IGrDdi* ddi, uint32_t index) override { ddi->SetLightA(index, &m_record); }
    void SetRange(float nearDist, float farDist) override { GrEmitterSetRange(this, nearDist, farDist); }
    // Intensity is multiplied in and not kept separately, so a later change of either value needs
    // both again.
    void SetColor(const Vec3& color, float intensity) override { m_record.color = color * intensity; }
    void SetEnabled(int32_t enabled) override { GrEmitterSetEnabled(this, enabled); }
    void SetFlags(uint32_t flags) override { GrLightStoreFlags(this, flags); }
    void SetPosition(const Vec3& position) override { GrEmitterSetPosition(this, position); }
    void SetScene(CIGrScene* scene) override { GrEmitterSetScene(this, scene); }
    void UpdateCompute() { GrEmitterUpdateSphere(this); }

    GrLightPointRecord m_record = {};
    GrEmitterPlace m_place;
};

class CGrLightSpot final : public CGrLight, public TRefCounted<IGrLightSpot>, public CGrMemObject {
public:
    CGrLightSpot() : CGrLight(DDI_LIGHT_SPOT) {}
    ~CGrLightSpot() override { GrLightTakeTexture(&m_record.cookie, nullptr); }

    // Sends nothing to the device, yet GrLightAppend still gives the spot an index, weight and
    // mask bit. Its data is reached through GrLightGetSpotRecord.
    void Submit(IGrDdi*, uint32_t) override {}
    void SetCone(float innerAngle, float outerAngle, float nearDist, float farDist) override {
        GrEmitterCheckRange(nearDist, farDist);
        m_record.innerAngle = innerAngle;
        m_record.outerAngle = outerAngle;
        m_record.nearDist = nearDist;
        m_record.farDist = farDist;
        UpdateCompute();
    }
    void SetColor(const Vec3& color, float intensity) override { m_record.color = color * intensity; }
    void SetDirection(const Vec3& direction) override {
        const float lengthSq = MathLengthSq(direction);
        // The box places the far disc at direction * farDist, so a direction that isn't unit
        // length would put it at the wrong distance.
        ASSERTMSG(lengthSq >= 0.999998f && lengthSq <= 1.0000019f, "MathIsUnitVector(direction)");
        m_record.direction = direction;
        UpdateCompute();
    }
    void SetEnabled(int32_t enabled) override { GrEmitterSetEnabled(this, enabled); }
    void SetFlags(uint32_t flags) override { GrLightStoreFlags(this, flags); }
    void SetCookie(CIGrTexture* texture) override { GrLightTakeTexture(&m_record.cookie, texture); }
    void SetPosition(const Vec3& position) override {
        GrEmitterCheckPosition(position);
        m_record.position = position;
        UpdateCompute();
    }
    void SetScene(CIGrScene* scene) override { GrEmitterSetScene(this, scene); }

    // The box of the apex and the far rim.
    void UpdateCompute() {
        const Vec3& d = m_record.direction;
        // Picks a helper axis that can't be nearly parallel to d, since their cross product would
        // then be close to zero and have no usable direction. For d = (1, 0, 0) it takes Y.
        const Vec3 axis = std::fabs(d.x) >= 0.9f ? Vec3{0, 1, 0} : Vec3{-1, 0, 0};
        const Vec3 u = MathNormalizeCopy(MathCross(axis, d), 1e-6f);
        const Vec3 v = MathNormalizeCopy(MathCross(u, d), 1e-6f);
        // outerAngle is in radians from the axis, so tan times farDist is the far disc's radius.
        // The factor, the square root of 2, pushes the four points out until the square they span
        // encloses the whole disc. At 45 degrees and farDist 10 the disc has radius 10 and the
        // points lie 14.14 from its centre.
        const float rimRadius = std::tan(m_record.outerAngle) * m_record.farDist * 1.4142135f;
        const Vec3 centre = m_record.position + d * m_record.farDist;
        const Vec3 points[5] = {m_record.position, centre + v * rimRadius, centre - v * rimRadius,
                                centre + u * rimRadius, centre - u * rimRadius};
        GrBoundSetPoints(&m_bound, 5, points, sizeof(Vec3));
        const Vec3 min = m_bound.m_centre - m_bound.m_boxExtent;
        const Vec3 max = m_bound.m_centre + m_bound.m_boxExtent;
        // The first call only serves to find the box around the five points. Setting the bound
        // again from that box gives the light and its compute object the same extents.
        GrBoundSetBox(&m_bound, min, max);
        if (m_place.compute)
            GrComputeSetBoundsBox(m_place.compute, min, max);
    }

    GrLightSpotRecord m_record = {{}, {1, 0, 0}, {}, 0.7853982f, 1.5707964f, 0, 0, nullptr};
    GrEmitterPlace m_place;
};

float GrLightDot4(const Vec4& a, const Vec4& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

void GrLightAddScaled(Vec4* row, const Vec4& value, float scale) {
    *row = {row->x + value.x * scale, row->y + value.y * scale, row->z + value.z * scale,
            row->w + value.w * scale};
}

// Sums directional lights into one vector per colour channel, xyz for direction and w for the
// constant part. The first light added is kept apart as the dominant one and isn't in the rows.
// The object holds a reference on its scene.
class CGrLightSh final : public CGrLight, public TRefCounted<IGrLightSh>, public CGrMemObject {
public:
    CGrLightSh() : CGrLight(DDI_LIGHT_SH) {}
    ~CGrLightSh() override {
        if (m_scene)
            m_scene->DecRef();
    }

    void Submit(IGrDdi* ddi, uint32_t index) override { ddi->SetLightB(index, &m_record); }
    void AddDirectional(const Vec3& direction, const Vec3& color, float intensity) override {
        const Vec3 a = direction * (intensity * GR_LIGHT_SH_Y1);
        // For direction (0, 0, 1) and intensity 2 the band is (0, 0, 0.977, 0.564). A colour of
        // (1, 0.5, 0) then adds all of it to row 0, half to row 1 and nothing to row 2.
        const Vec4 band = {a.x, a.y, a.z, intensity * GR_LIGHT_SH_Y0};
        if (HasDominant()) {
            GrLightAddScaled(&m_record.rows[0], band, color.x);
            GrLightAddScaled(&m_record.rows[1], band, color.y);
            GrLightAddScaled(&m_record.rows[2], band, color.z);
            return;
        }
        // Reached while the stored dominant direction is zero, so a light added with a zero
        // direction doesn't claim the place and the next one overwrites it.
        m_record.dominantDirection = direction;
        m_record.dominantColor = color * intensity;
        m_record.dominantIntensity = intensity;
        m_record.luminance = m_mono ? band : Vec4{direction.x, direction.y, direction.z, 0};
    }
    void AddIntensity(const Vec3& direction, float intensity) override {
        if (!m_mono) {
            // Without mono the caller gives no colour, so the stored dominant colour is used,
            // which already includes that light's intensity.
            AddDirectional(direction, m_record.dominantColor, intensity);
            return;
        }
        const Vec3 a = direction * (intensity * GR_LIGHT_SH_Y1);
        GrLightAddScaled(&m_record.luminance, {a.x, a.y, a.z, intensity * GR_LIGHT_SH_Y0}, 1);
    }
    void SetDominantParam(float value) override { m_record.dominantParam = value; }
    void SetMono(int32_t mono) override { m_mono = mono; }
    // Dots each row with (n, 1), so w is the part that doesn't depend on n. The dominant light is
    // not included, because AddDirectional keeps it out of the rows.
    void Evaluate(Vec3* result, const Vec3& n) override {
        const Vec4 v = {n.x, n.y, n.z, 1};
        *result = {GrLightDot4(m_record.rows[0], v), GrLightDot4(m_record.rows[1], v),
                   GrLightDot4(m_record.rows[2], v)};
    }
    // The argument picks the formula, whatever SetMono was given. The colour form weights the
    // length of each row by channel, with weights that sum to 1, so three equal rows give the
    // length of one.
    float GetIntensity(int32_t mono) override {
        if (mono)
            return std::sqrt(GrLightDot4(m_record.luminance, m_record.luminance));
        const Vec4* rows = m_record.rows;
        return 0.2125f * std::sqrt(GrLightDot4(rows[0], rows[0])) +
               0.7154f * std::sqrt(GrLightDot4(rows[1], rows[1])) +
               0.0721f * std::sqrt(GrLightDot4(rows[2], rows[2]));
    }
    void SetFlags(uint32_t flags) override { GrLightStoreFlags(this, flags); }
    void SetScene(CIGrScene* scene) override {
        if (scene == m_scene)
            return;
        // Swaps the reference held on the scene; the destructor drops the last one.
        RefObjectAssign(&m_scene, scene);
        if (scene)
            GrSceneAddLight(scene, this);
        else
            m_sceneLink.Unlink();
    }
    // Makes the next AddDirectional dominant again. The mono setting, flags and scene stay.
    void Clear() override { m_record = {}; }

    GrLightShRecord m_record = {};

private:
    bool HasDominant() const {
        const Vec3& d = m_record.dominantDirection;
        return d.x != 0 || d.y != 0 || d.z != 0;
    }

    CIGrScene* m_scene = nullptr;
    int32_t m_mono = 0;
};

class CGrLightVolume final : public CGrLight, public TRefCounted<IGrLightVolume>, public CGrMemObject {
public:
    CGrLightVolume() : CGrLight(DDI_LIGHT_VOLUME) {}
    ~CGrLightVolume() override {
        for (CIGrTexture** slot : {&m_record.desc.rgbm, &m_record.desc.sh, &m_record.desc.offset, &m_record.desc.sparse})
            GrLightTakeTexture(slot, nullptr);
    }

    void Submit(IGrDdi*, uint32_t) override {}
    void SetVolume(const GrLightVolumeDesc& desc) override {
        ASSERTMSG(desc.rgbm, "rgbm");
        ASSERTMSG(desc.sh, "sh");
        ASSERTMSG(desc.offset, "offset");
        ASSERTMSG(desc.sparse, "sparse");
        ASSERTMSG(desc.maxs.x >= desc.mins.x && desc.maxs.y >= desc.mins.y && desc.maxs.z >= desc.mins.z,
                  "maxs.x >= mins.x && maxs.y >= mins.y && maxs.z >= mins.z");
        // Copying desc whole overwrites the texture pointers without counting references. The old
        // pointers are put back first, so that each GrLightTakeTexture call releases the texture
        // really held and takes a reference on the new one.
        const GrLightVolumeDesc old = m_record.desc;
        m_record.desc = desc;
        m_record.desc.rgbm = old.rgbm;
        m_record.desc.sh = old.sh;
        m_record.desc.offset = old.offset;
        m_record.desc.sparse = old.sparse;
        GrLightTakeTexture(&m_record.desc.rgbm, desc.rgbm);
        GrLightTakeTexture(&m_record.desc.sh, desc.sh);
        GrLightTakeTexture(&m_record.desc.offset, desc.offset);
        GrLightTakeTexture(&m_record.desc.sparse, desc.sparse);
        UpdateCompute();
    }
    void SetEnabled(int32_t enabled) override { GrEmitterSetEnabled(this, enabled); }
    void SetFlags(uint32_t flags) override {
        ASSERTMSG(!(flags & GR_LIGHT_FLAG_OFFLINE), "!(flags & GR_LIGHT_FLAG_OFFLINE)");
        GrLightStoreFlags(this, flags);
    }
    void SetScale(float scale) override { m_record.scale = scale; }
    void SetScene(CIGrScene* scene) override { GrEmitterSetScene(this, scene); }
    void UpdateCompute() {
        GrBoundSetBox(&m_bound, m_record.desc.mins, m_record.desc.maxs);
        if (m_place.compute)
            GrComputeSetBoundsBox(m_place.compute, m_record.desc.mins, m_record.desc.maxs);
    }

    GrLightVolumeRecord m_record = {{}, 1};
    GrEmitterPlace m_place;
};

template <class T>
T* GrLightCreate() {
    // The reference taken here belongs to the caller, who must release it.
    T* light = new T;
    light->AddRef();
    return light;
}

// Orders by class, then by depth along s_axis. The void pointers must have been made from CGrLight
// pointers, because the concrete classes have several bases whose addresses can differ.
int GrLightCompare(const void* a, const void* b) {
    const CGrLight* first = static_cast<const CGrLight*>(a);
    const CGrLight* second = static_cast<const CGrLight*>(b);
    const uint32_t classA = GR_LIGHT_ORDER_CLASS[first->m_kind];
    const uint32_t classB = GR_LIGHT_ORDER_CLASS[second->m_kind];
    if (classA != classB)
        return classA < classB ? -1 : 1;
    return GrLightCompareDepth(first->m_bound, second->m_bound, s_axis, s_ascending);
}

// Point lights by distance over range, spots by their far disc's centre;
// spots that cast shadows become candidates while fewer than 32 are.
float GrLightKey(CGrLight* light, const Vec3& eye) {
    if (light->m_kind == DDI_LIGHT_POINT) {
        const GrLightPointRecord& record = static_cast<CGrLightPoint*>(light)->m_record;
        return GrLightDistanceKey(record.position, record.farDist, eye);
    }
    // Other kinds get 0, the lowest possible key, since distance keys are never negative.
    if (light->m_kind != DDI_LIGHT_SPOT)
        return 0;
    const CGrLightSpot* spot = static_cast<CGrLightSpot*>(light);
    const GrLightSpotRecord& record = spot->m_record;
    const float key = GrLightDistanceKey(record.position + record.direction * record.farDist, record.farDist, eye);
    if (light->m_flags & (GR_LIGHT_FLAG_SHADOW << GR_LIGHT_FLAG_SHIFT)) {
        // Cleared on every pass, so a caster that GrLightSelectShadows doesn't reach keeps weight
        // 0. Candidates are taken in gathered order until the list is full.
        light->m_shadowWeight = 0;
        if (s_shadowItems.Count() < GR_LIGHT_SHADOW_CANDIDATES) {
            s_shadowItems.Add(light);
            s_shadowKeys.Add(key);
        }
    }
    return key;
}

void GrLightSelectShadows(CIGrCamera* camera) {
    CFadeSet* fades = GrCameraGetShadowFadeSet(camera);
    // No compare function is passed, as each light only receives its own alpha and the order
    // doesn't matter.
    GrEmitterFade(fades, s_shadowItems.Count(), s_shadowItems.begin(), s_shadowKeys.begin(), nullptr);
    GrEmitterForEachFaded<CGrLight>(fades, [](CGrLight* light, float alpha) { light->m_shadowWeight = alpha; });
}

void GrLightAppend(IGrDdi* ddi, CGrLight* light, float weight) {
    uint32_t& total = s_lightCount[DDI_LIGHTS];
    ASSERTMSG(total < DDI_LIGHT_MAX_COUNT, "s_lightCount[DDI_LIGHTS] < DDI_LIGHT_MAX_COUNT");
    if (total >= DDI_LIGHT_MAX_COUNT)
        return;
    // The first light of a kind fixes where that kind starts. Start plus count describes the kind
    // only because the lights arrive sorted by class.
    if (!s_lightCount[light->m_kind])
        s_firstIndex[light->m_kind] = total;
    light->Submit(ddi, total);
    s_weights[total] = weight;
    s_lights[total] = light;
    ++total;
    ++s_lightCount[light->m_kind];
}

// Bits first .. first + count - 1 (below 63) of the lights touching the sphere.
uint64_t GrLightMaskRange(uint32_t first, uint32_t count, const Vec4& sphere, bool skipOffline) {
    // Bit i stands for s_lights[i], so the result can be combined with masks of other ranges.
    uint64_t mask = 0;
    for (uint32_t i = first; i < first + count && i < DDI_LIGHT_MAX_COUNT; ++i) {
        const CGrLight* light = s_lights[i];
        if (skipOffline && (light->m_flags & (GR_LIGHT_FLAG_OFFLINE << GR_LIGHT_FLAG_SHIFT)))
            continue;
        if (GrLightSphereTouches(light->m_bound, sphere))
            mask |= uint64_t(1) << i;
    }
    return mask;
}

}  // namespace

void GrEmitterStamp(void* stamp) {
    *static_cast<uint32_t*>(stamp) = GrComputeGetStamp();
}

void GrEmitterFade(CFadeSet* fades, uint32_t count, void* const* items, const float* keys,
                   FadeSetCompare compare) {
    fades->Advance(GR_LIGHT_FADE_STEP);
    fades->Update(count, items, keys, nullptr);
    if (compare)
        fades->Sort(compare);
}

IGrLightPoint* GrLightPointCreate() {
    return GrLightCreate<CGrLightPoint>();
}
IGrLightSh* GrLightShCreate() {
    return GrLightCreate<CGrLightSh>();
}
IGrLightSpot* GrLightSpotCreate() {
    return GrLightCreate<CGrLightSpot>();
}
IGrLightVolume* GrLightVolumeCreate() {
    return GrLightCreate<CGrLightVolume>();
}

CGrLight* GrLightOf(IGrLightPoint* light) {
    // The interface and CGrLight are separate bases of the concrete class, so the cast goes down
    // to that class and back up to adjust the address.
    return static_cast<CGrLightPoint*>(light);
}
CGrLight* GrLightOf(IGrLightSpot* light) {
    return static_cast<CGrLightSpot*>(light);
}
CGrLight* GrLightOf(IGrLightSh* light) {
    return static_cast<CGrLightSh*>(light);
}
CGrLight* GrLightOf(IGrLightVolume* light) {
    return static_cast<CGrLightVolume*>(light);
}

// Returns null for any other kind. The pointer leads into the light itself and is valid only while
// the light lives.
const GrLightPointRecord* GrLightGetPointRecord(const CGrLight* light) {
    return light->m_kind == DDI_LIGHT_POINT ? &static_cast<const CGrLightPoint*>(light)->m_record : nullptr;
}
const GrLightShRecord* GrLightGetShRecord(const CGrLight* light) {
    return light->m_kind == DDI_LIGHT_SH ? &static_cast<const CGrLightSh*>(light)->m_record : nullptr;
}
const GrLightSpotRecord* GrLightGetSpotRecord(const CGrLight* light) {
    return light->m_kind == DDI_LIGHT_SPOT ? &static_cast<const CGrLightSpot*>(light)->m_record : nullptr;
}
const GrLightVolumeRecord* GrLightGetVolumeRecord(const CGrLight* light) {
    return light->m_kind == DDI_LIGHT_VOLUME ? &static_cast<const CGrLightVolume*>(light)->m_record : nullptr;
}

// Returns how many lights were gathered, which can differ from how many were appended. With no
// frustum it stops after clearing, leaving the arrays empty but still returning the gathered
// count.
uint32_t GrLightCollect(IGrDdi* ddi, CIGrCamera* camera, uint32_t renderFlags) {
    const CIGrScene* scene = GrCameraGetScene(camera);
    GrLightReset();
    s_gathered.SetCount(0);
    s_offline.SetCount(0);
    s_shadowItems.SetCount(0);
    s_shadowKeys.SetCount(0);
    if (scene && (renderFlags & GR_RENDER_FLAG_ALL_LIGHTS))
        GrSceneGetAllLights(scene, &s_gathered);
    else if (scene)
        GrSceneGetVisibleLights(scene, GrComputeGetStamp(), &s_gathered, &s_offline);
    ddi->ClearLights();
    Vec3 eye;
    if (!GrLightViewAxis(camera, &s_axis, &s_ascending, &eye))
        return s_gathered.Count();
    s_keys.SetCount(s_gathered.Count());
    // Must run before GrLightSelectShadows, because GrLightKey also fills the list of shadow
    // candidates.
    for (uint32_t i = 0; i < s_gathered.Count(); ++i)
        s_keys[i] = GrLightKey(s_gathered[i], eye);
    GrLightSelectShadows(camera);
    CFadeSet* fades = GrCameraGetLightFadeSet(camera);
    GrEmitterFade(fades, s_gathered.Count(), reinterpret_cast<void* const*>(s_gathered.begin()),
                  s_keys.begin(), GrLightCompare);
    GrEmitterForEachFaded<CGrLight>(fades, [ddi](CGrLight* light, float alpha) { GrLightAppend(ddi, light, alpha); });
    return s_gathered.Count();
}

void GrLightReset() {
    // s_weights isn't cleared; its entries have meaning only below the total count.
    std::memset(s_lights, 0, sizeof(s_lights));
    std::memset(s_lightCount, 0, sizeof(s_lightCount));
    std::memset(s_firstIndex, 0, sizeof(s_firstIndex));
}

uint64_t GrLightGetShMask() {
    // SH lights have no place to test, so all are included. They hold the lowest indices: 3 of
    // them give binary 111, and none gives 0.
    return (uint64_t(1) << s_lightCount[DDI_LIGHT_SH]) - 1;
}

uint64_t GrLightGetMask(const Vec4& sphere) {
    // With 2 SH lights, 1 volume, 3 points and 2 spots, bits 0-1 are always set, points use bits
    // 3-5 and spots bits 6-7. The volume's bit 2 is skipped and never set. Only points leave out
    // offline lights.
    const uint32_t first = s_lightCount[DDI_LIGHT_SH] + s_lightCount[DDI_LIGHT_VOLUME];
    const uint32_t points = s_lightCount[DDI_LIGHT_POINT];
    return GrLightGetShMask() | GrLightMaskRange(first, points, sphere, true) |
           GrLightMaskRange(first + points, s_lightCount[DDI_LIGHT_SPOT], sphere, false);
}

CGrLight* const* GrLightGetArray() {
    return s_lights;
}
const float* GrLightGetWeights() {
    return s_weights;
}
uint32_t GrLightGetCount(int32_t kind) {
    // Passing DDI_LIGHTS gives the total.
    return s_lightCount[kind];
}
uint32_t GrLightGetFirstIndex(int32_t kind) {
    // Also 0 for a kind with no lights, so check its count first.
    return s_firstIndex[kind];
}

// Finds the world axis closest to the normal of frustum plane 4, so depth sorting can compare one
// coordinate. A normal of (0.2, -0.9, 0.4) gives axis 1, descending. On a tie the later axis wins.
// The outputs stay untouched when it returns false.
bool GrLightViewAxis(CIGrCamera* camera, uint32_t* axis, bool* ascending, Vec3* eye) {
    const CIGrFrustum* frustum = GrCameraGetFrustum(camera);
    ASSERT(frustum);
    if (!frustum)
        return false;
    int32_t id;
    float depthSpan;
    const Vec3& n = GrFrustumGetPlanes(frustum, &id, &depthSpan)[4].normal;
    const float values[3] = {n.x, n.y, n.z};
    uint32_t best = std::fabs(n.y) >= std::fabs(n.x) ? 1 : 0;
    if (std::fabs(n.z) >= std::fabs(values[best]))
        best = 2;
    *axis = best;
    *ascending = values[best] >= 0;
    *eye = *GrFrustumGetEye(frustum);
    return true;
}

int GrLightCompareDepth(const GrBound& a, const GrBound& b, uint32_t axis, bool ascending) {
    // A radius of 0 means there is no extent to order by, so the pair counts as equal.
    if (a.m_sphereRadius == 0)
        return 0;
    // Indexing from x relies on x, y and z lying next to each other as floats.
    const float ca = (&a.m_centre.x)[axis];
    const float cb = (&b.m_centre.x)[axis];
    if (ca == cb)
        return 0;
    // With a at 2 and b at 5, ascending puts a first and descending puts b first.
    return (ca < cb) == ascending ? -1 : 1;
}

float GrLightDistanceKey(const Vec3& position, float farDist, const Vec3& eye) {
    const float farSq = farDist * farDist;
    // Squared distance over squared range: 10 away with range 5 gives 4, and 1 means the eye is
    // exactly at the range. A zero range gets the largest key and avoids dividing by zero.
    return farSq > 0 ? MathLengthSq(position - eye) / farSq : FLT_MAX;
}

bool GrLightSphereTouches(const GrBound& bound, const Vec4& sphere) {
    // The sphere's radius is in w. Comparing squares avoids a root, and spheres that just meet
    // count as touching: radii 3 and 2 with centres 5 apart give 25 <= 25.
    const float reach = bound.m_sphereRadius + sphere.w;
    return MathLengthSq(bound.m_centre - Vec3{sphere.x, sphere.y, sphere.z}) <= reach * reach;
}
