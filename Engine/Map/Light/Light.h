#pragma once
// The lights placed in a map (docs/map-lights.md): point and spot lights
// whose colour, intensity, range and position are given for two groups (day
// and night) blended by the time of day and animated by an intensity curve;
// portal lights, glowing polygons drawn as a model; and volume lights, boxes
// that carry four images. Each keeps one renderer object current.

#include "Core/Basics/Math.h"
#include "Core/Common/RandomNoise.h"
#include "Engine/Map/Light/LightFormat.h"
#include "Services/Broadphase/Broadphase.h"

#include <cstdint>
#include <string>
#include <vector>

class CIGrModel;
class CIGrScene;
class CIGrTexture;
class IGrLightPoint;
class IGrLightSpot;
class IGrLightVolume;

namespace MapLightNs {

class CLightContext;

// Kinds (IMapLight::GetKind).
enum : uint32_t {
    LIGHT_KIND_POINT = 0,
    LIGHT_KIND_SPOT = 1,
    LIGHT_KIND_VOLUME = 2,
    LIGHT_KIND_PORTAL = 3,
};

// Runtime flags: bits 1-3 are the renderer light's mask.
enum : uint32_t {
    LIGHT_FLAG_LINKED = 0x1,    // both groups are edited together
    LIGHT_FLAG_CONSTANT = 0x2,  // no curve animation
};

// The intensity curve shapes (MathCurveEval).
inline constexpr uint32_t MATH_CURVES = 18;
// CLightCurve::flags: the curve drives a noise source instead of a shape.
inline constexpr uint32_t LIGHT_CURVE_FLAG_NOISE = 2;
// An intensity of -1 switches the renderer light off.
inline constexpr float LIGHT_INTENSITY_OFF = -1.0f;

// One group of a point or spot light.
struct CLightGroup {
    uint32_t kind = LIGHT_KIND_POINT;
    Vec3 position = {};
    uint8_t color[3] = {255, 255, 255};  // blue, green, red
    float intensity = 1.0f;
    float nearDistance = 10.0f;
    float farDistance = 50.0f;
};

struct CLightCurve {
    float gust = 0.0f;
    float gustFreq = 0.0f;
    float noise = 0.0f;
    float phase = 1.0f;
    float offset = 0.0f;
    float amplitude = 1.0f;
    float extra[3] = {1.0f, 1.0f, 0.5f};
    uint32_t curve = 0;  // below MATH_CURVES
    uint32_t flags = 0;  // LIGHT_CURVE_FLAG_...
};

// What a map reset puts back: the file's intensities and colours.
struct CLightInitialValues {
    float intensities[MAP_LIGHT_GROUPS] = {};
    uint8_t colors[MAP_LIGHT_GROUPS][3] = {};
};

struct CSpotGroup {
    Vec3 direction = {1.0f, 0.0f, 0.0f};
    float innerAngle = 0.0f;
    float outerAngle = 0.0f;
    std::u16string texture;  // projected texture file; empty: none
};

// The volume box's exchange form: min, max, the pack vector, both intensities.
struct CVolumeBox {
    Vec3 min = {};
    Vec3 max = {};
    float pack[4] = {};
    float intensities[MAP_LIGHT_GROUPS] = {};
};

class IMapLight {
public:
    virtual ~IMapLight() = default;
    virtual void GetCurve(CLightCurve* out) const;
    virtual uint32_t GetFlags() const { return m_flags; }
    virtual void GetGroup(CLightGroup* out, uint32_t group) const = 0;
    virtual void GetPortalData(PackMapPortalData* out, uint32_t group) const { *out = {}; }
    virtual void GetSpotData(CSpotGroup* out, uint32_t group) const { *out = {}; }
    virtual void GetVolumeBox(CVolumeBox* out) const { *out = {}; }
    virtual uint64_t GetGuid() const { return m_guid; }
    virtual uint32_t GetKind() const = 0;
    virtual uint32_t TestFlags(uint32_t mask) const { return m_flags & mask; }
    virtual void SetGroupColor(const uint8_t color[3], uint32_t group) {}
    virtual void SetGroupIntensity(float intensity, uint32_t group) {}
    // blend: the time of day, the weight of group 0.
    virtual void Update(const Vec3& focus, float dt, float blend) = 0;
    virtual void AcquireResources() {}
    virtual void ReleaseResources() {}
    virtual uint16_t GetBroadphaseId() const { return m_broadphaseId; }
    virtual const Vec3* GetPoints(uint32_t* count) const;
    virtual Vec3 GetPosition() const = 0;
    virtual BroadphaseRect GetBounds2D() const = 0;
    virtual void SetBroadphaseId(uint16_t id) { m_broadphaseId = id; }
    virtual void SetInitialValues(const CLightInitialValues& values) {}
    virtual void SetCurve(const CLightCurve& curve) {}
    virtual void SetGroup(const CLightGroup& group, uint32_t index) {}
    virtual void SetPortalData(const PackMapPortalData& data, uint32_t group) {}
    virtual void SetPoints(const Vec3* points, uint32_t count) {}
    virtual void SetSpotData(const CSpotGroup& data, uint32_t group) {}
    virtual void AttachToScene(CIGrScene* scene) = 0;
    virtual void SetVolumeBox(const CVolumeBox& box) {}
    virtual void ApplyFlags() = 0;

protected:
    IMapLight(CLightContext* context, uint64_t guid) : m_guid(guid), m_context(context) {}

