#pragma once
// The frame pipeline: cameras and model lists become draw batches. Visible
// models (through occlusion culling when the camera has a culling camera,
// else the scene's models) queue their submodels into the 15 sort groups,
// which are sorted and emitted in pass order: opaque, screen copy, decal
// volumes, non-opaque, distortions. Also the shadow camera of a directional
// light. Client context thread only.

#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/GrModelQueue.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/MathTransform.h"

#include <cstdint>

class CIGrCamera;
class CIGrFrustum;
class CIGrModel;
class CIGrTexture;

// Render flags the pipeline reads. Pass shaders: exactly one of 0x2, 0x4,
// 0x10, 0x20 and 0x80 within GR_RENDER_PASS_MASK.
enum : uint32_t {
    GR_RENDER_FORCE_SCREEN_COPY = 0x1,
    GR_RENDER_PASS_MASK = 0x400BE,
    GR_RENDER_UNLIT_MASK = 0x2 | 0x4 | 0x8 | 0x10 | 0x80 | 0x40000,
    GR_RENDER_OWN_LIGHTS = 0x20,
    GR_RENDER_CACHED_A = 0x100,
    GR_RENDER_CACHED_B = 0x200,
    GR_RENDER_NO_SORT = 0x4000,
    GR_RENDER_KEEP_GROUPS = 0x2000,
    GR_RENDER_OPAQUE_ONLY = 0x8000,
    GR_RENDER_SKIP_OPAQUE = 0x10000,
    GR_RENDER_OCCLUSION_LINES = 0x100000,
    GR_RENDER_NO_LIGHTS_MASK = 0x9E,  // GrDevRenderCamera sets no lights
};

// Sort group roles.
enum : uint32_t {
    GR_SORT_GROUP_FIRST_OPAQUE = 1,
    GR_SORT_GROUP_LAST_OPAQUE = 6,
    GR_SORT_GROUP_DECAL = 7,
    GR_SORT_GROUP_SCREEN_COPY_READERS = 8,
    GR_SORT_GROUP_LAST_NON_OPAQUE = 13,
    GR_SORT_GROUP_DISTORTION = 14,
    GR_SORT_GROUP_PASS_SPLIT = 10,  // its items draw pass 0, then the rest
};

// Sort types: 0 unsorted (the group must be empty when sorting), 1 by state
// front to back, 2 back to front.
enum : uint32_t {
    GR_SORT_TYPE_NONE = 0,
    GR_SORT_TYPE_STATE = 1,
    GR_SORT_TYPE_BACK_TO_FRONT = 2,
};

// Item flag of wind-driven items.
enum : uint32_t {
    GR_ITEM_FLAG_WIND = 0x2,
};

// Switch values queued before each batch.
enum : uint32_t {
    GR_SWITCH_INSTANCING = 0x20000,
    GR_SWITCH_ITEM_SHADER_KEY = 0x40000,
};

// What one camera render keeps; reset at its start.
struct GrDevRenderState {
    CIGrTexture* stageTexture;  // stage 3 after the opaque pass; null: white
    CIGrTexture* copySource;
    CIGrTexture* copyTarget;
    void* user;
    const CIGrFrustum* frustum;
    uint32_t renderFlags;
    uint32_t visibilityMask;
    float nearValue;
    float farValue;
    uint32_t debugRenderMode;  // 6 in the device's debug mode 2, else 0
};

GrDevRenderState* GrDevGetRenderState();
// The 15 sort groups; group 0 is never drawn.
GrSortList* GrDevGetSortGroups();
void GrDevEmptySortGroups();
bool GrDevSortGroupsEmpty();
// The count submodel records from first leave the sort groups and the
// occlusion pipeline's cached visible lists, keeping the order of the rest:
// a model calls it as it is destroyed, so a render that keeps its groups
// or re-renders a cached list never reaches a freed model.
void GrDevForgetSubmodels(const GrSubmodel* first, uint32_t count);

// Sorts (unless GR_RENDER_NO_SORT) and emits groups 1..groups-1 in pass
// order as draw batches.
void GrDevRenderSubmodels(uint32_t groups, uint32_t flags);
// Sorts one group in place by its sort type; a type-0 group is left as it
// is (asserting when it holds items).
void GrDevSortGroup(uint32_t group);
uint32_t GrDevGetSortType(uint32_t group);
// Whether a sorts after b under sortType (1 or 2).
bool GrDevSortsAfter(uint32_t sortType, const GrSubmodel& a, const GrSubmodel& b);
// The iterative quicksort of the groups over any array of records.
void GrDevSortSubmodels(GrSubmodel** items, uint32_t count, uint32_t sortType);
// The material key an item draws with under the render flags' pass shader.
uint64_t GrDevPassMaterialKey(uint32_t flags, uint64_t itemKey);

// Each returns the device's frame stamp.
uint32_t GrDevRenderCamera(CIGrCamera* camera, uint32_t flags);
uint32_t GrDevRenderScene(CIGrCamera* camera, uint32_t flags);
uint32_t GrDevRenderCameraTargets(CIGrCamera* camera, CIGrTexture* copySource, CIGrTexture* copyTarget,
                                  void* user, CIGrTexture* stageTexture, uint32_t flags);
uint32_t GrDevRenderModelList(CIGrCamera* camera, uint32_t count, CIGrModel* const* models, uint32_t flags);
void GrDevDrawModels(uint32_t count, CIGrModel* const* models, CIGrTexture* stageTexture, uint32_t flags);
// Fits the shadow camera's orthographic frustum round the camera's view
// along the unit light direction (the render target's size in texels of
// texelSize; 0 fits the whole view) and writes its view-projection, the
// scale 1 / (far - near) of the camera's depth range and the share of the
// view depth the map covers. False when the view does not fit: then the
// matrix is the identity, scale 1 and fraction untouched.
bool GrDevBuildShadowCamera(CIGrCamera* camera, const Vec3& lightDir, float texelSize, float distance,
                            CIGrCamera* shadowCamera, Matrix* matrix, float* scale, float* fraction);
// GrDevBuildShadowCamera, then the shadow camera's scene rendered with
// flags; 0 when the view does not fit.
uint32_t GrDevRenderShadow(CIGrCamera* camera, const Vec3& lightDir, float texelSize, float distance,
                           CIGrCamera* shadowCamera, uint32_t flags, Matrix* matrix, float* scale,
                           float* fraction);
// Model bounds, then the cloud jobs.
void GrDevSyncJobs();
// Waits for the clouds' advances and sets their switch from the particle
// bit (0x80000) of the feature mask the renders queue with.
void GrDevSyncClouds();

// The shadow fit in light space: basis rows right, up, lightDir.
struct GrDevShadowBasis {
    Vec3 right;
    Vec3 up;
    Vec3 dir;
};
struct GrDevShadowBox {
    Vec3 min;
    Vec3 max;
};
GrDevShadowBasis GrDevShadowMakeBasis(const Vec3& lightDir);
// points: the apex, then the four far corners, in world space. False when
// the box is empty in an axis.
bool GrDevShadowFit(const GrDevShadowBasis& basis, const Vec3 points[5], const GrDevSize& mapSize,
                    float texelSize, GrDevShadowBox* box, float* fraction);

// Occlusion culling: renders a camera that has a culling camera through the
// occlusion kit, with the device as the kit's commander.
void GrDevResolveCamera(CIGrCamera* camera, uint32_t flags);
