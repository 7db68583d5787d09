#pragma once
// The device's occlusion services over the occlusion kit: counted start-up
// of the kit and of the shared unit-box test model, object placement and
// enabling that wait while visibility is being resolved and apply
// afterwards in order, and the commander that turns the kit's commands
// into sort-group queuing, passes and immediate draws. Client context
// thread only.

#include "Core/Basics/Math.h"
#include "Kits/Occlusion/OcclusionKit.h"

#include <cstdint>

class CIGrCompute;
class CIGrScene;
struct GrSubmodel;

// Deferred operation kinds, also what IGrDeviceUmbraSetEnabled answers.
enum : uint32_t {
    GR_UMBRA_OP_SET_BOUNDS = 0,
    GR_UMBRA_OP_DISABLE = 1,
    GR_UMBRA_OP_ENABLE = 2,
};

// Memory of the kit and of the deferred operations.
enum : uint32_t {
    GR_UMBRA_MEM_ARENA = 5,
    GR_UMBRA_MEM_CATEGORY = 47,
};

// The first user starts the kit and makes the test model (0, 0, 0)-(1, 1, 1);
// the last frees it and shuts the kit down.
void IGrDeviceUmbraAddRef();
void IGrDeviceUmbraRelease();
// Null while no user holds the services.
const Umbra::Model* IGrDeviceUmbraGetObbModel();
// The kit's per-frame step, run by the present.
void IGrDeviceUmbraFrameStep();

// Resolving brackets: while open, placement and enabling are queued; the
// close applies the queue in order.
void IGrDeviceUmbraBeginResolve();
void IGrDeviceUmbraEndResolve();
bool IGrDeviceUmbraIsResolving();

// The unit box scaled by max - min per axis (each at least 1) and moved to
// min, in the scene's cell for the box (no cell without a scene).
void IGrDeviceUmbraSetBounds(Umbra::Object* object, CIGrScene* scene, const Vec3& min, const Vec3& max);
// Sets property 0; answers GR_UMBRA_OP_ENABLE or GR_UMBRA_OP_DISABLE.
uint32_t IGrDeviceUmbraSetEnabled(Umbra::Object* object, bool enable);
// Frees the object with any change still queued for it.
void IGrDeviceUmbraReleaseObject(Umbra::Object* object);

// ---- The commander ----

// Render flags the resolve and the commander read.
enum : uint32_t {
    GR_UMBRA_FLAG_NO_OCCLUSION = 0x40,      // frustum culling only; the scene computes
    GR_UMBRA_FLAG_DEBUG_LINES = 0x80000,    // collect the kit's debug lines
    GR_UMBRA_FLAG_MIRROR = 0x400,           // list A, clip plane, mirror tests
    GR_UMBRA_FLAG_COLLECT_B = 0x800,        // visible records go to list B
    GR_UMBRA_RENDER_FLAG_ADDED = 0x1000,    // added to the render flags
    // Culling camera flags without and with queries (0x81, 0x83).
    GR_UMBRA_CULL_FRUSTUM = Umbra::CAMERA_DEFAULT | Umbra::CAMERA_VIEW_FRUSTUM_CULLING,
    GR_UMBRA_CULL_OCCLUSION = GR_UMBRA_CULL_FRUSTUM | Umbra::CAMERA_OCCLUSION_CULLING,
};

// The records collected for a later re-render of the same visible set.
enum : uint32_t {
    GR_UMBRA_LIST_A = 0,
    GR_UMBRA_LIST_B = 1,
    GR_UMBRA_LISTS = 2,
};

// A debug line's vertex: position and ARGB colour.
struct GrUmbraLineVertex {
    Vec3 position;
    uint32_t colour;
};

// The device as the kit's commander (what a resolve hands the kit).
Umbra::Commander* IGrDeviceUmbraGetCommander();
// Runs one command as the kit would.
void IGrDeviceUmbraCommand(uint32_t code);
uint32_t IGrDeviceUmbraGetListCount(uint32_t list);
GrSubmodel* IGrDeviceUmbraGetListRecord(uint32_t list, uint32_t index);
// The compute objects reported visible and not yet run.
uint32_t IGrDeviceUmbraGetComputeCount();
// Two vertices per line.
uint32_t IGrDeviceUmbraGetLineCount();
const GrUmbraLineVertex* IGrDeviceUmbraGetLineVertices();