    uint64_t m_guid;
    CLightContext* m_context;
    uint32_t m_flags = 1;
    uint16_t m_broadphaseId = 0;
};

// What every light shares; the light table's entries.
class CBaseLight : public IMapLight {
public:
    CBaseLight(CLightContext* context, uint64_t guid) : IMapLight(context, guid) {}
    // The renderer mask: flags bits 1-3.
    uint32_t GetMask() const { return m_flags >> 1 & 7; }
    // Runtime flags from a file record's flags (point and spot lights keep
    // bits 0-1, volume lights bit 0).
    static uint32_t FlagsFromFile(uint32_t fileFlags, uint32_t keep);

    // The light's place in the context's load order.
    uint32_t m_order = 0;
    // What the file gave (point, spot and volume lights).
    CLightInitialValues m_initialValues;
};

// The renderer colour of three colour bytes (blue, green, red).
Vec3 LightColorFromBytes(const uint8_t color[3]);

// Point and spot lights: two groups, a curve, a noise source.
class CCurveLight : public CBaseLight {
public:
    using CBaseLight::CBaseLight;
    void GetCurve(CLightCurve* out) const override { *out = m_curve; }
    void GetGroup(CLightGroup* out, uint32_t group) const override;
    void SetGroupColor(const uint8_t color[3], uint32_t group) override;
    void SetGroupIntensity(float intensity, uint32_t group) override;
    Vec3 GetPosition() const override { return m_groups[0].position; }
    BroadphaseRect GetBounds2D() const override;
    void SetInitialValues(const CLightInitialValues& values) override;
    void SetCurve(const CLightCurve& curve) override;
    void SetGroup(const CLightGroup& group, uint32_t index) override;
    virtual const char* GetName() const { return "Unnamed"; }

    // The curve term of the intensity at the light clock; advances the
    // gust phase by dt.
    float EvaluateCurve(float dt);
    // The intensity handed to the renderer for the blended base intensity.
    float AnimateIntensity(float base, float dt);
    // Enables or disables the renderer light as the base intensity reaches
    // or leaves -1; stores it as the last applied one.
    void Switch(float base);
    float GetCurvePhase() const { return m_curvePhase; }

protected:
    // Fills the groups, flags and curve from a file group set; false (with
    // an Error line) when the record is refused.
    template <class TRecord>
    bool ReadGroups(const TRecord& record, CLightInitialValues* values);
    virtual void SetRendererEnabled(bool enabled) = 0;
    // Applies group index to the renderer light (created when missing).
    virtual void ApplyGroup(uint32_t index) = 0;

    CLightGroup m_groups[MAP_LIGHT_GROUPS];
    CLightCurve m_curve;
    CRandomNoise m_noise;
    float m_curvePhase = 0.0f;
    float m_lastIntensity = 1.0f;
};

class CPointLight final : public CCurveLight {
public:
    using CCurveLight::CCurveLight;
    ~CPointLight() override;
    bool Init(const PackMapPointLightgroups& record, CLightInitialValues* values);
    uint32_t GetKind() const override { return LIGHT_KIND_POINT; }
    void Update(const Vec3& focus, float dt, float blend) override;
    void AttachToScene(CIGrScene* scene) override;
    void ApplyFlags() override;
    IGrLightPoint* GetRendererLight() const { return m_light; }

private:
    void SetRendererEnabled(bool enabled) override;
    void ApplyGroup(uint32_t index) override;
    void CreateRendererLight();

