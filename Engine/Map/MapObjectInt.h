#pragma once
// The map object: the modules of one map by id and the map-wide state that
// the per-frame update and the view use.

#include "Core/Collections/Array.h"
#include "Engine/Map/MapObject.h"

#include <string>

class CMapModuleRegistry;

namespace NMap {

// Bits of CMap's flags.
enum : uint32_t {
    MAP_FLAG_LOADING_BUDGET = 1u << 0,
    MAP_FLAG_UPDATED = 1u << 1,      // clear: the next update is a first update
    MAP_FLAG_LIFE_STARTED = 1u << 2, // after the first update of the map's life
    MAP_FLAG_JUMP_CHECK = 1u << 4,   // between the first and the second update
};

// The far distance and time of day of a map without an environment.
inline constexpr float MAP_DEFAULT_FAR_DISTANCE = 10000.0f;
inline constexpr float MAP_DEFAULT_TIME_OF_DAY = 1.0f;
// More than 600 units between the first and second update's eye.
inline constexpr float MAP_JUMP_DISTANCE_SQ = 360000.0f;

class CMap final : public IMap {
public:
    // registry: the module lists the map's modules come from (null: the
    // process-wide one).
    CMap(const char16_t* name, int32_t mapType, int32_t project,
         const CMapModuleRegistry* registry = nullptr);
    ~CMap() override;
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;

    IDecalContext* GetDecalModuleValue() override;
    void GetView(Vec3* position, Vec3* target, Vec3* up) override;
    CIGrCamera* GetCamera() override { return m_mainCamera; }
    CIGrCamera* GetReflectionCamera() override { return m_reflectionCamera; }
    CIGrCamera* GetSecondaryCamera() override { return m_secondaryCamera; }
    CIGrScene* GetScene() override { return m_scene; }
    float GetTerrainViewDistance() override;
    float GetAltitude(const Vec3& point, float radius) override;
    uint32_t GetParamsFlags() override;
    float GetLoadProgress() override;
    float GetShadowScale() override;
    float GetFarDistance(const Vec3& eye, bool firstUpdate) override;
    uint32_t CollideQuery(uint32_t a, uint32_t b, uint32_t c, uint32_t d) override;
    void ApplyPrefs() override;
    void SetScene(CIGrScene* scene) override;
    void RefreshEnvironment() override;
    void ResetForReentry() override;
    void SetViewDistanceLevel(int32_t level) override;
    void SetView(const Vec3& eye, const Vec3& target, const Vec3& up) override;
    void ForwardToModule8(uint32_t a, uint32_t b) override;
    void SetTerrainDetail(uint32_t flag) override;
    void NotifyListenerA(uint32_t a, uint32_t b, uint32_t c) override;
    void NotifyListenerB(uint32_t a, uint32_t b, uint32_t c) override;
    void SetListener(IMapListener* listener) override { m_listener = listener; }
    void RenderEmpty(float fov, float farPlane, bool postProcess) override;
    void RenderBegin(float fov, float farPlane, bool postProcess) override;
    void RenderEnd(bool postProcess) override;
    void BeginLoadingBudget() override;
    void EndLoadingBudget() override;
    void PrefetchView(const Vec3& eye, const Vec3& target, const Vec3& third,
                      bool flag) override;
    void PrefetchAhead(const Vec3& eye, const Vec3& target, const Vec3& third) override;
    void Update(float dt, const Vec3& eye, const Vec3& target, const Vec3& up) override;
    void UpdateAfterJump(float dt, const Vec3& eye, const Vec3& target,
                         const Vec3& up) override;
    IMapModule* GetModule(uint32_t id) override;
    bool HasModule(uint32_t id) override;
    void SetModule(uint32_t id, IMapModule* module) override;
    void ReserveModules(uint32_t maxId) override;
    float GetAltitudeClamped(const Vec3& point, float radius) override;
    const char16_t* GetName() override { return m_name.c_str(); }
    const uint8_t* GetParamsGuid() override;
    int32_t GetProject() override { return m_project; }
    const MapRect* GetRect() override;
    int32_t GetMapType() override { return m_mapType; }
    void GetInterestPoint(uint32_t index, MapInterestPoint* out) override;
    uint32_t GetInterestPointCount() override;
    uint32_t CollideCast(const Vec3& a, const Vec3& b, Vec3* hitPosition) override;
    void SetOwnerValue(uint32_t value) override { m_ownerValue = value; }
    IWater* GetWater() override;

    uint32_t GetFlags() const { return m_flags; }
    uint32_t GetOwnerValue() const { return m_ownerValue; }
    unsigned GetModuleCount() const { return m_modules.Count(); }

    // The module of an id as its interface, null when absent.
    template <class T>
    T* Find(uint32_t id) {
        return id < m_modules.Count() ? static_cast<T*>(m_modules[id]) : nullptr;
    }

private:
    void RunUpdate(float dt, const Vec3& eye, const Vec3& target, const Vec3& up);
    void AdvanceModules(float dt, bool firstUpdate, const Vec3& direction, float farDistance);
    void CheckJump();
    MapPrefetchView MakePrefetchView(const Vec3& eye, const Vec3& target, const Vec3& third,
                                     bool flag);

    uint32_t m_ownerValue = 0;
    int32_t m_project;
    int32_t m_mapType;
    TFArray<IMapModule*> m_modules;
    std::u16string m_name;
    IMapListener* m_listener = nullptr;
    uint32_t m_postProcessHandle = 0;
    uint32_t m_flags = 0;
    Vec3 m_eye = {0.0f, 0.0f, 0.0f};
    Vec3 m_target = {1.0f, 0.0f, 0.0f};
    Vec3 m_up = {0.0f, 0.0f, -1.0f};
    CIGrCamera* m_mainCamera = nullptr;
    CIGrCamera* m_reflectionCamera = nullptr;
    CIGrCamera* m_secondaryCamera = nullptr;
    CIGrScene* m_scene = nullptr;
    Vec3 m_firstEye = {0.0f, 0.0f, 0.0f};
    const CMapModuleRegistry* m_registry;
};

// The unit vector from eye to target; zero when they lie closer than 1e-6.
Vec3 MapViewDirection(const Vec3& eye, const Vec3& target);

}  // namespace NMap
