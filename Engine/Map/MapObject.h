#pragma once
// The map that the player is on, as its modules and the view see it: its
// name, type and project, the current view, its cameras and scene, its
// modules by id and the map-wide questions it forwards to them.

#include "Core/Basics/Math.h"
#include "Engine/Map/MapModule.h"

#include <cstdint>

class CIGrCamera;
class CIGrScene;
class IDecalContext;
class IWater;
struct MapInterestPoint;

namespace NMap {

// Told of two kinds of map events; the values pass through unchanged.
class IMapListener {
public:
    virtual void OnMapNotifyA(uint32_t a, uint32_t b, uint32_t c) = 0;
    virtual void OnMapNotifyB(uint32_t a, uint32_t b, uint32_t c) = 0;

protected:
    ~IMapListener() = default;
};

class IMap {
public:
    virtual ~IMap() = default;

    virtual IDecalContext* GetDecalModuleValue() = 0;
    // Asserts a position; target and up may be null.
    virtual void GetView(Vec3* position, Vec3* target, Vec3* up) = 0;
    virtual CIGrCamera* GetCamera() = 0;
    virtual CIGrCamera* GetReflectionCamera() = 0;
    virtual CIGrCamera* GetSecondaryCamera() = 0;
    virtual CIGrScene* GetScene() = 0;
    virtual float GetTerrainViewDistance() = 0;
    // The ground's height (z down) at the point's x and y; 0 without terrain.
    virtual float GetAltitude(const Vec3& point, float radius) = 0;
    virtual uint32_t GetParamsFlags() = 0;
    // The product of the modules' progress (1 without modules).
    virtual float GetLoadProgress() = 0;
    virtual float GetShadowScale() = 0;
    virtual float GetFarDistance(const Vec3& eye, bool firstUpdate) = 0;
    virtual uint32_t CollideQuery(uint32_t a, uint32_t b, uint32_t c, uint32_t d) = 0;
    virtual void ApplyPrefs() = 0;
    virtual void SetScene(CIGrScene* scene) = 0;
    virtual void RefreshEnvironment() = 0;
    virtual void ResetForReentry() = 0;
    virtual void SetViewDistanceLevel(int32_t level) = 0;
    virtual void SetView(const Vec3& eye, const Vec3& target, const Vec3& up) = 0;
    virtual void ForwardToModule8(uint32_t a, uint32_t b) = 0;
    virtual void SetTerrainDetail(uint32_t flag) = 0;
    virtual void NotifyListenerA(uint32_t a, uint32_t b, uint32_t c) = 0;
    virtual void NotifyListenerB(uint32_t a, uint32_t b, uint32_t c) = 0;
    virtual void SetListener(IMapListener* listener) = 0;
    virtual void RenderEmpty(float fov, float farPlane, bool postProcess) = 0;
    virtual void RenderBegin(float fov, float farPlane, bool postProcess) = 0;
    virtual void RenderEnd(bool postProcess) = 0;
    virtual void BeginLoadingBudget() = 0;
    virtual void EndLoadingBudget() = 0;
    virtual void PrefetchView(const Vec3& eye, const Vec3& target, const Vec3& third,
                              bool flag) = 0;
    virtual void PrefetchAhead(const Vec3& eye, const Vec3& target, const Vec3& third) = 0;
    // dt in seconds.
    virtual void Update(float dt, const Vec3& eye, const Vec3& target, const Vec3& up) = 0;
    virtual void UpdateAfterJump(float dt, const Vec3& eye, const Vec3& target,
                                 const Vec3& up) = 0;
    // Module by id (null when this map has none); asserts id in range.
    virtual IMapModule* GetModule(uint32_t id) = 0;
    virtual bool HasModule(uint32_t id) = 0;
    virtual void SetModule(uint32_t id, IMapModule* module) = 0;
    virtual void ReserveModules(uint32_t maxId) = 0;
    virtual float GetAltitudeClamped(const Vec3& point, float radius) = 0;
    virtual const char16_t* GetName() = 0;
    // The 16-byte guid of the map's parameters (zeros without them).
    virtual const uint8_t* GetParamsGuid() = 0;
    virtual int32_t GetProject() = 0;
    // The map rectangle of the parameters (a zero rectangle without them).
    virtual const MapRect* GetRect() = 0;
    virtual int32_t GetMapType() = 0;
    virtual void GetInterestPoint(uint32_t index, MapInterestPoint* out) = 0;
    virtual uint32_t GetInterestPointCount() = 0;
    virtual uint32_t CollideCast(const Vec3& a, const Vec3& b, Vec3* hitPosition) = 0;
    virtual void SetOwnerValue(uint32_t value) = 0;
    virtual IWater* GetWater() = 0;
};

}  // namespace NMap

// The map of the calling thread (its property context's map slot).
NMap::IMap* MapThunkGetMap();
bool MapThunkIsMapCreated();
// Destroys the thread's map, if any, then stores map.
void MapThunkSetMap(NMap::IMap* map);
void MapThunkDestroyMap();

// The module of that id of the thread's map; call only while a map exists.
IMapModule* MapThunkGetModule(uint32_t id);

// The file table that maps of the full and client types share (each map
// holds it while it lives); its copy of a path, compared without case.
void MapFileTableAcquire();
void MapFileTableRelease();
const char16_t* MapFileTableResolve(const char16_t* path);
// Whether a file name that map data carry may be opened: none, an archive
// file id, or a path inside the art tree.
bool MapFileNameAllowed(const char16_t* name);
bool MapFileTableExists();
