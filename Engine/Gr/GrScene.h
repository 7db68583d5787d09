#pragma once
// A scene: the container a camera renders. Its area 0 holds the occlusion
// cell and the compute list; an obstacle index answers box queries. Only
// area 0 is made. Members join through their own links without
// allocating and hold a reference on the scene. Client context thread only.

#include "Core/Collections/Array.h"
#include "Core/Collections/List.h"
#include "Core/Common/RefObject.h"
#include "Engine/Gr/GrMemObject.h"
#include "Engine/Gr/GrBound.h"
#include "Engine/Map/Structure/BoxTree.h"
#include "Kits/Occlusion/OcclusionKit.h"

#include <cstdint>

class CGrLight;
class CGrWind;
class CIGrCompute;
class CIGrFrustum;
class CIGrModel;

struct GrSceneArea {
    Umbra::Cell* cell;
    TList<CIGrCompute> computes;
    TList<CGrLight> lights;
    TList<CGrWind> winds;
    TList<CIGrModel> models;
};

class CIGrScene final : public CRefObject, public CGrMemObject {
public:
    CIGrScene();

    TFArray<GrSceneArea*> m_areas;
    CBoxTree m_obstacles;

private:
    ~CIGrScene() override;
};

// Called with the filter data and the obstacle pointer as a key.
using GrObstacleFilter = BoxTreeFilter;

// With one reference.
CIGrScene* GrSceneCreate();
// Moves the object to the end of area 0's compute list.
void GrSceneAddCompute(CIGrScene* scene, CIGrCompute* compute);
// Runs the compute objects whose flags share no bit with excludeMask, in
// list order, against the frustum's planes (every bound without one).
void GrSceneCompute(CIGrScene* scene, uint32_t renderFlags, const CIGrFrustum* frustum,
                    uint32_t excludeMask);
// The occlusion cell of the area holding the point or the bound's box.
Umbra::Cell* GrSceneGetCellAt(const CIGrScene* scene, const Vec3& point);
Umbra::Cell* GrSceneGetCellForBound(const CIGrScene* scene, const GrBound& bound);

// A null obstacle is refused (null handle).
BoxTreeHandle* GrSceneAddObstacle(CIGrScene* scene, const GrBound& bound, void* obstacle);
void GrSceneUpdateObstacle(CIGrScene* scene, BoxTreeHandle* handle, const GrBound& bound);
// Nothing for a null handle.
void GrSceneRemoveObstacle(CIGrScene* scene, BoxTreeHandle* handle);
// The obstacles whose boxes overlap (min, max) and that the filter accepts
// (no filter: all), at most capacity of them (more are logged and dropped);
// 0 without querying when enabled is 0.
uint32_t GrSceneQueryObstacles(CIGrScene* scene, const Vec3& min, const Vec3& max,
                               void** out, uint32_t capacity, uint32_t enabled,
                               GrObstacleFilter filter, void* filterData);
// The array's count becomes the number of hits.
void GrSceneQueryObstaclesArray(CIGrScene* scene, const Vec3& min, const Vec3& max,
                                TFArray<void*>* out, GrObstacleFilter filter, void* filterData);

// Moves the light or wind point to the end of area 0's list; they leave
// through their own links.
void GrSceneAddLight(CIGrScene* scene, CGrLight* light);
void GrSceneAddWindPoint(CIGrScene* scene, CGrWind* wind);
void GrSceneAddModel(CIGrScene* scene, CIGrModel* model);
// Appends every model of every area, in list order.
void GrSceneGetModels(const CIGrScene* scene, TFArray<CIGrModel*>* out);
// Appends, in list order, the lights of radius 0 and those whose compute
// object ran at the stamp; offline ones to the offline array only.
void GrSceneGetVisibleLights(const CIGrScene* scene, uint32_t stamp, TFArray<CGrLight*>* visible,
                             TFArray<CGrLight*>* offline);
// Appends every linked light, offline ones included.
void GrSceneGetAllLights(const CIGrScene* scene, TFArray<CGrLight*>* out);
void GrSceneGetWindPoints(const CIGrScene* scene, TFArray<CGrWind*>* out);