    IGrLightPoint* m_light = nullptr;
};

class CSpotLight final : public CCurveLight {
public:
    using CCurveLight::CCurveLight;
    ~CSpotLight() override;
    bool Init(const PackMapSpotLightgroups& record, CLightInitialValues* values);
    uint32_t GetKind() const override { return LIGHT_KIND_SPOT; }
    void GetSpotData(CSpotGroup* out, uint32_t group) const override;
    void Update(const Vec3& focus, float dt, float blend) override;
    void SetSpotData(const CSpotGroup& data, uint32_t group) override;
    void AttachToScene(CIGrScene* scene) override;
    void ApplyFlags() override;
    IGrLightSpot* GetRendererLight() const { return m_light; }

private:
    void SetRendererEnabled(bool enabled) override;
    void ApplyGroup(uint32_t index) override;
    void CreateRendererLight();
    // Hands the renderer light the projected texture of that file (none
    // for an empty name); nothing when it is the current one.
    void SetProjectedTexture(const std::u16string& file);

    IGrLightSpot* m_light = nullptr;
    CSpotGroup m_spots[MAP_LIGHT_GROUPS];
    std::u16string m_projected;
};

class CPortalLight final : public CBaseLight {
public:
    using CBaseLight::CBaseLight;
    ~CPortalLight() override;
    bool Init(const PackMapPortalLight& record, CLightInitialValues* unused);
    uint32_t GetKind() const override { return LIGHT_KIND_PORTAL; }
    void GetGroup(CLightGroup* out, uint32_t group) const override;
    void GetPortalData(PackMapPortalData* out, uint32_t group) const override;
    void Update(const Vec3& focus, float dt, float blend) override;
    void AcquireResources() override;
    void ReleaseResources() override;
    const Vec3* GetPoints(uint32_t* count) const override;
    Vec3 GetPosition() const override;
    BroadphaseRect GetBounds2D() const override;
    void SetPortalData(const PackMapPortalData& data, uint32_t group) override;
    void SetPoints(const Vec3* points, uint32_t count) override;
    void AttachToScene(CIGrScene* scene) override;
    void ApplyFlags() override {}
    CIGrModel* GetModel() const { return m_portalModel; }

private:
    // Builds the model of the polygon (none below three points).
    void BuildModel();
    void ReleaseModel();

    std::vector<Vec3> m_points;
    PackMapPortalData m_data[MAP_LIGHT_GROUPS] = {};
    CIGrModel* m_portalModel = nullptr;
};

// A volume light's image: decoded bits (embedded) or a file's size and
// format.
struct CVolumeImage {
    uint8_t** bits = nullptr;
    unsigned format = 2;
    uint32_t width = 0;
    uint32_t height = 0;
};

class CVolumeLight final : public CBaseLight {
public:
    using CBaseLight::CBaseLight;
    ~CVolumeLight() override;
    bool Init(const PackMapVolumeLight& record, CLightInitialValues* values);
    uint32_t GetKind() const override { return LIGHT_KIND_VOLUME; }
    void GetGroup(CLightGroup* out, uint32_t group) const override;
    void GetVolumeBox(CVolumeBox* out) const override;
    void Update(const Vec3& focus, float dt, float blend) override;
    void AcquireResources() override;
    void ReleaseResources() override;
    Vec3 GetPosition() const override { return (m_box.min + m_box.max) * 0.5f; }
    BroadphaseRect GetBounds2D() const override;
    void SetInitialValues(const CLightInitialValues& values) override;
    void SetGroup(const CLightGroup& group, uint32_t index) override;
    void AttachToScene(CIGrScene* scene) override;
    void SetVolumeBox(const CVolumeBox& box) override;
    void ApplyFlags() override;
    IGrLightVolume* GetRendererLight() const { return m_light; }
    const CVolumeImage& GetImage(uint32_t index) const { return m_images[index]; }
    CIGrTexture* GetTexture(uint32_t index) const { return m_textures[index]; }

private:
    // Takes one stored image; false (Error line) when it is left out.
    bool ReadImage(const PackMapVolumeImage& source, uint32_t index);
    void CreateRendererLight();
    void ApplyVolume();

    IGrLightVolume* m_light = nullptr;
    CVolumeBox m_box;
    CVolumeImage m_images[MAP_VOLUME_IMAGE_TYPES];
    CIGrTexture* m_textures[MAP_VOLUME_IMAGE_TYPES] = {};
    std::u16string m_files[MAP_VOLUME_IMAGE_TYPES];
};

}  // namespace MapLightNs
