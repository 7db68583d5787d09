#pragma once
// Map module 25, "Water": the open water of a map, a plane at height 0 that
// carries animated waves on a grid around the camera (WaterWorks.h), drawn
// through an application dynaset whose vertices the water jobs write
// between the module's update and the draw. The module is reference
// counted; the map's table releases it.

#include "Core/Platform/Common/Thread.h"
#include "Engine/Map/MapModuleApi.h"
#include "Engine/Map/Water/WaterGrid.h"
#include "Engine/Map/Water/WaterWorks.h"

class CIGrAppDynaset;
class CIGrCompute;
class CIGrMaterial;
class CIGrModel;
class CIGrScene;
class CIGrTexture;

namespace NMap {
class IMap;
}

namespace NWater {

// Which material set is on the model.
enum EWaterSide : uint32_t {
    WATER_SIDE_ABOVE = 0,
    WATER_SIDE_BELOW = 1,
    WATER_SIDE_NONE = 2,
};

// Submodel parameter keys with and without reflections.
inline constexpr uint64_t WATER_KEY_REFLECTIONS = 0x2CC22;
inline constexpr uint64_t WATER_KEY_PLAIN = 0x28AA3;
// The device's global texture slot of the height debug texture.
inline constexpr uint32_t WATER_DEBUG_TEXTURE_SLOT = 1;

// The seven per-frame shader constants.
enum : uint32_t {
    WATER_CONSTANT_SCROLL = 0x4EF7EB64,
    WATER_CONSTANT_SCALES = 0xB8DA19B0,
    WATER_CONSTANT_PATTERN_SCALE = 0x57CAC495,
    WATER_CONSTANT_BUMP = 0xB007407F,
    WATER_CONSTANT_SHALLOW = 0xCC4F00CB,
    WATER_CONSTANT_DEEP = 0x50C7201D,
    WATER_CONSTANT_PATTERN = 0xB1D67538,
};

// A texture scroll position, each coordinate in [0, 1).
struct WaterScroll {
    float u = 0.0f;
    float v = 0.0f;
};

class CWater final : public IWater, public TRefCounted<IRefCount> {
public:
    explicit CWater(NMap::IMap* map);
    ~CWater() override;
    // In the environment arena.
    static void* operator new(size_t bytes);
    static void operator delete(void* memory);

    // IWater, in slot order; Advance is the update, PrepareDraw finishes the
    // frame, WantsReflection consumes the drawn flag.
    void Advance(float dt, const Vec3& eye, const Vec3& direction,
                 const NMap::IEnv::MapEnvWater& environment) override;
    void PrepareDraw() override;
    void StartJobs() override;
    bool IsVisible() override { return m_visible; }
    bool WantsReflection() override;
    float GetAmplitude() override { return m_lastAmplitude; }
    void GetSurface(float x, float y, Vec3* position, Vec3* normal) override;
    bool ShouldRestartAnimation(float x, float y) override { return false; }
    void Flatten() override;
    void SetMaterial(const NMap::IEnv::MapEnvWaterMaterial& material, bool aboveWater) override;
    void SetScene(CIGrScene* scene) override;
    void SetEnabled(bool enabled) override;
    void RequestDebugTexture() override;

    // For tests: the jobs' record and the grid's rectangle.
    const WaterJobParams& GetJobParams() const { return m_jobParams; }
    const MathRect& GetGridRect() const { return m_grid.rect; }
    uint32_t GetSide() const { return m_side; }
    CIGrModel* GetModel() const { return m_model; }

private:
    struct ConstantSet {
        TFArray<uint32_t> tokens;
        TFArray<Vec4> values;
    };

    static void OnDraw(void* self);
    // Waits for the frame's jobs and unlocks the vertices.
    void SyncJobs();
    bool UpdateSide(const Vec3& eye);
    void UpdateScroll(float dt, const NMap::IEnv::MapEnvWater& settings);
    void SetFrameConstants(const NMap::IEnv::MapEnvWater& settings);
    void ApplyConstants(const ConstantSet& set);
    void CreateModel(CIGrMaterial* material);
    void RebuildDebugTexture();
    void ReleaseDebugTexture();
    CIGrTexture* CreateNormalTexture();
    void SetUnlockBounds(Vec4* min, Vec4* max) const;
    void SetIdentityTransform();

    EWaterSide m_side = WATER_SIDE_NONE;
    WaterComplex* m_anim = nullptr;  // h0, h, dx, dy, then the attenuations
    WaterComplex m_twiddles[WATER_N / 2];
    float m_lastAmplitude;
    Vec2 m_lastWind = {0.0f, 0.0f};
    WaterGridCache m_grid;
    WaterScroll m_scroll0, m_scroll1, m_scroll2;
    CIGrCompute* m_compute = nullptr;
    ConstantSet m_constants[2];  // above, below
    CIGrAppDynaset* m_dynaset = nullptr;
    bool m_visible = false;
    NMap::IMap* m_map;
    CIGrMaterial* m_materials[2] = {};  // above, below
    CIGrModel* m_model = nullptr;
    bool m_drawn = false;
    CIGrScene* m_scene = nullptr;
    bool m_enabled = true;
    bool m_verticesLocked = false;
    WaterJobParams m_jobParams = {};
    bool m_jobsStarted = false;
    bool m_amplitudeChanged = true;
    bool m_debugTextureWanted = false;
    uint8_t** m_debugBits = nullptr;  // 64 x 64 luminance
    CIGrTexture* m_debugTexture = nullptr;
};

// The module table's create and destroy procedures.
IMapModule* WaterCreate(NMap::IMap* map, const MapModuleCreateParams* params, IPackFile* packFile);
void WaterDestroy(IMapModule* module, uint32_t id);

}  // namespace NWater
